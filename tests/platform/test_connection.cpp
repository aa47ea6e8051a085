/*
 * Checks how a connection text is split into host, port and path, and how Firebird databases are
 * opened and created from the result, embedded and through a server. Each case fills a
 * ConnectionTarget, by parse or by setting its path, and the later ones hand it to OpenDatabase or
 * CreateDatabase, which return success and leave a Portuguese message in error on failure. An open
 * database is reached by its connection name, so the name given to OpenDatabase must be the one
 * passed to QSqlDatabase::database and CloseDatabase.
 */
#include "data/ZQConnection.h"
#include "schema/ZQSchema.h"
#include "support/ZQTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

using namespace zq;

TEST(ConnectionTarget, ParsesPathsAndServers) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    const char* path;
    const char* name;
  };
  // A port of 0 means the text names none. In "localhost/3051:/d/h.fdb" the slash sets off port
  // 3051 and the colon ends the server part, leaving /d/h.fdb; databaseName() must put the same
  // text together again.
  const Case cases[] = {
      {"/var/db/h.fdb", "", 0, "/var/db/h.fdb", "/var/db/h.fdb"},
      {"srv:/var/db/h.fdb", "srv", 0, "/var/db/h.fdb", "srv:/var/db/h.fdb"},
      {"localhost/3051:/d/h.fdb", "localhost", 3051, "/d/h.fdb", "localhost/3051:/d/h.fdb"},
      {"10.0.0.5/3050:h", "10.0.0.5", 3050, "h", "10.0.0.5/3050:h"},
      {"db.hospital.br:alias", "db.hospital.br", 0, "alias", "db.hospital.br:alias"},
  };
  for (const Case& c : cases) {
    const auto t = ConnectionTarget::parse(QString::fromUtf8(c.text));
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(t->host, QString::fromUtf8(c.host)) << c.text;
    EXPECT_EQ(t->port, c.port) << c.text;
    EXPECT_EQ(t->path, QString::fromUtf8(c.path)) << c.text;
    EXPECT_EQ(t->databaseName(), QString::fromUtf8(c.name)) << c.text;
  }
  // A relative path becomes absolute; a drive letter is not a host.
  const auto rel = ConnectionTarget::parse(QStringLiteral("dados/h.fdb"));
  ASSERT_TRUE(rel);
  EXPECT_TRUE(rel->isEmbedded());
  // Built from the current directory, so the check holds wherever the test is started.
  EXPECT_EQ(rel->path, QDir::current().absoluteFilePath(QStringLiteral("dados/h.fdb")));
  EXPECT_TRUE(ConnectionTarget::parse(QStringLiteral("C:/db/h.fdb"))->isEmbedded());

  QString error;
  EXPECT_FALSE(ConnectionTarget::parse(QStringLiteral("  "), &error));
  EXPECT_FALSE(error.isEmpty());
  // 99999 is above 65535, the highest TCP port. error still holds the text of the blank case, so
  // the wording is checked, not just that there is some.
  EXPECT_FALSE(ConnectionTarget::parse(QStringLiteral("srv/99999:/x.fdb"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Porta inválida")));
}

TEST(Connection, MissingFileIsReportedInPortuguese) {
  QTemporaryDir dir;
  ConnectionTarget t;
  t.path = dir.filePath(QStringLiteral("nao-existe.fdb"));
  QString error;
  EXPECT_FALSE(OpenDatabase(t, DbCredentials{}, QStringLiteral("x"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("não foi encontrado"))) << error.toStdString();
  // A failed open must not leave a new file behind.
  EXPECT_FALSE(QFile::exists(t.path));
}

TEST(Connection, GarbageFileIsRefused) {
  QTemporaryDir dir;
  ConnectionTarget t;
  t.path = dir.filePath(QStringLiteral("lixo.fdb"));
  QFile f(t.path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(20000, 'x'));
  // Closing flushes Qt's buffer, so the file has its 20,000 bytes before OpenDatabase looks at it.
  f.close();
  QString error;
  EXPECT_FALSE(OpenDatabase(t, DbCredentials{}, QStringLiteral("x"), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível"))) << error.toStdString();
}

TEST(Connection, CreateRefusesAnExistingFile) {
  QTemporaryDir dir;
  ConnectionTarget t;
  t.path = test::CopyTemplate(dir.path());
  // The whole file is read first, so the comparison at the end shows that the refused creation
  // changed no byte.
  const QByteArray before = [&] { QFile f(t.path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  QString error;
  EXPECT_FALSE(CreateDatabase(t, DbCredentials{}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("já existe")));
  QFile f(t.path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST(Server, OpensOverLoopbackAndRefusesAWrongPassword) {
  ZQ_REQUIRE_TEST_SERVER();
  const auto server = *test::TestServer();
  // The server process opens the file itself, so the copy goes into server.dir.
  const QString file = test::CopyTemplate(server.dir, QStringLiteral("conexao.fdb"));
  const auto target = ConnectionTarget::parse(server.hostPort + QLatin1Char(':') + file);
  ASSERT_TRUE(target);
  ASSERT_FALSE(target->isEmbedded());

  QString error;
  DbCredentials ok{QStringLiteral("SYSDBA"), server.password};
  ASSERT_TRUE(OpenDatabase(*target, ok, QStringLiteral("srv"), &error)) << error.toStdString();
  EXPECT_EQ(test::Scalar(QSqlDatabase::database(QStringLiteral("srv")),
                         QStringLiteral("SELECT COUNT(*) FROM CEP_UF")).toInt(), 27);
  EXPECT_EQ(schema::CurrentVersion(QSqlDatabase::database(QStringLiteral("srv"))), schema::LatestVersion());
  // The wrong-password attempt below uses the name srv again, so this connection is closed first.
  CloseDatabase(QStringLiteral("srv"));

  DbCredentials bad{QStringLiteral("SYSDBA"), server.password + QStringLiteral("x")};
  EXPECT_FALSE(OpenDatabase(*target, bad, QStringLiteral("srv"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Usuário ou senha"))) << error.toStdString();
}

TEST(Connection, AServerThatDoesNotAnswerIsReported) {
  // A port nobody listens on.
  const auto target = ConnectionTarget::parse(QStringLiteral("127.0.0.1/1:/nada.fdb"));
  ASSERT_TRUE(target);
  QString error;
  // Port 1 is in range, so parse accepts it and the failure shows only here.
  EXPECT_FALSE(OpenDatabase(*target, DbCredentials{QStringLiteral("SYSDBA"), QStringLiteral("x")},
                            QStringLiteral("srv"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("não respondeu"))) << error.toStdString();
}

// A created database keeps its page cache in the header; the default (2,048 pages) is far too
// small for a hospital's stock items. Embedded through the schema's file creation, and on a server.
TEST(Server, CreatedDatabasesCarryTheirPageCache) {
  auto paginas = [](const QString& conexao) {
    return test::Scalar(QSqlDatabase::database(conexao), QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")).toInt();
  };
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("novo.fdb"));
  QString error;
  ASSERT_TRUE(schema::CriaArquivo(arquivo, false, &error, {})) << error.toStdString();
  ConnectionTarget local;
  local.path = arquivo;
  ASSERT_TRUE(OpenDatabase(local, DbCredentials{}, QStringLiteral("local"), &error)) << error.toStdString();
  EXPECT_EQ(paginas(QStringLiteral("local")), kPaginasDeCache);
  CloseDatabase(QStringLiteral("local"));

  // This comes after the embedded half, which therefore needs no server.
  ZQ_REQUIRE_TEST_SERVER();
  const auto server = *test::TestServer();
  // The process id keeps test processes running side by side off each other's file; id 4711 gives
  // criado-4711.fdb.
  const auto target = ConnectionTarget::parse(server.hostPort + QLatin1Char(':') + server.dir + QStringLiteral("/criado-%1.fdb").arg(QCoreApplication::applicationPid()));
  ASSERT_TRUE(target);
  const DbCredentials sysdba{QStringLiteral("SYSDBA"), server.password};
  ASSERT_TRUE(CreateDatabase(*target, sysdba, &error)) << error.toStdString();
  ASSERT_TRUE(OpenDatabase(*target, sysdba, QStringLiteral("srv"), &error)) << error.toStdString();
  EXPECT_EQ(paginas(QStringLiteral("srv")), kPaginasDeCache);
  CloseDatabase(QStringLiteral("srv"));
}
