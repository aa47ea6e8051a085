/*
 * Compares a Firebird database with the schema files and brings it up to them. A catalogue of
 * files is read from a folder, planeja sets it against the two bookkeeping tables without writing,
 * and its plan is either reported as a Situacao or carried out by Upgrade. Upgrade prepares the
 * bookkeeping tables, fills in missing hashes, runs the pending migrations and then the procedure
 * files, in that order, since each step relies on what the earlier ones committed. The file
 * variants run the same work on a file beside the target and rename it into place at the end.
 */
#include "ZQSchema.h"

#include "ZQSqlScript.h"
#include "data/ZQConnection.h"
#include "data/ZQSql.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zq::schema {

namespace {

// Upper case because the names are compared with Firebird's system tables. The SQL texts below
// spell both table names out again, so a rename has to touch those too.
const QString kVersionTable = QStringLiteral("ZQ_SCHEMA_VERSAO");
const QString kObjectTable = QStringLiteral("ZQ_SCHEMA_OBJETO");

// Gives a null string when the file cannot be opened, which callers see as empty text.
QString readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Needed because the bookkeeping statements run as plain text without bound values: a'b becomes
// 'a''b'.
QString quoted(QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

bool tableExists(const QSqlDatabase& db, const QString& table) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
  q.bindValue(QStringLiteral(":N"), table);
  return q.exec() && q.next();
}

bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"));
  q.bindValue(QStringLiteral(":T"), table);
  q.bindValue(QStringLiteral(":C"), column);
  return q.exec() && q.next();
}

// Applied objects depend on the files they name: a file whose text names another object of
// the folder is applied after it; otherwise name order.
QList<Objeto> emOrdemDeDependencia(QList<Objeto> objetos) {
  // Name order first, so that the search below, which takes the first file that is ready, falls
  // back on it.
  std::sort(objetos.begin(), objetos.end(), [](const Objeto& a, const Objeto& b) { return a.name < b.name; });
  QSet<QString> nomes;
  for (const Objeto& o : objetos) nomes.insert(o.name);
  QHash<QString, QSet<QString>> usa;
  for (const Objeto& o : objetos) {
    // A name that is not a file of the folder is no dependency, and a procedure naming itself is
    // left out, or it would wait for itself.
    for (const QString& t : zq::sql::Tokens(SplitSqlScript(readFile(o.resource)).join(QLatin1Char('\n'))))
      if (t != o.name && nomes.contains(t)) usa[o.name].insert(t);
  }
  QList<Objeto> ordem;
  QSet<QString> feitos;
  while (!objetos.isEmpty()) {
    // Picks the first remaining file whose dependencies are all placed. With A naming B, and C
    // naming nothing, A is passed over and B is taken, then A, then C: the order is B, A, C.
    auto pronto = std::find_if(objetos.begin(), objetos.end(), [&](const Objeto& o) {
      const QSet<QString>& deps = usa.value(o.name);
      return std::all_of(deps.begin(), deps.end(), [&](const QString& d) { return feitos.contains(d); });
    });
    // A cycle cannot be created in the database either; applying it reports Firebird's error.
    if (pronto == objetos.end()) pronto = objetos.begin();
    feitos.insert(pronto->name);
    ordem << *pronto;
    objetos.erase(pronto);
  }
  return ordem;
}

// The handle is taken by value because transaction() is not const; the copy still refers to the
// same connection.
bool runStatements(QSqlDatabase db, const QStringList& statements, const QString& label, QString* error) {
  if (!db.transaction()) {
    if (error) *error = QStringLiteral("%1: não foi possível abrir a transação: %2").arg(label, db.lastError().text());
    return false;
  }
  for (const QString& stmt : statements) {
    QSqlQuery q(db);
    if (!q.exec(stmt)) {
      // The text is kept before finish(), which can clear the query's error. finish() then
      // releases the statement ahead of the rollback.
      const QString text = q.lastError().text();
      q.finish();
      db.rollback();
      if (error) *error = QStringLiteral("%1: falha no comando\n%2\n%3").arg(label, stmt.left(400), text);
      return false;
    }
  }
  if (!db.commit()) {
    // Read before the rollback, which may replace the connection's last error.
    const QString text = db.lastError().text();
    db.rollback();
    if (error) *error = QStringLiteral("%1: falha ao confirmar a transação: %2").arg(label, text);
    return false;
  }
  return true;
}

