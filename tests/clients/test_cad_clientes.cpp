// The client register, typed into as the front desk does: defaults, checks while typing, the
// save validation in its order, the responsible tab and the health-plan cards.

#include "ClientesTeste.h"
#include "forms/ZQDBGrid.h"
#include "clients/ZQClientesServices.h"
#include "support/ZQFalhasNoMeio.h"
#include "clients/uCadClientes.h"
#include "clients/uMsgClienteJaCadastrado.h"
#include "clients/uPesquisaClientesNovo.h"
#include "schema/ZQSchema.h"
#include "data/ZQSql.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace zq;
using namespace zq::test;

namespace {

// Base fixture of the register's tests. It keeps one client form open from set-up on and gives the
// tests typing, saving and row-reading helpers. Helpers that take a form work on the one passed
// in, so a test may run several screens side by side, while Coluna and Clientes ask the database
// and not the screen.
class CadClientes : public ClientesTest {
 protected:
  // Opens a further form and leaves the earlier ones as they are. Tests use it when they need a
  // screen on which nothing has been typed, or a second screen working at the same time.
  TfrmCadClientes* NovaTela() {
    auto* f = Keep(new TfrmCadClientes);
    Show(f);
    return f;
  }
  void SetUp() override {
    ClientesTest::SetUp();
    form = NovaTela();
  }

  // A new client with everything a save needs, typed in; the focus is left on the name.
  int NovoCliente(TfrmCadClientes* f) {
    // Enter on the empty key field starts an insert and shows the new key at once, before anything
    // is saved. That is why the key can be returned here, and why a test can later use it to prove
    // that a refused save wrote no row.
    PressEnter(f->ZQDBEdtBtn1);
    const int key = f->ZQDBEdtBtn1->text().toInt();
    Type(f->ZQDBEdit1, "CARLOS ALBERTO DE SOUZA");
    // Setting a combo's text from code does not move the keyboard focus, so the focus is placed
    // here by hand. This keeps the order of entering and leaving fields the same as when a person
    // fills the form.
    Focus(f->cbxTipoDoc);
    f->cbxTipoDoc->setCurrentText("RG");
    Type(f->edtDocumento, "445566");
    Type(f->edtNascimento, "15031985");
    Type(f->edtMae, "LUCIA DE SOUZA");
    Focus(f->cbxSexo);
    f->cbxSexo->setCurrentText("MASCULINO");
    // The address fields sit on another tab page, and a widget on a hidden page cannot take the
    // focus, so the page has to be made current before anything is typed there.
    f->pgcCliente->setCurrentWidget(f->tabEndereco);
    Type(f->edtEndereco, "RUA DAS FLORES");
    Type(f->edtNumero, "100");
    Type(f->edtBairro, "BATEL");
    Type(f->edtCEP, "80420090");
    // Going back to the name takes the focus off the CEP, so the last field typed has been left
    // too. A failing save must then move the focus itself to the field at fault. The CPF, the
    // father's name and the e-mail stay empty, and several tests depend on that.
    Focus(f->ZQDBEdit1);
    return key;
  }
  // The save as its shortcut (Alt+G) does it: the focus stays where it is.
  void Grava(TfrmCadClientes* f) {
    // Calling click() on the button presses it without giving it the focus. The field being edited
    // is therefore not left, its leaving check does not run, and what a test sees afterwards comes
    // from the save.
    f->BitBtn1->click();
    Settle();
  }
  // The next duplicate notice: its message and the client it shows.
  void EsperaAviso(QString* mensagem, QString* cliente = nullptr) {
    // Call this before the action that opens the notice: the notice is modal, so the action does
    // not return until it has been handled. The handler stores through the two pointers when the
    // window appears, so the strings must still exist then.
    modal.Expect([mensagem, cliente](QWidget* w) {
      auto* n = qobject_cast<TfrmMsgClienteJaCadastrado*>(w);
      // This ASSERT leaves only the handler, not the test. With a wrong window the output strings
      // keep their former contents, and the test goes on to its own comparisons.
      ASSERT_NE(n, nullptr) << w->windowTitle().toStdString();
      *mensagem = n->lblMensagem->text();
      // The client is optional: tests that care only about the message pass no pointer for it.
      if (cliente) *cliente = n->edtCodigo->text();
    });
  }
  // Reads one column of one client. The result is null both when the row does not exist and when
  // the column is NULL, so tests for an absent row ask for NOME, which a saved client has. The
  // column name is put into the SQL text, so it must be a plain identifier.
  QVariant Coluna(int key, const char* column) const {
    return Scalar(db(), QStringLiteral("SELECT %1 FROM CLIENTES WHERE REGISTRO = %2").arg(QLatin1String(column)).arg(key));
  }
  int Clientes() const { return Count("SELECT COUNT(*) FROM CLIENTES"); }

  // The screen the tests use by default. Some tests point it at another form, because the card
  // helpers further down take no form and work on this one.
  TfrmCadClientes* form = nullptr;
};

// A new record must come up with its defaults already looked up. A lookup field holds the code in
// text() and the description in Display(), so checking both, such as PR and PARANÁ, shows that the
// code was resolved and not merely written into the field.
TEST_F(CadClientes, ANewClientStartsWithTheHospitalsDefaults) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de clientes"));
  EXPECT_FALSE(form->chkAtivo->isEnabled());
  PressEnter(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  // The key must lie above 5, beyond rows such as 1, 3 and 4 that other tests open as existing
  // clients.
  EXPECT_GT(form->ZQDBEdtBtn1->text().toInt(), 5);
  EXPECT_EQ(form->lkpUF->text(), QStringLiteral("PR"));
  EXPECT_EQ(form->lkpUF->Display()->text(), QStringLiteral("PARANÁ"));
  EXPECT_EQ(form->lkpCidade->text(), QStringLiteral("1"));
  EXPECT_EQ(form->lkpCidade->Display()->text(), QStringLiteral("CURITIBA"));
  EXPECT_EQ(form->lkpNacionalidade->text(), QStringLiteral("10"));
  EXPECT_EQ(form->lkpNacionalidade->Display()->text(), QStringLiteral("BRASILEIRA"));
  EXPECT_EQ(form->lkpRaca->text(), QStringLiteral("99"));
  EXPECT_EQ(form->lkpTipoLogradouro->text(), QStringLiteral("081"));
  EXPECT_EQ(form->lkpTipoLogradouro->Display()->text(), QStringLiteral("RUA"));
  EXPECT_EQ(form->ZQDataSet1->FieldByName("TP_REGISTRO")->AsString(), QStringLiteral("F"));
  EXPECT_EQ(form->pgcCliente->currentIndex(), 0);
  EXPECT_EQ(form->cbxResponsavel->currentText(), QStringLiteral("CLIENTE"));
  EXPECT_EQ(form->cbxMoraJunto->currentText(), QStringLiteral("Sim"));
  // The responsible starts as the client, living at the same address, so the name is read-only and
  // the address group is disabled. Choosing another kind frees the name, and only living elsewhere
  // enables the address.
  EXPECT_FALSE(form->grpEnderecoResponsavel->isEnabled());
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtResponsavel));
  EXPECT_EQ(form->edtDataAtualizacao->text(), QDate::currentDate().toString("dd/MM/yyyy"));
  EXPECT_EQ(form->edtUsuario->text(), QStringLiteral("1-ADMINISTRADOR"));
}

// Follows one client from typing to the stored row. Punctuation belongs to the screen only: the
// CPF shows as 390.533.447-05 and the CEP as 80420-090, while the columns hold bare digits.
TEST_F(CadClientes, ASavedClientIsWrittenWithDigitsOnlyAndTheClientAsResponsible) {
  const int key = NovoCliente(form);
  form->pgcCliente->setCurrentWidget(form->tabIdentificacao);
  Type(form->edtCPF, "390.533.447-05");
  Leave(form->edtCPF);
  EXPECT_EQ(form->edtCPF->text(), QStringLiteral("390.533.447-05"));
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Type(form->edtTelefone, "4133334444");
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  // The responsible tab is not touched in this test, yet its columns must carry the client's own
  // name, street, number, city, CEP and phone: the save fills them. The update stamp is cast to a
  // DATE so that its time of day does not enter the comparison with today.
  const auto row = Rows(QStringLiteral("SELECT NOME, CPF_CLI, CEP, TELEFONE, TIPODOC, ID_RESPONSAVEL, RESPONSAVEL, "
                                       "RESPONSAVEL_MORA_JUNTO, ENDERECORES, NUMERO_ENDERECO_RESPONSAVEL, "
                                       "CD_CIDADE_RESPONSAVEL, CEP_RESPONSAVEL, FONERES, TP_REGISTRO, CD_USUARIO, "
                                       "CAST(DT_ATUALIZACAO AS DATE), CD_NACIONALIDADE, CD_RACA, CD_TP_LOGRADOURO "
                                       "FROM CLIENTES WHERE REGISTRO = %1").arg(key));
  ASSERT_EQ(row.size(), 1);
  EXPECT_EQ(row[0], (QVariantList{"CARLOS ALBERTO DE SOUZA", kCpfLivre2, "80420090", "4133334444", "RG", "CLIENTE",
                                  "CARLOS ALBERTO DE SOUZA", "T", "RUA DAS FLORES", "100", 1, "80420090", "4133334444",
                                  "F", 1, QDate::currentDate(), 10, "99", "081"}));
}

// An apostrophe would end a quoted SQL literal, and accents depend on the character set used on
// the way to the database. Reading both names back unchanged shows that neither gets in the way of
// the save.
TEST_F(CadClientes, QuotesAndAccentsInNamesAreSavedAsTyped) {
  const int key = NovoCliente(form);
  Type(form->ZQDBEdit1, "JOÃO D'ÁVILA");
  Type(form->edtMae, "CONCEIÇÃO D'ÁVILA");
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(key, "NOME"), QStringLiteral("JOÃO D'ÁVILA"));
  EXPECT_EQ(Coluna(key, "MAE"), QStringLiteral("CONCEIÇÃO D'ÁVILA"));
}

