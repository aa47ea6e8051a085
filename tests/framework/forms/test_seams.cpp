// Messages, modal windows, leaving controls and bad input in data-aware edits.
#include "forms/ZQFormBuilder.h"
#include "support/ZQScreenTest.h"
#include "forms/uModeloMdiChild.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>

using namespace zq;
using namespace zq::test;

namespace {

// Three edits and a close button; the first edit refuses the text "ruim".
class ExitForm : public TfrmModeloMdiChild {
 public:
  // Qt's default tab order follows creation order, so the sequence of builder calls matters: the
  // tests expect Leave on the first edit to arrive at the second.
  ExitForm() {
    TZQFormBuilder b(this, &rows);
    a = b.EditLivre(QStringLiteral("A:"));
    bEdit = b.EditLivre(QStringLiteral("B:"));
    data = b.Data(QStringLiteral("DT"), QStringLiteral("Data:"));
    numero = b.Edit(QStringLiteral("NR"), QStringLiteral("Número:"));
    texto = b.Edit(QStringLiteral("TX"), QStringLiteral("Texto:"));
    fechar = b.Botao(QStringLiteral("Fechar"));
    // Exempts the button from exit checks, so a user with bad text in a field can still reach it.
    // NoExitCheckTowardsACloseButtonOrWhileClosing depends on this call.
    SetControleSemValidacao(fechar);
    OnExit(a, [this] {
      // Recorded before the text is judged, so a refused exit counts as well as an accepted one.
      exitsA << ActiveControl();
      if (a->text() == QLatin1String("ruim")) {
        MsgWarning(QStringLiteral("Valor ruim"), this);
        // Runs while the focus is already on its way to another control, so it has to pull the
        // focus back from inside the exit itself.
        FocarCampo(a);
      }
    });
    OnExit(bEdit, [this] { ++exitsB; });
    rows.CreateDataSet({{QStringLiteral("DT"), QMetaType::QDate},
                        {QStringLiteral("NR"), QMetaType::Int},
                        {QStringLiteral("TX"), QMetaType::QString}});
    // Opens a new record whose fields start out null. The data-aware edits need it to have
    // somewhere to store what is typed, and the IsNull checks rely on that starting state.
    rows.Append();
  }
  TZQMemDataSet rows;
  TZQEdit* a;
  TZQEdit* bEdit;
  TZQDBEdit* data;
  TZQDBEdit* numero;
  TZQDBEdit* texto;
  QPushButton* fechar;
  // One entry per exit of the first edit, holding the control that was active when the exit ran.
  // An empty list therefore means that the exit never ran.
  QList<QWidget*> exitsA;
  int exitsB = 0;
};

class Seams : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    form = Keep(new ExitForm);
    Show(form);
  }
  ExitForm* form = nullptr;
};

TEST_F(Seams, ScriptedDialogsRecordEveryMessageAndAnswerQuestions) {
  MsgInformation(QStringLiteral("Informação"));
  // The reply has to be queued before the question is asked, because MsgBox returns it at once
  // instead of waiting for a user.
  dialogs.Answer(DlgButton::Yes);
  EXPECT_EQ(MsgBox(QStringLiteral("Texto"), QStringLiteral("Título"), DlgIcon::Warning, {DlgButton::Yes, DlgButton::No},
                   DlgButton::No),
            DlgButton::Yes);
  // Replies are used up in the order they were queued: No goes to the first confirmation and Yes
  // to the second.
  dialogs.Answer(DlgButton::No);
  dialogs.Answer(DlgButton::Yes);
  EXPECT_FALSE(MsgConfirmation(QStringLiteral("Excluir?")));
  EXPECT_TRUE(MsgConfirmation(QStringLiteral("Excluir?"), DlgButton::No));

  // Four messages are the information, the box and the two confirmations. The information needs no
  // reply but is still recorded, at index 0, which puts the box at index 1.
  ASSERT_EQ(dialogs.Count(), 4);
  const DlgMessage box = dialogs.Messages()[1];
  EXPECT_EQ(box.kind, DlgKind::MessageBox);
  EXPECT_EQ(box.caption, QStringLiteral("Título"));
  EXPECT_EQ(box.icon, DlgIcon::Warning);
  EXPECT_EQ(box.buttons, (DlgButtons{DlgButton::Yes, DlgButton::No}));
  EXPECT_EQ(box.defaultButton, DlgButton::No);
  EXPECT_EQ(dialogs.Messages()[2].kind, DlgKind::Confirmation);
  // The first confirmation was asked without naming a default button, so Yes is the default for
  // that case. The second passed No explicitly.
  EXPECT_EQ(dialogs.Messages()[2].defaultButton, DlgButton::Yes);
  EXPECT_EQ(dialogs.Messages()[3].defaultButton, DlgButton::No);
}

