#pragma once
// Shared fixtures: a fresh copy of the template database per test, embedded or on the
// loopback server the test command starts, and a test host logged in on it.

#include "data/ZQConnection.h"
#include "data/ZQHost.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace zq::test {

// The connection name the test host and the screens use.
inline const QString kConn = QStringLiteral("zq");

// A host as the screens see it, with the client-registration hook scriptable.
class TTestHost : public TZQConexaoPadrao {
 public:
  using TZQConexaoPadrao::TZQConexaoPadrao;
  bool CadastrarClienteHost(QWidget* parent, int* cdCliente) override;

  bool handlesClientRegistration = false;  // false: the host declines, as a bare host does
  int clientToReturn = 0;
  int clientRegistrationCalls = 0;
};

// The loopback server started by the test command (ZQ_TEST_FB_SERVER "host/port",
// ZQ_TEST_FB_PASSWORD, ZQ_TEST_FB_DIR), or nullopt when none runs.
struct ServerInfo {
  QString hostPort;
  QString password;
  QString dir;
};
std::optional<ServerInfo> TestServer();

// Skips the test when no server runs, unless ZQ_REQUIRE_SERVER=1 (then it fails).
#define ZQ_REQUIRE_TEST_SERVER()                                                    \
  do {                                                                              \
    if (!::zq::test::TestServer()) {                                                \
      if (qEnvironmentVariable("ZQ_REQUIRE_SERVER") == QLatin1String("1"))          \
        FAIL() << "ZQ_REQUIRE_SERVER=1 but no test server is configured";           \
      GTEST_SKIP() << "no Firebird test server (run through scripts/test.sh)";      \
    }                                                                               \
  } while (0)

// A copy of the template in the test server's data folder (inside dir, made there), as the
// target text "host/port:path"; empty (and a test failure) when it cannot be made.
QString ServerTemplateCopy(QTemporaryDir& dir);
// Opens a target on the test server as SYSDBA with its password.
bool OpenOnTestServer(const QString& target, const QString& connectionName, QString* error);

// Copies the template database into a new file; the path of the copy.
QString CopyTemplate(const QString& dir, const QString& fileName = QStringLiteral("test.fdb"));

// Runs a statement and returns the first column of the first row (invalid when no row).
QVariant Scalar(const QSqlDatabase& db, const QString& sql);
// Runs a statement; fails the current test when it fails.
void Exec(const QSqlDatabase& db, const QString& sql);

// A program run to its end (timeout in ms): exit code (-1 when it crashed or timed out)
// and what it printed.
struct SaidaDoPrograma {
  int code = -1;
  QString out, err;
};
SaidaDoPrograma RodaPrograma(const QString& program, const QStringList& args,
                             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                             int timeout = 120000);
// A program of the build (ZQ_BIN_DIR).
QString Programa(const QString& nome);
// The metadata of a closed database file as isql-fb extracts it, without its own path.
QString Metadados(const QString& path);

// Fixture: a fresh embedded copy of the template opened as kConn, with a test host logged
// in as the administrator (user 1) in system 1, installed as the current host. With
// noServidor set before SetUp the copy lies in the test server's folder and kConn reaches it
// through the server (a fixture that sets it checks ZQ_REQUIRE_TEST_SERVER first).
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QSqlDatabase db() const { return QSqlDatabase::database(kConn, false); }

  QTemporaryDir tempDir;
  std::optional<QTemporaryDir> serverDir;
  bool noServidor = false;
  QString dbPath;
  QString dbTarget;  // what opened kConn: the path, or "host/port:path" on the server
  std::unique_ptr<TTestHost> host;
  int sistema = 1;  // set before SetUp to log in to another system
  int usuario = 1;
};

}  // namespace zq::test
