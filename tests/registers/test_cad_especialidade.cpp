// The GLO_ESPECIALIDADES record form, end to end, shown in an MDI area as the host shows it.
#include "support/ZQScreenTest.h"
#include "registers/uCadEspecialidade.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace zq;
using namespace zq::test;

namespace {

// The screen with every hook recorded; possoGravarCadastro can refuse like a screen does.
class TracedEspecialidade : public TfrmCadEspecialidade {
 public:
  using TfrmCadEspecialidade::TfrmCadEspecialidade;
  // Each hook appends its name as it runs, so comparing the whole list checks the order and also
  // reveals a hook that ran twice or not at all.
  QStringList trace;
  // Makes possoGravarCadastro refuse, which stops the save before executeBeforeSave.
  bool refuse = false;
  // Stops the save later than refuse does: the dataset is already being written and
  // executeBeforeSave has run.
  bool abortPost = false;

 protected:
  void executeBeforeValidation() override { trace << QStringLiteral("beforeValidation"); }
  // The call is traced before the decision, so a refused save still leaves its mark. On refusal
  // the hook itself shows the message and moves the focus, then returns false.
  bool possoGravarCadastro() override {
    trace << QStringLiteral("possoGravar");
    if (!refuse) return true;
    MsgInformation(QStringLiteral("Descrição recusada"), this);
    FocarCampo(ZQDBEdit1);
    return false;
  }
  // The flag is written as a digit: beforeSave:1 for a new record, beforeSave:0 for an existing
  // one.
  void executeBeforeSave() override { trace << QStringLiteral("beforeSave:%1").arg(RegistroNovo()); }
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override {
    // The inherited step runs first, so the override adds to it instead of replacing it.
    TfrmCadEspecialidade::ZQDataSet1AntesDeGravar(ds);
    trace << QStringLiteral("antesDeGravar");
    if (abortPost) {
      MsgWarning(QStringLiteral("Gravação recusada pela tela"), this);
      // The message comes before the abort, and the test expects no second one from the form.
      ds.Abort();
    }
  }
  bool executeAfterSave() override {
    trace << QStringLiteral("afterSave");
    return true;
  }
  bool possoExcluirCadastro() override {
    trace << QStringLiteral("possoExcluir");
    return true;
  }
  void executeBeforeDelete() override { trace << QStringLiteral("beforeDelete"); }
  void executeAfterDelete() override { trace << QStringLiteral("afterDelete"); }
};

// Hosts the traced form in an MDI area over three rows. The form belongs to its subwindow and the
// subwindow to the area, so the form pointer is only borrowed and dangles once either is
// destroyed.
class CadEspecialidade : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The inserts name no columns, so they depend on the table's order: key, name, active flag.
    // Row 3 is the inactive one.
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (2, 'PEDIATRIA', 'T')"));
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (3, 'HOMEOPATIA', 'F')"));
    area = std::make_unique<QMdiArea>();
    form = new TracedEspecialidade;
    QMdiSubWindow* sub = area->addSubWindow(form);
    // Closing the subwindow destroys it together with the form inside, which the closing test
    // relies on.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    Show(area.get());
    sub->show();
    Settle();
    form->activateWindow();
    Settle();
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down, so it never outlives what ScreenTest set
    // up for it.
    area.reset();
    ScreenTest::TearDown();
  }
  // Returns an empty list when the key has no row, which the deletion test uses as proof that the
  // row is gone.
  QVariantList Row(int key) const {
    return Rows(QStringLiteral("SELECT CD_ESPECIALIDADE, NM_ESPECIALIDADE, FL_ATIVO FROM GLO_ESPECIALIDADES "
                               "WHERE CD_ESPECIALIDADE = %1").arg(key))
        .value(0);
  }
  int Count() const { return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_ESPECIALIDADES")).toInt(); }

  std::unique_ptr<QMdiArea> area;
  TracedEspecialidade* form = nullptr;
};

TEST_F(CadEspecialidade, OpensInTheMdiAreaWaitingForAKey) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Especialidades"));
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDataSet1->TableName(), QStringLiteral("GLO_ESPECIALIDADES"));
}

