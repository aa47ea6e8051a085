/*
 * Exercises the SQL script splitter, the schema migrations, the zqdb command-line tool, key
 * generators and a stock-balance procedure against real Firebird databases. Fixture tests work
 * through db(), while the others create or copy database files in a temporary directory, or use a
 * test server. The tool runs as a child process and is judged by its exit code and by fragments of
 * its Portuguese messages, so rewording a message can break a test. The table ZQ_SCHEMA_VERSAO
 * ties much of this together: tests plant rows in it to pose as a newer or half-built database,
 * then check that an upgrade refuses or fails without changing the recorded version.
 */
#include "data/ZQBaseServices.h"
#include "schema/ZQSchema.h"
#include "schema/ZQSqlScript.h"
#include "support/ZQTestSupport.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <vector>

using namespace zq;

namespace {

struct Saida {
  int code = -1;
  QString out, err;
};

// Runs the tool to its end and collects both output streams. Closing the write channel gives the
// child end-of-file on standard input, so a read from it cannot wait for typing that will never
// come.
Saida zqdb(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("zqdb")), args);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  // A crash is reported as -1, which matches none of the codes the tests expect (0, 1 or 2).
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
  // Seven lines of script give four statements: the line comment disappears and the two SET TERM
  // lines steer the splitter without being returned.
  ASSERT_EQ(s.size(), 4);
  EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT ';')"));
  // The block comment in front is dropped, while the doubled quote stays doubled and does not end
  // the literal, so the semicolon after it splits nothing.
  EXPECT_EQ(s[1], QStringLiteral("INSERT INTO A VALUES ('it''s; fine')"));
  // With ^ as the terminator the semicolons inside the body are plain text; with the usual one the
  // procedure would be cut after its INSERT.
  EXPECT_EQ(s[2], QStringLiteral("CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES ('x'); END"));
  EXPECT_EQ(s[3], QStringLiteral("COMMENT ON TABLE A IS 'a \"b\"'"));

  // The quote left open is on the second line of this input, and that is the line the error must
  // give.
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
  // The last entry has to carry the highest number the program knows, so a new migration belongs
  // at the end of the list.
  EXPECT_EQ(schema::LatestVersion(), list.back().version);
}

TEST_F(SchemaTest, TemplateIsCurrentAndUpgradeIsIdempotent) {
  EXPECT_EQ(schema::CurrentVersion(db()), schema::LatestVersion());
  // Counting the version rows before and after shows whether a repeated upgrade records a
  // migration twice.
  const int rows = test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZQ_SCHEMA_VERSAO")).toInt();
  QString error;
  ASSERT_TRUE(schema::Upgrade(db(), &error)) << error.toStdString();
  ASSERT_TRUE(schema::Upgrade(db(), &error)) << error.toStdString();
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZQ_SCHEMA_VERSAO")).toInt(), rows);
  // Seeded rows must not be doubled by the repeated upgrades either.
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CEP_UF")).toInt(), 27);
}