// Every check of the save, in its order: the first failure shows its message, focuses the
// field at fault and writes nothing.
TEST_F(CadClientes, TheSaveChecksRunInOrder) {
  // One way of spoiling a valid client, with what the save must answer. The number in the name is
  // the check's place in the order. Kind and caption default to an information message without a
  // caption, so only the cases that use a message box with a title have to state them.
  struct Caso {
    const char* nome;
    std::function<void(TfrmCadClientes*)> altera;
    QString mensagem;
    std::function<QWidget*(TfrmCadClientes*)> foco;
    DlgKind tipo = DlgKind::Information;
    QString titulo = {};
  };
  // A marker, not a message. Duplicates are reported by a modal notice of their own and not by a
  // plain dialog, so these cases take the other branch in the loop below.
  const QString dup = QStringLiteral("<aviso>");
  // Each case breaks one thing in the client typed by NovoCliente. The PIS 12056605077 differs
  // from the valid 12056605076 only in its check digit, and 5299822472 is a CPF one digit short.
  // An empty birth date gets the message about 130 years. Case 3 fails because the CPF is empty as
  // well, and case 14 because no father's name was typed for PAI to copy.
  const QList<Caso> casos = {
      {"1 required", [](auto* f) { Type(f->ZQDBEdit1, ""); },
       "Existem campos obrigatórios que não foram preenchidos, por favor verifique", [](auto* f) { return f->ZQDBEdit1; }},
      {"2 name", [](auto* f) { Type(f->ZQDBEdit1, "CARLOS 2"); },
       "O nome que foi informado não é válido.\r\nEle deve conter letras, e pode ter acentos, espaços, apóstrofos, "
       "hífens e pontos;\r\nnunca números, vírgulas ou outros caracteres.",
       [](auto* f) { return f->ZQDBEdit1; }},
      {"3 document", [](auto* f) { Type(f->edtDocumento, ""); },
       "Você precisa informar algum documento para identificação do cliente", [](auto* f) { return f->edtDocumento; }},
      {"4 pis", [](auto* f) { f->cbxTipoDoc->setCurrentText("PIS"); Type(f->edtDocumento, "12056605077"); },
       "O número do PIS que foi informado é inválido", [](auto* f) { return f->edtDocumento; }},
      {"4 pis letters", [](auto* f) { f->cbxTipoDoc->setCurrentText("PIS"); Type(f->edtDocumento, "1205660507A"); },
       "O número do PIS que foi informado é inválido", [](auto* f) { return f->edtDocumento; }},
      {"5 cpf", [](auto* f) { Type(f->edtCPF, "12345678900"); },
       "O número do CPF/CNPJ que foi informado é inválido", [](auto* f) { return f->edtCPF; }},
      {"5 cpf short", [](auto* f) { Type(f->edtCPF, "5299822472"); },
       "O número do CPF/CNPJ que foi informado é inválido", [](auto* f) { return f->edtCPF; }},
      {"6 no birth date", [](auto* f) { Type(f->edtNascimento, ""); },
       "A data de nascimento deve estar errada, pois o cliente \r\nsegundo esta data tem mais de 130 anos. Verifique",
       [](auto* f) { return f->edtNascimento; }},
      {"7 future", [](auto* f) { Type(f->edtNascimento, QDate::currentDate().addDays(1).toString("ddMMyyyy")); },
       "Data de nascimento nao pode ser maior a atual, verifique!", [](auto* f) { return f->edtNascimento; }},
      {"8 document of another", [](auto* f) { Type(f->edtDocumento, "777"); }, dup,
       [](auto* f) { return f->edtDocumento; }},
      {"9 mother", [](auto* f) { Type(f->edtMae, "LUC1A"); },
       "O nome da mãe está em formato incorreto, por favor verifique!", [](auto* f) { return f->edtMae; },
       DlgKind::MessageBox, "Preenchimento Incorreto!"},
      {"10 e-mail", [](auto* f) { Type(f->edtEmail, "carlos@"); }, "O e-mail digitado é inválido, verifique!",
       [](auto* f) { return f->edtEmail; }, DlgKind::MessageBox, "Validação de campos!"},
      {"11 cpf of another", [](auto* f) { Type(f->edtCPF, "529.982.247-25"); }, dup, [](auto* f) { return f->edtCPF; }},
      {"12 cep", [](auto* f) { Type(f->edtCEP, "01001000"); }, "Cep inválido para a cidade de de CURITIBA",
       [](auto* f) { return f->edtCEP; }},
      {"12 cep letters", [](auto* f) { Type(f->edtCEP, "8042009A"); }, "Cep inválido para a cidade de de CURITIBA",
       [](auto* f) { return f->edtCEP; }},
      {"13 phone", [](auto* f) { Type(f->edtTelefone3, "0012345678"); },
       "O número do telefone informado é inválido, verifique!", [](auto* f) { return f->edtTelefone3; },
       DlgKind::MessageBox, "Dados inconsistentes!"},
      {"14 responsible name", [](auto* f) { f->cbxResponsavel->setCurrentText("PAI"); },
       "Você deve informar o nome do responsável, ou escolher entre as opções ao lado\r\npara que o sistema preencha os "
       "dados automáticamente",
       [](auto* f) { return f->edtResponsavel; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts on a screen of its own, so what one case typed cannot reach the next.
    auto* f = NovaTela();
    const int key = NovoCliente(f);
    // The change ends with the focus still in the spoiled field, and Grava does not move it. The
    // message or notice seen below is therefore the save's and not the one given on leaving the
    // field.
    c.altera(f);
    QString aviso;
    if (c.mensagem == dup) EsperaAviso(&aviso);
    dialogs.Clear();
    // Counted when the client is already typed but not saved, so an equal count after the save
    // means that the save added no row.
    const int antes = Clientes();
    Grava(f);
    if (c.mensagem == dup) {
      EXPECT_EQ(dialogs.Count(), 0);
      // Either wording is accepted for both duplicate cases; the focus check below tells the
      // document from the CPF. The CPF wording here is the save's own: leaving the field gives a
      // different sentence.
      EXPECT_TRUE(aviso == "Este documento, pertence ao cliente" || aviso == "Este CPF, pertence ao cliente")
          << aviso.toStdString();
    } else {
      // An ASSERT, because the lines below read the last dialog and need one to exist. Its failure
      // ends the whole test, so the remaining cases do not run.
      ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join('|').toStdString();
      EXPECT_EQ(dialogs.Last().text, c.mensagem);
      EXPECT_EQ(dialogs.Last().kind, c.tipo);
      EXPECT_EQ(dialogs.Last().caption, c.titulo);
    }
    EXPECT_EQ(Focused(), c.foco(f));
    EXPECT_EQ(Clientes(), antes);
    // The record is still in insert after a refusal, so the user can correct the field and save
    // again under the same key.
    EXPECT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(Coluna(key, "NOME").isNull());
    // Hiding sends no close event, so the screen goes away without running its close handling on a
    // record that was left unsaved.
    f->hide();
  }
}

// Covers the duplicate checks made on leaving a field. The first half types data of clients 1 and
// 3 into a new record; the second opens client 1 and shows that a row is not compared with itself.
TEST_F(CadClientes, TheDuplicateChecksNameTheOtherClientAndSpareTheRowItself) {
  NovoCliente(form);
  QString aviso, cliente;
  EsperaAviso(&aviso, &cliente);
  Type(form->edtCPF, "529.982.247-25");
  Leave(form->edtCPF);
  EXPECT_EQ(aviso, QStringLiteral("Este CPF esta cadastrado para o cliente"));
  EXPECT_EQ(cliente, QStringLiteral("1"));
  EXPECT_EQ(Focused(), form->edtCPF);
  // A free CPF has to replace the duplicate before the next expectation is set. Typing the
  // document takes the focus off the CPF, and a CPF still in use would raise its own notice and
  // use up the expectation meant for the document.
  Type(form->edtCPF, kCpfLivre);

  EsperaAviso(&aviso, &cliente);
  Type(form->edtDocumento, "777");
  Leave(form->edtDocumento);
  EXPECT_EQ(aviso, QStringLiteral("Este documento, pertence ao cliente"));
  EXPECT_EQ(cliente, QStringLiteral("3"));

  // José's own CPF and document on his own row are no duplicates.
  auto* f = NovaTela();
  // Typing an existing key and leaving the field opens that client for editing; Enter on the empty
  // field is what starts a new one.
  Type(f->ZQDBEdtBtn1, "1");
  Leave(f->ZQDBEdtBtn1);
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(f->edtCPF->text(), QStringLiteral("529.982.247-25"));
  EXPECT_EQ(f->edtProntuario->text(), QStringLiteral("00001234"));
  // Entering and leaving the CPF without changing it runs its check against a table that holds
  // this same CPF in client 1's own row.
  Focus(f->edtCPF);
  Leave(f->edtCPF);
  f->pgcCliente->setCurrentWidget(f->tabEndereco);
  // Changes one harmless column so that the save has something to write, with the CPF and the
  // document still as loaded.
  Type(f->edtEndereco, "RUA XV DE NOVEMBRO");
  dialogs.Clear();
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(1, "ENDERECO"), QStringLiteral("RUA XV DE NOVEMBRO"));
  // The CPF was on screen with its punctuation, and a save of the opened row must still store the
  // digits.
  EXPECT_EQ(Coluna(1, "CPF_CLI"), kCpfJose);
}

// Leaving a document field validates it first and formats it only when it is valid. A wrong value
// gets one message and keeps the focus in the field.
TEST_F(CadClientes, DocumentsAreCheckedAndFormattedOnLeaving) {
  NovoCliente(form);
  // Three different faults: eleven digits with wrong check digits, ten digits followed by a
  // letter, and a number that is too short.
  for (const char* errado : {"12345678900", "5299822472A", "529982247"}) {
    dialogs.Clear();
    Type(form->edtCPF, errado);
    Leave(form->edtCPF);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Número do CPF inválido"}) << errado;
    EXPECT_EQ(Focused(), form->edtCPF);
  }
  Type(form->edtCPF, kCpfLivre);
  Leave(form->edtCPF);
  EXPECT_EQ(form->edtCPF->text(), QStringLiteral("111.444.777-35"));

  // The chosen document type decides how the number is checked. After PIS, 12056605077 is refused
  // for its last digit, and the valid number is shown as 120.56605.07-6.
  form->cbxTipoDoc->setCurrentText("PIS");
  dialogs.Clear();
  Type(form->edtDocumento, "12056605077");
  Leave(form->edtDocumento);
  EXPECT_EQ(dialogs.Texts(), QStringList{"O número do PIS é incorreto"});
  Type(form->edtDocumento, kPisLivre);
  Leave(form->edtDocumento);
  EXPECT_EQ(form->edtDocumento->text(), QStringLiteral("120.56605.07-6"));
  Click(form->BitBtn1);
  // The key returned by NovoCliente was not kept, so it is asked of the form, which tells the key
  // it saved. The document is read from column CGC, where this PIS is stored as digits.
  const int key = form->CodigoGravado().toInt();
  EXPECT_EQ(Coluna(key, "CGC"), kPisLivre) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(key, "CPF_CLI"), kCpfLivre);
  // The client is its own responsible: the same PIS, as digits.
  EXPECT_EQ(Coluna(key, "DOC_RESPONSAVEL"), kPisLivre);
}

