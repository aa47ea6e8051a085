#include "ZQBancoHost.h"

#include "schema/ZQSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zq::host {

QString CaminhoBancoPadrao() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(dir).filePath(QStringLiteral("zqhost.fdb"));
}

QString EscolheBanco(const QString& flag, bool* padrao) {
  if (padrao) *padrao = false;
  if (!flag.isEmpty()) return flag;
  const QString env = qEnvironmentVariable("ZQ_DATABASE");
  if (!env.isEmpty()) return env;
  const QString saved = QSettings().value(QStringLiteral("banco")).toString();
  if (!saved.isEmpty()) return saved;
  if (padrao) *padrao = true;
  return CaminhoBancoPadrao();
}

bool PreparaBancoPadrao(const QString& path, QString* error) {
  if (QFileInfo::exists(path)) return true;
  ConnectionTarget target;
  target.path = path;
  if (!CreateDatabase(target, DbCredentials{}, error)) return false;
  const QString conn = QStringLiteral("zqhost-criacao");
  bool ok = OpenDatabase(target, DbCredentials{}, conn, error);
  if (ok) {
    const QSqlDatabase db = QSqlDatabase::database(conn);
    ok = schema::Upgrade(db, error) && schema::LoadDemo(db, error);
  }
  CloseDatabase(conn);
  if (!ok) QFile::remove(path);
  return ok;
}

bool ConfereVersao(const QString& connectionName, bool upgradeOlder, QString* error, bool* older) {
  const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
  const int current = schema::CurrentVersion(db, error);
  if (current < 0) return false;
  const int latest = schema::LatestVersion();
  if (older) *older = current < latest;
  if (current > latest) {
    if (error)
      *error = QStringLiteral("O banco de dados está na versão %1, mais nova que a deste programa (%2). "
                              "Atualize o programa.")
                   .arg(current)
                   .arg(latest);
    return false;
  }
  if (current == latest) return true;
  if (!upgradeOlder) {
    if (error)
      *error = QStringLiteral("O banco de dados está na versão %1 e este programa precisa da versão %2. "
                              "Atualize-o com \"zqdb upgrade\".")
                   .arg(current)
                   .arg(latest);
    return false;
  }
  return schema::Upgrade(db, error);
}

}  // namespace zq::host
