/*
 * Copies, restores and validates databases by running gbak and gfix as child processes and judging
 * them by exit code and printed lines. roda collects both in an Execucao, including the row counts
 * gbak reports per table, and confere compares those counts with what the restored database really
 * holds. Backup and Restore share this path: the result is built under another name, checked, and
 * renamed only at the end. Connections of this process are closed before a tool runs or a file is
 * moved.
 */
#include "ZQCopiaBanco.h"

#include "data/ZQBaseServices.h"
#include "schema/ZQSchema.h"
#include "tools/ZQToolSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <iostream>
#include <unistd.h>

namespace zq::zqdb {

namespace {

const QString kConn = QStringLiteral("zqdb-copia");
// The restored database has a connection name of its own, apart from the one used on the target.
const QString kConnConferencia = QStringLiteral("zqdb-conferencia");

using Contagens = QMap<QString, qint64>;  // rows per table

// rc stays -1 when the program did not start or crashed, so rc == 0 means a normal, successful
// exit.
struct Execucao {
  bool iniciou = false;
  int rc = -1;
  QStringList linhas;  // what the tool printed
  Contagens contagens;  // rows gbak wrote or restored, per table (from its verbose output)
  bool contem(const char* text) const {
    return std::any_of(linhas.begin(), linhas.end(),
                       [&](const QString& l) { return l.contains(QLatin1String(text), Qt::CaseInsensitive); });
  }
  // The tool's own error lines (from the first ERROR on), else its last lines.
  QString detalhe() const {
    const auto it = std::find_if(linhas.begin(), linhas.end(), [](const QString& l) { return l.contains(QLatin1String("ERROR")); });
    // Ten lines without ERROR give mid(7), the last three; with two lines the start would be -1,
    // so max makes it 0 and both are kept.
    const QStringList parte = it != linhas.end() ? QStringList(it, linhas.end()) : linhas.mid(std::max<qsizetype>(0, linhas.size() - 3));
    return parte.join(QLatin1Char('\n')).trimmed();
  }
};

// Progress on a terminal: one line rewritten per table.
class Progresso {
 public:
  Progresso(QString etapa, qsizetype total) : FEtapa(std::move(etapa)), FTotal(total), FAtivo(isatty(STDERR_FILENO)) {}
  ~Progresso() {
    // Ends the rewritten line, so that the next message does not land on top of it; nothing is
    // printed if no table was drawn.
    if (FAtivo && FFeitas > 0) std::cerr << std::endl;
  }
  void tabela(const QString& nome) {
    ++FFeitas;
    if (!FAtivo) return;
    // A total of 0 means the number of tables is not known, and the "de N" part is left out.
    const QString linha = FTotal > 0 ? QStringLiteral("%1: tabela %2 de %3 (%4)").arg(FEtapa).arg(FFeitas).arg(FTotal).arg(nome)
                                     : QStringLiteral("%1: tabela %2 (%3)").arg(FEtapa).arg(FFeitas).arg(nome);
    // The carriage return goes back to the start of the line and the escape sequence clears it, so
    // a short table name leaves no tail of a longer one.
    std::cerr << "\r\033[K" << linha.toStdString() << std::flush;
  }

