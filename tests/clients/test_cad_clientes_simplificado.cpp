// The simplified client form: the defaults a quick client gets, the mother as a child's
// responsible, the save's refusals and the duplicate notice shared with the full form.
#include "ClientesTeste.h"
#include "clients/uCadClientesSimplificado.h"
#include "clients/uMsgClienteJaCadastrado.h"
#include "clients/uPesquisaClientesNovo.h"
#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQLockup.h"

#include <QTreeView>

using namespace zq;
using namespace zq::test;

namespace {

// Each test starts with a freshly built form already on screen. The tests fill it as a user would,
// call BitBtn1Click, whose result tells a save from a refusal, and then check the recorded
// dialogs, the focus and the CLIENTES rows.
class CadClientesSimplificado : public ClientesTest {
 protected:
  void SetUp() override {
    // The base fixture is prepared first, so that what it sets up is in place when the form is
    // built and shown.
    ClientesTest::SetUp();
    form = Keep(new TfrmCadClientesSimplificado);
    Show(form);
    Settle();
  }
  // A new client with every field the save asks for, valid.
  int Novo(const QString& nascimento, const QString& mae) {
    // Enter on the empty code field starts a new client. The number is read at once because
    // callers need it to find the saved row.
    PressEnter(form->ZQDBEdtBtn1);
    const int registro = form->ZQDBEdtBtn1->Value().toInt();
    // The outer blanks must be gone after the save, while the apostrophe and the double quotes
    // must reach the table intact.
    Type(form->ZQDBEdit1, QStringLiteral("  LUÍS D'ÁVILA \"NETO\" "));
    Type(form->edtNascimento, nascimento);
    // With IGN the save asks for no document number; with RG and no number it refuses.
    form->cbxTipoDoc->setCurrentText(QStringLiteral("IGN"));
    Type(form->edtMae, mae);
    Type(form->edtTelefone, QStringLiteral("4133334444"));
    Leave(form->edtTelefone);
    return registro;
  }
  // Counts back whole years, then moves by days: Hoje(30) is a thirtieth birthday today, Hoje(0,
  // 1) is tomorrow. On 29 February a non-leap target year gives 28 February.
  QString Hoje(int anosAtras, int dias = 0) {
    return QDate::currentDate().addYears(-anosAtras).addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
  }
  TfrmCadClientesSimplificado* form = nullptr;
};

}  // namespace

TEST_F(CadClientesSimplificado, AQuickClientGetsEveryDefaultOfTheFullForm) {
  // An adult, so the responsible stays CLIENTE and the mother is not put in.
  const int registro = Novo(Hoje(30), QStringLiteral("ROSA D'ÁVILA"));
  EXPECT_EQ(form->lkpCidade->text(), QStringLiteral("1"));  // the hospital's city
  ASSERT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The expected list follows the column order of the SELECT. The user is only checked for
  // presence, and the cast drops the time from the update stamp. If no row was saved, value(0)
  // gives an empty list and the comparison fails without an index error.
  EXPECT_EQ(Rows(QStringLiteral("SELECT NOME, CEP, BAIRRO, NUMERO, CODCIDADE, CD_NACIONALIDADE, CD_PROFISSAO, CD_RACA, "
                                "TP_REGISTRO, ID_RESPONSAVEL, RESPONSAVEL_MORA_JUNTO, TIPO_DOC_RESPONSAVEL, "
                                "CD_CIDADE_RESPONSAVEL, CEP_RESPONSAVEL, NUMERO_ENDERECO_RESPONSAVEL, "
                                "BAIRRO_ENDERECO_RESPONSAVEL, TELEFONE, CD_USUARIO IS NOT NULL, "
                                "CAST(DT_ATUALIZACAO AS DATE) FROM CLIENTES WHERE REGISTRO = %1")
                     .arg(registro))
                .value(0),
            (QVariantList{QStringLiteral("LUÍS D'ÁVILA \"NETO\""), QStringLiteral("80010000"),
                          QStringLiteral("BAIRRO NAO DEFINIDO"), QStringLiteral("SN"), 1, 10, 9999,
                          QStringLiteral("9999"), QStringLiteral("F"), QStringLiteral("CLIENTE"), QStringLiteral("T"),
                          QStringLiteral("RG"), 1, QStringLiteral("80010000"), QStringLiteral("SN"),
                          QStringLiteral("NAO INFORMADO"), QStringLiteral("4133334444"), true, QDate::currentDate()}));
}

