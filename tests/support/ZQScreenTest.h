#pragma once
// The screen-test fixture: a fresh template copy and test host (DatabaseTest), scripted
// dialogs and modal windows, and helpers that drive real controls on the offscreen platform.

#include "forms/ZQClassRegistry.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "ZQTestSupport.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QWidget;
class TZQSearchDialog;

namespace zq::test {

// Records every message and answers the questions with queued replies. A message with a
// single button needs no reply; a question asked with no reply queued fails the test and
// gets its default button. Installed from construction to destruction.
class ScriptedDialogs : public Dialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  DlgButton Show(QWidget* parent, const DlgMessage& message) override;

  void Answer(DlgButton reply) { FReplies << reply; }
  const QList<DlgMessage>& Messages() const { return FMessages; }
  int Count() const { return FMessages.size(); }
  QStringList Texts() const;
  DlgMessage Last() const { return FMessages.isEmpty() ? DlgMessage{} : FMessages.last(); }
  void Clear() { FMessages.clear(); }
  int PendingReplies() const { return FReplies.size(); }
  // Runs on each message before it is answered (e.g. to check the focus).
  std::function<void(const DlgMessage&)> OnShow;

 private:
  QList<DlgMessage> FMessages;
  QList<DlgButton> FReplies;
};

// Acts on modal windows with queued handlers: the window is shown (not modally), the next
// handler runs on it, and a window still visible afterwards is closed with mrCancel. A
// window with no handler queued fails the test. Installed from construction to destruction.
class ScriptedModalRunner : public ModalRunner {
 public:
  using Handler = std::function<void(QWidget* window)>;
  ScriptedModalRunner();
  ~ScriptedModalRunner() override;
  int Run(QWidget* window) override;

  void Expect(Handler handler) { FHandlers << std::move(handler); }
  // Titles of the windows shown so far, in order.
  const QStringList& Shown() const { return FShown; }
  int PendingHandlers() const { return FHandlers.size(); }

 private:
  QList<Handler> FHandlers;
  QStringList FShown;
};

// A screen test: DatabaseTest plus the scripted dialogs and modal runner, and helpers that
// drive the real controls. Questions and modal windows left unanswered at the end fail it.
class ScreenTest : public DatabaseTest {
 protected:
  void TearDown() override;

  // Keeps the form until the end of the test (deleted before the database closes).
  template <class T>
  T* Keep(T* form) {
    FForms << QPointer<QWidget>(form);
    return form;
  }
  // Shows a window, waits until it is exposed and active.
  void Show(QWidget* window);
  // A new window of class T, kept and shown.
  template <class T>
  T* Open() {
    T* form = Keep(new T);
    Show(form);
    Settle();
    return form;
  }
  // Lets queued work run (focus put back, deferred deletes).
  static void Settle();
  // The focused control.
  static QWidget* Focused();

  // Puts the focus on a control as a click or Tab would (exits of the control left run).
  static void Focus(QWidget* control);
  // Focuses the control, replaces its text by typing (any characters) and stays on it.
  static void Type(QWidget* control, const QString& text);
  // Leaves the control with Tab.
  static void Leave(QWidget* control);
  static void PressEnter(QWidget* control);
  static void PressCtrlEnter(QWidget* control);
  static void PressF6(QWidget* control);
  static void PressEsc(QWidget* control);
  // Presses Alt with the mnemonic of the label that names the control (its buddy), where the
  // focus is; false when no label names it or the label has no mnemonic.
  static bool PressLabelMnemonic(QWidget* control);
  // Moves the focus to the button (running the exit of the control left) and clicks it.
  static void Click(QAbstractButton* button);

  // Scripts the next search window: types the text, then picks the row (or cancels with -1).
  // *rows, when given, receives the number of rows the window listed.
  void PickInSearch(const QString& text, int row, int* rows = nullptr);

  // The rows of a statement, each a list of column values.
  QList<QVariantList> Rows(const QString& sql) const;

  ScriptedDialogs dialogs;
  ScriptedModalRunner modal;

 private:
  QList<QPointer<QWidget>> FForms;
};

// An area's table of screens registered by class name, as the module registers them, from
// construction to destruction.
class TelasRegistradas {
 public:
  explicit TelasRegistradas(TZQTelasDaArea telas);
  ~TelasRegistradas();
  bool Registradas() const { return FRegistradas; }

 private:
  TZQTelasDaArea FTelas;
  bool FRegistradas = true;
};

}  // namespace zq::test
