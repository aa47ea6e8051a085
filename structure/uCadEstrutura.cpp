/*
 * Carries the refusal of a step that runs after the write back to the user, and runs the checks
 * that come before a deletion. FRecusa is the shared state: empty means that nothing refused.
 */
#include "uCadEstrutura.h"

#include "forms/ZQDialogs.h"

TfrmCadEstrutura::TfrmCadEstrutura(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {}

zq::estrutura::TZQEstruturaServices& TfrmCadEstrutura::Estrutura() {
  // Set on every call, so the services work on the connection the form has at that moment.
  FEstrutura.SetConnection(Connection());
  return FEstrutura;
}

bool TfrmCadEstrutura::RecusaAposGravar(const QString& motivo) {
  // The first reason wins. An empty one is replaced, because an empty FRecusa would let the save
  // stand.
  if (FRecusa.isEmpty()) FRecusa = motivo.isEmpty() ? QStringLiteral("Falha ao gravar.") : motivo;
  return false;
}

bool TfrmCadEstrutura::executeAfterSave() { return !RecusadoAposGravar(); }

bool TfrmCadEstrutura::BitBtn1Click() {
  // A reason left from an earlier attempt would make executeAfterSave refuse this one.
  FRecusa.clear();
  if (TfrmModeloCadastro::BitBtn1Click()) return true;
  // A step after the write refused: the base undid the save and kept the typing.
  if (!FRecusa.isEmpty()) zq::MsgWarning(QStringLiteral("O registro não foi gravado:\r\n%1").arg(FRecusa), this);
  return false;
}

bool TfrmCadEstrutura::ExclusaoPermitida(const QString& oque, std::initializer_list<TGuardaExclusao> guardas) {
  for (const TGuardaExclusao& g : guardas) {
    if (g.v.SemLinhas()) continue;
    // A check that could not run blocks the deletion just as one that found rows does.
    zq::MsgWarning(g.v.Falhou() ? NaoFoiPossivelVerificar(oque, g.v.Motivo()) : g.mensagem, this);
    FocarCampo(ZQDBEdtBtn1);
    return false;
  }
  return true;
}
