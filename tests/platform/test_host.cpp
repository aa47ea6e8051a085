/*
 * Checks the host from the inside, through its connection object, main window and helper
 * functions, and from the outside, by running the zqhost executable as a child process. The window
 * tests load the module library first, build the main window on it, and then compare its menus
 * with the module's catalogue or open screens by class name. Session and permission changes go
 * through the fixture's host object, which the screens consult while a window is already open. The
 * child process tests judge zqhost by its exit code and by the text on its output streams.
 * ZQ_BIN_DIR must point to the built binaries, and the signal test also needs ZQ_TEMPLATE_DB.
 */
#include "host/ZQBancoHost.h"
#include "host/ZQJanelaPrincipal.h"
#include "host/ZQLinhaComando.h"
#include "host/ZQModulo.h"
#include "schema/ZQSchema.h"
#include "support/ZQScreenTest.h"
#include "support/ZQTestSupport.h"
#include "forms/uModeloCadastro.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>

using namespace zq;

namespace {
// Database tests need only db() and host, while the screen tests also use the keyboard helpers and
// the scripted dialogs of ScreenTest.
class HostTest : public test::DatabaseTest {};
class HostScreens : public test::ScreenTest {};

// With ZQ_BIN_DIR unset the path becomes relative to the working directory, and Carregar then
// looks for the library there.
QString moduloPath() { return QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so")); }

// Runs the action and returns the text of the message box it shows (closed at once).
QString NoticeOf(const std::function<void()>& action) {
  QString notice;
  // The timer has to be queued before the action runs: a modal box blocks in an event loop of its
  // own, and it is that loop which fires the timer, reads the text and accepts the box so that
  // action() can return.
  QTimer::singleShot(0, [&] {
    // The cast gives null when no message box is the active modal widget; notice then stays empty
    // and the caller's comparison with the expected text fails.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      notice = box->text();
      box->accept();
    }
  });
  action();
  return notice;
}
}  // namespace

TEST_F(HostTest, CompanyDataIsCachedUntilCleaned) {
  // This write must come before the first GetzqInfoEmpresa, because that read is the one that
  // fills the cache.
  test::Exec(db(), QStringLiteral("UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL A', UF = 'SC', CEP = '88000000', "
                                  "CD_CIDADE = 42, FL_CUSTO_REFERENCIA = 'T', ZQ_CODCLIENTE = 15 WHERE REGISTRO = 1"));
  TInfoEmpresa e = host->GetzqInfoEmpresa();
  EXPECT_EQ(e.RazaoSocial, QStringLiteral("HOSPITAL A"));
  EXPECT_EQ(e.UF, QStringLiteral("SC"));
  EXPECT_EQ(e.CdCidade, 42);
  // The flag column holds the letter 'T', which the host turns into a bool.
  EXPECT_TRUE(e.CustoReferencia);
  EXPECT_EQ(e.ZQCodCliente, 15);

  // The row changes behind the host's back. Still reading HOSPITAL A shows the answer comes from
  // memory, and reading HOSPITAL B after zqInfoEmpresaClean shows that the next call goes back to
  // the table.
  test::Exec(db(), QStringLiteral("UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL B' WHERE REGISTRO = 1"));
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QStringLiteral("HOSPITAL A"));
  host->zqInfoEmpresaClean();
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QStringLiteral("HOSPITAL B"));
}

