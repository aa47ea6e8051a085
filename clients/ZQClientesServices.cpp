/*
 * Answers questions about clients in two ways: calculations on dates and digits, and single
 * SELECTs run through the services object the caller passes in. The simple reads return a plain
 * value and report through an optional flag whether the statement ran. The duplicate checks share
 * one helper that returns a three-state result and fills the details only when a row is found. The
 * check for blank controls joins both sides, matching the columns of a table with the controls of
 * a form.
 */
#include "ZQClientesServices.h"

#include "forms/ZQControls.h"
#include "data/ZQSql.h"
#include "forms/uModeloMdiChild.h"

#include <QRegularExpression>

namespace zq::clientes {

int GetIdade(const QDate& nascimento, const QDate& hoje) {
  // A future birth date would give a negative age below; since a newborn also gives 0, a caller
  // that must reject bad dates has to test them itself.
  if (!nascimento.isValid() || !hoje.isValid() || nascimento > hoje) return 0;
  int anos = hoje.year() - nascimento.year();
  // The year difference is one too high until the birthday: born on 20 May 2000, on 19 May 2024
  // the difference is 24 and the age 23.
  if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
    --anos;
  return anos;
}

int GetDiferencaDatasDias(const QDate& de, const QDate& ate) {
  if (!de.isValid() || !ate.isValid()) return 0;
  return static_cast<int>(de.daysTo(ate));
}

QString FormataNR_PRONTUARIO(const QString& prontuario) {
  const QString digitos = TZQBaseServices::SomenteNumeros(prontuario);
  // Text without digits comes back trimmed, so an empty number stays empty instead of turning into
  // eight zeros.
  if (digitos.isEmpty()) return prontuario.trimmed();
  return digitos.rightJustified(8, QLatin1Char('0'));
}

namespace {
void Responde(bool* ok, bool valor) {
  if (ok) *ok = valor;
}
}  // namespace

TStatusPaciente GetStatusPaciente(TZQBaseServices& s, int cdCliente, bool* ok) {
  const auto ds = s.createSimpleDS(
      QStringLiteral("SELECT CD_INTERNAMENTO, SITUACAO FROM PP_INT_SITUACAO_PACIENTE(%d)"), {cdCliente});
  // Reported before the early return, so that spNenhum with ok true (no stay) differs from
  // spNenhum with ok false (no answer).
  Responde(ok, ds->Active());
  if (!ds->Active() || ds->IsEmpty() || ds->FieldByName(QStringLiteral("CD_INTERNAMENTO"))->IsNull()) return spNenhum;
  const QString situacao = ds->FieldByName(QStringLiteral("SITUACAO"))->AsString();
  if (situacao == QLatin1String("I")) return spInternado;
  if (situacao == QLatin1String("F")) return spFalecido;
  return spLiberado;
}

QString GetUFCidade(TZQBaseServices& s, int cdCidade, bool* ok) {
  return s.ResultValue(QStringLiteral("SELECT UF FROM CEP WHERE COD = %d"), {cdCidade}, QMetaType::QString, ok)
      .toString()
      .trimmed();
}

int GetCodCidadeEmpresa(TZQBaseServices& s, bool* ok) {
  return s.ResultValue(QStringLiteral("SELECT CD_CIDADE FROM EMPRESA WHERE REGISTRO = 1"), {}, QMetaType::Int, ok)
      .toInt();
}

TConvenioInfo GetConvenioInfo(TZQBaseServices& s, int cdConvenio, bool* ok) {
  TConvenioInfo info;
  const auto ds = s.createSimpleDS(
      QStringLiteral("SELECT COD, CONVENIO, TP_CONVENIO, ATIVO, FL_VALIDADE_CARTEIRA FROM CONVENIOS WHERE COD = %d"),
      {cdConvenio});
  Responde(ok, ds->Active());
  if (!ds->Active() || ds->IsEmpty()) return info;
  info.Codigo = ds->FieldByName(QStringLiteral("COD"))->AsInteger();
  info.Nome = ds->FieldByName(QStringLiteral("CONVENIO"))->AsString();
  info.Tipo = ds->FieldByName(QStringLiteral("TP_CONVENIO"))->AsInteger();
  info.Ativo = ds->FieldByName(QStringLiteral("ATIVO"))->AsBoolean();
  info.UsaValidadeCartao = ds->FieldByName(QStringLiteral("FL_VALIDADE_CARTEIRA"))->AsBoolean();
  return info;
}

bool MatriculaConvenioValida(TZQBaseServices& s, int cdConvenio, const QString& matricula, bool* ok) {
  static const QRegularExpression formato(QStringLiteral("^[0-9A-Za-z./ -]{1,30}$"));
  // True from the start because a badly formed number is a real refusal, reached without a query.
  Responde(ok, true);
  const QString m = matricula.trimmed();
  if (!formato.match(m).hasMatch()) return false;
  bool lido = false;
  const TConvenioInfo info = GetConvenioInfo(s, cdConvenio, &lido);
  // A plan that could not be read says nothing about the card. The separate flag is needed because
  // the caller's ok may be null.
  if (!lido) {
    Responde(ok, false);
    return false;
  }
  if (info.Tipo == 1) return TZQBaseServices::CheckCNS(m);
  return true;
}

// Test erro before the result: null comes back both when nothing is blank and when the columns
// could not be read. The first hit follows the widget tree, not the tab order.
QWidget* CamposObrigatoriosNulos(const TfrmModeloMdiChild& form, TZQDataSet* ds, QString* erro) {
  QStringList obrigatorias;
  if (ds && !ds->TableName().isEmpty()) {
    const QStringList chave = ds->KeyFields();
    QString falha;
    const QList<zq::sql::Coluna> colunas = zq::sql::ColunasDaTabela(ds->Connection(), ds->TableName(), &falha);
    // No columns counts as an error even without a message, or the NOT NULL columns would go
    // unchecked.
    if (colunas.isEmpty()) {
      if (erro) *erro = falha.isEmpty() ? QStringLiteral("a tabela %1 não foi encontrada.").arg(ds->TableName()) : falha;
      return nullptr;
    }
    for (const zq::sql::Coluna& c : colunas)
      if (c.obrigatoria && !c.calculada && !chave.contains(c.nome, Qt::CaseInsensitive)) obrigatorias << c.nome;
  }
  for (QWidget* w : form.findChildren<QWidget*>()) {
    auto* dc = dynamic_cast<TZQDataControl*>(w);
    // Disabled and display-only controls are passed over: the user could not fill them.
    if (!dc || dc->DataSet() != ds || dc->SomenteExibe || !w->isEnabled()) continue;
    const bool obrigatoria = dc->Required || obrigatorias.contains(dc->DataField(), Qt::CaseInsensitive);
    if (obrigatoria && dc->IsBlank()) return w;
  }
  return nullptr;
}

namespace {
// The stored document without its punctuation, as the expression indexes of CLIENTES give it.
const QString kCpfSemPontuacao = QStringLiteral(
    "REPLACE(REPLACE(REPLACE(REPLACE(C.CPF_CLI, '.', ''), '-', ''), '/', ''), ' ', '')");
// Must strip and fold exactly as DocumentoSemPontuacao does, or equal documents would no longer
// match.
const QString kCgcSemPontuacao = QStringLiteral(
    "UPPER(REPLACE(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '-', ''), '/', ''), ' ', ''))");
}  // namespace

// "mg-12.345/6" becomes "MG123456".
QString DocumentoSemPontuacao(const QString& documento) {
  QString s = documento.toUpper();
  s.remove(QRegularExpression(QStringLiteral("[./\\- ]")));
  return s;
}

namespace {
// The first client the condition finds (after the FROM and its joins).
TZQVerificacao detalhesDoPrimeiro(TZQBaseServices& s, const QString& where, const QVariantList& binds,
                                  TDetalhesCliente* detalhes) {
  using Estado = TZQVerificacao::Estado;
  // The conditions use positional marks, so the values must come in the order of the marks and the
  // names stay empty.
  QList<std::pair<QString, QVariant>> b;
  for (const QVariant& v : binds) b.append({QString(), v});
  zq::sql::Linhas l;
  QString erro;
  const QSqlDatabase db = s.Connection();
  // The lowest code wins when several clients match. The condition is joined into the text, so it
  // must hold constants only, with values passed as binds.
  if (!zq::sql::Selecionar(db,
                           QStringLiteral("SELECT FIRST 1 C.REGISTRO, C.NOME, C.NASCIMENTO, C.PAI, C.MAE, C.ENDERECO, "
                                          "C.BAIRRO, C.CODCIDADE, C.PRONTUARIO, C.TP_REGISTRO, CID.CIDADE FROM CLIENTES C "
                                          "LEFT JOIN CEP CID ON CID.COD = C.CODCIDADE ") +
                               where + QStringLiteral(" ORDER BY C.REGISTRO"),
                           b, &l, &erro))
    return {Estado::Falhou, erro};
  if (l.rows.isEmpty()) return {Estado::SemLinhas};
  if (!detalhes) return {Estado::ComLinhas};
  // Read by position: a change to the SELECT list must be repeated in these indexes.
  const QVariantList& r = l.rows[0];
  TDetalhesCliente det;
  det.Codigo = r[0].toInt();
  det.Nome = r[1].toString();
  det.DtNascimento = r[2].toDate();
  det.Pai = r[3].toString();
  det.Mae = r[4].toString();
  det.Endereco = r[5].toString();
  det.Bairro = r[6].toString();
  det.CdCidade = r[7].toInt();
  det.Prontuario = r[8].toString();
  det.PessoaJuridica = r[9].toString().trimmed() == QLatin1String("J");
  det.NmCidade = r[10].toString();
  *detalhes = det;
  return {Estado::ComLinhas};
}
}  // namespace

TZQVerificacao CpfJaCadastrado(TZQBaseServices& s, int cdCliente, const QString& cpf, TDetalhesCliente* detalhes) {
  const QString digits = TZQBaseServices::SomenteNumeros(cpf);
  // An empty search value would match the clients stored with an empty CPF.
  if (digits.isEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  return detalhesDoPrimeiro(s, QStringLiteral("WHERE ") + kCpfSemPontuacao + QStringLiteral(" = ? AND C.REGISTRO <> ?"),
                            {digits, cdCliente}, detalhes);
}

TZQVerificacao DocumentoJaCadastrado(TZQBaseServices& s, int cdCliente, const QString& documento,
                                     TDetalhesCliente* detalhes, const QString& tipoDocumento) {
  const QString doc = DocumentoSemPontuacao(documento);
  if (doc.isEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  const QString where = QStringLiteral("WHERE ") + kCgcSemPontuacao + QStringLiteral(" = ? AND C.REGISTRO <> ?");
  // Without a type the number is compared across all document types.
  if (tipoDocumento.trimmed().isEmpty()) return detalhesDoPrimeiro(s, where, {doc, cdCliente}, detalhes);
  return detalhesDoPrimeiro(s, where + QStringLiteral(" AND C.TIPODOC = ?"), {doc, cdCliente, tipoDocumento.trimmed()},
                            detalhes);
}

TZQVerificacao ExisteMatriculaParaOutroPaciente(TZQBaseServices& s, int cdCliente, int cdConvenio,
                                                const QString& matricula, TDetalhesCliente* detalhes) {
  const QString m = matricula.trimmed();
  if (m.isEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  // Unlike documents, card numbers keep their punctuation here: "12-3" and "123" are different
  // cards.
  return detalhesDoPrimeiro(s, QStringLiteral("JOIN INT_CONVENIOS_CLIENTE I ON I.CD_CLIENTE = C.REGISTRO "
                                           "WHERE I.CD_CONVENIO = ? AND I.MATRICULA = ? AND C.REGISTRO <> ?"),
                            {cdConvenio, m, cdCliente}, detalhes);
}

TZQVerificacao GetDetalhesCliente(TZQBaseServices& s, int cdCliente, TDetalhesCliente* detalhes) {
  return detalhesDoPrimeiro(s, QStringLiteral("WHERE C.REGISTRO = ?"), {cdCliente}, detalhes);
}

}  // namespace zq::clientes
