/*
 * Settles which database is used, creates the default file when it is absent and keeps the schema
 * in step with the program. The schema functions get the connection by name, because upgrading an
 * embedded file closes that connection and opens it again under the same name. OfereceAtualizacao
 * repeats the check made by ConfereVersao and, once the super-user agrees, hands the upgrade
 * itself back to it.
 */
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
  // Set to true only when flag, variable and setting are all empty, so the default path given
  // through --db still reports false.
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
  // The folder has to exist before the database file can be created in it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return schema::CriaArquivo(path, true, error);
}

bool ConfereVersao(const QString& connectionName, bool upgradeOlder, QString* error, bool* older,
                   const ConnectionTarget* target) {
  // The false argument keeps database() from opening a closed connection by itself.
  const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
  const schema::Situacao s = schema::ConfereEsquema(db);
  if (older) *older = s.estado == schema::Estado::Desatualizado;
  if (s.estado == schema::Estado::Atual) return true;
  if (s.estado == schema::Estado::Desatualizado && upgradeOlder) {
    // Without a target, or with a server, the upgrade runs in place over the connection.
    if (!target || !target->isEmbedded()) return schema::Upgrade(db, error);
    // A file is upgraded on a copy that replaces it when complete: closed meanwhile.
    CloseDatabase(connectionName);
    const bool ok = schema::UpgradeArquivo(target->path, error);
    // OpenDatabase stands before ok so that the connection is reopened even after a failed
    // upgrade.
    return OpenDatabase(*target, DbCredentials{}, connectionName, error) && ok;
  }
  if (error) *error = s.motivo;
  return false;
}

bool OfereceAtualizacao(const QString& connectionName, const TUserInfo& usuario, const ConnectionTarget& target,
                        const std::function<bool(const QString&)>& pergunta, QString* error) {
  const schema::Situacao s = schema::ConfereEsquema(QSqlDatabase::database(connectionName, false));
  if (s.estado == schema::Estado::Atual) return true;
  // Unlike in ConfereVersao, error must not be null here.
  error->clear();
  if (s.estado != schema::Estado::Desatualizado) *error = s.motivo;
  else if (!usuario.SuperUsuario)
    *error = s.motivo + QStringLiteral("\n\nSomente o administrador do sistema pode atualizar o banco de dados.");
  else if (pergunta(s.motivo + QStringLiteral("\n\nAtualizar o banco de dados agora?")))
    return ConfereVersao(connectionName, true, error, nullptr, &target);
  return false;
}

}  // namespace zq::host
