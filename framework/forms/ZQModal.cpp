/*
 * Runs a window modally and reports its result through one replaceable runner. RunModal asks
 * CurrentModalRunner, which returns the installed runner or else the Qt one. A QDialog uses its
 * own exec() and result(); another window gets a local event loop and keeps its result in a
 * property.
 */
#include "ZQModal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace zq {

ModalRunner::~ModalRunner() = default;

namespace {

ModalRunner* g_runner = nullptr;
const char* const kModalResult = "modalResult";

// Ends the loop when the window is hidden (closed) or goes away.
class HideWatcher : public QObject {
 public:
  // The filter is dropped when the watcher is destroyed, and as it is declared after the loop it
  // goes first.
  HideWatcher(QWidget* w, QEventLoop* loop) : FLoop(loop) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) FLoop->quit();
    return false;
  }

 private:
  QEventLoop* FLoop;
};

}  // namespace

int QtModalRunner::Run(QWidget* window) {
  if (auto* dlg = qobject_cast<QDialog*>(window)) return dlg->exec();
  // The window may be deleted while the loop runs; the guard then turns null and the result is
  // mrCancel.
  QPointer<QWidget> guard(window);
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(window, &loop);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  window->activateWindow();
  loop.exec(QEventLoop::DialogExec);
  return guard ? ModalResultOf(guard) : ModalResultOf(nullptr);
}

ModalRunner& CurrentModalRunner() {
  static QtModalRunner runner;
  return g_runner ? *g_runner : static_cast<ModalRunner&>(runner);
}

// The runner is not owned, so it must outlive its use.
void SetModalRunner(ModalRunner* runner) { g_runner = runner; }

int RunModal(QWidget* window) { return CurrentModalRunner().Run(window); }

int ModalResultOf(const QWidget* window) {
  if (!window) return mrCancel;
  if (auto* dlg = qobject_cast<const QDialog*>(window)) return dlg->result();
  // A window whose result was not set reads as 0, mrNone.
  return window->property(kModalResult).toInt();
}

void SetModalResultOf(QWidget* window, int result) {
  if (auto* dlg = qobject_cast<QDialog*>(window)) dlg->setResult(result);
  else window->setProperty(kModalResult, result);
}

}  // namespace zq
