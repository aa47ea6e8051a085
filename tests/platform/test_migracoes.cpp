// The migration runner against folders of schema files, databases of earlier versions
// upgraded to today's schema, and the tools that refuse a schema they do not match.
#include "host/ZQBancoHost.h"
#include "schema/ZQSchema.h"
#include "support/ZQTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zq;

namespace {

using test::Metadados;
using Saida = test::SaidaDoPrograma;

// Callers pass env when the child must see a changed environment; otherwise it inherits that of
// the test.
Saida roda(const QString& program, const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return test::RodaPrograma(program, args, env);
}

QString ferramenta(const QString& nome) { return test::Programa(nome); }

// A file that cannot be opened reads as an empty string, with no error reported.
QString le(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives one string per row with the fields joined by '|', such as "77|BANCO ANTIGO"; a NULL
// becomes an empty field. A failing query comes back as a single "erro: ..." row, so the caller's
// comparison fails and shows the database's message.
QStringList linhas(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  // Has to be set before exec, as it decides how the driver fetches the result.
  q.setForwardOnly(true);
  QStringList r;
  if (!q.exec(sql)) return {QStringLiteral("erro: ") + q.lastError().text()};
  while (q.next()) {
    QStringList campos;
    for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
    r << campos.join(QLatin1Char('|'));
  }
  return r;
}

// An empty database file opened as `conn` for the life of the object.
class BancoVazio {
 public:
  explicit BancoVazio(const QString& conn) : conn_(conn) {
    alvo_.path = dir_.filePath(QStringLiteral("vazio.fdb"));
    QString error;
    // The open is attempted only if the creation worked, and error holds the message of whichever
    // step failed.
    ok_ = CreateDatabase(alvo_, DbCredentials{}, &error) && OpenDatabase(alvo_, DbCredentials{}, conn_, &error);
    EXPECT_TRUE(ok_) << error.toStdString();
  }
  // The destructor body runs before the members are destroyed, so the connection is closed before
  // dir_ deletes the file under it. It also frees the connection name for the next object.
  ~BancoVazio() { CloseDatabase(conn_); }
  // The false stops Qt from reopening a closed connection as a side effect of asking for it.
  QSqlDatabase db() const { return QSqlDatabase::database(conn_, false); }
  QString path() const { return alvo_.path; }
  // EXPECT_TRUE in the constructor cannot stop the test, so callers assert ok() before they use
  // the database.
  bool ok() const { return ok_; }
  void fecha() { CloseDatabase(conn_); }

 private:
  QTemporaryDir dir_;
  QString conn_;
  ConnectionTarget alvo_;
  bool ok_ = false;
};

// A folder of schema files (migrations/NNN_name.sql, procedures/NAME.sql).
class Pasta {
 public:
  // Writing to an existing path replaces its contents, which is how the tests edit a file that was
  // already applied. The function returns void because ASSERT_TRUE does not compile in a function
  // that returns a value.
  void escreve(const QString& rel, const QString& text) {
    const QString path = dir_.filePath(rel);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Opened without the Text flag, so line ends reach the disk exactly as given; the case that
    // turns "\n" into "\r\n" depends on it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  void remove(const QString& rel) { QFile::remove(dir_.filePath(rel)); }
  // Builds the catalogue from the folder on each call, so a change made between two calls is seen
  // by the second.
  schema::Catalogo catalogo() const { return schema::CatalogoDaPasta(dir_.path()); }

 private:
  QTemporaryDir dir_;
};

// The procedures form a chain with a visible result: P_B returns 1 and P_A_USA_B adds 10, giving
// 11. With P_B edited to return 2, the caller gives 12.
const QHash<QString, QString>& arquivos() {
  static const QHash<QString, QString> a{
      {QStringLiteral("migrations/001_a.sql"), QStringLiteral("CREATE TABLE A (X INTEGER);\n")},
      {QStringLiteral("migrations/002_b.sql"), QStringLiteral("CREATE TABLE B (X INTEGER);\n")},
      {QStringLiteral("migrations/003_c.sql"), QStringLiteral("CREATE TABLE C (X INTEGER);\n")},
      // P_A_USA_B sorts before P_B and calls it: it must be applied after it.
      {QStringLiteral("procedures/P_B.sql"),
       QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER PROCEDURE P_B RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^\n"
                      "SET TERM ; ^\n")},
      {QStringLiteral("procedures/P_A_USA_B.sql"),
       QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER PROCEDURE P_A_USA_B RETURNS (N INTEGER) AS\n"
                      "BEGIN SELECT N + 10 FROM P_B INTO :N; SUSPEND; END^\nSET TERM ; ^\n")},
  };
  return a;
}

// What an upgrade may change: the recorded rows, the tables and the procedures' source.
QStringList retrato(const QSqlDatabase& db) {
  // The application times are included, so running a file again with the same text also shows as a
  // difference. The ordering keeps two snapshots of an unchanged database equal.
  return linhas(db, QStringLiteral("SELECT NR_VERSAO, DS_HASH, DT_APLICACAO FROM ZQ_SCHEMA_VERSAO ORDER BY 1")) +
         linhas(db, QStringLiteral("SELECT NM_OBJETO, DS_HASH, DT_APLICACAO FROM ZQ_SCHEMA_OBJETO ORDER BY 1")) +
         linhas(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1")) +
         linhas(db, QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES ORDER BY 1"));
}

}  // namespace

// (versions applied, files present) -> applies, refuses naming the file, or changes nothing.
TEST(MigrationRunner, ComparesTheFilesWithTheAppliedRows) {
  // One scenario: apply the files in antes, let muda alter the folder or the database, then
  // upgrade again and compare with the remaining fields.
  struct Caso {
    const char* nome;
    QStringList antes;                 // files of the first upgrade (which must apply)
    std::function<void(Pasta&, const QSqlDatabase&)> muda;  // then the folder (or database) changes so
    const char* recusa;                // "" when the second upgrade applies
    // Tells whether the second upgrade must leave a different retrato. When recusa is empty it
    // also sets the state the check must report beforehand: Desatualizado if true, Atual if false.
    bool mudaOBanco;
    // Optional last look at the database; an empty function is skipped.
    std::function<void(const QSqlDatabase&)> confere = {};
  };
  const QString p1 = QStringLiteral("migrations/001_a.sql"), p2 = QStringLiteral("migrations/002_b.sql"),
                p3 = QStringLiteral("migrations/003_c.sql"), pb = QStringLiteral("procedures/P_B.sql"),
                pa = QStringLiteral("procedures/P_A_USA_B.sql");
  // Removing 002 leads to two different refusals. With 003 applied as well, number 2 is a hole in
  // the program's files; with 002 as the highest applied number, the database is at 2 while the
  // files end at 1, so it counts as newer.
  const QList<Caso> casos{
      {"a new migration numbered above the applied ones is applied",
       {p1, pb, pa},
       [&](Pasta& p, const QSqlDatabase&) { p.escreve(p2, arquivos()[p2]); },
       "",
       true,
       [](const QSqlDatabase& db) { EXPECT_EQ(linhas(db, QStringLiteral("SELECT COUNT(*) FROM B")), QStringList{"0"}); }},
      {"a pending migration numbered below an applied one is refused by name",
       {p1, p3},
       [&](Pasta& p, const QSqlDatabase&) { p.escreve(p2, arquivos()[p2]); },
       "A migração 002_b.sql está pendente, mas o banco já tem a migração 3",
       false},
      {"an applied migration edited afterwards is refused by name",
       {p1, p2},
       [&](Pasta& p, const QSqlDatabase&) { p.escreve(p1, QStringLiteral("CREATE TABLE A (X INTEGER, Y INTEGER);\n")); },
       "A migração 001_a.sql já foi aplicada a este banco e foi alterada depois",
       false},
      {"an applied migration this program does not have is refused",
       {p1, p2, p3},
       [&](Pasta& p, const QSqlDatabase&) { p.remove(p2); },
       "A migração 2 aplicada a este banco não existe neste programa",
       false},
      {"a database newer than the files is refused",
       {p1, p2},
       [&](Pasta& p, const QSqlDatabase&) { p.remove(p2); },
       "mais nova que a deste programa",
       false},
      {"nothing changed, nothing is done",
       {p1, pb, pa},
       [](Pasta&, const QSqlDatabase&) {},
       "",
       false,
       [](const QSqlDatabase& db) { EXPECT_EQ(linhas(db, QStringLiteral("SELECT N FROM P_A_USA_B")), QStringList{"11"}); }},
      {"only a line end changed: the same file",
       {p1},
       [&](Pasta& p, const QSqlDatabase&) { p.escreve(p1, QString(arquivos()[p1]).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))); },
       "",
       false},
      {"a changed procedure is applied again, with the ones that use it",
       {p1, pb, pa},
       [&](Pasta& p, const QSqlDatabase&) { p.escreve(pb, QString(arquivos()[pb]).replace(QStringLiteral("N = 1"), QStringLiteral("N = 2"))); },
       "",
       true,
       [](const QSqlDatabase& db) { EXPECT_EQ(linhas(db, QStringLiteral("SELECT N FROM P_A_USA_B")), QStringList{"12"}); }},
      {"a procedure dropped by hand is applied again",
       {p1, pb, pa},
       [](Pasta&, const QSqlDatabase& db) { test::Exec(db, QStringLiteral("DROP PROCEDURE P_A_USA_B")); },
       "",
       true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A fresh database and folder for each case; the previous object's destructor has already
    // released the connection name "runner".
    BancoVazio banco(QStringLiteral("runner"));
    ASSERT_TRUE(banco.ok());
    Pasta pasta;
    // Only the files listed are written, so the first upgrade sees exactly the starting state of
    // the case.
    for (const QString& f : caso.antes) pasta.escreve(f, arquivos()[f]);
    QString error;
    ASSERT_TRUE(schema::Upgrade(banco.db(), &error, {}, pasta.catalogo())) << error.toStdString();
    EXPECT_EQ(schema::ConfereEsquema(banco.db(), pasta.catalogo()).estado, schema::Estado::Atual);
    caso.muda(pasta, banco.db());
    // Taken after muda, so that a change made by hand, such as the dropped procedure, is not
    // mistaken for the work of the upgrade.
    const QStringList antes = retrato(banco.db());
    // The check must run before the upgrade, which would otherwise bring the database up to date
    // and hide the state being tested.
    const schema::Situacao s = schema::ConfereEsquema(banco.db(), pasta.catalogo());
    // Cleared so that the text compared below can come only from the second upgrade.
    error.clear();
    const bool aplicou = schema::Upgrade(banco.db(), &error, {}, pasta.catalogo());
    // Tests the first character: an empty recusa means the upgrade has to apply.
    if (*caso.recusa) {
      EXPECT_FALSE(aplicou);
      EXPECT_TRUE(error.contains(QString::fromUtf8(caso.recusa))) << error.toStdString();
      EXPECT_EQ(s.motivo, error) << "the check and the upgrade give the same message";
      EXPECT_NE(s.estado, schema::Estado::Atual);
    } else {
      EXPECT_TRUE(aplicou) << error.toStdString();
      EXPECT_EQ(s.estado, caso.mudaOBanco ? schema::Estado::Desatualizado : schema::Estado::Atual) << s.motivo.toStdString();
      EXPECT_EQ(schema::ConfereEsquema(banco.db(), pasta.catalogo()).estado, schema::Estado::Atual);
    }
    // This holds for refusals as well: their mudaOBanco is false, so a refused upgrade must leave
    // rows, tables and procedures untouched.
    if (caso.mudaOBanco)
      EXPECT_NE(retrato(banco.db()), antes);
    else
      EXPECT_EQ(retrato(banco.db()), antes);
    if (caso.confere) caso.confere(banco.db());
  }
}

// A failing procedure leaves every procedure and its recorded hash as they were.
TEST(MigrationRunner, AFailingProcedureFileChangesNoProcedure) {
  BancoVazio banco(QStringLiteral("runner"));
  ASSERT_TRUE(banco.ok());
  Pasta pasta;
  for (const QString& f : {QStringLiteral("migrations/001_a.sql"), QStringLiteral("procedures/P_B.sql"),
                           QStringLiteral("procedures/P_A_USA_B.sql")})
    pasta.escreve(f, arquivos()[f]);
  QString error;
  ASSERT_TRUE(schema::Upgrade(banco.db(), &error, {}, pasta.catalogo())) << error.toStdString();
  // This edit is valid by itself and would change the result from 11 to 12. It is here to show
  // that a sound procedure is held back when another one in the same upgrade fails.
  pasta.escreve(QStringLiteral("procedures/P_B.sql"),
                QString(arquivos()[QStringLiteral("procedures/P_B.sql")]).replace(QStringLiteral("N = 1"), QStringLiteral("N = 2")));
  // Firebird rejects the procedure because its table does not exist, and the table's name then
  // appears in the error.
  pasta.escreve(QStringLiteral("procedures/P_C.sql"),
                QStringLiteral("SET TERM ^ ;\nCREATE OR ALTER PROCEDURE P_C RETURNS (N INTEGER) AS BEGIN "
                               "SELECT X FROM TABELA_QUE_NAO_EXISTE INTO :N; SUSPEND; END^\nSET TERM ; ^\n"));
  const QStringList antes = retrato(banco.db());
  EXPECT_FALSE(schema::Upgrade(banco.db(), &error, {}, pasta.catalogo()));
  EXPECT_TRUE(error.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << error.toStdString();
  EXPECT_EQ(retrato(banco.db()), antes);
  // Still 11: P_B runs with its old body, and the recorded hashes compared above match it.
  EXPECT_EQ(linhas(banco.db(), QStringLiteral("SELECT N FROM P_A_USA_B")), QStringList{"11"});
}

namespace {

// A database at `versao` as earlier programs left it: the migrations up to that number run
// by the runner of before (no hashes, no procedures folder), with 022-024 as they were
// before their procedures moved to their own files (kept in migracoes_anteriores/).
bool BancoAntigo(const QString& path, int versao, QString* error) {
  // Returns false with error set by the step that failed. The file is left closed in either case,
  // so callers can open it again or hand it to another process.
  ConnectionTarget t;
  t.path = path;
  const QString conn = QStringLiteral("antigo");
  bool ok = CreateDatabase(t, DbCredentials{}, error) && OpenDatabase(t, DbCredentials{}, conn, error);
  if (ok) {
    const QSqlDatabase db = QSqlDatabase::database(conn, false);
    // The version table in its early form, without the DS_HASH column that retrato reads in
    // upgraded databases.
    ok = schema::RunScript(db,
                           QStringLiteral("CREATE TABLE ZQ_SCHEMA_VERSAO (NR_VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                          "NM_MIGRACAO VARCHAR(120) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL);"),
                           QStringLiteral("versões"), error);
    const QDir anteriores(QStringLiteral(ZQ_MIGRACOES_ANTERIORES));
    for (const schema::Migration& m : schema::Migrations()) {
      // Stopping at the first higher number relies on Migrations() being sorted by version. A
      // failed script also ends the loop, leaving the later ones unapplied.
      if (!ok || m.version > versao) break;
      // An older text under the same file name takes precedence over the current one; migrations
      // without an older text use their present script.
      const QString antiga = anteriores.filePath(m.file);
      // The INSERT travels with the script, so the version row is recorded as part of running that
      // migration.
      ok = schema::RunScript(db, le(QFile::exists(antiga) ? antiga : m.resource), m.file, error,
                             {QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO VALUES (%1, '%2', CURRENT_TIMESTAMP)")
                                  .arg(m.version)
                                  .arg(m.name)});
    }
  }
  CloseDatabase(conn);
  return ok;
}

}  // namespace

// Databases of earlier versions, upgraded, hold the same metadata as a new one, procedures
// included; the upgrade records the hashes, and running it again changes nothing.
TEST(MigrationUpgrade, EarlierVersionsUpgradeToTheMetadataOfANewDatabase) {
  QTemporaryDir dir;
  // CopyTemplate signals failure with an empty path.
  const QString novo = test::CopyTemplate(dir.path(), QStringLiteral("novo.fdb"));
  ASSERT_FALSE(novo.isEmpty());
  const QString esperado = Metadados(novo);
  // Makes sure the extracted text covers procedures at all; without them the comparison below
  // could pass while the procedures differed.
  ASSERT_TRUE(esperado.contains(QStringLiteral("CREATE OR ALTER PROCEDURE PP_EST_SALDO_ANTERIOR")) ||
              esperado.contains(QStringLiteral("ALTER PROCEDURE PP_EST_SALDO_ANTERIOR")));
  // At 21 the migrations 022-024 are still to come and run in their current form, while at 24 they
  // have already run in their older form. 62 and 66 lie on either side of the withdrawn number 63.
  for (const int versao : {21, 24, 62, 66}) {
    SCOPED_TRACE(versao);
    const QString path = dir.filePath(QStringLiteral("v%1.fdb").arg(versao));
    QString error;
    ASSERT_TRUE(BancoAntigo(path, versao, &error)) << error.toStdString();
    // A row written at that version outlives the upgrade.
    ConnectionTarget alvo;
    alvo.path = path;
    const QString banco = QStringLiteral("dados");
    const QString sqlBanco = QStringLiteral("SELECT CD_BANCO, NM_BANCO FROM GLO_BANCO WHERE CD_BANCO = 77");
    ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, banco, &error)) << error.toStdString();
    test::Exec(QSqlDatabase::database(banco), QStringLiteral("INSERT INTO GLO_BANCO (CD_BANCO, NM_BANCO) VALUES (77, 'BANCO ANTIGO')"));
    // The test's own connection is closed before zqdb, a separate process, changes the schema of
    // the same file.
    CloseDatabase(banco);
    Saida r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("upgrade"), path});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The second run finds the hashes the first one recorded, so it must succeed without
    // announcing any file.
    r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("upgrade"), path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Aplicando"))) << "a second upgrade applies nothing: " << r.err.toStdString();
    const QString obtido = Metadados(path);
    // The texts are long, so only the first line that differs is reported instead of both in full.
    if (obtido != esperado) {
      const QStringList a = esperado.split(QLatin1Char('\n')), b = obtido.split(QLatin1Char('\n'));
      int i = 0;
      while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
      // value(i) gives an empty string past the end, which covers the case where one text is just
      // the beginning of the other.
      ADD_FAILURE() << "metadata differ at line " << i + 1 << ":\n  new:      " << a.value(i).toStdString()
                    << "\n  upgraded: " << b.value(i).toStdString();
    }
    ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, banco, &error)) << error.toStdString();
    EXPECT_EQ(linhas(QSqlDatabase::database(banco), sqlBanco), QStringList{QStringLiteral("77|BANCO ANTIGO")});
    CloseDatabase(banco);
  }
}