 private:
  QString FEtapa;
  qsizetype FTotal;
  bool FAtivo;
  qsizetype FFeitas = 0;
};

// Runs a Firebird tool with the credentials in its environment. Its input is empty: gbak asks
// on its input for the next volume of a backup file that ends too soon.
Execucao roda(const QString& programa, const QStringList& args, const DbCredentials& credentials,
              Progresso* progresso = nullptr, const QByteArray& entrada = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ISC_USER"), credentials.user);
  // Removed before the optional insert, so that without a password in credentials the tool does
  // not pick up one inherited from this process's environment.
  env.remove(QStringLiteral("ISC_PASSWORD"));
  if (!credentials.password.isEmpty()) env.insert(QStringLiteral("ISC_PASSWORD"), credentials.password);
  // The child gets the password through ISC_PASSWORD alone.
  env.remove(QStringLiteral("ZQ_DB_PASSWORD"));
  p.setProcessEnvironment(env);
  // Errors and verbose output arrive in one stream, so linhas holds both and detalhe can search
  // them together.
  p.setProcessChannelMode(QProcess::MergedChannels);
  // The null device answers a question with end of file at once; QProcess's own input pipe would
  // stay open without data and the tool would wait forever.
  if (entrada.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
  Execucao r;
  p.start(programa, args);
  if (!p.waitForStarted()) return r;
  r.iniciou = true;
  // Closing the channel after writing gives the tool its end of file, so it finishes once it has
  // run the statements.
  if (!entrada.isEmpty()) {
    p.write(entrada);
    p.closeWriteChannel();
  }
  // The two patterns work as a pair. "gbak: writing data for table CLIENTES" sets tabela, and a
  // following "gbak: 42 records written" stores contagens["CLIENTES"] = 42.
  static const QRegularExpression reTabela(QStringLiteral(R"(^gbak:\s*(?:writing|restoring) data for table (\S+))"));
  static const QRegularExpression reLinhas(QStringLiteral(R"(^gbak:\s*(\d+) records (?:written|restored))"));
  QString tabela;
  const auto trata = [&](const QString& linha) {
    r.linhas << linha;
    if (const auto m = reTabela.match(linha); m.hasMatch()) {
      tabela = m.captured(1);
      if (progresso) progresso->tabela(tabela);
    } else if (const auto n = reLinhas.match(linha); n.hasMatch() && !tabela.isEmpty()) {
      r.contagens[tabela] = n.captured(1).toLongLong();
      // Clearing the name uses each table line for one count at most; a count line with no table
      // before it is kept in linhas but not counted.
      tabela.clear();
    }
  };
  for (;;) {
    // Blocks without a time limit, since a large database can be silent for long. A false result
    // alone does not end the loop: the process must also have stopped.
    const bool pronto = p.waitForReadyRead(-1);
    while (p.canReadLine()) trata(QString::fromLocal8Bit(p.readLine()).trimmed());
    if (!pronto && p.state() == QProcess::NotRunning) break;
  }
  p.waitForFinished(-1);
  // The loop takes complete lines only; this picks up a last line printed without a newline, often
  // the one that explains a failure.
  for (const QByteArray& resto : p.readAll().split('\n'))
    if (!resto.trimmed().isEmpty()) trata(QString::fromLocal8Bit(resto).trimmed());
  // The exit code means nothing after a crash, so a crash is turned into -1.
  r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

QString naoIniciou(const QString& programa) {
  return QStringLiteral("Não foi possível executar o %1 do Firebird (pacote firebird3.0-utils).").arg(programa);
}

QString comDetalhe(const QString& mensagem, const Execucao& e) {
  const QString d = e.detalhe();
  return d.isEmpty() ? mensagem : mensagem + QStringLiteral("\nDetalhe: ") + d;
}

// The user tables of a database (views and temporary tables hold no rows of their own).
bool tabelas(const QSqlDatabase& db, QStringList* nomes, QString* error) {
  QSqlQuery q(db);
  // Firebird pads the names in RDB$RELATIONS with blanks, and without TRIM they would not equal
  // the names read from gbak's output. COALESCE treats a null flag or type as 0, an ordinary user
  // table.
  if (!q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"))) {
    *error = q.lastError().text();
    return false;
  }
  while (q.next()) *nomes << q.value(0).toString();
  return true;
}

// Counts with one full COUNT(*) per table, so the cost grows with the database. After a failure
// contagens may already hold some tables and must not be used.
bool contaLinhas(const QSqlDatabase& db, Contagens* contagens, QString* error) {
  QStringList nomes;
  if (!tabelas(db, &nomes, error)) return false;
  for (const QString& t : nomes) {
    QSqlQuery q(db);
    // The quoted identifier keeps the exact case of the name, and a quote inside it is doubled:
    // A"B is sent as "A""B".
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")))) || !q.next()) {
      *error = q.lastError().text();
      return false;
    }
    (*contagens)[t] = q.value(0).toLongLong();
  }
  return true;
}

// What differs between the rows a database holds and those expected, one line per table.
QStringList diferencas(const Contagens& esperadas, const Contagens& achadas) {
  // An empty list means the two agree. A negative expected count marks a table gbak gave no number
  // for, and is a difference whatever was found: expected A=5, B=-1 against found A=5, B=0 yields
  // one line, for B.
  QStringList d;
  for (auto it = esperadas.begin(); it != esperadas.end(); ++it) {
    if (!achadas.contains(it.key()))
      d << QStringLiteral("  tabela %1 ausente").arg(it.key());
    else if (it.value() < 0)
      d << QStringLiteral("  tabela %1: o gbak não informou quantas linhas copiou").arg(it.key());
    else if (achadas[it.key()] != it.value())
      d << QStringLiteral("  tabela %1: %2 linhas, esperadas %3").arg(it.key()).arg(achadas[it.key()]).arg(it.value());
  }
  // gbak's restore names only the tables it filled.
  for (auto it = achadas.begin(); it != achadas.end(); ++it)
    if (!esperadas.contains(it.key()) && it.value() != 0)
      d << QStringLiteral("  tabela %1: %2 linhas que a cópia não tem").arg(it.key()).arg(it.value());
  return d;
}

// Opens a restored database and compares its rows with those gbak reported; its schema version
// in *versao.
bool confere(const ConnectionTarget& alvo, const DbCredentials& credentials, const Contagens& esperadas, int* versao,
             QString* error) {
  // The caller has to have let gbak finish first, because this opens the file it wrote.
  if (!OpenDatabase(alvo, credentials, kConnConferencia, error)) return false;
  Contagens achadas;
  QString motivo;
  bool contou;
  {
    // The handle lives in this inner block so that it is gone before CloseDatabase runs; Qt wants
    // no QSqlDatabase copy left when a connection is removed.
    const QSqlDatabase db = QSqlDatabase::database(kConnConferencia);
    *versao = schema::CurrentVersion(db, &motivo);
    // A negative version means it could not be read; the count is then skipped and motivo keeps
    // that first reason.
    contou = *versao >= 0 && contaLinhas(db, &achadas, &motivo);
  }
  CloseDatabase(kConnConferencia);
  if (!contou) {
    *error = QStringLiteral("Não foi possível conferir o banco restaurado: %1").arg(motivo);
    return false;
  }
  const QStringList d = diferencas(esperadas, achadas);
  // With no expected counts there is nothing to compare, so an empty map is refused instead of
  // passing as a match.
  if (esperadas.isEmpty() || !d.isEmpty()) {
    *error = QStringLiteral("O banco restaurado não confere com a cópia:\n%1")
                 .arg(esperadas.isEmpty() ? QStringLiteral("  o gbak não informou as linhas de nenhuma tabela") : d.join(QLatin1Char('\n')));
    return false;
  }
  return true;
}

// Why gbak could not restore, in Portuguese.
QString falhaDaRestauracao(const QString& arquivo, const Execucao& e) {
  // Tested first because a program that did not start printed nothing for the text tests below to
  // find.
  if (!e.iniciou) return naoIniciou(QStringLiteral("gbak"));
  // These are fragments of gbak's own messages, matched without regard to case. A message that
  // fits none of the groups still ends in the general failure, with the tool's lines as detail.
  if (e.contem("Backup incomplete") || e.contem("expected backup") || e.contem("Done with volume") ||
      e.contem("unexpected end of file") || e.contem("not a valid backup"))
    return comDetalhe(QStringLiteral("O arquivo %1 não é uma cópia de segurança completa do banco.").arg(arquivo), e);
  if (e.contem("network request") || e.contem("connection refused"))
    return comDetalhe(QStringLiteral("Não foi possível conectar ao servidor do banco."), e);
  return comDetalhe(QStringLiteral("A restauração de %1 falhou.").arg(arquivo), e);
}

// Another attachment to an embedded file: in the default server mode a second process cannot
// even open it.
bool emUso(const ConnectionTarget& alvo, const DbCredentials& credentials, QString* error) {
  // The result is true both when others are attached and when that could not be found out, with
  // error filled in either way, so callers refuse in doubt.
  QString motivo;
  if (!OpenDatabase(alvo, credentials, kConn, &motivo)) {
    *error = QStringLiteral("O banco %1 está em uso ou não pôde ser aberto.\nDetalhe: %2").arg(alvo.path, motivo);
    return true;
  }
  QSqlQuery q(QSqlDatabase::database(kConn));
  // This check is itself an attachment, so it leaves itself out, along with Firebird's system
  // attachments. A count of 0 therefore means nobody else.
  const bool ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                        "AND MON$SYSTEM_FLAG = 0")) && q.next();
  const qint64 outras = ok ? q.value(0).toLongLong() : -1;
  if (!ok) motivo = q.lastError().text();
  // Replacing the query with an empty one releases its hold on the connection before that is
  // closed. The error text has to be taken before this.
  q = QSqlQuery();
  CloseDatabase(kConn);
  if (!ok) *error = TZQBaseServices::NaoFoiPossivelVerificar(QStringLiteral("se o banco %1 está em uso").arg(alvo.path), motivo);
  else if (outras > 0) *error = QStringLiteral("O banco %1 está em uso (%2 conexões).").arg(alvo.path).arg(outras);
  return !ok || outras > 0;
}

// Drops what a failed restore left on a server (isql reads the statement from its input).
void apagaNoServidor(const ConnectionTarget& alvo, const DbCredentials& credentials) {
  QString nome = alvo.databaseName();
  // The name goes inside a quoted SQL string, where an apostrophe is doubled: d'agua becomes
  // d''agua.
  nome.replace(QLatin1Char('\''), QStringLiteral("''"));
  // The outcome is not looked at; the caller goes on to print the error of the restore itself.
  roda(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, credentials, nullptr,
       QStringLiteral("CONNECT '%1'; DROP DATABASE;\n").arg(nome).toUtf8());
}

// Prints the parse error itself, so a caller that gets no value only has to return 1.
std::optional<ConnectionTarget> alvoDe(const QString& texto) {
  QString error;
  auto alvo = ConnectionTarget::parse(texto, &error);
  if (!alvo) tools::PrintError(error);
  return alvo;
}

// The qint64 start value makes the whole sum 64-bit; a plain 0 would add up in int.
qint64 soma(const Contagens& c) { return std::accumulate(c.begin(), c.end(), qint64(0)); }

}  // namespace

