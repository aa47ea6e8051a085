#include "uCadTipoQuarto.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM INT_TIPO_QUARTO WHERE CD_TIPO_QUARTO = :CD_TIPO_QUARTO");
const QString kPesquisa = QStringLiteral("SELECT CD_TIPO_QUARTO, NM_TIPO_QUARTO, FL_ATIVO FROM INT_TIPO_QUARTO");
const QString kLimpaLog = QStringLiteral("DELETE FROM INT_QUARTO_LOG WHERE CD_TP_QUARTO=%d");
}  // namespace

TfrmCadTipoQuarto::TfrmCadTipoQuarto(QWidget* AOwner) : TfrmCadEstrutura(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de tipo de quarto"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_TIPO_QUARTO"), QStringLiteral("NM_TIPO_QUARTO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_TIPO_QUARTO"), QStringLiteral("NM_TIPO_QUARTO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("NM_TIPO_QUARTO"),
                   QStringLiteral("CD_TIPO_QUARTO"));
}

// An inactive type leaves the room log; the rows go with the save that deactivates it, in its
// transaction, so a save that fails keeps them.
bool TfrmCadTipoQuarto::executeAfterSave() {
  if (!TfrmCadEstrutura::executeAfterSave()) return false;
  if (chkAtivo->isChecked()) return true;
  const int tipo = ZQDataSet1->FieldByName(QStringLiteral("CD_TIPO_QUARTO"))->AsInteger();
  if (!Estrutura().ExecQuery(kLimpaLog, {tipo})) RecusaAposGravar(Estrutura().LastError());
  return !RecusadoAposGravar();
}
