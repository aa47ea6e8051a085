/*
 * Gives each test its own Firebird database, opened from a file or through a server named by
 * environment variables, with a logged-in host on top. A template is taken from the environment or
 * built once per process, and tests work on copies of it, so they cannot change each other's data.
 * SetUp copies, connects, logs in and then installs the host, and TearDown undoes this in reverse.
 * The SQL helpers report a failed statement as a test failure.
 */
#include "ZQTestSupport.h"

#include "schema/ZQSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace zq::test {

bool TTestHost::CadastrarClienteHost(QWidget* parent, int* cdCliente) {
  // Counted before the decision, so declined calls count too.
  ++clientRegistrationCalls;
  if (!handlesClientRegistration) return TZQConexaoPadrao::CadastrarClienteHost(parent, cdCliente);
  if (cdCliente) *cdCliente = clientToReturn;
  return true;
}

std::optional<ServerInfo> TestServer() {
  const QString hp = qEnvironmentVariable("ZQ_TEST_FB_SERVER");
  if (hp.isEmpty()) return std::nullopt;
  return ServerInfo{hp, qEnvironmentVariable("ZQ_TEST_FB_PASSWORD"), qEnvironmentVariable("ZQ_TEST_FB_DIR")};
}

QString ServerTemplateCopy(QTemporaryDir& dir) {
  const auto server = TestServer();
  if (!server || !dir.isValid()) {
    ADD_FAILURE() << "no test server or no folder for its database";
    return {};
  }
  const QString file = CopyTemplate(dir.path());
  return file.isEmpty() ? QString() : server->hostPort + QLatin1Char(':') + file;
}

bool OpenOnTestServer(const QString& target, const QString& connectionName, QString* error) {
  const auto server = TestServer();
  const auto t = ConnectionTarget::parse(target, error);
  // Without a server this returns false and leaves error untouched.
  if (!server || !t) return false;
  DbCredentials cred;
  cred.password = server->password;
  return OpenDatabase(*t, cred, connectionName, error);
}

namespace {

// A binary started by hand has no ZQ_TEMPLATE_DB: the template is made once per process, in a
// temporary folder, by the schema code (as zqdb create makes it), and the variable set to it
// so that programs the tests start find it too.
QString templateDatabase() {
  // The static initializer runs once, so a failure is remembered as an empty path and later calls
  // do not try again.
  static const QString path = [] {
    const QString given = qEnvironmentVariable("ZQ_TEMPLATE_DB");
    if (!given.isEmpty()) return given;
    // Static, because the folder is deleted with this object and the template must last until the
    // process ends.
    static QTemporaryDir dir;
    ConnectionTarget target;
    target.path = dir.filePath(QStringLiteral("zq_template.fdb"));
    const QString conn = QStringLiteral("zq-template");
    QString error;
    bool ok = dir.isValid() && CreateDatabase(target, DbCredentials{}, &error) &&
              OpenDatabase(target, DbCredentials{}, conn, &error);
    if (ok) ok = schema::Upgrade(QSqlDatabase::database(conn, false), &error);
    // Closed on success and failure alike; the file must not be in use when it is copied.
    CloseDatabase(conn);
    if (!ok) {
      ADD_FAILURE() << "cannot make the template database: " << error.toStdString();
      return QString();
    }
    qputenv("ZQ_TEMPLATE_DB", target.path.toLocal8Bit());
    return target.path;
  }();
  return path;
}

}  // namespace

QString CopyTemplate(const QString& dir, const QString& fileName) {
  const QString source = templateDatabase();
  const QString target = QDir(dir).filePath(fileName);
  // QFile::copy refuses to overwrite, so an earlier copy has to go first.
  QFile::remove(target);
  if (source.isEmpty() || !QFile::copy(source, target)) {
    ADD_FAILURE() << "cannot copy the template database (ZQ_TEMPLATE_DB=" << source.toStdString() << ")";
    return {};
  }
  // The copy inherits the source's permissions, and a read-only template would give a database
  // that cannot be written.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(sql)) {
    ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return {};
  }
  // A NULL column comes back as a valid but null variant, a missing row as an invalid one;
  // isNull() is true for both, so only isValid() tells them apart.
  return q.next() ? q.value(0) : QVariant();
}

void Exec(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

SaidaDoPrograma RodaPrograma(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                             int timeout) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  // A program that reads its input gets end of file instead of waiting until the timeout.
  p.closeWriteChannel();
  // The second wait collects the killed process, so its exit status reads as a crash and the code
  // becomes -1.
  if (!p.waitForFinished(timeout)) p.kill(), p.waitForFinished();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QString Programa(const QString& nome) { return QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(nome); }

QString Metadados(const QString& path) {
  const SaidaDoPrograma r =
      RodaPrograma(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"), path});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  QStringList out;
  // The CREATE DATABASE line carries the file's path; without it, the metadata of two files can be
  // compared.
  for (const QString& l : r.out.split(QLatin1Char('\n')))
    if (!l.contains(QStringLiteral("CREATE DATABASE"))) out << l;
  return out.join(QLatin1Char('\n'));
}

void DatabaseTest::SetUp() {
  QString error;
  if (noServidor) {
    ASSERT_TRUE(TestServer());
    serverDir.emplace(QDir(TestServer()->dir).filePath(QStringLiteral("teste-XXXXXX")));
    dbTarget = ServerTemplateCopy(*serverDir);
    ASSERT_FALSE(dbTarget.isEmpty());
    // Strips the server part and its colon: with hostPort "h/3051", six characters long, the path
    // starts at position 7.
    dbPath = dbTarget.mid(TestServer()->hostPort.size() + 1);
    ASSERT_TRUE(OpenOnTestServer(dbTarget, kConn, &error)) << error.toStdString();
  } else {
    ASSERT_TRUE(tempDir.isValid());
    dbPath = dbTarget = CopyTemplate(tempDir.path());
    ASSERT_FALSE(dbPath.isEmpty());
    ConnectionTarget target;
    target.path = dbPath;
    ASSERT_TRUE(OpenDatabase(target, DbCredentials{}, kConn, &error)) << error.toStdString();
  }
  host = std::make_unique<TTestHost>(kConn);
  ASSERT_TRUE(host->IniciarSessao(usuario, sistema, &error)) << error.toStdString();
  // Installed only after the login, so screens find a host that already has a user and a system.
  SetHost(host.get());
}

void DatabaseTest::TearDown() {
  // A test may have installed another host, which is left in place. The host goes before the
  // connection it was built on is closed.
  if (Host() == host.get()) SetHost(nullptr);
  host.reset();
  CloseDatabase(kConn);
}

}  // namespace zq::test
