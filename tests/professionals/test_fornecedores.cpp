// The supplier record form: valid and unused CNPJ/CPF, state registration typing, deletion
// of a supplier with invoices, and two workstations saving the same document.
#include "support/ZQScreenTest.h"
#include "data/ZQSql.h"
#include "professionals/uCadFornecedores.h"

#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

// Takes the supplier form through refused and accepted documents, a CEP check, a blocked deletion
// and a race between two connections. The fixture seeds supplier 1 and city 6 before it creates
// the form, and the tests then type into the controls and compare the messages with the rows
// stored. The race test has a fixture without seeds, because it opens its own database copy twice
// and builds its own form. Messages accumulate in dialogs until a test clears them.
class CadFornecedores : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO FORNECED (REGISTRO, FORNECEDOR, CGC) VALUES (1, 'DISTRIBUIDORA SÃO JOÃO', "
                              "'11444777000161')"));
    // The city carries its state and its own CEP, which the CEP check in the first test needs.
    Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (6, 'QUATRO BARRAS', "
                              "'4120804', '83420000', 'PR')"));
    form = Keep(new TfrmCadFornecedores);
    Show(form);
    Settle();
  }
  TfrmCadFornecedores* form = nullptr;
};

}  // namespace

TEST_F(CadFornecedores, ANewSupplierNeedsAValidUnusedDocument) {
  PressEnter(form->ZQDBEdtBtn1);
  const int key = form->ZQDBEdtBtn1->Value().toInt();
  ASSERT_GT(key, 1);
  // A new record starts with ISENTO already filled in.
  EXPECT_EQ(form->ZQDBEdtINSCEST->Value(), QStringLiteral("ISENTO"));
  Type(form->ZQDBEdit1, QStringLiteral("Farma \"Boa Saúde\" D'Oeste"));
  struct Caso {
    const char* doc;
    QString mensagem;
  };
  // 11.444.777/0001-62 fails on its last check digit, 61 being right. 11444777000161 is valid but
  // belongs to supplier 1, and is typed without a mask to show that it still matches. The message
  // has to name the owner.
  for (const Caso& c : {Caso{"11.444.777/0001-62", QStringLiteral("Cnpj/Cpf Inválido, verifique")},
                        Caso{"11444777000161", QStringLiteral("O Fornecedor DISTRIBUIDORA SÃO JOÃO esta cadastrado com o "
                                                              "mesmo CNPJ/CPF")}}) {
    SCOPED_TRACE(c.doc);
    dialogs.Clear();
    Type(form->ZQDBEdtCGC, QString::fromLatin1(c.doc));
    Leave(form->ZQDBEdtCGC);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    Settle();
    EXPECT_EQ(Focused(), form->ZQDBEdtCGC);
    // And the save refuses it too.
    EXPECT_FALSE(form->BitBtn1Click());
    // dialogs is not cleared after the field was left, so the count goes from 1 to 2: the save
    // repeats the check and adds one message of its own.
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM FORNECED")).toInt(), 1);
  }
  dialogs.Clear();
  // The same field takes a CPF: eleven digits get the CPF mask, fourteen the CNPJ one.
  Type(form->ZQDBEdtCGC, QStringLiteral("39053344705"));
  Leave(form->ZQDBEdtCGC);
  EXPECT_EQ(form->ZQDBEdtCGC->Value(), QStringLiteral("390.533.447-05"));
  // A CEP outside the city's state is refused (Quatro Barras, PR, has its own CEP).
  Type(form->ZQLkpCOD_CIDADE, QStringLiteral("6"));
  Leave(form->ZQLkpCOD_CIDADE);
  // 01001-000 is a CEP of São Paulo, while city 6 is in PR.
  Type(form->edtCEP, QStringLiteral("01001-000"));
  Leave(form->edtCEP);
  ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  Settle();
  EXPECT_EQ(Focused(), form->edtCEP);
  dialogs.Clear();
  Type(form->edtCEP, QStringLiteral("83420-000"));
  // The state registration keeps only the digits and the letters of "ISENTO", upper-cased.
  form->ZQDBEdtINSCEST->clear();
  Focus(form->ZQDBEdtINSCEST);
  // The keys are sent one at a time so that the field's filter sees each of them: six letters are
  // kept and upper-cased, while the hyphen, the slash and the x are dropped. The field was cleared
  // first, since the default ISENTO would otherwise mix with the result.
  QTest::keyClicks(form->ZQDBEdtINSCEST, QStringLiteral("isento-/x"));
  EXPECT_EQ(form->ZQDBEdtINSCEST->text(), QStringLiteral("ISENTO"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // CGC and CEP are stored without their masks, and the quotes in the name survive unchanged.
  // TP_REGISTRO comes out as J although the test never sets it.
  EXPECT_EQ(Rows(QStringLiteral("SELECT FORNECEDOR, CGC, CEP, INSCEST, TP_REGISTRO FROM FORNECED WHERE REGISTRO = %1").arg(key))
                .value(0),
            (QVariantList{QStringLiteral("Farma \"Boa Saúde\" D'Oeste"), QStringLiteral("39053344705"),
                          QStringLiteral("83420000"), QStringLiteral("ISENTO"), QStringLiteral("J")}));
}

TEST_F(CadFornecedores, OwnDocumentIsNoDuplicateAndInvoicesKeepTheSupplier) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdtCGC->Value(), QStringLiteral("11.444.777/0001-61"));
  // Entering and leaving without typing checks the loaded CNPJ again; silence shows that the
  // supplier's own row is left out of the search.
  Focus(form->ZQDBEdtCGC);
  Leave(form->ZQDBEdtCGC);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();

  // The invoice is added after the supplier was loaded, so the deletion has to look for invoices
  // when the button is clicked.
  Exec(db(), QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CODIGONF, FORNECEDOR) VALUES (1, '123', 1)"));
  Click(form->BitBtn2);
  // Only the last message is pinned; others may come before it.
  ASSERT_GE(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Este fornecedor possui notas fiscais de entrada, não poderá ser excluído, verifique!"));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM FORNECED")).toInt(), 1);
}