TEST_F(SchemaTest, ANewerDatabaseIsRefusedAndLeftAsItWas) {
  // One above the latest is the smallest step that must already be refused.
  const int newer = schema::LatestVersion() + 1;
  test::Exec(db(), QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', CURRENT_TIMESTAMP)").arg(newer));
  QString error;
  EXPECT_FALSE(schema::Upgrade(db(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("mais nova"))) << error.toStdString();
  EXPECT_EQ(schema::CurrentVersion(db()), newer);
}

TEST_F(SchemaTest, AFailedScriptRollsBackEveryStatement) {
  QString error;
  // The first INSERT is valid by itself and the second names a table that does not exist. The row
  // 'XX' can therefore be missing afterwards only if the whole script was undone.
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
    // The handle is confined to this block so that no copy of it is alive when the connection is
    // closed; Qt asks for that before a connection is removed.
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("parcial"));
    ASSERT_TRUE(schema::RunScript(db,
                                  QStringLiteral("CREATE TABLE ZQ_SCHEMA_VERSAO (NR_VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                                 "NM_MIGRACAO VARCHAR(120) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL);"),
                                  QStringLiteral("v"), &error));
    test::Exec(db, QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO VALUES (1, 'plataforma', CURRENT_TIMESTAMP)"));
    EXPECT_FALSE(schema::Upgrade(db, &error));
    // The message and the version table must agree: a failed migration 2 may not leave its own row
    // behind.
    EXPECT_TRUE(error.contains(QStringLiteral("permanece na versão 1"))) << error.toStdString();
    EXPECT_EQ(schema::CurrentVersion(db), 1);
  }
  CloseDatabase(QStringLiteral("parcial"));
}

// The steps build on one another on a single file: create, upgrade twice, load the demo data
// twice, read the version, and try to create again. Reordering them changes what each one should
// return.
TEST(Zqdb, CreateUpgradeDemoAndVersionOnAFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("novo.fdb"));
  Saida r = zqdb({QStringLiteral("create"), file});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("versão %1").arg(schema::LatestVersion())));

  // The file is already at the latest version after create, so both runs have nothing to apply and
  // must still succeed.
  for (int i = 0; i < 2; ++i) {
    r = zqdb({QStringLiteral("upgrade"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
  }
  r = zqdb({QStringLiteral("demo"), file});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  // A second load would duplicate the sample data, so it has to fail with 1 and say that the data
  // is already there.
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
  // The failed upgrade must not leave a new, empty database at the mistyped path.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao-existe.fdb"))));

  r = zqdb({QStringLiteral("apagar"), dir.filePath(QStringLiteral("x.fdb"))});
  // Code 2 marks a wrong command line, as opposed to 1 for a well-formed command that failed. An
  // unknown command, a missing target and an unknown option all belong here.
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Comando desconhecido: apagar")));
  EXPECT_TRUE(r.err.contains(QStringLiteral("uso: zqdb")));
  EXPECT_EQ(zqdb({QStringLiteral("upgrade")}).code, 2);
  EXPECT_EQ(zqdb({QStringLiteral("--versao"), QStringLiteral("upgrade"), QStringLiteral("x.fdb")}).code, 2);

  // Help is an answer, not a mistake.
  for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
    r = zqdb({help});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("uso: zqdb create|upgrade|demo|version|check ALVO"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Saída: 0 sucesso, 1 falha, 2 uso incorreto.")));
  }
}

TEST(Zqdb, RefusesANewerDatabase) {
  QTemporaryDir dir;
  const QString file = test::CopyTemplate(dir.path());
  {
    ConnectionTarget t;
    t.path = file;
    QString error;
    ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("n"), &error));
    // The connection handle is a temporary that ends with this statement, so none is left when the
    // connection is closed. Closing comes before the tool is started because the tool opens the
    // same file from another process.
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
  // The result is dereferenced without a check, so the requirement above has to stay in front of
  // it.
  const auto server = *test::TestServer();
  const QString target = server.hostPort + QLatin1Char(':') + QDir(server.dir).filePath(QStringLiteral("zqdb-srv.fdb"));
  // A file left by an earlier run would make create refuse. Removing it from here relies on the
  // server's directory being reachable from the test process too.
  QFile::remove(QDir(server.dir).filePath(QStringLiteral("zqdb-srv.fdb")));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The account is handed over in the child's environment and not on its command line; the test's
  // own environment stays untouched.
  env.insert(QStringLiteral("ZQ_DB_USER"), QStringLiteral("SYSDBA"));
  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), server.password);
  Saida r = zqdb({QStringLiteral("create"), target}, env);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = zqdb({QStringLiteral("demo"), target}, env);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();

  // Inserting an existing name replaces its value. Target and user stay the same, so the failure
  // can be put down to the password.
  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), QStringLiteral("errada"));
  r = zqdb({QStringLiteral("upgrade"), target}, env);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Usuário ou senha"))) << r.err.toStdString();
}