// A database made while the key generators were migration 063 has that number applied: it is
// accepted though the file is gone, and the generators' migration runs again harmlessly.
TEST(MigrationUpgrade, ADatabaseThatAppliedTheWithdrawnMigrationUpgrades) {
  QTemporaryDir dir;
  const QString novo = test::CopyTemplate(dir.path(), QStringLiteral("novo.fdb"));
  ASSERT_FALSE(novo.isEmpty());
  const QString esperado = Metadados(novo);
  // A database as it stood when 110 was the newest migration, with 110 recorded as 63.
  const QString path = dir.filePath(QStringLiteral("com063.fdb"));
  QString error;
  ASSERT_TRUE(BancoAntigo(path, 110, &error)) << error.toStdString();
  ConnectionTarget alvo;
  alvo.path = path;
  const QString conn = QStringLiteral("com063");
  ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, conn, &error)) << error.toStdString();
  const QSqlDatabase db = QSqlDatabase::database(conn);
  // After this, 63 counts as applied and 110 as pending, although the objects 110 creates already
  // exist. The upgrade therefore has to accept an unknown number and run 110 over its own results.
  test::Exec(db, QStringLiteral("UPDATE ZQ_SCHEMA_VERSAO SET NR_VERSAO = 63, NM_MIGRACAO = 'geradores_de_chaves' "
                                "WHERE NR_VERSAO = 110"));
  // The key 900 is given outright instead of being drawn from the generator. The last check reads
  // the generator with a step of 0, which returns its value without advancing it.
  test::Exec(db, QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME) VALUES (900, 'CLIENTE DE ANTES')"));
  CloseDatabase(conn);
  Saida r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("upgrade"), path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Aplicando migração 110 (geradores_de_chaves)"))) << r.err.toStdString();
  // Running the migration twice must leave no trace in the metadata, which has to equal that of a
  // new database.
  EXPECT_EQ(Metadados(path), esperado);
  ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, conn, &error)) << error.toStdString();
  // The generator was moved up past the row written meanwhile.
  EXPECT_GE(test::Scalar(QSqlDatabase::database(conn), QStringLiteral("SELECT GEN_ID(GK_CLIENTES_REGISTRO, 0) FROM RDB$DATABASE")).toInt(), 900);
  CloseDatabase(conn);
}

