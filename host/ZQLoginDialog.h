#pragma once
// The login window: user, password (or a new password when the user has none yet) and
// the system to enter.

#include "ZQLogin.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TZQLoginDialog : public QDialog {
  Q_OBJECT
 public:
  TZQLoginDialog(const QString& connectionName, QWidget* parent = nullptr);

  int Usuario() const { return FUsuario; }
  int Sistema() const { return FSistema; }

  QComboBox* cbUsuario = nullptr;
  QLineEdit* edSenha = nullptr;
  QLineEdit* edConfirma = nullptr;
  QComboBox* cbSistema = nullptr;
  QLabel* lbMensagem = nullptr;
  QPushButton* btEntrar = nullptr;

 private:
  void usuarioMudou();
  void entrar();
  const zq::login::UsuarioLogin* atual() const;

  QString FConnectionName;
  QList<zq::login::UsuarioLogin> FUsuarios;
  QLabel* lbConfirma = nullptr;
  int FUsuario = 0;
  int FSistema = 0;
};
