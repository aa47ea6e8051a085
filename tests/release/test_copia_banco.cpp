// zqdb backup, restore and check, run as the program on real databases.

#include "schema/ZQSchema.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zq;

namespace {

// Runs the zqdb program against real databases and judges it by its exit code, its output and the
// files it leaves on disk. Rows are the evidence: marca writes a marker name into a database and
// marcaDe reads it back, so a marker written after the backup tells an untouched database from a
// restored one. The fixture tests work on local files, and the last test goes through a server,
// with the login passed in the environment. The helpers close their connections before the program
// runs, except where a busy target is wanted.
test::SaidaDoPrograma zqdb(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  return test::RodaPrograma(test::Programa(QStringLiteral("zqdb")), args, env);
}

// Adds the login to a copy of the system environment, so the child process keeps everything else
// it inherits. TestServer() is dereferenced here, so a test calls this only after
// ZQ_REQUIRE_TEST_SERVER.
QProcessEnvironment ambienteDoServidor() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZQ_DB_USER"), QStringLiteral("SYSDBA"));
  env.insert(QStringLiteral("ZQ_DB_PASSWORD"), test::TestServer()->password);
  return env;
}

// A colon in the target selects the server route, as in "host:path"; anything else is opened as a
// local path, so local paths must hold no colon. Failure is recorded without ending the test, so
// callers check the result, and after true they close the connection under the same name.
bool abre(const QString& alvo, const QString& conexao) {
  QString error;
  const bool ok = alvo.contains(QLatin1Char(':')) ? test::OpenOnTestServer(alvo, conexao, &error)
                                                  : OpenDatabase(ConnectionTarget{{}, 0, alvo}, {}, conexao, &error);
  EXPECT_TRUE(ok) << alvo.toStdString() << ": " << error.toStdString();
  return ok;
}

// Three banks named after the marker: rows that a copy must carry.
void marca(const QString& alvo, const QString& nome) {
  if (!abre(alvo, QStringLiteral("marca"))) return;
  {
    // The inner block destroys this handle before CloseDatabase runs, because Qt wants no
    // QSqlDatabase copies left when a connection is removed.
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("marca"));
    // Clearing the range first lets a database be marked again: the count stays 3 and only the
    // name changes.
    test::Exec(db, QStringLiteral("DELETE FROM GLO_BANCO WHERE CD_BANCO BETWEEN 901 AND 903"));
    for (int cd = 901; cd <= 903; ++cd)
      test::Exec(db, QStringLiteral("INSERT INTO GLO_BANCO (CD_BANCO, NM_BANCO) VALUES (%1, '%2')").arg(cd).arg(nome));
  }
  CloseDatabase(QStringLiteral("marca"));
}

// The marker a database holds ("3 NOME"), and its schema version.
QString marcaDe(const QString& alvo, int* versao = nullptr) {
  // A failed open yields an empty string, which equals no expected marker, and leaves versao as
  // the caller set it.
  if (!abre(alvo, QStringLiteral("le"))) return {};
  QString m;
  {
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("le"));
    // Three rows named ORIGINAL give "3 ORIGINAL". With no rows MAX is NULL, which makes the whole
    // concatenation NULL rather than "0 ".
    m = test::Scalar(db, QStringLiteral("SELECT COUNT(*) || ' ' || MAX(NM_BANCO) FROM GLO_BANCO WHERE CD_BANCO BETWEEN 901 AND 903"))
            .toString();
    if (versao) *versao = schema::CurrentVersion(db);
  }
  CloseDatabase(QStringLiteral("le"));
  return m;
}

// Keeps the first half of the bytes, so the result begins like a real backup and lacks only its
// end. The asserts return from this helper alone; the calling test goes on.
void trunca(const QString& origem, const QString& destino) {
  QFile f(origem);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray metade = f.read(f.size() / 2);
  QFile d(destino);
  ASSERT_TRUE(d.open(QIODevice::WriteOnly));
  d.write(metade);
}

