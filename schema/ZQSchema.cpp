#include "ZQSchema.h"

#include "ZQSqlScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zq::schema {

namespace {

const QString kVersionTable = QStringLiteral("ZQ_SCHEMA_VERSAO");

QString readResource(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

bool tableExists(const QSqlDatabase& db, const QString& table) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
  q.bindValue(QStringLiteral(":N"), table);
  return q.exec() && q.next();
}

bool ensureVersionTable(QSqlDatabase db, QString* error) {
  if (tableExists(db, kVersionTable)) return true;
  return RunScript(db,
                   QStringLiteral("CREATE TABLE ZQ_SCHEMA_VERSAO (NR_VERSAO INTEGER NOT NULL PRIMARY KEY, "
                                  "NM_MIGRACAO VARCHAR(120) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL);"),
                   QStringLiteral("tabela de versões"), error);
}

}  // namespace

QList<Migration> Migrations() {
  static const QRegularExpression re(QStringLiteral("^(\\d+)_(.+)\\.sql$"));
  QList<Migration> list;
  const QDir dir(QStringLiteral(":/schema/migrations"));
  for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
    const auto m = re.match(file);
    if (!m.hasMatch()) continue;
    list.push_back({m.captured(1).toInt(), m.captured(2), dir.filePath(file)});
  }
  std::sort(list.begin(), list.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
  return list;
}

int LatestVersion() {
  const auto list = Migrations();
  return list.isEmpty() ? 0 : list.back().version;
}

int CurrentVersion(const QSqlDatabase& db, QString* error) {
  if (!tableExists(db, kVersionTable)) return 0;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(NR_VERSAO), 0) FROM ZQ_SCHEMA_VERSAO")) || !q.next()) {
    if (error) *error = QStringLiteral("Não foi possível ler a versão do banco de dados: %1").arg(q.lastError().text());
    return -1;
  }
  return q.value(0).toInt();
}

bool RunScript(const QSqlDatabase& cdb, const QString& script, const QString& label, QString* error,
               const QString& extraStatement) {
  QSqlDatabase db = cdb;
  SqlScriptError splitError;
  QStringList statements = SplitSqlScript(script, &splitError);
  if (!splitError.message.isEmpty()) {
    if (error) *error = QStringLiteral("%1, linha %2: %3").arg(label).arg(splitError.line).arg(splitError.message);
    return false;
  }
  if (!extraStatement.isEmpty()) statements << extraStatement;
  if (!db.transaction()) {
    if (error) *error = QStringLiteral("%1: não foi possível abrir a transação: %2").arg(label, db.lastError().text());
    return false;
  }
  for (const QString& stmt : statements) {
    QSqlQuery q(db);
    if (!q.exec(stmt)) {
      const QString text = q.lastError().text();
      q.finish();
      db.rollback();
      if (error)
        *error = QStringLiteral("%1: falha no comando\n%2\n%3").arg(label, stmt.left(400), text);
      return false;
    }
  }
  if (!db.commit()) {
    const QString text = db.lastError().text();
    db.rollback();
    if (error) *error = QStringLiteral("%1: falha ao confirmar a transação: %2").arg(label, text);
    return false;
  }
  return true;
}

bool Upgrade(const QSqlDatabase& db, QString* error, const Progress& progress) {
  const int latest = LatestVersion();
  int current = CurrentVersion(db, error);
  if (current < 0) return false;
  if (current > latest) {
    if (error)
      *error = QStringLiteral(
                   "O banco de dados está na versão %1, mais nova que a deste programa (%2). "
                   "Atualize o programa; o banco não foi alterado.")
                   .arg(current)
                   .arg(latest);
    return false;
  }
  if (current == latest) return true;
  if (!ensureVersionTable(db, error)) return false;
  for (const Migration& m : Migrations()) {
    if (m.version <= current) continue;
    if (progress) progress(m);
    const QString script = readResource(m.resource);
    const QString mark = QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) "
                                        "VALUES (%1, '%2', CURRENT_TIMESTAMP)")
                             .arg(m.version)
                             .arg(QString(m.name).replace(QLatin1Char('\''), QStringLiteral("''")));
    QString why;
    if (!RunScript(db, script, QStringLiteral("Migração %1 (%2)").arg(m.version).arg(m.name), &why, mark)) {
      if (error)
        *error = why + QStringLiteral("\nO banco de dados permanece na versão %1.").arg(current);
      return false;
    }
    current = m.version;
  }
  return true;
}

bool HasDemo(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  return q.exec(QStringLiteral("SELECT 1 FROM GLO_CONFIG_SYSTEM WHERE NM_TABELA = 'ZQ' AND NM_CHAVE = 'DEMO'")) &&
         q.next();
}

bool LoadDemo(const QSqlDatabase& db, QString* error) {
  const int current = CurrentVersion(db, error);
  if (current < 0) return false;
  if (current != LatestVersion()) {
    if (error)
      *error = QStringLiteral("O banco de dados está na versão %1; atualize-o para a versão %2 antes de carregar a demonstração.")
                   .arg(current)
                   .arg(LatestVersion());
    return false;
  }
  if (HasDemo(db)) {
    if (error) *error = QStringLiteral("Os dados de demonstração já foram carregados neste banco; nada foi alterado.");
    return false;
  }
  QString script;
  const QDir dir(QStringLiteral(":/schema/demo"));
  for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) script += readResource(dir.filePath(file)) + QLatin1Char('\n');
  return RunScript(db, script, QStringLiteral("Dados de demonstração"), error,
                   QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, DS_EXTRA, VL_CONFIG) "
                                  "VALUES ('ZQ', 'DEMO', 0, '', '', 'T')"));
}

}  // namespace zq::schema
