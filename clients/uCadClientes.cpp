/*
 * Runs the client register: tabs bound to one CLIENTES row, a side dataset with the states of the
 * client and of the responsible, and an in-memory list of health plan cards. Opening or creating a
 * record fills defaults and formatted values, and the exit handlers then check and format what is
 * typed. Confirming copies the controls into the datasets, validates them and completes the
 * responsible's data before the base class saves. The save hooks strip the formatting, stamp date
 * and user, and write the cards, so validation has to come before them.
 */
#include "uCadClientes.h"

#include "ZQClientesServices.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"
#include "uMsgClienteJaCadastrado.h"
#include "uPesquisaClientesNovo.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace zq::clientes;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO");
// The state is selected twice to give one row two independent fields: UF for the client and UF2
// for the responsible, each written through SetUF.
const QString kSelectUF = QStringLiteral("SELECT UF, UF AS UF2 FROM CEP_UF WHERE UF = :UF");
const QString kNomeUsuario = QStringLiteral("SELECT NOME FROM USUARIO WHERE COD = %d");
const QString kMascaraData = QStringLiteral("!00/00/0000;1;_");
const QString kMsgCep = QStringLiteral("Cep inválido para a cidade de de %s");
const QString kMsgEmail = QStringLiteral("O e-mail digitado é inválido, verifique!");
const QString kTituloEmail = QStringLiteral("Validação de campos!");
// These columns are treated alike: formatted when a client opens, validated by PossoGravar and
// reduced to digits before the save. The responsible's FONERES is outside the list and is stripped
// on its own.
const QStringList kTelefones{QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE2"), QStringLiteral("TELEFONE3"),
                             QStringLiteral("TELEFONE4")};


// Qt reports the main Enter key and the keypad one as different keys, so both are tested.
bool Enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// The order of construction matters. The datasets come before the tabs because the builders bind
// controls to them, and the events come after all the tabs because a handler on one control writes
// to others.
TfrmCadClientes::TfrmCadClientes(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de clientes"));
  DeclaraCadastro(kSelect, QStringLiteral("REGISTRO"), QStringLiteral("NOME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // Clients are activated elsewhere.
  chkAtivo->setEnabled(false);
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Nome:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  // Read once, when the window opens: the hospital data serves as defaults for new clients, and
  // the user's code is stamped on each save.
  FEmpresaInfo = GetEmpresaInfo();
  FCadUserInfo = GetUserInfo();

  dsUF = new TZQDataSet(this);
  dsUF->SetCommandText(kSelectUF);
  dsCartaoEntrada = new TZQDataSet(this);
  dsCartaoEntrada->SetCommandText(QStringLiteral(
      "SELECT * FROM INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = :CD_CLIENTE AND CD_CONVENIO = :CD_CONVENIO"));
  cdsCartaoConvenio = new TZQMemDataSet(
      {{QStringLiteral("CD_CLIENTE"), QMetaType::Int},
       {QStringLiteral("CD_CONVENIO"), QMetaType::Int},
       {QStringLiteral("NM_CONVENIO"), QMetaType::QString, 100},
       {QStringLiteral("MATRICULA"), QMetaType::QString, 30},
       {QStringLiteral("DT_VALIDADE"), QMetaType::QDate},
       {QStringLiteral("NM_TITULAR"), QMetaType::QString, 100},
       {QStringLiteral("FL_STATUS"), QMetaType::QString, 1}},
      this);
  cdsCartaoConvenio->SetFilter(&TfrmCadClientes::CartaoVisivel);

  pgcCliente = new QTabWidget;
  Campos().Add(pgcCliente, nullptr, 0);
  tabIdentificacao = new QWidget;
  tabEndereco = new QWidget;
  tabResponsavel = new QWidget;
  tabConvenios = new QWidget;
  // The Monta methods append their control lists to FOrdemAbas in this same order, and
  // ControlesDaAba reads that list by tab index. A tab inserted or moved here needs the same
  // change in the calls below, or the focus would go to the controls of another tab.
  pgcCliente->addTab(tabIdentificacao, QStringLiteral("&Identificação"));
  pgcCliente->addTab(tabEndereco, QStringLiteral("&Endereço/Contato"));
  pgcCliente->addTab(tabResponsavel, QStringLiteral("&Responsável"));
  pgcCliente->addTab(tabConvenios, QStringLiteral("Con&vênios"));
  MontaIdentificacao();
  MontaEndereco();
  MontaResponsavel();
  MontaConvenios();
  LigaEventos();
  LigaEventosResponsavel();
  LigaEventosConvenios();

  NovaEntradaCartao();
  AtualizaGridConvenios();
  resize(760, 600);
}

TfrmCadClientes::~TfrmCadClientes() {
  dsUF->Close();
  dsCartaoEntrada->Close();
}

// ---------------------------------------------------------------------------------------
// Layout

void TfrmCadClientes::MontaIdentificacao() {
  TZQFormBuilder b(tabIdentificacao, ZQDataSet1);
  // A CPF or a CNPJ, typed formatted (up to 18 characters) and stored as digits.
  edtCPF = b.Edit(QStringLiteral("CPF_CLI"), QStringLiteral("CPF:"), 19);
  edtCPF->setMaxLength(18);
  cbxTipoDoc = b.Combo(QStringLiteral("TIPODOC"), QStringLiteral("Tipo doc.:"),
                       {QStringLiteral("RG"), QStringLiteral("NAS"), QStringLiteral("PIS"), QStringLiteral("IND"),
                        QStringLiteral("IGN")},
                       {}, 8);
  edtDocumento = b.Edit(QStringLiteral("CGC"), QStringLiteral("Documento:"), 20);
  edtDocumento->setMaxLength(20);
  edtNascimento = b.Mascara(QStringLiteral("NASCIMENTO"), QStringLiteral("Nascimento:"), kMascaraData, 11);
  b.Linha();
  cbxSexo = b.Combo(QStringLiteral("SEXO"), QStringLiteral("Sexo:"),
                    {QStringLiteral("FEMININO"), QStringLiteral("MASCULINO")}, {}, 12);
  edtPai = b.Edit(QStringLiteral("PAI"), QStringLiteral("Pai:"), 0, ecUpperCase);
  b.Linha();
  edtMae = b.Edit(QStringLiteral("MAE"), QStringLiteral("Mãe:"), 0, ecUpperCase);
  b.Linha();
  cbxEstadoCivil = b.Combo(QStringLiteral("ESTADOCIVIL"), QStringLiteral("Estado civil:"),
                           {QStringLiteral("CASADO"), QStringLiteral("SOLTEIRO"), QStringLiteral("DIVORCIADO"),
                            QStringLiteral("VIUVO"), QStringLiteral("OUTRO")},
                           {}, 12);
  edtConjuge = b.Edit(QStringLiteral("CONJUGE"), QStringLiteral("Cônjuge:"), 0, ecUpperCase);
  b.Linha();
  lkpProfissao = b.Lockup(QStringLiteral("CD_PROFISSAO"), QStringLiteral("Profissão:"),
                          QStringLiteral("SELECT NM_PROFISSAO FROM PROFISSOES WHERE CD_PROFISSAO = :CD_PROFISSAO AND "
                                         "CDN_TB = '50'"),
                          QStringLiteral("NM_PROFISSAO"));
  lkpProfissao->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpProfissao->SetMessages({QStringLiteral("Pofissão não cadastrada"), {},
                             QStringLiteral("Esta profissão não está ativa, verifique!"), {}});
  b.Linha();
  lkpNacionalidade = b.Lockup(QStringLiteral("CD_NACIONALIDADE"), QStringLiteral("Nacionalidade:"),
                              QStringLiteral("SELECT NOME FROM NACIONALIDADE WHERE CODIGO = :CD_NACIONALIDADE"),
                              QStringLiteral("NOME"));
  lkpNacionalidade->SetMessages({QStringLiteral("Nacionalidade não cadastrada!"), {}, {}, {}});
  lkpRaca = b.Lockup(QStringLiteral("CD_RACA"), QStringLiteral("Raça/Cor:"),
                     QStringLiteral("SELECT NM_RACA FROM RACA WHERE CD_RACA = :CD_RACA"), QStringLiteral("NM_RACA"), 5);
  lkpRaca->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), lkpRaca));
  lkpRaca->SetMessages({QStringLiteral("Raça/Cor não localizada, verifique!"), {}, {}, {}});
  b.Linha();
  edtEmail = b.Edit(QStringLiteral("EMAIL"), QStringLiteral("E-mail:"), 0, ecLowerCase);
  b.Linha();
  // These three edits have no field behind them. ZQDataSet1NewRecord and ZQDataSet1AfterEdit fill
  // them by hand, so a value shown here must be set in both, or it would stay from the previous
  // client.
  edtProntuario = b.EditLivre(QStringLiteral("Prontuário:"), 12);
  edtDataAtualizacao = b.EditLivre(QStringLiteral("Data da atualização:"), 12);
  edtUsuario = b.EditLivre(QStringLiteral("Usuário:"));
  SetEditsSomenteLeitura({edtProntuario, edtDataAtualizacao, edtUsuario});
  // This list serves the Tab key and the jumps between tabs. The read-only edits are left out, so
  // its last entry is the e-mail, where Up from the first phone of the next tab lands.
  FOrdemAbas << QList<QWidget*>{edtCPF,       cbxTipoDoc,     edtDocumento, edtNascimento, cbxSexo,
                                edtPai,       edtMae,         cbxEstadoCivil, edtConjuge,  lkpProfissao,
                                lkpNacionalidade, lkpRaca,    edtEmail};

  auto* profissoes = new TZQSearch(this);
  // The fixed CDN_TB has to match the one in the lookup's own query; otherwise the search could
  // offer a profession that the lookup then fails to find.
  profissoes->Setup(QStringLiteral("SELECT * FROM PROFISSOES WHERE CDN_TB = '50'"),
                    {QStringLiteral("CD_PROFISSAO"), QStringLiteral("NM_PROFISSAO")},
                    {QStringLiteral("Código"), QStringLiteral("Profissão")}, QStringLiteral("NM_PROFISSAO"),
                    QStringLiteral("CD_PROFISSAO"));
  profissoes->doDisplayOnlyActive = true;
  lkpProfissao->SetSearch(profissoes);
  auto* nacionalidades = new TZQSearch(this);
  nacionalidades->Setup(QStringLiteral("SELECT * FROM NACIONALIDADE"), {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                        {QStringLiteral("Código"), QStringLiteral("Nacionalidade")}, QStringLiteral("NOME"),
                        QStringLiteral("CODIGO"));
  lkpNacionalidade->SetSearch(nacionalidades);
  auto* racas = new TZQSearch(this);
  racas->Setup(QStringLiteral("SELECT * FROM RACA"), {QStringLiteral("CD_RACA"), QStringLiteral("NM_RACA")},
               {QStringLiteral("Código"), QStringLiteral("Raça/Cor")}, QStringLiteral("NM_RACA"),
               QStringLiteral("CD_RACA"));
  lkpRaca->SetSearch(racas);
}

