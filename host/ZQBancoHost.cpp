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
  const schema::Situacao s = schema::ConfereEsquema(db);
  if (older) *older = s.estado == schema::Estado::Desatualizado;
  if (s.estado == schema::Estado::Atual) return true;
  if (s.estado == schema::Estado::Desatualizado && upgradeOlder) return schema::Upgrade(db, error);
  if (error) *error = s.motivo;
  return false;
}

}  // namespace zq::host
