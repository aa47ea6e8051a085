/*
 * Edits city rows and guards two values, the IBGE code and the CEP. The IBGE code is checked for
 * duplicates on leaving the field and again in BitBtn1Click, which runs the final checks in order
 * and hands over to the base class only when they pass. The CEP travels in two forms: formatted
 * while a row is on screen, digits only when it is written.
 */
#include "uCadCidades.h"

#include <QRegularExpression>

#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM CEP WHERE COD = :COD");
const QString kPesquisa = QStringLiteral("SELECT * FROM CEP");
const QString kIBGE = QStringLiteral("SELECT COD FROM CEP WHERE COD <> :COD AND CODMUNICIPIO = :CODMUNICIPIO");
const QString kMsgIBGE = QStringLiteral("Já existe uma cidade cadastrada com este código, verifique seus dados");
// The first entry is also the state given to a new city, so reordering the list changes that
// default.
const QStringList kEstados = {
    QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
    QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
    QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
    QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
    QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
    QStringLiteral("SP"), QStringLiteral("TO")};
}  // namespace

TfrmCadCidades::TfrmCadCidades(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de cidades"));
  DeclaraCadastro(kSelect, QStringLiteral("COD"), QStringLiteral("CIDADE"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome da cidade:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQDBEdit1->Required = true;
  edtIBGE = Campos().Edit(QStringLiteral("CODMUNICIPIO"), QStringLiteral("Código no IBGE:"), 10);
  edtIBGE->SetSomenteNumeros(true);
  edtIBGE->Required = true;
  cbUF = Campos().Combo(QStringLiteral("UF"), QStringLiteral("Estado:"), kEstados, {}, 6);
  cbUF->Required = true;
  edtCEP = Campos().Linha().Edit(QStringLiteral("CEP"), QStringLiteral("CEP:"), 10);
  edtCEP->SetSomenteNumeros(true, QStringLiteral("-"));  // typed as digits, shown as "00000-000"
  edtOrgaoEmissor = Campos().Edit(QStringLiteral("ORGAO_EMISSOR"), QStringLiteral("Orgão emissor:"), 20,
                                  ecUpperCase);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
                   {QStringLiteral("Código"), QStringLiteral("Nome da cidade"), QStringLiteral("Estado")},
                   QStringLiteral("CIDADE"), QStringLiteral("COD"));
  // The result is dropped here: on leaving the field the message and the focus are enough, and
  // BitBtn1Click asks again before saving.
  OnExit(edtIBGE, [this] { IBGELivre(); });
  // Covers what the query cannot: a code saved by another user in the meantime, and a row without
  // a code of its own yet, for which the save skips the query.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_CEP_CODMUNICIPIO"), kMsgIBGE, edtIBGE);
  OnExit(edtCEP, [this] { CEPExit(); });
}

int TfrmCadCidades::Codigo() const {
  return ZQDataSet1->FieldByName(QStringLiteral("COD"))->AsInteger();
}

// Compares the trimmed text as it stands. A blank code is not filtered here; IBGELivre does that
// before calling.
TZQVerificacao TfrmCadCidades::CodIBGEJaCadastrado(int codigo, const QString& ibge) {
  TZQDataSet ds;
  ds.SetConnection(Connection());
  ds.SetCommandText(kIBGE);
  ds.ParamByName(QStringLiteral("COD"))->SetValue(codigo);
  ds.ParamByName(QStringLiteral("CODMUNICIPIO"))->SetValue(ibge.trimmed());
  QString erro;
  if (!ds.Open(&erro)) return TZQVerificacao(TZQVerificacao::Estado::Falhou, erro);
  return TZQVerificacao(ds.IsEmpty() ? TZQVerificacao::Estado::SemLinhas : TZQVerificacao::Estado::ComLinhas);
}

bool TfrmCadCidades::IBGELivre() {
  const QString ibge = edtIBGE->Value().trimmed();
  // A blank code is no duplicate; that the field must be filled is left to its Required mark.
  if (ibge.isEmpty()) return true;
  const TZQVerificacao r = CodIBGEJaCadastrado(Codigo(), ibge);
  if (r.SemLinhas()) return true;
  zq::MsgInformation(r.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o código no IBGE"), r.Motivo()) : kMsgIBGE, this);
  FocarCampo(edtIBGE);
  return false;
}

void TfrmCadCidades::CEPExit() { edtCEP->SetValue(FormataCep(edtCEP->Value())); }

void TfrmCadCidades::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("UF"))->SetAsString(kEstados.first());
}

void TfrmCadCidades::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  // Shown formatted through the field itself, so an untouched row has no change to ask about.
  TZQField* cep = ds.FieldByName(QStringLiteral("CEP"));
  // A null CEP is skipped, so opening a city without one does not write text into the field.
  if (!cep->IsNull()) cep->SetAsString(FormataCep(cep->AsString()));
}

void TfrmCadCidades::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  TZQField* cep = ds.FieldByName(QStringLiteral("CEP"));
  // "12345-678" goes to the table as "12345678".
  cep->SetAsString(SomenteNumeros(cep->AsString()));
}

// Returns false as soon as one check fails, with the row still open for correction. With no active
// dataset there is nothing to check and the base class decides alone.
bool TfrmCadCidades::BitBtn1Click() {
  if (!ZQDataSet1->Active()) return TfrmModeloCadastro::BitBtn1Click();
  // Has to come before the checks, since Codigo() reads the dataset and not the screen; if it
  // fails, nothing further is tested.
  if (!UpdateRecord(ZQDataSet1)) return false;
  // A code such as "355030", with six digits, brings up a question whose default is No; declining
  // returns to the field. The duplicate check comes first, so the user is not asked to confirm a
  // code that is already taken.
  const QString ibge = edtIBGE->Value().trimmed();
  if (Codigo() > 0 && !IBGELivre()) return false;
  // IBGE municipality codes have seven digits; the column takes other codes when the user says so.
  if (ibge.size() != 7 &&
      !zq::MsgConfirmation(QStringLiteral("O código no IBGE normalmente tem 7 dígitos. Deseja gravar assim mesmo?"),
                           zq::DlgButton::No, this)) {
    FocarCampo(edtIBGE);
    return false;
  }
  // A CEP holds digits and their punctuation; letters would be dropped silently at save.
  static const QRegularExpression kCepDigitavel(QStringLiteral("^[0-9.\\- ]*$"));
  const QString texto = edtCEP->Value();
  // The typed text and its digits are both needed: "12a45-678" would shrink to "1245678", so the
  // pattern is tested on the text and the range for the state on the digits. With a blank CEP or
  // no state the test is skipped.
  const QString cep = SomenteNumeros(texto);
  const QString uf = cbUF->Value();
  if (!texto.trimmed().isEmpty() && !uf.isEmpty() && (!kCepDigitavel.match(texto).hasMatch() || !CepValido(cep, uf))) {
    zq::MsgInformation(QStringLiteral("Cep inválido para o estado de %1").arg(uf), this);
    FocarCampo(edtCEP);
    return false;
  }
  return TfrmModeloCadastro::BitBtn1Click();
}