// A birth date five years back makes a new record take profession 9999 and SOLTEIRO when the date
// is left. On the existing client 3 the same typing must leave both fields empty, so opening an
// old record and correcting its date does not fill in data nobody entered.
TEST_F(CadClientes, ChildrenGetProfession9999AndSingleOnlyOnNewRecords) {
  PressEnter(form->ZQDBEdtBtn1);
  // Counted back from today, so the child is five years old whenever the test runs.
  Type(form->edtNascimento, QDate::currentDate().addYears(-5).toString("ddMMyyyy"));
  Leave(form->edtNascimento);
  EXPECT_EQ(form->lkpProfissao->text(), QStringLiteral("9999"));
  EXPECT_EQ(form->lkpProfissao->Display()->text(), QStringLiteral("SEM PROFISSÃO"));
  EXPECT_EQ(form->cbxEstadoCivil->currentText(), QStringLiteral("SOLTEIRO"));

  auto* f = NovaTela();
  Type(f->ZQDBEdtBtn1, "3");
  Leave(f->ZQDBEdtBtn1);
  Type(f->edtNascimento, QDate::currentDate().addYears(-5).toString("ddMMyyyy"));
  Leave(f->edtNascimento);
  EXPECT_TRUE(f->lkpProfissao->text().isEmpty());
  EXPECT_TRUE(f->cbxEstadoCivil->currentText().isEmpty());
}

// Walks through the rules that act during typing or on leaving a field, with nothing saved. The
// steps build on each other: the city and CEP left by one step are the starting point of the next.
TEST_F(CadClientes, TypingRulesOfTheIdentityAndAddress) {
  PressEnter(form->ZQDBEdtBtn1);
  // The marital status decides where the focus goes on leaving: CASADO leads to the spouse's name,
  // while SOLTEIRO skips it and goes on to the nationality.
  form->cbxEstadoCivil->setCurrentText("CASADO");
  Focus(form->cbxEstadoCivil);
  Leave(form->cbxEstadoCivil);
  EXPECT_EQ(Focused(), form->edtConjuge);
  form->cbxEstadoCivil->setCurrentText("SOLTEIRO");
  Focus(form->cbxEstadoCivil);
  Leave(form->cbxEstadoCivil);
  EXPECT_EQ(Focused(), form->lkpNacionalidade);

  // The letter is dropped as it is typed, so 0a1 becomes 01.
  Type(form->lkpRaca, "0a1");
  EXPECT_EQ(form->lkpRaca->text(), QStringLiteral("01")) << "digits only";

  dialogs.Clear();
  Type(form->edtEmail, "Carlos@Exemplo");
  // The text is already in lower case before the field is left; leaving it then finds an address
  // without a complete domain and refuses it.
  EXPECT_EQ(form->edtEmail->text(), QStringLiteral("carlos@exemplo"));
  Leave(form->edtEmail);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Validação de campos!"));
  EXPECT_EQ(Focused(), form->edtEmail);
  // The address is completed before going on, as a wrong one would hold the focus and add another
  // message at the next change of field.
  Type(form->edtEmail, "carlos@exemplo.com.br");

  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  // The street type is a code of three characters. A short entry is filled with zeros on the left
  // when the field is left, so 8 becomes 008 and is found as AVENIDA.
  Type(form->lkpTipoLogradouro, "8");
  Leave(form->lkpTipoLogradouro);
  EXPECT_EQ(form->lkpTipoLogradouro->text(), QStringLiteral("008"));
  EXPECT_EQ(form->lkpTipoLogradouro->Display()->text(), QStringLiteral("AVENIDA"));

  // A city with its own CEP fills it and locks it; a CEP of another state is refused.
  Type(form->lkpCidade, "6");
  Leave(form->lkpCidade);
  EXPECT_EQ(form->edtCEP->text(), QStringLiteral("83420-000"));
  EXPECT_FALSE(form->edtCEP->isEnabled());
  // City 1 has no single CEP of its own, so the field is enabled again. The CEP that city 6 had
  // filled in is kept, since it still fits the state.
  Type(form->lkpCidade, "1");
  Leave(form->lkpCidade);
  EXPECT_TRUE(form->edtCEP->isEnabled());
  EXPECT_EQ(form->edtCEP->text(), QStringLiteral("83420-000")) << "a CEP of the state stays";
  dialogs.Clear();
  Type(form->edtCEP, "01001000");
  Leave(form->edtCEP);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Cep inválido para a cidade de de CURITIBA"});
  EXPECT_EQ(Focused(), form->edtCEP);
  Type(form->edtCEP, "80420090");
  Leave(form->edtCEP);
  EXPECT_EQ(form->edtCEP->text(), QStringLiteral("80420-090"));

  // A city of another state is not found while the state is PR; changing the state drops it.
  dialogs.Clear();
  // City 2 belongs to SP, as the search test further down shows, so with PR chosen it is reported
  // as not found although it exists.
  Type(form->lkpCidade, "2");
  Leave(form->lkpCidade);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Cidade não localizada, verifique!"});
  Type(form->lkpCidade, "1");
  Leave(form->lkpCidade);
  Type(form->lkpUF, "SP");
  Leave(form->lkpUF);
  EXPECT_TRUE(form->lkpCidade->text().isEmpty());
  dialogs.Clear();
  Type(form->lkpUF, "XX");
  Leave(form->lkpUF);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Estado não encontrado, verifique!"});
}

// With document type IND, leaving the combo fills in the address, the profession and the marital
// status, so a client without documents can be saved with only a name, a birth date and the
// mother's name typed.
TEST_F(CadClientes, AClientOfTheHospitalGetsTheHospitalsAddress) {
  PressEnter(form->ZQDBEdtBtn1);
  form->cbxTipoDoc->setCurrentText("IND");
  Focus(form->cbxTipoDoc);
  Leave(form->cbxTipoDoc);
  EXPECT_EQ(form->edtEndereco->text(), QStringLiteral("AVENIDA BRASIL"));
  EXPECT_EQ(form->edtNumero->text(), QStringLiteral("SN"));
  EXPECT_EQ(form->edtBairro->text(), QStringLiteral("SEM BAIRRO"));
  EXPECT_EQ(form->lkpCidade->text(), QStringLiteral("1"));
  EXPECT_EQ(form->lkpProfissao->text(), QStringLiteral("9999"));
  EXPECT_EQ(form->cbxEstadoCivil->currentText(), QStringLiteral("OUTRO"));
  // IND needs no document and no responsible checks.
  Type(form->ZQDBEdit1, "RECEM NASCIDO DA SILVA");
  // Today is the latest birth date accepted; the ordered save checks show that tomorrow is
  // refused.
  Type(form->edtNascimento, QDate::currentDate().toString("ddMMyyyy"));
  Type(form->edtMae, "ANA SILVA");
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(form->CodigoGravado().toInt(), "ENDERECO"), QStringLiteral("AVENIDA BRASIL"));
}

// Enter and the arrow keys run through the form as if its tab pages were one long list, changing
// the page when the next field is on another one. The page is set again before some steps because
// the step before had moved to a different page.
TEST_F(CadClientes, KeysMoveBetweenTabs) {
  PressEnter(form->ZQDBEdtBtn1);
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Focus(form->edtTelefone4);
  PressEnter(form->edtTelefone4);
  EXPECT_EQ(form->pgcCliente->currentWidget(), form->tabResponsavel);
  EXPECT_EQ(Focused(), form->cbxResponsavel);
  // With CLIENTE as the responsible, Enter passes over the rest of the tab and goes straight to
  // the health plans.
  PressEnter(form->cbxResponsavel);
  EXPECT_EQ(form->pgcCliente->currentWidget(), form->tabConvenios);
  EXPECT_EQ(Focused(), form->lkpConvenio);

  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Focus(form->edtTelefone);
  QTest::keyClick(form->edtTelefone, Qt::Key_Up);
  Settle();
  EXPECT_EQ(form->pgcCliente->currentWidget(), form->tabIdentificacao);
  EXPECT_EQ(Focused(), form->edtEmail);
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Focus(form->edtEndereco);
  // The field reached depends on where the key was pressed: Up from the phone goes to the e-mail,
  // while Up from the street goes to the profession, both on the identification page.
  QTest::keyClick(form->edtEndereco, Qt::Key_Up);
  Settle();
  EXPECT_EQ(Focused(), form->lkpProfissao);
  Focus(form->edtEmail);
  QTest::keyClick(form->edtEmail, Qt::Key_Down);
  Settle();
  EXPECT_EQ(Focused(), form->edtCPF);
}

