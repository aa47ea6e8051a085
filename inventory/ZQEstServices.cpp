/*
 * Answers questions about stock positions, sale prices, the main sub-stock and adjustment
 * movements by filling fixed SQL templates and running them through the caller's TZQBaseServices.
 * No state is kept between calls beyond constant tables and patterns. A sale price goes from the
 * method number to a base value read from the database, then through the percentage and the
 * rounding to the cent. EstAjustaValorVendaProduto turns that price into UPDATE text and returns
 * it, so running it is left to the caller.
 */
#include "ZQEstServices.h"

#include "data/ZQConfigSystem.h"
#include "data/ZQSql.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// The columns are read by index in EstGetPosicaoProdutoSubEstoque, so their order here must stay
// quantity, value, cost.
const QString kPosicao = QStringLiteral("SELECT QUANTIDADE, VALOR, CUSTO FROM PP_EST_POSICAO_PRODUTO(%d,%d,%d,%d)");
const QString kPrecoDoConvenio =
    QStringLiteral("SELECT VALOR FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND CD_CONVENIO = %d");
const QString kPrecoVendaProduto = QStringLiteral("SELECT PRECO_VENDA FROM PRODUTOS WHERE CODIGO = %d");
const QString kCustoMedio = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_PRODUTO(%d,%d,%d)");
const QString kCustoUltimaCompra = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_ULT_COM(%d)");
// The unit cost is CUSTO_NF when positive, else total divided by quantity: a total of 100 for 8
// units gives 12.5. The last OR condition keeps rows with a zero quantity out of the division. The
// year appears twice because a competence is compared in two parts: for 3/2025, every earlier year
// counts, plus January to March of 2025. Entries whose invoice is marked 'D' are left out.
const QString kMaiorCompra = QStringLiteral(
    "SELECT MAX(IIF(I.CUSTO_NF > 0, CAST(I.CUSTO_NF AS DOUBLE PRECISION), "
    "CAST(I.VALOR_TOTAL AS DOUBLE PRECISION) / I.QUANTIDADE)) FROM ESTMOVIQUANTIDADE I "
    "WHERE I.PRODUTO = %d AND I.TIPO_OPERACAO = 'ENF' "
    "AND (I.COMPETENCIA_ANO < %d OR (I.COMPETENCIA_ANO = %d AND I.COMPETENCIA_MES <= %d)) "
    "AND (I.CUSTO_NF > 0 OR (I.VALOR_TOTAL > 0 AND I.QUANTIDADE > 0)) "
    "AND NOT EXISTS (SELECT 1 FROM ESTENTRADANF N WHERE N.CONTROL = I.CONTROL "
    "AND UPPER(TRIM(N.ENTRADA_DEVOLUCAO_SAIDA)) = 'D')");
const QString kAjustaPreco =
    QStringLiteral("UPDATE FAT_CONF_PRODUTO_PRECO SET VALOR = %s WHERE CD_PRODUTO = %d AND CD_CONVENIO = %d;");
const QString kComPreco = QStringLiteral(
    "SELECT COUNT(*) FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND CD_CONVENIO = %d AND VALOR > 0");
const QString kSubestoqueAtivo = QStringLiteral("SELECT MIN(CODIGO) FROM ESTSUBESTOQUE WHERE FL_ATIVO = 'T'");
const QString kSubestoqueExiste = QStringLiteral("SELECT COUNT(*) FROM ESTSUBESTOQUE WHERE CODIGO = %d");
// Column and table names are pasted in as text, which is why GetFirstDateFromTable checks them
// first.
const QString kPrimeiraData = QStringLiteral("SELECT MIN(%s) FROM %s");
const QString kAcertoTipo = QStringLiteral("SELECT TIPO_OPERACAO FROM ESTMOVICONTROL WHERE NUMERO = %d");
const QString kAcertoItem =
    QStringLiteral("SELECT FIRST 1 CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d AND PRODUTO = %d ORDER BY CODIGO");
const QString kAcertoItens = QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d ORDER BY CODIGO");