// The applied migrations: number → recorded hash (empty when recorded before hashes).
bool lerAplicadas(const QSqlDatabase& db, QMap<int, QString>* out, QString* error) {
  // No version table means a database without migrations: the map stays empty and planeja takes
  // the version as 0.
  if (!tableExists(db, kVersionTable)) return true;
  // An older table has no DS_HASH column, and naming it would fail the whole query, so an empty
  // text is selected in its place.
  const bool comHash = columnExists(db, kVersionTable, QStringLiteral("DS_HASH"));
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(comHash ? QStringLiteral("SELECT NR_VERSAO, DS_HASH FROM ZQ_SCHEMA_VERSAO")
                      : QStringLiteral("SELECT NR_VERSAO, '' FROM ZQ_SCHEMA_VERSAO"))) {
    if (error) *error = QStringLiteral("Não foi possível ler a versão do banco de dados: %1").arg(q.lastError().text());
    return false;
  }
  while (q.next()) out->insert(q.value(0).toInt(), q.value(1).toString().trimmed());
  return true;
}

// True when some procedure file differs from what was applied or its object is missing.
bool objetosDesatualizados(const QSqlDatabase& db, const Catalogo& catalogo, bool* desatualizados, QString* error) {
  *desatualizados = false;
  // With no procedure files there is nothing to apply, so aplicaObjetos is never reached with an
  // empty list.
  if (catalogo.objetos.isEmpty()) return true;
  if (!tableExists(db, kObjectTable)) {
    *desatualizados = true;
    return true;
  }
  QHash<QString, QString> aplicados;
  QSet<QString> existentes;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT NM_OBJETO, DS_HASH FROM ZQ_SCHEMA_OBJETO"))) {
      if (error) *error = QStringLiteral("Não foi possível ler os procedimentos do banco de dados: %1").arg(q.lastError().text());
      return false;
    }
    while (q.next()) aplicados.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
  }
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Views are the relations with a VIEW_BLR. The system names are blank-padded, hence the TRIM
    // before they are compared with file names.
    if (!q.exec(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES UNION ALL "
                               "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL"))) {
      if (error) *error = QStringLiteral("Não foi possível ler os procedimentos do banco de dados: %1").arg(q.lastError().text());
      return false;
    }
    while (q.next()) existentes.insert(q.value(0).toString());
  }
  for (const Objeto& o : catalogo.objetos) {
    // A file without a row yields an empty hash, which never equals a real one, so new files count
    // as outdated too. Only files are looped over: a row whose file is gone does not trigger a
    // reapplication.
    if (!existentes.contains(o.name) || aplicados.value(o.name) != HashDoArquivo(readFile(o.resource))) {
      *desatualizados = true;
      break;
    }
  }
  return true;
}

// Migrations withdrawn from the folder, accepted where they were applied: 063 (the key
// generators) was numbered below migrations that databases of its time already had, so its
// text moved to 110, which repeats it harmlessly.
constexpr int kRetiradas[] = {63};

// The outcome of planeja: situacao is what ConfereEsquema hands out, and the other fields tell
// Upgrade what to do.
struct Plano {
  Situacao situacao;
  QList<Migration> pendentes;
  QList<int> semHash;  // applied numbers recorded without a hash
  bool objetos = false;
};

