/*
 * Sets up the manufacturer screen and guards the CNPJ against duplicates. The constructor adds the
 * CNPJ field and ties CNPJLivre to leaving it; CNPJLivre asks the database whether the number is
 * taken, then who has it, and its result tells the caller whether to go on.
 */
#include "uCadFabricante.h"

#include "ZQFabricantes.h"

#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM EST_FABRICANTE WHERE CD_FABRICANTE = :CD_FABRICANTE");
const QString kPesquisa = QStringLiteral("SELECT CD_FABRICANTE,NM_FABRICANTE,CNPJ FROM EST_FABRICANTE");
}  // namespace

TfrmCadFabricante::TfrmCadFabricante(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de fabricantes de material e medicamento"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_FABRICANTE"), QStringLiteral("NM_FABRICANTE"));
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  // The mask lays out the fourteen digits as 00.000.000/0000-00.
  edtCNPJ = Campos().Mascara(QStringLiteral("CNPJ"), QStringLiteral("CNPJ:"),
                             QStringLiteral("00\\.000.000\\/0000\\-00;1;_"), 20);
  edtCNPJ->SetCharCase(ecUpperCase);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_FABRICANTE"), QStringLiteral("NM_FABRICANTE"), QStringLiteral("CNPJ")},
                   {QStringLiteral("Código"), QStringLiteral("Fabricante"), QStringLiteral("CNPJ")},
                   QStringLiteral("NM_FABRICANTE"), QStringLiteral("CD_FABRICANTE"));
  OnExitSempre(edtCNPJ, [this] { return CNPJLivre(); });
}

bool TfrmCadFabricante::CNPJLivre() {
  // Read from the editor, so the check sees what is typed, while the code comes from the current
  // row.
  const QString cnpj = edtCNPJ->Value();
  const int codigo = ZQDataSet1->FieldByName(QStringLiteral("CD_FABRICANTE"))->AsInteger();
  const TZQVerificacao r = zq::cadastros::estExisteCnpjFabricante(*this, codigo, cnpj);
  if (r.SemLinhas()) return true;
  QString dono;
  // A failed first check is carried over as it is; the owner's name is queried only when the first
  // check found a row. One test below then covers a failure of either query.
  const TZQVerificacao d = r.Falhou() ? r : zq::cadastros::estGetFabricanteCnpj(*this, cnpj, &dono);
  if (d.Falhou()) {
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o CNPJ do fabricante"), d.Motivo()), this);
  } else {
    zq::MsgBox(QStringLiteral("O CNPJ informado já existe, pertence à:\r\n\r\n%1\r\n\r\nVerifique!").arg(dono),
               QStringLiteral("CNPJ existente!"), zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  }
  FocarCampo(edtCNPJ);
  return false;
}
