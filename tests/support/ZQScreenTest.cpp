/*
 * Stands in for the two places where a screen would wait for a person, message dialogs and modal
 * windows, and drives its controls with synthetic key events. Replies and handlers are queues a
 * test fills first: the key or click that follows runs the screen's code, which calls Show or Run
 * from inside that same call and takes the front entry. The input helpers then let pending events
 * run, so a test can check state as soon as they return. At teardown, entries still queued count
 * as failures.
 */
#include "ZQScreenTest.h"

#include "forms/ZQSearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QWidget>

namespace zq::test {

// No earlier pointer is kept, so two instances must not overlap: destroying either one passes
// nullptr while the other is still alive.
ScriptedDialogs::ScriptedDialogs() { SetDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() { SetDialogs(nullptr); }

DlgButton ScriptedDialogs::Show(QWidget*, const DlgMessage& message) {
  FMessages << message;
  // The message is already recorded here and the queue not yet read, so the hook can still queue
  // the reply to this very question.
  if (OnShow) OnShow(message);
  if (message.buttons.size() <= 1) return message.buttons.value(0, DlgButton::Ok);
  if (FReplies.isEmpty()) {
    ADD_FAILURE() << "unanswered question: " << message.text.toStdString();
    return message.defaultButton;
  }
  return FReplies.takeFirst();
}

QStringList ScriptedDialogs::Texts() const {
  QStringList texts;
  for (const DlgMessage& m : FMessages) texts << m.text;
  return texts;
}

ScriptedModalRunner::ScriptedModalRunner() { SetModalRunner(this); }
ScriptedModalRunner::~ScriptedModalRunner() { SetModalRunner(nullptr); }

int ScriptedModalRunner::Run(QWidget* window) {
  QPointer<QWidget> guard(window);
  // As a real modal loop does, the window active before gets the activation back.
  QPointer<QWidget> before(QApplication::activeWindow());
  // Runs on every return path; the pointer is guarded because the handler may destroy the earlier
  // window.
  const auto restore = qScopeGuard([before] {
    if (!before) return;
    before->activateWindow();
    QApplication::processEvents();
  });
  FShown << window->windowTitle();
  // Clears a result left by a previous run, so that mrNone after the handler means nothing was
  // chosen.
  SetModalResultOf(window, mrNone);
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  if (FHandlers.isEmpty()) {
    ADD_FAILURE() << "unexpected modal window: " << window->windowTitle().toStdString();
  } else {
    // Taken off the queue before it runs: if it opens a second modal window, the nested Run gets
    // the next handler, not this one again.
    Handler handler = FHandlers.takeFirst();
    handler(window);
  }
  if (!guard) return mrCancel;
  if (guard->isVisible()) {
    // A result set by the handler is kept; only an undecided window becomes a cancel.
    if (ModalResultOf(guard) == mrNone) SetModalResultOf(guard, mrCancel);
    guard->close();
  }
  return guard ? ModalResultOf(guard) : mrCancel;
}

void ScreenTest::TearDown() {
  for (const QPointer<QWidget>& f : FForms) {
    if (!f) continue;
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    delete f.data();
  }
  FForms.clear();
  // Queued work may still raise a dialog or window, so it runs before the queues are checked.
  Settle();
  EXPECT_EQ(dialogs.PendingReplies(), 0) << "scripted answers left unused";
  EXPECT_EQ(modal.PendingHandlers(), 0) << "scripted modal windows never shown";
  DatabaseTest::TearDown();
}

void ScreenTest::Show(QWidget* window) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  Settle();
}

void ScreenTest::Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents);
  // processEvents alone does not carry out deleteLater requests made at this loop level, so they
  // are sent explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* ScreenTest::Focused() { return QApplication::focusWidget(); }

void ScreenTest::Focus(QWidget* control) {
  control->setFocus(Qt::MouseFocusReason);
  Settle();
}

void ScreenTest::Type(QWidget* control, const QString& text) {
  if (Focused() != control) Focus(control);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Clearing by key raises the edit signals a user would cause, which setText would not.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->home(false);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Backspace);
  }
  // QTest::keyClicks takes ASCII only: other characters go as key events carrying their text.
  for (QChar c : text) {
    if (c.unicode() < 128) QTest::keyClick(control, char(c.unicode()));
    else QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  Settle();
}

void ScreenTest::Leave(QWidget* control) {
  QTest::keyClick(control, Qt::Key_Tab);
  Settle();
}

void ScreenTest::PressEnter(QWidget* control) {
  QTest::keyClick(control, Qt::Key_Return);
  Settle();
}

void ScreenTest::PressCtrlEnter(QWidget* control) {
  QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
  Settle();
}

void ScreenTest::PressF6(QWidget* control) {
  QTest::keyClick(control, Qt::Key_F6);
  Settle();
}

void ScreenTest::PressEsc(QWidget* control) {
  QTest::keyClick(control, Qt::Key_Escape);
  Settle();
}

// True means the keys were sent, not that the focus moved; callers check Focused() themselves. A
// label "&Quarto" gives Alt+Q.
bool ScreenTest::PressLabelMnemonic(QWidget* control) {
  for (QLabel* label : control->window()->findChildren<QLabel*>()) {
    if (label->buddy() != control) continue;
    const QKeySequence tecla = QKeySequence::mnemonic(label->text());
    if (tecla.isEmpty()) return false;
    QWidget* foco = QApplication::focusWidget();
    QTest::keySequence(foco ? foco : control->window(), tecla);
    Settle();
    return true;
  }
  return false;
}

void ScreenTest::Click(QAbstractButton* button) {
  // A button that takes no focus leaves it where it was, so the current field's exit does not run.
  if (button->focusPolicy() != Qt::NoFocus) Focus(button);
  button->click();
  Settle();
}

// Call it before the action that opens the search; `rows` must stay valid until then, and is
// filled after the text is typed.
void ScreenTest::PickInSearch(const QString& text, int row, int* rows) {
  modal.Expect([text, row, rows](QWidget* window) {
    auto* dlg = qobject_cast<TZQSearchDialog*>(window);
    ASSERT_NE(dlg, nullptr) << "the modal window is not a search";
    if (!text.isEmpty()) QTest::keyClicks(dlg->TextEdit(), text);
    if (rows) *rows = dlg->RowCount();
    if (row < 0) dlg->reject();
    else dlg->Pick(row);
  });
}

QList<QVariantList> ScreenTest::Rows(const QString& sql) const {
  QList<QVariantList> rows;
  QSqlQuery q(db());
  q.setForwardOnly(true);
  if (!q.exec(sql)) {
    ADD_FAILURE() << sql.toStdString();
    return rows;
  }
  while (q.next()) {
    QVariantList row;
    for (int i = 0; i < q.record().count(); ++i) {
      QVariant v = q.value(i);
      // Padding of fixed-width columns is dropped, so "AB   " compares equal to "AB".
      if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
      row << v;
    }
    rows << row;
  }
  return rows;
}

TelasRegistradas::TelasRegistradas(TZQTelasDaArea telas) : FTelas(telas) {
  // The call stands left of &&, so after one failure the remaining screens are still registered
  // while the result stays false.
  for (const TZQFabricaTela& f : FTelas)
    FRegistradas = ClassRegistry::instance().RegisterClass(QString::fromLatin1(f.Classe), f.Cria) && FRegistradas;
}

TelasRegistradas::~TelasRegistradas() {
  for (const TZQFabricaTela& f : FTelas) ClassRegistry::instance().UnRegisterClass(QString::fromLatin1(f.Classe));
}

}  // namespace zq::test
