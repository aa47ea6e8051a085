/*
 * Runs SQL on a Qt connection and turns what comes back into plain values and Portuguese messages.
 * Selecionar and Executar follow the same path: ask the injected fault predicate, bind, execute,
 * and describe a failure through DescreverErro. Selecionar also passes values through LerValor,
 * and the catalogue readers are built on it. Transacao brackets such calls with a transaction or a
 * savepoint. The text helpers need no connection: LeitorDeTokens feeds Tokens and Parametros, and
 * TabelaEChave works on the token list.
 */
#include "ZQSql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcZqSql, "zq.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcZqEstoque, "zq.estoque", QtWarningMsg)
Q_LOGGING_CATEGORY(lcZqSchema, "zq.schema", QtWarningMsg)

namespace zq::sql {

namespace {
// The function-local static is built on first use, so it is ready whenever a predicate is
// installed or consulted, whatever the order of static initialisation.
PredicadoDeFalha& predicadoDeFalha() {
  static PredicadoDeFalha p;
  return p;
}

void registrarFalha(const QString& sql, const QString& motivo) {
  qCDebug(lcZqSql).noquote() << "falhou:" << sql << "--" << motivo;
}

// Firebird's SQL type codes (ibase.h), as QIBASE reports them in QSqlField::typeID().
constexpr int kSqlText = 452;

// An empty name binds by position, in list order; otherwise the colon is added when missing, so CD
// and :CD reach the same placeholder. The query must already be prepared.
bool bindAll(QSqlQuery& q, const QList<std::pair<QString, QVariant>>& params) {
  for (const auto& [name, value] : params) {
    if (name.isEmpty())
      q.addBindValue(value);
    else
      q.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
  }
  return true;
}
}  // namespace

Transacao::Transacao(QSqlDatabase db) : FDb(std::move(db)) {
  if (!FDb.isOpen()) return;
  // transaction() refuses while the connection already has one running; the guard then joins it
  // through a savepoint. FAberta stays false if the connection is closed or neither attempt works.
  FPropria = FDb.transaction();
  if (FPropria) {
    FAberta = true;
    return;
  }
  // The counter gives each savepoint its own name. Firebird drops an earlier savepoint when its
  // name is reused in the same transaction, so nested guards with equal names would lose the outer
  // mark.
  static unsigned serial = 0;
  FSavepoint = QStringLiteral("ZQ_SP_%1").arg(++serial);
  QSqlQuery q(FDb);
  FAberta = q.exec(QStringLiteral("SAVEPOINT ") + FSavepoint);
}

// After Commit or Rollback the guard is closed, so this does nothing.
Transacao::~Transacao() { Rollback(); }

bool Transacao::Commit(QString* error) {
  if (!FAberta) return true;
  FAberta = false;
  if (!FPropria) {
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("RELEASE SAVEPOINT ") + FSavepoint);
    return true;
  }
  if (FDb.commit()) return true;
  // The message is taken before the rollback, which could replace lastError().
  if (error) *error = DescreverErro(FDb.lastError());
  FDb.rollback();
  return false;
}

void Transacao::Rollback() {
  if (!FAberta) return;
  FAberta = false;
  if (!FPropria) {
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + FSavepoint);
    return;
  }
  FDb.rollback();
}

QVariant LerValor(const QVariant& v, int sqlType, int scale) {
  if (v.isNull()) return v;
  // Firebird pads CHAR values with blanks to the declared length. VARCHAR has a different type
  // code, so its trailing spaces survive.
  if ((sqlType & ~1) == kSqlText && v.typeId() == QMetaType::QString) {  // the low bit marks nullable
    QString s = v.toString();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
  }
  if (scale > 0 && v.typeId() == QMetaType::Double) {
    // A NUMERIC that arrives as a double can carry binary noise: with scale 2, 0.30000000000000004
    // is scaled, rounded to 30 and divided back to 0.3.
    const double f = std::pow(10.0, scale);
    return std::round(v.toDouble() * f) / f;
  }
  return v;
}