// Minimum stock rows another program wrote before their rules existed: the upgrade mends
// them instead of failing, and keeps the sound ones as they were.
TEST(MigrationUpgrade, MinimumStockRowsOfBeforeTheirRulesAreMendedByTheUpgrade) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("v90.fdb"));
  QString error;
  ASSERT_TRUE(BancoAntigo(path, 90, &error)) << error.toStdString();
  ConnectionTarget alvo;
  alvo.path = path;
  const QString conn = QStringLiteral("minimos");
  ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, conn, &error)) << error.toStdString();
  {
    // The handle is confined to this block so that it is gone when CloseDatabase is called.
    const QSqlDatabase db = QSqlDatabase::database(conn);
    // Sub-stock 1 is the one created here; it gives the rows for sub-stock 9 below nothing to
    // refer to.
    test::Exec(db, QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (1, 'FARMÁCIA')"));
    // arg(p) fills each %1 in the text, so product 2 gets the code 2 and the name 'P2'.
    for (int p : {1, 2, 3})
      test::Exec(db, QStringLiteral("INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, "
                                    "CD_UNIDADE, DT_CADASTRO) VALUES (%1, 'P%1', '1', 'CX', 'UN', '01.01.2025')")
                         .arg(p));
    // Row by row: (1, 1) is sound and stays. (1, 2) has its -4 raised to 0 and its 'f' made 'F'.
    // (1, 3) has its 'S' made 'T'. (1, 99) names a product that does not exist and (9, 1) a
    // sub-stock that does not exist, so both are removed, leaving three rows.
    for (const char* linha : {"1, 1, 5, 'T'", "1, 2, -4, 'f'", "1, 3, 2, 'S'", "1, 99, 3, 'T'", "9, 1, 2, 'F'"})
      test::Exec(db, QStringLiteral("INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS) "
                                    "VALUES (%1)")
                         .arg(QLatin1String(linha)));
  }
  CloseDatabase(conn);
  const Saida r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("upgrade"), path});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, conn, &error)) << error.toStdString();
  EXPECT_EQ(linhas(QSqlDatabase::database(conn),
                   QStringLiteral("SELECT CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS FROM EST_ESTOQUE_MINIMO ORDER BY 1, 2")),
            (QStringList{QStringLiteral("1|1|5|T"), QStringLiteral("1|2|0|F"), QStringLiteral("1|3|2|T")}));
  CloseDatabase(conn);
}