int Backup(const QString& targetText, const QString& file) {
  PrepareFirebirdEnvironment();
  const auto alvo = alvoDe(targetText);
  if (!alvo) return 1;
  const DbCredentials credentials = tools::CredentialsFor(*alvo);
  QString error;
  if (!OpenDatabase(*alvo, credentials, kConn, &error)) {
    tools::PrintError(error);
    return 1;
  }
  QStringList nomes;
  // Version and table names are read before the copy starts: the version is compared with that of
  // the restored copy, the names become the list of tables it must have.
  const int versao = schema::CurrentVersion(QSqlDatabase::database(kConn), &error);
  const bool leu = versao >= 0 && tabelas(QSqlDatabase::database(kConn), &nomes, &error);
  // gbak attaches on its own; an embedded file cannot be open in two processes.
  CloseDatabase(kConn);
  if (!leu) {
    tools::PrintError(TZQBaseServices::NaoFoiPossivelVerificar(QStringLiteral("o banco %1").arg(targetText), error));
    return 1;
  }

  // The temporary name is in the same folder as the final one, which keeps the later rename within
  // one file system. What an interrupted run left under it is deleted first.
  const QString parcial = file + QStringLiteral(".parcial");
  QFile::remove(parcial);
  Execucao copia;
  {
    // The inner block destroys the progress object, and so ends its line, before any message is
    // printed.
    Progresso progresso(QStringLiteral("Copiando"), nomes.size());
    copia = roda(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-v"), alvo->databaseName(), parcial}, credentials,
                 &progresso);
  }
  // This covers a gbak that did not start, since rc is then -1 too; iniciou tells the cases apart
  // for the message.
  if (copia.rc != 0) {
    QFile::remove(parcial);
    if (!copia.iniciou) tools::PrintError(naoIniciou(QStringLiteral("gbak")));
    else if (copia.contem("network request") || copia.contem("connection refused"))
      tools::PrintError(comDetalhe(QStringLiteral("Não foi possível conectar ao servidor do banco %1.").arg(targetText), copia));
    else
      tools::PrintError(comDetalhe(QStringLiteral("Não foi possível gravar a cópia em %1 (disco cheio, pasta inexistente ou "
                                                  "sem permissão?); o banco não foi alterado.").arg(file), copia));
    return 1;
  }
  const Contagens copiadas = copia.contagens;
  Contagens esperadas;
  // The expected list comes from the database's tables, not from gbak's output. With tables A and
  // B and only A=5 reported, it holds A=5, B=-1, and diferencas rejects the copy instead of
  // missing B.
  for (const QString& t : nomes) esperadas[t] = copiadas.value(t, -1);

  // The copy is restored into a scratch database beside it (where there is room for a copy;
  // the temporary folder may be small) and compared before it takes its name.
  QTemporaryDir rascunho(QFileInfo(file).absoluteDir().filePath(QStringLiteral(".zqdb-conferencia-XXXXXX")));
  if (!rascunho.isValid()) {
    QFile::remove(parcial);
    tools::PrintError(QStringLiteral("Não foi possível criar a pasta de conferência ao lado de %1: %2").arg(file, rascunho.errorString()));
    return 1;
  }
  // The scratch database goes away with rascunho, which deletes its folder on whichever return is
  // taken.
  const ConnectionTarget conferencia{QString(), 0, rascunho.filePath(QStringLiteral("conferencia.fdb"))};
  Execucao restauracao;
  {
    // gbak's restore names only the tables that have rows.
    Progresso progresso(QStringLiteral("Conferindo"), std::count_if(copiadas.begin(), copiadas.end(), [](qint64 n) { return n > 0; }));
    // The scratch file is restored without the target's credentials.
    restauracao = roda(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-v"), parcial, conferencia.path},
                       DbCredentials{}, &progresso);
  }
  int versaoDaCopia = -1;
  bool conferida = restauracao.rc == 0;
  // confere is given the counts from the backup run, not those of this restore, so rows lost
  // between the two steps show up.
  if (!conferida) error = falhaDaRestauracao(parcial, restauracao);
  else conferida = confere(conferencia, DbCredentials{}, esperadas, &versaoDaCopia, &error);
  if (conferida && versaoDaCopia != versao) {
    error = QStringLiteral("A cópia está na versão %1 do esquema e o banco na %2.").arg(versaoDaCopia).arg(versao);
    conferida = false;
  }
  if (!conferida) {
    QFile::remove(parcial);
    tools::PrintError(QStringLiteral("A cópia não passou na conferência e foi descartada.\n") + error);
    return 1;
  }
  std::error_code ec;
  // Unlike QFile::rename, this replaces an existing file, so an older copy stays in place until
  // the new one has passed. The error_code form reports a failure without throwing.
  std::filesystem::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(file).constData(), ec);
  if (ec) {
    QFile::remove(parcial);
    tools::PrintError(QStringLiteral("Não foi possível dar à cópia o nome %1: %2").arg(file, QString::fromLocal8Bit(ec.message().c_str())));
    return 1;
  }
  tools::PrintLine(QStringLiteral("Cópia gravada e conferida em %1: versão %2, %3 tabelas, %4 linhas.")
                       .arg(file).arg(versao).arg(esperadas.size()).arg(soma(copiadas)));
  return 0;
}

