#pragma once
// The one way windows are shown modally (record forms opened modally, searches, notices).
// The running service waits in a local event loop until the window is hidden; a test
// installs its own runner that acts on the window once it is up.

class QWidget;

namespace zq {

// Delphi's modal results, as windows report them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class ModalRunner {
 public:
  virtual ~ModalRunner();
  // Shows the window modally and returns once it is hidden or destroyed: its modal result
  // (QDialog::result(), or the "modalResult" property of other windows).
  virtual int Run(QWidget* window) = 0;
};

class QtModalRunner : public ModalRunner {
 public:
  int Run(QWidget* window) override;
};

// The runner in use; SetModalRunner(nullptr) restores the event-loop one.
ModalRunner& CurrentModalRunner();
void SetModalRunner(ModalRunner* runner);
int RunModal(QWidget* window);

// The modal result a window reports, set before it closes.
int ModalResultOf(const QWidget* window);
void SetModalResultOf(QWidget* window, int result);

}  // namespace zq
