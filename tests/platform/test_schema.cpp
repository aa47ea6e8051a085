#include "ZQSchema.h"
#include "ZQSqlScript.h"
#include "ZQTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>

using namespace zq;

namespace {

struct Saida {
  int code = -1;
  QString out, err;
};

Saida zqdb(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("zqdb")), args);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

class SchemaTest : public test::DatabaseTest {};

}  // namespace

TEST(SqlScript, SplitsOnTerminatorsOutsideQuotesAndComments) {
  const QString script = QStringLiteral(
      "-- a comment; with a semicolon\n"
      "CREATE TABLE A (X VARCHAR(10) DEFAULT ';');\n"
      "/* block; comment */ INSERT INTO A VALUES ('it''s; fine');\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES ('x'); END^\n"
      "SET TERM ; ^\n"
      "COMMENT ON TABLE A IS 'a \"b\"';");
  SqlScriptError error;
  const QStringList s = SplitSqlScript(script, &error);
  ASSERT_TRUE(error.message.isEmpty());
  ASSERT_EQ(s.size(), 4);
  EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT ';')"));
  EXPECT_EQ(s[1], QStringLiteral("INSERT INTO A VALUES ('it''s; fine')"));
  EXPECT_EQ(s[2], QStringLiteral("CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES ('x'); END"));
  EXPECT_EQ(s[3], QStringLiteral("COMMENT ON TABLE A IS 'a \"b\"'"));

  SplitSqlScript(QStringLiteral("SELECT 1 FROM X;\nINSERT INTO A VALUES ('open"), &error);
  EXPECT_EQ(error.line, 2);
}

TEST(Migrations, HaveDistinctNumbers) {
  const auto list = schema::Migrations();
  ASSERT_FALSE(list.isEmpty());
  QSet<int> seen;
  for (const auto& m : list) {
    EXPECT_FALSE(seen.contains(m.version)) << "duplicate migration number " << m.version;
    seen.insert(m.version);
  }
  EXPECT_EQ(schema::LatestVersion(), list.back().version);
}

TEST_F(SchemaTest, TemplateIsCurrentAndUpgradeIsIdempotent) {
  EXPECT_EQ(schema::CurrentVersion(db()), schema::LatestVersion());
  const int rows = test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZQ_SCHEMA_VERSAO")).toInt();
  QString error;
  ASSERT_TRUE(schema::Upgrade(db(), &error)) << error.toStdString();
  ASSERT_TRUE(schema::Upgrade(db(), &error)) << error.toStdString();
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZQ_SCHEMA_VERSAO")).toInt(), rows);
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP_UF")).toInt(), 27);
}

TEST_F(SchemaTest, ANewerDatabaseIsRefusedAndLeftAsItWas) {
  const int newer = schema::LatestVersion() + 1;
  test::Exec(db(), QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', CURRENT_TIMESTAMP)").arg(newer));
  QString error;
  EXPECT_FALSE(schema::Upgrade(db(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("mais nova"))) << error.toStdString();
  EXPECT_EQ(schema::CurrentVersion(db()), newer);
}

TEST_F(SchemaTest, AFailedScriptRollsBackEveryStatement) {
  QString error;
  EXPECT_FALSE(schema::RunScript(db(),
                                 QStringLiteral("INSERT INTO CEP_UF (UF, DESCRICAO) VALUES ('XX', 'TESTE');\n"
                                                "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);"),
                                 QStringLiteral("teste"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP_UF WHERE UF = 'XX'")).toInt(), 0);
}

TEST(MigrationFailure, LeavesTheDatabaseAtItsPreviousVersion) {
  // An empty database that claims version 1 without its tables: migration 2 must fail.
  QTemporaryDir dir;
  ConnectionTarget t;
  t.path = dir.filePath(QStringLiteral("parcial.fdb"));
  QString error;
  ASSERT_TRUE(CreateDatabase(t, DbCredentials{}, &error)) << error.toStdString();
  ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("parcial"), &error));
  {
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("parcial"));
    ASSERT_TRUE(schema::RunScript(db,
                                  QStringLiteral("CREATE TABLE ZQ_SCHEMA_VERSAO (NR_VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                                 "NM_MIGRACAO VARCHAR(120) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL);"),
                                  QStringLiteral("v"), &error));
    test::Exec(db, QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO VALUES (1, 'plataforma', CURRENT_TIMESTAMP)"));
    EXPECT_FALSE(schema::Upgrade(db, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("permanece na versão 1"))) << error.toStdString();
    EXPECT_EQ(schema::CurrentVersion(db), 1);
  }
  CloseDatabase(QStringLiteral("parcial"));
}

TEST(Zqdb, CreateUpgradeDemoAndVersionOnAFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("novo.fdb"));
  Saida r = zqdb({QStringLiteral("create"), file});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("versão %1").arg(schema::LatestVersion())));

  for (int i = 0; i < 2; ++i) {
    r = zqdb({QStringLiteral("upgrade"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
  }
  r = zqdb({QStringLiteral("demo"), file});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  r = zqdb({QStringLiteral("demo"), file});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("já foram carregados")));

  r = zqdb({QStringLiteral("version"), file});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.startsWith(QString::number(schema::LatestVersion())));

  // Creating over an existing file is refused and changes nothing.
  r = zqdb({QStringLiteral("create"), file});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("já existe")));
}

TEST(Zqdb, BadTargetsGiveAMessageAndANonZeroExit) {
  QTemporaryDir dir;
  Saida r = zqdb({QStringLiteral("upgrade"), dir.filePath(QStringLiteral("nao-existe.fdb"))});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("não foi encontrado")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao-existe.fdb"))));

  r = zqdb({QStringLiteral("apagar"), dir.filePath(QStringLiteral("x.fdb"))});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("uso:")));
}

TEST(Zqdb, RefusesANewerDatabase) {
  QTemporaryDir dir;
  const QString file = test::CopyTemplate(dir.path());
  {
    ConnectionTarget t;
    t.path = file;
    QString error;
    ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("n"), &error));
    test::Exec(QSqlDatabase::database(QStringLiteral("n")),
               QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', CURRENT_TIMESTAMP)")
                   .arg(schema::LatestVersion() + 5));
    CloseDatabase(QStringLiteral("n"));
  }
  const Saida r = zqdb({QStringLiteral("upgrade"), file});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("mais nova")));
}

TEST(ZqdbServer, CreatesOnTheServerWithCredentialsFromTheEnvironment) {
  ZQ_REQUIRE_TEST_SERVER();
  const auto server = *test::TestServer();
  const QString target = server.hostPort + QLatin1Char(':') + QDir(server.dir).filePath(QStringLiteral("zqdb-srv.fdb"));
  QFile::remove(QDir(server.dir).filePath(QStringLiteral("zqdb-srv.fdb")));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZQ_DB_USER"), QStringLiteral("SYSDBA"));
  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), server.password);
  Saida r = zqdb({QStringLiteral("create"), target}, env);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = zqdb({QStringLiteral("demo"), target}, env);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();

  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), QStringLiteral("errada"));
  r = zqdb({QStringLiteral("upgrade"), target}, env);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Usuário ou senha"))) << r.err.toStdString();
}
