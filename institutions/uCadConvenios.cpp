/*
 * Edits a health plan whose type is held in a combo not bound to a field, so the code itself
 * carries it between cbTipoConvenio and TP_CONVENIO. The type decides whether the operator's
 * fields can be edited: only private operators have them open, and for the other types some are
 * filled with fixed values at save. The save button checks the type and writes those values before
 * handing over to the base form. The CNPJ is formatted while on screen and cut back to digits
 * before it is stored.
 */
#include "uCadConvenios.h"

#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM CONVENIOS WHERE COD = :COD");
const QString kPesquisa = QStringLiteral("SELECT COD, CONVENIO, RAZAO_SOCIAL, NOME_FANTASIA FROM CONVENIOS");
// The order is part of the stored data: TP_CONVENIO is the position plus 1. Inserting or moving an
// entry would change the type of plans already saved.
const QStringList kTipos = {
    QStringLiteral("1 - SUS - SISTEMA UNICO DE SAUDE"), QStringLiteral("2 - CONVENIO MUNICIPAL DE SAUDE"),
    QStringLiteral("3 - CONVENIO ESTADUAL DE SAUDE"),   QStringLiteral("4 - DPVAT"),
    QStringLiteral("5 - PARTICULAR PESSOA FISICA"),     QStringLiteral("6 - PARTICULAR PESSOA JURIDICA"),
    QStringLiteral("7 - GRATUIDADE"),                   QStringLiteral("8 - OPERADORAS PRIVADAS")};
// A position in the combo, counted from 0, and not the stored number: private operators are at 7
// and are stored as 8.
constexpr int kOperadorasPrivadas = 7;
const QStringList kPercentuais = {QStringLiteral("PERC_DIARIA"),     QStringLiteral("PERC_TAXA"),
                                  QStringLiteral("PERC_MATERIAIS"),  QStringLiteral("PERC_HONORARIOS"),
                                  QStringLiteral("PERC_SADT"),       QStringLiteral("PERC_MEDICAMENTOS"),
                                  QStringLiteral("PERC_OUTROS")};
// The values that start at 0 on a new plan. PERC_BANDA_CBHPM is among them although it is a
// percentage, while those in kPercentuais start at 100.
const QStringList kValores = {QStringLiteral("VL_CH"), QStringLiteral("VL_FILME"), QStringLiteral("VL_UCO"),
                              QStringLiteral("PERC_BANDA_CBHPM")};
}  // namespace