void TfrmCadClientes::MontaEndereco() {
  TZQFormBuilder b(tabEndereco, ZQDataSet1);
  lkpTipoLogradouro = b.Lockup(
      QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("Tipo de logradouro:"),
      QStringLiteral("SELECT NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO WHERE CD_TP_LOGRADOURO = :CD_TP_LOGRADOURO"),
      QStringLiteral("NM_TP_LOGRADOURO"), 5);
  lkpTipoLogradouro->SetMessages({QStringLiteral("Tipo de logradouro não localizado, verifique!"), {}, {}, {}});
  b.Linha();
  edtEndereco = b.Edit(QStringLiteral("ENDERECO"), QStringLiteral("Endereço:"), 0, ecUpperCase);
  edtNumero = b.Edit(QStringLiteral("NUMERO"), QStringLiteral("Número:"), 8, ecUpperCase);
  b.Linha();
  edtBairro = b.Edit(QStringLiteral("BAIRRO"), QStringLiteral("Bairro:"), 0, ecUpperCase);
  b.Linha();
  // The builder binds each new control to its current dataset. The state belongs to dsUF, and the
  // switch back must come before the city: CODCIDADE does not exist in dsUF, which has only UF and
  // UF2.
  b.SetDataSet(dsUF);
  lkpUF = b.Lockup(QStringLiteral("UF"), QStringLiteral("Estado:"),
                   QStringLiteral("SELECT DESCRICAO FROM CEP_UF WHERE UF = :UF"), QStringLiteral("DESCRICAO"), 3);
  lkpUF->SetMessages({QStringLiteral("Estado não encontrado, verifique!"), QStringLiteral("Atenção"), {}, {},
                      zq::DlgIcon::Warning});
  b.SetDataSet(ZQDataSet1);
  b.Linha();
  // The query is left empty because it depends on the state: PreparaCidade writes it before each
  // search.
  lkpCidade = b.Lockup(QStringLiteral("CODCIDADE"), QStringLiteral("Cidade:"), QString(), QStringLiteral("CIDADE"));
  lkpCidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpCidade->SetMessages({QStringLiteral("Cidade não localizada, verifique!"), {},
                          QStringLiteral("Esta cidade não está ativa, verifique!"), {}});
  edtCEP = b.EditBotao(QStringLiteral("CEP"), QStringLiteral("CEP:"), 11);
  edtCEP->setMaxLength(9);
  edtCEP->SetSomenteNumeros(true, QStringLiteral("-"));  // typed as digits, shown as "00000-000"
  b.Linha();
  // Phones take landlines (10 digits) and mobiles (11): a fixed mask would hold only one of
  // them, so they are formatted when left.
  edtTelefone = b.Edit(QStringLiteral("TELEFONE"), QStringLiteral("Telefone:"), 15);
  edtTelefone2 = b.Edit(QStringLiteral("TELEFONE2"), QStringLiteral("Telefone 2:"), 15);
  edtTelefone3 = b.Edit(QStringLiteral("TELEFONE3"), QStringLiteral("Telefone 3:"), 15);
  edtTelefone4 = b.Edit(QStringLiteral("TELEFONE4"), QStringLiteral("Telefone 4:"), 15);
  for (TZQDBEdit* fone : {edtTelefone, edtTelefone2, edtTelefone3, edtTelefone4}) FormataFoneAoSair(fone);
  FOrdemAbas << QList<QWidget*>{lkpTipoLogradouro, edtEndereco, edtNumero,    edtBairro,    lkpUF,       lkpCidade,
                                edtCEP,            edtTelefone, edtTelefone2, edtTelefone3, edtTelefone4};

  auto* tipos = new TZQSearch(this);
  tipos->Setup(QStringLiteral("SELECT CD_TP_LOGRADOURO, NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO"),
               {QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("NM_TP_LOGRADOURO")},
               {QStringLiteral("Código"), QStringLiteral("Tipo de logradouro")}, QStringLiteral("NM_TP_LOGRADOURO"),
               QStringLiteral("CD_TP_LOGRADOURO"));
  lkpTipoLogradouro->SetSearch(tipos);
  auto* estados = new TZQSearch(this);
  estados->Setup(QStringLiteral("SELECT UF, DESCRICAO FROM CEP_UF"), {QStringLiteral("UF"), QStringLiteral("DESCRICAO")},
                 {QStringLiteral("UF"), QStringLiteral("Estado")}, QStringLiteral("DESCRICAO"), QStringLiteral("UF"));
  lkpUF->SetSearch(estados);
}