// Two workstations on the server save the same document: the second one's check ran before
// the first one's row was committed, so only the unique index stands between them. The first
// workstation's row is committed at the moment the second one writes its own.
class CadFornecedoresServer : public ScreenTest {};

TEST_F(CadFornecedoresServer, TwoWorkstationsSavingTheSameDocument) {
  ZQ_REQUIRE_TEST_SERVER();
  // The directory is deleted when dir goes out of scope, so both connections are closed before the
  // test ends.
  QTemporaryDir dir;
  const QString alvo = ServerTemplateCopy(dir);
  ASSERT_FALSE(alvo.isEmpty());
  QString erro;
  ASSERT_TRUE(OpenOnTestServer(alvo, QStringLiteral("ws1"), &erro)) << erro.toStdString();
  ASSERT_TRUE(OpenOnTestServer(alvo, QStringLiteral("ws2"), &erro)) << erro.toStdString();
  const QSqlDatabase ws1 = QSqlDatabase::database(QStringLiteral("ws1"));
  const QSqlDatabase ws2 = QSqlDatabase::database(QStringLiteral("ws2"));
  {
    // The form lives in an inner block so that it is destroyed before its connection is closed.
    TfrmCadFornecedores f;
    // Both the form and its dataset are moved to ws2 before the form is shown; ws1 plays the other
    // workstation.
    f.SetConnection(ws2);
    f.ZQDataSet1->SetConnection(ws2);
    Show(&f);
    Settle();
    PressEnter(f.ZQDBEdtBtn1);
    Type(f.ZQDBEdit1, QStringLiteral("SEGUNDA ESTAÇÃO"));
    Type(f.ZQDBEdtCGC, QStringLiteral("11.222.333/0001-81"));
    Leave(f.ZQDBEdtCGC);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    bool correu = false;
    // The fault hook serves here as a trigger, not as a failure: it returns false for every
    // statement, so the form's own INSERT still goes ahead after ws1 has written its row. correu
    // is set before Exec, so that the nested INSERT cannot start another one if it reaches the
    // hook too.
    sql::InjetarFalha([&](const QString& s) {
      if (!correu && s.startsWith(QStringLiteral("INSERT INTO FORNECED"))) {
        correu = true;
        Exec(ws1, QStringLiteral("INSERT INTO FORNECED (REGISTRO, FORNECEDOR, CGC) VALUES (900, 'PRIMEIRA ESTAÇÃO', "
                                 "'11222333000181')"));
      }
      return false;
    });
    EXPECT_FALSE(f.BitBtn1Click());
    sql::RemoverFalha();
    EXPECT_TRUE(correu);
    ASSERT_EQ(dialogs.Count(), 1);
    // The index gives no owner's name, so this text is more general than the one shown when the
    // field is left.
    EXPECT_EQ(dialogs.Last().text, QStringLiteral("Outro fornecedor está cadastrado com o mesmo CNPJ/CPF"));
  }
  // LIST joins the names of all matching rows, so a single name proves that the second row was not
  // stored.
  EXPECT_EQ(Scalar(ws1, QStringLiteral("SELECT LIST(FORNECEDOR) FROM FORNECED WHERE CGC = '11222333000181'")).toString(),
            QStringLiteral("PRIMEIRA ESTAÇÃO"));
  QSqlDatabase::database(QStringLiteral("ws1")).close();
  QSqlDatabase::database(QStringLiteral("ws2")).close();
}
