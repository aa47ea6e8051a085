/*
 * Builds the editing form for MEDICOS rows and applies its rules when a field is left, before a
 * save and before a delete. The council type steers the rest: type 153 locks number and state and
 * lets the exit handlers fill in zeros, while with another type a number is demanded and looked up
 * among the other providers. The document is formatted for display once a row is open and cut back
 * to digits before it is written, so the duplicate queries compare digits with digits. A query
 * that cannot run counts as a refusal, with its own message, and not as "no match".
 */
#include "uCadMedicos.h"

#include "ZQProfissionais.h"
#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM MEDICOS WHERE COD = :COD");
// The LEFT JOIN keeps providers whose council type is null or absent from the TISS table; an inner
// join would hide them from the search.
const QString kPesquisa = QStringLiteral(
    "SELECT M.COD, M.MEDICO, T.CD_NM_TISS AS TP_CONSELHO, M.CRM, M.CPF FROM MEDICOS M "
    "LEFT JOIN FAT_TISS T ON T.TP_TISS = 152 AND T.CD_TISS = M.CD_TP_CONSELHO_TISS");
const QString kConselho = QStringLiteral(
    "SELECT CD_NM_TISS, NM_TISS, FL_ATIVO FROM FAT_TISS WHERE TP_TISS = 152 AND CD_TISS = :CD_TP_CONSELHO_TISS");
// COALESCE lets a row with a null state match an empty :UF, so two providers with the same number
// and no state still count as duplicates. COD <> :COD keeps the row being edited from matching
// itself.
const QString kConselhoEmOutro = QStringLiteral(
    "SELECT FIRST 1 COD FROM MEDICOS WHERE CRM = :CRM AND CD_TP_CONSELHO_TISS = :TIPO AND "
    "COALESCE(UF_CONSELHO, '') = :UF AND COD <> :COD");
const QString kInternamentos = QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERNAMENTO WHERE CD_MEDICO = %d");
// Used both by the check on leaving the number and by the unique index registration in the
// constructor, so the user reads the same text whichever one catches the duplicate.
const QString kConselhoDuplicado =
    QStringLiteral("Já existe outro profissional com o mesmo número e tipo de conselho, verifique!");
const QString kCpfDuplicado = QStringLiteral("Já existe um médico cadastrado com este CPF");
}  // namespace

