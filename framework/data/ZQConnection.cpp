#include "ZQConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <QSqlQuery>

#include <ibase.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace zq {

// Host "srv", port 3051 and path "/d/a.fdb" give "srv/3051:/d/a.fdb"; with port 0 the result is
// "srv:/d/a.fdb".
QString ConnectionTarget::databaseName() const {
  if (isEmbedded()) return path;
  return port > 0 ? QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(path)
                  : QStringLiteral("%1:%2").arg(host, path);
}

std::optional<ConnectionTarget> ConnectionTarget::parse(const QString& text, QString* error) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    if (error) *error = QStringLiteral("Nenhum banco de dados foi informado.");
    return std::nullopt;
  }
  // A host name of two or more characters before ':' (so "C:\..." stays a path).
  static const QRegularExpression server(
      QStringLiteral("^([A-Za-z0-9_.\\-]{2,}|\\[[0-9A-Fa-f:]+\\])(/([^:]*))?:(.+)$"));
  // Group 1 is the host, group 3 the port without its slash, group 4 the path.
  const auto m = server.match(t);
  ConnectionTarget target;
  // No server part: a relative path is fixed against the current directory now, so a later change
  // of directory does not move the target. A server's path is kept as typed, since it means
  // something only on that machine.
  if (!m.hasMatch()) {
    target.path = QFileInfo(t).absoluteFilePath();
    return target;
  }
  target.host = m.captured(1);
  target.path = m.captured(4);
  // "srv:/x" captures no port and leaves 0, the default; "srv/:/x" captures an empty one, which
  // fails toInt and is refused.
  if (m.hasCaptured(3)) {
    bool ok = false;
    const int port = m.captured(3).toInt(&ok);
    if (!ok || port <= 0 || port > 65535) {
      if (error) *error = QStringLiteral("Porta inválida no endereço do servidor: \"%1\".").arg(m.captured(3));
      return std::nullopt;
    }
    target.port = port;
  }
  return target;
}

DbCredentials DbCredentials::fromEnvironment() {
  DbCredentials c;
  // A variable set to empty text counts as missing, so the second name is still tried.
  auto env = [](const char* a, const char* b) {
    QString v = qEnvironmentVariable(a);
    return v.isEmpty() ? qEnvironmentVariable(b) : v;
  };
  const QString user = env("ZQ_DB_USER", "ISC_USER");
  if (!user.isEmpty()) c.user = user;
  c.password = env("ZQ_DB_PASSWORD", "ISC_PASSWORD");
  return c;
}

// Runs in the client library's shutdown thread once a signal's shutdown has finished: every
// transaction is rolled back and every attachment closed, so nothing is left to save.
static int EncerraAposSinal(const int reason, const int, void*) {
  if (reason == fb_shutrsn_signal) {
    static const char aviso[] = "Encerrado por sinal: as transações em aberto foram desfeitas.\n";
    [[maybe_unused]] const auto escrito = write(STDERR_FILENO, aviso, sizeof aviso - 1);
    std::_Exit(128 + SIGTERM);
  }
  return 0;
}

// SIGINT and SIGTERM end the program through the client library's shutdown, whoever holds
// the handlers at the moment. The client library installs handlers of its own, and during
// an attachment the engine's start can leave a signal arriving then with no one to act on it
// (the program ran on at its login window); so the program keeps handlers of its own, set
// before the first attachment and again after each one. The handler only wakes a thread,
// which shuts the client library down (EncerraAposSinal ends the program) outside the
// handler.
namespace {
int gPipeDeSinal[2] = {-1, -1};

void AoSinal(int) {
  const char c = 1;
  [[maybe_unused]] const auto escrito = write(gPipeDeSinal[1], &c, 1);
}

void MantemSinais() {
  static const bool pronto = [] {
    if (pipe2(gPipeDeSinal, O_CLOEXEC) != 0) return false;
    fcntl(gPipeDeSinal[1], F_SETFL, O_NONBLOCK);
    std::thread([] {
      char c = 0;
      while (read(gPipeDeSinal[0], &c, 1) < 0 && errno == EINTR) {
      }
      fb_shutdown(10000, fb_shutrsn_signal);
      // Nothing was attached (the callback runs only after a shutdown with work to do).
      EncerraAposSinal(fb_shutrsn_signal, 0, nullptr);
    }).detach();
    return true;
  }();
  if (!pronto) return;
  struct sigaction sa = {};
  sa.sa_handler = AoSinal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int sinal : {SIGINT, SIGTERM}) sigaction(sinal, &sa, nullptr);
}
}  // namespace

void PrepareFirebirdEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString base = QDir::temp().filePath(QStringLiteral("zq-firebird-%1").arg(getuid()));
  for (const char* name : {"FIREBIRD_LOCK", "FIREBIRD_TMP"}) {
    if (qEnvironmentVariableIsSet(name)) continue;
    const QString dir = base + (qstrcmp(name, "FIREBIRD_LOCK") == 0 ? "/lock" : "/tmp");
    QDir().mkpath(dir);
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(name, dir.toLocal8Bit());
  }
  ISC_STATUS_ARRAY status;
  fb_shutdown_callback(status, EncerraAposSinal, fb_shut_finish, nullptr);
  MantemSinais();
}

