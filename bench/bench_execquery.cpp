// Measures ExecQuery's list form against one statement at a time (each its own transaction, as
// the single form runs) and against one prepared statement in one transaction, on an embedded
// file and through a loopback server. The last line is ratio=list/one-at-a-time on the server.
#include "data/ZQBaseServices.h"
#include "ZQBenchServidor.h"
#include "data/ZQConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const QString kConn = QStringLiteral("bench");

// Milliseconds for the whole set of rows, one figure for each way of inserting.
struct Tempos {
  double umAUm = 0, preparado = 0, lista = 0;
};

bool Recria(const QSqlDatabase& db) {
  TZQBaseServices s;
  s.SetConnection(db);
  // The result is ignored on purpose: on a new database there is no table to drop. The CREATE
  // after it is the one that must succeed.
  s.ExecQuery(QStringLiteral("DROP TABLE T_BENCH"));
  if (!s.ExecQuery(QStringLiteral("CREATE TABLE T_BENCH (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR DOUBLE PRECISION)"))) {
    std::fprintf(stderr, "%s\n", qPrintable(s.LastError()));
    return false;
  }
  return true;
}

// Writes the statements out in full, with values as text. For i = 2 the row has ID 2, name "item
// 2" and value 2.5, the same data the prepared form binds.
QStringList Comandos(int n) {
  QStringList list;
  list.reserve(n);
  for (int i = 1; i <= n; ++i)
    list << TZQBaseServices::Format(QStringLiteral("INSERT INTO T_BENCH (ID, NOME, VALOR) VALUES (%d, %s, %s);"),
                                    {i, TZQBaseServices::QuotedStr(QStringLiteral("item %1").arg(i)),
                                     TZQBaseServices::FormataValorSQL(i * 1.25)});
  return list;
}

// Times three ways of inserting the same n rows. The table is made anew before each, outside the
// clock, since the IDs repeat and the primary key would refuse them a second time. The texts are
// also built beforehand, so their cost is in none of the times.
bool Mede(const char* onde, const QSqlDatabase& db, int n, Tempos* t) {
  TZQBaseServices s;
  s.SetConnection(db);
  const QStringList list = Comandos(n);
  QElapsedTimer timer;

  if (!Recria(db)) return false;
  timer.start();
  for (const QString& c : list)
    if (!s.ExecQuery(c)) {
      std::fprintf(stderr, "%s\n", qPrintable(s.LastError()));
      return false;
    }
  t->umAUm = static_cast<double>(timer.elapsed());

  if (!Recria(db)) return false;
  timer.start();
  {
    // A copy, because transaction() and commit() cannot be called on a const reference; it stands
    // for the same connection.
    QSqlDatabase d = db;
    d.transaction();
    QSqlQuery q(d);
    // Prepared once and run n times, so the loop pays only for binding and executing.
    q.prepare(QStringLiteral("INSERT INTO T_BENCH (ID, NOME, VALOR) VALUES (?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
      q.bindValue(0, i);
      q.bindValue(1, QStringLiteral("item %1").arg(i));
      q.bindValue(2, i * 1.25);
      if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return false;
      }
    }
    // Releases the statement before the transaction is committed.
    q.finish();
    // The commit is inside the measured time, as it is for the single statements, which commit one
    // by one.
    if (!d.commit()) return false;
  }
  t->preparado = static_cast<double>(timer.elapsed());

  if (!Recria(db)) return false;
  timer.start();
  // Passes 200 as the block size, the figure named in the printed line; the default 10,000 rows
  // make 50 such groups.
  if (!s.ExecQuery(list, 200)) {
    std::fprintf(stderr, "%s\n", qPrintable(s.LastError()));
    return false;
  }
  t->lista = static_cast<double>(timer.elapsed());
  TZQBaseServices check;
  check.SetConnection(db);
  // Counted after the clock is read. Without this check, a list run that left rows out would pass
  // for a fast one.
  if (check.ResultValue(QStringLiteral("SELECT COUNT(*) FROM T_BENCH"), {}, QMetaType::Int).toInt() != n) {
    std::fprintf(stderr, "a lista não gravou todas as linhas\n");
    return false;
  }
  std::printf("%s: um a um %.0f ms, preparado em uma transação %.0f ms, lista (EXECUTE BLOCK de 200) %.0f ms\n", onde,
              t->umAUm, t->preparado, t->lista);
  std::fflush(stdout);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int n = 10000;
  bool servidor = true;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--linhas") && i + 1 < args.size()) n = args[++i].toInt();
    else if (args[i] == QLatin1String("--sem-servidor")) servidor = false;
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  QString erro;
  zq::ConnectionTarget local;
  local.path = dir.filePath(QStringLiteral("bench.fdb"));
  // No schema upgrade is needed here, as Recria creates the only table used.
  if (!zq::CreateDatabase(local, {}, &erro) || !zq::OpenDatabase(local, {}, kConn, &erro)) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 1;
  }
  Tempos embarcado;
  if (!Mede("embarcado", QSqlDatabase::database(kConn), n, &embarcado)) return 1;
  // Frees the connection name, which the server run uses again.
  zq::CloseDatabase(kConn);
  if (!servidor) {
    // Without a server the ratio comes from the embedded run: 400 ms for the list against 2,000 ms
    // one at a time prints 0.200.
    std::printf("ratio=%.3f\n", embarcado.lista / embarcado.umAUm);
    return 0;
  }

  // Declared after dir, so it is destroyed first and the server stops before its folder is
  // removed.
  TZQBenchServidor fb;
  if (!fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;
  const zq::ConnectionTarget alvo = fb.Alvo(QStringLiteral("bench.fdb"));
  const zq::DbCredentials cred = fb.Credenciais();
  Tempos remoto;
  // Creates an empty database on the server instead of copying the local one, since Mede fills its
  // own table. The chain stops at the first step that fails.
  const bool ok = zq::CreateDatabase(alvo, cred, &erro) && zq::OpenDatabase(alvo, cred, kConn, &erro) &&
                  Mede("servidor em loopback", QSqlDatabase::database(kConn), n, &remoto);
  // Covers creating and opening only; Mede prints its own errors and does not receive erro.
  if (!erro.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(erro));
  // Runs on failure as well, and before fb stops the server.
  zq::CloseDatabase(kConn);
  if (!ok) return 1;
  std::printf("lista / preparado: embarcado %.2f, servidor %.2f\n", embarcado.lista / embarcado.preparado,
              remoto.lista / remoto.preparado);
  // Below 1 the list form was faster than one statement at a time.
  std::printf("ratio=%.3f\n", remoto.lista / remoto.umAUm);
  return 0;
}
