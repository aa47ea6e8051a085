// Two front-desk workstations on the loopback server registering clients at the same moment:
// each takes a new key the way the record form does and writes the row through its dataset.
#include "data/ZQBaseServices.h"
#include "data/ZQDataSet.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <atomic>
#include <thread>

using namespace zq::test;

namespace {

// Runs two threads that insert clients at the same time, each over its own named connection, and
// then counts the rows over a third one. A shared counter holds both threads back until each has
// finished connecting, so their inserts overlap. Each thread writes to its own error list, which
// the test reads only after joining both.
void Workstation(const QString& name, const QString& target, int n, std::atomic<int>* ready, QStringList* errors) {
  {
    QString error;
    if (!OpenOnTestServer(target, name, &error)) {
      errors->append(error);
      // A failed connection is counted too, otherwise the other thread would wait for a second
      // arrival forever.
      ++*ready;
      return;
    }
    TZQBaseServices ws;
    ws.SetConnection(QSqlDatabase::database(name, false));
    TZQDataSet ds;
    ds.SetConnection(QSqlDatabase::database(name, false));
    ds.SetCommandText(QStringLiteral("SELECT * FROM CLIENTES WHERE REGISTRO = :REGISTRO"));
    ++*ready;
    while (ready->load() < 2) std::this_thread::yield();
    for (int i = 0; i < n; ++i) {
      const int key = ws.GeraProximoRegistro(ds, QStringLiteral("REGISTRO"));
      // The query is bound to the key just taken, so it opens on no existing row and serves only
      // to append the new one.
      ds.ParamByName(QStringLiteral("REGISTRO"))->SetValue(key);
      if (key <= 0 || !ds.Open(&error)) {
        errors->append(name + QStringLiteral(": ") + (key <= 0 ? ws.LastError() : error));
        break;
      }
      ds.Append();
      ds.FieldByName(QStringLiteral("REGISTRO"))->SetValue(key);
      // The apostrophe and accents travel as a field value, and the workstation name lets the
      // final count tell the two threads' rows apart.
      ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("JOSÉ D'ÁVILA %1 %2").arg(name).arg(i));
      if (!ds.Post(&error)) {
        errors->append(name + QStringLiteral(": ") + error);
        break;
      }
      ds.Close();
    }
  }
  zq::CloseDatabase(name);
}

}  // namespace

TEST(ClientesServer, TwoWorkstationsRegisteringAtOnceGetDistinctKeys) {
  ZQ_REQUIRE_TEST_SERVER();
  QTemporaryDir dir(QDir(TestServer()->dir).filePath(QStringLiteral("clientes-XXXXXX")));
  const QString target = ServerTemplateCopy(dir);
  ASSERT_FALSE(target.isEmpty());

  constexpr int kPorEstacao = 60;
  std::atomic<int> ready{0};
  QStringList errorsA, errorsB;
  std::thread a(Workstation, QStringLiteral("recepcao_a"), target, kPorEstacao, &ready, &errorsA);
  std::thread b(Workstation, QStringLiteral("recepcao_b"), target, kPorEstacao, &ready, &errorsB);
  a.join();
  b.join();
  EXPECT_TRUE(errorsA.isEmpty()) << errorsA.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errorsB.isEmpty()) << errorsB.join(QLatin1Char('\n')).toStdString();

  QString error;
  ASSERT_TRUE(OpenOnTestServer(target, QStringLiteral("conferencia"), &error)) << error.toStdString();
  {
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("conferencia"), false);
    // Both counts must be 120: a lost insert lowers the first, a repeated key the second.
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 2 * kPorEstacao);
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT COUNT(DISTINCT REGISTRO) FROM CLIENTES")).toInt(), 2 * kPorEstacao);
    EXPECT_EQ(Scalar(d, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE NOME LIKE '%recepcao_b%'")).toInt(),
              kPorEstacao);
  }
  zq::CloseDatabase(QStringLiteral("conferencia"));
}