int Restore(const QString& file, const QString& targetText, bool replace) {
  PrepareFirebirdEnvironment();
  if (!QFileInfo(file).isFile()) {
    tools::PrintError(QStringLiteral("O arquivo %1 não existe.").arg(file));
    return 1;
  }
  const auto alvo = alvoDe(targetText);
  if (!alvo) return 1;
  const DbCredentials credentials = tools::CredentialsFor(*alvo);
  QString error;

  // Where gbak writes: beside an embedded target, to be moved over it when complete.
  ConnectionTarget destino = *alvo;
  // For a file, existing means being on disk; for a server, it means the database could be opened.
  // In that last case kConn is left open and is closed in the branch below.
  const bool existe = alvo->isEmbedded() ? QFileInfo::exists(alvo->path) : OpenDatabase(*alvo, credentials, kConn, &error);
  if (alvo->isEmbedded()) {
    if (existe && !replace) {
      tools::PrintError(QStringLiteral("O banco %1 já existe; use --replace para substituí-lo.").arg(alvo->path));
      return 1;
    }
    // Asked before gbak runs, so a busy database is refused without the wait of a full restore.
    if (existe && emUso(*alvo, credentials, &error)) {
      tools::PrintError(error + QStringLiteral("\nO banco %1 não foi alterado.").arg(targetText));
      return 1;
    }
    // Restoring beside the target leaves it as it is until the rename, and keeps both names on one
    // file system.
    destino.path = alvo->path + QStringLiteral(".restaurando");
    QFile::remove(destino.path);
  } else if (existe) {
    CloseDatabase(kConn);
    tools::PrintError(replace ? QStringLiteral("O banco %1 já existe no servidor. Substituir um banco de um servidor pela rede "
                                               "não é possível sem apagá-lo antes: restaure com outro nome, ou rode o zqdb "
                                               "restore --replace no próprio servidor, com o caminho local do arquivo.")
                                    .arg(targetText)
                              : QStringLiteral("O banco %1 já existe.").arg(targetText));
    return 1;
  }

  Execucao restauracao;
  {
    // The number of tables in the copy is not known beforehand, so no total is given.
    Progresso progresso(QStringLiteral("Restaurando"), 0);
    // The -c option only creates: gbak refuses to write over a database that exists.
    restauracao = roda(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-v"), file, destino.databaseName()},
                       credentials, &progresso);
  }
  int versao = -1;
  bool ok = restauracao.rc == 0;
  // Here the expected counts are those gbak printed while restoring, as the original database is
  // not at hand to compare with.
  if (!ok) error = falhaDaRestauracao(file, restauracao);
  else ok = confere(destino, credentials, restauracao.contagens, &versao, &error);
  // Checked a second time because somebody may have connected during the restore; after the rename
  // they would go on working on the replaced file.
  if (ok && alvo->isEmbedded() && existe && emUso(*alvo, credentials, &error)) ok = false;
  if (ok && alvo->isEmbedded()) {
    std::error_code ec;
    // confere and emUso have closed their connections by now, so this process holds neither file
    // open while one takes the other's name.
    std::filesystem::rename(QFile::encodeName(destino.path).constData(), QFile::encodeName(alvo->path).constData(), ec);
    if (ec) {
      error = QStringLiteral("Não foi possível dar ao banco restaurado o nome %1: %2").arg(alvo->path, QString::fromLocal8Bit(ec.message().c_str()));
      ok = false;
    }
  }
  if (!ok) {
    // On a server the half-made database is dropped, except when gbak said that the name already
    // exists: that database was not made by this run and must stay.
    if (alvo->isEmbedded()) QFile::remove(destino.path);
    else if (restauracao.iniciou && !restauracao.contem("already exists")) apagaNoServidor(destino, credentials);
    tools::PrintError(error + QStringLiteral("\nO banco %1 não foi alterado.").arg(targetText));
    return 1;
  }
  tools::PrintLine(QStringLiteral("Banco restaurado em %1: versão %2, %3 linhas.")
                       .arg(targetText).arg(versao).arg(soma(restauracao.contagens)));
  // A copy of another schema version is still a successful restore: the advice goes to stderr and
  // the exit code stays 0.
  if (versao != schema::LatestVersion())
    tools::PrintError(QStringLiteral("A versão do programa é %1: use zqdb upgrade %2.").arg(schema::LatestVersion()).arg(targetText));
  return 0;
}