TfrmCadMedicos::TfrmCadMedicos(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de prestadores"));
  DeclaraCadastro(kSelect, QStringLiteral("COD"), QStringLiteral("MEDICO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome do prestador/profissional:"));
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("COD"), QStringLiteral("MEDICO"), QStringLiteral("TP_CONSELHO"),
                    QStringLiteral("CRM"), QStringLiteral("CPF")},
                   {QStringLiteral("Código"), QStringLiteral("Médico"), QStringLiteral("Conselho"),
                    QStringLiteral("N. Conselho"), QStringLiteral("CPF")},
                   QStringLiteral("MEDICO"), QStringLiteral("COD"));

  TZQFormBuilder& b = Campos();
  ZQLkpCD_TP_CONSELHO_TISS = b.Lockup(QStringLiteral("CD_TP_CONSELHO_TISS"),
                                      QStringLiteral("Tipo de conselho profissional:"), kConselho,
                                      QStringLiteral("CD_NM_TISS;NM_TISS"));
  // FL_ATIVO has to stay in the select list of kConselho, because the lockup takes the active
  // state from the row that query returns.
  ZQLkpCD_TP_CONSELHO_TISS->ActiveRecordField = QStringLiteral("FL_ATIVO");
  ZQLkpCD_TP_CONSELHO_TISS->SetMessages({QStringLiteral("O registro informado não foi encontrado, verifique!"),
                                         QStringLiteral("Registro não localizado!"),
                                         QStringLiteral("O registro informado encontra-se desativado, verifique!"),
                                         QStringLiteral("Registro inativo!"), zq::DlgIcon::Information,
                                         zq::DlgButton::No});
  auto* conselhos = new TZQSearch(this);
  conselhos->Setup(QStringLiteral("SELECT CD_TISS, CD_NM_TISS, NM_TISS, FL_ATIVO FROM FAT_TISS WHERE TP_TISS = 152"),
                   {QStringLiteral("CD_TISS"), QStringLiteral("CD_NM_TISS"), QStringLiteral("NM_TISS")},
                   {QStringLiteral("Código"), QStringLiteral("Sigla"), QStringLiteral("Descrição")},
                   QStringLiteral("NM_TISS"), QStringLiteral("CD_TISS"));
  conselhos->doDisplayOnlyActive = true;
  ZQLkpCD_TP_CONSELHO_TISS->SetSearch(conselhos);
  // Locking follows the lookup result and not the exit event, so it does not depend on the user
  // passing through the council field.
  ZQLkpCD_TP_CONSELHO_TISS->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) {
    TipoConselhoEncontrado(found);
  };
  b.Linha();
  ZQDBEdtCRM = b.Edit(QStringLiteral("CRM"), QStringLiteral("Número do conselho:"), 10);
  ZQLkpUF_CONSELHO = b.Lockup(QStringLiteral("UF_CONSELHO"), QStringLiteral("UF do conselho profissional:"),
                              QStringLiteral("SELECT DESCRICAO FROM CEP_UF WHERE UF = :UF_CONSELHO"),
                              QStringLiteral("DESCRICAO"), 3);
  ZQLkpUF_CONSELHO->SetMessages({QStringLiteral("O registro informado não foi localizado, verifique!"),
                                 QStringLiteral("Registro não localizado!"), {}, {}});
  auto* estados = new TZQSearch(this);
  estados->Setup(QStringLiteral("SELECT UF, DESCRICAO FROM CEP_UF"), {QStringLiteral("UF"), QStringLiteral("DESCRICAO")},
                 {QStringLiteral("UF"), QStringLiteral("Estado")}, QStringLiteral("DESCRICAO"), QStringLiteral("UF"));
  ZQLkpUF_CONSELHO->SetSearch(estados);
  b.Linha();
  ZQDBEdtCPF = b.Edit(QStringLiteral("CPF"), QStringLiteral("CPF/CNPJ:"), 20);
  ZQDBEdtCNS_PROFISSIONAL = b.Edit(QStringLiteral("CNS_PROFISSIONAL"), QStringLiteral("CNS:"), 16);
  ZQDBEdtCNS_PROFISSIONAL->SetSomenteNumeros(true);
  b.Linha();
  chkInterno = b.Check(QStringLiteral("INTERNO"), QStringLiteral("Corpo clínico?"));
  chkLaboratorio = b.Check(QStringLiteral("IS_LABORATORIO"), QStringLiteral("Laboratório"));

  OnExit(ZQLkpCD_TP_CONSELHO_TISS, [this] { ZQLkpCD_TP_CONSELHO_TISSExit(); });
  // The number and the document are checked when left and again at save.
  OnExitSempre(ZQDBEdtCRM, [this] { return ZQDBEdtCRMExit(); });
  OnExitSempre(ZQDBEdtCPF, [this] { return ZQDBEdtCPFExit(); });
  OnExit(ZQDBEdtCNS_PROFISSIONAL, [this] { ZQDBEdtCNS_PROFISSIONALExit(); });
  // The query made on leaving the field cannot see a row another user saves a moment later. The
  // unique index still refuses that one, and this ties its name to a readable message and to the
  // field at issue. The name must match the index in the database.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_MEDICOS_CONSELHO"), kConselhoDuplicado, ZQDBEdtCRM);
}

int TfrmCadMedicos::Codigo() const { return ZQDataSet1->FieldByName(QStringLiteral("COD"))->AsInteger(); }

// Blank or non-numeric text converts to 0, which is not 153, so a provider whose council type is
// still empty is treated as one that has a council.
bool TfrmCadMedicos::SemConselho() const { return ZQLkpCD_TP_CONSELHO_TISS->text().trimmed().toInt() == kSemConselho; }

// The document may come in formatted or plain, since punctuation is dropped before the comparison
// with the stored digits.
TZQVerificacao TfrmCadMedicos::CPFJaCadastrado(const QString& documento, int codigo) {
  return zq::profissionais::DocumentoEmOutro(*this, QStringLiteral("MEDICOS"), QStringLiteral("COD"), codigo,
                                             QStringLiteral("CPF"), SomenteNumeros(documento));
}

