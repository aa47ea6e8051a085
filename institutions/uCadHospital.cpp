/*
 * Edits the hospital's own row of EMPRESA together with one value, the CNES, that lives in the
 * system configuration instead of in that row. The constructor turns away users without the super
 * user right, builds the bound fields and lookups, and last of all opens the row and loads the
 * CNES by hand. Saving runs from the lookups' key checks through PodeGravar to a single
 * transaction that covers both stores. After a failed save the form stays open, and it closes
 * itself only after a successful one.
 */
#include "uCadHospital.h"

#include "data/ZQConfigSystem.h"
#include "data/ZQIEValidador.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM EMPRESA WHERE REGISTRO = :REGISTRO");
// The 1 between the semicolons keeps the parentheses and the hyphen in the value, unlike the CEP
// and CNPJ masks, which use 0. PodeGravar therefore looks for digits in the telephone and not
// merely for text.
const QString kTelefone = QStringLiteral("!\\(99\\)9999-9999;1;_");
constexpr int kRegistro = 1;
constexpr int kSistemaCnes = 1;
}  // namespace

TfrmCadHospital::TfrmCadHospital(QWidget* AOwner)
    : TfrmModeloMdiChild(AOwner),
      ZQDataSet1(new TZQDataSet(this)),
      btnGravar(new QPushButton(QStringLiteral("&Gravar"), this)),
      btnFechar(new QPushButton(QStringLiteral("&Fechar"), this)) {
  setWindowTitle(QStringLiteral("Cadastra informações dos hospital"));
  // The right is checked before anything is read.
  if (!GetUserInfo().SuperUsuario) {
    zq::MsgWarning(QStringLiteral("Esta tela requer privilégios de super usuário"), this);
    // Leaving here skips the connection and the creation of the edit fields. The remaining methods
    // of the form rely on a constructor that ran to its end.
    RecusaAbertura();
    return;
  }
  ZQDataSet1->SetConnection(Connection());
  ZQDataSet1->SetCommandText(kSelect);
  // Hooked up before the row is opened at the end of the constructor, so the handler is already in
  // place when the dataset first goes into edit.
  ZQDataSet1->OnAfterEdit = [this](TZQDataSet& ds) { ZQDataSet1AfterEdit(ds); };

  auto* layout = new QVBoxLayout(this);
  auto* campos = new QWidget;
  layout->addWidget(campos, 1);
  TZQFormBuilder b(campos, ZQDataSet1);
  edtRazaoSocial = b.Edit(QStringLiteral("FORNECEDOR"), QStringLiteral("Razão Social:"));
  b.Linha();
  lkpTpLogradouro = b.Lockup(QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("Tp. Endereço:"),
                             QStringLiteral("SELECT NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO WHERE CD_TP_LOGRADOURO = "
                                            ":CD_TP_LOGRADOURO"),
                             QStringLiteral("NM_TP_LOGRADOURO"), 4);
  lkpTpLogradouro->SetMessages({QStringLiteral("O tipo de logradouro informado não foi localizado, verifique!"),
                                QStringLiteral("Registro não encontrado!"), {}, {}});
  auto* logradouros = new TZQSearch(this);
  logradouros->Setup(QStringLiteral("SELECT CD_TP_LOGRADOURO, NM_TP_LOGRADOURO FROM TIPO_LOGRADOURO"),
                     {QStringLiteral("CD_TP_LOGRADOURO"), QStringLiteral("NM_TP_LOGRADOURO")},
                     {QStringLiteral("Código"), QStringLiteral("Tipo")}, QStringLiteral("NM_TP_LOGRADOURO"),
                     QStringLiteral("CD_TP_LOGRADOURO"));
  lkpTpLogradouro->SetSearch(logradouros);
  edtEndereco = b.Edit(QStringLiteral("ENDERECO"), QStringLiteral("Endereço:"));
  edtNumero = b.Edit(QStringLiteral("NR_ENDERECO"), QStringLiteral("Número:"), 8);
  b.Linha();
  b.Edit(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento:"));
  edtBairro = b.Edit(QStringLiteral("BAIRRO"), QStringLiteral("Bairro:"));
  b.Linha();
  lkpCidade = b.Lockup(QStringLiteral("CD_CIDADE"), QStringLiteral("Cidade:"),
                       QStringLiteral("SELECT CIDADE, UF, FL_ATIVO FROM CEP WHERE COD = :CD_CIDADE"),
                       QStringLiteral("CIDADE;UF"));
  // Catches an inactive city whose code is typed directly. The search window set up below hides
  // inactive cities by its own switch, so both settings are needed to cover the two ways of
  // choosing one.
  lkpCidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpCidade->SetMessages({QStringLiteral("A cidade informada não foi localizada, verifique!"),
                          QStringLiteral("Registro não localizado!"),
                          QStringLiteral("A cidade informada encontra-se desativada, verifique!"),
                          QStringLiteral("Registro inativo!")});
  auto* cidades = new TZQSearch(this);
  cidades->Setup(QStringLiteral("SELECT COD, CIDADE, UF, FL_ATIVO FROM CEP"),
                 {QStringLiteral("COD"), QStringLiteral("CIDADE"), QStringLiteral("UF")},
                 {QStringLiteral("Código"), QStringLiteral("Cidade"), QStringLiteral("UF")}, QStringLiteral("CIDADE"),
                 QStringLiteral("COD"));
  cidades->doDisplayOnlyActive = true;
  lkpCidade->SetSearch(cidades);
  edtIBGE = b.Edit(QStringLiteral("IBGE"), QStringLiteral("IBGE:"), 8);
  // CEP and CNPJ are shown formatted and kept as digits (masks without their literals).
  edtCEP = b.Mascara(QStringLiteral("CEP"), QStringLiteral("CEP:"), QStringLiteral("!00000-000;0;_"), 10);
  b.Linha();
  edtCNPJ = b.Mascara(QStringLiteral("CGC"), QStringLiteral("CNPJ:"), QStringLiteral("!00.000.000/0000-00;0;_"), 20);
  edtIE = b.Edit(QStringLiteral("INSCEST"), QStringLiteral("IE:"), 16, ecUpperCase);
  // EditLivre takes no column name: the CNES is not part of the dataset. It has to be loaded with
  // GetCNES and stored with SetCNES explicitly, wherever the row itself is loaded or stored.
  edtCNES = b.EditLivre(QStringLiteral("CNES:"), 8);
  edtCNES->SetLimiteDeCaracteres(7);
  b.Linha();
  edtTelefone = b.Mascara(QStringLiteral("TELEFONE"), QStringLiteral("Telefone:"), kTelefone, 14);
  edtFax = b.Mascara(QStringLiteral("FAX"), QStringLiteral("Fax:"), kTelefone, 14);
  b.Edit(QStringLiteral("INTERNET"), QStringLiteral("Site:"));
  edtCodCliente = b.Edit(QStringLiteral("ZQ_CODCLIENTE"), QStringLiteral("Cod. Cliente:"), 8);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  for (QPushButton* p : {btnGravar, btnFechar}) {
    p->setAutoDefault(true);
    botoes->addWidget(p);
  }
  layout->addLayout(botoes);
  SetControleSemValidacao(btnFechar);
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Fechar(); });

  // Row 1 is the hospital; a database without it gets it on the first save.
  SetaEstadoRegistro(ZQDataSet1, kRegistro);
  edtCNES->SetValue(GetCNES());
}