// A value of a price or cost statement; *ok goes false (and stays so) when one fails.
double valor(TZQBaseServices& s, const QString& fmt, const QVariantList& args, bool* ok) {
  bool lido = false;
  const double v = s.ResultValue(fmt, args, QMetaType::Double, &lido).toDouble();
  // The flag is only ever lowered, so several reads can share it; the caller must set it to true
  // before the first one.
  if (!lido) *ok = false;
  return v;
}

// The price of a method; *ok false when a value it rests on could not be read.
double calculaPreco(TZQBaseServices& s, int produto, int convenio, int metodo, double percentual, int ano, int mes,
                    bool* ok) {
  *ok = true;
  // Read before the method is chosen, because both method 1 without a fixed price and an unknown
  // method answer with it.
  const double atual = valor(s, kPrecoDoConvenio, {produto, convenio}, ok);
  double base = 0;
  switch (metodo) {
    case 1: {
      const double fixo = valor(s, kPrecoVendaProduto, {produto}, ok);
      // A fixed price ignores the percentage; the row's price is returned as read, without
      // rounding.
      return fixo > 0 ? EstArredondaPreco(fixo) : atual;
    }
    // The year is passed twice, once for each comparison in kMaiorCompra.
    case 2: base = valor(s, kMaiorCompra, {produto, ano, ano, mes}, ok); break;
    case 3: base = valor(s, kCustoMedio, {produto, ano, mes}, ok); break;
    case 4: base = valor(s, kCustoUltimaCompra, {produto}, ok); break;
    case 5: base = valor(s, kPrecoVendaProduto, {produto}, ok); break;
    default: return atual;
  }
  // A base of 12.50 with 10 percent gives 13.75; a negative percentage lowers the price, and a
  // base of 0 stays 0.
  return EstArredondaPreco(base * (1.0 + percentual / 100.0));
}

}  // namespace

// The position of an entry is the ordinal of its TOperacao ("SPA" is 0, "ENF" is 15), so the two
// must change together. An array with too few entries would still compile and leave empty codes at
// the end, which an empty search text would then match.
const std::array<TStrOperacao, kTOperacaoCount>& EstCatalogoOperacoes() {
  static const std::array<TStrOperacao, kTOperacaoCount> catalogo = {{
      {QStringLiteral("SAIDA POR PACIENTE INTERNADO"), QStringLiteral("SPA")},
      {QStringLiteral("SAIDA POR PACIENTE PRONTO ATENDIMENTO"), QStringLiteral("SPP")},
      {QStringLiteral("SAIDA CONSUMO"), QStringLiteral("SCO")},
      {QStringLiteral("SAIDA POR TRANSFERENCIA"), QStringLiteral("STR")},
      {QStringLiteral("SAIDA POR ACERTO"), QStringLiteral("SAC")},
      {QStringLiteral("SAIDA POR VENDA"), QStringLiteral("PDV")},
      {QStringLiteral("SAIDA POR VENCIMENTO"), QStringLiteral("SPV")},
      {QStringLiteral("SAIDA POR DEVOLUCAO DE EMPRESTIMO"), QStringLiteral("SDE")},
      {QStringLiteral("SAIDA POR EMPRESTIMO"), QStringLiteral("SPE")},
      {QStringLiteral("SAIDA POR DESCARTE"), QStringLiteral("SPD")},
      {QStringLiteral("SAIDA POR DOACAO"), QStringLiteral("SAD")},
      {QStringLiteral("ENTRADA POR TRANSFERENCIA"), QStringLiteral("ETR")},
      {QStringLiteral("ENTRADA POR DOACAO"), QStringLiteral("END")},
      {QStringLiteral("ENTRADA POR DEVOLUCAO DE EMPRESTIMO"), QStringLiteral("EDE")},
      {QStringLiteral("ENTRADA POR ACERTO"), QStringLiteral("EAC")},
      {QStringLiteral("ENTRADA POR NOTA FISCAL"), QStringLiteral("ENF")},
      {QStringLiteral("ENTRADA POR ESTOQUE INICIAL"), QStringLiteral("EEI")},
      {QStringLiteral("ENTRADA POR DEVOLUCAO"), QStringLiteral("EPD")},
      {QStringLiteral("ENTRADA POR EMPRESTIMO"), QStringLiteral("EMP")},
      {QStringLiteral("TRANSFERENCIA INTERNA"), QStringLiteral("TRF")},
      {QStringLiteral("FATURAMENTO DE INTERNOS"), QStringLiteral("FTI")},
      {QStringLiteral("FATURAMENTO DE EXTERNOS"), QStringLiteral("FTE")},
      {QStringLiteral("REQUISICAO POR PACIENTE"), QStringLiteral("RPA")},
      {QStringLiteral("REQUISICAO POR SUBESTOQUE"), QStringLiteral("RSE")},
      {QStringLiteral("REQUISICAO POR CONSUMO"), QStringLiteral("RCO")},
      {QStringLiteral("PEDIDO DIRETO"), QStringLiteral("PDI")},
  }};
  return catalogo;
}