TEST_F(HostTest, SessionHasUserSystemAndItsOwnLogId) {
  EXPECT_EQ(host->GetSistemaCorrente(), 1);
  const TUserInfo u = host->GetzqInfoUserConnected();
  EXPECT_EQ(u.Codigo, 1);
  EXPECT_EQ(u.Nome, QStringLiteral("ADMINISTRADOR"));
  EXPECT_TRUE(u.SuperUsuario);
  EXPECT_FALSE(u.UsuarioPadrao);
  // The log id is the key of the GLO_LOG_ACESSO row that the session wrote, so that row must name
  // the connected user, 1.
  const int first = host->GetLogId();
  EXPECT_GT(first, 0);
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT CD_USUARIO FROM GLO_LOG_ACESSO WHERE CD_LOG = %1").arg(first)).toInt(), 1);

  // The super-user right is per system; the default user comes from FL_ZQ_USER.
  test::Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (5, 'CARLOS', '1;6;')"));
  // The setting is stored under system 1, yet the session below runs in system 6 and still reports
  // UsuarioPadrao, so the default user is recognised across systems.
  test::Exec(db(), QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, VL_CONFIG) "
                                  "VALUES ('EMPRESA', 'FL_ZQ_USER', 1, '', '5')"));
  // A second host object on the same database connection: it keeps a user and a log id of its own,
  // and its id must come after the first session's.
  TZQConexaoPadrao outra(test::kConn);
  QString error;
  ASSERT_TRUE(outra.IniciarSessao(5, 6, &error)) << error.toStdString();
  EXPECT_GT(outra.GetLogId(), first);
  EXPECT_FALSE(outra.GetzqInfoUserConnected().SuperUsuario);
  EXPECT_TRUE(outra.GetzqInfoUserConnected().UsuarioPadrao);
  // A code with no USUARIO row fails the login and puts that code in the message.
  EXPECT_FALSE(outra.IniciarSessao(404, 1, &error));
  EXPECT_EQ(error, QStringLiteral("Usuário 404 não encontrado."));

  TUserInfo changed = u;
  changed.Nome = QStringLiteral("ADMIN");
  host->SetzqInfoUserConnected(changed);
  EXPECT_EQ(host->GetzqInfoUserConnected().Nome, QStringLiteral("ADMIN"));
  // The second object, outra, is still alive here, so building it did not replace the object that
  // Host() returns.
  EXPECT_EQ(Host(), host.get());
}

TEST_F(HostTest, ClientRegistrationHookAnswersOrDeclines) {
  // Starting from -1 shows that a declined call also writes the code, setting it to 0, instead of
  // leaving the caller's value.
  int code = -1;
  EXPECT_FALSE(host->CadastrarClienteHost(nullptr, &code));
  EXPECT_EQ(code, 0);
  host->handlesClientRegistration = true;
  host->clientToReturn = 321;
  EXPECT_TRUE(host->CadastrarClienteHost(nullptr, &code));
  EXPECT_EQ(code, 321);
  // The declined call counts too: one refusal plus one answer makes 2.
  EXPECT_EQ(host->clientRegistrationCalls, 2);
}