// The record screens' keys come from generators the schema declares, started at the rows
// already there; GeraProximoRegistro names them as the migration does, long names included.
TEST_F(SchemaTest, RecordScreenKeysHaveDeclaredGenerators) {
  // Pairs of table and key column. The count check below ties this list to the schema, so a
  // migration that adds or drops a GK_ generator needs the matching change here.
  const QList<std::pair<const char*, const char*>> chaves{
      {"CEP", "COD"}, {"CLIENTES", "REGISTRO"}, {"CONTABAN", "COD"}, {"CONVENIOS", "COD"}, {"EST_ADICIONAL", "CODIGO"},
      {"EST_EMPRESA_EMPRESTIMO", "CD_EMPRESA"}, {"EST_FABRICANTE", "CD_FABRICANTE"}, {"EST_ICE_TIPO_USO", "ID"},
      {"GLO_BANCO", "CD_BANCO"}, {"GLO_ESPECIALIDADES", "CD_ESPECIALIDADE"}, {"GLO_FERIADO", "CD_FERIADO"},
      {"INT_TIPO_ALTA", "CD_TIPO_ALTA"}, {"INT_TIPO_INTERNAMENTO", "CD_TIPO_INTERNAMENTO"},
      {"LAU_AREA_EXAME", "CD_AREA"}, {"LAU_CONTRASTE", "CD_CONTRASTE"}, {"LAU_EXAMES_OBSERVACAO", "CD_OBSERVACAO"},
      {"LAU_FILMES", "CD_FILME"}, {"PARAMETROS", "CD_RESTRICAO"}, {"PROFISSOES", "CD_PROFISSAO"},
      {"FAT_CONF_TABELAS_DET_VALOR", "CD_ITEM"}, {"FAT_CONF_TABELAS_PORTE", "ID"}, {"H_TAXA_SADT", "CD_TAXA_SADT"},
      {"INT_TAXAS_INTERNAMENTO", "CD_TAXA"}, {"LAU_EXAMES", "CD_EXAME"}, {"LAU_EXAMES_DIAGNOSTICO", "CD_DIAGNOSTICO"},
      {"SETORES", "CODIGO"}, {"INT_TIPO_QUARTO", "CD_TIPO_QUARTO"}, {"INT_ITEM_QUARTO", "CD_ITEM_QUARTO"},
      {"FARMACEUTICO", "CODIGO"}, {"FORNECED", "REGISTRO"}, {"USUARIO", "COD"}, {"MEDICOS", "COD"},
      {"FIN_RESPONSAVEL_FINANCEIRO", "ID"},
      {"PRODUTOS", "CODIGO"}, {"ESTSUBESTOQUE", "CODIGO"}, {"EST_PRODUTOS_HOSPITAL", "CD_PRODUTO_HOSP"},
      {"ESTKIT", "CODIGO"}, {"INT_QUARTO", "CD_QUARTO"}};
  const int geradores =
      test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING 'GK_'")).toInt();
  EXPECT_EQ(geradores, chaves.size());
  TZQBaseServices svc;
  for (const auto& [tabela, coluna] : chaves) {
    SCOPED_TRACE(tabela);
    // An empty table counts as 0, so its first key is expected to be 1. The maximum is read before
    // the call because the call uses up a number.
    const int max = test::Scalar(db(), QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(coluna, tabela)).toInt();
    EXPECT_EQ(svc.GeraProximoRegistro(QString::fromUtf8(tabela), QString::fromUtf8(coluna)), max + 1)
        << svc.LastError().toStdString();
  }
  // Banks come filled: their generator starts at the highest code.
  EXPECT_GT(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_BANCO")).toInt(), 0);
  // Tells a generator from a plain maximum. If the highest code was M, the loop above already took
  // M + 1; with row M deleted, the maximum is at most M - 1. A key computed from the rows would be
  // exactly that maximum plus one, which the strict comparison rejects, while the generator moves
  // on to M + 2.
  test::Exec(db(), QStringLiteral("DELETE FROM GLO_BANCO WHERE CD_BANCO = (SELECT MAX(CD_BANCO) FROM GLO_BANCO)"));
  const int depois = test::Scalar(db(), QStringLiteral("SELECT MAX(CD_BANCO) FROM GLO_BANCO")).toInt();
  EXPECT_GT(svc.GeraProximoRegistro(QStringLiteral("GLO_BANCO"), QStringLiteral("CD_BANCO")), depois + 1)
      << "the generator stays above the rows it was started from";
  // An unchanged count shows that each name the service built matched a declared generator; a
  // differently shortened long name would show up here as an extra one.
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING 'GK_'")).toInt(),
            geradores)
      << "no generator created at run time";
}