// zqhost on an older database: only the running system's super-user is offered the upgrade,
// and the database changes only when that user says yes.
TEST(MigrationUpgrade, TheHostOffersTheUpgradeToTheAdministratorOnly) {
  QTemporaryDir dir;
  ConnectionTarget alvo;
  alvo.path = dir.filePath(QStringLiteral("v62.fdb"));
  QString error;
  ASSERT_TRUE(BancoAntigo(alvo.path, 62, &error)) << error.toStdString();
  const QString conn = QStringLiteral("host_antigo");
  ASSERT_TRUE(OpenDatabase(alvo, DbCredentials{}, conn, &error)) << error.toStdString();
  // Reads the version from the database on each call, so it reflects what the previous offer did.
  const auto versao = [&] { return schema::CurrentVersion(QSqlDatabase::database(conn)); };

  TUserInfo usuario;
  usuario.Codigo = 2;
  QStringList perguntas;
  // Starts as yes, so the refusal of user 2 cannot be put down to the answer; perguntas staying
  // empty confirms that the user was not asked.
  bool resposta = true;
  // Captures resposta by reference, so later assignments change the answer without building a new
  // callback.
  const auto pergunta = [&](const QString& texto) {
    perguntas << texto;
    return resposta;
  };
  // The refusal comes before the question: the call returns false with a reason, and the version
  // stays at 62.
  EXPECT_FALSE(host::OfereceAtualizacao(conn, usuario, alvo, pergunta, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Somente o administrador do sistema pode atualizar o banco de dados.")))
      << error.toStdString();
  EXPECT_TRUE(perguntas.isEmpty());
  EXPECT_EQ(versao(), 62);

  usuario.Codigo = 1;
  usuario.SuperUsuario = true;
  resposta = false;
  EXPECT_FALSE(host::OfereceAtualizacao(conn, usuario, alvo, pergunta, &error));
  // Declining is not a failure. The call returns false with an empty error, which also means it
  // cleared the message left by the previous call.
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // An assertion, because the next line indexes the first element. The count is 1 as only the
  // second offer has asked so far.
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_TRUE(perguntas[0].endsWith(QStringLiteral("Atualizar o banco de dados agora?"))) << perguntas[0].toStdString();
  EXPECT_EQ(versao(), 62);

  resposta = true;
  EXPECT_TRUE(host::OfereceAtualizacao(conn, usuario, alvo, pergunta, &error)) << error.toStdString();
  // Read over the connection opened before the upgrade, which must remain usable afterwards.
  EXPECT_EQ(versao(), schema::LatestVersion());
  CloseDatabase(conn);
}

// Every tool refuses a database whose schema is newer or older than its own, with the same
// message, and writes nothing; zqdb still tells the version and upgrades the older one.
TEST(SchemaCheck, ToolsRefuseASchemaTheyDoNotMatch) {
  QTemporaryDir dir;
  const QString antigo = dir.filePath(QStringLiteral("antigo.fdb"));
  QString error;
  ASSERT_TRUE(BancoAntigo(antigo, 62, &error)) << error.toStdString();
  const QString novo = test::CopyTemplate(dir.path(), QStringLiteral("novo.fdb"));
  {
    ConnectionTarget t;
    t.path = novo;
    ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("n"), &error));
    // The extra row puts this copy one version ahead of the program, without any change to its
    // tables.
    test::Exec(QSqlDatabase::database(QStringLiteral("n")),
               QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', "
                              "CURRENT_TIMESTAMP)")
                   .arg(schema::LatestVersion() + 1));
    CloseDatabase(QStringLiteral("n"));
  }
  // The first arg fills the database's version and the second the program's, so the order of the
  // two calls matters.
  const QString maisNova = QStringLiteral("O banco de dados está na versão %1, mais nova que a deste programa (%2). "
                                          "Atualize o programa; o banco não foi alterado.")
                               .arg(schema::LatestVersion() + 1)
                               .arg(schema::LatestVersion());
  const QString maisAntiga = QStringLiteral("O banco de dados está na versão 62 e este programa precisa da versão %1. "
                                            "Atualize-o com \"zqdb upgrade\".")
                                 .arg(schema::LatestVersion());
  // Both databases go through the same commands; only the expected message differs, as it tells
  // the user to update either the program or the database.
  for (const auto& [path, mensagem] : {std::pair{novo, maisNova}, std::pair{antigo, maisAntiga}}) {
    SCOPED_TRACE(mensagem.toStdString());
    for (const QStringList& args :
         {QStringList{QStringLiteral("reprocess"), QStringLiteral("--db"), path, QStringLiteral("--year"),
                      QStringLiteral("2025"), QStringLiteral("--month"), QStringLiteral("11")},
          QStringList{QStringLiteral("sweep-unconfirmed"), QStringLiteral("--db"), path}}) {
      const Saida r = roda(ferramenta(QStringLiteral("zqestoque")), args);
      EXPECT_EQ(r.code, 1);
      EXPECT_TRUE(r.err.contains(mensagem)) << r.err.toStdString();
    }
    const Saida demo = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("demo"), path});
    EXPECT_EQ(demo.code, 1);
    EXPECT_TRUE(demo.err.contains(mensagem)) << demo.err.toStdString();
  }
  {
    ConnectionTarget t;
    t.path = antigo;
    ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("a"), &error));
    // Reprocessing a month would need a competence row, so a count of 0 shows that the refusal
    // came before anything was written.
    EXPECT_EQ(linhas(QSqlDatabase::database(QStringLiteral("a")), QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA")),
              QStringList{"0"})
        << "the refused reprocessing opened no competence";
    CloseDatabase(QStringLiteral("a"));
  }
  // The version command does no matching check, so it works on the database the other commands
  // have just refused, and prints both numbers.
  Saida r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("version"), antigo});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("62 (programa: %1)").arg(schema::LatestVersion()))) << r.out.toStdString();
  r = roda(ferramenta(QStringLiteral("zqdb")), {QStringLiteral("upgrade"), antigo});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The same command that was refused above now succeeds, so the schema version was the only
  // obstacle.
  r = roda(ferramenta(QStringLiteral("zqestoque")), {QStringLiteral("sweep-unconfirmed"), QStringLiteral("--db"), antigo});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A test binary started by hand, without the template variable, makes the template itself.
TEST(TestSupport, ABinaryStartedByHandMakesItsOwnTemplate) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removed from the child's environment only; the running test keeps its own template.
  env.remove(QStringLiteral("ZQ_TEMPLATE_DB"));
  // Starts this same test binary again with a filter that selects one test from the suite.
  const Saida r = roda(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=SchemaTest.TemplateIsCurrentAndUpgradeIsIdempotent")}, env);
  EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  // The exit code is not enough: Google Test also returns 0 when a filter matches nothing, so the
  // output has to show that one test ran and passed.
  EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
}