// The mother takes over when the client is under 18 and the responsible is either unset or the
// client itself. Another responsible, here the father, is kept.
TEST_F(CadClientesSimplificado, AChildsMotherBecomesTheResponsibleOnlyWhenNoOtherWasNamed) {
  struct Caso {
    const char* nome;
    int anos, dias;  // birth date: today minus years and days (anos < 0: none)
    // A null pointer is written as SQL NULL; other text goes into ID_RESPONSAVEL before the form
    // opens the client.
    const char* responsavelAntes;
    const char* esperado;
  };
  // The age limit is tested on its edge: someone turning 18 today already counts as an adult, and
  // a missing birth date does not count as a child.
  const Caso casos[] = {
      {"17 anos, sem responsável", 17, 0, nullptr, "MAE"},
      {"18 anos hoje", 18, 0, nullptr, "CLIENTE"},
      {"sem nascimento", -1, 0, nullptr, "CLIENTE"},
      {"17 anos, cliente responsável", 17, 0, "CLIENTE", "MAE"},
      {"17 anos, o pai responsável", 17, 0, "PAI", "PAI"},
  };
  // Incremented before use, so the five cases take numbers 101 to 105, apart from the low numbers
  // such as 1, 3 and 5 that other tests open.
  int registro = 100;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++registro;
    // The row is written directly, so that each case controls the responsible that the form finds.
    // The CLIENTE case also gets document 123456, which lets the checks below see whether the old
    // document is cleared when the mother takes over.
    Exec(db(), QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, TIPODOC, MAE, CODCIDADE, TELEFONE, NASCIMENTO, "
                              "ID_RESPONSAVEL, RESPONSAVEL, DOC_RESPONSAVEL) VALUES (%1, 'CRIANÇA', 'FEMININO', 'IGN', "
                              "'ROSA LIMA', 1, '4133334444', %2, %3, %4, %5)")
                   .arg(registro)
                   .arg(c.anos < 0 ? QStringLiteral("NULL")
                                   : QStringLiteral("'%1'").arg(QDate::currentDate().addYears(-c.anos).toString(
                                         QStringLiteral("yyyy-MM-dd"))))
                   .arg(c.responsavelAntes ? QStringLiteral("'%1'").arg(QLatin1String(c.responsavelAntes))
                                           : QStringLiteral("NULL"))
                   .arg(c.responsavelAntes && QLatin1String(c.responsavelAntes) == QLatin1String("PAI")
                            ? QStringLiteral("'PAULO LIMA'")
                            : QStringLiteral("NULL"))
                   .arg(c.responsavelAntes ? QStringLiteral("'123456'") : QStringLiteral("NULL")));
    // One form serves all the cases, so the previous client is cleared before the next number is
    // typed.
    form->LimpaCadastro();
    Type(form->ZQDBEdtBtn1, QString::number(registro));
    // Leaving the code field is what opens the typed client.
    Leave(form->ZQDBEdtBtn1);
    Type(form->edtEndereco, QStringLiteral("RUA NOVA"));
    dialogs.Clear();
    ASSERT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // COALESCE turns a NULL document into a dash, since a NULL and an empty text would both read
    // as an empty string through toString.
    const QList<QVariantList> linha =
        Rows(QStringLiteral("SELECT ID_RESPONSAVEL, RESPONSAVEL, TIPO_DOC_RESPONSAVEL, COALESCE(DOC_RESPONSAVEL, '-') FROM CLIENTES "
                            "WHERE REGISTRO = %1")
                 .arg(registro));
    ASSERT_EQ(linha.size(), 1);
    EXPECT_EQ(linha[0][0].toString(), QLatin1String(c.esperado));
    // The name must come from the client's MAE column, and no document may remain, not even the
    // 123456 of the fourth case.
    if (QLatin1String(c.esperado) == QLatin1String("MAE")) {
      EXPECT_EQ(linha[0][1].toString(), QStringLiteral("ROSA LIMA"));
      EXPECT_EQ(linha[0][2].toString(), QStringLiteral("IGN"));
      EXPECT_EQ(linha[0][3].toString(), QStringLiteral("-"));
    } else if (QLatin1String(c.esperado) == QLatin1String("PAI")) {
      // The father's name and document must pass through the save unchanged.
      EXPECT_EQ(linha[0][1].toString(), QStringLiteral("PAULO LIMA"));
      EXPECT_EQ(linha[0][3].toString(), QStringLiteral("123456"));
    }
  }
}