// ---------------------------------------------------------------------------------------
// Shared helpers

bool TfrmCadClientes::Editando() const {
  const TDataSetState s = ZQDataSet1->State();
  return s == TDataSetState::dsInsert || s == TDataSetState::dsEdit;
}

QString TfrmCadClientes::Texto(const QString& field) const {
  // A field the dataset does not have reads as empty text, so a misspelled name looks like a blank
  // column instead of failing.
  TZQField* f = ZQDataSet1->FieldByName(field);
  return f ? f->AsString().trimmed() : QString();
}

void TfrmCadClientes::SetValor(const QString& field, const QVariant& value) {
  // Outside insert and edit the value is dropped without notice. When it is written, the bound
  // control is reloaded as well, so that the screen does not keep an old text that could later be
  // copied back over the field.
  if (!Editando()) return;
  if (TZQField* f = ZQDataSet1->FieldByName(field)) {
    f->SetValue(value);
    if (auto* dc = dynamic_cast<TZQDataControl*>(GetControlByField(field, ZQDataSet1))) dc->LoadFromField();
  }
}

QString TfrmCadClientes::UF() const {
  TZQField* f = dsUF->FieldByName(QStringLiteral("UF"));
  return f ? f->AsString().trimmed() : QString();
}

QString TfrmCadClientes::UF2() const {
  TZQField* f = dsUF->FieldByName(QStringLiteral("UF2"));
  return f ? f->AsString().trimmed() : QString();
}

// dsUF has its own state, apart from the client's dataset. Nothing is written while it is inactive
// or has no row, so AppendTabelas must have prepared it first. In browse it is put in edit here,
// and an empty state is stored as null.
void TfrmCadClientes::SetUF(const QString& field, const QString& uf) {
  TZQField* f = dsUF->FieldByName(field);
  if (!f || dsUF->State() == TDataSetState::dsInactive) return;
  if (dsUF->State() == TDataSetState::dsBrowse) {
    if (dsUF->IsEmpty()) return;
    dsUF->Edit();
  }
  f->SetValue(uf.isEmpty() ? QVariant() : QVariant(uf));
  if (auto* dc = dynamic_cast<TZQDataControl*>(GetControlByField(field, dsUF))) dc->LoadFromField();
}

// A control on a hidden tab cannot take the focus, so the tab that holds it is brought forward
// first. A control outside the tabs, such as the name, leaves the current tab as it is, and null
// is ignored because a field may have no control.
void TfrmCadClientes::FocaNoCampo(QWidget* control) {
  if (!control) return;
  for (int i = 0; i < pgcCliente->count(); ++i)
    if (pgcCliente->widget(i)->isAncestorOf(control)) pgcCliente->setCurrentIndex(i);
  FocarCampo(control);
}

void TfrmCadClientes::FocaNoCampo(const QString& field) { FocaNoCampo(GetControlByField(field, ZQDataSet1)); }

void TfrmCadClientes::MostraDuplicado(const TDetalhesCliente& detalhes, const QString& msg) {
  TfrmMsgClienteJaCadastrado::Create(this, detalhes, msg);
}

// Needed beside SomenteNumeros, which drops other characters: "123A45" would pass as 12345. The
// empty text matches too, so a caller that needs a number must also look at its digits.
bool TfrmCadClientes::SoNumerosESeparadores(const QString& s) {
  static const QRegularExpression permitido(QStringLiteral("^[0-9.\\-/ ]*$"));
  return permitido.match(s).hasMatch();
}

bool TfrmCadClientes::CepValidoParaCidade(const QString& cep, int cdCidade, bool* ok) {
  // With ok false the city could not be read and the result decides nothing. A malformed CEP or an
  // unknown city is a real refusal and leaves ok true: "12345-678" has eight digits and goes on to
  // the query, while "1234-678" has seven and is refused before it.
  if (ok) *ok = true;
  if (!SoNumerosESeparadores(cep) || SomenteNumeros(cep).size() != 8) return false;
  const auto cidade = createSimpleDS(QStringLiteral("SELECT UF, CEP FROM CEP WHERE COD = %d"), {cdCidade});
  if (!cidade->Active()) {
    if (ok) *ok = false;
    return false;
  }
  if (cidade->IsEmpty()) return false;
  // A city with a CEP of its own takes only that one.
  const QString cepCidade = SomenteNumeros(cidade->FieldByName(QStringLiteral("CEP"))->AsString());
  // For example, a city stored with "12345000" accepts "12345-000" and refuses "12345-001", even
  // if both belong to the same state.
  if (!cepCidade.isEmpty()) return SomenteNumeros(cep) == cepCidade;
  // A city without a CEP of its own is judged by its state alone.
  return CepValido(cep, cidade->FieldByName(QStringLiteral("UF"))->AsString());
}

bool TfrmCadClientes::VerificaCep(TZQDBEdit* edit, TZQLockup* cidade) {
  const QString texto = edit->text().trimmed();
  const int cdCidade = cidade->text().toInt();
  // Passes when there is nothing to compare: no city yet, or no digits and nothing but separators.
  // Text such as "abc" has no digits either, but goes on and is refused.
  if (cdCidade <= 0 || (SomenteNumeros(texto).isEmpty() && SoNumerosESeparadores(texto))) return true;
  bool ok = false;
  if (CepValidoParaCidade(texto, cdCidade, &ok)) {
    edit->setText(FormataCep(SomenteNumeros(texto)));
    return true;
  }
  // A check that could not run is told as such, so the user is not sent to correct a CEP that may
  // be right.
  if (!ok) {
    NaoVerificado(QStringLiteral("o CEP"), LastError(), edit);
    return false;
  }
  zq::MsgInformation(Format(kMsgCep, {cidade->Display()->text()}), this);
  FocarCampo(edit);
  return false;
}

// For checks that failed to run: it gives the reason instead of calling the value wrong, and the
// callers then treat the field as not accepted.
void TfrmCadClientes::NaoVerificado(const QString& oque, const QString& motivo, QWidget* focus) {
  zq::MsgWarning(NaoFoiPossivelVerificar(oque, motivo), this);
  FocaNoCampo(focus);
}

// value() gives an empty list for an index without an entry, so callers can loop over the result
// without testing the index.
QList<QWidget*> TfrmCadClientes::ControlesDaAba(int index) const { return FOrdemAbas.value(index); }

// Disabled controls and those that refuse the focus are skipped. If none is left, the tab changes
// and the focus is not moved.
void TfrmCadClientes::PrimeiroDaAba(int index) {
  pgcCliente->setCurrentIndex(index);
  for (QWidget* w : ControlesDaAba(index)) {
    if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
      FocarCampo(w);
      return;
    }
  }
}

// On the last tab qMin keeps the index, so the focus returns to that tab's first control: with
// four tabs, index 3 stays 3.
void TfrmCadClientes::ProximaAba() { PrimeiroDaAba(qMin(pgcCliente->currentIndex() + 1, pgcCliente->count() - 1)); }

void TfrmCadClientes::OrdemDeTabulacao() {
  QList<QWidget*> ordem{ZQDBEdtBtn1, ZQDBEdit1, pgcCliente};
  for (const QList<QWidget*>& aba : FOrdemAbas) ordem << aba;
  ordem << QList<QWidget*>{BitBtn1, BitBtn2, btnFechar};
  // Each call places the second widget right after the first, so the pairs must be linked from the
  // start of the list to its end.
  for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);
}