QString TfrmCadHospital::GetCNES() const {
  return TConfigSystem(Connection(), QStringLiteral("EMPRESA"), QStringLiteral("FL_CNES_HOSPITAL"), kSistemaCnes)
      .GetValor();
}

// On failure the reason goes to erro when the caller passed one; on success erro is left
// untouched, which lets btnGravarClick tell the failing step by whether the text is empty.
bool TfrmCadHospital::SetCNES(const QString& cnes, QString* erro) {
  TConfigSystem config(Connection(), QStringLiteral("EMPRESA"), QStringLiteral("FL_CNES_HOSPITAL"), kSistemaCnes);
  if (config.SetValor(cnes.trimmed())) return true;
  if (erro) *erro = config.LastError();
  return false;
}

void TfrmCadHospital::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  // A client code above zero locks the field: with 120 stored it is read only, with 0 it can still
  // be filled in.
  SetUnsetEditSomenteLeitura(edtCodCliente, ds.FieldByName(QStringLiteral("ZQ_CODCLIENTE"))->AsInteger() > 0);
}

// The result is false in every case, so a check can warn, move the focus and refuse in a single
// return statement.
bool TfrmCadHospital::Recusa(const QString& mensagem, QWidget* campo) {
  zq::MsgWarning(mensagem, this);
  FocarCampo(campo);
  return false;
}

