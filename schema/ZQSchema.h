#pragma once
// Applies the numbered migrations (":/schema/migrations/NNN_name.sql") and the demo data.
// Each migration runs in one transaction together with its row in ZQ_SCHEMA_VERSAO, so a
// failed migration leaves the database at its previous version. A migration must not write
// rows into a table it creates itself (Firebird sees new tables only after commit): seed
// rows go into a migration of their own.

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace zq::schema {

struct Migration {
  int version = 0;
  QString name;      // file name without the number and extension
  QString resource;  // resource path
};

QList<Migration> Migrations();
int LatestVersion();

// 0 for an empty database; -1 (and *error) when the version cannot be read.
int CurrentVersion(const QSqlDatabase& db, QString* error = nullptr);

using Progress = std::function<void(const Migration&)>;

// Brings the database to LatestVersion(). Refuses a database newer than the program.
bool Upgrade(const QSqlDatabase& db, QString* error, const Progress& progress = {});

// Loads the demo data (":/schema/demo/*.sql", in name order) in one transaction.
// Refuses a database that holds it already or whose schema is not current.
bool LoadDemo(const QSqlDatabase& db, QString* error);
bool HasDemo(const QSqlDatabase& db);

// Runs every statement of a script in one transaction; false and rollback on the first failure.
bool RunScript(const QSqlDatabase& db, const QString& script, const QString& label, QString* error,
               const QString& extraStatement = {});

}  // namespace zq::schema
