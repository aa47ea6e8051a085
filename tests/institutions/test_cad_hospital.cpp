// The hospital's record: row 1 of EMPRESA and its CNES, written together or not at all.
#include "support/ZQScreenTest.h"
#include "data/ZQIEValidador.h"
#include "data/ZQSql.h"
#include "institutions/uCadHospital.h"

using namespace zq;
using namespace zq::test;

namespace {

// A state registration of Paraná with both check digits right.
const QString kIEParana = QStringLiteral("1234567850");

// Holds no form of its own: tests call Abre when their data is ready, and again to see what a
// newly opened form loads. Preenche gives a form that would save, from which each test changes
// what it wants to check.
class CadHospital : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    host->SetzqInfoUserConnected(TUserInfo{1, QStringLiteral("ADMINISTRADOR"), false, true, 0});
    // Two cities in different states, PR under key 1 and SP under key 2, so that one state
    // registration can be right for the first and wrong for the second.
    Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (1, 'CURITIBA', '4106902', "
                              "'80000000', 'PR')"));
    Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (2, 'SÃO PAULO', '3550308', "
                              "'01000000', 'SP')"));
  }
  // Makes a new form on each call. Rows that the form should find, or find missing, have to be
  // prepared before calling it.
  TfrmCadHospital* Abre() {
    auto* form = Keep(new TfrmCadHospital);
    Show(form);
    Settle();
    return form;
  }
  // Every required field, valid.
  void Preenche(TfrmCadHospital* f) {
    Type(f->edtRazaoSocial, QStringLiteral("HOSPITAL SÃO JOSÉ D'ÁVILA"));
    Type(f->lkpTpLogradouro, QStringLiteral("081"));
    Type(f->edtEndereco, QStringLiteral("XV DE NOVEMBRO"));
    Type(f->edtNumero, QStringLiteral("100"));
    Type(f->edtBairro, QStringLiteral("CENTRO"));
    // The lookup takes the key of the CEP row, so 1 is Curitiba in PR. The IBGE code on the next
    // line is that row's CODMUNICIPIO.
    Type(f->lkpCidade, QStringLiteral("1"));
    Type(f->edtIBGE, QStringLiteral("4106902"));
    Type(f->edtCEP, QStringLiteral("80010-000"));
    Type(f->edtCNPJ, QStringLiteral("11444777000161"));
    // Left empty because the registration is optional; a test that needs one types it afterwards.
    Type(f->edtIE, QString());
    Type(f->edtTelefone, QStringLiteral("4133334444"));
    Type(f->edtCNES, QStringLiteral("1234567"));
    // Leaves the last edit so that its text is handled like that of the others, which lose the
    // focus when the next one is typed.
    Leave(f->edtCNES);
  }
  // Joins the columns with a bar so that a whole row compares as one string. A NULL, an empty text
  // and a missing row all give an empty string for one column, which the tests read as nothing
  // saved.
  QString Empresa(const QString& colunas) const {
    QStringList t;
    for (const QVariant& v : Rows(QStringLiteral("SELECT %1 FROM EMPRESA WHERE REGISTRO = 1").arg(colunas)).value(0))
      t << v.toString();
    return t.join(QLatin1Char('|'));
  }
  // The CNES is kept outside EMPRESA, as a configuration value. An invalid QVariant is what the
  // tests take to mean that none was stored.
  QVariant Cnes() const {
    return Scalar(db(), QStringLiteral("SELECT VL_CONFIG FROM GLO_CONFIG_SYSTEM WHERE NM_TABELA = 'EMPRESA' AND "
                                       "NM_CHAVE = 'FL_CNES_HOSPITAL' AND NR_SISTEMA = 1"));
  }
};

}  // namespace

TEST_F(CadHospital, SavesTheRowAndTheCnesAndTheHostReadsThemAgain) {
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QString());  // read and cached before the change
  auto* form = Abre();
  Preenche(form);
  // Checks the test data first: if this number were not valid for PR, the cases below would fail
  // for the wrong reason.
  ASSERT_TRUE(TZQIEValidador::Valida(QStringLiteral("PR"), kIEParana));
  // The cases are a valid PR number with the SP city, the same number with its last digit changed
  // from 0 to 1, and the matching pair. The accepted one has to come last, because the refused
  // ones assert that nothing has been stored yet.
  struct Caso {
    QString ie;
    const char* cidade;
    bool aceita;
  };
  // The registration is optional; when given it must be valid for the chosen city's state.
  for (const Caso& c : {Caso{kIEParana, "2", false}, Caso{QStringLiteral("1234567851"), "1", false},
                        Caso{kIEParana, "1", true}}) {
    SCOPED_TRACE((c.ie + QLatin1Char('/') + QLatin1String(c.cidade)).toStdString());
    dialogs.Clear();
    Type(form->lkpCidade, QString::fromLatin1(c.cidade));
    Type(form->edtIE, c.ie);
    Leave(form->edtIE);
    const bool gravou = form->btnGravarClick();
    EXPECT_EQ(gravou, c.aceita);
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    if (!c.aceita) {
      EXPECT_EQ(dialogs.Last().text, QStringLiteral("Inscrição estadual inválida"));
      // Lets pending events run before the focus is read, since a focus change may still be
      // waiting in the queue.
      Settle();
      EXPECT_EQ(Focused(), form->edtIE);
      EXPECT_EQ(Empresa(QStringLiteral("FORNECEDOR")), QString());
      EXPECT_FALSE(Cnes().isValid());
    } else {
      EXPECT_EQ(dialogs.Last().text, QStringLiteral("Dados gravados com sucesso!"));
      EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Gravação!"));
    }
  }
  // What is stored differs from what was typed: the CEP loses its hyphen, 4133334444 becomes
  // (41)3333-4444, and UF comes from the chosen city, as the test never types it.
  EXPECT_EQ(Empresa(QStringLiteral("FORNECEDOR, CD_TP_LOGRADOURO, CD_CIDADE, UF, CEP, CGC, INSCEST, TELEFONE")),
            QStringLiteral("HOSPITAL SÃO JOSÉ D'ÁVILA|081|1|PR|80010000|11444777000161|1234567850|(41)3333-4444"));
  EXPECT_EQ(Cnes().toString(), QStringLiteral("1234567"));
  // The company name was read as empty at the start of the test, so getting the new one proves
  // that the save made the host drop its cached copy.
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QStringLiteral("HOSPITAL SÃO JOSÉ D'ÁVILA"));

  // Opened again: the row and the CNES as saved.
  auto* again = Abre();
  EXPECT_EQ(again->edtCNES->Value(), QStringLiteral("1234567"));
  EXPECT_EQ(again->edtCNPJ->text(), QStringLiteral("11.444.777/0001-61"));
  EXPECT_EQ(again->edtCEP->text(), QStringLiteral("80010-000"));
}