TEST_F(HostTest, MenusListTheScreensAClerkOpensEachMenuWithItsOwnMnemonic) {
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    // The window lives in an inner block so that it is destroyed before Descarregar: its screens
    // run code from the library, which must still be loaded when they are torn down.
    TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
    janela.show();
    QHash<QString, QString> entradas;  // class -> menu text
    QStringList mnemonicos;
    QMenu* ajuda = nullptr;
    for (QAction* menu : janela.menuBar()->actions()) {
      if (!menu->menu()) continue;
      SCOPED_TRACE(menu->text().toStdString());
      // The mnemonic is the letter after '&', for example Alt+S from "&Sobre", and is empty when
      // the text has none. The count of exactly one '&' also catches a second marker that
      // mnemonic() would pass over.
      const QKeySequence m = QKeySequence::mnemonic(menu->text());
      EXPECT_FALSE(m.isEmpty());
      EXPECT_EQ(menu->text().count(QLatin1Char('&')), 1);
      mnemonicos << m.toString();
      // text() returns a copy, so removing the '&' for the comparison leaves the menu itself
      // unchanged.
      if (menu->text().remove(QLatin1Char('&')) == QLatin1String("Ajuda")) ajuda = menu->menu();
      // An entry that opens a screen carries the screen's class as its object name; unnamed
      // actions are skipped.
      for (QAction* a : menu->menu()->actions())
        if (!a->objectName().isEmpty()) entradas.insert(a->objectName(), a->text());
    }
    // A set drops duplicates, so it is smaller than the list as soon as two menus share a letter.
    EXPECT_EQ(QSet<QString>(mnemonicos.begin(), mnemonicos.end()).size(), mnemonicos.size()) << mnemonicos.join(QLatin1Char(' ')).toStdString();

    // Every screen the host may open has its entry; screens opened by other screens with
    // data of their own have none.
    int telas = 0;
    for (const auto& c : modulo.Catalogo()) {
      if (c.Tipo == ckTela) ++telas;
      EXPECT_EQ(entradas.contains(QString::fromLatin1(c.Classe)), c.Tipo == ckTela) << c.Classe;
    }
    // The loop has shown that each ckTela class has an entry. Equal sizes now also rule out an
    // entry whose class the catalogue does not list.
    EXPECT_EQ(entradas.size(), telas);
    EXPECT_EQ(entradas.value(QStringLiteral("TfrmCadClientes")), QStringLiteral("Cadastro de clientes"));
    EXPECT_EQ(entradas.value(QStringLiteral("TfrmCadClientesSimplificado")),
              QStringLiteral("Cadastro de clientes (simplificado)"));

    // A screen of another system of the suite, which this module does not have, gives a notice,
    // never a crash.
    EXPECT_EQ(NoticeOf([&] { EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmPrescricaoMedica"))); }),
              QStringLiteral("Esta tela ainda não está disponível nesta versão."));
    // Asked for by name, a notice other screens open with their own data says so.
    EXPECT_EQ(NoticeOf([&] { EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmMsgClienteJaCadastrado"))); }),
              QStringLiteral("Esta tela é aberta a partir de outra tela do sistema."));

    // Ajuda › Sobre: version, database, schema version and the connected user.
    ASSERT_TRUE(ajuda);
    QAction* sobre = nullptr;
    for (QAction* a : ajuda->actions())
      if (a->text() == QLatin1String("&Sobre")) sobre = a;
    ASSERT_TRUE(sobre);
    // trigger() runs the slot directly and returns after the box closes, so NoticeOf can collect
    // the text around it.
    const QString texto = NoticeOf([&] { sobre->trigger(); });
    EXPECT_TRUE(texto.contains(QStringLiteral("versão %1").arg(QLatin1String(ZQ_VERSAO)))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Banco de dados: ") + dbPath)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Versão do esquema: %1").arg(schema::LatestVersion()))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Usuário conectado: ADMINISTRADOR (1)"))) << texto.toStdString();
  }
  modulo.Descarregar();
}

TEST_F(HostTest, TilingKeepsTheMainWindowInsideTheScreen) {
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
  janela.show();
  // Frame geometry is dependable only once the window system has shown the window, so the first
  // measurement waits for that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  const QRect tela = janela.screen()->availableGeometry();
  EXPECT_TRUE(tela.contains(janela.frameGeometry()));
  for (int i = 0; i < 5; ++i) {
    // At two thirds of the screen each way, two of these side by side already need 4/3 of its
    // width. Five cannot be tiled without overflowing, which tempts the main window to grow. The
    // MDI area takes ownership of the widget.
    auto* w = new QWidget;
    w->setMinimumSize(tela.width() * 2 / 3, tela.height() * 2 / 3);
    janela.Area()->addSubWindow(w)->show();
  }
  // Layout requests are posted events; they have to be processed before the frame is measured
  // again.
  QApplication::processEvents();
  EXPECT_TRUE(tela.contains(janela.frameGeometry())) << "screens opened";
  janela.Area()->tileSubWindows();
  QApplication::processEvents();
  EXPECT_TRUE(tela.contains(janela.frameGeometry())) << "tiled";
  for (QMdiSubWindow* sub : janela.Area()->subWindowList())
    EXPECT_GE(sub->widget()->width(), tela.width() * 2 / 3);  // the area scrolls instead
}

TEST(HostDatabase, DefaultDatabaseIsCreatedWithDemoData) {
  QTemporaryDir dir;
  // The folder "sub" does not exist yet, so the call has to create it along with the database.
  const QString path = dir.filePath(QStringLiteral("sub/zqhost.fdb"));
  QString error;
  ASSERT_TRUE(host::PreparaBancoPadrao(path, &error)) << error.toStdString();
  ConnectionTarget t;
  t.path = path;
  ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("padrao"), &error));
  {
    // The block drops this handle before CloseDatabase, since Qt expects no live QSqlDatabase
    // copies when a connection is removed.
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("padrao"));
    EXPECT_TRUE(schema::HasDemo(db));
    EXPECT_EQ(schema::CurrentVersion(db), schema::LatestVersion());
    EXPECT_TRUE(host::ConfereVersao(QStringLiteral("padrao"), false, &error));
    // A row numbered one above the latest migration makes the database look as if a newer program
    // had upgraded it.
    test::Exec(db, QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', CURRENT_TIMESTAMP)")
                       .arg(schema::LatestVersion() + 1));
    // Starts as true so that the false expected below can come only from the call.
    bool older = true;
    EXPECT_FALSE(host::ConfereVersao(QStringLiteral("padrao"), true, &error, &older));
    EXPECT_FALSE(older);
    EXPECT_TRUE(error.contains(QStringLiteral("mais nova")));
  }
  CloseDatabase(QStringLiteral("padrao"));
  // An existing file is left alone.
  EXPECT_TRUE(host::PreparaBancoPadrao(path, &error));
}