// Only reads the database. The state starts as Falhou, so an early return after a failed query
// reports that state with the query's message in motivo.
Plano planeja(const QSqlDatabase& db, const Catalogo& catalogo) {
  Plano p;
  Situacao& s = p.situacao;
  QMap<int, QString> aplicadas;
  if (!lerAplicadas(db, &aplicadas, &s.motivo)) return p;
  // The map is sorted by number, so its last key is the highest applied migration.
  s.versao = aplicadas.isEmpty() ? 0 : aplicadas.lastKey();
  const int latest = catalogo.latest();
  // Tested before the migrations are compared one by one; otherwise a newer database would be
  // reported as holding an unknown migration. With 12 applied and 10 the latest file, it ends here
  // as MaisNovo.
  if (s.versao > latest) {
    s.estado = Estado::MaisNovo;
    s.motivo = QStringLiteral("O banco de dados está na versão %1, mais nova que a deste programa (%2). "
                              "Atualize o programa; o banco não foi alterado.")
                   .arg(s.versao)
                   .arg(latest);
    return p;
  }
  QHash<int, Migration> arquivos;
  for (const Migration& m : catalogo.migrations) arquivos.insert(m.version, m);
  // Sets the state through s, which refers into p, and returns a copy of p for the caller to
  // return at once.
  auto inconsistente = [&](const QString& motivo) {
    s.estado = Estado::Inconsistente;
    s.motivo = motivo + QStringLiteral(" O banco não foi alterado.");
    return p;
  };
  for (auto it = aplicadas.cbegin(); it != aplicadas.cend(); ++it) {
    if (!arquivos.contains(it.key())) {
      if (std::find(std::begin(kRetiradas), std::end(kRetiradas), it.key()) != std::end(kRetiradas)) continue;
      return inconsistente(QStringLiteral("A migração %1 aplicada a este banco não existe neste programa.").arg(it.key()));
    }
    const Migration& m = arquivos[it.key()];
    // Without a recorded hash there is nothing to compare, so the number is only noted and Upgrade
    // stores the hash.
    if (it.value().isEmpty())
      p.semHash << m.version;
    else if (it.value() != HashDoArquivo(readFile(m.resource)))
      return inconsistente(QStringLiteral("A migração %1 já foi aplicada a este banco e foi alterada depois; "
                                          "uma migração aplicada não se altera: escreva uma nova.")
                               .arg(m.file));
  }
  for (const Migration& m : catalogo.migrations) {
    if (aplicadas.contains(m.version)) continue;
    // With 1, 2 and 4 applied, a file numbered 3 is refused here, while a file numbered 5 becomes
    // pending.
    if (m.version < s.versao)
      return inconsistente(QStringLiteral("A migração %1 está pendente, mas o banco já tem a migração %2, de número maior; "
                                          "uma migração nova leva o número seguinte ao maior aplicado.")
                               .arg(m.file)
                               .arg(s.versao));
    p.pendentes << m;
  }
  if (!objetosDesatualizados(db, catalogo, &p.objetos, &s.motivo)) return p;
  // Even with nothing pending, a database lacking the object table or the hash column needs an
  // upgrade, because preparaRegistro has to add them.
  const bool bookkeeping = tableExists(db, kObjectTable) && columnExists(db, kVersionTable, QStringLiteral("DS_HASH"));
  if (!p.pendentes.isEmpty()) {
    s.estado = Estado::Desatualizado;
    s.motivo = QStringLiteral("O banco de dados está na versão %1 e este programa precisa da versão %2. "
                              "Atualize-o com \"zqdb upgrade\".")
                   .arg(s.versao)
                   .arg(latest);
  } else if (!p.semHash.isEmpty() || p.objetos || !bookkeeping) {
    s.estado = Estado::Desatualizado;
    s.motivo = QStringLiteral("O banco de dados está na versão %1, mas não foi atualizado por este programa. "
                              "Atualize-o com \"zqdb upgrade\".")
                   .arg(s.versao);
  } else {
    s.estado = Estado::Atual;
    s.motivo.clear();
  }
  return p;
}

// The runner's own tables: created with a new database, completed on one of before.
bool preparaRegistro(const QSqlDatabase& db, QString* error) {
  QStringList ddl;
  if (!tableExists(db, kVersionTable))
    ddl << QStringLiteral("CREATE TABLE ZQ_SCHEMA_VERSAO (NR_VERSAO INTEGER NOT NULL PRIMARY KEY, "
                          "NM_MIGRACAO VARCHAR(120) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL, DS_HASH VARCHAR(64))");
  else if (!columnExists(db, kVersionTable, QStringLiteral("DS_HASH")))
    ddl << QStringLiteral("ALTER TABLE ZQ_SCHEMA_VERSAO ADD DS_HASH VARCHAR(64)");
  if (!tableExists(db, kObjectTable))
    ddl << QStringLiteral("CREATE TABLE ZQ_SCHEMA_OBJETO (NM_OBJETO VARCHAR(63) NOT NULL PRIMARY KEY, "
                          "DS_HASH VARCHAR(64) NOT NULL, DT_APLICACAO TIMESTAMP NOT NULL)");
  // When nothing is missing, no transaction is opened.
  return ddl.isEmpty() || runStatements(db, ddl, QStringLiteral("Tabelas de versões"), error);
}

