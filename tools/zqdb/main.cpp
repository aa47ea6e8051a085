// zqdb: creates, upgrades and fills the module's database (usage in kUso below).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "schema/ZQSchema.h"
#include "tools/ZQToolSupport.h"

using namespace zq;

namespace {

const QString kConn = QStringLiteral("zqdb");

const QString kUso = QStringLiteral(
    "uso: zqdb create|upgrade|demo|version ALVO\n"
    "Cria, atualiza e preenche o banco de dados do ZQ Cadastros.\n"
    "\n"
    "Comandos:\n"
    "  create ALVO    cria um banco novo com o esquema deste programa\n"
    "  upgrade ALVO   aplica as migrações pendentes e os procedimentos alterados\n"
    "                 (executado de novo, não altera nada; recusa um banco mais novo)\n"
    "  demo ALVO      carrega os dados de demonstração\n"
    "  version ALVO   mostra a versão do banco e a deste programa\n"
    "\n"
    "ALVO: caminho de um arquivo (embarcado) ou servidor[/porta]:caminho. As credenciais do\n"
    "servidor vêm de ZQ_DB_USER e ZQ_DB_PASSWORD (ou ISC_USER e ISC_PASSWORD) ou são perguntadas.\n"
    "\n"
    "Opções:\n"
    "  -h, --help     mostra esta ajuda\n"
    "\n"
    "Saída: 0 sucesso, 1 falha, 2 uso incorreto.");

int usage(const QString& problem = {}) {
  if (!problem.isEmpty()) tools::PrintError(problem);
  tools::PrintError(kUso);
  return 2;
}

bool upgrade() {
  QString error;
  const bool ok = schema::Upgrade(QSqlDatabase::database(kConn), &error,
                                  [](const QString& step) { tools::PrintError(step); });
  if (!ok) tools::PrintError(error);
  return ok;
}

int create(const QString& targetText) {
  QString error;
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
  int rc = 0;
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

int run(const QString& command, const QSqlDatabase& db) {
  QString error;
  if (command == QLatin1String("upgrade")) {
    if (!upgrade()) return 1;
    tools::PrintLine(QStringLiteral("Banco na versão %1.").arg(schema::CurrentVersion(db)));
    return 0;
  }
  if (command == QLatin1String("demo")) {
    if (!schema::LoadDemo(db, &error)) {
      tools::PrintError(error);
      return 1;
    }
    tools::PrintLine(QStringLiteral("Dados de demonstração carregados."));
    return 0;
  }
  const schema::Situacao s = schema::ConfereEsquema(db);
  if (s.estado == schema::Estado::Falhou) {
    tools::PrintError(s.motivo);
    return 1;
  }
  tools::PrintLine(QStringLiteral("%1 (programa: %2)").arg(s.versao).arg(schema::LatestVersion()));
  if (s.estado != schema::Estado::Atual) tools::PrintError(s.motivo);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("mostra esta ajuda"));
  parser.addOption(help);
  parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("create, upgrade, demo ou version"));
  parser.addPositionalArgument(QStringLiteral("alvo"), QStringLiteral("arquivo ou servidor[/porta]:caminho"));
  if (!parser.parse(app.arguments()))
    return usage(QStringLiteral("Opção desconhecida: %1").arg(parser.unknownOptionNames().join(QStringLiteral(", "))));
  if (parser.isSet(help)) {
    tools::PrintLine(kUso);
    return 0;
  }
  const QStringList args = parser.positionalArguments();
  if (args.size() != 2) return usage();
  const QString& command = args[0];
  static const QStringList kComandos{QStringLiteral("create"), QStringLiteral("upgrade"), QStringLiteral("demo"),
                                     QStringLiteral("version")};
  if (!kComandos.contains(command)) return usage(QStringLiteral("Comando desconhecido: %1").arg(command));
  if (command == QLatin1String("create")) return create(args[1]);

  // Upgrading and asking the version are for databases of any schema; the demo data checks
  // the schema itself.
  if (!tools::OpenTarget(args[1], kConn, nullptr, tools::Esquema::Ignorar)) return 1;
  const int rc = run(command, QSqlDatabase::database(kConn));
  CloseDatabase(kConn);
  return rc;
}