TEST_F(CadEspecialidade, ATypedKeyOpensItsRowAndASavedChangeIsWritten) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("2"));
  // Leaving the key field is what loads the row: the dataset goes into edit state and the focus
  // moves on to the description.
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("PEDIATRIA"));
  EXPECT_TRUE(form->chkAtivo->isChecked());
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
  EXPECT_EQ(Focused(), form->ZQDBEdit1);

  Type(form->ZQDBEdit1, QStringLiteral("PEDIATRIA GERAL"));
  // The box was loaded as checked, so one click turns the stored flag from T to F.
  Click(form->chkAtivo);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(2), (QVariantList{2, QStringLiteral("PEDIATRIA GERAL"), QStringLiteral("F")}));
  // The 0 marks an existing record. antesDeGravar comes after beforeSave because it belongs to the
  // dataset's write, and afterSave runs only once that write has succeeded.
  EXPECT_EQ(form->trace, (QStringList{QStringLiteral("beforeValidation"), QStringLiteral("possoGravar"),
                                      QStringLiteral("beforeSave:0"), QStringLiteral("antesDeGravar"),
                                      QStringLiteral("afterSave")}));
  // Back to an empty form waiting for the next key.
  EXPECT_TRUE(form->ZQDBEdtBtn1->text().isEmpty());
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
}

TEST_F(CadEspecialidade, EnterOnAnEmptyKeyStartsANewRowWithAGeneratedKey) {
  PressEnter(form->ZQDBEdtBtn1);
  const int key = form->ZQDBEdtBtn1->text().toInt();
  // The seeded rows occupy keys 1 to 3.
  EXPECT_GT(key, 3);
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  EXPECT_TRUE(form->chkAtivo->isChecked());
  EXPECT_EQ(Focused(), form->ZQDBEdit1);

  Type(form->ZQDBEdit1, QStringLiteral("NEUROLOGIA"));
  PressEnter(form->ZQDBEdit1);
  Click(form->BitBtn1);
  EXPECT_EQ(Row(key), (QVariantList{key, QStringLiteral("NEUROLOGIA"), QStringLiteral("T")}));
  EXPECT_TRUE(form->trace.contains(QStringLiteral("beforeSave:1")));
  // The saved key can still be read here, although the key field is emptied after a save.
  EXPECT_EQ(form->CodigoGravado().toInt(), key);
}

TEST_F(CadEspecialidade, ATypedKeyWithNoRowStartsOneCarryingIt) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("50"));
  Leave(form->ZQDBEdtBtn1);
  // An unknown key is not an error: it opens a new record that keeps the typed 50 instead of a
  // generated key.
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
  Type(form->ZQDBEdit1, QStringLiteral("GERIATRIA"));
  Click(form->BitBtn1);
  EXPECT_EQ(Row(50), (QVariantList{50, QStringLiteral("GERIATRIA"), QStringLiteral("T")}));
}

TEST_F(CadEspecialidade, ARefusedSaveWritesNothingAndFocusesTheFieldAtFault) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("50"));
  Leave(form->ZQDBEdtBtn1);
  // The description is required (a NOT NULL column).
  Click(form->BitBtn1);
  // Comparing the whole list also proves that there was only one message.
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O campo \"Descrição\" é obrigatório, verifique!")});
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  EXPECT_EQ(Count(), 3);
  // The required fields are checked before the screen's own hook, so possoGravarCadastro can count
  // on them being filled.
  EXPECT_FALSE(form->trace.contains(QStringLiteral("possoGravar")));

  // The screen's own check refuses.
  form->refuse = true;
  Type(form->ZQDBEdit1, QStringLiteral("GERIATRIA"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Descrição recusada"));
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  EXPECT_EQ(Count(), 3);
  EXPECT_FALSE(form->trace.contains(QStringLiteral("beforeSave:1")));
  // A refusal leaves the record open for insertion, so the user can correct it and save again.
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsInsert);
}

TEST_F(CadEspecialidade, APostAbortedByTheScreenShowsOnlyItsOwnMessage) {
  form->abortPost = true;
  Type(form->ZQDBEdtBtn1, QStringLiteral("50"));
  Leave(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("GERIATRIA"));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Gravação recusada pela tela")});
  EXPECT_EQ(Count(), 3);
  // An aborted write ends the save there, so executeAfterSave may assume that the row was written.
  EXPECT_FALSE(form->trace.contains(QStringLiteral("afterSave")));
}

TEST_F(CadEspecialidade, LettersInTheKeyAreRefused) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1a"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(dialogs.Texts(),
            QStringList{QStringLiteral("O código informado é inválido, informe somente números, verifique!")});
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
  // The key is rejected before anything is opened, so the dataset stays closed.
  EXPECT_FALSE(form->ZQDataSet1->Active());
}