// Client 4 is made inactive and then opened by an ordinary user and by a super user. The first is
// turned away with the form emptied, and the second decides through a question whether the client
// is activated.
TEST_F(CadClientes, AnInactiveClientIsClosedAndOnlyASuperUserMayActivateIt) {
  Exec(db(), "UPDATE CLIENTES SET FL_ATIVO = 'F' WHERE REGISTRO = 4");
  // A copy of the connected user's data is changed and handed back to the host. Each form is
  // opened after its user has been set.
  TUserInfo comum = host->GetzqInfoUserConnected();
  comum.SuperUsuario = false;
  host->SetzqInfoUserConnected(comum);
  auto* f = NovaTela();
  Type(f->ZQDBEdtBtn1, "4");
  Leave(f->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Este cliente encontra-se desativado, impossível continuar!\r\n\r\nPara ATIVAR o "
                                         "cliente, um superusuário deve abri-lo neste cadastro e confirmar a ativação."});
  EXPECT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInactive);
  EXPECT_TRUE(f->ZQDBEdtBtn1->text().isEmpty());
  EXPECT_EQ(Focused(), f->ZQDBEdtBtn1);
  // Nothing of it can be saved.
  Grava(f);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Informe o código do registro, verifique!"));
  EXPECT_EQ(Coluna(4, "FL_ATIVO"), QVariant("F"));

  // A super user is asked; "No" leaves it as it is, "Yes" activates it and opens it.
  comum.SuperUsuario = true;
  host->SetzqInfoUserConnected(comum);
  auto* super = NovaTela();
  dialogs.Clear();
  // The answer is laid ready before the question appears, because the question is raised inside
  // Leave, which returns only when it has been answered.
  dialogs.Answer(DlgButton::No);
  Type(super->ZQDBEdtBtn1, "4");
  Leave(super->ZQDBEdtBtn1);
  EXPECT_EQ(super->ZQDataSet1->State(), TDataSetState::dsInactive);
  EXPECT_EQ(Coluna(4, "FL_ATIVO"), QVariant("F"));
  dialogs.Answer(DlgButton::Yes);
  Type(super->ZQDBEdtBtn1, "4");
  Leave(super->ZQDBEdtBtn1);
  Settle();
  // The dialogs were not cleared between the two attempts, so the same question must be listed
  // twice, once answered No and once Yes.
  EXPECT_EQ(dialogs.Texts(), QStringList(2, "Este cliente encontra-se desativado, impossível continuar!\r\n\r\nDeseja "
                                            "ATIVAR o cliente?"));
  EXPECT_EQ(Coluna(4, "FL_ATIVO"), QVariant("T"));
  EXPECT_EQ(super->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(super->ZQDBEdit1->text(), QStringLiteral("ANA SILVA"));
}

// Searching from the key field ends with the chosen client open for editing, just as if its key
// had been typed and the field left.
TEST_F(CadClientes, TheKeyButtonSearchesAndOpensTheChosenClient) {
  // The handler plays the user inside the modal search and must be set before F6, since F6 returns
  // only when the search has closed.
  modal.Expect([](QWidget* w) {
    auto* s = qobject_cast<TfrmPesquisaClientesNovo*>(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TipoPesquisa(), QStringLiteral("TODOS"));
    // From the key button the search only picks existing clients, so its button for registering a
    // new one is not shown.
    EXPECT_FALSE(s->btnCadastrar->isVisible());
    Type(s->edtSobrenome, "SILVANA");
    Click(s->btnPesquisar);
    PressEnter(s->grdClientes);
  });
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("MARIA SILVANA"));
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
}

// Two workstations that start new clients at the same time get different keys and both save.
TEST_F(CadClientes, TwoNewClientsAtOnceGetDifferentKeys) {
  auto* outra = NovaTela();
  const int a = NovoCliente(form);
  // The second insert starts while the first is still unsaved. Taking the key from the highest
  // stored row would give both screens the same number, so this is where the two would collide.
  const int b = NovoCliente(outra);
  EXPECT_NE(a, b);
  // Both clients were typed with document 445566. The second needs another number, or its save
  // would be stopped as a duplicate of the first and the keys would not be put to the test.
  Type(outra->edtDocumento, "445567");
  Click(form->BitBtn1);
  Click(outra->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE REGISTRO IN (%1, %2)").arg(a).arg(b)), 2);
}

// ---------------------------------------------------------------------------------------
// Responsible party

TEST_F(CadClientes, ResponsibleKindsFillNameDocumentAndAddress) {
  NovoCliente(form);
  Type(form->edtPai, "JOSE DE SOUZA");
  form->pgcCliente->setCurrentWidget(form->tabResponsavel);
  Settle();
  EXPECT_EQ(form->edtResponsavel->text(), QStringLiteral("CARLOS ALBERTO DE SOUZA"));
  EXPECT_EQ(form->cbxTipoDocResponsavel->currentText(), QStringLiteral("RG"));
  EXPECT_EQ(form->edtDocResponsavel->text(), QStringLiteral("445566"));
  EXPECT_EQ(form->edtEnderecoResponsavel->text(), QStringLiteral("RUA DAS FLORES"));
  EXPECT_FALSE(form->grpEnderecoResponsavel->isEnabled());

  // PAI takes the name from the father's field and keeps the document type, but empties the
  // number, since the client's 445566 is not the father's.
  form->cbxResponsavel->setCurrentText("PAI");
  EXPECT_EQ(form->edtResponsavel->text(), QStringLiteral("JOSE DE SOUZA"));
  EXPECT_EQ(form->cbxTipoDocResponsavel->currentText(), QStringLiteral("RG"));
  EXPECT_TRUE(form->edtDocResponsavel->text().isEmpty());
  EXPECT_FALSE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtResponsavel));
  EXPECT_FALSE(form->grpEnderecoResponsavel->isEnabled()) << "still living with the client";
  // The responsible's name is filled in by now, so the save passes that check and stops at the
  // next one, the missing document.
  Grava(form);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Você deve informar um documento para o responsável, ou escolher entre "
                                                "as opções ao lado\r\npara que o sistema preencha os dados "
                                                "automáticamente"));
  EXPECT_EQ(Focused(), form->edtDocResponsavel);

  dialogs.Clear();
  // The client's own number is refused for another person as soon as the field is left, without
  // waiting for the save.
  Type(form->edtDocResponsavel, "445566");
  Leave(form->edtDocResponsavel);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Você deve informar um documento para o responsável diferente do documento do "
                                         "cliente, verifique!"});
  // A number different from the client's lets the next save pass the document check and reach the
  // address.
  Type(form->edtDocResponsavel, "998877");

  // Living elsewhere: the address is emptied and must be typed.
  form->cbxMoraJunto->setCurrentText("Não");
  EXPECT_TRUE(form->grpEnderecoResponsavel->isEnabled());
  EXPECT_TRUE(form->edtEnderecoResponsavel->text().isEmpty());
  EXPECT_TRUE(form->lkpCidadeResponsavel->text().isEmpty());
  dialogs.Clear();
  Grava(form);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Você deve informar o endereco do responsável, ou escolher entre as "
                                                "opções acima\r\npara que o sistema preencha os dados automáticamente"));
  EXPECT_EQ(Focused(), form->edtEnderecoResponsavel);
  Type(form->edtEnderecoResponsavel, "RUA DO PAI");
  // The state goes in before the city because the city is looked up within the chosen state.
  Type(form->lkpUF2, "PR");
  Type(form->lkpCidadeResponsavel, "6");
  Leave(form->lkpCidadeResponsavel);
  EXPECT_EQ(form->edtCEPResponsavel->text(), QStringLiteral("83420-000"));
  EXPECT_FALSE(form->edtCEPResponsavel->isEnabled());
  EXPECT_EQ(Focused(), form->edtEnderecoResponsavel) << "a city with its own CEP goes on to the street";
  Click(form->BitBtn1);
  const int key = form->CodigoGravado().toInt();
  ASSERT_GT(key, 0) << dialogs.Texts().join('|').toStdString();
  // The choice of living elsewhere is stored as F and the CEP as digits only. Taking value(0)
  // gives an empty list when there is no row, so a missing client shows as a failed comparison and
  // not as a crash.
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID_RESPONSAVEL, RESPONSAVEL, DOC_RESPONSAVEL, RESPONSAVEL_MORA_JUNTO, "
                                "ENDERECORES, CD_CIDADE_RESPONSAVEL, CEP_RESPONSAVEL FROM CLIENTES WHERE REGISTRO = %1")
                     .arg(key))
                .value(0),
            (QVariantList{"PAI", "JOSE DE SOUZA", "998877", "F", "RUA DO PAI", 6, "83420000"}));
}

// Opening a stored client must show the responsible in its row and not work it out again from the
// client's data. The row is given values that differ from the client's so that the two cannot be
// confused.
TEST_F(CadClientes, OpenedClientsShowTheirOwnResponsible) {
  Exec(db(), "UPDATE CLIENTES SET ID_RESPONSAVEL = 'MAE', RESPONSAVEL = 'JOANA SILVANA', TIPO_DOC_RESPONSAVEL = 'RG', "
             "DOC_RESPONSAVEL = '111', RESPONSAVEL_MORA_JUNTO = 'F', ENDERECORES = 'RUA DA MAE' WHERE REGISTRO = 3");
  Type(form->ZQDBEdtBtn1, "3");
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->cbxResponsavel->currentText(), QStringLiteral("MAE"));
  EXPECT_EQ(form->edtResponsavel->text(), QStringLiteral("JOANA SILVANA"));
  EXPECT_EQ(form->edtDocResponsavel->text(), QStringLiteral("111"));
  EXPECT_EQ(form->edtEnderecoResponsavel->text(), QStringLiteral("RUA DA MAE"));
  EXPECT_TRUE(form->grpEnderecoResponsavel->isEnabled());

  // The same screen opens client 1 and then client 3. What the first one set, the client as its
  // own responsible, must not stay behind when the second is loaded.
  auto* f = NovaTela();
  Type(f->ZQDBEdtBtn1, "1");
  Leave(f->ZQDBEdtBtn1);
  EXPECT_EQ(f->cbxResponsavel->currentText(), QStringLiteral("CLIENTE"));
  Type(f->ZQDBEdtBtn1, "3");
  Leave(f->ZQDBEdtBtn1);
  EXPECT_EQ(f->cbxResponsavel->currentText(), QStringLiteral("MAE"));
  EXPECT_EQ(f->edtResponsavel->text(), QStringLiteral("JOANA SILVANA"));
}

// ---------------------------------------------------------------------------------------
// Health-plan cards