// CREATE DATABASE is sent as plain text without parameters, so names and password become literals
// here: a'b turns into 'a''b'.
static QString quoted(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// fb_interpret advances p by one message per call and returns 0 at the end of the vector, which
// ends the loop.
static QString statusText(const ISC_STATUS* status) {
  QStringList parts;
  char buf[512];
  const ISC_STATUS* p = status;
  while (fb_interpret(buf, sizeof buf, &p)) parts << QString::fromUtf8(buf);
  return parts.join(QLatin1Char(' '));
}

bool CreateDatabase(const ConnectionTarget& target, const DbCredentials& credentials,
                    QString* error) {
  PrepareFirebirdEnvironment();
  // Only an embedded target can be checked on this machine's disk; for a server the refusal has to
  // come from Firebird.
  if (target.isEmbedded()) {
    if (QFileInfo::exists(target.path)) {
      if (error) *error = QStringLiteral("O arquivo \"%1\" já existe; nada foi criado.").arg(target.path);
      return false;
    }
    const QString dir = QFileInfo(target.path).absolutePath();
    if (!QDir().mkpath(dir)) {
      if (error) *error = QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(dir);
      return false;
    }
  }
  QString sql = QStringLiteral("CREATE DATABASE %1 USER %2")
                    .arg(quoted(target.databaseName()), quoted(credentials.user));
  if (!credentials.password.isEmpty()) sql += QStringLiteral(" PASSWORD ") + quoted(credentials.password);
  sql += QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8");
  const QByteArray text = sql.toUtf8();

  ISC_STATUS_ARRAY status{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // With a null database handle Firebird accepts CREATE DATABASE and returns in db an attachment
  // to the new database, which has to be detached below.
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
    if (error) *error = DescribeConnectionError(target, statusText(status));
    return false;
  }
  isc_detach_database(status, &db);
  // The cache size is kept in the header, set by an attachment that asks for it.
  QByteArray dpb;
  // A parameter block is a version byte followed by entries of tag, one length byte and value, so
  // no value may exceed 255 bytes.
  dpb.append(char(isc_dpb_version1));
  auto acrescenta = [&dpb](char tag, const QByteArray& valor) {
    dpb.append(tag);
    dpb.append(char(valor.size()));
    dpb.append(valor);
  };
  if (!credentials.user.isEmpty()) acrescenta(char(isc_dpb_user_name), credentials.user.toUtf8());
  if (!credentials.password.isEmpty()) acrescenta(char(isc_dpb_password), credentials.password.toUtf8());
  // The client reads numbers in the block as little-endian whatever the machine's own byte order.
  const quint32 paginas = qToLittleEndian<quint32>(kPaginasDeCache);
  acrescenta(char(isc_dpb_set_page_buffers), QByteArray(reinterpret_cast<const char*>(&paginas), sizeof paginas));
  const QByteArray nome = target.databaseName().toUtf8();
  if (isc_attach_database(status, static_cast<short>(nome.size()), nome.constData(), &db,
                          static_cast<short>(dpb.size()), dpb.constData())) {
    if (error) *error = DescribeConnectionError(target, statusText(status));
    return false;
  }
  isc_detach_database(status, &db);
  return true;
}

bool OpenDatabase(const ConnectionTarget& target, const DbCredentials& credentials,
                  const QString& connectionName, QString* error) {
  PrepareFirebirdEnvironment();
  if (target.isEmbedded() && !QFileInfo::exists(target.path)) {
    if (error) *error = QStringLiteral("O arquivo do banco de dados não foi encontrado: \"%1\".").arg(target.path);
    return false;
  }
  if (QSqlDatabase::contains(connectionName)) CloseDatabase(connectionName);
  QString driverText;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (!db.isValid()) {
      driverText = QStringLiteral("driver QIBASE ausente");
    } else {
      db.setDatabaseName(target.databaseName());
      db.setUserName(credentials.user);
      db.setPassword(credentials.password);
      db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
      if (db.open()) {
        MantemSinais();
        return true;
      }
      driverText = db.lastError().text();
    }
  }
  QSqlDatabase::removeDatabase(connectionName);
  if (error) *error = DescribeConnectionError(target, driverText);
  return false;
}

void CloseDatabase(const QString& connectionName) {
  {
    // The false argument fetches the handle without opening a closed connection just to close it.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connectionName);
}

QString DescribeConnectionError(const ConnectionTarget& target, const QString& driverText) {
  // The first matching branch wins, so a text that mentions both the network and a password is
  // reported as a server that did not answer.
  const QString t = driverText.toLower();
  QString what;
  if (t.contains(QLatin1String("unable to complete network request")) ||
      t.contains(QLatin1String("connection refused")) || t.contains(QLatin1String("failed to establish")))
    what = QStringLiteral("O servidor \"%1\" não respondeu.").arg(target.host);
  else if (t.contains(QLatin1String("password")) || t.contains(QLatin1String("user name")))
    what = QStringLiteral("Usuário ou senha do banco de dados inválidos.");
  else if (t.contains(QLatin1String("i/o error")) || t.contains(QLatin1String("no such file")) ||
           t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("unsupported on-disk")))
    what = QStringLiteral("Não foi possível abrir o arquivo do banco de dados \"%1\".").arg(target.path);
  else
    what = QStringLiteral("Não foi possível conectar ao banco de dados \"%1\".").arg(target.databaseName());
  return driverText.isEmpty() ? what : what + QStringLiteral(" (") + driverText.simplified() + QLatin1Char(')');
}

}  // namespace zq