TEST_F(Seams, AQuestionWithoutAReplyFailsTheTest) {
  // The macro from gtest-spi passes only if the statement produces one non-fatal failure
  // containing this text. The failure is swallowed, so the test itself stays green.
  EXPECT_NONFATAL_FAILURE(MsgConfirmation(QStringLiteral("Sem resposta?")), "unanswered question");
}

TEST_F(Seams, ModalWindowsRunThroughTheRunner) {
  auto* modalForm = Keep(new TfrmModeloMdiChild);
  modalForm->setWindowTitle(QStringLiteral("Janela modal"));
  // Registered before ShowModal, since the call does not come back until the window has a result.
  // The cast holds because the only window shown modally here is the form created above.
  modal.Expect([](QWidget* w) {
    EXPECT_TRUE(w->isVisible());
    static_cast<TfrmModeloMdiChild*>(w)->SetModalResult(mrOk);
  });
  EXPECT_EQ(modalForm->ShowModal(), mrOk);
  EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("Janela modal")});
}

TEST_F(Seams, ExitRunsWhenTheFocusMovesInsideTheForm) {
  Focus(form->a);
  Focus(form->bEdit);
  ASSERT_EQ(form->exitsA.size(), 1);
  EXPECT_EQ(form->exitsA[0], form->bEdit);  // ActiveControl is where the focus goes
}

TEST_F(Seams, NoExitWhenTheWindowLosesActivation) {
  Focus(form->a);
  // Showing a second window takes the activation away and showing the form again gives it back.
  // The first edit must keep the focus through both steps without its exit running, or a user who
  // switches windows would get validation messages.
  QWidget other;
  Show(&other);
  Show(form);
  EXPECT_EQ(Focused(), form->a);
  EXPECT_TRUE(form->exitsA.isEmpty());
}

TEST_F(Seams, NoExitCheckTowardsACloseButtonOrWhileClosing) {
  Focus(form->a);
  Focus(form->fechar);
  EXPECT_TRUE(form->exitsA.isEmpty());
  // The answer is true when the move from the first control to the second skips the exit check:
  // towards the exempt button it does, towards an ordinary edit it does not.
  EXPECT_TRUE(form->TestaPosicaoControle(form->a, form->fechar));
  EXPECT_FALSE(form->TestaPosicaoControle(form->a, form->bEdit));
}

TEST_F(Seams, FocusGoesBackToTheFieldAtFaultFromInsideAnExit) {
  // Leave moves the focus to the second edit, the exit of the first warns and calls FocarCampo,
  // and the focus returns. The handler must run once in all that, hence exactly one message.
  Type(form->a, QStringLiteral("ruim"));
  Leave(form->a);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Valor ruim")});
  EXPECT_EQ(Focused(), form->a);
  EXPECT_EQ(form->exitsB, 0);  // the control the focus passed through has no exit of its own
  // Fixed, the exit passes.
  Type(form->a, QStringLiteral("bom"));
  Leave(form->a);
  EXPECT_EQ(Focused(), form->bEdit);
}

TEST_F(Seams, EnterMovesToTheNextControlAndEscCloses) {
  Focus(form->a);
  PressEnter(form->a);
  EXPECT_EQ(Focused(), form->bEdit);
  // Closing may delete the form as well as hide it. QPointer turns null when its object is
  // destroyed, so the check below accepts either outcome without touching a dead form.
  QPointer<ExitForm> guard(form);
  PressEsc(form->bEdit);
  EXPECT_TRUE(!guard || !guard->isVisible());
}

TEST_F(Seams, ADateThatDoesNotExistIsRefusedAndNeverStored) {
  // Eight digits are typed and the mask supplies the slashes, which is why the message quotes
  // 31/02/2024. The refusal must also leave the field null, not set to some neighbouring date.
  Type(form->data, QStringLiteral("31022024"));
  Leave(form->data);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("\"31/02/2024\" não é uma data válida para o campo \"Data\", verifique!"));
  EXPECT_EQ(Focused(), form->data);
  EXPECT_TRUE(form->rows.FieldByName(QStringLiteral("DT"))->IsNull());

  // 2024 is a leap year, so 29 February is accepted where the 31st was not. This also proves that
  // the field recovers after a refusal.
  Type(form->data, QStringLiteral("29022024"));
  Leave(form->data);
  EXPECT_EQ(form->rows.FieldByName(QStringLiteral("DT"))->AsDate(), QDate(2024, 2, 29));
  // Only mask characters left: the field is empty again.
  Type(form->data, QString());
  Leave(form->data);
  EXPECT_TRUE(form->rows.FieldByName(QStringLiteral("DT"))->IsNull());
}

