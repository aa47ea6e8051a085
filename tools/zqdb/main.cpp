// zqdb: creates, upgrades and fills the module's database.
//   zqdb create TARGET    new database with the current schema
//   zqdb upgrade TARGET   applies pending migrations (refuses a newer database)
//   zqdb demo TARGET      loads the demo data
//   zqdb version TARGET   prints the schema version
// TARGET is a file (embedded) or host[/port]:path (server; credentials from
// ZQ_DB_USER / ZQ_DB_PASSWORD or a prompt).

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "schema/ZQSchema.h"
#include "tools/ZQToolSupport.h"

using namespace zq;

static const QString kConn = QStringLiteral("zqdb");

static int usage() {
  tools::PrintError(
      QStringLiteral("uso: zqdb create|upgrade|demo|version ALVO\n"
                     "ALVO: caminho de um arquivo (embarcado) ou servidor[/porta]:caminho"));
  return 2;
}

static bool upgrade() {
  QString error;
  const bool ok = schema::Upgrade(QSqlDatabase::database(kConn), &error, [](const schema::Migration& m) {
    tools::PrintError(QStringLiteral("Aplicando migração %1 (%2)...").arg(m.version).arg(m.name));
  });
  if (!ok) tools::PrintError(error);
  return ok;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) return usage();
  const QString& command = args[0];
  const QString& targetText = args[1];

  QString error;
  int rc = 0;
  if (command == QLatin1String("create")) {
    const auto target = ConnectionTarget::parse(targetText, &error);
    if (!target) {
      tools::PrintError(error);
      return 1;
    }
    const DbCredentials credentials = tools::CredentialsFor(*target);
    if (!CreateDatabase(*target, credentials, &error)) {
      tools::PrintError(error);
      return 1;
    }
    if (!OpenDatabase(*target, credentials, kConn, &error)) {
      tools::PrintError(error);
      rc = 1;
    } else if (!upgrade()) {
      rc = 1;
    }
    CloseDatabase(kConn);
    // A half-built embedded file is of no use: leave nothing behind.
    if (rc != 0 && target->isEmbedded()) QFile::remove(target->path);
    if (rc == 0) tools::PrintLine(QStringLiteral("Banco criado na versão %1.").arg(schema::LatestVersion()));
    return rc;
  }
  if (command != QLatin1String("upgrade") && command != QLatin1String("demo") && command != QLatin1String("version"))
    return usage();
  if (!tools::OpenTarget(targetText, kConn)) return 1;
  {
    const QSqlDatabase db = QSqlDatabase::database(kConn);
    if (command == QLatin1String("upgrade")) {
      if (!upgrade())
        rc = 1;
      else
        tools::PrintLine(QStringLiteral("Banco na versão %1.").arg(schema::CurrentVersion(db)));
    } else if (command == QLatin1String("demo")) {
      if (!schema::LoadDemo(db, &error)) {
        tools::PrintError(error);
        rc = 1;
      } else {
        tools::PrintLine(QStringLiteral("Dados de demonstração carregados."));
      }
    } else {
      const int v = schema::CurrentVersion(db, &error);
      if (v < 0) {
        tools::PrintError(error);
        rc = 1;
      } else {
        tools::PrintLine(QStringLiteral("%1 (programa: %2)").arg(v).arg(schema::LatestVersion()));
      }
    }
  }
  CloseDatabase(kConn);
  return rc;
}