QVariant ValorParaGravar(const QVariant& v, int scale) {
  if (scale <= 0 || v.isNull()) return v;
  bool ok = false;
  // What does not convert to a number is returned unchanged for the caller or database to judge.
  // With scale 2, 12.3456 becomes 1235 and then 12.35.
  const double d = v.toDouble(&ok);
  if (!ok) return v;
  const double f = std::pow(10.0, scale);
  return std::round(d * f) / f;
}

QString ProblemaDoValor(const Coluna& c, const QVariant& v, const QString& nomeDado) {
  // Null passes here whatever obrigatoria says; only values that are present are judged.
  if (v.isNull() || !v.isValid()) return {};
  const QString nome = nomeDado.isEmpty() ? c.nome : nomeDado;
  // RDB$FIELD_TYPE 14 CHAR, 37 VARCHAR: the length counts characters.
  if ((c.tipo == 14 || c.tipo == 37) && c.tamanho > 0) {
    const qsizetype n = v.toString().size();
    return n <= c.tamanho ? QString()
                          : QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres (foram informados %3), verifique!")
                                .arg(nome).arg(c.tamanho).arg(n);
  }
  const bool texto = v.typeId() == QMetaType::QString;
  // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT (also NUMERIC on them), 10 FLOAT, 27 DOUBLE,
  // 12 DATE, 13 TIME, 35 TIMESTAMP.
  const bool inteiro = c.tipo == 7 || c.tipo == 8 || c.tipo == 16;
  if (inteiro || c.tipo == 10 || c.tipo == 27) {
    bool ok = false;
    const double d = texto ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
      return QStringLiteral("Valor inválido para o campo %1: \"%2\" não é um número.").arg(nome, v.toString());
    if (!inteiro) return {};
    bool cabe;
    if (c.precisao > 0) {
      // Compares with the digits available before the decimal point: precisao 9 and scale 2 leave
      // seven, so 9999999 fits and 10000000 does not.
      cabe = std::abs(d) < std::pow(10.0, c.precisao - c.scale);
    } else {
      // Without a declared precision, the limit applies to the scaled integer that is stored: a
      // SMALLINT of scale 2 takes 300 (30000) but not 400 (40000). The BIGINT limit is kept
      // slightly under the 64-bit maximum.
      const double limite = c.tipo == 7 ? 32767.0 : c.tipo == 8 ? 2147483647.0 : 9.2e18;
      cabe = std::abs(d * std::pow(10.0, c.scale)) <= limite;
    }
    return cabe ? QString() : QStringLiteral("Um valor não cabe no campo %1: número fora do limite.").arg(nome);
  }
  if (c.tipo == 12 || c.tipo == 13 || c.tipo == 35) {
    // The value must already be a Qt date or time type; a string fails even when it spells a real
    // date.
    const bool ok = v.typeId() == QMetaType::QDate ? v.toDate().isValid()
                    : v.typeId() == QMetaType::QDateTime ? v.toDateTime().isValid()
                    : v.typeId() == QMetaType::QTime ? v.toTime().isValid()
                                                     : false;
    return ok ? QString()
              : QStringLiteral("Valor inválido para o campo %1: \"%2\" não é uma data existente.").arg(nome, v.toString());
  }
  return {};
}

void InjetarFalha(PredicadoDeFalha predicado) { predicadoDeFalha() = std::move(predicado); }
void RemoverFalha() { predicadoDeFalha() = nullptr; }

bool FalhaInjetada(const QString& sql, QString* error) {
  const PredicadoDeFalha& p = predicadoDeFalha();
  // An empty std::function tests false, so nothing is called when no predicate is installed.
  if (!p || !p(sql)) return false;
  if (error) *error = QStringLiteral("falha simulada");
  registrarFalha(sql, QStringLiteral("falha simulada"));
  return true;
}