// The checks stop at the first failure, so the user sees one message at a time with the focus on
// the field concerned. The state registration depends on the city's UF, which is why the city is
// checked before it.
bool TfrmCadHospital::PodeGravar() {
  auto vazio = [](TZQEdit* e) { return e->Value().trimmed().isEmpty(); };
  // Masked fields may hold literals or blanks without a single digit typed, so these fields count
  // as empty when no digit is left.
  auto semDigitos = [](TZQEdit* e) { return SomenteNumeros(e->Value()).isEmpty(); };
  if (vazio(edtRazaoSocial)) return Recusa(QStringLiteral("Informe o nome do hospital"), edtRazaoSocial);
  if (lkpTpLogradouro->text().trimmed().isEmpty())
    return Recusa(QStringLiteral("Informe o tipo do logradouro!"), lkpTpLogradouro);
  if (vazio(edtEndereco)) return Recusa(QStringLiteral("Informe endereço do hospital"), edtEndereco);
  if (vazio(edtNumero)) return Recusa(QStringLiteral("Informe o número do endereço do hospital"), edtNumero);
  if (vazio(edtBairro)) return Recusa(QStringLiteral("Informe o bairro do endereço do hospital"), edtBairro);
  if (lkpCidade->text().trimmed().isEmpty()) return Recusa(QStringLiteral("Informe a cidade do hospital!"), lkpCidade);
  if (semDigitos(edtIBGE)) return Recusa(QStringLiteral("Informe o número do IBGE do município!"), edtIBGE);
  if (semDigitos(edtCEP)) return Recusa(QStringLiteral("Informe o CEP do hospital"), edtCEP);
  if (semDigitos(edtCNPJ)) return Recusa(QStringLiteral("Informe o CNPJ do hospital"), edtCNPJ);
  if (!CheckCNPJ_CPF(SomenteNumeros(edtCNPJ->Value()))) return Recusa(QStringLiteral("O CNPJ é inválido"), edtCNPJ);
  // The state registration is optional. A text without digits, such as ISENTO, skips the
  // validator; one with digits is checked against the rules of the state the chosen city belongs
  // to.
  if (!SomenteNumeros(edtIE->Value()).isEmpty()) {
    TZQIEValidador validador;
    validador.SetInscricao(edtIE->Value());
    validador.SetEstado(lkpCidade->GetResultValue(QStringLiteral("UF")).toString());
    if (!validador.GetEhValida()) return Recusa(QStringLiteral("Inscrição estadual inválida"), edtIE);
  }
  if (semDigitos(edtTelefone)) return Recusa(QStringLiteral("Informe o telefone do hospital"), edtTelefone);
  return true;
}

bool TfrmCadHospital::btnGravarClick() {
  if (!UpdateRecord(ZQDataSet1)) return false;
  // A city or street type the lookups refused is not saved.
  for (TZQLockup* l : {lkpTpLogradouro, lkpCidade})
    if (!l->ValidaChave()) {
      FocarCampo(l);
      return false;
    }
  if (!PodeGravar()) return false;
  TZQDataSet& ds = *ZQDataSet1;
  // UF is copied from the city lookup and not typed, so the stored state follows the stored city.
  // It is set after ValidaChave accepted the city and before the row is written.
  ds.FieldByName(QStringLiteral("UF"))->SetAsString(lkpCidade->GetResultValue(QStringLiteral("UF")).toString());
  // The row and the CNES in one transaction, or neither. The CNES goes first: when either
  // write fails the row is still being edited and the typing stays for another try.
  QString erro;
  bool gravou = false;
  {
    // The inner block ends the transaction before any message box opens, so no transaction waits
    // for the user to press a button. Leaving it without a commit undoes the CNES as well.
    zq::sql::Transacao transacao(Connection());
    gravou = SetCNES(edtCNES->Value(), &erro) && GravarRegistro(ZQDataSet1, false) && transacao.Commit(&erro);
  }
  if (!gravou) {
    // Only SetCNES and Commit write to erro. An empty text therefore points to GravarRegistro,
    // whose reason is shown from the dataset.
    if (erro.isEmpty()) {
      MostraFalhaGravacao(ZQDataSet1);
    } else {
      zq::MsgError(QStringLiteral("Não foi possível gravar os dados do hospital:\r\n%1").arg(erro), this);
    }
    // The typing stays while the row is still being edited; a row posted in the undone
    // transaction is read again as the database keeps it.
    if (ds.State() != TDataSetState::dsEdit && ds.State() != TDataSetState::dsInsert) {
      SetaEstadoRegistro(ZQDataSet1, kRegistro);
      edtCNES->SetValue(GetCNES());
    }
    return false;
  }
  zq::MsgBox(QStringLiteral("Dados gravados com sucesso!"), QStringLiteral("Gravação!"), zq::DlgIcon::Information,
             {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  if (zq::Host()) zq::Host()->zqInfoEmpresaClean();
  Fechar();
  return true;
}
