/*
 * Narrows the inherited register form so that banks can be looked up but not added or renamed. The
 * constructor locks the edits, and the handler that runs after a row opens turns away the cash
 * bank.
 */
#include "uCadBanco.h"

#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM GLO_BANCO WHERE CD_BANCO = :CD_BANCO");
const QString kPesquisa = QStringLiteral("SELECT CD_BANCO, NM_BANCO FROM GLO_BANCO");
constexpr int kBancoCaixa = 9999;
}  // namespace

TfrmCadBanco::TfrmCadBanco(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de bancos"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_BANCO"), QStringLiteral("NM_BANCO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  edtCompensacao = Campos().Edit(QStringLiteral("NR_COMPENSACAO"), QStringLiteral("Nr. Compensação:"), 8);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_BANCO"), QStringLiteral("NM_BANCO")},
                   {QStringLiteral("Código"), QStringLiteral("Banco")}, QStringLiteral("NM_BANCO"),
                   QStringLiteral("CD_BANCO"));
  // Banks come with the database: the key is only picked, never typed into a new row.
  ZQDBEdtBtn1->FieldNullCallButton = true;
  ZQDBEdtBtn1->setReadOnly(true);  // F6 and Enter still open the search
  SetEditsSomenteLeitura({ZQDBEdit1, edtCompensacao});
  BitBtn2->setEnabled(false);
}

// A blank key converts to 0 and skips the base handler, so the user can leave the empty field
// without starting a lookup.
void TfrmCadBanco::ZQDBEdtBtn1Exit() {
  if (ZQDBEdtBtn1->Value().toInt() > 0) TfrmModeloCadastro::ZQDBEdtBtn1Exit();
}

void TfrmCadBanco::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  // Repeated after the base handler so the button stays off whatever that handler did.
  BitBtn2->setEnabled(false);
  if (ds.FieldByName(QStringLiteral("CD_BANCO"))->AsInteger() != kBancoCaixa) return;
  zq::MsgInformation(QStringLiteral("Este é o banco caixa do hospital, não pode ser alterado!"), this);
  // Clearing the form after the message leaves no open row of bank 9999 to edit.
  LimpaCadastro();
  FocarCampo(ZQDBEdtBtn1);
}