bool Selecionar(const QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
                Linhas* out, QString* error) {
  // Cleared before anything can fail, so a failed call does not leave the rows of an earlier one.
  out->rows.clear();
  if (FalhaInjetada(sql, error)) return false;
  QSqlQuery q(db);
  // Rows are visited once and copied out, so the query need not support moving backwards, which
  // lets Qt avoid caching them.
  q.setForwardOnly(true);
  // The comma expression binds only after prepare succeeds and discards bindAll's result; the
  // condition then rests on exec.
  if (!q.prepare(sql) || (bindAll(q, params), !q.exec())) {
    const QString motivo = DescreverErro(q.lastError());
    registrarFalha(sql, motivo);
    if (error) *error = motivo;
    return false;
  }
  out->record = q.record();
  const int n = out->record.count();
  // Types and scales are collected once per column, before the row loop. The scale is kept only
  // for columns delivered as double and is 0 otherwise, which switches off LerValor's rounding.
  QList<int> types(n), scales(n);
  for (int i = 0; i < n; ++i) {
    const QSqlField f = out->record.field(i);
    types[i] = f.typeID();
    scales[i] = f.precision() > 0 && f.metaType().id() == QMetaType::Double ? f.precision() : 0;
  }
  while (q.next()) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.append(LerValor(q.value(i), types[i], scales[i]));
    out->rows.append(std::move(row));
  }
  // next() returns false both at the end of the rows and on a fetch error; only lastError() tells
  // them apart. After such an error, out still holds the rows read before it.
  if (q.lastError().isValid()) {
    const QString motivo = DescreverErro(q.lastError());
    registrarFalha(sql, motivo);
    if (error) *error = motivo;
    return false;
  }
  return true;
}

bool Executar(const QSqlDatabase& db, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
              QString* error, int* rowsAffected) {
  if (FalhaInjetada(sql, error)) return false;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  bool ok;
  // Without parameters the text is executed unprepared, so Qt does not search it for placeholders
  // and the colons of a trigger body or an EXECUTE BLOCK are left alone.
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      bindAll(q, params);
      ok = q.exec();
    }
  }
  if (!ok) {
    const QString motivo = DescreverErro(q.lastError());
    registrarFalha(sql, motivo);
    if (error) *error = motivo;
    return false;
  }
  if (rowsAffected) *rowsAffected = q.numRowsAffected();
  return true;
}