TEST_F(CadHospital, RequiredFieldsInOrder) {
  auto* form = Abre();
  Preenche(form);
  struct Caso {
    TZQEdit* campo;
    QString valor;
    QString mensagem;
  };
  // Each case spoils one field of a valid form and expects the message for that field alone. The
  // CNPJ appears twice: empty, and with its last check digit changed from 1 to 2.
  for (const Caso& c : {Caso{form->edtRazaoSocial, {}, QStringLiteral("Informe o nome do hospital")},
                        Caso{form->edtBairro, {}, QStringLiteral("Informe o bairro do endereço do hospital")},
                        Caso{form->edtCNPJ, {}, QStringLiteral("Informe o CNPJ do hospital")},
                        Caso{form->edtCNPJ, QStringLiteral("11444777000162"), QStringLiteral("O CNPJ é inválido")},
                        Caso{form->edtTelefone, {}, QStringLiteral("Informe o telefone do hospital")}}) {
    SCOPED_TRACE(c.mensagem.toStdString());
    TZQEdit* campo = c.campo;
    // The valid value is put back at the end of the pass; otherwise the next case would stop at
    // this field and show the wrong message.
    const QString antes = campo->Value();
    Type(campo, c.valor);
    dialogs.Clear();
    EXPECT_FALSE(form->btnGravarClick());
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    EXPECT_EQ(dialogs.Last().icon, DlgIcon::Warning);
    Settle();
    EXPECT_EQ(Focused(), campo);
    EXPECT_EQ(Empresa(QStringLiteral("FORNECEDOR")), QString());
    Type(campo, antes);
  }
}

// The row and the CNES are one save: a failure of either writes neither.
TEST_F(CadHospital, AFailedWriteStoresNeitherTheRowNorTheCnes) {
  // The first pass makes the write of the row fail and the second the write of the CNES, so both
  // halves of the save are shown to undo the other.
  for (const char* falha : {"UPDATE EMPRESA", "GLO_CONFIG_SYSTEM"}) {
    SCOPED_TRACE(falha);
    auto* form = Abre();
    Preenche(form);
    dialogs.Clear();
    const QString alvo = QString::fromLatin1(falha);
    // Statements that begin with SELECT are let through, so the form can still read both tables
    // and only the write fails. The lambda refers to alvo by reference, so it must be removed
    // before this pass of the loop ends.
    sql::InjetarFalha([&](const QString& s) { return s.contains(alvo) && !s.trimmed().startsWith(QStringLiteral("SELECT")); });
    EXPECT_FALSE(form->btnGravarClick());
    sql::RemoverFalha();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("falha simulada"))) << dialogs.Last().text.toStdString();
    EXPECT_EQ(Empresa(QStringLiteral("FORNECEDOR")), QString());
    EXPECT_FALSE(Cnes().isValid());
    // The typing is kept for another try.
    EXPECT_EQ(form->edtRazaoSocial->Value(), QStringLiteral("HOSPITAL SÃO JOSÉ D'ÁVILA"));
    // Closes this form so that the second pass starts from a newly opened one.
    form->Fechar();
    Settle();
  }
}

TEST_F(CadHospital, AMissingRowIsCreatedAsRowOneAndTheCustomerCodeIsFixedOnceSet) {
  // Without the row, the save has to insert one instead of updating it. This must happen before
  // Abre, as the form reads the table when it opens.
  Exec(db(), QStringLiteral("DELETE FROM EMPRESA"));
  auto* form = Abre();
  EXPECT_FALSE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtCodCliente));
  Preenche(form);
  Type(form->edtCodCliente, QStringLiteral("4321"));
  EXPECT_TRUE(form->btnGravarClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // LIST joins the keys of all rows with commas, so a plain 1 proves both that there is a single
  // row and that its key is 1.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT LIST(REGISTRO) FROM EMPRESA")).toString(), QStringLiteral("1"));
  EXPECT_EQ(Empresa(QStringLiteral("ZQ_CODCLIENTE")), QStringLiteral("4321"));
  auto* again = Abre();
  // The code could be typed while none was stored; now that 4321 is saved, a newly opened form
  // must lock it.
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(again->edtCodCliente));
}
