// The health plans record form.
#include "support/ZQScreenTest.h"
#include "institutions/uCadConvenios.h"

using namespace zq;
using namespace zq::test;

namespace {

// Each test starts with the form shown and no plan open. A plan is opened through the key edit, by
// pressing Enter for a new one or by typing a key and leaving, and the stored result is then read
// back with Row.
class CadConvenios : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    form = Keep(new TfrmCadConvenios);
    Show(form);
    Settle();
  }
  // When no row has the key, value(0) gives an empty list, so a comparison with expected columns
  // fails cleanly instead of reading out of range.
  QVariantList Row(int key, const QString& columns) const {
    return Rows(QStringLiteral("SELECT %1 FROM CONVENIOS WHERE COD = %2").arg(columns).arg(key)).value(0);
  }
  TfrmCadConvenios* form = nullptr;
};

}  // namespace

TEST_F(CadConvenios, ANewPlanNeedsATypeAndGetsItsDefaults) {
  // Enter on the empty key edit starts a new plan and assigns its key. The key is kept here
  // because the saved row is looked up by it at the end.
  PressEnter(form->ZQDBEdtBtn1);
  const int key = form->ZQDBEdtBtn1->Value().toInt();
  ASSERT_GT(key, 0);
  // Nothing is preselected: -1 is Qt's index for no choice, and it is what makes the first save
  // below fail.
  EXPECT_EQ(form->cbTipoConvenio->currentIndex(), -1);
  Type(form->ZQDBEdit1, QStringLiteral("unimed regional"));
  Leave(form->ZQDBEdit1);
  // The name goes to the legal name, and leaving the legal name to the trade name.
  EXPECT_EQ(form->edtRazaoSocial->Value(), QStringLiteral("UNIMED REGIONAL"));

  Click(form->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("É necessário informar o tipo do convênio, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Campo obrigatório!"));
  EXPECT_EQ(Focused(), form->cbTipoConvenio);
  // The refusal must come before any write, so the table is still empty.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CONVENIOS")).toInt(), 0);
  // Closes the drop-down list in case the refusal opened it; an open popup would take the input
  // meant for the fields below.
  form->cbTipoConvenio->hidePopup();

  // The stored type is the combo index plus one: index 7 is saved as 8, the value expected in
  // TP_CONVENIO.
  form->cbTipoConvenio->setCurrentIndex(7);
  Focus(form->edtRazaoSocial);
  Leave(form->edtRazaoSocial);
  EXPECT_EQ(form->edtNomeFantasia->Value(), QStringLiteral("UNIMED REGIONAL"));
  Type(form->edtCdOperadora, QStringLiteral("345678"));
  Type(form->edtCNPJ, QStringLiteral("11444777000161"));
  Leave(form->edtCNPJ);
  // The edit shows the number with its punctuation while the column keeps only the 14 digits, as
  // the row comparison below shows.
  EXPECT_EQ(form->edtCNPJ->Value(), QStringLiteral("11.444.777/0001-61"));
  Click(form->BitBtn1);
  // Still the one message from the refused save, so the second save went through silently.
  EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // Only the names, the type, the operator code and the CNPJ were entered. The values from
  // EXIGE_GUIA onwards are defaults that a new plan must receive without the user touching them.
  EXPECT_EQ(Row(key, QStringLiteral("CONVENIO, TP_CONVENIO, RAZAO_SOCIAL, NOME_FANTASIA, CD_OPERADORA, CNPJ, "
                                    "EXIGE_GUIA, PERC_DIARIA, PERC_OUTROS, VL_CH, NR_SEQUENCIA_LOTE, "
                                    "FL_GUIA_INDIVIDUAL_PRESTADOR, ATIVO")),
            (QVariantList{QStringLiteral("UNIMED REGIONAL"), 8, QStringLiteral("UNIMED REGIONAL"),
                          QStringLiteral("UNIMED REGIONAL"), QStringLiteral("345678"), QStringLiteral("11444777000161"),
                          QStringLiteral("F"), 100.0, 100.0, 0.0, QStringLiteral("000000000"), QStringLiteral("F"),
                          QStringLiteral("T")}));
}