TEST_F(CadClientesSimplificado, TheSaveRefusesBadInputWithTheFieldFocused) {
  struct Caso {
    const char* nome;
    // Runs after Novo has filled a valid form and spoils one thing, so the refusal can only come
    // from that change.
    std::function<void()> prepara;
    QString mensagem;
    QWidget* campo;
  };
  // The field pointers are copied here, so the list needs the form that SetUp built. The CPF ends
  // in 36 where its check digits would be 35.
  const QList<Caso> casos = {
      {"nascido em 1899", [&] { Type(form->edtNascimento, QStringLiteral("31/12/1899")); },
       QStringLiteral("A data de nascimento não aceita, verifique!"), form->edtNascimento},
      {"nascido amanhã", [&] { Type(form->edtNascimento, Hoje(0, 1)); },
       QStringLiteral("A data de nascimento não pode ser superior a data atual, verifique!"), form->edtNascimento},
      {"RG sem documento", [&] { form->cbxTipoDoc->setCurrentText(QStringLiteral("RG")); },
       QStringLiteral("Você deve informar algum documento para a identificação do cliente"), form->edtDocumento},
      {"PIS inválido",
       [&] {
         // The first ten digits give a weighted sum of 159, which leaves 5 modulo 11, so the check
         // digit would be 6 and the final 7 is wrong.
         form->cbxTipoDoc->setCurrentText(QStringLiteral("PIS"));
         form->edtDocumento->SetValue(QStringLiteral("12056605077"));
       },
       QStringLiteral("O número do PIS que foi informado é inválido"), form->edtDocumento},
      {"CPF inválido", [&] { form->edtCPF->SetValue(QStringLiteral("111.444.777-36")); },
       QStringLiteral("O número do CPF/CNPJ que foi informado é inválido"), form->edtCPF},
      {"mãe em branco", [&] { form->edtMae->SetValue(QString()); },
       QStringLiteral("O nome da mãe está em formato incorreto, por favor verifique!"), form->edtMae},
      {"telefone inválido", [&] { form->edtTelefone->SetValue(QStringLiteral("12")); },
       QStringLiteral("O número do telefone informado não é válido, por favor verifique!"), form->edtTelefone},
      {"segundo telefone inválido", [&] { form->edtTelefone2->SetValue(QStringLiteral("999")); },
       QStringLiteral("O número do telefone informado não é válido, por favor verifique!"), form->edtTelefone2},
  };
  // Taken once before the loop: neither filling the form nor any refused save may add a row.
  const int antes = Count(QStringLiteral("SELECT COUNT(*) FROM CLIENTES"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    form->LimpaCadastro();
    Novo(Hoje(40), QStringLiteral("ROSA D'ÁVILA"));
    c.prepara();
    // Cleared after the field is spoiled, so that only dialogs raised by the save are counted.
    // Exactly one is expected, so the save must stop at its first complaint.
    dialogs.Clear();
    EXPECT_FALSE(form->BitBtn1Click());
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    Settle();
    // Focus is read after Settle, because a focus change can depend on events still pending.
    EXPECT_EQ(Focused(), c.campo);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), antes);
  }
}

TEST_F(CadClientesSimplificado, ABirthDateIn1900IsAcceptedAndALegalEntitySkipsThePersonChecks) {
  // The first accepted day; 31/12/1899 is refused in the test above.
  Novo(QStringLiteral("01/01/1900"), QStringLiteral("ROSA D'ÁVILA"));
  EXPECT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();

  Type(form->ZQDBEdtBtn1, QStringLiteral("5"));
  Leave(form->ZQDBEdtBtn1);
  // This year would be refused for a person, but client 5 is a legal entity and the save must let
  // it through.
  Type(form->edtNascimento, QStringLiteral("01/01/1850"));
  Type(form->edtTelefone, QStringLiteral("4133334444"));
  dialogs.Clear();
  EXPECT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The test types neither the mother nor the sex, yet both must be filled in the saved row.
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAE, SEXO FROM CLIENTES WHERE REGISTRO = 5")).value(0),
            (QVariantList{QStringLiteral("SILVA COMERCIO LTDA"), QStringLiteral("MASCULINO")}));
}