TOperacao estGetTpOperacao(const QString& codigo) {
  const auto& catalogo = EstCatalogoOperacoes();
  for (int i = 0; i < kTOperacaoCount; ++i)
    if (catalogo[static_cast<size_t>(i)].Codigo == codigo) return static_cast<TOperacao>(i);
  // This value equals kTOperacaoCount, one past the last entry, so it must not be used to index
  // the catalogue.
  return opDesconhecida;
}

TPosicaoProduto EstGetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, int subestoque, int ano, int mes,
                                               bool* ok) {
  TPosicaoProduto p;
  // Read through the services so that their LastError tells why it failed.
  auto ds = s.createSimpleDS(kPosicao, {produto, subestoque, ano, mes});
  // Success depends on the dataset having opened, not on it having rows: an empty result is a
  // valid answer.
  if (ok) *ok = ds->Active();
  if (!ds->Active() || ds->IsEmpty()) return p;
  ds->First();
  p.Quantidade = ds->Fields(0)->AsFloat();
  p.ValorTotal = ds->Fields(1)->AsFloat();
  p.CustoMedio = ds->Fields(2)->AsFloat();
  return p;
}

TPosicaoProduto EstGetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, const QDate& data, bool* ok) {
  if (ok) *ok = true;
  // An invalid date gives an empty position without a query, and still counts as a successful
  // read.
  if (!data.isValid()) return {};
  // Only the year and month matter, so any day of March 2025 gives the same position; 0 asks for
  // all sub-stocks.
  return EstGetPosicaoProdutoSubEstoque(s, produto, 0, data.year(), data.month(), ok);
}

double EstArredondaPreco(double v) {
  // The nudge keeps decimal halves such as 10.005, stored a little below, rounding up.
  const double cents = v * 100.0;
  // Rounding works on the absolute value and puts the sign back, since floor alone would treat
  // negatives differently. For 10.005, about 1000.5 cents plus 0.5 and the nudge passes 1001,
  // giving 10.01; -10.005 gives -10.01.
  return std::copysign(std::floor(std::abs(cents) + 0.5 + 1e-7), cents) / 100.0;
}

double EstCalcValorVendaProduto(TZQBaseServices& s, int produto, int convenio, TTipoCalculoVendaProduto metodo,
                                double percentual, int ano, int mes) {
  bool ok = false;
  return calculaPreco(s, produto, convenio, static_cast<int>(metodo), percentual, ano, mes, &ok);
}

QString EstAjustaValorVendaProduto(TZQBaseServices& s, int produto, int convenio, TTipoCalculoVendaProduto metodo,
                                   int ano, int mes, double percentual, double valorAtual) {
  const int m = static_cast<int>(metodo);
  // Method 0 stops here, because calculaPreco would answer it with the current price and a
  // statement would be built.
  if (m < 1 || m > 5) return {};
  bool ok = true;
  double novo = valorAtual;
  // Method 1 is handled here so that its fallback is the price the caller passed in, not one read
  // again from the row.
  if (m == 1) {
    const double fixo = valor(s, kPrecoVendaProduto, {produto}, &ok);
    if (fixo > 0) novo = EstArredondaPreco(fixo);
  } else {
    novo = calculaPreco(s, produto, convenio, m, percentual, ano, mes, &ok);
  }
  // A price whose base could not be read is left as it is.
  if (!ok) return {};
  // The price goes in as already formatted text, matching the %s of kAjustaPreco; product and plan
  // follow as numbers.
  return TZQBaseServices::Format(kAjustaPreco, {TZQBaseServices::FormataValorSQL(novo, 2), produto, convenio});
}