// Collects the statements of every file before running any, so a file that cannot be split stops
// the work with the database untouched. Objects and their hashes are committed together.
bool aplicaObjetos(const QSqlDatabase& db, const Catalogo& catalogo, QString* error) {
  QStringList statements;
  QStringList nomes;
  for (const Objeto& o : catalogo.objetos) {
    const QString text = readFile(o.resource);
    SqlScriptError splitError;
    statements << SplitSqlScript(text, &splitError);
    if (!splitError.message.isEmpty()) {
      if (error) *error = QStringLiteral("%1, linha %2: %3").arg(o.name).arg(splitError.line).arg(splitError.message);
      return false;
    }
    // Replaces the row when the object was applied before, so NM_OBJETO stays unique over repeated
    // runs.
    statements << QStringLiteral("UPDATE OR INSERT INTO ZQ_SCHEMA_OBJETO (NM_OBJETO, DS_HASH, DT_APLICACAO) "
                                 "VALUES (%1, '%2', CURRENT_TIMESTAMP) MATCHING (NM_OBJETO)")
                      .arg(quoted(o.name), HashDoArquivo(text));
    nomes << quoted(o.name);
  }
  // Forgets rows whose file has left the folder; the objects themselves are not dropped. The list
  // is never empty, as Upgrade calls this only when some file was found outdated.
  statements << QStringLiteral("DELETE FROM ZQ_SCHEMA_OBJETO WHERE NM_OBJETO NOT IN (%1)").arg(nomes.join(QLatin1Char(',')));
  return runStatements(db, statements, QStringLiteral("Procedimentos"), error);
}

}  // namespace

// The result is stored in databases: any change to how it is computed would make applied
// migrations look edited, and planeja would refuse them.
QString HashDoArquivo(const QString& text) {
  QString t = text;
  // A file saved with CRLF and the same file with LF get one hash, so a different checkout does
  // not count as an edit.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha256).toHex());
}

Catalogo CatalogoDaPasta(const QString& path) {
  // 007_abc.sql gives version 7 and name abc; a file name of another shape is skipped.
  static const QRegularExpression re(QStringLiteral("^(\\d+)_(.+)\\.sql$"));
  Catalogo c;
  const QDir dir(path);
  const QDir migrations(dir.filePath(QStringLiteral("migrations")));
  for (const QString& file : migrations.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    const auto m = re.match(file);
    if (m.hasMatch()) c.migrations.push_back({m.captured(1).toInt(), m.captured(2), file, migrations.filePath(file)});
  }
  // Sorted by number because name order goes wrong when the digit counts differ: 100_a.sql comes
  // before 99_b.sql. latest() and the order of application rely on this.
  std::sort(c.migrations.begin(), c.migrations.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  const QDir procedures(dir.filePath(QStringLiteral("procedures")));
  QList<Objeto> objetos;
  // Upper case to match the names Firebird stores, which objetosDesatualizados compares with.
  for (const QString& file : procedures.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    objetos.push_back({QFileInfo(file).completeBaseName().toUpper(), procedures.filePath(file)});
  c.objetos = emOrdemDeDependencia(objetos);
  return c;
}

const Catalogo& CatalogoDoPrograma() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const Catalogo c = CatalogoDaPasta(QStringLiteral(":/schema"));
  return c;
}

QList<Migration> Migrations() { return CatalogoDoPrograma().migrations; }
int LatestVersion() { return CatalogoDoPrograma().latest(); }

int CurrentVersion(const QSqlDatabase& db, QString* error) {
  if (!tableExists(db, kVersionTable)) return 0;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // COALESCE turns the NULL of an empty table into 0. Hashes and pending files are not looked at
  // here.
  if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(NR_VERSAO), 0) FROM ZQ_SCHEMA_VERSAO")) || !q.next()) {
    if (error) *error = QStringLiteral("Não foi possível ler a versão do banco de dados: %1").arg(q.lastError().text());
    return -1;
  }
  return q.value(0).toInt();
}

