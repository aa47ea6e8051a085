/*
 * Creates, opens and upgrades a benchmark database, sends failures to stderr, and turns timed
 * calls into medians.
 */
#include "ZQBenchMedida.h"

#include "data/ZQConnection.h"
#include "schema/ZQSchema.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace zq::bench {

bool CriaBanco(const QString& arquivo, const QString& connectionName) {
  zq::ConnectionTarget alvo;
  alvo.path = arquivo;
  QString erro;
  // The order matters: opening needs the created file and Upgrade needs the registered connection;
  // the first failure leaves its reason in erro.
  if (zq::CreateDatabase(alvo, {}, &erro) && zq::OpenDatabase(alvo, {}, connectionName, &erro) &&
      zq::schema::Upgrade(QSqlDatabase::database(connectionName), &erro))
    return true;
  std::fprintf(stderr, "%s\n", qPrintable(erro));
  return false;
}

bool Executa(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  std::fprintf(stderr, "falha: %s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(300)));
  return false;
}

double Tempo(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // v must not be empty; an even count gives the upper middle value, so {1, 2, 3, 4} gives 3.
  return v[v.size() / 2];
}

}  // namespace zq::bench
