// zqdb: creates, upgrades and fills the module's database (usage in kUso below).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "ZQCopiaBanco.h"
#include "schema/ZQSchema.h"
#include "tools/ZQToolSupport.h"

using namespace zq;

namespace {

const QString kConn = QStringLiteral("zqdb");

const QString kUso = QStringLiteral(
    "uso: zqdb create|upgrade|demo|version|check ALVO\n"
    "     zqdb backup ALVO ARQUIVO\n"
    "     zqdb restore [--replace] ARQUIVO ALVO\n"
    "Cria, atualiza, preenche, copia, restaura e valida o banco de dados do ZQ Cadastros.\n"
    "\n"
    "Comandos:\n"
    "  create ALVO    cria um banco novo com o esquema deste programa\n"
    "  upgrade ALVO   aplica as migrações pendentes e os procedimentos alterados\n"
    "                 (executado de novo, não altera nada; recusa um banco mais novo)\n"
    "  demo ALVO      carrega os dados de demonstração\n"
    "  version ALVO   mostra a versão do banco e a deste programa\n"
    "  backup ALVO ARQUIVO\n"
    "                 copia o banco com o gbak; a cópia só recebe o nome ARQUIVO depois de\n"
    "                 restaurada num banco de rascunho e conferida (versão e linhas por tabela)\n"
    "  restore ARQUIVO ALVO\n"
    "                 restaura uma cópia; um banco existente só é substituído com --replace\n"
    "                 e nunca enquanto estiver em uso\n"
    "  check ALVO     valida o banco (gfix -v -full)\n"
    "\n"
    "ALVO: caminho de um arquivo (embarcado) ou servidor[/porta]:caminho. As credenciais do\n"
    "servidor vêm de ZQ_DB_USER e ZQ_DB_PASSWORD (ou ISC_USER e ISC_PASSWORD) ou são perguntadas.\n"
    "\n"
    "Opções:\n"
    "  --replace      restore: substitui o banco existente\n"
    "  -h, --help     mostra esta ajuda\n"
    "\n"
    "Saída: 0 sucesso, 1 falha, 2 uso incorreto.");

// Wrong usage prints the help on stderr and returns 2, while --help prints the same text on stdout
// and returns 0.
int usage(const QString& problem = {}) {
  if (!problem.isEmpty()) tools::PrintError(problem);
  tools::PrintError(kUso);
  return 2;
}

// Steps are progress, not results, so they go to stderr and leave stdout to the final line.
void imprimeEtapa(const QString& step) { tools::PrintError(step); }

// Works on the open connection kConn, which the caller must have opened, and prints its own error.
bool upgrade() {
  QString error;
  const bool ok = schema::Upgrade(QSqlDatabase::database(kConn), &error, imprimeEtapa);
  if (!ok) tools::PrintError(error);
  return ok;
}

// Takes one of two ways to a new database. A file is built by schema::CriaArquivo without using
// kConn; on a server an empty database is created, opened as kConn and brought to the current
// schema by upgrade().
int create(const QString& targetText) {
  QString error;
  const auto target = ConnectionTarget::parse(targetText, &error);
  if (!target) {
    tools::PrintError(error);
    return 1;
  }
  bool ok;
  if (target->isEmbedded()) {
    // An existing file is refused here, before anything is written; create has no option to
    // replace it.
    if (QFileInfo::exists(target->path)) {
      tools::PrintError(QStringLiteral("O arquivo %1 já existe.").arg(target->path));
      return 1;
    }
    ok = schema::CriaArquivo(target->path, false, &error, imprimeEtapa);
    if (!ok) tools::PrintError(error);
  } else {
    const DbCredentials credentials = tools::CredentialsFor(*target);
    // The second step runs only if the first worked, so error belongs to the step that failed.
    // upgrade() reports its own failure, which is why its result is not printed again here.
    ok = CreateDatabase(*target, credentials, &error) && OpenDatabase(*target, credentials, kConn, &error);
    if (!ok) tools::PrintError(error);
    else ok = upgrade();
    CloseDatabase(kConn);
  }
  if (ok) tools::PrintLine(QStringLiteral("Banco criado na versão %1.").arg(schema::LatestVersion()));
  return ok ? 0 : 1;
}

// An embedded file is upgraded on a copy that replaces it when complete (see UpgradeArquivo).
bool upgradeArquivo(const QString& targetText, const QString& path) {
  // The file is about to be replaced, so this process must let go of it first.
  CloseDatabase(kConn);
  QString error;
  const bool ok = schema::UpgradeArquivo(path, &error, imprimeEtapa);
  if (!ok) tools::PrintError(error);
  // The connection is reopened even when the upgrade failed, because the callers go on using and
  // closing kConn. OpenTarget stands first for that reason: with ok first, a failure would skip
  // the reopening.
  return tools::OpenTarget(targetText, kConn, nullptr, tools::Esquema::Ignorar) && ok;
}

// Expects kConn to be open on target. Whatever is neither upgrade nor demo is handled as version,
// so a new command needs a branch of its own before that part.
int run(const QString& command, const QString& targetText, const ConnectionTarget& target) {
  QString error;
  if (command == QLatin1String("upgrade")) {
    // Both helpers have already printed the reason, so only the exit code is left to give.
    if (!(target.isEmbedded() ? upgradeArquivo(targetText, target.path) : upgrade())) return 1;
    tools::PrintLine(QStringLiteral("Banco na versão %1.").arg(schema::CurrentVersion(QSqlDatabase::database(kConn))));
    return 0;
  }
  // Taken after the upgrade branch on purpose: upgradeArquivo closes and reopens kConn, and a
  // handle fetched earlier would still refer to the closed connection.
  const QSqlDatabase db = QSqlDatabase::database(kConn);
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
  // A schema that differs from the program's is an answer, not a failure: the reason goes to
  // stderr and the exit code is 0. Only a check that could not be made returns 1.
  if (s.estado != schema::Estado::Atual) tools::PrintError(s.motivo);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("mostra esta ajuda"));
  parser.addOption(help);
  const QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("substitui o banco existente"));
  parser.addOption(replace);
  parser.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("create, upgrade, demo ou version"));
  parser.addPositionalArgument(QStringLiteral("alvo"), QStringLiteral("arquivo ou servidor[/porta]:caminho"));
  // parse() only reports a problem, whereas process() would end the program itself; this way a bad
  // option returns 2 with this tool's own usage text.
  if (!parser.parse(app.arguments()))
    return usage(QStringLiteral("Opção desconhecida: %1").arg(parser.unknownOptionNames().join(QStringLiteral(", "))));
  // Looked at before the arguments are counted, so that zqdb --help works without a command.
  if (parser.isSet(help)) {
    tools::PrintLine(kUso);
    return 0;
  }
  const QStringList args = parser.positionalArguments();
  if (args.isEmpty()) return usage();
  const QString& command = args[0];
  static const QStringList kComandos{QStringLiteral("create"), QStringLiteral("upgrade"), QStringLiteral("demo"),
                                     QStringLiteral("version"), QStringLiteral("check"), QStringLiteral("backup"),
                                     QStringLiteral("restore")};
  if (!kComandos.contains(command)) return usage(QStringLiteral("Comando desconhecido: %1").arg(command));
  const bool copia = command == QLatin1String("backup") || command == QLatin1String("restore");
  // The command itself counts: backup ALVO ARQUIVO is three arguments, create ALVO is two.
  if (args.size() != (copia ? 3 : 2)) return usage();
  if (parser.isSet(replace) && command != QLatin1String("restore")) return usage(QStringLiteral("--replace é só do restore."));
  // The next four commands manage their own connections, so they branch off before OpenTarget.
  // Mind the order of the arguments: backup takes target then file, restore takes file then
  // target.
  if (command == QLatin1String("backup")) return zqdb::Backup(args[1], args[2]);
  if (command == QLatin1String("restore")) return zqdb::Restore(args[1], args[2], parser.isSet(replace));
  if (command == QLatin1String("check")) return zqdb::Check(args[1]);
  if (command == QLatin1String("create")) return create(args[1]);

  // Upgrading and asking the version are for databases of any schema; the demo data checks
  // the schema itself.
  ConnectionTarget target;
  if (!tools::OpenTarget(args[1], kConn, &target, tools::Esquema::Ignorar)) return 1;
  const int rc = run(command, args[1], target);
  // By now run has returned and its database handle is gone, so the connection can be removed.
  CloseDatabase(kConn);
  return rc;
}