// Each test gets its own temporary directory, removed with the fixture, and a live database
// already marked ORIGINAL before any backup is taken.
class CopiaDeSeguranca : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FVivo = test::CopyTemplate(FDir.path(), QStringLiteral("vivo.fdb"));
    marca(FVivo, QStringLiteral("ORIGINAL"));
  }
  QString caminho(const char* nome) const { return FDir.filePath(QString::fromLatin1(nome)); }
  // A good backup of the live database.
  QString copia() {
    const QString c = caminho("vivo.fbk");
    const auto r = zqdb({QStringLiteral("backup"), FVivo, c});
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return c;
  }
  QTemporaryDir FDir;
  QString FVivo;
};

}  // namespace

TEST_F(CopiaDeSeguranca, RoundTripKeepsRowsAndVersionAndReplacesOnlyWhenAsked) {
  const QString c = copia();
  EXPECT_TRUE(QFileInfo::exists(c));
  EXPECT_FALSE(QFileInfo::exists(c + QStringLiteral(".parcial")));

  const QString novo = caminho("novo.fdb");
  auto r = zqdb({QStringLiteral("restore"), c, novo});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  int versao = -1;
  EXPECT_EQ(marcaDe(novo, &versao), QStringLiteral("3 ORIGINAL"));
  EXPECT_EQ(versao, schema::LatestVersion());

  // Marking after the backup makes the outcomes differ: a refused restore leaves "3 ALTERADO", a
  // replacing one brings back "3 ORIGINAL".
  marca(novo, QStringLiteral("ALTERADO"));
  r = zqdb({QStringLiteral("restore"), c, novo});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("já existe; use --replace"))) << r.err.toStdString();
  EXPECT_EQ(marcaDe(novo), QStringLiteral("3 ALTERADO"));

  r = zqdb({QStringLiteral("restore"), QStringLiteral("--replace"), c, novo});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(marcaDe(novo), QStringLiteral("3 ORIGINAL"));
  EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("*.restaurando")}, QDir::Files), QStringList());
}

// Each bad restore leaves the existing database as it was and no half-restored file behind.
TEST_F(CopiaDeSeguranca, BadBackupsAndBusyTargetsLeaveTheDatabaseAsItWas) {
  const QString boa = copia();
  const QString truncada = caminho("truncada.fbk");
  trunca(boa, truncada);
  const QString texto = caminho("texto.fbk");
  {
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma cópia\n");
  }
  const QString alvo = caminho("alvo.fdb");
  ASSERT_EQ(zqdb({QStringLiteral("restore"), boa, alvo}).code, 0);
  marca(alvo, QStringLiteral("ALTERADO"));

  struct Caso {
    const char* nome;
    QString arquivo;
    bool emUso;
    QString mensagem;
  };
  // The last case uses the good backup, so the open connection is the only reason left for
  // refusing it.
  const Caso casos[] = {
      {"truncated backup", truncada, false, QStringLiteral("não é uma cópia de segurança completa")},
      {"not a backup", texto, false, QStringLiteral("não é uma cópia de segurança completa")},
      {"target in use", boa, true, QStringLiteral("está em uso")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (caso.emUso) {
      ASSERT_TRUE(abre(alvo, QStringLiteral("usuario")));
    }
    const auto r = zqdb({QStringLiteral("restore"), QStringLiteral("--replace"), caso.arquivo, alvo});
    // Closed only after the program has ended, so the target stays in use for the whole run, and
    // before marcaDe opens it again.
    if (caso.emUso) CloseDatabase(QStringLiteral("usuario"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(caso.mensagem)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("não foi alterado"))) << r.err.toStdString();
    EXPECT_EQ(marcaDe(alvo), QStringLiteral("3 ALTERADO"));
    EXPECT_FALSE(QFileInfo::exists(alvo + QStringLiteral(".restaurando")));
  }

  // Onto a new name, a truncated backup leaves nothing under that name.
  const QString novo = caminho("novo.fdb");
  EXPECT_EQ(zqdb({QStringLiteral("restore"), truncada, novo}).code, 1);
  EXPECT_FALSE(QFileInfo::exists(novo));
  EXPECT_FALSE(QFileInfo::exists(novo + QStringLiteral(".restaurando")));
}

TEST_F(CopiaDeSeguranca, BackupThatCannotBeWrittenFailsAndKeepsNoFile) {
  // The directory nao-existe is never created, so the destination cannot be opened for writing.
  const QString destino = caminho("nao-existe/vivo.fbk");
  const auto r = zqdb({QStringLiteral("backup"), FVivo, destino});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Não foi possível gravar a cópia"))) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(destino));
  EXPECT_EQ(marcaDe(FVivo), QStringLiteral("3 ORIGINAL"));
}

TEST_F(CopiaDeSeguranca, CheckTellsAHealthyDatabaseFromADamagedOne) {
  auto r = zqdb({QStringLiteral("check"), FVivo});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("nenhum erro encontrado"))) << r.out.toStdString();

  // Garbage over the pointer page of a table.
  ASSERT_TRUE(abre(FVivo, QStringLiteral("paginas")));
  qint64 pagina = 0;
  {
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("paginas"));
    // Page type 4 selects pointer pages, and MIN takes the first one belonging to GLO_BANCO.
    pagina = test::Scalar(db, QStringLiteral("SELECT MIN(P.RDB$PAGE_NUMBER) FROM RDB$PAGES P JOIN RDB$RELATIONS R "
                                             "ON R.RDB$RELATION_ID = P.RDB$RELATION_ID "
                                             "WHERE R.RDB$RELATION_NAME = 'GLO_BANCO' AND P.RDB$PAGE_TYPE = 4"))
                 .toLongLong();
  }
  // Closed before the file is copied, so that the copy is not taken from under an open connection.
  CloseDatabase(QStringLiteral("paginas"));
  // Zero means no page was found; going on would put the garbage in the first page of the file
  // instead.
  ASSERT_GT(pagina, 0);
  const QString danificado = caminho("danificado.fdb");
  ASSERT_TRUE(QFile::copy(FVivo, danificado));
  {
    QFile f(danificado);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Assumes 8192-byte pages: page 200 would start at 1638400 and the write at 1638416. The 4000
    // bytes end at offset 4016, inside the same page, so no neighbour is touched.
    ASSERT_TRUE(f.seek(pagina * 8192 + 16));  // past the page's type and checksum
    f.write(QByteArray(4000, '\xff'));
  }
  r = zqdb({QStringLiteral("check"), danificado});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("encontrou erros"))) << r.err.toStdString();
}

