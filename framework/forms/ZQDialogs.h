#pragma once
// The one way screens and services talk to the user: information, warning and error
// dialogs, Yes/No confirmations and captioned message boxes. The running service shows
// QMessageBox; a test installs its own service that records and answers.

#include <QList>
#include <QString>

class QWidget;

namespace zq {

enum class DlgKind { Information, Warning, Error, Confirmation, MessageBox };
enum class DlgIcon { None, Information, Warning, Question, Error };
enum class DlgButton { None, Ok, Cancel, Yes, No };
using DlgButtons = QList<DlgButton>;

// One message as it is asked of the service.
struct DlgMessage {
  DlgKind kind = DlgKind::Information;
  QString text;
  QString caption;                 // empty: the application's title
  DlgIcon icon = DlgIcon::None;
  DlgButtons buttons{DlgButton::Ok};
  DlgButton defaultButton = DlgButton::Ok;
};

class Dialogs {
 public:
  virtual ~Dialogs();
  // Shows the message and returns the button the user pressed.
  virtual DlgButton Show(QWidget* parent, const DlgMessage& message) = 0;
};

// The production service (QMessageBox, modal to the parent or the active window).
class QtDialogs : public Dialogs {
 public:
  DlgButton Show(QWidget* parent, const DlgMessage& message) override;
};

// The service in use; SetDialogs(nullptr) restores the QMessageBox one.
Dialogs& CurrentDialogs();
void SetDialogs(Dialogs* dialogs);

// Delphi's MessageDlg(mtInformation/mtWarning/mtError, [mbOK]).
void MsgInformation(const QString& text, QWidget* parent = nullptr);
void MsgWarning(const QString& text, QWidget* parent = nullptr);
void MsgError(const QString& text, QWidget* parent = nullptr);
// MessageDlg(mtConfirmation, [mbYes, mbNo]): true when the answer is Yes.
bool MsgConfirmation(const QString& text, DlgButton defaultButton = DlgButton::Yes, QWidget* parent = nullptr);
// Application.MessageBox(text, caption, flags): the button pressed.
DlgButton MsgBox(const QString& text, const QString& caption, DlgIcon icon,
                 const DlgButtons& buttons = {DlgButton::Ok}, DlgButton defaultButton = DlgButton::None,
                 QWidget* parent = nullptr);
// The notice for a screen this installation does not have (another system of the suite, or a
// later version), wherever it is asked for: the host's menus or a screen opening another.
void MsgTelaNaoDisponivel(QWidget* parent = nullptr);

}  // namespace zq