ErroBanco InterpretarErro(const QSqlError& e) {
  ErroBanco r;
  if (!e.isValid() || e.type() == QSqlError::NoError) return r;
  const QString driver = e.text().trimmed();
  const int code = e.nativeErrorCode().toInt();
  const QString d = e.databaseText();
  // The names are taken from the server's English text. A pattern that does not match captures an
  // empty string, and the messages below then leave that part out.
  static const QRegularExpression reTabela(QStringLiteral("on table \"([^\"]+)\""));
  static const QRegularExpression reRestricao(QStringLiteral("(?:constraint|unique index) \"([^\"]+)\""));
  static const QRegularExpression reCampo(QStringLiteral("Problematic key value is \\(\"([^\"]+)\""));
  r.tabela = reTabela.match(d).captured(1);
  r.restricao = reRestricao.match(d).captured(1);
  r.campo = reCampo.match(d).captured(1);
  const QString naTabela = r.tabela.isEmpty() ? QString() : QStringLiteral(" (tabela %1)").arg(r.tabela);
  const QString doCampo = r.campo.isEmpty() ? QString() : QStringLiteral(" do campo %1").arg(r.campo);
  QString msg;
  // Must come before the -530 test: Firebird uses that code both for deleting a row still
  // referenced and for referring to a missing one, and only the text separates them.
  if (d.contains(QLatin1String("Foreign key references are present"))) {
    r.tipo = ErroBanco::Tipo::EmUso;
    msg = r.tabela.isEmpty() ? QStringLiteral("O registro não pode ser excluído nem ter a chave alterada: ele está em uso.")
                             : QStringLiteral("O registro não pode ser excluído nem ter a chave alterada: ele está em uso "
                                              "na tabela %1.").arg(r.tabela);
  } else if (code == -530 || d.contains(QLatin1String("FOREIGN KEY"))) {
    r.tipo = ErroBanco::Tipo::ReferenciaInexistente;
    msg = QStringLiteral("O valor%1 não existe no cadastro a que se refere%2.").arg(doCampo, naTabela);
  } else if (code == -803 || d.contains(QLatin1String("duplicate value")) || d.contains(QLatin1String("UNIQUE KEY"))) {
    r.tipo = ErroBanco::Tipo::ChaveUnica;
    msg = QStringLiteral("Já existe um registro com este valor%1%2.").arg(doCampo, naTabela);
  } else if (code == -625) {
    r.tipo = ErroBanco::Tipo::Outro;
    msg = QStringLiteral("Um campo obrigatório não foi preenchido.");
  } else if (code == -802 || d.contains(QLatin1String("truncation")) || d.contains(QLatin1String("overflow"))) {
    r.tipo = ErroBanco::Tipo::Truncamento;
    msg = QStringLiteral("Um valor não cabe no seu campo: texto longo demais ou número fora do limite.");
  } else if (code == -413 || d.contains(QLatin1String("conversion error"))) {
    r.tipo = ErroBanco::Tipo::Outro;
    msg = QStringLiteral("Valor inválido para o campo: data inexistente ou número mal formado.");
  } else if (code == -913 || code == -615 || d.contains(QLatin1String("lock conflict")) ||
             d.contains(QLatin1String("update conflicts")) || d.contains(QLatin1String("deadlock"))) {
    r.tipo = ErroBanco::Tipo::Conflito;
    msg = QStringLiteral("O registro está sendo alterado por outra estação de trabalho. Tente novamente.");
  } else {
    // The kind is Outro throughout this branch; code and text only choose the wording. Known codes
    // are tried before the loose words "network", "connection" and "shutdown".
    r.tipo = ErroBanco::Tipo::Outro;
    if (code == -297)
      msg = QStringLiteral("Um valor não atende às regras do campo.");
    else if (code == -104)
      msg = QStringLiteral("Erro de sintaxe no comando SQL.");
    else if (code == -204 || code == -206)
      msg = QStringLiteral("Tabela, coluna ou objeto desconhecido no banco de dados.");
    else if (d.contains(QLatin1String("network"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("connection"), Qt::CaseInsensitive) ||
             d.contains(QLatin1String("shutdown"), Qt::CaseInsensitive))
      msg = QStringLiteral("Falha de comunicação com o banco de dados.");
    else
      msg = QStringLiteral("Erro no banco de dados.");
  }
  r.mensagem = driver.isEmpty() ? msg : msg + QStringLiteral(" (") + driver + QLatin1Char(')');
  return r;
}

QString DescreverErro(const QSqlError& e) { return InterpretarErro(e).mensagem; }

bool LeitorDeTokens::Proximo(QStringView* token) {
  const qsizetype n = FSql.size();
  auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
  // Blanks and comments advance FPos and loop again; a token is returned as soon as one is found,
  // with FPos left just past it.
  while (FPos < n) {
    const qsizetype i = FPos;
    const QChar c = FSql.at(i);
    if (c.isSpace()) {
      ++FPos;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && FSql.at(i + 1) == QLatin1Char('-')) {
      while (FPos < n && FSql.at(FPos) != QLatin1Char('\n')) ++FPos;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && FSql.at(i + 1) == QLatin1Char('*')) {
      // An unclosed block comment swallows the rest of the text.
      const qsizetype end = FSql.indexOf(QLatin1String("*/"), i + 2);
      FPos = end < 0 ? n : end + 2;
      continue;
    }
    // j ends one past the token. A colon joins the word right after it, so ":CD=1" yields ":CD",
    // "=" and "1"; with no word after it, it stands alone.
    qsizetype j = i + 1;
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      for (; j < n; ++j) {
        if (FSql.at(j) == c) {
          // A doubled quote is an escaped one, so 'D''Avila' stays a single token. If the closing
          // quote is missing, the token runs to the end of the text.
          if (j + 1 < n && FSql.at(j + 1) == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      j = std::min(j + 1, n);
    } else if (isWordChar(c) || (c == QLatin1Char(':') && j < n && isWordChar(FSql.at(j)))) {
      while (j < n && isWordChar(FSql.at(j))) ++j;
    }
    *token = FSql.sliced(i, j - i);
    FPos = j;
    return true;
  }
  return false;
}

QStringList Tokens(const QString& sql) {
  QStringList tokens;
  LeitorDeTokens leitor(sql);
  // A literal loses its content, so a word inside it cannot pass for a keyword. Quoted identifiers
  // keep their case, which is significant in Firebird.
  for (QStringView t; leitor.Proximo(&t);) {
    if (t.startsWith(QLatin1Char('\'')))
      tokens.append(QStringLiteral("'"));
    else if (t.startsWith(QLatin1Char('"')))
      tokens.append(t.toString());
    else
      tokens.append(t.toString().toUpper());
  }
  return tokens;
}

QStringList Parametros(const QString& sql) {
  // As written: the driver binds a placeholder by its exact text.
  QStringList names;
  LeitorDeTokens leitor(sql);
  // The size test drops a lone colon. The first spelling wins: ":Cd" followed by ":CD" gives just
  // "Cd".
  for (QStringView t; leitor.Proximo(&t);)
    if (t.size() > 1 && t.startsWith(QLatin1Char(':')) && !names.contains(t.mid(1).toString(), Qt::CaseInsensitive))
      names.append(t.mid(1).toString());
  return names;
}

bool TabelaEChave(const QString& sql, QString* table, QStringList* keys) {
  const QStringList t = Tokens(sql);
  table->clear();
  keys->clear();
  // Counts open parentheses so that the FROM or WHERE of a subselect is not taken for the outer
  // one.
  int depth = 0;
  qsizetype from = -1, where = -1;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] == QLatin1String("(")) ++depth;
    else if (t[i] == QLatin1String(")")) --depth;
    else if (depth == 0 && from < 0 && t[i] == QLatin1String("FROM")) from = i;
    else if (depth == 0 && from >= 0 && t[i] == QLatin1String("WHERE")) { where = i; break; }
  }
  if (t.isEmpty() || t[0] != QLatin1String("SELECT") || from < 0 || from + 1 >= t.size()) return false;
  *table = t[from + 1];
  // Unquoted names are already upper-case from Tokens; a quoted one keeps its case and loses only
  // its quotes.
  if (table->startsWith(QLatin1Char('"'))) *table = table->mid(1, table->size() - 2);
  // WHERE [A.]K = :K [AND [A.]K2 = :K2 ...]
  for (qsizetype i = where + 1; where >= 0 && i < t.size();) {
    // For "A.K = :K" the tokens are A . K = :K: j skips two to reach K, and i moves three past it,
    // where an AND must follow for another key to be read.
    qsizetype j = i;
    if (j + 2 < t.size() && t[j + 1] == QLatin1String(".")) j += 2;
    if (j + 2 >= t.size() || t[j + 1] != QLatin1String("=") || !t[j + 2].startsWith(QLatin1Char(':'))) break;
    keys->append(t[j]);
    i = j + 3;
    if (i < t.size() && t[i] != QLatin1String("AND")) break;
    ++i;
  }
  return true;
}