TfrmCadConvenios::TfrmCadConvenios(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de convênios"));
  DeclaraCadastro(kSelect, QStringLiteral("COD"), QStringLiteral("CONVENIO"));
  SetCampoAtivo(QStringLiteral("ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Convênio:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);

  TZQFormBuilder& b = Campos();
  cbTipoConvenio = b.ComboLivre(QStringLiteral("Tipo do convênio:"), kTipos, 40);
  cbTipoConvenio->setCurrentIndex(-1);
  b.Check(QStringLiteral("EXIGE_GUIA"), QStringLiteral("Exige guia"));
  b.Check(QStringLiteral("FL_GUIA_INDIVIDUAL_PRESTADOR"), QStringLiteral("Guia individual por prestador"));
  edtRazaoSocial = b.Linha().Edit(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão social:"), 0, ecUpperCase);
  edtNomeFantasia = b.Linha().Edit(QStringLiteral("NOME_FANTASIA"), QStringLiteral("Nome fantasia:"), 0, ecUpperCase);
  edtCdOperadora = b.Linha().Edit(QStringLiteral("CD_OPERADORA"), QStringLiteral("Código da operadora na ANS:"), 12);
  edtCNPJ = b.Edit(QStringLiteral("CNPJ"), QStringLiteral("CNPJ:"), 20);
  edtDtRegistro = b.Data(QStringLiteral("DT_REGISTRO"), QStringLiteral("Data de registro na ANS:"));
  edtCdHospitalConvenio = b.Edit(QStringLiteral("CD_HOSPITAL_CONVENIO"), QStringLiteral("Código do hospital no convênio:"), 12);
  edtCdHospitalConvenio->SetSomenteNumeros(true);
  b.Linha();
  b.Edit(QStringLiteral("PERC_DIARIA"), QStringLiteral("% Diárias:"), 8);
  b.Edit(QStringLiteral("PERC_TAXA"), QStringLiteral("% Taxas:"), 8);
  b.Edit(QStringLiteral("PERC_MATERIAIS"), QStringLiteral("% Materiais:"), 8);
  b.Edit(QStringLiteral("PERC_MEDICAMENTOS"), QStringLiteral("% Medicamentos:"), 8);
  b.Linha();
  b.Edit(QStringLiteral("PERC_HONORARIOS"), QStringLiteral("% Honorários:"), 8);
  b.Edit(QStringLiteral("PERC_SADT"), QStringLiteral("% SADT:"), 8);
  b.Edit(QStringLiteral("PERC_OUTROS"), QStringLiteral("% Outros:"), 8);
  b.Linha();
  b.Edit(QStringLiteral("VL_CH"), QStringLiteral("Valor CH:"), 10);
  b.Edit(QStringLiteral("VL_FILME"), QStringLiteral("Valor filme:"), 10);
  b.Edit(QStringLiteral("VL_UCO"), QStringLiteral("Valor UCO:"), 10);
  b.Edit(QStringLiteral("PERC_BANDA_CBHPM"), QStringLiteral("% Banda CBHPM:"), 8);
  b.Edit(QStringLiteral("NR_SEQUENCIA_LOTE"), QStringLiteral("Sequência do lote:"), 12);

  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("COD"), QStringLiteral("CONVENIO"), QStringLiteral("RAZAO_SOCIAL"),
                    QStringLiteral("NOME_FANTASIA")},
                   {QStringLiteral("Código"), QStringLiteral("Convênio"), QStringLiteral("Razão Social"),
                    QStringLiteral("Nome Fantasia")},
                   QStringLiteral("CONVENIO"), QStringLiteral("COD"));
  ZQSearch1->StartOpened = false;

  // Runs for changes made by code as well as by the user. Position -1 only locks the fields, since
  // there is no type to write; position 0 stores 1.
  connect(cbTipoConvenio, &QComboBox::currentIndexChanged, this, [this](int position) {
    AjustaControlesPorTipoConvenio(position);
    // The type is the row's: a change of it alone is a change of the row.
    const TDataSetState st = ZQDataSet1->State();
    if (position >= 0 && (st == TDataSetState::dsInsert || st == TDataSetState::dsEdit))
      ZQDataSet1->FieldByName(QStringLiteral("TP_CONVENIO"))->SetAsInteger(position + 1);
  });
  // A new plan's name fills its legal name, and the legal name its trade name.
  OnExit(ZQDBEdit1, [this] {
    // Limited to new plans, so leaving the field on an existing one does not replace the legal
    // name it already has.
    if (RegistroNovo()) edtRazaoSocial->SetValue(ZQDBEdit1->Value());
  });
  OnExit(edtRazaoSocial, [this] {
    if (RegistroNovo()) edtNomeFantasia->SetValue(edtRazaoSocial->Value());
  });
  OnExit(edtCNPJ, [this] { edtCNPJ->SetValue(FormataCNPJ_CPF(edtCNPJ->Value())); });
  // The combo was set to -1 before the signal was connected, so the fields are locked here by
  // hand.
  AjustaControlesPorTipoConvenio(-1);
}

QList<QWidget*> TfrmCadConvenios::CamposOperadora() const {
  return {edtRazaoSocial, edtNomeFantasia, edtCdOperadora, edtCNPJ, edtDtRegistro, edtCdHospitalConvenio};
}

// Position 7 opens the fields; 0 to 6, and -1 for no type, lock them.
void TfrmCadConvenios::AjustaControlesPorTipoConvenio(int position) {
  for (QWidget* w : CamposOperadora()) SetUnsetEditSomenteLeitura(w, position != kOperadorasPrivadas);
}

// Requires a type before saving; when it is missing, the combo is focused and dropped open so the
// user can choose at once.
bool TfrmCadConvenios::PossoGravar() {
  if (cbTipoConvenio->currentIndex() >= 0) return true;
  zq::MsgBox(QStringLiteral("É necessário informar o tipo do convênio, verifique!"),
             QStringLiteral("Campo obrigatório!"), zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok,
             this);
  FocarCampo(cbTipoConvenio);
  cbTipoConvenio->showPopup();
  return false;
}

bool TfrmCadConvenios::BitBtn1Click() {
  const TDataSetState st = ZQDataSet1->State();
  // With no insert or edit under way there is nothing to check or fill, and the base form handles
  // the click alone.
  if (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) return TfrmModeloCadastro::BitBtn1Click();
  if (!PossoGravar()) return false;
  // Comes before the fixed values are written, and a failure here stops the save with those fields
  // untouched.
  if (!UpdateRecord(ZQDataSet1)) return false;
  // Types other than private operators get fixed values in these four fields, whatever they held.
  // A plan of type 5, at position 4, is stored with a CNPJ of fourteen zeros and the date
  // 2000-01-01; its legal and trade names stay as typed.
  if (cbTipoConvenio->currentIndex() != kOperadorasPrivadas) {
    ZQDataSet1->FieldByName(QStringLiteral("CD_OPERADORA"))->SetAsString(QStringLiteral("00000000"));
    ZQDataSet1->FieldByName(QStringLiteral("CNPJ"))->SetAsString(QStringLiteral("00000000000000"));
    ZQDataSet1->FieldByName(QStringLiteral("CD_HOSPITAL_CONVENIO"))->SetAsString(QStringLiteral("00000000"));
    ZQDataSet1->FieldByName(QStringLiteral("DT_REGISTRO"))->SetValue(QDate(2000, 1, 1));
  }
  return TfrmModeloCadastro::BitBtn1Click();
}

// Starts a plan with no type, so PossoGravar refuses the save until the user chooses one.
void TfrmCadConvenios::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  cbTipoConvenio->setCurrentIndex(-1);
  ds.FieldByName(QStringLiteral("EXIGE_GUIA"))->SetAsString(QStringLiteral("F"));
  for (const QString& f : kPercentuais) ds.FieldByName(f)->SetAsFloat(100);
  for (const QString& f : kValores) ds.FieldByName(f)->SetAsFloat(0);
  ds.FieldByName(QStringLiteral("NR_SEQUENCIA_LOTE"))->SetAsString(QStringLiteral("000000000"));
  ds.FieldByName(QStringLiteral("FL_GUIA_INDIVIDUAL_PRESTADOR"))->SetAsString(QStringLiteral("F"));
}

