#include "uCadEstrutura.h"

#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

TfrmCadEstrutura::TfrmCadEstrutura(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {}

zq::estrutura::TZQEstruturaServices& TfrmCadEstrutura::Estrutura() {
  FEstrutura.SetConnection(Connection());
  return FEstrutura;
}

void TfrmCadEstrutura::RecusaAposGravar(const QString& motivo) {
  if (FRecusa.isEmpty()) FRecusa = motivo.isEmpty() ? QStringLiteral("Falha ao gravar.") : motivo;
}

bool TfrmCadEstrutura::BitBtn1Click() {
  FRecusa.clear();
  const QVariant chave = ZQDBEdtBtn1->Value();
  // The base save joins this transaction; it is committed only when the hooks after the
  // write succeeded too.
  zq::sql::Transacao transacao(Connection());
  if (!TfrmModeloCadastro::BitBtn1Click()) return false;
  QString erro = FRecusa;
  if (erro.isEmpty() && transacao.Commit(&erro)) return true;
  transacao.Rollback();
  zq::MsgWarning(QStringLiteral("O registro não foi gravado:\r\n%1").arg(erro), this);
  if (!chave.toString().trimmed().isEmpty()) AbreRegistro(chave);
  return false;
}