TEST_F(CadConvenios, OperatorFieldsBelongToPrivateOperatorsOnly) {
  // EXIGE_GUIA is left NULL on purpose: saving this older kind of row must turn it into F, which
  // the last comparison checks.
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO, CD_OPERADORA, CNPJ, EXIGE_GUIA) "
                            "VALUES (3, 'SAUDE TOTAL', 8, '312345', '11444777000161', NULL)"));
  Type(form->ZQDBEdtBtn1, QStringLiteral("3"));
  Leave(form->ZQDBEdtBtn1);
  // Loading applies the same offset in reverse: type 8 selects index 7.
  EXPECT_EQ(form->cbTipoConvenio->currentIndex(), 7);
  EXPECT_EQ(form->edtCNPJ->Value(), QStringLiteral("11.444.777/0001-61"));
  EXPECT_FALSE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtCdOperadora));

  // Another type makes them read-only at once, and saving stores the placeholders.
  form->cbTipoConvenio->setCurrentIndex(0);
  for (QWidget* w : QList<QWidget*>{form->edtRazaoSocial, form->edtNomeFantasia, form->edtCdOperadora, form->edtCNPJ,
                                    form->edtDtRegistro, form->edtCdHospitalConvenio})
    EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(w));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The operator code and CNPJ that the row had are overwritten: eight zeros for the two codes,
  // fourteen for the CNPJ and 1 January 2000 for the date. Index 0 is stored as type 1.
  EXPECT_EQ(Row(3, QStringLiteral("TP_CONVENIO, CD_OPERADORA, CNPJ, CD_HOSPITAL_CONVENIO, DT_REGISTRO, EXIGE_GUIA")),
            (QVariantList{1, QStringLiteral("00000000"), QStringLiteral("00000000000000"), QStringLiteral("00000000"),
                          QDate(2000, 1, 1), QStringLiteral("F")}));

  // Back to a private operator: editable again.
  Type(form->ZQDBEdtBtn1, QStringLiteral("3"));
  // Loads the plan as just saved, with type 1, so its operator fields start read-only and the next
  // line has to unlock them.
  Leave(form->ZQDBEdtBtn1);
  form->cbTipoConvenio->setCurrentIndex(7);
  EXPECT_FALSE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtCdOperadora));
}

TEST_F(CadConvenios, ChoosingATypeWithNoPlanOpenDoesNotCrash) {
  // The change handler runs with no record behind the form, so it must cope with that. The save
  // then answers with one message and inserts nothing.
  form->cbTipoConvenio->setCurrentIndex(0);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CONVENIOS")).toInt(), 0);
}

TEST_F(CadConvenios, NumbersTakeADecimalCommaAndAnUntouchedPlanIsNoChange) {
  // Most columns are left out and so hold NULL or their database default. Filling the form from
  // such a row must not count as an edit.
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO, CNPJ) VALUES (4, 'DPVAT', 4, '00000000000000')"));
  Type(form->ZQDBEdtBtn1, QStringLiteral("4"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_FALSE(form->HaAlteracoes());

  // The type alone is a change.
  form->cbTipoConvenio->setCurrentIndex(1);
  // The plan was loaded with type 4, which is index 3; index 1 makes it type 2. The combo has to
  // be part of the comparison, or closing the form could lose this change unnoticed.
  EXPECT_TRUE(form->HaAlteracoes());

  // Found through its field name. The cast gives null if the control is of another class, and the
  // assertion then stops the test before it is used.
  auto* ch = qobject_cast<TZQDBEdit*>(form->GetControlByField(QStringLiteral("VL_CH")));
  ASSERT_NE(ch, nullptr);
  // A dot is the thousands separator in this notation, as in 1.234,56. Refusing 0.345 avoids
  // storing it as some other number.
  Type(ch, QStringLiteral("0.345"));
  Leave(ch);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Use vírgula como separador decimal no campo \"Valor CH\" (por exemplo 1.234,56), verifique!"));
  EXPECT_EQ(Focused(), ch);
  // No Leave this time: the save button is clicked straight after typing, and the value must still
  // reach the column, as 0.345.
  Type(ch, QStringLiteral("0,345"));
  Click(form->BitBtn1);
  EXPECT_EQ(Row(4, QStringLiteral("VL_CH, TP_CONVENIO")), (QVariantList{0.345, 2}));
}
