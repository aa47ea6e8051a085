/*
 * Builds the sub-stock registration form on top of TfrmModeloCadastro, which gets the table's
 * SELECT, key and description column in the constructor. The new-record and edit hooks decide
 * whether the registration date can be typed, and possoGravarCadastro vets the record before a
 * save. That check asks the database about remaining stock first, then looks at the date, and
 * hands over to the base last, so the base's own check runs only once both have passed.
 */
#include "uCadSubestoque.h"

#include "forms/ZQDialogs.h"

#include <QDate>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM ESTSUBESTOQUE WHERE CODIGO = :CODIGO");
const QString kPesquisa = QStringLiteral("SELECT * FROM ESTSUBESTOQUE");
// A product's balance in the sub-stock is the row of its latest month.
const QString kComSaldo = QStringLiteral(
    "SELECT FIRST 1 E.CODPRODUTO FROM ESTPRODUTOESTOQUE E WHERE E.CODSUBESTOQUE = %d AND E.QUANTIDADE > 0 "
    "AND NOT EXISTS (SELECT 1 FROM ESTPRODUTOESTOQUE L WHERE L.CODPRODUTO = E.CODPRODUTO "
    "AND L.CODSUBESTOQUE = E.CODSUBESTOQUE AND (L.ANO > E.ANO OR (L.ANO = E.ANO AND L.MES > E.MES)))");
const QString kMsgComSaldo = QStringLiteral(
    "Este subestoque não pode ser desativado pois possui Materiais e Medicamentos com quantidade. É necessário "
    "zerar o subestoque para continuar!");
}  // namespace

TfrmCadSubestoque::TfrmCadSubestoque(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de subestoques"));
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Subestoque:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQDBEdit1->Required = true;
  // Room for a name such as "POSTO DE ENFERMAGEM 2º ANDAR" whole.
  ZQDBEdit1->setMinimumWidth(ZQDBEdit1->fontMetrics().averageCharWidth() * 45);
  edtDataCadastro = Campos().Data(QStringLiteral("DT_CADASTRO"), QStringLiteral("Data de cadastro:"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Subestoque")}, QStringLiteral("DESCRICAO"),
                   QStringLiteral("CODIGO"));
}

void TfrmCadSubestoque::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("DT_CADASTRO"))->SetValue(QDate::currentDate());
  UnSetEditSomenteLeitura(edtDataCadastro);
}

// The date opens for typing on a new record and is locked here for an existing one.
void TfrmCadSubestoque::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  SetEditSomenteLeitura(edtDataCadastro);
}

// The number fills the %d of kComSaldo. With a November row of 10 and a December row of 0,
// November is dropped because a later month exists and December because it is not above zero, so
// no row comes back; with November alone, the product is returned.
TZQVerificacao TfrmCadSubestoque::SubestoqueComSaldo(int subestoque) {
  return ResultIsEmpty(kComSaldo, {subestoque});
}

bool TfrmCadSubestoque::possoGravarCadastro() {
  if (!chkAtivo->isChecked()) {
    const TZQVerificacao saldo = SubestoqueComSaldo(ZQDataSet1->FieldByName(QStringLiteral("CODIGO"))->AsInteger());
    // A failed query does not count as an empty one: failure and stock found both refuse the save,
    // each with its own message.
    if (!saldo.SemLinhas()) {
      if (saldo.Falhou()) {
        zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o saldo do subestoque"), saldo.Motivo()), this);
      } else {
        zq::MsgWarning(kMsgComSaldo, this);
      }
      FocarCampo(chkAtivo);
      return false;
    }
  }
  if (ZQDataSet1->FieldByName(QStringLiteral("DT_CADASTRO"))->AsDate() > QDate::currentDate()) {
    zq::MsgBox(QStringLiteral("A data do cadastro deve ser menor ou igual a data de hoje, verifique!"),
               QStringLiteral("Campos obrigatórios!"), zq::DlgIcon::Information, {zq::DlgButton::Ok},
               zq::DlgButton::None, this);
    FocarCampo(edtDataCadastro);
    return false;
  }
  return TfrmModeloCadastro::possoGravarCadastro();
}