void TfrmCadConvenios::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  const TZQField* tipo = ds.FieldByName(QStringLiteral("TP_CONVENIO"));
  // Turns the stored number back into a position: 8 gives 7 and null gives -1. A number outside
  // the list, such as 0 or 9, also ends as no type on the next line.
  const int position = tipo->IsNull() ? -1 : tipo->AsInteger() - 1;
  cbTipoConvenio->setCurrentIndex(position >= 0 && position < kTipos.size() ? position : -1);
  // Called directly because setCurrentIndex emits no signal when the position stays the same, as
  // between two plans of one type.
  AjustaControlesPorTipoConvenio(cbTipoConvenio->currentIndex());
  TZQField* guia = ds.FieldByName(QStringLiteral("EXIGE_GUIA"));
  // Rows saved without this flag count as not requiring a guide once they are edited.
  if (guia->AsString().isEmpty()) guia->SetAsString(QStringLiteral("F"));
  TZQField* cnpj = ds.FieldByName(QStringLiteral("CNPJ"));
  // Formatted for the screen only; ZQDataSet1AntesDeGravar removes the punctuation again. A null
  // stays null here.
  if (!cnpj->IsNull()) cnpj->SetAsString(FormataCNPJ_CPF(cnpj->AsString()));
}

void TfrmCadConvenios::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // Written again at save, so the row has the type shown even if the combo's signal never fired
  // while it was being edited.
  if (cbTipoConvenio->currentIndex() >= 0)
    ds.FieldByName(QStringLiteral("TP_CONVENIO"))->SetAsInteger(cbTipoConvenio->currentIndex() + 1);
  TZQField* cnpj = ds.FieldByName(QStringLiteral("CNPJ"));
  // Keeps digits only, so 00.000.000/0000-00 is stored as fourteen zeros, the same form
  // BitBtn1Click writes.
  cnpj->SetAsString(SomenteNumeros(cnpj->AsString()));
}
