// The pharmacist record form: valid, unique CPF and unique CRF, checked when left and at save.
#include "support/ZQScreenTest.h"
#include "data/ZQSql.h"
#include "professionals/uCadFarmaceutico.h"

using namespace zq;
using namespace zq::test;

namespace {

// Drives the pharmacist form over one seeded row, CODIGO 1, whose CPF and CRF the tests run into.
// The row goes in before the form is created, and the form stays open for the whole test, so
// values from one step are still in the fields at the next. Messages pile up in dialogs, so each
// step clears it before counting. One test saves refused pairs and then a good one; the other
// reopens the seeded row.
class CadFarmaceutico : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO FARMACEUTICO (CODIGO, FARMACEUTICO, CPF, CRF) "
                              "VALUES (1, 'ANA LÚCIA', '39053344705', '12345')"));
    form = Keep(new TfrmCadFarmaceutico);
    Show(form);
    Settle();
  }
  TfrmCadFarmaceutico* form = nullptr;
};

}  // namespace

TEST_F(CadFarmaceutico, DocumentsAreCheckedWhenLeftAndAtSave) {
  PressEnter(form->ZQDBEdtBtn1);
  const int key = form->ZQDBEdtBtn1->Value().toInt();
  // Key 1 is taken by the seeded row, so a generated key has to be higher.
  ASSERT_GT(key, 1);
  Type(form->ZQDBEdit1, QStringLiteral("JOSÉ D'ÁVILA"));
  struct Caso {
    QString cpf, crf, mensagem;
    QWidget* campo;
  };
  // Each row stops at one check. 123.456.789-00 has wrong check digits (09 would be right), and
  // 390.533.447-05 is the seeded CPF with its mask, so the comparison has to ignore punctuation.
  // The last row needs a valid, unused CPF to get as far as the CRF, where 12.345 equals the
  // stored 12345.
  const QList<Caso> casos{
      {QStringLiteral("123.456.789-00"), QString(), QStringLiteral("Número de CPF inválido, verifique!"), form->ZQDBEdit10},
      {QString(), QString(), QStringLiteral("Número de CPF inválido, verifique!"), form->ZQDBEdit10},
      {QStringLiteral("390.533.447-05"), QString(), QStringLiteral("CPF duplicado, verifique!"), form->ZQDBEdit10},
      {QStringLiteral("11144477735"), QStringLiteral("12.345"), QStringLiteral("CRF duplicado, verifique!"), form->ZQDBEdit9},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem.toStdString() + " " + c.cpf.toStdString());
    dialogs.Clear();
    form->ZQDBEdit10->SetValue(c.cpf);
    form->ZQDBEdit9->SetValue(c.crf);
    // Never left: the save checks them itself.
    EXPECT_FALSE(form->BitBtn1Click());
    // Exactly one message: the save stops at the first check that fails.
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    Settle();
    EXPECT_EQ(Focused(), c.campo);
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM FARMACEUTICO")).toInt(), 1);
  }
  dialogs.Clear();
  // The last case left the duplicate 12.345 here.
  form->ZQDBEdit9->SetValue(QString());
  Type(form->ZQDBEdit10, QStringLiteral("11144477735"));
  Leave(form->ZQDBEdit10);
  EXPECT_EQ(form->ZQDBEdit10->Value(), QStringLiteral("111.444.777-35"));
  Type(form->ZQDBEdit9, QStringLiteral("98-765"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The masks exist on screen only: 98-765 is stored as 98765.
  EXPECT_EQ(Rows(QStringLiteral("SELECT FARMACEUTICO, CPF, CRF FROM FARMACEUTICO WHERE CODIGO = %1").arg(key)).value(0),
            (QVariantList{QStringLiteral("JOSÉ D'ÁVILA"), QStringLiteral("11144477735"), QStringLiteral("98765")}));
}

TEST_F(CadFarmaceutico, ItsOwnDocumentsAreNoDuplicateAndAFailedCheckRefuses) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdit10->Value(), QStringLiteral("390.533.447-05"));
  // Only the CRF lookup is made to fail, so the CPF check still runs normally. The fault has to be
  // removed before the second save below.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("FROM FARMACEUTICO WHERE CRF")); });
  Click(form->BitBtn1);
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível verificar o CRF:"))) << dialogs.Last().text.toStdString();
  dialogs.Clear();
  // The CPF and CRF are unchanged, so this save passes only if the duplicate search leaves out the
  // record's own row.
  Type(form->ZQDBEdit1, QStringLiteral("ANA LÚCIA PRADO"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT FARMACEUTICO, CPF, CRF FROM FARMACEUTICO WHERE CODIGO = 1")).value(0),
            (QVariantList{QStringLiteral("ANA LÚCIA PRADO"), QStringLiteral("39053344705"), QStringLiteral("12345")}));
}