TEST_F(CadClientesSimplificado, ATakenCpfShowsTheNoticeOfTheFullFormAndAFailedCheckRefuses) {
  Novo(Hoje(40), QStringLiteral("ROSA D'ÁVILA"));
  QString aviso;
  // Registered before the CPF is typed, since the notice opens while the field is being left. The
  // text is copied out for checking afterwards; if the cast fails, the ASSERT leaves only the
  // lambda and aviso stays empty, which fails the later check too.
  modal.Expect([&](QWidget* w) {
    auto* msg = qobject_cast<TfrmMsgClienteJaCadastrado*>(w);
    ASSERT_NE(msg, nullptr);
    aviso = msg->lblMensagem->text();
    EXPECT_EQ(msg->edtCodigo->text().toInt(), 1);
  });
  Type(form->edtCPF, TZQBaseServices::FormataCNPJ_CPF(kCpfJose));
  Leave(form->edtCPF);
  EXPECT_EQ(aviso, QStringLiteral("Este CPF esta cadastrado para o cliente"));
  Settle();
  EXPECT_EQ(Focused(), form->edtCPF);

  dialogs.Clear();
  // Makes the statements containing this text fail, so the save cannot tell whether the CPF is
  // taken and has to refuse.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("FROM CLIENTES C")); });
  // EXPECT and not ASSERT, so that a failure here still reaches the line that removes the
  // simulated fault.
  EXPECT_FALSE(form->BitBtn1Click());
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível verificar o CPF: falha simulada")))
      << dialogs.Last().text.toStdString();
  // Only the client that already had this CPF may hold it.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CPF_CLI = '%1'").arg(kCpfJose)), 1);
}

TEST_F(CadClientesSimplificado, AClientOpenedShowsItsCpfFormattedAndItsSaveCompletesTheDefaults) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->edtCPF->Value(), TZQBaseServices::FormataCNPJ_CPF(kCpfJose));
  // Showing the CPF with its punctuation must not count as an edit.
  EXPECT_FALSE(form->HaAlteracoes());
  Type(form->edtTelefone, QStringLiteral("41999998888"));
  ASSERT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The CPF goes back to the table without punctuation, and the house number is 10, not the SN
  // given to a new client.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CPF_CLI, TELEFONE, CEP, NUMERO, CD_RACA, ID_RESPONSAVEL FROM CLIENTES "
                                "WHERE REGISTRO = 1"))
                .value(0),
            (QVariantList{kCpfJose, QStringLiteral("41999998888"), QStringLiteral("80010000"), QStringLiteral("10"),
                          QStringLiteral("9999"), QStringLiteral("CLIENTE")}));
}

TEST_F(CadClientesSimplificado, ASecondPhoneThatIsNoPhoneIsRefusedNotDropped) {
  Novo(Hoje(40), QStringLiteral("ROSA D'ÁVILA"));
  // Text with no digits: if it were merely reduced to its digits it would look like an empty
  // optional phone and be lost silently.
  form->edtTelefone2->SetValue(QStringLiteral("O'Brien"));
  EXPECT_FALSE(form->BitBtn1Click());
  ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O número do telefone informado não é válido, por favor verifique!"));
  Settle();
  EXPECT_EQ(Focused(), form->edtTelefone2);
}

TEST_F(CadClientesSimplificado, TheKeyOpensTheClientSearchOfReleasedClientsAndThePickedClient) {
  // The handler must be in place before F6, because it drives the search while that window is
  // open. Enter on the grid picks the client found.
  modal.Expect([&](QWidget* w) {
    auto* s = qobject_cast<TfrmPesquisaClientesNovo*>(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TipoPesquisa(), QStringLiteral("LIBERADOS"));
    Type(s->edtSobrenome, QStringLiteral("SILVANA"));
    Click(s->btnPesquisar);
    PressEnter(s->grdClientes);
  });
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("MARIA SILVANA"));
  // The picked client is opened for editing, not as a new record.
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
}
