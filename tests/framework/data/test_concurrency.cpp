// Two workstations on the loopback server: keys generated at the same moment stay distinct.
#include "data/ZQBaseServices.h"
#include "data/ZQDataSet.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <QSqlQuery>
#include <atomic>
#include <thread>

using namespace zq::test;

namespace {
// One workstation: its own connection, generating a key and saving a row, n times.
void Workstation(const QString& name, const QString& target, int n, std::atomic<int>* ready, QStringList* errors) {
  {
    // The inner block destroys `ws` and its copy of the connection before CloseDatabase runs,
    // since Qt expects no user of a connection to remain when it is removed. The connection is
    // opened here, in the thread, because Qt allows its use only in the thread that created it.
    QString error;
    if (!OpenOnTestServer(target, name, &error)) {
      errors->append(error);
      // A station that failed to open still counts itself as ready; otherwise the other one would
      // wait for a count of 2 forever.
      ++*ready;
      return;
    }
    TZQBaseServices ws;
    ws.SetConnection(QSqlDatabase::database(name, false));
    // Start barrier: each thread adds one and then yields until both have arrived, so the key
    // requests overlap instead of running one after the other.
    ++*ready;
    while (ready->load() < 2) std::this_thread::yield();
    for (int i = 0; i < n; ++i) {
      const int key = ws.GeraProximoRegistro(QStringLiteral("T_CONC"), QStringLiteral("ID"));
      // ID is the primary key, so a key handed out twice makes one of the two inserts fail, and
      // the failure lands in `errors`. A key of zero or less is treated as a failure too.
      if (key <= 0 || !ws.ExecQuery(QStringLiteral("INSERT INTO T_CONC (ID, ORIGEM) VALUES (%d, %s)"),
                                    {key, TZQBaseServices::QuotedStr(name)})) {
        errors->append(name + QStringLiteral(": ") + ws.LastError());
        break;
      }
    }
  }
  zq::CloseDatabase(name);
}
}  // namespace

TEST(TwoWorkstationsServer, NextKeyOfATableColumnStaysDistinct) {
  ZQ_REQUIRE_TEST_SERVER();
  // Created below the test server's own directory; QTemporaryDir replaces the X's with random
  // characters.
  QTemporaryDir dir(QDir(TestServer()->dir).filePath(QStringLiteral("keys-XXXXXX")));
  const QString target = ServerTemplateCopy(dir);
  ASSERT_FALSE(target.isEmpty());
  {
    QString error;
    ASSERT_TRUE(OpenOnTestServer(target, QStringLiteral("setup"), &error)) << error.toStdString();
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("setup"), false);
    Exec(d, QStringLiteral("CREATE TABLE T_CONC (ID INTEGER NOT NULL PRIMARY KEY, ORIGEM VARCHAR(10))"));
    Exec(d, QStringLiteral("INSERT INTO T_CONC (ID, ORIGEM) VALUES (10, 'antes')"));
    // The column's generator as a migration declares it: started at the column's MAX.
    Exec(d, QStringLiteral("CREATE SEQUENCE GK_T_CONC_ID START WITH 10"));
  }
  // The setup connection is closed before the stations start, and the block above has already
  // ended the life of its handle `d`.
  zq::CloseDatabase(QStringLiteral("setup"));

  // Both start together.
  constexpr int kPerStation = 150;
  std::atomic<int> ready{0};
  // One list per thread, read only after both joins, so no lock is needed.
  QStringList errorsA, errorsB;
  // std::thread copies its arguments, so the counter and the lists go in as pointers. They outlive
  // the threads because both are joined below.
  std::thread a(Workstation, QStringLiteral("ws_a"), target, kPerStation, &ready, &errorsA);
  std::thread b(Workstation, QStringLiteral("ws_b"), target, kPerStation, &ready, &errorsB);
  a.join();
  b.join();
  EXPECT_TRUE(errorsA.isEmpty()) << errorsA.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errorsB.isEmpty()) << errorsB.join(QLatin1Char('\n')).toStdString();

  QString error;
  ASSERT_TRUE(OpenOnTestServer(target, QStringLiteral("check"), &error)) << error.toStdString();
  {
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("check"), false);
    // 2 * 150 + 1 = 301: the rows of both stations plus the 'antes' row. With 150 rows from ws_a
    // checked next, the other 150 must be from ws_b.
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT COUNT(*) FROM T_CONC")).toInt(), 2 * kPerStation + 1);
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT COUNT(*) FROM T_CONC WHERE ORIGEM = 'ws_a'")).toInt(), kPerStation);
    // The seeded row has ID 10, so the first generated key must be 11, with no gap and no reuse.
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT MIN(ID) FROM T_CONC WHERE ORIGEM <> 'antes'")).toInt(), 11);
  }
  zq::CloseDatabase(QStringLiteral("check"));
}