QList<Coluna> ColunasDaTabela(const QSqlDatabase& db, const QString& table, QString* error) {
  Linhas l;
  QList<Coluna> cols;
  // The catalogue stores scales as negative numbers, so the sign is flipped: NUMERIC(15,2) is held
  // as -2 and read as 2. A NOT NULL may sit on the column or on its domain, hence the two flags.
  // An unknown table and a failed read both give an empty list; only the failure sets error.
  if (!Selecionar(db,
                  QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(-F.RDB$FIELD_SCALE, 0), "
                                 "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
                                 "IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1), COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
                                 "F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_PRECISION, 0) "
                                 "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
                  {{QString(), table.toUpper()}}, &l, error))
    return cols;
  // Coluna is filled by position, so the order of the SELECT list must match the order of its
  // fields.
  for (const QVariantList& r : l.rows)
    cols.append(Coluna{r[0].toString(), r[1].toInt(), r[2].toInt() != 0, r[3].toInt() != 0, r[4].toInt(), r[5].toInt(),
                       r[6].toInt()});
  return cols;
}

QStringList ChavePrimaria(const QSqlDatabase& db, const QString& table) {
  Linhas l;
  QStringList keys;
  // Columns come in index order, which matters for composite keys. A failed read looks the same as
  // a table without a primary key, because no error is passed out.
  if (Selecionar(db,
                 QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                "ORDER BY S.RDB$FIELD_POSITION"),
                 {{QString(), table.toUpper()}}, &l, nullptr))
    for (const QVariantList& r : l.rows) keys.append(r[0].toString());
  return keys;
}

}  // namespace zq::sql