void TfrmCadClientes::showEvent(QShowEvent* e) {
  TfrmModeloCadastro::showEvent(e);
  // Set after the base class has handled the event, so this order is the last one applied.
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored, and need no new order.
  if (!e->spontaneous()) OrdemDeTabulacao();
}

// ---------------------------------------------------------------------------------------
// Interfaces

// An empty date stands for the calendar's start: of age, and too old, so that no client is
// saved without a birth date.
bool TfrmCadClientes::ClienteMaiorDeIdade(const QDate& data) { return !data.isValid() || GetIdade(data) > 17; }

// An age of 130 passes and 131 does not. A date in the future has age 0 and passes too, which is
// why PossoGravar tests it separately.
bool TfrmCadClientes::ClienteMuitoVelho(const QDate& data) { return !data.isValid() || GetIdade(data) > 130; }

TStatusPaciente TfrmCadClientes::getStatusCliente() {
  // Asked again on each call, using the code in the key edit rather than the one in the dataset.
  fStatusCliente = GetStatusPaciente(*this, ZQDBEdtBtn1->text().toInt());
  return fStatusCliente;
}

void TfrmCadClientes::CarregaEnderecoHospital() {
  // The states go in before the city, because the city lookup searches only within the chosen
  // state: with another state left there, the hospital's city would not be found.
  SetUF(QStringLiteral("UF"), FEmpresaInfo.UF);
  SetUF(QStringLiteral("UF2"), FEmpresaInfo.UF);
  const int cidade = GetCodCidadeEmpresa(*this);
  // A city code of 0 means none is set for the hospital, so null is stored rather than a code that
  // no city has.
  SetValor(QStringLiteral("CODCIDADE"), cidade > 0 ? QVariant(cidade) : QVariant());
  SetValor(QStringLiteral("CEP"), FEmpresaInfo.Cep);
  SetValor(QStringLiteral("ENDERECO"), FEmpresaInfo.Endereco);
  SetValor(QStringLiteral("TELEFONE"), FEmpresaInfo.Telefone);
  SetValor(QStringLiteral("NUMERO"), QStringLiteral("SN"));
  SetValor(QStringLiteral("BAIRRO"), QStringLiteral("SEM BAIRRO"));
  SetValor(QStringLiteral("CD_PROFISSAO"), 9999);
  SetValor(QStringLiteral("ESTADOCIVIL"), QStringLiteral("OUTRO"));
  SetValor(QStringLiteral("ID_RESPONSAVEL"), QStringLiteral("CLIENTE"));
  cbxResponsavel->setCurrentIndex(0);
  // The lines above store codes only; this call, once they are all in place, looks up the
  // descriptions that belong to them.
  ProcuraRegistrosLockups();
}

void TfrmCadClientes::ZQDBEdtBtn1ButtonClick() {
  TfrmPesquisaClientesNovo::Create(this, ZQDBEdtBtn1, nullptr, rcTodos, 2, false, QString(), tscpAtivo, trcCliente);
  FocarCampo(ZQDBEdtBtn1);
  const QString chave = ZQDBEdtBtn1->text().trimmed();
  // The search leaves its choice in the key edit, while REGISTRO still holds the open client. If
  // they are equal or the edit is empty, no other client was chosen and there is nothing to
  // discard.
  if (!chave.isEmpty() && chave != Texto(QStringLiteral("REGISTRO"))) {
    if (!confirmaDescarte()) {
      ZQDBEdtBtn1->LoadFromField();  // the client being edited stays
      return;
    }
    AbreRegistro(chave.toInt());
  }
}

bool TfrmCadClientes::HaAlteracoes() const {
  // The cards are kept in a dataset of their own, so a change made only to them has to be looked
  // for here, or leaving the client would lose it without a question.
  if (TfrmModeloCadastro::HaAlteracoes()) return true;
  for (int i = 0; i < cdsCartaoConvenio->RecordCount(); ++i) {
    const QString status = cdsCartaoConvenio->RowValue(i, QStringLiteral("FL_STATUS")).toString();
    if (status == QLatin1String("A") || status == QLatin1String("I") || status == QLatin1String("E")) return true;
  }
  return false;
}

