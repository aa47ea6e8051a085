#pragma once
// Low-level helpers of the data layer: a transaction guard, reading a statement's rows into
// memory (so no query object outlives the read), and database errors in Portuguese.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QLoggingCategory>
#include <QVariant>
#include <functional>
#include <utility>

// Logging categories of the data layer, off by default (QT_LOGGING_RULES="zq.sql.debug=true").
// A failed statement is logged on zq.sql with its text and the driver's message.
Q_DECLARE_LOGGING_CATEGORY(lcZqSql)
Q_DECLARE_LOGGING_CATEGORY(lcZqEstoque)
Q_DECLARE_LOGGING_CATEGORY(lcZqSchema)

namespace zq::sql {

// Fault injection for the tests of guards: while a predicate is installed, every statement
// run through Selecionar/Executar (and so through the services and datasets) whose text it
// accepts fails with "falha simulada". Production code never installs one.
using PredicadoDeFalha = std::function<bool(const QString& sql)>;
void InjetarFalha(PredicadoDeFalha predicado);
void RemoverFalha();
// True (and *error set) when the installed predicate makes this statement fail.
bool FalhaInjetada(const QString& sql, QString* error);

// Begins a transaction when the connection has none and ends it: Commit() commits (and
// reports a failed commit), destruction without Commit() rolls back. Inside a transaction
// someone else began, it works inside a savepoint of that transaction: Rollback() undoes
// only what was done since, and commit is left to the transaction's owner.
class Transacao {
 public:
  explicit Transacao(QSqlDatabase db);
  ~Transacao();
  Transacao(const Transacao&) = delete;
  Transacao& operator=(const Transacao&) = delete;

  bool Propria() const { return FPropria; }
  bool Commit(QString* error = nullptr);
  void Rollback();

 private:
  QSqlDatabase FDb;
  QString FSavepoint;  // when joined
  bool FPropria = false;
  bool FAberta = false;
};

// The rows of a statement, read into memory.
struct Linhas {
  QSqlRecord record;          // column names and types
  QList<QVariantList> rows;
};

// Runs a statement with values bound by name (":NAME" in the text) or by position ("?"), and
// reads every row. CHAR values come back trimmed; NUMERIC values rounded to their scale.
bool Selecionar(const QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
                Linhas* out, QString* error);

// Runs a statement that returns no rows (or whose rows are not needed).
bool Executar(const QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
              QString* error, int* rowsAffected = nullptr);

// A value as read from a column: CHAR trimmed, NUMERIC rounded to its scale.
QVariant LerValor(const QVariant& v, int sqlType, int scale);

// A value ready to bind to a column of the given scale: rounded to it.
QVariant ValorParaGravar(const QVariant& v, int scale);

// A database error read for the user: its kind and what it names (the constraint or
// unique index, the table, the column of the offending value).
struct ErroBanco {
  enum class Tipo { Nenhum, ChaveUnica, EmUso, ReferenciaInexistente, Truncamento, Conflito, Outro };
  Tipo tipo = Tipo::Nenhum;
  QString restricao;  // constraint or index name
  QString tabela;
  QString campo;
  QString mensagem;   // in Portuguese, the driver's text as a detail
};
ErroBanco InterpretarErro(const QSqlError& e);
// A database error in Portuguese naming the table or field, followed by the driver's text.
QString DescreverErro(const QSqlError& e);

// The tokens of a statement one at a time, as views into its text (nothing is copied): words
// and ":NAME" placeholders as written, quoted identifiers and string literals whole with their
// quotes, punctuation one character each; comments are skipped.
class LeitorDeTokens {
 public:
  explicit LeitorDeTokens(QStringView sql) : FSql(sql) {}
  bool Proximo(QStringView* token);

 private:
  QStringView FSql;
  qsizetype FPos = 0;
};

// The tokens of a statement outside comments: words upper-cased, ":NAME" placeholders, quoted
// identifiers as written, a string literal as one "'" token, punctuation one character each.
QStringList Tokens(const QString& sql);

// The ":NAME" placeholders of a statement, outside literals and comments, in order, once each
// (in any case), as written.
QStringList Parametros(const QString& sql);

// The table and key columns of "SELECT ... FROM T WHERE K = :K [AND K2 = :K2]"; false when
// the text is not a SELECT with a FROM. Keys are empty when the WHERE is of another shape.
bool TabelaEChave(const QString& sql, QString* table, QStringList* keys);

// A column of a table as the catalogue describes it.
struct Coluna {
  QString nome;
  int scale = 0;       // > 0 for NUMERIC/DECIMAL
  bool obrigatoria = false;
  bool calculada = false;
  int tamanho = 0;     // characters of a text column
  int tipo = 0;        // RDB$FIELD_TYPE
  int precisao = 0;    // declared digits of a NUMERIC/DECIMAL
};
// Why a value cannot go to the column ("" when it can): a number that does not fit or is not
// a number, a date that does not exist, a text longer than the column. The driver would
// write 0 or NULL for the first ones silently. `nome` names the field (default: the column).
QString ProblemaDoValor(const Coluna& c, const QVariant& v, const QString& nome = {});
// The columns of a table (upper-case names); empty when it does not exist.
QList<Coluna> ColunasDaTabela(const QSqlDatabase& db, const QString& table, QString* error = nullptr);
// The columns of a table's primary key.
QStringList ChavePrimaria(const QSqlDatabase& db, const QString& table);

}  // namespace zq::sql