TEST_F(Seams, LettersInANumericFieldAreRefused) {
  // The letter is not stopped while typing; the refusal comes on leaving. The valid start, 12,
  // must not be stored either.
  Type(form->numero, QStringLiteral("12a"));
  Leave(form->numero);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O campo \"Número\" aceita somente números, verifique!"));
  EXPECT_EQ(Focused(), form->numero);
  EXPECT_TRUE(form->rows.FieldByName(QStringLiteral("NR"))->IsNull());
}

TEST_F(Seams, QuotesAndPercentSignsAreKeptAsTyped) {
  Type(form->texto, QStringLiteral("D'Ávila 100% \"ok\""));
  // Moving the focus is what writes the text to the record, so the field is read only after this.
  Focus(form->a);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(form->rows.FieldByName(QStringLiteral("TX"))->AsString(), QStringLiteral("D'Ávila 100% \"ok\""));
}

TEST_F(Seams, ReadOnlyStylingComesAndGoes) {
  TfrmModeloMdiChild::SetEditSomenteLeitura(form->texto);
  EXPECT_TRUE(form->texto->isReadOnly());
  // Read-only styling also takes the edit out of the focus chain, and undoing it has to restore
  // both properties.
  EXPECT_EQ(form->texto->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->texto));
  TfrmModeloMdiChild::SetUnsetEditSomenteLeitura(form->texto, false);
  EXPECT_FALSE(form->texto->isReadOnly());
  EXPECT_EQ(form->texto->focusPolicy(), Qt::StrongFocus);
  // The field was declared as TX and is looked up as tx, so the search ignores case.
  EXPECT_EQ(form->GetControlByField(QStringLiteral("tx")), form->texto);
}

TEST_F(Seams, CharCaseAndDigitsOnlyApplyWhileTyping) {
  form->a->SetCharCase(ecUpperCase);
  // Upper-casing must cover accented letters too: ã becomes Ã.
  Type(form->a, QStringLiteral("são paulo"));
  EXPECT_EQ(form->a->text(), QStringLiteral("SÃO PAULO"));
  form->bEdit->SetSomenteNumeros(true);
  // The filter drops the characters that are not digits and keeps the rest in order, so 1a2-3
  // leaves 123.
  Type(form->bEdit, QStringLiteral("1a2-3"));
  EXPECT_EQ(form->bEdit->text(), QStringLiteral("123"));
}

}  // namespace

TEST(QtDialogs, AConfirmationShowsItsTextCaptionIconAndDefaultButton) {
  // Uses the real Qt dialogs instead of the scripted ones, so an actual QMessageBox opens and has
  // to be answered.
  QtDialogs real;
  DlgMessage m;
  m.kind = DlgKind::Confirmation;
  m.text = QStringLiteral("Tem certeza que deseja limpar a senha deste usuário?\r\nEsta atividade será registrada!");
  m.caption = QStringLiteral("Limpar senha");
  m.icon = DlgIcon::Warning;
  m.buttons = {DlgButton::Yes, DlgButton::No};
  m.defaultButton = DlgButton::No;
  // Holds what the box showed, copied while it is open, so that the comparisons can run after Show
  // has returned.
  struct Seen {
    QString text, title, defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  } seen;
  // The box runs its own event loop; answer it from inside that loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->text(), box->windowTitle(), box->defaultButton()->text(), box->icon()};
    // Clicks Yes although No is the default, so the returned value proves that the click was
    // reported and not the default button.
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(real.Show(nullptr, m), DlgButton::Yes);
  EXPECT_EQ(seen.text, m.text);
  EXPECT_EQ(seen.title, QStringLiteral("Limpar senha"));
  // QPushButton::text() keeps the ampersand that marks the keyboard shortcut, so it is part of the
  // expected text.
  EXPECT_EQ(seen.defaultText, QStringLiteral("&Não"));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);

  // Esc answers No; a message without a caption gets its kind's.
  m.caption.clear();
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.title = box->windowTitle();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(real.Show(nullptr, m), DlgButton::No);
  EXPECT_EQ(seen.title, QStringLiteral("Confirmação"));
}
