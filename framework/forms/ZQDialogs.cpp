/*
 * Shows the application's messages through a replaceable Dialogs object. The Msg functions choose
 * kind, icon and buttons and go through show, which builds a DlgMessage and hands it to
 * CurrentDialogs. That is a QMessageBox implementation unless SetDialogs has put another in its
 * place.
 */
#include "ZQDialogs.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>

namespace zq {

Dialogs::~Dialogs() = default;

namespace {

QMessageBox::StandardButton toQt(DlgButton b) {
  switch (b) {
    case DlgButton::Ok: return QMessageBox::Ok;
    case DlgButton::Cancel: return QMessageBox::Cancel;
    case DlgButton::Yes: return QMessageBox::Yes;
    case DlgButton::No: return QMessageBox::No;
    case DlgButton::None: break;
  }
  return QMessageBox::NoButton;
}

DlgButton fromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return DlgButton::Ok;
    case QMessageBox::Cancel: return DlgButton::Cancel;
    case QMessageBox::Yes: return DlgButton::Yes;
    case QMessageBox::No: return DlgButton::No;
    default: return DlgButton::None;
  }
}

QMessageBox::Icon toQt(DlgIcon i) {
  switch (i) {
    case DlgIcon::Information: return QMessageBox::Information;
    case DlgIcon::Warning: return QMessageBox::Warning;
    case DlgIcon::Question: return QMessageBox::Question;
    case DlgIcon::Error: return QMessageBox::Critical;
    case DlgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QtDialogs& qtDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

Dialogs* g_dialogs = nullptr;

DlgButton show(DlgKind kind, const QString& text, const QString& caption, DlgIcon icon, const DlgButtons& buttons,
               DlgButton defaultButton, QWidget* parent) {
  DlgMessage m;
  m.kind = kind;
  m.text = text;
  m.caption = caption;
  m.icon = icon;
  // An empty list becomes a lone Ok, which also makes first() on the next line valid. A default
  // that is not among the buttons gives way to the first: Yes and No with Cancel as default
  // selects Yes.
  m.buttons = buttons.isEmpty() ? DlgButtons{DlgButton::Ok} : buttons;
  m.defaultButton = m.buttons.contains(defaultButton) ? defaultButton : m.buttons.first();
  return CurrentDialogs().Show(parent, m);
}

}  // namespace

DlgButton QtDialogs::Show(QWidget* parent, const DlgMessage& message) {
  // Without a parent the box would not be tied to the window the user is working in.
  if (!parent) parent = QApplication::activeWindow();
  QString caption = message.caption;
  if (caption.isEmpty()) {
    switch (message.kind) {
      case DlgKind::Warning: caption = QStringLiteral("Aviso"); break;
      case DlgKind::Error: caption = QStringLiteral("Erro"); break;
      case DlgKind::Confirmation: caption = QStringLiteral("Confirmação"); break;
      default: caption = QStringLiteral("Informação"); break;
    }
  }
  // Starts with no buttons, so that each can be added in turn and given its Portuguese label; Ok
  // keeps the one Qt supplies.
  QMessageBox box(toQt(message.icon), caption, message.text, QMessageBox::NoButton, parent);
  for (DlgButton b : message.buttons) {
    QPushButton* button = box.addButton(toQt(b));
    if (b == DlgButton::Yes) button->setText(QStringLiteral("&Sim"));
    if (b == DlgButton::No) button->setText(QStringLiteral("&Não"));
    if (b == DlgButton::Cancel) button->setText(QStringLiteral("Cancelar"));
  }
  box.setDefaultButton(toQt(message.defaultButton));
  // Escape and closing the box count as Cancel, or as No when there is no Cancel, so dismissing a
  // Yes/No question never answers Yes. With neither, Qt applies its own rule.
  if (message.buttons.contains(DlgButton::Cancel)) box.setEscapeButton(toQt(DlgButton::Cancel));
  else if (message.buttons.contains(DlgButton::No)) box.setEscapeButton(toQt(DlgButton::No));
  return fromQt(box.exec());
}

Dialogs& CurrentDialogs() { return g_dialogs ? *g_dialogs : static_cast<Dialogs&>(qtDialogs()); }
// Keeps the pointer only and deletes nothing: the object belongs to the caller and must live as
// long as it is set. Null brings back the Qt boxes.
void SetDialogs(Dialogs* dialogs) { g_dialogs = dialogs; }

void MsgInformation(const QString& text, QWidget* parent) {
  show(DlgKind::Information, text, {}, DlgIcon::Information, {DlgButton::Ok}, DlgButton::Ok, parent);
}

void MsgWarning(const QString& text, QWidget* parent) {
  show(DlgKind::Warning, text, {}, DlgIcon::Warning, {DlgButton::Ok}, DlgButton::Ok, parent);
}

void MsgError(const QString& text, QWidget* parent) {
  show(DlgKind::Error, text, {}, DlgIcon::Error, {DlgButton::Ok}, DlgButton::Ok, parent);
}

// True for Yes alone; any other result, a dismissed box included, counts as a refusal.
bool MsgConfirmation(const QString& text, DlgButton defaultButton, QWidget* parent) {
  return show(DlgKind::Confirmation, text, {}, DlgIcon::Question, {DlgButton::Yes, DlgButton::No}, defaultButton,
              parent) == DlgButton::Yes;
}

DlgButton MsgBox(const QString& text, const QString& caption, DlgIcon icon, const DlgButtons& buttons,
                 DlgButton defaultButton, QWidget* parent) {
  return show(DlgKind::MessageBox, text, caption, icon, buttons, defaultButton, parent);
}

void MsgTelaNaoDisponivel(QWidget* parent) {
  MsgBox(QStringLiteral("Esta tela ainda não está disponível nesta versão."), QStringLiteral("Tela não disponível"),
         DlgIcon::Information, {DlgButton::Ok}, DlgButton::Ok, parent);
}

}  // namespace zq