class CartoesClientes : public CadClientes {
 protected:
  // Enters one card as a user would, always on the screen that form points to. The plan is left
  // before the card number is typed, so its lookup has run and its rules for validity and number
  // length already apply.
  void AdicionaCartao(int plano, const QString& matricula, const QString& validade = {}) {
    form->pgcCliente->setCurrentWidget(form->tabConvenios);
    Type(form->lkpConvenio, QString::number(plano));
    Leave(form->lkpConvenio);
    Type(form->edtMatricula, matricula);
    if (!validade.isEmpty()) Type(form->edtValidade, validade);
    Click(form->btnAdicionaConvenio);
  }
  QStringList Lista() const {
    QStringList out;
    auto* l = form->cdsCartaoConvenio;
    for (int r = 0; r < l->RecordCount(); ++r)
      out << QStringLiteral("%1:%2:%3").arg(l->RowValue(r, "CD_CONVENIO").toString(),
                                             l->RowValue(r, "MATRICULA").toString(), l->RowValue(r, "FL_STATUS").toString());
    return out;
  }
  // The card statements, each with its bound values.
  QStringList Instrucoes() const {
    // The text is the SQL followed by its bound values, as in VALUES (1, 2, ?, ?, ?) <- O MESMO,
    // P-2, NULL. A statement with nothing bound, such as the DELETE, stands alone.
    QStringList out;
    for (const TfrmCadClientes::TInstrucaoCartao& i : form->InstrucoesCartoes()) {
      QStringList valores;
      for (const QVariant& v : i.Valores)
        valores << (v.isNull() ? QStringLiteral("NULL")
                               : v.typeId() == QMetaType::QDate ? v.toDate().toString("dd.MM.yyyy") : v.toString());
      out << (valores.isEmpty() ? i.Sql : i.Sql + " <- " + valores.join(", "));
    }
    return out;
  }
  // The cards as stored, in order of plan number. A card without a validity ends in a bare colon,
  // as in 2:P-2:O MESMO:, because an empty date gives an empty text. Compare with Lista, which
  // shows what is on screen and perhaps not saved yet.
  QStringList Cartoes(int cliente) const {
    QStringList out;
    for (const QVariantList& r : Rows(QStringLiteral("SELECT CD_CONVENIO, MATRICULA, NM_TITULAR, DT_VALIDADE FROM "
                                                     "INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = %1 ORDER BY 1")
                                          .arg(cliente)))
      out << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].toString(), r[2].toString(),
                                                r[3].toDate().toString("dd/MM/yyyy"));
    return out;
  }
};

// Takes the card list of client 1 through change, insert, second entry and removal, checking the
// status after each step, and then compares the pending statements with what the save really
// leaves in the table.
TEST_F(CartoesClientes, ListStatesGiveTheirStatements) {
  Type(form->ZQDBEdtBtn1, "1");
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(Lista(), QStringList{"3:ST-100:V"});
  EXPECT_TRUE(Instrucoes().isEmpty()) << "an unchanged list writes nothing";

  // Changing the card of a loaded plan: the plan's holder and validity come back first.
  form->pgcCliente->setCurrentWidget(form->tabConvenios);
  Type(form->lkpConvenio, "3");
  Leave(form->lkpConvenio);
  EXPECT_EQ(form->edtMatricula->text(), QStringLiteral("ST-100"));
  EXPECT_EQ(form->edtValidade->text(), QStringLiteral("31/12/2030"));
  EXPECT_EQ(Focused(), form->edtValidade) << "the plan's cards carry a validity";
  Type(form->edtMatricula, "ST-200");
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(Lista(), QStringList{"3:ST-200:A"});

  // The second entry of plan 2 replaces the card number in the same row. Its status stays I, as
  // the row is still unknown to the database and needs an INSERT and not an UPDATE.
  AdicionaCartao(2, "P-1");
  AdicionaCartao(2, "P-2");
  EXPECT_EQ(Lista(), (QStringList{"3:ST-200:A", "2:P-2:I"})) << "the same plan twice updates its row";

  // Removing asks first; the removed card leaves the grid.
  form->cdsCartaoConvenio->First();
  dialogs.Answer(DlgButton::No);
  form->ExcluirConvenioClick();
  EXPECT_EQ(form->cdsCartaoConvenio->RecordCount(), 2);
  dialogs.Answer(DlgButton::Yes);
  form->ExcluirConvenioClick();
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Deseja excluir este convênio?"));
  EXPECT_EQ(Lista(), QStringList{"2:P-2:I"});
  // Plan 3 is added again after its stored card was removed. The result is not an update but a
  // DELETE of the old row and an INSERT of the new one.
  AdicionaCartao(3, "ST-300", "01012031");

  // The DELETE has to come first: a client cannot hold two rows of one plan, so inserting plan 3
  // while its old row is still there would fail.
  EXPECT_EQ(Instrucoes(),
            (QStringList{"DELETE FROM INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = 1 AND CD_CONVENIO = 3",
                         "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA, DT_VALIDADE) "
                         "VALUES (1, 2, ?, ?, ?) <- O MESMO, P-2, NULL",
                         "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA, DT_VALIDADE) "
                         "VALUES (1, 3, ?, ?, ?) <- O MESMO, ST-300, 01.01.2031"}));
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Type(form->edtEndereco, "RUA XV");
  Click(form->BitBtn1);
  // Still two questions, the ones from the removals: the save asked nothing more about the cards.
  EXPECT_EQ(dialogs.Texts().filter("Deseja").size(), 2) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Cartoes(1), (QStringList{"2:P-2:O MESMO:", "3:ST-300:O MESMO:01/01/2031"}));
}

TEST_F(CartoesClientes, AnUpdatedCardIsWrittenWithItsQuotesBound) {
  // The doubled quote is SQL for a single one, so the stored holder is JOANA D'ARC.
  Exec(db(), "UPDATE INT_CONVENIOS_CLIENTE SET NM_TITULAR = 'JOANA D''ARC' WHERE CD_CLIENTE = 1");
  Type(form->ZQDBEdtBtn1, "1");
  Leave(form->ZQDBEdtBtn1);
  form->pgcCliente->setCurrentWidget(form->tabConvenios);
  // Leaving the plan field brings back the holder and the validity of the stored card. Only the
  // number is typed anew, and the other two must come through the update unchanged.
  Type(form->lkpConvenio, "3");
  Leave(form->lkpConvenio);
  Type(form->edtMatricula, "ST-100/9");
  Click(form->btnAdicionaConvenio);
  // The holder appears among the bound values with its quote as it is, and the SQL holds only a
  // placeholder, so the name needs no escaping.
  ASSERT_EQ(Instrucoes(), QStringList{"UPDATE INT_CONVENIOS_CLIENTE SET NM_TITULAR = ?, MATRICULA = ?, DT_VALIDADE = ? "
                                      "WHERE CD_CLIENTE = 1 AND CD_CONVENIO = 3 <- JOANA D'ARC, ST-100/9, 31.12.2030"});
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Type(form->edtEndereco, "RUA XV");
  Click(form->BitBtn1);
  EXPECT_EQ(Cartoes(1), QStringList{"3:ST-100/9:JOANA D'ARC:31/12/2030"}) << dialogs.Texts().join('|').toStdString();
}

// Adds cards to a client that is still unsaved, meeting the checks of the OK button one at a time:
// plan, then validity, then card number. Each refusal puts the focus on the field to be corrected.
TEST_F(CartoesClientes, EntryChecksInOrder) {
  const int key = NovoCliente(form);
  form->pgcCliente->setCurrentWidget(form->tabConvenios);
  auto ultimo = [this] { return dialogs.Last().text; };
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(ultimo(), QStringLiteral("Informe o código do convênio"));
  EXPECT_EQ(Focused(), form->lkpConvenio);

  dialogs.Clear();
  // Plan 9 exists but is inactive and plan 99 does not exist; each has its own message on leaving
  // the field.
  Type(form->lkpConvenio, "9");
  Leave(form->lkpConvenio);
  EXPECT_EQ(dialogs.Texts(), QStringList{"Este convênio esta desativado"});
  Type(form->lkpConvenio, "99");
  Leave(form->lkpConvenio);
  EXPECT_EQ(ultimo(), QStringLiteral("Convênio não cadastrado"));

  Type(form->lkpConvenio, "3");
  Leave(form->lkpConvenio);
  // Both the validity and the card number are empty here, and the validity is asked for first.
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(ultimo(), QStringLiteral("Informe a data de validade da carteira do convênio!"));
  EXPECT_EQ(Focused(), form->edtValidade);
  Type(form->edtValidade, "31122030");
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(ultimo(), QStringLiteral("Informe o número da matricula do convênio"));
  EXPECT_EQ(Focused(), form->edtMatricula);

  // A public-health card is a national health card number.
  Type(form->lkpConvenio, "1");
  Leave(form->lkpConvenio);
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtValidade));
  EXPECT_EQ(form->edtMatricula->maxLength(), 15);
  // Has the full length of 15 digits, so it is refused for its content and not for being short.
  Type(form->edtMatricula, "123456789012345");
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(ultimo(), QStringLiteral("O número da matricula é inválido"));
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
  Type(form->edtMatricula, kCnsLivre);
  Click(form->btnAdicionaConvenio);
  EXPECT_EQ(Lista(), QStringList{QStringLiteral("1:%1:I").arg(kCnsLivre)});
  // The card already carries the key of the client being inserted, though that client has no row
  // yet.
  EXPECT_EQ(form->cdsCartaoConvenio->RowValue(0, "CD_CLIENTE").toInt(), key);
  EXPECT_EQ(form->cdsCartaoConvenio->RowValue(0, "NM_TITULAR").toString(), QStringLiteral("O MESMO"));
  // A successful entry empties the plan and returns the focus to it, ready for the next card.
  EXPECT_EQ(Focused(), form->lkpConvenio);
  EXPECT_TRUE(form->lkpConvenio->text().isEmpty());

  // Enter on an empty plan goes to the save button; the new client is saved with its card.
  PressEnter(form->lkpConvenio);
  EXPECT_EQ(Focused(), form->BitBtn1);
  Click(form->BitBtn1);
  EXPECT_EQ(Cartoes(key), QStringList{QStringLiteral("1:%1:O MESMO:").arg(kCnsLivre)});
}

