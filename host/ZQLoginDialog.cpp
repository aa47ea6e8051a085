/*
 * Runs the login window on the users read once when it is built, and closes as accepted only after
 * the password and chosen system pass Autenticar. A row of cbUsuario and the same index in
 * FUsuarios are one user, so the two must keep the same order. Changing the user resets the
 * password fields and refills the systems. The button sets a first password where there is none,
 * then authenticates. Usuario() and Sistema() stay 0 until that succeeds.
 */
#include "ZQLoginDialog.h"

#include "data/zqtypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

using namespace zq::login;

TZQLoginDialog::TZQLoginDialog(const QString& connectionName, QWidget* parent)
    : QDialog(parent), FConnectionName(connectionName) {
  setWindowTitle(QStringLiteral("Entrar no sistema"));
  cbUsuario = new QComboBox(this);
  edSenha = new QLineEdit(this);
  edSenha->setEchoMode(QLineEdit::Password);
  edConfirma = new QLineEdit(this);
  edConfirma->setEchoMode(QLineEdit::Password);
  lbConfirma = new QLabel(QStringLiteral("Confirme a senha:"), this);
  cbSistema = new QComboBox(this);
  lbMensagem = new QLabel(this);
  lbMensagem->setWordWrap(true);
  lbMensagem->setStyleSheet(QStringLiteral("color: #a00000;"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Usuário:"), cbUsuario);
  form->addRow(QStringLiteral("Senha:"), edSenha);
  form->addRow(lbConfirma, edConfirma);
  form->addRow(QStringLiteral("Sistema:"), cbSistema);

  auto* buttons = new QDialogButtonBox(this);
  btEntrar = buttons->addButton(QStringLiteral("Entrar"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  btEntrar->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &TZQLoginDialog::entrar);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(lbMensagem);
  layout->addWidget(buttons);

  // The false argument means the connection is not opened here, so the caller must have opened it
  // before building the dialog.
  FUsuarios = Usuarios(QSqlDatabase::database(FConnectionName, false));
  for (const UsuarioLogin& u : FUsuarios) cbUsuario->addItem(QStringLiteral("%1 - %2").arg(u.codigo).arg(u.nome), u.codigo);
  // Connected after the combo is filled, because the first item added becomes current and would
  // fire the signal. The direct call below then sets up the window once, even with an empty list.
  connect(cbUsuario, &QComboBox::currentIndexChanged, this, &TZQLoginDialog::usuarioMudou);
  usuarioMudou();
  edSenha->setFocus();
}

// Points into FUsuarios, so the result holds only while that list is unchanged. An empty combo has
// index -1 and gives null.
const UsuarioLogin* TZQLoginDialog::atual() const {
  const int i = cbUsuario->currentIndex();
  return i >= 0 && i < FUsuarios.size() ? &FUsuarios[i] : nullptr;
}

void TZQLoginDialog::usuarioMudou() {
  const UsuarioLogin* u = atual();
  const bool nova = u && !u->temSenha;
  lbConfirma->setVisible(nova);
  edConfirma->setVisible(nova);
  edSenha->clear();
  edConfirma->clear();
  btEntrar->setText(nova ? QStringLiteral("Definir senha e entrar") : QStringLiteral("Entrar"));
  lbMensagem->setText(nova ? QStringLiteral("Primeiro acesso: escolha uma senha de pelo menos 6 caracteres.") : QString());
  // Emptied before the early return, so with no user no system is left to choose.
  cbSistema->clear();
  if (!u) return;
  for (const TSistemaZQ& s : SistemasZQ())
    if (u->sistemas.contains(s.Numero)) cbSistema->addItem(QString::fromLatin1(s.Nome), s.Numero);
}

void TZQLoginDialog::entrar() {
  const UsuarioLogin* u = atual();
  if (!u) {
    lbMensagem->setText(QStringLiteral("Nenhum usuário ativo pode entrar neste banco de dados."));
    return;
  }
  if (cbSistema->count() == 0) {
    lbMensagem->setText(Mensagem(Resultado::SemSistema));
    return;
  }
  const QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
  if (!u->temSenha) {
    QString error;
    if (!DefinirSenha(db, u->codigo, edSenha->text(), edConfirma->text(), &error)) {
      lbMensagem->setText(error);
      edSenha->setFocus();
      return;
    }
    // Remembered in the list because Autenticar may still refuse: the next attempt must not go
    // through DefinirSenha again, which only takes users with no password.
    FUsuarios[cbUsuario->currentIndex()].temSenha = true;
  }
  const int sistema = cbSistema->currentData().toInt();
  const Resultado r = Autenticar(db, u->codigo, edSenha->text(), sistema);
  if (r != Resultado::Ok) {
    lbMensagem->setText(Mensagem(r));
    edSenha->selectAll();
    edSenha->setFocus();
    return;
  }
  FUsuario = u->codigo;
  FSistema = sistema;
  accept();
}