Situacao ConfereEsquema(const QSqlDatabase& db, const Catalogo& catalogo) { return planeja(db, catalogo).situacao; }

bool ExigeEsquemaAtual(const QSqlDatabase& db, QString* error) {
  const Situacao s = ConfereEsquema(db);
  if (s.estado == Estado::Atual) return true;
  if (error) *error = s.motivo;
  return false;
}

// The extra statements run after the script in the same transaction, so a row that records the
// script is committed or rolled back with it.
bool RunScript(const QSqlDatabase& db, const QString& script, const QString& label, QString* error,
               const QStringList& extraStatements) {
  SqlScriptError splitError;
  QStringList statements = SplitSqlScript(script, &splitError);
  if (!splitError.message.isEmpty()) {
    if (error) *error = QStringLiteral("%1, linha %2: %3").arg(label).arg(splitError.line).arg(splitError.message);
    return false;
  }
  return runStatements(db, statements + extraStatements, label, error);
}

bool Upgrade(const QSqlDatabase& cdb, QString* error, const Progress& progress, const Catalogo& catalogo) {
  QSqlDatabase db = cdb;
  // Planned before preparaRegistro changes anything, so a refused database is left as it was.
  const Plano plano = planeja(db, catalogo);
  const Situacao& s = plano.situacao;
  if (s.estado == Estado::Atual) return true;
  if (s.estado != Estado::Desatualizado) {
    if (error) *error = s.motivo;
    return false;
  }
  // Has its own transaction because the new column and table must be committed before later
  // statements use them.
  if (!preparaRegistro(db, error)) return false;
  if (!plano.semHash.isEmpty()) {
    // Recorded by the runner of before: the files as they are now are taken as applied.
    QStringList marks;
    for (const Migration& m : catalogo.migrations)
      if (plano.semHash.contains(m.version))
        marks << QStringLiteral("UPDATE ZQ_SCHEMA_VERSAO SET DS_HASH = '%1' WHERE NR_VERSAO = %2 AND DS_HASH IS NULL")
                     .arg(HashDoArquivo(readFile(m.resource)))
                     .arg(m.version);
    if (!runStatements(db, marks, QStringLiteral("Registro das migrações aplicadas"), error)) return false;
  }
  // Follows the last committed migration for the error message. From version 5 with 6 and 7
  // pending, a failure in 7 reports version 6, since 6 stays applied.
  int current = s.versao;
  for (const Migration& m : plano.pendentes) {
    const QString passo = QStringLiteral("Aplicando migração %1 (%2)...").arg(m.version).arg(m.name);
    qCInfo(lcZqSchema).noquote() << passo;
    if (progress) progress(passo);
    // Read once, so the recorded hash belongs to the very text that runs.
    const QString script = readFile(m.resource);
    // Both texts go into one arg() call, so a percent sign in the name is not taken for the next
    // placeholder.
    const QString mark = QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO, DS_HASH) "
                                        "VALUES (%1, %2, CURRENT_TIMESTAMP, '%3')")
                             .arg(m.version)
                             .arg(quoted(m.name), HashDoArquivo(script));
    QString why;
    if (!RunScript(db, script, QStringLiteral("Migração %1 (%2)").arg(m.version).arg(m.name), &why, {mark})) {
      if (error) *error = why + QStringLiteral("\nO banco de dados permanece na versão %1.").arg(current);
      return false;
    }
    current = m.version;
  }
  // A migration may have dropped an object: look again.
  bool objetos = false;
  if (!objetosDesatualizados(db, catalogo, &objetos, error)) return false;
  if (objetos) {
    const QString passo = QStringLiteral("Aplicando procedimentos (%1)...").arg(catalogo.objetos.size());
    qCInfo(lcZqSchema).noquote() << passo;
    if (progress) progress(passo);
    // A failure here leaves the migrations applied; the next run finds none pending and returns to
    // the procedures.
    if (!aplicaObjetos(db, catalogo, error)) return false;
  }
  return true;
}