// Card numbers are compared with those of other clients before they enter the list. A refused card
// leaves the list empty and the focus on the number.
TEST_F(CartoesClientes, AnotherClientsCardIsRefusedExceptForANewbornOfPlan2731) {
  NovoCliente(form);
  QString aviso, cliente;
  EsperaAviso(&aviso, &cliente);
  AdicionaCartao(3, "ST-100", "31122030");
  EXPECT_EQ(aviso, QStringLiteral("Este CARTÃO está cadastrado para o cliente"));
  EXPECT_EQ(cliente, QStringLiteral("1"));
  EXPECT_EQ(Focused(), form->edtMatricula);
  EXPECT_TRUE(Lista().isEmpty());

  // Maria's card of plan 2731 on an adult: refused.
  EsperaAviso(&aviso, &cliente);
  AdicionaCartao(2731, "U-2731-9");
  EXPECT_EQ(cliente, QStringLiteral("3"));
  EXPECT_TRUE(Lista().isEmpty());

  // On her baby of 90 days: accepted; on the 91st day: refused.
  for (const auto& [dias, aceito] : {std::pair{90, true}, {91, false}}) {
    auto* f = NovaTela();
    // AdicionaCartao and Lista work on form, so it has to point to the new screen, or the card
    // would go to the adult of the first part.
    form = f;
    NovoCliente(f);
    Type(f->edtNascimento, QDate::currentDate().addDays(-dias).toString("ddMMyyyy"));
    // Takes the focus off the birth date so that the new date is in effect before the card is
    // judged by it.
    Focus(f->ZQDBEdit1);
    if (!aceito) EsperaAviso(&aviso);
    AdicionaCartao(2731, "U-2731-9");
    EXPECT_EQ(Lista().size(), aceito ? 1 : 0) << dias;
  }
}

}  // namespace

TEST_F(CadClientes, CitySearchesListTheChosenStatesCitiesAndTheCepSearchTheCitysCeps) {
  // City 1 gets two CEPs here so that the CEP search has a known number of rows to list.
  Exec(db(), "INSERT INTO CIDADE_CEP (CD_CIDADE, CEP) VALUES (1, '80010000')");
  Exec(db(), "INSERT INTO CIDADE_CEP (CD_CIDADE, CEP) VALUES (1, '80420090')");
  PressEnter(form->ZQDBEdtBtn1);
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Settle();
  // The client's state is the hospital's (PR): its two active cities.
  int rows = 0;
  // PickInSearch is set up before F6 because the search is modal. It stores the number of rows
  // listed and takes the row with the given index, counted from 0, so index 1 picks the second
  // row, city 6.
  PickInSearch(QString(), 1, &rows);
  PressF6(form->lkpCidade);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(form->lkpCidade->text(), QStringLiteral("6"));

  PickInSearch(QString(), -1, &rows);
  PressF6(form->lkpCidade);
  // The search needs city 1, the one with the two CEPs added above. City 6, picked before, has a
  // CEP of its own, which locks the CEP field.
  Type(form->lkpCidade, "1");
  Leave(form->lkpCidade);
  PickInSearch(QString(), 1, &rows);
  PressF6(form->edtCEP);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(form->edtCEP->text(), QStringLiteral("80420-090"));

  // The responsible's city search follows the responsible's own state.
  form->pgcCliente->setCurrentWidget(form->tabResponsavel);
  Settle();
  form->cbxResponsavel->setCurrentText("PAI");
  // Index 1 is the choice of living elsewhere. Without it the responsible's address stays disabled
  // and its searches could not be opened, which the ASSERT below confirms.
  form->cbxMoraJunto->setCurrentIndex(1);
  Settle();
  ASSERT_TRUE(form->lkpUF2->isEnabled() && form->lkpCidadeResponsavel->isEnabled());
  // The client's own state is still PR. Finding one row, city 2, shows that this search uses the
  // responsible's state and not the client's.
  Type(form->lkpUF2, "SP");
  Leave(form->lkpUF2);
  PickInSearch(QString(), 0, &rows);
  PressF6(form->lkpCidadeResponsavel);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(form->lkpCidadeResponsavel->text(), QStringLiteral("2"));
}

// Checks what counts as a change. A refused plan must leave neither a card nor a pending change
// behind, while an accepted card alone, with no field of the client touched, must be enough for
// the form to ask before it opens another client.
TEST_F(CartoesClientes, ARefusedPlanNeverEntersTheListAndPendingCardsAreChanges) {
  Type(form->ZQDBEdtBtn1, "1");
  Leave(form->ZQDBEdtBtn1);
  const QStringList antes = Lista();
  // Unknown plan, then an inactive one: "OK" right after the code adds nothing.
  for (int plano : {99, 9}) {
    form->pgcCliente->setCurrentWidget(form->tabConvenios);
    Type(form->lkpConvenio, QString::number(plano));
    // The card number is typed straight after the code, so the plan is left only through this
    // change of field. The OK button must still refuse and send the focus back to the plan.
    Type(form->edtMatricula, "P-1");
    Click(form->btnAdicionaConvenio);
    EXPECT_EQ(Lista(), antes) << plano;
    EXPECT_EQ(Focused(), form->lkpConvenio) << plano;
  }
  EXPECT_FALSE(form->HaAlteracoes());

  // A card added but not saved yet: moving to another client asks first (No keeps it).
  dialogs.Clear();
  AdicionaCartao(2, "P-2");
  ASSERT_EQ(Lista().size(), antes.size() + 1);
  EXPECT_TRUE(form->HaAlteracoes());
  // No means staying: the dataset must still be on client 1 although 3 was typed as the key.
  dialogs.Answer(DlgButton::No);
  Type(form->ZQDBEdtBtn1, "3");
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Confirmation);
  EXPECT_EQ(form->ZQDataSet1->FieldByName("REGISTRO")->AsInteger(), 1);
}

// The number of digits decides the format: eleven give (41)99999-8888 and ten give (41)3222-1000.
// The save must store the bare digits for loaded and typed numbers alike.
TEST_F(CadClientes, PhonesTakeLandlinesAndMobiles) {
  Exec(db(), "UPDATE CLIENTES SET TELEFONE = '41999998888', TELEFONE2 = '4132221000' WHERE REGISTRO = 1");
  Type(form->ZQDBEdtBtn1, "1");
  Leave(form->ZQDBEdtBtn1);
  form->pgcCliente->setCurrentWidget(form->tabEndereco);
  Settle();
  EXPECT_EQ(form->edtTelefone->Value(), QStringLiteral("(41)99999-8888"));
  EXPECT_EQ(form->edtTelefone2->Value(), QStringLiteral("(41)3222-1000"));
  Type(form->edtTelefone3, "48988887777");
  Leave(form->edtTelefone3);
  EXPECT_EQ(form->edtTelefone3->Value(), QStringLiteral("(48)98888-7777"));
  Grava(form);
  EXPECT_EQ(Coluna(1, "TELEFONE").toString(), QStringLiteral("41999998888"));
  EXPECT_EQ(Coluna(1, "TELEFONE2").toString(), QStringLiteral("4132221000"));
  EXPECT_EQ(Coluna(1, "TELEFONE3").toString(), QStringLiteral("48988887777"));
}

// The document may be missing as long as there is a CPF. The client is then its own responsible
// with CPF as the document type and the CPF's digits as the number, so the responsible's document
// is not left empty.
TEST_F(CadClientes, AClientKnownByTheCpfAloneIsItsOwnResponsibleByTheCpf) {
  const int key = NovoCliente(form);
  Focus(form->cbxTipoDoc);
  // Index -1 leaves the combo with no type chosen, and the document number typed by NovoCliente is
  // emptied after it.
  form->cbxTipoDoc->setCurrentIndex(-1);
  Type(form->edtDocumento, "");
  Type(form->edtCPF, kCpfLivre);
  Leave(form->edtCPF);
  Focus(form->ZQDBEdit1);
  Grava(form);
  EXPECT_EQ(Coluna(key, "NOME").toString(), QStringLiteral("CARLOS ALBERTO DE SOUZA")) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(key, "TIPO_DOC_RESPONSAVEL").toString(), QStringLiteral("CPF"));
  EXPECT_EQ(Coluna(key, "DOC_RESPONSAVEL").toString(), kCpfLivre);
}

// The cards go in the client's transaction: a card that fails takes the client's changes back
// with it, and everything typed (cards too) stays on screen for another try.
TEST_F(CartoesClientes, CardsAreWrittenWithTheClientOrNotAtAll) {
  const QString erro = "Não foi possível gravar os convênios do cliente; nada foi gravado:";
  {
    SCOPED_TRACE("an existing client; another workstation added the same plan meanwhile");
    Type(form->ZQDBEdtBtn1, "1");
    Leave(form->ZQDBEdtBtn1);
    Type(form->edtPai, "PEDRO HENRIQUE DA SILVA");
    AdicionaCartao(2, "P-9");
    // Written after the form has loaded its cards, so the list still holds plan 2 as new and its
    // INSERT meets a row that already exists.
    Exec(db(), "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA) "
               "VALUES (1, 2, 'OUTRO', 'P-OUTRA')");
    dialogs.Clear();
    Grava(form);
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join('|').toStdString();
    // Only the beginning is compared, since the rest is the database's own account of the
    // collision.
    EXPECT_TRUE(dialogs.Last().text.startsWith(erro)) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Coluna(1, "PAI"), QVariant("PEDRO DA SILVA")) << "the client's change went back too";
    EXPECT_EQ(Cartoes(1), (QStringList{"2:P-OUTRA:OUTRO:", "3:ST-100:O MESMO:31/12/2030"}));
    EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(form->edtPai->text(), QStringLiteral("PEDRO HENRIQUE DA SILVA"));
    EXPECT_EQ(Lista(), (QStringList{"3:ST-100:V", "2:P-9:I"}));
    // The other workstation's card removed, the same typing saves, both at once.
    Exec(db(), "DELETE FROM INT_CONVENIOS_CLIENTE WHERE CD_CLIENTE = 1 AND CD_CONVENIO = 2");
    dialogs.Clear();
    Grava(form);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(Coluna(1, "PAI"), QVariant("PEDRO HENRIQUE DA SILVA"));
    EXPECT_EQ(Cartoes(1), (QStringList{"2:P-9:O MESMO:", "3:ST-100:O MESMO:31/12/2030"}));
  }
  {
    SCOPED_TRACE("a new client whose card cannot be written");
    const int antes = Clientes();
    // The same screen goes on from the saved client to a new one, so nothing of client 1's cards
    // may show in its list.
    const int key = NovoCliente(form);
    AdicionaCartao(2, "P-10");
    // From here on each statement that begins this way fails, so the client's own row is written
    // before the card breaks the save and the rollback has something to undo.
    zq::sql::InjetarFalha([](const QString& sql) { return sql.startsWith("INSERT INTO INT_CONVENIOS_CLIENTE"); });
    dialogs.Clear();
    Grava(form);
    // The failure is taken away before the first ASSERT, which could leave the test, and before
    // the second save, which must succeed.
    zq::sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(dialogs.Last().text, erro + "\r\nfalha simulada");
    EXPECT_EQ(Clientes(), antes);
    EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->ZQDBEdtBtn1->text().toInt(), key);
    EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("CARLOS ALBERTO DE SOUZA"));
    EXPECT_EQ(form->edtCEP->text(), QStringLiteral("80420-090"));
    EXPECT_EQ(Lista(), QStringList{"2:P-10:I"});
    dialogs.Clear();
    Grava(form);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(Coluna(key, "NOME"), QVariant("CARLOS ALBERTO DE SOUZA"));
    EXPECT_EQ(Coluna(key, "CEP"), QVariant("80420090"));
    EXPECT_EQ(Cartoes(key), QStringList{"2:P-10:O MESMO:"});
  }
}