TEST_F(HostScreens, MenuOpensScreensInTheMdiAreaUnlessTheyRefuse) {
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
    janela.show();
    ASSERT_TRUE(janela.AbreTela(QStringLiteral("TfrmCadBanco")));
    ASSERT_EQ(janela.Area()->subWindowList().size(), 1);
    auto* banco = qobject_cast<TfrmModeloCadastro*>(janela.Area()->subWindowList().first()->widget());
    ASSERT_TRUE(banco);
    EXPECT_EQ(banco->windowTitle(), QStringLiteral("Cadastro de bancos"));
    // Typed into as a user does inside the main window.
    Show(&janela);
    Settle();
    // The pick is arranged before F6 is pressed, because the key opens the search that needs it;
    // the chosen row then fills ZQDBEdit1 with the bank's name.
    PickInSearch(QStringLiteral("ITA"), 0);
    PressF6(banco->ZQDBEdtBtn1);
    EXPECT_EQ(banco->ZQDBEdit1->Value(), QStringLiteral("ITAÚ UNIBANCO S.A."));

    // A user without the super-user right: the screen says so and does not open.
    test::Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (9, 'COMUM', '1;')"));
    // The session changes while the window stays open, so the refusal must depend on who is
    // connected at the moment AbreTela is called.
    ASSERT_TRUE(host->IniciarSessao(9, 1, &error));
    EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmCadParametroSistema")));
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Esta tela requer privilégios de super usuário!")});
    // Pending events run first, so that a half-built screen on its way out would not distort the
    // count; only the bank screen remains.
    Settle();
    EXPECT_EQ(janela.Area()->subWindowList().size(), 1);
    janela.Area()->closeAllSubWindows();
    Settle();
  }
  modulo.Descarregar();
}