// Empties the form before anything is asked, so an inactive client cannot be edited while the
// message is open. An ordinary user is only told; a superuser may activate the client. If the
// activation is declined or fails, the form stays empty.
void TfrmCadClientes::RecusaSeDesativado() {
  // Read before LimpaCadastro, since the code is needed for the update and the reopening.
  const int registro = Texto(QStringLiteral("REGISTRO")).toInt();
  LimpaCadastro();
  AtualizaGridConvenios();
  if (!FCadUserInfo.SuperUsuario) {
    zq::MsgInformation(QStringLiteral("Este cliente encontra-se desativado, impossível continuar!\r\n\r\nPara ATIVAR o "
                                      "cliente, um superusuário deve abri-lo neste cadastro e confirmar a ativação."),
                       this);
    return;
  }
  if (!zq::MsgConfirmation(QStringLiteral("Este cliente encontra-se desativado, impossível continuar!\r\n\r\nDeseja "
                                          "ATIVAR o cliente?"),
                           zq::DlgButton::No, this))
    return;
  // Changes the flag alone, outside the normal save, so the validation does not run and this
  // statement leaves the update date and the user of the record as they were.
  if (!ExecQuery(QStringLiteral("UPDATE CLIENTES SET FL_ATIVO = 'T' WHERE REGISTRO = %d"), {registro})) {
    zq::MsgError(QStringLiteral("Não foi possível ativar o cliente:\r\n%1").arg(LastError()), this);
    return;
  }
  // Opened once this event is over: the dataset that fired it is still on the stack.
  QMetaObject::invokeMethod(this, [this, registro] { AbreRegistro(registro); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// Record life

void TfrmCadClientes::ZQDataSet1NewRecord(TZQDataSet& ds) {
  // The base class goes first, so the defaults set below prevail over its own.
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  // Needed before SetUF, which writes nothing while dsUF is inactive or without a row.
  AppendTabelas({dsCartaoEntrada, dsUF});
  // Left in place, the cards of the client shown before would appear in the new record.
  cdsCartaoConvenio->EmptyDataSet();
  LimpaTodosOsLockups();
  SetUF(QStringLiteral("UF"), FEmpresaInfo.UF);
  ds.FieldByName(QStringLiteral("CODCIDADE"))->SetValue(FEmpresaInfo.CdCidade > 0 ? QVariant(FEmpresaInfo.CdCidade)
                                                                                  : QVariant());
  ds.FieldByName(QStringLiteral("CD_NACIONALIDADE"))->SetValue(10);
  ds.FieldByName(QStringLiteral("CD_RACA"))->SetValue(QStringLiteral("99"));
  // A text code, as is CD_RACA: as a number it would lose the leading zero and no longer match the
  // table.
  ds.FieldByName(QStringLiteral("CD_TP_LOGRADOURO"))->SetValue(QStringLiteral("081"));
  // The client details read J in this column as a company; records created here start as F.
  ds.FieldByName(QStringLiteral("TP_REGISTRO"))->SetValue(QStringLiteral("F"));
  edtNascimento->SetEditMask(kMascaraData);
  pgcCliente->setCurrentIndex(0);
  // The field and the combo are set together. The save takes ID_RESPONSAVEL from the combo's text,
  // and PossoGravar reads index 0 as the client being the responsible.
  ds.FieldByName(QStringLiteral("ID_RESPONSAVEL"))->SetValue(QStringLiteral("CLIENTE"));
  ds.FieldByName(QStringLiteral("RESPONSAVEL_MORA_JUNTO"))->SetValue(QStringLiteral("T"));
  cbxResponsavel->setCurrentIndex(0);
  AplicaTipoResponsavel();
  StatusEnderecoResponsavel();
  edtProntuario->clear();
  // Date and user are only shown here; the columns get their values in ZQDataSet1AntesDeGravar.
  edtDataAtualizacao->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  edtUsuario->setText(QStringLiteral("%1-%2").arg(FCadUserInfo.Codigo).arg(FCadUserInfo.Nome));
  // Last, because it turns the codes set above into the descriptions shown beside them.
  ProcuraRegistrosLockups();
}

void TfrmCadClientes::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  AtualizaGridConvenios();
  // Has to run before the SetUF calls below, which need a row in dsUF to write to.
  AppendTabelas({dsCartaoEntrada, dsUF});
  LeResponsavelDoRegistro();
  // The state is not taken from the client's row but derived from the city, and only when dsUF
  // does not have one yet.
  if (UF().isEmpty()) SetUF(QStringLiteral("UF"), GetUFCidade(*this, ds.FieldByName(QStringLiteral("CODCIDADE"))->AsInteger()));
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  // Shown formatted: the fields hold the formatted text until the save strips it again.
  edtProntuario->setText(FormataNR_PRONTUARIO(Texto(QStringLiteral("PRONTUARIO"))));
  // Empty fields are skipped, so a blank stays blank whatever the formatter would make of it.
  auto formata = [this](const QString& field, QString (*formato)(const QString&)) {
    if (!Texto(field).isEmpty()) SetValor(field, formato(Texto(field)));
  };
  formata(QStringLiteral("CPF_CLI"), &TZQBaseServices::FormataCNPJ_CPF);
  formata(QStringLiteral("CEP"), &TZQBaseServices::FormataCep);
  for (const QString& fone : kTelefones) formata(fone, &TZQBaseServices::FormataTelefone);
  // Only the PIS gets a format here; documents of other types may hold letters and are shown as
  // stored.
  if (Texto(QStringLiteral("TIPODOC")).toUpper() == QLatin1String("PIS"))
    formata(QStringLiteral("CGC"), &TZQBaseServices::FormataPIS);
  // Anything but T counts as inactive, null included. RecusaSeDesativado empties the form, so the
  // method must leave at once: the lines below would read a record that is no longer there.
  if (Texto(QStringLiteral("FL_ATIVO")) != QLatin1String("T")) {
    RecusaSeDesativado();
    return;
  }
  if (UF2().isEmpty())
    SetUF(QStringLiteral("UF2"), GetUFCidade(*this, ds.FieldByName(QStringLiteral("CD_CIDADE_RESPONSAVEL"))->AsInteger()));
  edtDataAtualizacao->setText(
      ds.FieldByName(QStringLiteral("DT_ATUALIZACAO"))->AsDate().toString(QStringLiteral("dd/MM/yyyy")));
  const int usuario = ds.FieldByName(QStringLiteral("CD_USUARIO"))->AsInteger();
  edtUsuario->setText(QStringLiteral("%1-%2").arg(usuario).arg(
      ResultValue(kNomeUsuario, {usuario}, QMetaType::QString).toString()));
  ProcuraRegistrosLockups();
}

// Takes away the formatting that the screen puts into the fields, so that the table holds digits:
// "(11) 2345-6789" is saved as "1123456789". Letters would vanish here without a word, so
// PossoGravar has to refuse them beforehand.
void TfrmCadClientes::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  auto digitos = [&](const QString& field) {
    TZQField* f = ds.FieldByName(field);
    const QString d = SomenteNumeros(f->AsString());
    // A value without digits is stored as null, not as an empty text.
    f->SetValue(d.isEmpty() ? QVariant() : QVariant(d));
  };
  digitos(QStringLiteral("CPF_CLI"));
  digitos(QStringLiteral("CEP"));
  digitos(QStringLiteral("CEP_RESPONSAVEL"));
  for (const QString& fone : kTelefones) digitos(fone);
  digitos(QStringLiteral("FONERES"));
  // Other document types keep their letters and punctuation; the duplicate check removes the
  // punctuation from both sides when it compares.
  if (ds.FieldByName(QStringLiteral("TIPODOC"))->AsString().trimmed().toUpper() == QLatin1String("PIS"))
    digitos(QStringLiteral("CGC"));
  // The responsible's PIS (copied from the client's, shown formatted) is stored as digits too.
  if (ds.FieldByName(QStringLiteral("TIPO_DOC_RESPONSAVEL"))->AsString().trimmed().toUpper() == QLatin1String("PIS"))
    digitos(QStringLiteral("DOC_RESPONSAVEL"));
  // The combo is the source for this column, so whatever the field held before is replaced at each
  // save.
  ds.FieldByName(QStringLiteral("ID_RESPONSAVEL"))->SetValue(cbxResponsavel->currentText());
  // The time is set to midnight, so the column tells the day of the last save and not the hour.
  ds.FieldByName(QStringLiteral("DT_ATUALIZACAO"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
  ds.FieldByName(QStringLiteral("CD_USUARIO"))->SetValue(FCadUserInfo.Codigo);
}

bool TfrmCadClientes::executeAfterSave() {
  if (AtualizaStatusCartaoConvenio()) return true;
  // Only kept, not shown: a message box here would hold the transaction open until the user
  // answered it. The text is taken at once, before later database work can replace it.
  FFalhaCartoes = LastError();
  return false;
}

bool TfrmCadClientes::BitBtn1Click() {
  if (Editando()) {
    // The validation reads the fields, not the controls, so what is still only on the screen must
    // be copied first. If either dataset refuses its values, nothing is validated or saved.
    if (!UpdateRecord(ZQDataSet1) || !UpdateRecord(dsUF)) return false;
    if (!PossoGravar()) return false;
  }
  // Cleared before each attempt; otherwise a save that fails for another reason would repeat the
  // card message of an earlier one.
  FFalhaCartoes.reset();
  if (TfrmModeloCadastro::BitBtn1Click()) {
    AtualizaGridConvenios();  // the form is empty again (or closing)
    return true;
  }
  // Told once the save's transaction is over.
  if (FFalhaCartoes)
    zq::MsgError(QStringLiteral("Não foi possível gravar os convênios do cliente; nada foi gravado:\r\n%1")
                     .arg(*FFalhaCartoes),
                 this);
  return false;
}

// ---------------------------------------------------------------------------------------
// The save validation

bool TfrmCadClientes::PossoGravar() {
  // The checks below stop at the first failure. These helpers show the message, bring the field's
  // tab forward and return false, so a check can tell, focus and refuse in one return.
  auto info = [this](const QString& msg, QWidget* focus) {
    zq::MsgInformation(msg, this);
    FocaNoCampo(focus);
    return false;
  };
  auto box = [this](const QString& msg, const QString& titulo, QWidget* focus) {
    zq::MsgBox(msg, titulo, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocaNoCampo(focus);
    return false;
  };
  auto campo = [this](const char* field) { return GetControlByField(QString::fromLatin1(field), ZQDataSet1); };
  // A record without a code gives 0, and the duplicate checks then compare it with all the stored
  // clients.
  const int registro = Texto(QStringLiteral("REGISTRO")).toInt();
  const QString tipoDoc = Texto(QStringLiteral("TIPODOC")).toUpper();
  const QString cgc = Texto(QStringLiteral("CGC"));
  const QString cpf = Texto(QStringLiteral("CPF_CLI"));
  const QDate nascimento = ZQDataSet1->FieldByName(QStringLiteral("NASCIMENTO"))->AsDate();

  auto naoVerificado = [this](const QString& oque, const QString& motivo, QWidget* focus) {
    NaoVerificado(oque, motivo, focus);
    return false;
  };
  QString erro;
  QWidget* nulo = CamposObrigatoriosNulos(*this, ZQDataSet1, &erro);
  // Has to be tested before nulo, which is also null when the columns could not be read.
  if (!erro.isEmpty()) return naoVerificado(QStringLiteral("os campos obrigatórios"), erro, ZQDBEdit1);
  if (nulo)
    return info(QStringLiteral("Existem campos obrigatórios que não foram preenchidos, por favor verifique"), nulo);
  const QString nome = Texto(QStringLiteral("NOME"));
  if (!nome.isEmpty() && !isNomeValido(nome))
    return info(QStringLiteral("O nome que foi informado não é válido.\r\nEle deve conter letras, e pode ter acentos, "
                               "espaços, apóstrofos, hífens e pontos;\r\nnunca números, vírgulas ou outros caracteres."),
                ZQDBEdit1);
  // Only the types IND and IGN may go without a document. For the others one of the two is enough:
  // a CPF without a document passes, and so does a document without a CPF.
  if (tipoDoc != QLatin1String("IND") && tipoDoc != QLatin1String("IGN") && cgc.isEmpty() && cpf.isEmpty())
    return info(QStringLiteral("Você precisa informar algum documento para identificação do cliente"), campo("CGC"));
  // The characters are tested along with the number, so that stray letters are refused instead of
  // being dropped at the save.
  if (tipoDoc == QLatin1String("PIS") && !cgc.isEmpty() && !(SoNumerosESeparadores(cgc) && CheckPIS(cgc)))
    return info(QStringLiteral("O número do PIS que foi informado é inválido"), campo("CGC"));
  if (!cpf.isEmpty() && !(SoNumerosESeparadores(cpf) && CheckCNPJ_CPF(cpf)))
    return info(QStringLiteral("O número do CPF/CNPJ que foi informado é inválido"), campo("CPF_CLI"));
  // Also refuses a missing birth date, because an invalid date counts as too old.
  if (ClienteMuitoVelho(nascimento))
    return info(QStringLiteral("A data de nascimento deve estar errada, pois o cliente \r\nsegundo esta data tem mais de "
                               "130 anos. Verifique"),
                campo("NASCIMENTO"));
  if (nascimento > QDate::currentDate())
    return info(QStringLiteral("Data de nascimento nao pode ser maior a atual, verifique!"), campo("NASCIMENTO"));
  TDetalhesCliente outro;
  if (!cgc.isEmpty()) {
    // No document type is passed, so a number that another client holds under a different type is
    // refused as well.
    const TZQVerificacao documento = zq::clientes::DocumentoJaCadastrado(*this, registro, cgc, &outro);
    // A failed check stops the save; going on could store a duplicate.
    if (documento.Falhou()) return naoVerificado(QStringLiteral("o documento"), documento.Motivo(), campo("CGC"));
    if (documento.ComLinhas()) {
      MostraDuplicado(outro, QStringLiteral("Este documento, pertence ao cliente"));
      FocaNoCampo(campo("CGC"));
      return false;
    }
  }
  // An empty mother's name or e-mail passes.
  const QString mae = Texto(QStringLiteral("MAE"));
  if (!mae.isEmpty() && !isNomeValido(mae))
    return box(QStringLiteral("O nome da mãe está em formato incorreto, por favor verifique!"),
               QStringLiteral("Preenchimento Incorreto!"), campo("MAE"));
  const QString email = Texto(QStringLiteral("EMAIL"));
  if (!email.isEmpty() && !isEmailValido(email)) return box(kMsgEmail, kTituloEmail, campo("EMAIL"));
  // Checked again although the edit does it on exit: the same CPF may have been saved for another
  // client since then, or the value may have been set by code. The client's own code is passed so
  // that it does not match itself.
  if (!SomenteNumeros(cpf).isEmpty()) {
    const TZQVerificacao cpfOutro = zq::clientes::CpfJaCadastrado(*this, registro, cpf, &outro);
    if (cpfOutro.Falhou()) return naoVerificado(QStringLiteral("o CPF"), cpfOutro.Motivo(), campo("CPF_CLI"));
    if (cpfOutro.ComLinhas()) {
      MostraDuplicado(outro, QStringLiteral("Este CPF, pertence ao cliente"));
      FocaNoCampo(campo("CPF_CLI"));
      return false;
    }
  }
  const QString cep = Texto(QStringLiteral("CEP"));
  const int cidade = ZQDataSet1->FieldByName(QStringLiteral("CODCIDADE"))->AsInteger();
  // Text without digits still goes to the check unless it is blank or only separators, so "abc" is
  // refused. Without a city there is nothing to compare the CEP with, and it passes.
  if ((!SomenteNumeros(cep).isEmpty() || !SoNumerosESeparadores(cep)) && cidade > 0) {
    bool verificado = false;
    const bool valido = CepValidoParaCidade(cep, cidade, &verificado);
    // Tested before valido, which is false in this case too and would blame the CEP for a city
    // that could not be read.
    if (!verificado) return naoVerificado(QStringLiteral("o CEP"), LastError(), campo("CEP"));
    if (!valido) return info(Format(kMsgCep, {lkpCidade->Display()->text()}), campo("CEP"));
  }
  // A phone holds digits and their punctuation; letters would be dropped silently at save.
  static const QRegularExpression kFoneDigitavel(QStringLiteral("^[0-9.\\-/() ]*$"));
  // Parentheses are allowed in a phone, unlike in the other numbers, hence a pattern of its own
  // instead of SoNumerosESeparadores.
  for (const QString& fone : kTelefones) {
    const QString texto = Texto(fone);
    if (!texto.trimmed().isEmpty() && (!kFoneDigitavel.match(texto).hasMatch() || !isTelefoneValido(SomenteNumeros(texto))))
      return box(QStringLiteral("O número do telefone informado é inválido, verifique!"),
                 QStringLiteral("Dados inconsistentes!"), GetControlByField(fone, ZQDataSet1));
  }
  // The responsible that is the client, or lives with the client, follows the client's data.
  if (cbxResponsavel->currentIndex() == 0) CompletaDadosClienteResponsavel();
  // The copies are made once the client's own data has passed, so refused values are not carried
  // over, and before the checks below, which would otherwise ask for data that can be filled in
  // automatically.
  if (Texto(QStringLiteral("RESPONSAVEL_MORA_JUNTO")) == QLatin1String("T")) CompletaEnderecoResponsavel();
  // For this type the responsible's name, document and address are not demanded.
  if (tipoDoc == QLatin1String("IND")) return true;
  auto responsavel = [this](const QString& msg, QWidget* focus) {
    zq::MsgInformation(msg, this);
    pgcCliente->setCurrentWidget(tabResponsavel);
    FocaNoCampo(focus);
    return false;
  };
  if (Texto(QStringLiteral("RESPONSAVEL")).isEmpty())
    return responsavel(QStringLiteral("Você deve informar o nome do responsável, ou escolher entre as opções ao lado\r\n"
                                      "para que o sistema preencha os dados automáticamente"),
                       edtResponsavel);
  const QString tipoDocResp = Texto(QStringLiteral("TIPO_DOC_RESPONSAVEL")).toUpper();
  // The document may be missing when the client's type is IGN or the responsible's own type is IND
  // or IGN. The name and address are still demanded of an IGN client.
  if (tipoDoc != QLatin1String("IGN") && Texto(QStringLiteral("DOC_RESPONSAVEL")).isEmpty() &&
      tipoDocResp != QLatin1String("IND") && tipoDocResp != QLatin1String("IGN"))
    return responsavel(QStringLiteral("Você deve informar um documento para o responsável, ou escolher entre as opções "
                                      "ao lado\r\npara que o sistema preencha os dados automáticamente"),
                       edtDocResponsavel);
  if (Texto(QStringLiteral("ENDERECORES")).isEmpty())
    return responsavel(QStringLiteral("Você deve informar o endereco do responsável, ou escolher entre as opções acima\r\n"
                                      "para que o sistema preencha os dados automáticamente"),
                       edtEnderecoResponsavel);
  return true;
}

// ---------------------------------------------------------------------------------------
// Field checks while typing, lookups and keys

void TfrmCadClientes::LigaEventos() {
  // The checks made on leaving a field let a blank one pass, so the user can move freely through
  // an empty form; missing values are refused by PossoGravar.
  OnExit(edtCPF, [this] {
    const QString texto = edtCPF->text().trimmed();
    if (SomenteNumeros(texto).isEmpty() && SoNumerosESeparadores(texto)) return;
    TDetalhesCliente outro;
    // Text with other characters skips the query: it gets a result without rows and falls through
    // to the last branch, which refuses it as an invalid number.
    const TZQVerificacao duplicado = SoNumerosESeparadores(texto)
                                         ? zq::clientes::CpfJaCadastrado(*this, Texto(QStringLiteral("REGISTRO")).toInt(), texto, &outro)
                                         : TZQVerificacao(TZQVerificacao::Estado::SemLinhas);
    if (duplicado.Falhou()) {
      NaoVerificado(QStringLiteral("o CPF"), duplicado.Motivo(), edtCPF);
    } else if (duplicado.ComLinhas()) {
      MostraDuplicado(outro, QStringLiteral("Este CPF esta cadastrado para o cliente"));
      FocarCampo(edtCPF);
    } else if (SoNumerosESeparadores(texto) && CheckCNPJ_CPF(texto)) {
      // Only a number that passed both checks is rewritten; the save takes the punctuation out
      // again.
      edtCPF->setText(FormataCNPJ_CPF(SomenteNumeros(texto)));
    } else {
      zq::MsgInformation(QStringLiteral("Número do CPF inválido"), this);
      FocarCampo(edtCPF);
    }
  });
  OnExit(edtDocumento, [this] {
    const QString texto = edtDocumento->text().trimmed();
    // A document made of letters alone is not looked up here; PossoGravar does that when saving.
    if (SomenteNumeros(texto).isEmpty()) return;
    const bool pis = cbxTipoDoc->currentText() == QLatin1String("PIS");
    TDetalhesCliente outro;
    const TZQVerificacao duplicado = zq::clientes::DocumentoJaCadastrado(*this, Texto(QStringLiteral("REGISTRO")).toInt(), texto, &outro);
    if (duplicado.Falhou()) {
      NaoVerificado(QStringLiteral("o documento"), duplicado.Motivo(), edtDocumento);
    } else if (duplicado.ComLinhas()) {
      MostraDuplicado(outro, QStringLiteral("Este documento, pertence ao cliente"));
      FocarCampo(edtDocumento);
    } else if (pis) {
      if (SoNumerosESeparadores(texto) && CheckPIS(texto)) {
        edtDocumento->setText(FormataPIS(SomenteNumeros(texto)));
      } else {
        zq::MsgInformation(QStringLiteral("O número do PIS é incorreto"), this);
        FocarCampo(edtDocumento);
      }
    }
  });
  OnExit(edtNascimento, [this] {
    // Only for a new client, so that going through the birth date of an existing one does not
    // overwrite the profession and marital status on record.
    if (!RegistroNovo()) return;
    QDate d;
    // Twelve is still included: a child of 12 gets the values below, one of 13 does not.
    if (!edtNascimento->AsDate(&d) || !d.isValid() || GetIdade(d) > 12) return;
    SetValor(QStringLiteral("CD_PROFISSAO"), 9999);
    // SetValor stores the code alone; this search brings its description.
    lkpProfissao->FindRecord();
    SetValor(QStringLiteral("ESTADOCIVIL"), QStringLiteral("SOLTEIRO"));
  });
  OnExit(cbxEstadoCivil, [this] {
    // The spouse is asked for only when the client is CASADO. For the other choices the focus
    // skips that edit and goes on to the nationality, though the edit stays open to the user.
    FocarCampo(cbxEstadoCivil->currentText() == QLatin1String("CASADO") ? static_cast<QWidget*>(edtConjuge)
                                                                        : lkpNacionalidade);
  });
  OnExit(cbxTipoDoc, [this] {
    // For an existing client the hospital's data would replace the address on record, so this is
    // limited to new ones.
    if (RegistroNovo() && cbxTipoDoc->currentText() == QLatin1String("IND")) {
      QString erro;
      // Copies the choice into the field first, because the code that asks for the document type,
      // such as the event filter, reads TIPODOC and not the combo.
      cbxTipoDoc->UpdateRecord(&erro);
      CarregaEnderecoHospital();
    }
  });
  // The result is not needed: VerificaCep tells the user and moves the focus back by itself.
  OnExit(edtCEP, [this] { VerificaCep(edtCEP, lkpCidade); });
  OnExit(edtEmail, [this] {
    const QString email = edtEmail->text().trimmed();
    if (email.isEmpty() || isEmailValido(email)) return;
    zq::MsgBox(kMsgEmail, kTituloEmail, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    FocarCampo(edtEmail);
  });
  // Before the lookup checks it: a code of value 81 is "081".
  connect(lkpTipoLogradouro, &QLineEdit::editingFinished, this, [this] {
    bool ok = false;
    const int codigo = lkpTipoLogradouro->text().trimmed().toInt(&ok);
    // Three is a minimum width, so longer codes are not cut. Zero and text that is not a number
    // stay as typed, for the lookup to judge.
    if (ok && codigo > 0) lkpTipoLogradouro->setText(QStringLiteral("%1").arg(codigo, 3, 10, QLatin1Char('0')));
  });

  // A client of the hospital itself gets the hospital's street and CEP on entering them.
  for (TZQDBEdit* e : {edtEndereco, static_cast<TZQDBEdit*>(edtCEP)}) e->installEventFilter(this);

  // UF() is read inside the handler, at the moment of each search, so the query follows a state
  // changed after the window opened.
  lkpCidade->OnBeforeFind = [this](TZQLockup& l) { PreparaCidade(l, UF()); };
  lkpCidade->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap& fields) { CidadeEncontrada(found, fields); };
  lkpCidade->OnButtonClick = [this] { PesquisaCidade(lkpCidade, UF()); };
  edtCEP->OnButtonClick = [this] { PesquisaCep(lkpCidade, edtCEP); };
  // A new state can make the chosen city wrong, so finding the state leads to a second look at the
  // city.
  lkpUF->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) { EstadoEncontrado(found); };

  // The street edit already has this filter from the loop above. Qt keeps a single entry for the
  // same filter object, so its events are not handled twice.
  for (QWidget* w : {static_cast<QWidget*>(edtTelefone4), static_cast<QWidget*>(edtEmail),
                     static_cast<QWidget*>(edtTelefone), static_cast<QWidget*>(edtEndereco)})
    w->installEventFilter(this);
}

void TfrmCadClientes::PreparaCidade(TZQLockup& lookup, const QString& uf) {
  // The parameter takes the name of the lookup's own field, so the method is not tied to CODCIDADE
  // and can serve a city lookup bound to another column.
  const QString campo = lookup.DataField();
  // Without a state a city is found by its code alone. With one, the city must also belong to it,
  // and the UF parameter is set only then because only that query has it.
  if (uf.isEmpty()) {
    lookup.CommandText = QStringLiteral("SELECT CIDADE, UF, CEP, FL_ATIVO FROM CEP WHERE COD = :%1").arg(campo);
  } else {
    lookup.CommandText = QStringLiteral("SELECT CIDADE, UF, CEP, FL_ATIVO FROM CEP WHERE COD = :%1 AND UF = :UF").arg(campo);
    lookup.SetParam(QStringLiteral("UF"), uf);
  }
}

void TfrmCadClientes::CidadeEncontrada(bool found, const QVariantMap& fields) {
  // A city that was not found leaves the CEP and its lock as they were.
  if (!found) return;
  const QString cepCidade = SomenteNumeros(fields.value(QStringLiteral("CEP")).toString());
  // The single CEP of such a city is filled in and the edit locked, since no other value would
  // pass CepValidoParaCidade.
  if (!cepCidade.isEmpty()) {
    SetValor(QStringLiteral("CEP"), FormataCep(cepCidade));
    edtCEP->setEnabled(false);
    return;
  }
  // The city chosen before may have locked the edit, so it is opened again before the CEP left
  // there is judged against the new city.
  edtCEP->setEnabled(true);
  const QString cep = edtCEP->text().trimmed();
  // Set by CepValidoParaCidade within the condition below, so it must be tested after that call;
  // && evaluates from left to right and keeps that order.
  bool verificado = false;
  // A CEP that could not be checked is kept.
  if (Editando() && !SomenteNumeros(cep).isEmpty() && !CepValidoParaCidade(cep, lkpCidade->text().toInt(), &verificado) &&
      verificado) {
    SetValor(QStringLiteral("CEP"), QVariant());
    edtCEP->clear();
  }
}

void TfrmCadClientes::EstadoEncontrado(bool found) {
  if (!found || lkpCidade->text().trimmed().isEmpty()) return;
  // Searches the same city code again, now within the new state. A city of another state is no
  // longer found and is cleared below together with its CEP.
  lkpCidade->FindRecord();
  // A city that could not be read again is kept: its own check refuses it if it must.
  if (!lkpCidade->Found() && !lkpCidade->Falhou()) {
    SetValor(QStringLiteral("CODCIDADE"), QVariant());
    SetValor(QStringLiteral("CEP"), QVariant());
    lkpCidade->ClearResult();
    // The removed city may have locked the CEP, and with no city there is no reason left to keep
    // it closed.
    edtCEP->setEnabled(true);
  }
}

bool TfrmCadClientes::eventFilter(QObject* watched, QEvent* e) {
  // Only an empty edit is filled, so an address already typed survives. The focus event is not
  // consumed and goes on to the base class.
  if (e->type() == QEvent::FocusIn && Editando() && Texto(QStringLiteral("TIPODOC")).toUpper() == QLatin1String("IND")) {
    if (watched == edtEndereco && edtEndereco->IsEmpty()) edtEndereco->setText(FEmpresaInfo.Endereco);
    if (watched == edtCEP && edtCEP->IsEmpty()) edtCEP->setText(FormataCep(FEmpresaInfo.Cep));
    if (watched == edtCEPResponsavel && edtCEPResponsavel->IsEmpty())
      edtCEPResponsavel->setText(FormataCep(FEmpresaInfo.Cep));
  }
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool enterOuBaixo = Enter(k) || k->key() == Qt::Key_Down;
    if ((watched == edtTelefone4 || watched == edtFoneResponsavel) && enterOuBaixo) {
      // ExecutaSaida runs the exit checks first, and the tab changes only if they pass. The key is
      // consumed in both cases, so it cannot move the focus a second time.
      if (ExecutaSaida(static_cast<QWidget*>(watched))) ProximaAba();
      return true;
    }
    // When the client is the responsible, PossoGravar copies the data, so Enter skips the rest of
    // this tab.
    if (watched == cbxResponsavel && Enter(k) && cbxResponsavel->currentIndex() == 0) {
      ProximaAba();
      return true;
    }
    if (watched == edtEmail && enterOuBaixo) {
      // The e-mail is the last control of its tab, but the focus goes back to the first one of the
      // same tab, not on to the next tab.
      if (ExecutaSaida(edtEmail)) PrimeiroDaAba(pgcCliente->currentIndex());
      return true;
    }
    if (watched == edtTelefone && k->key() == Qt::Key_Up) {
      // Goes back to the last control of the previous tab. On tab 0 the index stays 0, and the
      // list is tested because last() needs at least one entry.
      const int anterior = qMax(0, pgcCliente->currentIndex() - 1);
      pgcCliente->setCurrentIndex(anterior);
      if (!ControlesDaAba(anterior).isEmpty()) FocarCampo(ControlesDaAba(anterior).last());
      return true;
    }
    if (watched == edtEndereco && k->key() == Qt::Key_Up) {
      // FocaNoCampo is used because the profession is on another tab, which has to be shown first.
      FocaNoCampo(lkpProfissao);
      return true;
    }
    // Enter or Down without a plan code ends the entry of cards and goes to the confirm button.
    // With a code above 0 the key is handled as usual.
    if (watched == lkpConvenio && enterOuBaixo && lkpConvenio->text().toInt() <= 0 &&
        !TestaPosicaoControle(lkpConvenio, BitBtn1)) {
      FocarCampo(BitBtn1);
      return true;
    }
  }
  // Events not consumed above still have to reach the base class, which has a filter of its own.
  return TfrmModeloCadastro::eventFilter(watched, e);
}

void TfrmCadClientes::PesquisaCidade(TZQLockup* cidade, const QString& uf) {
  FUFPesquisa = uf;
  TZQSearch s;
  // Uses the same rule as PreparaCidade: with a state only its cities are listed, so the search
  // does not offer one that the lookup would refuse for its state.
  s.Setup(FUFPesquisa.isEmpty() ? QStringLiteral("SELECT * FROM CEP") : QStringLiteral("SELECT * FROM CEP WHERE UF = :UF"),
          {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
          {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("Estado")}, QStringLiteral("CIDADE"),
          QStringLiteral("COD"));
  // The parameter exists only in the filtered query, so it is set under the same condition.
  if (!FUFPesquisa.isEmpty()) s.SetParam(QStringLiteral("UF"), FUFPesquisa);
  s.doDisplayOnlyActive = true;
  s.SetControl(cidade);
  s.Show();
}

void TfrmCadClientes::PesquisaCep(TZQLockup* cidade, TZQDBEdtBtn* cep) {
  // An empty or non-numeric city becomes 0, and the search then looks for the CEPs of city 0
  // instead of listing those of all cities.
  FCidadePesquisa = cidade->text().toInt();
  TZQSearch s;
  s.Setup(QStringLiteral("SELECT CIDADE_CEP.CEP FROM CIDADE_CEP WHERE CD_CIDADE = :CD_CIDADE"), {QStringLiteral("CEP")},
          {QStringLiteral("CEP")}, QStringLiteral("CEP"), QStringLiteral("CEP"));
  s.SetParam(QStringLiteral("CD_CIDADE"), FCidadePesquisa);
  s.SetControl(cep);
  // Once a CEP is chosen, the edit is rewritten in the format used for typed ones; closing the
  // search without a choice leaves the text alone.
  if (s.Show()) cep->setText(FormataCep(s.ResultValue().toString()));
}

void TfrmCadClientes::FormataFoneAoSair(TZQDBEdit* fone) {
  // Fourteen characters hold an eleven-digit mobile with parentheses and hyphen but no blank, as
  // in "(11)23456-7890".
  fone->setMaxLength(14);
  // The pointer is captured by value because the handler runs long after this method has returned.
  OnExit(fone, [this, fone] {
    if (!fone->Value().trimmed().isEmpty()) fone->SetValue(FormataTelefone(fone->Value()));
  });
}