// Saved from the search's "Cadastrar o cliente", the client form closes without asking about
// cards it has just written.
TEST_F(CartoesClientes, AModalSaveWithACardClosesWithoutAsking) {
  int key = 0;
  bool aberta = true;
  modal.Expect([&](QWidget* w) {
    auto* s = qobject_cast<TfrmPesquisaClientesNovo*>(w);
    ASSERT_NE(s, nullptr);
    // The handler for the inner window is set from inside the outer one, before the click that
    // opens the client form.
    modal.Expect([&](QWidget* c) {
      auto* cad = qobject_cast<TfrmCadClientes*>(c);
      ASSERT_NE(cad, nullptr);
      TfrmCadClientes* principal = form;
      // AdicionaCartao types into form, so it is pointed at the modal screen for the time being.
      // It must be put back afterwards, because that screen is gone once it has saved.
      form = cad;
      NovoCliente(cad);
      key = cad->ZQDBEdtBtn1->text().toInt();
      AdicionaCartao(2, "P-77");
      const QPointer<TfrmCadClientes> viva(cad);  // a modal save closes and frees the form
      Click(cad->BitBtn1);
      Settle();
      // The guarded pointer turns null when the form is destroyed, so it is tested before the form
      // is asked whether it is visible.
      aberta = viva && viva->isVisible();
      form = principal;
    });
    Click(s->btnCadastrar);
  });
  TfrmPesquisaClientesNovo::Create(form, nullptr, nullptr, 0, 2, true, {}, tscpAtivo, trcCliente);
  Settle();
  EXPECT_FALSE(aberta);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Cartoes(key), QStringList{"2:P-77:O MESMO:"});
}

// A statement failing at any point of a client's save with a card: nothing written, one
// message, and a clean run writes both.
TEST_F(CartoesClientes, AStatementFailingAnywhereInASaveWithACardLeavesNothingWritten) {
  // Hands the failure run what it needs to repeat the save: the database, how to read and clear
  // the messages, and how to prepare a client with a card. The preparation opens a new screen and
  // points form at it, so the save below, which reads form when it is called, works on the client
  // just typed.
  const test::TFalhasNoMeio f{dbPath,
                              [this] { return dialogs.Texts(); },
                              [this] { dialogs.Clear(); },
                              {},
                              [this] {
                                form = NovaTela();
                                NovoCliente(form);
                                AdicionaCartao(2, "P-77");
                              }};
  EXPECT_GT(test::FalhaCadaPonto(f, "cliente com cartão", [this] { return form->BitBtn1Click(); }), 2);
}

// Every check of the form that reads the database refuses when it could not run: one
// message naming what could not be checked, the focus on the field, nothing written.
TEST_F(CartoesClientes, ChecksThatCannotRunRefuse) {
  // A check, the piece of SQL that marks its query, and what must happen when that query fails.
  // The flag tells which button sets the check off.
  struct Caso {
    const char* nome;
    const char* sql;  // statements containing this fail
    bool cartao;      // the card entry's "OK", else the client's save
    QString mensagem;
    std::function<QWidget*(TfrmCadClientes*)> foco;
  };
  const QString motivo = ": falha simulada";
  // Each fragment is narrow enough to hit the query of one check: C.CGC belongs to the document
  // search and C.CPF_CLI to the CPF search. Both card cases end in the same message, because the
  // user is told which field could not be verified and not which query failed.
  const QList<Caso> casos = {
      {"required columns", "RDB$RELATION_FIELDS", false, "Não foi possível verificar os campos obrigatórios" + motivo,
       [](auto* f) { return f->ZQDBEdit1; }},
      {"document", "C.CGC", false, "Não foi possível verificar o documento" + motivo,
       [](auto* f) { return f->edtDocumento; }},
      {"CPF", "C.CPF_CLI", false, "Não foi possível verificar o CPF" + motivo, [](auto* f) { return f->edtCPF; }},
      {"CEP", "SELECT UF, CEP FROM CEP", false, "Não foi possível verificar o CEP" + motivo,
       [](auto* f) { return f->edtCEP; }},
      {"card of another client", "JOIN INT_CONVENIOS_CLIENTE", true,
       "Não foi possível verificar a matrícula do convênio" + motivo, [](auto* f) { return f->edtMatricula; }},
      {"the plan's card rule", "FL_VALIDADE_CARTEIRA FROM CONVENIOS", true,
       "Não foi possível verificar a matrícula do convênio" + motivo, [](auto* f) { return f->edtMatricula; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    form = NovaTela();
    const int antes = Clientes();
    NovoCliente(form);
    // NovoCliente leaves the CPF empty, so a valid and free one is typed here to give the CPF
    // check something to look up.
    Type(form->edtCPF, kCpfLivre);
    Leave(form->edtCPF);
    // Everything up to the last click is done before the failure is set. The lookups made while
    // typing must succeed, so that only the check under test meets the error.
    if (c.cartao) {
      form->pgcCliente->setCurrentWidget(form->tabConvenios);
      Type(form->lkpConvenio, "2");
      Leave(form->lkpConvenio);
      Type(form->edtMatricula, "P-5");
    } else {
      Focus(form->ZQDBEdit1);
    }
    const QByteArray trecho(c.sql);
    zq::sql::InjetarFalha([trecho](const QString& sql) { return sql.contains(QString::fromLatin1(trecho)); });
    dialogs.Clear();
    if (c.cartao) Click(form->btnAdicionaConvenio);
    else Grava(form);
    Settle();
    // Removed before the assertions, which query the database themselves and may end the test
    // early.
    zq::sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    EXPECT_EQ(Focused(), c.foco(form));
    EXPECT_EQ(Clientes(), antes);
    // A card whose check could not run must not slip into the list; the save cases add no card, so
    // theirs is empty as well.
    EXPECT_TRUE(Lista().isEmpty());
  }
}

// The CPF field also takes a company number. The fourteen digits of 11.222.333/0001-81 are stored
// as 11222333000181, and opening the client again puts the punctuation back.
TEST_F(CadClientes, ACnpjInTheCpfFieldIsSavedAsDigits) {
  const int key = NovoCliente(form);
  form->pgcCliente->setCurrentWidget(form->tabIdentificacao);
  Type(form->edtCPF, "11.222.333/0001-81");
  Leave(form->edtCPF);
  EXPECT_EQ(form->edtCPF->text(), QStringLiteral("11.222.333/0001-81"));
  Focus(form->ZQDBEdit1);
  Grava(form);
  EXPECT_EQ(Coluna(key, "CPF_CLI"), QVariant("11222333000181")) << dialogs.Texts().join('|').toStdString();
  // Opened again, it shows formatted and saves unchanged.
  Type(form->ZQDBEdtBtn1, QString::number(key));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->edtCPF->text(), QStringLiteral("11.222.333/0001-81"));
}

// Documents of older rows may still hold punctuation; typed either way, they are found, and
// through the indexes of the stripped documents.
TEST_F(CadClientes, DuplicatesCompareDocumentsWithoutPunctuation) {
  Exec(db(), "UPDATE CLIENTES SET CPF_CLI = '529.982.247-25', CGC = '12.345-6' WHERE REGISTRO = 1");
  TDetalhesCliente outro;
  for (const char* cpf : {"52998224725", "529.982.247-25", "529982247-25"}) {
    // Key 9 stands for a client other than the one holding the number, so row 1 counts as a
    // duplicate. The details of the client found come back through the last argument.
    EXPECT_TRUE(zq::clientes::CpfJaCadastrado(*form, 9, QString::fromLatin1(cpf), &outro).ComLinhas()) << cpf;
    EXPECT_EQ(outro.Codigo, 1);
  }
  for (const char* doc : {"123456", "12.345-6", "12 345 6"})
    EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(*form, 9, QString::fromLatin1(doc)).ComLinhas()) << doc;
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(*form, 1, "123456").SemLinhas()) << "the client itself";
  Exec(db(), "UPDATE CLIENTES SET CGC = '12.345.678-x' WHERE REGISTRO = 3");
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(*form, 9, "12345678X").ComLinhas()) << "letters count, in any case";
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(*form, 9, "12345678").SemLinhas());


  // Through the indexes: with 3000 more clients the checks read a handful of rows.
  Exec(db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 3100) DO BEGIN "
             "INSERT INTO CLIENTES (REGISTRO, NOME, CPF_CLI, CGC) VALUES (:I, 'PACIENTE', LPAD(:I, 11, '0'), :I); "
             "I = I + 1; END END");
  // Sums the rows of CLIENTES read so far, both in sequence and through an index, by the
  // connection that runs this query. Reads made through another connection would not be counted.
  // COALESCE turns an empty sum into 0.
  auto lidas = [&] {
    return Scalar(db(), "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS), 0) FROM MON$ATTACHMENTS A "
                        "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                        "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'CLIENTES'")
        .toLongLong();
  };
  // Taken after the 3000 inserts, so that only the three searches fall between the two readings.
  // One search without an index would read the whole table and go far past the limit of 10.
  const qint64 antes = lidas();
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(*form, 9, "529.982.247-25").ComLinhas());
  EXPECT_TRUE(zq::clientes::DocumentoJaCadastrado(*form, 9, "12.345-6").ComLinhas());
  EXPECT_TRUE(zq::clientes::CpfJaCadastrado(*form, 9, "000.000.015-00").ComLinhas());
  EXPECT_LT(lidas() - antes, 10);
}