TEST_F(HostScreens, QuittingAsksEachChangedScreenAndANoKeepsTheApplicationOpen) {
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
    Show(&janela);
    // Two code-table screens with a new row typed in, and one left as it was, on top.
    for (const QString& classe : {QStringLiteral("TfrmCadProfissoes"), QStringLiteral("TfrmCadFilme")}) {
      ASSERT_TRUE(janela.AbreTela(classe));
      // subWindowList() goes by creation order unless told otherwise, so last() is the screen just
      // opened.
      auto* form = qobject_cast<TfrmModeloCadastro*>(janela.Area()->subWindowList().last()->widget());
      ASSERT_TRUE(form);
      Settle();
      // Enter with the key field left empty begins a new row, and the text typed next makes it an
      // unsaved change.
      PressEnter(form->ZQDBEdtBtn1);
      Type(form->ZQDBEdit1, QStringLiteral("NÃO GRAVADO"));
    }
    ASSERT_TRUE(janela.AbreTela(QStringLiteral("TfrmCadBanco")));
    Settle();
    const QString pergunta =
        QStringLiteral("As alterações deste registro ainda não foram gravadas e serão perdidas. Deseja continuar?");
    // Lists the titles of the screens still open, in creation order, so a single comparison shows
    // both how many closed and which ones.
    const auto titulos = [&] {
      QStringList t;
      for (QMdiSubWindow* sub : janela.Area()->subWindowList()) t << sub->widget()->windowTitle();
      return t;
    };

    // Ctrl+Q: the screens close one by one from the top; the unchanged one goes, the first
    // changed one asks and its No stops there, the application open.
    dialogs.Answer(DlgButton::No);
    QTest::keyClick(&janela, Qt::Key_Q, Qt::ControlModifier);
    Settle();
    // A single question proves that the walk stopped at the films screen: the professions screen
    // below it was not asked.
    EXPECT_EQ(dialogs.Texts().join(QLatin1Char('|')).toStdString(), pergunta.toStdString());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(titulos().join(QLatin1Char('|')).toStdString(), "Cadastro de profissões|Cadastro de filmes");

    // The title bar's close: one changed screen gives its row up, the other says No.
    dialogs.Clear();
    // Answers are used in the order given: Yes closes the films screen, No keeps the professions
    // one, and so the question appears twice. Clear() drops the text recorded in the previous
    // round.
    dialogs.Answer(DlgButton::Yes);
    dialogs.Answer(DlgButton::No);
    // close() returns false when the close event is refused, here because of the second answer.
    EXPECT_FALSE(janela.close());
    Settle();
    EXPECT_EQ(dialogs.Texts().join(QLatin1Char('|')).toStdString(), (pergunta + QLatin1Char('|') + pergunta).toStdString());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(titulos().join(QLatin1Char('|')).toStdString(), "Cadastro de profissões");

    // Sistema › Sair, answered Yes: everything closes, nothing was written.
    dialogs.Clear();
    dialogs.Answer(DlgButton::Yes);
    QAction* sair = nullptr;
    // Sair is looked up in the first menu of the bar, so moving it to another menu breaks this
    // test.
    for (QAction* a : janela.menuBar()->actions().first()->menu()->actions())
      if (a->text() == QLatin1String("&Sair")) sair = a;
    ASSERT_TRUE(sair);
    sair->trigger();
    Settle();
    EXPECT_EQ(dialogs.Texts().join(QLatin1Char('|')).toStdString(), pergunta.toStdString());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(janela.Area()->subWindowList().isEmpty());
    EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM PROFISSOES WHERE NM_PROFISSAO = 'NÃO GRAVADO'")).toInt(), 0);
  }
  modulo.Descarregar();
}

// SIGTERM and SIGINT shut the Firebird client's attachments down; the host must then end too,
// neither stay up on dead connections nor miss a signal that comes while it attaches.
TEST(HostSignals, ATerminatedHostEndsAfterItsConnectionsAreClosed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString banco = dir.filePath(QStringLiteral("sinal.fdb"));
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZQ_TEMPLATE_DB"), banco));
  // A copy takes over the permissions of its source, and the host needs to write to the file even
  // if the template is read-only.
  QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Sent as the database is being attached, the moment a signal was once lost at; several
  // times, as the moment falls differently each time.
  for (const int sinal : {SIGTERM, SIGINT, SIGTERM, SIGINT, SIGTERM, SIGINT, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinal);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("zqhost")), {QStringLiteral("--db"), banco});
    ASSERT_TRUE(p.waitForStarted());
    // Attached once the database file is among the process's open files (the login waits).
    const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
    // The wait ends when the file is seen open, after 30 s, or when the process dies, whichever
    // comes first.
    QDeadlineTimer prazo(30000);
    bool aberto = false;
    while (!aberto && !prazo.hasExpired() && p.state() == QProcess::Running) {
      for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == QFileInfo(banco).canonicalFilePath()) aberto = true;
      // Serves as a 50 ms pause that also notices at once if the process ends.
      if (!aberto) p.waitForFinished(50);
    }
    ASSERT_TRUE(aberto) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), sinal);
    const bool terminou = p.waitForFinished(15000);
    // A host that did not end is killed before the assertion leaves the test, so no child process
    // stays behind.
    if (!terminou) p.kill(), p.waitForFinished();
    ASSERT_TRUE(terminou) << "zqhost still running 15 s after the signal";
    // NormalExit means the process left through its own exit path; a process killed by the
    // signal's default action would report CrashExit.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The code is 128 + 15 = 143 for both signals: SIGINT gives the same code as SIGTERM, not 130.
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Encerrado por sinal")));
  }
}