// Two workstations open the same code-table row; the later save must not undo the earlier one.
TEST(TwoWorkstationsServer, ALaterSaveNeverUndoesAnotherWorkstationsChange) {
  ZQ_REQUIRE_TEST_SERVER();
  QTemporaryDir dir(QDir(TestServer()->dir).filePath(QStringLiteral("conflito-XXXXXX")));
  const QString target = ServerTemplateCopy(dir);
  ASSERT_FALSE(target.isEmpty());
  QString error;
  // Both connections live in this one thread, so the order of the steps is fixed and the conflict
  // happens on every run.
  ASSERT_TRUE(OpenOnTestServer(target, QStringLiteral("ws_a"), &error)) << error.toStdString();
  ASSERT_TRUE(OpenOnTestServer(target, QStringLiteral("ws_b"), &error)) << error.toStdString();
  {
    const QSqlDatabase a = QSqlDatabase::database(QStringLiteral("ws_a"), false);
    Exec(a, QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
    // Declared inside the block so that both datasets are gone before their connections are
    // closed.
    TZQDataSet dsA, dsB;
    // Both datasets read the row and enter edit before either saves, so B still holds the old name
    // when A posts.
    for (auto [ds, name] : {std::pair{&dsA, "ws_a"}, std::pair{&dsB, "ws_b"}}) {
      ds->SetConnection(QSqlDatabase::database(QString::fromLatin1(name), false));
      ds->SetCommandText(QStringLiteral("SELECT * FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = :CD_ESPECIALIDADE"));
      ds->ParamByName(QStringLiteral("CD_ESPECIALIDADE"))->SetValue(1);
      ASSERT_TRUE(ds->Open(&error)) << error.toStdString();
      ds->Edit();
    }
    dsA.FieldByName(QStringLiteral("NM_ESPECIALIDADE"))->SetAsString(QStringLiteral("CARDIOLOGIA CLÍNICA"));
    ASSERT_TRUE(dsA.Post(&error)) << error.toStdString();
    // B changes a different column from A and is refused all the same: a conflict concerns the row
    // as it was read, not just the column being written.
    dsB.FieldByName(QStringLiteral("FL_ATIVO"))->SetAsString(QStringLiteral("F"));
    EXPECT_FALSE(dsB.Post());
    EXPECT_TRUE(dsB.Conflito());
    const QString row = QStringLiteral("SELECT NM_ESPECIALIDADE || '/' || FL_ATIVO FROM GLO_ESPECIALIDADES");
    // A's name is there and FL_ATIVO is still T, so nothing of B's refused save reached the table.
    EXPECT_EQ(Scalar(a, row).toString(), QStringLiteral("CARDIOLOGIA CLÍNICA/T"));
    // B reads the row again and saves its change over A's.
    dsB.Cancel();
    // Refresh brings A's new name into B's row, so the next post compares against current values
    // and succeeds.
    ASSERT_TRUE(dsB.Refresh(&error)) << error.toStdString();
    dsB.FieldByName(QStringLiteral("FL_ATIVO"))->SetAsString(QStringLiteral("F"));
    EXPECT_TRUE(dsB.Post(&error)) << error.toStdString();
    EXPECT_EQ(Scalar(a, row).toString(), QStringLiteral("CARDIOLOGIA CLÍNICA/F"));
  }
  zq::CloseDatabase(QStringLiteral("ws_a"));
  zq::CloseDatabase(QStringLiteral("ws_b"));
}