// The demo data holds the drop-downs' own values, without padding.
class ClientesDemo : public DatabaseTest {};

TEST_F(ClientesDemo, DemoValuesAreTheDropDownsOwn) {
  QString erro;
  ASSERT_TRUE(zq::schema::LoadDemo(db(), &erro)) << erro.toStdString();
  // Makes sure there are enough clients to look at: on an empty table the counts below would be 0
  // as well and prove nothing.
  ASSERT_GT(Scalar(db(), "SELECT COUNT(*) FROM CLIENTES").toInt(), 100);
  // The lengths are compared because SQL ignores trailing blanks when it compares texts, so RG
  // with a blank after it would count as equal to RG. By length it is 3 against 2. A NULL gives no
  // match and is not counted.
  for (const char* coluna : {"TIPODOC", "SEXO", "ESTADOCIVIL", "ID_RESPONSAVEL", "TIPO_DOC_RESPONSAVEL"})
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CHAR_LENGTH(%1) <> CHAR_LENGTH(TRIM(%1))")
                               .arg(QLatin1String(coluna)))
                  .toInt(),
              0)
        << coluna;
}

namespace {

// Two workstations on the loopback server: this one (the host's connection) works on the
// client form; the other writes through a dataset and a statement of its own connection, as
// its client form would.
class CadClientesServer : public CartoesClientes {
 protected:
  // The flag must be set before the base set-up, which prepares the database for this test. A
  // failed ASSERT in there returns only from its own function, so the failure is asked for before
  // the second connection is opened.
  void SetUp() override {
    ZQ_REQUIRE_TEST_SERVER();
    noServidor = true;
    CartoesClientes::SetUp();
    if (HasFatalFailure()) return;
    QString error;
    ASSERT_TRUE(OpenOnTestServer(dbTarget, kOutra, &error)) << error.toStdString();
  }
  void TearDown() override {
    CartoesClientes::TearDown();
    CloseDatabase(kOutra);
  }
  // The false keeps Qt from opening the connection again if it is closed; opening it belongs to
  // SetUp alone.
  QSqlDatabase outra() const { return QSqlDatabase::database(kOutra, false); }
  // The other workstation opens the client, sets a column and saves.
  void OutraGrava(int registro, const QString& coluna, const QString& valor) {
    TZQDataSet ds;
    ds.SetConnection(outra());
    ds.SetCommandText(QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO"));
    ds.ParamByName(QStringLiteral("REGISTRO"))->SetValue(registro);
    QString error;
    ASSERT_TRUE(ds.Open(&error)) << error.toStdString();
    ds.FieldByName(coluna)->SetValue(valor);
    ASSERT_TRUE(ds.Post(&error)) << error.toStdString();
  }
  static inline const QString kOutra = QStringLiteral("estacao_b");
};

}  // namespace

// Runs one conflict through all its outcomes: refused with the typing kept, refused and reloaded,
// then typed again and saved. The two workstations change different columns and different plans,
// so at the end both sets of changes can and must be in the database.
TEST_F(CadClientesServer, ALaterSaveNeverUndoesAnotherWorkstationsChange) {
  const QString conflito = QStringLiteral("alterado por outra estação de trabalho");
  Type(form->ZQDBEdtBtn1, "1");
  Leave(form->ZQDBEdtBtn1);
  ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  const QString cpf = form->edtCPF->text();
  ASSERT_EQ(cpf, QStringLiteral("529.982.247-25"));
  Type(form->edtPai, "PEDRO HENRIQUE DA SILVA");
  AdicionaCartao(2731, "U-100");
  // The other workstation changes another column of the same client and adds a card.
  OutraGrava(1, QStringLiteral("BAIRRO"), QStringLiteral("BATEL"));
  Exec(outra(), "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA) "
                "VALUES (1, 2, 'O MESMO', 'P-B')");

  // Refused (the row holds values other than those read here): kept as typed, nothing written.
  dialogs.Clear();
  // No keeps the screen as it is. The typed father's name stays, the new card stays pending with
  // status I, and the district still shows the old value.
  dialogs.Answer(DlgButton::No);
  Grava(form);
  ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Confirmation);
  EXPECT_TRUE(dialogs.Last().text.contains(conflito)) << dialogs.Last().text.toStdString();
  EXPECT_EQ(Coluna(1, "PAI"), QVariant("PEDRO DA SILVA"));
  EXPECT_EQ(Coluna(1, "BAIRRO"), QVariant("BATEL"));
  EXPECT_EQ(Cartoes(1), (QStringList{"2:P-B:O MESMO:", "3:ST-100:O MESMO:31/12/2030"}));
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(form->edtPai->text(), QStringLiteral("PEDRO HENRIQUE DA SILVA"));
  EXPECT_EQ(form->edtCPF->text(), cpf) << "shown as it was typed, not as it would have been stored";
  EXPECT_EQ(form->edtBairro->text(), QStringLiteral("CENTRO"));
  EXPECT_EQ(Lista(), (QStringList{"3:ST-100:V", "2731:U-100:I"}));

  // Reloaded: the other workstation's change and card show, this one's typing is gone.
  dialogs.Answer(DlgButton::Yes);
  Grava(form);
  ASSERT_EQ(dialogs.Count(), 2) << dialogs.Texts().join('|').toStdString();
  EXPECT_TRUE(dialogs.Last().text.contains(conflito));
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(form->edtBairro->text(), QStringLiteral("BATEL"));
  EXPECT_EQ(form->edtPai->text(), QStringLiteral("PEDRO DA SILVA"));
  EXPECT_EQ(form->edtCPF->text(), cpf);
  // The order in which the cards are loaded is not part of the test, so the list is sorted before
  // the comparison.
  QStringList lista = Lista();
  lista.sort();
  EXPECT_EQ(lista, (QStringList{"2:P-B:V", "3:ST-100:V"}));

  // Typed again and saved: both workstations' changes and cards stay.
  Type(form->edtPai, "PEDRO HENRIQUE DA SILVA");
  AdicionaCartao(2731, "U-100");
  Grava(form);
  // The count is still 2, so this save asked nothing: after the reload the values read agree with
  // the row again.
  EXPECT_EQ(dialogs.Count(), 2) << dialogs.Texts().join('|').toStdString();
  EXPECT_EQ(Coluna(1, "PAI"), QVariant("PEDRO HENRIQUE DA SILVA"));
  EXPECT_EQ(Coluna(1, "BAIRRO"), QVariant("BATEL"));
  EXPECT_EQ(Coluna(1, "CPF_CLI"), QVariant(kCpfJose));
  // The order is by plan number and not by text, so 2731 comes after 3.
  EXPECT_EQ(Cartoes(1), (QStringList{"2:P-B:O MESMO:", "3:ST-100:O MESMO:31/12/2030", "2731:U-100:O MESMO:"}));
}

// The save is conditioned on every value this workstation read, not on who touched the row:
// a change of any column read refuses it, a write that left the values as read does not.
TEST_F(CadClientesServer, ASaveIsRefusedOnlyWhenAValueReadHereChanged) {
  // One change by the other workstation, whether it must stop the save here, and what the row
  // holds afterwards. This form changes PAI in each case.
  struct Caso {
    const char* nome;
    const char* outra;  // the other workstation's statement
    bool recusa;
    QVariantList gravado;  // PAI, MAE, BAIRRO afterwards
  };
  // In the first two cases a column no longer holds what was read, so the other workstation's
  // value stays. In the third the UPDATE really runs but writes CENTRO over CENTRO, so the save
  // goes through and PAI takes the value typed here.
  const QList<Caso> casos = {
      {"a column this workstation did not change", "SET MAE = 'MARIA S. DA SILVA'", true,
       {"PEDRO DA SILVA", "MARIA S. DA SILVA", "CENTRO"}},
      {"the column this workstation changed", "SET PAI = 'PEDRO SILVA'", true,
       {"PEDRO SILVA", "MARIA DA SILVA", "CENTRO"}},
      {"a column written back with the value read", "SET BAIRRO = 'CENTRO'", false,
       {"PEDRO HENRIQUE DA SILVA", "MARIA DA SILVA", "CENTRO"}},
  };
  const QString linha = QStringLiteral("SELECT PAI, MAE, BAIRRO FROM CLIENTES WHERE REGISTRO = 1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts back the columns that the cases leave changed. The district needs no reset, as it is
    // CENTRO after each of them.
    Exec(db(), "UPDATE CLIENTES SET PAI = 'PEDRO DA SILVA', MAE = 'MARIA DA SILVA' WHERE REGISTRO = 1");
    Type(form->ZQDBEdtBtn1, "1");
    Leave(form->ZQDBEdtBtn1);
    ASSERT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
    Type(form->edtPai, "PEDRO HENRIQUE DA SILVA");
    // Runs between the opening and the save, so that the form still holds the values from before
    // the change.
    Exec(outra(), QStringLiteral("UPDATE CLIENTES %1 WHERE REGISTRO = 1").arg(QString::fromUtf8(c.outra)));
    dialogs.Clear();
    // An answer is laid ready only where a question is due; one left over would still be waiting
    // in the next case.
    if (c.recusa) dialogs.Answer(DlgButton::No);
    Grava(form);
    EXPECT_EQ(dialogs.Count(), c.recusa ? 1 : 0) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(Rows(linha).value(0), c.gravado);
    // Clears the form before the next case. After a refusal the typed change is still pending, and
    // opening the client again would first ask what to do with it.
    form->LimpaCadastro();
    Settle();
  }
}