int Check(const QString& targetText) {
  PrepareFirebirdEnvironment();
  const auto alvo = alvoDe(targetText);
  if (!alvo) return 1;
  // Only a local path can be looked up from here; for a server the tool's own answer has to do.
  if (alvo->isEmbedded() && !QFileInfo::exists(alvo->path)) {
    tools::PrintError(QStringLiteral("O arquivo %1 não existe.").arg(alvo->path));
    return 1;
  }
  const Execucao e = roda(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), alvo->databaseName()},
                          tools::CredentialsFor(*alvo));
  if (!e.iniciou) {
    tools::PrintError(naoIniciou(QStringLiteral("gfix")));
    return 1;
  }
  // gfix prints nothing when it finds no errors, so success needs both exit code 0 and empty
  // output. An exit code of 0 with text goes on to the failure messages.
  if (e.rc == 0 && e.linhas.join(QString()).trimmed().isEmpty()) {
    tools::PrintLine(QStringLiteral("Banco %1 validado: nenhum erro encontrado.").arg(targetText));
    return 0;
  }
  // Separates damage that was found from a validation that could not run, by words in gfix's
  // output.
  if (e.contem("validation error") || e.contem("errors"))
    tools::PrintError(QStringLiteral("A validação do banco %1 encontrou erros:\n%2").arg(targetText, e.linhas.join(QLatin1Char('\n'))));
  else
    tools::PrintError(QStringLiteral("Não foi possível validar o banco %1 (em uso, inacessível ou não é um banco?).\nDetalhe: %2")
                          .arg(targetText, e.linhas.join(QLatin1Char('\n'))));
  return 1;
}

}  // namespace zq::zqdb