TEST_F(CadEspecialidade, QuotesAndPercentSignsAreSavedAsTyped) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("60"));
  Leave(form->ZQDBEdtBtn1);
  // An apostrophe ends a string literal in SQL and a percent sign can be read as a placeholder, so
  // either would be damaged if the text were pasted into a statement.
  Type(form->ZQDBEdit1, QStringLiteral("D'ÁVILA 100%"));
  Click(form->BitBtn1);
  EXPECT_EQ(Row(60).value(1), QStringLiteral("D'ÁVILA 100%"));
}

TEST_F(CadEspecialidade, DeleteAsksAndRunsTheHooksInOrder) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  dialogs.Answer(DlgButton::No);
  Click(form->BitBtn2);
  EXPECT_EQ(Count(), 3);
  // No is the default, so pressing Enter by reflex does not delete.
  EXPECT_EQ(dialogs.Last().defaultButton, DlgButton::No);

  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtn2);
  EXPECT_TRUE(Row(1).isEmpty());
  // possoExcluir runs before the question is asked, hence twice: once for the attempt answered No
  // and once for the one answered Yes. The other two hooks run only after a Yes.
  EXPECT_EQ(form->trace, (QStringList{QStringLiteral("possoExcluir"), QStringLiteral("possoExcluir"),
                                      QStringLiteral("beforeDelete"), QStringLiteral("afterDelete")}));
  EXPECT_TRUE(form->ZQDBEdtBtn1->text().isEmpty());
}

TEST_F(CadEspecialidade, F6SearchesAndOpensThePickedRow) {
  int listed = 0;
  // The pick is arranged before F6 because the search runs inside PressF6. Of the three names only
  // PEDIATRIA contains "ped", whatever the case, so one row is listed and index 0 picks it.
  PickInSearch(QStringLiteral("ped"), 0, &listed);
  PressF6(form->ZQDBEdtBtn1);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("2"));
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("PEDIATRIA"));
  EXPECT_EQ(form->ZQDataSet1->State(), TDataSetState::dsEdit);
}

TEST_F(CadEspecialidade, ClosingWithUnsavedChangesAsksFirst) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  Type(form->ZQDBEdit1, QStringLiteral("OUTRO NOME"));
  // The QPointer turns null when the form is destroyed, so the test can detect that without
  // touching form, which would then dangle.
  QPointer<TracedEspecialidade> guard(form);
  dialogs.Answer(DlgButton::No);
  Click(form->btnFechar);
  // Stops the test here if the form is gone, since the next line dereferences it.
  ASSERT_TRUE(guard);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Confirmation);
  dialogs.Answer(DlgButton::Yes);
  Click(form->btnFechar);
  EXPECT_FALSE(guard);
  // Yes means closing without saving, so the row keeps its old name.
  EXPECT_EQ(Row(1).value(1), QStringLiteral("CARDIOLOGIA"));
}

TEST_F(CadEspecialidade, CreatedModallyOnANewRecordTheSavedKeyGoesToTheReturnControl) {
  TZQEdit retorno;
  // The steps are registered first because Create, called as modal, does not return while the form
  // is in use.
  modal.Expect([this](QWidget* w) {
    auto* f = qobject_cast<TfrmCadEspecialidade*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
    Type(f->ZQDBEdit1, QStringLiteral("INFECTOLOGIA"));
    Click(f->BitBtn1);
  });
  // A modal Create returns null, so the key comes back only through retorno. Code 0 with toNovo
  // starts a new record with a generated key.
  EXPECT_EQ(TfrmModeloCadastro::Create<TfrmCadEspecialidade>(nullptr, true, 0, toNovo, &retorno), nullptr);
  Settle();
  const int key = retorno.text().toInt();
  ASSERT_GT(key, 3);
  EXPECT_EQ(Row(key).value(1), QStringLiteral("INFECTOLOGIA"));
}

TEST_F(CadEspecialidade, CreatedOnAnExistingCode) {
  // Not modal this time, so Create hands back the form, already showing row 3.
  auto* f = Keep(TfrmModeloCadastro::Create<TfrmCadEspecialidade>(nullptr, false, 3, toAlteracao));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ZQDBEdit1->text(), QStringLiteral("HOMEOPATIA"));
  EXPECT_FALSE(f->chkAtivo->isChecked());
}

}  // namespace
