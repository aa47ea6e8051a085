/*
 * Reads billing tables, items, pricing domains, products and the company heading with short
 * SELECTs and copies the row found into a plain struct. When the query does not open or finds no
 * row, the struct goes back without the row's data, and the two readers with an ok flag let the
 * caller tell those cases apart. The kind of a table comes from a fixed list of three-letter
 * codes, not from the database. The last two functions belong together: one counts the uses of an
 * item, the other builds, without running them, the statements that move those uses elsewhere.
 */
#include "ZQFatServices.h"

#include <QHash>

namespace zq::faturamento {

namespace {
struct Tipo {
  const char* sigla;
  const char* descricao;
  TTipoTabelaCobranca tipo;
};
// Several codes share a kind (MAT and MED, OUT and PAC), so a kind cannot be turned back into its
// code.
const Tipo kTipos[] = {
    {"DIA", "DIARIA", tbcDiarias},          {"HON", "HONORARIOS", tbcHonorarios}, {"MAT", "MATERIAIS", tbcProdutos},
    {"MED", "MEDICAMENTOS", tbcProdutos},   {"OUT", "OUTROS", tbcOutrosProcedimentos},
    {"PAC", "PAC", tbcOutrosProcedimentos}, {"SAD", "SADT", tbcSADT},     {"TAX", "TAXAS", tbcTaxas},
};
// Spaces around the code and its case are ignored, so " hon " finds HON. The result points into
// kTipos, or is null for an unknown code, which both callers test.
const Tipo* tipo(const QString& tp) {
  for (const Tipo& t : kTipos)
    if (tp.trimmed().compare(QLatin1String(t.sigla), Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}
}  // namespace

TTipoTabelaCobranca TipoDaTabela(const QString& tpTabela) {
  const Tipo* t = tipo(tpTabela);
  // An unknown or empty code falls into tbcOutrosProcedimentos, one of the two kinds for which
  // PerfilDaTabela opens the surgical box.
  return t ? t->tipo : tbcOutrosProcedimentos;
}

QString DescricaoTipoTabela(const QString& tpTabela) {
  const Tipo* t = tipo(tpTabela);
  return t ? QString::fromLatin1(t->descricao) : tpTabela;
}

TInfoTabelaFaturamento FatGetInfoTabelaFaturamento(TZQBaseServices& s, int tabela, bool* ok) {
  TInfoTabelaFaturamento info;
  auto ds = s.createSimpleDS(QStringLiteral("SELECT CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, CD_TISS, "
                                            "FL_BRASINDICE, FL_ATIVO FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = %d"),
                             {tabela});
  // ok tells whether the query opened, not whether a row came: a missing table gives true with an
  // unfilled struct, a failed read gives false.
  if (ok) *ok = ds->Active();
  if (!ds->Active() || ds->IsEmpty()) return info;
  info.Codigo = ds->FieldByName(QStringLiteral("CD_CONF_TABELA"))->AsInteger();
  info.Nome = ds->FieldByName(QStringLiteral("NM_CONF_TABELA"))->AsString();
  info.TpTabela = ds->FieldByName(QStringLiteral("TP_TABELA"))->AsString().trimmed();
  // Derived from the text read just above, so TpTabela has to be filled first.
  info.Tipo = TipoDaTabela(info.TpTabela);
  info.CdGrupo = ds->FieldByName(QStringLiteral("CD_GRUPO"))->AsString().trimmed();
  info.CdTiss = ds->FieldByName(QStringLiteral("CD_TISS"))->AsInteger();
  info.UsaListaPrecos = ds->FieldByName(QStringLiteral("FL_BRASINDICE"))->AsBoolean();
  info.Ativo = ds->FieldByName(QStringLiteral("FL_ATIVO"))->AsBoolean();
  return info;
}

TInfoItemTabelaFaturamento FatGetInfoItemTabelaFaturamento(TZQBaseServices& s, int tabela, int item, bool* ok) {
  TInfoItemTabelaFaturamento info;
  auto ds = s.createSimpleDS(QStringLiteral("SELECT CD_ITEM, CD_TABELA, CD_ITEM_TXT, NM_COMPLETO, VL_TOTAL, "
                                            "CD_APRESENTACAO_TXT, CD_GRUPO FROM FAT_CONF_TABELAS_DET_VALOR "
                                            "WHERE CD_TABELA = %d AND CD_ITEM = %d"),
                             {tabela, item});
  if (ok) *ok = ds->Active();
  if (!ds->Active() || ds->IsEmpty()) return info;
  info.CdItem = ds->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger();
  info.CdTabela = ds->FieldByName(QStringLiteral("CD_TABELA"))->AsInteger();
  // Codigo is the text code of the item, not its numeric key CD_ITEM; ComandosTransferencia writes
  // it to the billed lines as CD_ITEM_TXT.
  info.Codigo = ds->FieldByName(QStringLiteral("CD_ITEM_TXT"))->AsString();
  info.Descricao = ds->FieldByName(QStringLiteral("NM_COMPLETO"))->AsString();
  info.Valor = ds->FieldByName(QStringLiteral("VL_TOTAL"))->AsFloat();
  info.Apresentacao = ds->FieldByName(QStringLiteral("CD_APRESENTACAO_TXT"))->AsString();
  info.CdGrupo = ds->FieldByName(QStringLiteral("CD_GRUPO"))->AsString();
  return info;
}

TFatTabelaDominioTISS FatGetDominioTISSTabelaCobranca(TZQBaseServices& s, const QString& tiss) {
  TFatTabelaDominioTISS d;
  // Set before the early returns, so the caller gets the trimmed text back even when it has no
  // domain.
  d.Codigo = tiss.trimmed();
  if (d.Codigo.isEmpty()) return d;
  auto ds = s.createSimpleDS(QStringLiteral("SELECT NR_DOMINIO, NM_DOMINIO FROM FAT_TISS_DOMINIO "
                                            "WHERE UPPER(CD_NM_TISS) = UPPER(%s)"),
                             {TZQBaseServices::QuotedStr(d.Codigo)});
  if (!ds->Active() || ds->IsEmpty()) return d;
  d.Dominio = ds->FieldByName(QStringLiteral("NR_DOMINIO"))->AsInteger();
  d.Descricao = ds->FieldByName(QStringLiteral("NM_DOMINIO"))->AsString();
  return d;
}

// There is no ok flag here, so a failed read and a missing product look the same to the caller.
TEstInfoMatMed EstGetInfoProduto(TZQBaseServices& s, int produto) {
  TEstInfoMatMed info;
  auto ds = s.createSimpleDS(QStringLiteral("SELECT CODIGO, NOME, UNIDADE, CONCENTRACAO, TIPOBRAS, FL_ATIVO "
                                            "FROM PRODUTOS WHERE CODIGO = %d"),
                             {produto});
  if (!ds->Active() || ds->IsEmpty()) return info;
  info.Codigo = ds->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
  info.Nome = ds->FieldByName(QStringLiteral("NOME"))->AsString();
  info.Unidade = ds->FieldByName(QStringLiteral("UNIDADE"))->AsString();
  info.Apresentacao = ds->FieldByName(QStringLiteral("CONCENTRACAO"))->AsString();
  info.TipoProduto = ds->FieldByName(QStringLiteral("TIPOBRAS"))->AsString().trimmed();
  info.Ativo = ds->FieldByName(QStringLiteral("FL_ATIVO"))->AsBoolean();
  return info;
}

TCabecalhoRelatorio GetInfoCabecalhoRelatorio(TZQBaseServices& s) {
  TCabecalhoRelatorio c;
  auto ds = s.createSimpleDS(QStringLiteral(
      "SELECT E.FORNECEDOR, E.ENDERECO, E.NR_ENDERECO, E.BAIRRO, E.UF, E.CEP, E.CGC, E.INSCEST, E.TELEFONE, "
      "C.CIDADE FROM EMPRESA E LEFT JOIN CEP C ON C.COD = E.CD_CIDADE WHERE E.REGISTRO = 1"));
  // Stamped before the check below, so the heading has its date even when the company row could
  // not be read.
  c.Emissao = QDateTime::currentDateTime();
  if (!ds->Active() || ds->IsEmpty()) return c;
  // Trims each field, so one holding only blanks counts as empty in the tests below and leaves no
  // stray separator.
  auto v = [&](const char* f) { return ds->FieldByName(QLatin1String(f))->AsString().trimmed(); };
  c.Empresa = v("FORNECEDOR");
  QStringList endereco;
  for (const QString& parte : {v("ENDERECO"), v("NR_ENDERECO"), v("BAIRRO")})
    if (!parte.isEmpty()) endereco << parte;
  QString cidade = v("CIDADE");
  // The slash goes in only between two texts: "Recife" and "PE" give "Recife/PE", while a state
  // without a city gives "PE".
  if (!v("UF").isEmpty()) cidade += (cidade.isEmpty() ? QString() : QStringLiteral("/")) + v("UF");
  if (!cidade.isEmpty()) endereco << cidade;
  if (!v("CEP").isEmpty()) endereco << QStringLiteral("CEP ") + TZQBaseServices::FormataCep(v("CEP"));
  c.Endereco = endereco.join(QStringLiteral(", "));
  QStringList docs;
  if (!v("CGC").isEmpty()) docs << QStringLiteral("CNPJ: ") + TZQBaseServices::FormataCNPJ_CPF(v("CGC"));
  if (!v("INSCEST").isEmpty()) docs << QStringLiteral("I.E.: ") + v("INSCEST");
  if (!v("TELEFONE").isEmpty()) docs << QStringLiteral("Fone: ") + TZQBaseServices::FormataTelefone(v("TELEFONE"));
  c.Documentos = docs.join(QStringLiteral("  "));
  return c;
}

int UsosDoItem(TZQBaseServices& s, int tabela, int item, bool* ok) {
  bool ok1 = false, ok2 = false;
  const int linhas = s.ResultValue(QStringLiteral("SELECT COUNT(*) FROM FAT_FATURAMENTO_ITENS "
                                                  "WHERE CD_TABELA = %d AND CD_ITEM_TABELA = %d"),
                                   {tabela, item}, QMetaType::Int, &ok1)
                         .toInt();
  // The second count runs even after a failed first one, but then gets no flag to set, so ok2
  // stays false.
  const int hospital = s.ResultValue(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_ITENS_HOSPITAL "
                                                    "WHERE CD_TABELA = %d AND CD_ITEM_TABELA = %d"),
                                     {tabela, item}, QMetaType::Int, ok1 ? &ok2 : nullptr)
                           .toInt();
  *ok = ok1 && ok2;
  // A partial count is not returned: 3 billed lines and a failed second query give 0 with ok
  // false. Test ok before taking 0 as "not in use"; the pointer must not be null here.
  return *ok ? linhas + hospital : 0;
}

// Both statements select by the old pair and write the new one; if only one ran, the two tables
// would refer to different items. Billed lines hold their own copy of group, code and
// presentation, so these are rewritten too. The target must be an item that was found, because its
// keys go into the statements unchecked.
QStringList ComandosTransferencia(int tabela, int item, const TInfoItemTabelaFaturamento& alvo) {
  const auto f = [](const QString& fmt, const QVariantList& a) { return TZQBaseServices::Format(fmt, a); };
  const auto q = [](const QString& t) { return TZQBaseServices::QuotedStr(t); };
  return {f(QStringLiteral("UPDATE FAT_CONF_ITENS_HOSPITAL SET CD_TABELA = %d, CD_ITEM_TABELA = %d "
                           "WHERE CD_TABELA = %d AND CD_ITEM_TABELA = %d"),
            {alvo.CdTabela, alvo.CdItem, tabela, item}),
          f(QStringLiteral("UPDATE FAT_FATURAMENTO_ITENS SET CD_GRUPO = %s, CD_ITEM_TXT = %s, APRESENTACAO = %s, "
                           "CD_TABELA = %d, CD_ITEM_TABELA = %d WHERE CD_TABELA = %d AND CD_ITEM_TABELA = %d"),
            {q(alvo.CdGrupo), q(alvo.Codigo), q(alvo.Apresentacao), alvo.CdTabela, alvo.CdItem, tabela, item})};
}

}  // namespace zq::faturamento