// Looks for the marker row that LoadDemo writes; a query that fails also gives false.
bool HasDemo(const QSqlDatabase& db) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  return q.exec(QStringLiteral("SELECT 1 FROM GLO_CONFIG_SYSTEM WHERE NM_TABELA = 'ZQ' AND NM_CHAVE = 'DEMO'")) &&
         q.next();
}

bool LoadDemo(const QSqlDatabase& db, QString* error) {
  if (!ExigeEsquemaAtual(db, error)) return false;
  if (HasDemo(db)) {
    if (error) *error = QStringLiteral("Os dados de demonstração já foram carregados neste banco; nada foi alterado.");
    return false;
  }
  QString script;
  const QDir dir(QStringLiteral(":/schema/demo"));
  // The added line break keeps the end of one file from running into the start of the next.
  for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) script += readFile(dir.filePath(file)) + QLatin1Char('\n');
  // The marker shares the transaction with the data, so a failed load leaves no marker and can be
  // tried again.
  return RunScript(db, script, QStringLiteral("Dados de demonstração"), error,
                   {QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, DS_EXTRA, VL_CONFIG) "
                                   "VALUES ('ZQ', 'DEMO', 0, '', '', 'T')")});
}

namespace {
// Flushes a file to the disk.
bool sincroniza(const QString& path) {
  // Read-only is enough for fsync, and it lets the same function flush a directory, which cannot
  // be opened for writing.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Works on `trabalho` (a file beside `path`) and, when the work succeeds, puts it in place of
// path in one rename; otherwise removes it.
bool trocaAoFim(const QString& path, const QString& trabalho, QString* error,
                const std::function<bool(const QSqlDatabase&)>& obra) {
  ConnectionTarget t;
  t.path = trabalho;
  // One fixed name, so two of these runs must not overlap in a process.
  const QString conn = QStringLiteral("zq-schema-arquivo");
  bool ok = OpenDatabase(t, DbCredentials{}, conn, error);
  // The handle is a temporary that ends with this statement, so none is left over when the
  // connection is closed next.
  if (ok) ok = obra(QSqlDatabase::database(conn, false));
  CloseDatabase(conn);
  // Flushed before the rename, or a power cut could leave the final name on a file with incomplete
  // contents.
  if (ok && !sincroniza(trabalho)) {
    if (error) *error = QStringLiteral("Não foi possível gravar %1 no disco.").arg(trabalho);
    ok = false;
  }
  // rename replaces an existing target in one step, which needs both files on the same file
  // system; that is why the work file sits beside the target.
  if (ok && std::rename(QFile::encodeName(trabalho).constData(), QFile::encodeName(path).constData()) != 0) {
    if (error) *error = QStringLiteral("Não foi possível substituir %1.").arg(path);
    ok = false;
  }
  // Flushes the directory so the rename itself lasts. The result is ignored because the new file
  // is already in place.
  if (ok) sincroniza(QFileInfo(path).absolutePath());
  else QFile::remove(trabalho);
  return ok;
}
}  // namespace

bool UpgradeArquivo(const QString& path, QString* error, const Progress& progress) {
  const QString trabalho = path + QStringLiteral(".atualizando");
  // QFile::copy does not overwrite, so a leftover would block every later upgrade.
  QFile::remove(trabalho);  // left by a run that was killed
  if (!QFile::copy(path, trabalho)) {
    if (error) *error = QStringLiteral("Não foi possível copiar %1 para atualizá-lo.").arg(path);
    return false;
  }
  // A file that is already current also succeeds, and is then replaced by its identical copy.
  return trocaAoFim(path, trabalho, error, [&](const QSqlDatabase& db) { return Upgrade(db, error, progress); });
}

bool CriaArquivo(const QString& path, bool demo, QString* error, const Progress& progress) {
  const QString trabalho = path + QStringLiteral(".criando");
  QFile::remove(trabalho);  // left by a run that was killed
  ConnectionTarget t;
  t.path = trabalho;
  if (!CreateDatabase(t, DbCredentials{}, error)) return false;
  // The new database has no version table, so every migration is pending. The demo data comes last
  // because LoadDemo demands a current schema; if either fails, the work file is removed.
  return trocaAoFim(path, trabalho, error, [&](const QSqlDatabase& db) {
    return Upgrade(db, error, progress) && (!demo || LoadDemo(db, error));
  });
}

}  // namespace zq::schema