// The three values are normalised before the query: the number to digits, the state trimmed and in
// upper case, so " sp" is looked up as "SP". An empty state is a value of its own here and matches
// only rows without a state.
TZQVerificacao TfrmCadMedicos::ConselhoJaCadastrado(const QString& numero, int tipoConselho, const QString& uf,
                                                    int codigo) {
  TZQDataSet ds;
  ds.SetConnection(Connection());
  ds.SetReadOnly(true);
  ds.SetCommandText(kConselhoEmOutro);
  ds.ParamByName(QStringLiteral("CRM"))->SetValue(SomenteNumeros(numero));
  ds.ParamByName(QStringLiteral("TIPO"))->SetValue(tipoConselho);
  ds.ParamByName(QStringLiteral("UF"))->SetValue(uf.trimmed().toUpper());
  ds.ParamByName(QStringLiteral("COD"))->SetValue(codigo);
  QString erro;
  if (!ds.Open(&erro)) return {TZQVerificacao::Estado::Falhou, erro};
  return {ds.IsEmpty() ? TZQVerificacao::Estado::SemLinhas : TZQVerificacao::Estado::ComLinhas};
}

// Works in both directions: type 153 makes number and state read-only, and a change to another
// type opens them again. When the type was not found, the fields keep the state they had.
void TfrmCadMedicos::TipoConselhoEncontrado(bool found) {
  if (!found) return;
  const bool sem = SemConselho();
  SetUnsetEditSomenteLeitura(ZQDBEdtCRM, sem);
  SetUnsetEditSomenteLeitura(ZQLkpUF_CONSELHO, sem);
  // A state left over from an earlier council type could no longer be removed by the user once the
  // field is locked, so it is emptied here together with the description shown beside it.
  if (sem && !ZQLkpUF_CONSELHO->text().isEmpty()) {
    ZQLkpUF_CONSELHO->setText(QString());
    ZQLkpUF_CONSELHO->ClearResult();
  }
}

void TfrmCadMedicos::ZQLkpCD_TP_CONSELHO_TISSExit() {
  if (!ZQLkpCD_TP_CONSELHO_TISS->Found()) return;
  // Otherwise the number, next in the tab order, takes the focus.
  if (SemConselho()) ZQDBEdtCRM->SetValue(QStringLiteral("000000"));
}

// Returns false only after showing a message and putting the focus back on the number; the same
// result serves the exit and the save.
bool TfrmCadMedicos::ZQDBEdtCRMExit() {
  if (SemConselho()) return true;
  // "12345-6" reduces to "123456", differs from what was typed and is refused; "123456" passes
  // unchanged.
  const QString numero = ZQDBEdtCRM->Value().trimmed();
  // Digits only: a number with letters or separators is refused, not silently cut.
  if (numero.isEmpty() || SomenteNumeros(numero) != numero) {
    zq::MsgBox(QStringLiteral("O número do conselho informado é inválido, verifique!"),
               QStringLiteral("Número de conselho!"), zq::DlgIcon::Information, {zq::DlgButton::Ok},
               zq::DlgButton::Ok, this);
    FocarCampo(ZQDBEdtCRM);
    return false;
  }
  const int tipo = ZQLkpCD_TP_CONSELHO_TISS->text().trimmed().toInt();
  // Without a council type there is no pair to compare, so a well-formed number is accepted for
  // now.
  if (tipo <= 0) return true;
  // The state comes after the number on the form, so on the first exit it may still be blank or
  // old. The repeat at save is the one that compares with the final state.
  const TZQVerificacao dup = ConselhoJaCadastrado(numero, tipo, ZQLkpUF_CONSELHO->text(), Codigo());
  if (dup.SemLinhas()) return true;
  zq::MsgInformation(dup.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o número do conselho"), dup.Motivo())
                                  : kConselhoDuplicado,
                     this);
  FocarCampo(ZQDBEdtCRM);
  return false;
}

// The order of the cases matters. Blank input is settled first, because an empty text would also
// satisfy the "all zeros" test (0 zeros of 0 characters). The zeros are accepted next, before the
// check digits and the duplicate query, as many providers may share them.
bool TfrmCadMedicos::ZQDBEdtCPFExit() {
  const QString digitos = SomenteNumeros(ZQDBEdtCPF->Value());
  if (SemConselho() && digitos.isEmpty()) {
    ZQDBEdtCPF->SetValue(FormataCNPJ_CPF(QStringLiteral("00000000000")));
    return true;
  }
  QString mensagem;
  if (digitos.isEmpty()) {
    // The document is optional, except for members of the clinical staff.
    if (!chkInterno->isChecked()) return true;
    mensagem = QStringLiteral("Informe o CPF do médico");
  } else if (digitos.count(QLatin1Char('0')) == digitos.size() && SemConselho()) {
    // This exit needs type 153; with another council type the same zeros go on to CheckCNPJ_CPF.
    return true;  // the placeholder of providers without a council
  } else if (!CheckCNPJ_CPF(digitos)) {
    mensagem = QStringLiteral("O CPF que foi digitado, é inválido, verifique");
  } else {
    const TZQVerificacao dup = CPFJaCadastrado(digitos, Codigo());
    // A result is either failed or with rows, so at most one of these two lines sets the message.
    // With neither, it stays empty and the document is accepted.
    if (dup.Falhou()) mensagem = NaoFoiPossivelVerificar(QStringLiteral("o CPF"), dup.Motivo());
    if (dup.ComLinhas()) mensagem = kCpfDuplicado;
  }
  if (!mensagem.isEmpty()) {
    zq::MsgInformation(mensagem, this);
    FocarCampo(ZQDBEdtCPF);
    return false;
  }
  // Reached only with digits that passed both the check and the duplicate query; a blank document
  // has already returned or been refused.
  ZQDBEdtCPF->SetValue(FormataCNPJ_CPF(digitos));
  return true;
}