// The opening position of a first month (no stored balance before it) finds the product's
// first item through the product's indexes: a handful of reads, not the competence index.
TEST_F(SchemaTest, OpeningPositionOfAFirstMonthReadsOnlyTheProductsItems) {
  test::Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'A', '01.01.2020')"));
  test::Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO) VALUES (1, 'ENF')"));
  // 3000 items of 300 other products in November, and two of product 301.
  test::Exec(db(), QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
      "WHILE (I <= 301) DO BEGIN INSERT INTO PRODUTOS (CODIGO, NOME, DT_CADASTRO) VALUES (:I, 'P' || :I, '01.01.2020'); "
      "I = I + 1; END "
      "I = 1; WHILE (I <= 3002) DO BEGIN "
      "INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_DESTINO, QUANTIDADE, CUSTO_NF, "
      "DATA_MOVIMENTO, TIPO_OPERACAO, COMPETENCIA_ANO, COMPETENCIA_MES) "
      "VALUES (:I, IIF(:I > 3000, 301, MOD(:I, 300) + 1), 1, 1, 2, 3, '10.11.2025', 'ENF', 2025, 11); "
      "I = I + 1; END END"));
  // Returns how many rows of the item table this connection has read through indexes so far, so
  // the cost of a query is the difference between two calls. Firebird keeps one monitoring
  // snapshot per transaction: two calls sharing a transaction would see the same figure and the
  // difference would be 0.
  auto leituras = [&] {
    return test::Scalar(db(), QStringLiteral(
                                  "SELECT COALESCE(SUM(R.MON$RECORD_IDX_READS), 0) FROM MON$ATTACHMENTS A "
                                  "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                                  "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                                  "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'ESTMOVIQUANTIDADE'"))
        .toLongLong();
  };
  const qint64 antes = leituras();
  QSqlQuery q(db());
  // Asks for product 301 in sub-stock 1 before December 2025. Its two November items give 2 + 2 =
  // 4 units, at an unchanged cost of 3.
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT QUANTIDADE, CUSTO FROM PP_EST_SALDO_ANTERIOR(301, 1, 2025, 12)")) && q.next());
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 4);
  EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3);
  q.finish();
  const qint64 lidas = leituras() - antes;
  // Zero would mean the counter saw nothing, which would make the upper limit below pass without
  // proving anything.
  EXPECT_GT(lidas, 0);
  EXPECT_LT(lidas, 20) << "one previous-balance call read " << lidas << " items";
  // The same lookup walking the competence index reads every item of the month: the
  // measure above would see it.
  const qint64 antes2 = leituras();
  // Year * 12 + month - 1 numbers the months in one unbroken run, so November 2025 is 2025 * 12 +
  // 10 = 24310 and months of different years compare correctly.
  test::Scalar(db(), QStringLiteral("SELECT MIN(COMPETENCIA_ANO * 12 + COMPETENCIA_MES - 1) FROM ESTMOVIQUANTIDADE "
                                    "WHERE PRODUTO = 301 AND (SUB_ESTOQUE_DESTINO = 1 OR SUB_ESTOQUE_ORIGEN = 1) "
                                    "AND COMPETENCIA_ANO > 0 AND COMPETENCIA_MES > 0"));
  EXPECT_GT(leituras() - antes2, 3000);
}

