#include "ZQClientesServices.h"

#include "forms/ZQControls.h"
#include "data/ZQSql.h"
#include "forms/uModeloMdiChild.h"

#include <QRegularExpression>

namespace zq::clientes {

int GetIdade(const QDate& nascimento, const QDate& hoje) {
  if (!nascimento.isValid() || !hoje.isValid() || nascimento > hoje) return 0;
  int anos = hoje.year() - nascimento.year();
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
  Responde(ok, true);
  const QString m = matricula.trimmed();
  if (!formato.match(m).hasMatch()) return false;
  bool lido = false;
  const TConvenioInfo info = GetConvenioInfo(s, cdConvenio, &lido);
  if (!lido) {
    Responde(ok, false);
    return false;
  }
  if (info.Tipo == 1) return TZQBaseServices::CheckCNS(m);
  return true;
}

QWidget* CamposObrigatoriosNulos(const TfrmModeloMdiChild& form, TZQDataSet* ds, QString* erro) {
  QStringList obrigatorias;
  if (ds && !ds->TableName().isEmpty()) {
    const QStringList chave = ds->KeyFields();
    QString falha;
    const QList<zq::sql::Coluna> colunas = zq::sql::ColunasDaTabela(ds->Connection(), ds->TableName(), &falha);
    if (colunas.isEmpty()) {
      if (erro) *erro = falha.isEmpty() ? QStringLiteral("a tabela %1 não foi encontrada.").arg(ds->TableName()) : falha;
      return nullptr;
    }
    for (const zq::sql::Coluna& c : colunas)
      if (c.obrigatoria && !c.calculada && !chave.contains(c.nome, Qt::CaseInsensitive)) obrigatorias << c.nome;
  }
  for (QWidget* w : form.findChildren<QWidget*>()) {
    auto* dc = dynamic_cast<TZQDataControl*>(w);
    if (!dc || dc->DataSet() != ds || dc->SomenteExibe || !w->isEnabled()) continue;
    const bool obrigatoria = dc->Required || obrigatorias.contains(dc->DataField(), Qt::CaseInsensitive);
    if (obrigatoria && dc->IsBlank()) return w;
  }
  return nullptr;
}

}  // namespace zq::clientes
