/*
 * Edits pharmacists, keeping CPF and CRF unique and stored as bare digits. Each document has an
 * exit check that strips the typed text, looks for another holder through DocumentoEmOutro and
 * returns false after sending the focus back. The CPF is formatted for display on edit and after a
 * successful check, and ZQDataSet1AntesDeGravar strips it again before the row is written.
 */
#include "uCadFarmaceutico.h"

#include "ZQProfissionais.h"
#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM FARMACEUTICO WHERE CODIGO = :CODIGO");
const QString kPesquisa = QStringLiteral("SELECT CODIGO, FARMACEUTICO, CRF FROM FARMACEUTICO");
const QString kCpfDuplicado = QStringLiteral("CPF duplicado, verifique!");
const QString kCrfDuplicado = QStringLiteral("CRF duplicado, verifique!");
}  // namespace

TfrmCadFarmaceutico::TfrmCadFarmaceutico(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de farmacêuticos"));
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("FARMACEUTICO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome:"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CODIGO"), QStringLiteral("FARMACEUTICO"), QStringLiteral("CRF")},
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("CRF")},
                   QStringLiteral("FARMACEUTICO"), QStringLiteral("CODIGO"));
  ZQDBEdit10 = Campos().Edit(QStringLiteral("CPF"), QStringLiteral("CPF:"), 16);
  ZQDBEdit9 = Campos().Edit(QStringLiteral("CRF"), QStringLiteral("CRF:"), 12);
  ZQDBEdit9->SetSomenteNumeros(true);  // stored as its digits
  // Both are checked when left and again at save, so a value never left cannot escape them.
  OnExitSempre(ZQDBEdit10, [this] { return ZQDBEdit10Exit(); });
  OnExitSempre(ZQDBEdit9, [this] { return ZQDBEdit9Exit(); });
  // The exit checks look before the save, so another user can still take the same document in
  // between. The unique index then refuses the row, and these give the message and the field for
  // each index.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_FARMACEUTICO_CPF"), kCpfDuplicado, ZQDBEdit10);
  RegistraMensagemDeUnicidade(QStringLiteral("UX_FARMACEUTICO_CRF"), kCrfDuplicado, ZQDBEdit9);
}

int TfrmCadFarmaceutico::Codigo() { return ZQDataSet1->FieldByName(QStringLiteral("CODIGO"))->AsInteger(); }

// The comparison is with stored digits, so the punctuation is stripped here and callers may pass
// the document with or without it.
TZQVerificacao TfrmCadFarmaceutico::CPFFarmaceuticoDuplicado(int codigo, const QString& documento) {
  return zq::profissionais::DocumentoEmOutro(*this, QStringLiteral("FARMACEUTICO"), QStringLiteral("CODIGO"), codigo,
                                             QStringLiteral("CPF"), SomenteNumeros(documento));
}

TZQVerificacao TfrmCadFarmaceutico::CRFDuplicado(int codigo, const QString& numero) {
  return zq::profissionais::DocumentoEmOutro(*this, QStringLiteral("FARMACEUTICO"), QStringLiteral("CODIGO"), codigo,
                                             QStringLiteral("CRF"), SomenteNumeros(numero));
}

// The CPF is required: empty text and digits that fail CheckCNPJ_CPF get the same refusal.
bool TfrmCadFarmaceutico::ZQDBEdit10Exit() {
  const QString digitos = SomenteNumeros(ZQDBEdit10->Value());
  if (digitos.isEmpty() || !CheckCNPJ_CPF(digitos)) {
    zq::MsgInformation(QStringLiteral("Número de CPF inválido, verifique!"), this);
    FocarCampo(ZQDBEdit10);
    return false;
  }
  const TZQVerificacao dup = CPFFarmaceuticoDuplicado(Codigo(), digitos);
  // Anything but SemLinhas() stops here, so a failed query blocks the field like a duplicate, with
  // its own message.
  if (!dup.SemLinhas()) {
    zq::MsgInformation(dup.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o CPF"), dup.Motivo()) : kCpfDuplicado, this);
    FocarCampo(ZQDBEdit10);
    return false;
  }
  ZQDBEdit10->SetValue(FormataCNPJ_CPF(digitos));
  return true;
}

bool TfrmCadFarmaceutico::ZQDBEdit9Exit() {
  const QString digitos = SomenteNumeros(ZQDBEdit9->Value());
  // Unlike the CPF, the CRF may be left empty.
  if (digitos.isEmpty()) return true;
  const TZQVerificacao dup = CRFDuplicado(Codigo(), digitos);
  if (dup.SemLinhas()) return true;
  zq::MsgInformation(dup.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o CRF"), dup.Motivo()) : kCrfDuplicado, this);
  FocarCampo(ZQDBEdit9);
  return false;
}

// The column holds digits, so the CPF gets its punctuation back for display.
void TfrmCadFarmaceutico::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  ZQDBEdit10->SetValue(FormataCNPJ_CPF(ds.FieldByName(QStringLiteral("CPF"))->AsString()));
}

void TfrmCadFarmaceutico::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // Digits only; no document is NULL, which the unique indexes let many rows share.
  for (const QString& campo : {QStringLiteral("CPF"), QStringLiteral("CRF")}) {
    TZQField* f = ds.FieldByName(campo);
    const QString digitos = SomenteNumeros(f->AsString());
    // Written only when something changes: "111.222.333-44" becomes "11122233344", a value already
    // in digits is left untouched, and one with no digits, such as "-", becomes NULL.
    if (digitos != f->AsString()) f->SetValue(digitos.isEmpty() ? QVariant() : QVariant(digitos));
  }
}
