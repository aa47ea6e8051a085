#pragma once
// The database schema: numbered migrations (":/schema/migrations/NNN_name.sql"), stored
// procedures and views one per file (":/schema/procedures/NAME.sql", each a CREATE OR ALTER
// of the object NAME) and the demo data.
//
// ZQ_SCHEMA_VERSAO records each applied migration with a hash of its file; ZQ_SCHEMA_OBJETO
// the hash of each procedure file as last applied. The files are compared with those rows:
//   * a migration not yet applied is pending; it must be numbered above every applied one
//     (a pending file below an applied number is refused by name: new migrations take the
//     next number after the highest);
//   * an applied migration whose file no longer has the recorded hash is refused by name
//     (an applied migration is never edited: a new one is written);
//   * an applied number this program has no file for means a newer database, refused.
// Upgrade applies the pending migrations in number order, each in one transaction with its
// ZQ_SCHEMA_VERSAO row, and then, when any procedure file differs from what was applied (or
// its object is missing), every procedure file in one transaction. Procedures come after
// the migrations, so the tables they read always exist; a migration never calls a procedure
// of the folder. Procedure files are applied in name order, except that a file comes after
// the files whose objects it names.
//
// Rows recorded before hashes existed get the hash of the file as it is now on the first
// upgrade (the file is taken as what was applied).
//
// A migration must not write rows into a table it creates itself (Firebird sees new tables
// only after commit): seed rows go into a migration of their own.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace zq::schema {

struct Migration {
  int version = 0;
  QString name;      // file name without the number and extension
  QString file;      // file name
  QString resource;  // resource path
};

struct Objeto {
  QString name;      // the procedure or view, upper case (the file name without extension)
  QString resource;  // resource path
};

// The schema files of a folder holding migrations/ and procedures/: the program's own are
// the resources under ":/schema"; tests give folders of their own.
struct Catalogo {
  QList<Migration> migrations;  // in number order
  QList<Objeto> objetos;        // in the order they are applied
  int latest() const { return migrations.isEmpty() ? 0 : migrations.back().version; }
};
Catalogo CatalogoDaPasta(const QString& dir);
const Catalogo& CatalogoDoPrograma();

QList<Migration> Migrations();
int LatestVersion();

// SHA-256 (hex) of a schema file's text, line ends normalised.
QString HashDoArquivo(const QString& text);

// 0 for an empty database; -1 (and *error) when the version cannot be read.
int CurrentVersion(const QSqlDatabase& db, QString* error = nullptr);

// How a database stands against this program's schema files.
enum class Estado {
  Atual,          // nothing to do
  Desatualizado,  // an upgrade brings it to this program's schema
  MaisNovo,       // written by a newer program
  Inconsistente,  // an out-of-order pending migration, an edited or unknown applied one
  Falhou,         // the check could not run
};
struct Situacao {
  Estado estado = Estado::Falhou;
  int versao = 0;  // highest applied migration
  QString motivo;  // the message for every state but Atual
};
Situacao ConfereEsquema(const QSqlDatabase& db, const Catalogo& catalogo = CatalogoDoPrograma());

// True when the database matches this program; otherwise false with the message every
// program gives (an older schema is to be upgraded with zqdb, a newer one refused).
bool ExigeEsquemaAtual(const QSqlDatabase& db, QString* error);

using Progress = std::function<void(const QString& step)>;

// Brings the database to this program's schema (see above). Refuses a newer or inconsistent
// database and changes nothing then; running it again changes nothing.
bool Upgrade(const QSqlDatabase& db, QString* error, const Progress& progress = {},
             const Catalogo& catalogo = CatalogoDoPrograma());

// The same for a database file opened embedded, made safe against a run killed halfway (the
// engine dies with the process and cannot finish or undo its metadata work, which can leave a
// file that no later upgrade can bring forward): the upgrade runs on a copy beside the file,
// which replaces it only when complete. No connection to the file may be open meanwhile.
bool UpgradeArquivo(const QString& path, QString* error, const Progress& progress = {});
// A new database file at this program's schema (with the demo data when asked), built beside
// its place and moved there only when complete: a killed run leaves no file behind.
bool CriaArquivo(const QString& path, bool demo, QString* error, const Progress& progress = {});

// Loads the demo data (":/schema/demo/*.sql", in name order) in one transaction.
// Refuses a database that holds it already or whose schema is not current.
bool LoadDemo(const QSqlDatabase& db, QString* error);
bool HasDemo(const QSqlDatabase& db);

// Runs every statement of a script in one transaction; false and rollback on the first failure.
bool RunScript(const QSqlDatabase& db, const QString& script, const QString& label, QString* error,
               const QStringList& extraStatements = {});

}  // namespace zq::schema