bool EstProdutoComPreco(TZQBaseServices& s, int produto, int convenio) {
  return s.ResultValue(kComPreco, {produto, convenio}, QMetaType::Int).toInt() > 0;
}

TTipoCalculoVendaProdutoStr EstTipoCalculoVendaProduto(int tipo) {
  // Indexed by method number, so the order must follow the values 0 to 5 of
  // TTipoCalculoVendaProduto.
  static const char* const nomes[] = {"INDEFINIDO",
                                      "PREÇO FIXO",
                                      "PERCENTUAL SOBRE A COMPRA DE MAIOR VALOR",
                                      "PERCENTUAL SOBRE O CUSTO MÉDIO",
                                      "PERCENTUAL SOBRE A ÚLTIMA COMPRA",
                                      "PERCENTUAL SOBRE O PREÇO DE VENDA"};
  // Must come before the cast and the lookup, which both rely on the range.
  if (tipo < 0 || tipo > 5) tipo = 0;
  TTipoCalculoVendaProdutoStr r;
  r.Tipo = static_cast<TTipoCalculoVendaProduto>(tipo);
  r.Descricao = QString::fromUtf8(nomes[tipo]);
  return r;
}

TTipoCalculoVendaProdutoStr EstTipoCalculoVendaProduto(TTipoCalculoVendaProduto tipo) {
  return EstTipoCalculoVendaProduto(static_cast<int>(tipo));
}

int GetSubestoquePrincipal(TZQBaseServices& s) {
  const int configurado = TConfigSystem(s.Connection(), QStringLiteral("ZQMATERIAIS"),
                                        QStringLiteral("CD_SUBESTOQUE_PRINCIPAL"), 1)
                              .GetValor()
                              .trimmed()
                              .toInt();
  // The configured number only has to exist: FL_ATIVO is not checked here, so an inactive
  // sub-stock can be returned. Text that is not a number converts to 0 and falls through to the
  // lowest active one.
  if (configurado > 0 && s.ResultValue(kSubestoqueExiste, {configurado}, QMetaType::Int).toInt() > 0)
    return configurado;
  return s.ResultValue(kSubestoqueAtivo, {}, QMetaType::Int).toInt();
}

QDate GetFirstDateFromTable(TZQBaseServices& s, const QString& tabela, const QString& coluna) {
  // Accepts a letter followed by up to 30 letters, digits, underscores or dollar signs, 31
  // characters in total; spaces, quotes and dots are refused.
  static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
  if (!identificador.match(tabela).hasMatch() || !identificador.match(coluna).hasMatch()) return {};
  // The column comes first, following the order of the placeholders in kPrimeiraData.
  const QVariant v = s.ResultValue(kPrimeiraData, {coluna, tabela});
  return v.isNull() ? QDate() : v.toDate();
}

int estGetAcertoEstoque(TZQBaseServices& s, int control, TOperacaoEfetuada operacao) {
  if (operacao != toAlteracao) return 0;
  const QString tipo = s.ResultValue(kAcertoTipo, {control}, QMetaType::QString).toString().trimmed().toUpper();
  // A movement of another type, such as ENF, gives 0 even though its number exists.
  return (tipo == QLatin1String("EAC") || tipo == QLatin1String("SAC")) ? control : 0;
}

// When the product appears more than once in the movement, the item with the lowest CODIGO is
// taken.
int estGetAcertoEstoqueItens(TZQBaseServices& s, int control, int produto) {
  return s.ResultValue(kAcertoItem, {control, produto}, QMetaType::Int).toInt();
}

// The movement's type is not checked here, so the number should first have passed through
// estGetAcertoEstoque.
QList<int> estGetAcertoEstoqueItensList(TZQBaseServices& s, int control) {
  QList<int> itens;
  auto ds = s.createSimpleDS(kAcertoItens, {control});
  for (ds->First(); !ds->Eof(); ds->Next()) itens << ds->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
  return itens;
}
