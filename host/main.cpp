// zqhost: the host application. Opens the database, logs the user in, loads the module
// and shows its screens in an MDI window.
//   zqhost [--db TARGET] [--abrir CLASSE] [--list-registered] [--help]

#include "ZQBancoHost.h"
#include "forms/ZQClassRegistry.h"
#include "data/ZQConnection.h"
#include "data/ZQHost.h"
#include "ZQJanelaPrincipal.h"
#include "ZQLinhaComando.h"
#include "ZQLoginDialog.h"
#include "inventory/uModeloFormMateriais.h"
#include "ZQModulo.h"
#include "ZQPortugues.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>
#include <iostream>

namespace {

// The one connection name shared by opening, version check, login, session and closing.
const QString kConn = QStringLiteral("zq");

void erro(const QString& text) {
  QMessageBox::critical(nullptr, QStringLiteral("ZQ Cadastros"), text);
}

// Asks for the server credentials when the environment has none.
bool pedeCredenciais(const zq::ConnectionTarget& target, zq::DbCredentials* c) {
  // The credentials are written back only on OK, so cancelling leaves the caller's copy as it was.
  QDialog dlg;
  dlg.setWindowTitle(QStringLiteral("Conectar ao servidor"));
  auto* user = new QLineEdit(c->user, &dlg);
  auto* pass = new QLineEdit(&dlg);
  pass->setEchoMode(QLineEdit::Password);
  auto* form = new QFormLayout(&dlg);
  form->addRow(QStringLiteral("Banco:"), new QLineEdit(target.databaseName(), &dlg));
  form->addRow(QStringLiteral("Usuário:"), user);
  form->addRow(QStringLiteral("Senha:"), pass);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  pass->setFocus();
  if (dlg.exec() != QDialog::Accepted) return false;
  c->user = user->text().trimmed();
  c->password = pass->text();
  return true;
}

}  // namespace

// The order of the start matters: database, login, session, host, module, window. Each step uses
// what the earlier ones set up, and the end of the function takes the host, the module and the
// database down in turn.
int main(int argc, char** argv) {
  // --help is answered before the window system is needed; the rest once Qt has taken its
  // own arguments (-platform, -style ...).
  if (const auto ajuda = zq::host::LeLinhaComando(zq::host::Argumentos(argc, argv)); ajuda.saida == 0) {
    std::cout << ajuda.texto.toStdString() << std::flush;
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("ZQ"));
  QApplication::setApplicationName(QStringLiteral("zqhost"));
  if (!zq::host::InstalaPortugues(app))
    std::cerr << "A tradução do Qt para o português não está instalada (pacote qt6-translations-l10n)." << std::endl;

  const zq::host::LinhaComando linha = zq::host::LeLinhaComando(QApplication::arguments());
  // A negative saida means carry on; 0 or more ends the program with that code, the text going to
  // standard output for 0 and to standard error otherwise.
  if (linha.saida >= 0) {
    (linha.saida == 0 ? std::cout : std::cerr) << linha.texto.toStdString() << std::flush;
    return linha.saida;
  }

  TZQModulo modulo;
  QString error;
  if (linha.listar) {
    // Listing needs the module but no database, so it ends before any connection is opened.
    if (!modulo.Carregar(&error)) {
      std::cerr << error.toStdString() << std::endl;
      return 1;
    }
    for (const QString& name : zq::ClassRegistry::instance().RegisteredNames()) std::cout << name.toStdString() << '\n';
    return 0;
  }

  zq::PrepareFirebirdEnvironment();
  bool padrao = false;
  const QString banco = zq::host::EscolheBanco(linha.banco, &padrao);
  const auto target = zq::ConnectionTarget::parse(banco, &error);
  if (!target) {
    erro(error);
    return 1;
  }
  if (padrao) {
    // The range 0 to 0 shows a busy bar and the empty button text leaves out Cancel. The event
    // loop is not running yet, so processEvents is what gets the window painted before the
    // preparation blocks this thread.
    QProgressDialog wait(QStringLiteral("Criando o banco de dados de demonstração..."), QString(), 0, 0);
    wait.setWindowTitle(QStringLiteral("ZQ Cadastros"));
    wait.setMinimumDuration(0);
    wait.show();
    QApplication::processEvents();
    if (!zq::host::PreparaBancoPadrao(target->path, &error)) {
      erro(error);
      return 1;
    }
  }
  zq::DbCredentials credentials = zq::DbCredentials::fromEnvironment();
  // Only a server target with no password in the environment brings up the prompt; cancelling it
  // ends the program with 1.
  if (!target->isEmbedded() && credentials.password.isEmpty() && !pedeCredenciais(*target, &credentials)) return 1;
  if (!zq::OpenDatabase(*target, credentials, kConn, &error)) {
    erro(error);
    return 1;
  }
  // An older schema is offered for upgrade to the administrator once logged in.
  bool older = false;
  // A false result with older set is not fatal here: the program goes on to the login and settles
  // the upgrade after it.
  if (!zq::host::ConfereVersao(kConn, padrao, &error, &older, &*target) && !older) {
    erro(error);
    return 1;
  }

  TZQLoginDialog login(kConn);
  // Leaving the login is a normal way out, hence code 0 and no message.
  if (login.exec() != QDialog::Accepted) return 0;

  TZQConexaoPadrao host(kConn);
  if (!host.IniciarSessao(login.Usuario(), login.Sistema(), &error)) {
    erro(error);
    return 1;
  }
  const auto pergunta = [](const QString& texto) {
    return QMessageBox::question(nullptr, QStringLiteral("ZQ Cadastros"), texto) == QMessageBox::Yes;
  };
  // The upgrade needs the logged-in user, so it waits for IniciarSessao. A false result with an
  // empty error ends the program without a message box.
  if (older && !zq::host::OfereceAtualizacao(kConn, host.GetzqInfoUserConnected(), *target, pergunta, &error)) {
    if (!error.isEmpty()) erro(error);
    return 1;
  }
  // Set before the module is loaded, so its code finds a host from the start. The host is a local
  // variable, so every return from here on must first set the pointer back to null.
  zq::SetHost(&host);
  if (!modulo.Carregar(&error)) {
    erro(error);
    zq::SetHost(nullptr);
    return 1;
  }

  // A stock reprocessing cut off on an earlier run is offered again.
  TfrmModeloFormMateriais::OfereceReprocessamentosPendentes();

  QString sistema;
  for (const TSistemaZQ& s : SistemasZQ())
    if (s.Numero == login.Sistema()) sistema = QString::fromLatin1(s.Nome);
  // Kept outside the block because the window must be destroyed at the block's end, while the host
  // is still set and the module still loaded: the screens' code lives in that library.
  int rc = 0;
  {
    TZQJanelaPrincipal janela(modulo, QStringLiteral("%1 | %2 | %3")
                                          .arg(host.GetzqInfoUserConnected().Nome, sistema, target->databaseName()));
    // Size and position are the user's, kept in the user's settings.
    QSettings settings;
    // On a first run the setting is empty and restoreGeometry changes nothing, leaving the default
    // size.
    janela.restoreGeometry(settings.value(QStringLiteral("janela/geometria")).toByteArray());
    janela.show();
    if (!linha.abrir.isEmpty()) janela.AbreTela(linha.abrir);
    rc = QApplication::exec();
    // Read after the event loop ends but while the window still exists.
    settings.setValue(QStringLiteral("janela/geometria"), janela.saveGeometry());
  }
  zq::SetHost(nullptr);
  // The destructor of modulo calls this again later and finds nothing left to unload.
  modulo.Descarregar();
  zq::CloseDatabase(kConn);
  return rc;
}