// Fills only an empty card number, so one already typed is kept. The seven zeros do not satisfy
// possoGravarCadastro: a provider without a council who is marked as clinical staff still has to
// supply a 15-digit card.
void TfrmCadMedicos::ZQDBEdtCNS_PROFISSIONALExit() {
  if (SemConselho() && SomenteNumeros(ZQDBEdtCNS_PROFISSIONAL->Value()).isEmpty())
    ZQDBEdtCNS_PROFISSIONAL->SetValue(QStringLiteral("0000000"));
}

// Only clinical staff are checked, so for others an incomplete or blank card number does not stop
// the save. For staff the length is tested before CheckCNS, since the edit accepts up to 16
// characters.
bool TfrmCadMedicos::possoGravarCadastro() {
  if (!chkInterno->isChecked()) return true;
  const QString cns = ZQDBEdtCNS_PROFISSIONAL->Value().trimmed();
  QString mensagem;
  if (cns.isEmpty())
    mensagem = QStringLiteral("É necessário informar o CNS de profissionais que fazem parte do corpo clínico do "
                              "hospital, verifique!");
  else if (cns.size() != 15 || !CheckCNS(cns))
    mensagem = QStringLiteral("CNS do profissional informado é inválido, o mesmo é obrigatório para profissionais que "
                              "fazem parte do corpo clínico do hospital, verifique!");
  if (mensagem.isEmpty()) return true;
  zq::MsgBox(mensagem, QStringLiteral("Dados inválidos!"), zq::DlgIcon::Information, {zq::DlgButton::Ok},
             zq::DlgButton::Ok, this);
  FocarCampo(ZQDBEdtCNS_PROFISSIONAL);
  return false;
}

void TfrmCadMedicos::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  // Both flags start as an explicit "F", so a row saved without touching the check boxes holds a
  // definite value and not null.
  ds.FieldByName(QStringLiteral("INTERNO"))->SetAsString(QStringLiteral("F"));
  ds.FieldByName(QStringLiteral("IS_LABORATORIO"))->SetAsString(QStringLiteral("F"));
}

void TfrmCadMedicos::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  ZQDBEdtCPF->SetValue(FormataCNPJ_CPF(ds.FieldByName(QStringLiteral("CPF"))->AsString()));
}

// Undoes the display format on the way to the table: "123.456.789-09" is written as "12345678909".
// Without this step the duplicate queries, which search for digits, would miss the row.
void TfrmCadMedicos::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  for (const QString& campo : {QStringLiteral("CPF"), QStringLiteral("CRM")}) {
    TZQField* f = ds.FieldByName(campo);
    const QString digitos = SomenteNumeros(f->AsString());
    // Assigns only when something changes. Text with punctuation but no digit, such as "-",
    // becomes null; an already empty field is left alone.
    if (digitos != f->AsString()) f->SetValue(digitos.isEmpty() ? QVariant() : QVariant(digitos));
  }
}

bool TfrmCadMedicos::possoExcluirCadastro() {
  // The provider's code takes the place of %d. One admission is enough to forbid the delete, hence
  // FIRST 1 in the query.
  const TZQVerificacao usado = ResultIsEmpty(kInternamentos, {Codigo()});
  if (usado.SemLinhas()) return true;
  zq::MsgWarning(usado.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("os internamentos do profissional"),
                                                          usado.Motivo())
                                : QStringLiteral("Este profissional já foi utilizado em INTERNAMENTOS, não poderá ser "
                                                 "excluído, verifique!"),
                 this);
  FocarCampo(ZQDBEdtBtn1);
  return false;
}