TEST(CopiaDeSegurancaServer, RoundTripThroughTheServerAndFailedRestoresLeaveNothing) {
  ZQ_REQUIRE_TEST_SERVER();
  // Created under the server's own directory because the same paths are used twice: prefixed with
  // the host for the server, and bare for QFileInfo in this process.
  QTemporaryDir dir(QDir(test::TestServer()->dir).filePath(QStringLiteral("copia-XXXXXX")));
  const QString vivo = test::ServerTemplateCopy(dir);
  ASSERT_FALSE(vivo.isEmpty());
  marca(vivo, QStringLiteral("NO SERVIDOR"));
  const QProcessEnvironment env = ambienteDoServidor();
  const QString servidor = test::TestServer()->hostPort + QLatin1Char(':');

  const QString c = dir.filePath(QStringLiteral("servidor.fbk"));
  auto r = zqdb({QStringLiteral("backup"), vivo, c}, env);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  const QString novo = servidor + dir.filePath(QStringLiteral("novo.fdb"));
  r = zqdb({QStringLiteral("restore"), c, novo}, env);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(marcaDe(novo), QStringLiteral("3 NO SERVIDOR"));
  // Unlike the local case, --replace does not help here: an existing database on the server is
  // still refused.
  r = zqdb({QStringLiteral("restore"), QStringLiteral("--replace"), c, novo}, env);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("já existe no servidor"))) << r.err.toStdString();

  const QString truncada = dir.filePath(QStringLiteral("truncada.fbk"));
  trunca(c, truncada);
  // Kept without the host prefix so that its absence can be checked on disk; the prefix is added
  // only in the call.
  const QString outro = dir.filePath(QStringLiteral("outro.fdb"));
  r = zqdb({QStringLiteral("restore"), truncada, servidor + outro}, env);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("não é uma cópia de segurança completa"))) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(outro));

  // A server that does not answer.
  r = zqdb({QStringLiteral("backup"), QStringLiteral("localhost/1:") + outro, dir.filePath(QStringLiteral("x.fbk"))}, env);
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(r.err.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.fbk"))));
}