TEST(HostCommandLine, AnswersInPortugueseWithTheExitCodeOfEachCase) {
  const struct {
    QStringList args;
    int exitCode;
    const char* says;  // on standard output for 0, on standard error otherwise
  } cases[] = {
      {{QStringLiteral("--help")}, 0, "Uso: zqhost [opções]"},
      {{QStringLiteral("-h")}, 0, "--db <alvo>"},
      {{QStringLiteral("--bogus")}, 2, "zqhost: Opção desconhecida: --bogus."},
      {{QStringLiteral("-x"), QStringLiteral("--yz")}, 2, "zqhost: Opções desconhecidas: -x, --yz."},
      {{QStringLiteral("--db")}, 2, "zqhost: Falta o valor da opção --db."},
      {{QStringLiteral("--list-registered=sim")}, 2, "zqhost: A opção --list-registered não aceita valor."},
      {{QStringLiteral("banco.fdb")}, 2, "zqhost: Argumento inesperado: banco.fdb."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    QProcess p;
    // --help needs no window system at all.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the xcb platform and no display, creating the GUI application would abort. Exit code 0
    // therefore shows that the help is answered before that point.
    if (c.exitCode == 0) {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      env.remove(QStringLiteral("DISPLAY"));
      env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    p.setProcessEnvironment(env);
    p.start(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("zqhost")), c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QString& said = c.exitCode == 0 ? out : err;
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    // The usage comes with every answer, in Portuguese only.
    EXPECT_TRUE(said.contains(QStringLiteral("Uso: zqhost [opções]"))) << said.toStdString();
    // These are the phrases of Qt's own QCommandLineParser texts; finding one would mean an
    // untranslated message got through.
    for (const char* english : {"Usage:", "Options:", "Unknown option", "Missing value", "Displays"})
      EXPECT_FALSE(said.contains(QLatin1String(english))) << english;
  }
}

TEST(HostCommandLine, KeepsTheOptionsTheHostRunsWith) {
  // The single-dash "-db" must be read as the long option, not as the short options d and b run
  // together. The target keeps its slashes and colon unchanged.
  const host::LinhaComando l = host::LeLinhaComando({QStringLiteral("zqhost"), QStringLiteral("-db"),
                                                     QStringLiteral("srv/3051:/dados/h.fdb"), QStringLiteral("--abrir"),
                                                     QStringLiteral("TfrmCadBanco"), QStringLiteral("--list-registered")});
  // A saida of -1 means the host goes on to run; the answers that end the program carry an exit
  // code of 0 or more.
  EXPECT_EQ(l.saida, -1) << l.texto.toStdString();
  EXPECT_EQ(l.banco, QStringLiteral("srv/3051:/dados/h.fdb"));
  EXPECT_EQ(l.abrir, QStringLiteral("TfrmCadBanco"));
  EXPECT_TRUE(l.listar);
  const host::LinhaComando nada = host::LeLinhaComando({QStringLiteral("zqhost")});
  EXPECT_EQ(nada.saida, -1);
  EXPECT_TRUE(nada.banco.isEmpty());
  EXPECT_FALSE(nada.listar);
}