// With no stored balance the walk starts at the product's first item in the sub-stock,
// whichever side of the item it is on; items without a competence (no date, no month) never
// start it.
TEST_F(SchemaTest, OpeningPositionWithoutAStoredBalanceStartsAtTheFirstItemOfEitherSide) {
  test::Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'A', '01.01.2020')"));
  test::Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (2, 'B', '01.01.2020')"));
  test::Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO) VALUES (1, 'ENF')"));
  // One stock item: a sub-stock of 0 is stored as NULL, meaning that side is absent. Month 0 is
  // stored as it is, but with a NULL date.
  struct Item {
    const char* tipo;
    int origem, destino, ano, mes;
    double quantidade, custo;
  };
  struct Caso {
    const char* nome;
    std::vector<Item> itens;
    double quantidade, custo;
  };
  // Expected opening balances for sub-stock 1 before December 2025. The first two cases hold the
  // same movements in either order, and both give 5 - 2 = 3; a walk that looked for its start
  // among entries alone would miss the earlier exit in the second and return 5. The third starts
  // in December 2024 and gives 4 - 1 = 3 at cost 2. The item without a month is ignored, leaving 5
  // and not -2. An item in sub-stock 2, or in December itself, leaves 0.
  const std::vector<Caso> casos = {
      {"entrada primeiro", {{"ENF", 0, 1, 2025, 9, 5, 3}, {"SPA", 1, 0, 2025, 10, 2, 0}}, 3, 3},
      {"saída primeiro", {{"SPA", 1, 0, 2025, 9, 2, 0}, {"ENF", 0, 1, 2025, 10, 5, 3}}, 3, 3},
      {"saída de outro ano primeiro", {{"SPA", 1, 0, 2024, 12, 1, 0}, {"ENF", 0, 1, 2025, 3, 4, 2}}, 3, 2},
      {"item sem competência antes", {{"SPA", 1, 0, 2025, 0, 7, 0}, {"ENF", 0, 1, 2025, 10, 5, 3}}, 5, 3},
      {"só no outro subestoque", {{"ENF", 0, 2, 2025, 9, 5, 3}}, 0, 0},
      {"só no mês pedido", {{"ENF", 0, 1, 2025, 12, 5, 3}}, 0, 0},
  };
  // Each case gets a product of its own, so balances cannot mix in the shared database, while the
  // item number runs on across cases to keep CODIGO unique.
  int produto = 0, item = 0;
  for (const Caso& c : casos) {
    ++produto;
    test::Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, DT_CADASTRO) VALUES (%1, 'P%1', '01.01.2020')")
                         .arg(produto));
    // The values are filled in by position, since each arg() call replaces the lowest marker left.
    // The date brings its own quotes so that NULL can stand there unquoted, and it is built only
    // for a real month, because QDate with month 0 is invalid.
    for (const Item& i : c.itens)
      test::Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, "
                                      "SUB_ESTOQUE_DESTINO, QUANTIDADE, CUSTO_NF, DATA_MOVIMENTO, TIPO_OPERACAO, "
                                      "COMPETENCIA_ANO, COMPETENCIA_MES) VALUES (%1, %2, 1, %3, %4, %5, %6, %7, '%8', %9, %10)")
                           .arg(++item)
                           .arg(produto)
                           .arg(i.origem ? QString::number(i.origem) : QStringLiteral("NULL"))
                           .arg(i.destino ? QString::number(i.destino) : QStringLiteral("NULL"))
                           .arg(i.quantidade)
                           .arg(i.custo)
                           .arg(i.mes ? QLatin1Char('\'') + QDate(i.ano, i.mes, 10).toString(QStringLiteral("dd.MM.yyyy")) +
                                          QLatin1Char('\'')
                                    : QStringLiteral("NULL"))
                           .arg(QLatin1String(i.tipo))
                           .arg(i.ano)
                           .arg(i.mes));
    QSqlQuery q(db());
    // The procedure must return a row even where the balance is zero, as in the last two cases; no
    // row at all fails the test and names the case.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT QUANTIDADE, CUSTO FROM PP_EST_SALDO_ANTERIOR(%1, 1, 2025, 12)").arg(produto)) &&
                q.next())
        << c.nome;
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.quantidade) << c.nome;
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.custo) << c.nome;
  }
}
