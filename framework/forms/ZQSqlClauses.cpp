/*
 * Edits the top level of a SELECT without parsing it in full. A scanner lists the words that stand
 * outside parentheses, literals, quoted names and comments, with their positions, and the public
 * functions cut the text at those positions to insert a condition, a column or a row limit.
 * Positions hold only for the exact string that was scanned, so the editing functions trim first
 * and then scan and cut that same copy.
 */
#include "ZQSqlClauses.h"

#include <QList>

namespace zq::sql {

namespace {

struct Keyword {
  QString word;
  qsizetype pos;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The words at the top level of the statement, upper-cased, with their positions.
QList<Keyword> topLevelWords(const QString& s) {
  QList<Keyword> words;
  int depth = 0;
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A doubled quote needs no case of its own: 'it''s' is read as two literals side by side. A
      // literal that is never closed runs to the end of the text.
      const qsizetype end = s.indexOf(c, i + 1);
      i = end < 0 ? s.size() : end + 1;
    } else if (c == QLatin1Char('-') && s.mid(i, 2) == QLatin1String("--")) {
      const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? s.size() : end + 1;
    } else if (c == QLatin1Char('/') && s.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? s.size() : end + 2;
    } else if (c == QLatin1Char('(')) {
      ++depth;
      ++i;
    } else if (c == QLatin1Char(')')) {
      --depth;
      ++i;
    } else if (isWordChar(c) && (i == 0 || !isWordChar(s[i - 1]))) {
      qsizetype j = i;
      while (j < s.size() && isWordChar(s[j])) ++j;
      // Only depth 0 counts: in "SELECT EXTRACT(YEAR FROM D) FROM T" the inner FROM is passed over
      // and the second one is listed. Upper-casing applies to the copied word, not to the
      // statement.
      if (depth == 0) words.push_back({s.mid(i, j - i).toUpper(), i});
      i = j;
    } else {
      ++i;
    }
  }
  return words;
}

// Returns the earliest match in the text, whatever the order of names, at or after the position
// given; -1 when there is none.
qsizetype firstOf(const QList<Keyword>& words, std::initializer_list<const char*> names, qsizetype after) {
  for (const Keyword& k : words) {
    if (k.pos < after) continue;
    for (const char* n : names)
      if (k.word == QLatin1String(n)) return k.pos;
  }
  return -1;
}

}  // namespace

QString AddWhereCondition(const QString& select, const QString& condition) {
  QString s = select.trimmed();
  const QList<Keyword> words = topLevelWords(s);
  const qsizetype from = firstOf(words, {"FROM"}, 0);
  const qsizetype where = firstOf(words, {"WHERE"}, from < 0 ? 0 : from);
  // The condition must land before the first of these clauses. The search starts at WHERE, or at
  // FROM when there is no WHERE.
  qsizetype tail = firstOf(words, {"GROUP", "HAVING", "PLAN", "ORDER", "ROWS", "UNION"}, where < 0 ? qMax<qsizetype>(from, 0) : where);
  if (tail < 0) tail = s.size();
  if (where < 0) return (s.left(tail).trimmed() + QStringLiteral(" WHERE ") + condition + QLatin1Char(' ') + s.mid(tail)).trimmed();
  // The parentheses keep an OR in the old condition from escaping the new one: "WHERE X=1 OR Y=2
  // ORDER BY A" plus "Z=3" gives "WHERE (X=1 OR Y=2) AND Z=3 ORDER BY A". The new condition gets
  // none, so one with its own OR must bring them.
  const qsizetype start = where + 5;
  return (s.left(start) + QStringLiteral(" (") + s.mid(start, tail - start).trimmed() + QStringLiteral(") AND ") +
          condition + QLatin1Char(' ') + s.mid(tail))
      .trimmed();
}

QString AddSelectColumn(const QString& select, const QString& expression) {
  const QString s = select.trimmed();
  const QList<Keyword> words = topLevelWords(s);
  const qsizetype from = firstOf(words, {"FROM"}, 0);
  const qsizetype inicio = firstOf(words, {"SELECT"}, 0);
  if (from < 0 || inicio < 0) return s;
  // Firebird refuses "*, expr": a star list already carries every column.
  const QString list = s.mid(inicio + 6, from - inicio - 6).trimmed();
  // The second test catches a star after a modifier, as in "DISTINCT *". A qualified "T.*" does
  // not match and takes the extra column.
  if (list == QLatin1String("*") || list.endsWith(QLatin1String(" *"))) return s;
  return s.left(from).trimmed() + QStringLiteral(", ") + expression + QLatin1Char(' ') + s.mid(from);
}

bool HasOrderBy(const QString& select) { return firstOf(topLevelWords(select), {"ORDER"}, 0) >= 0; }

bool HasRowLimit(const QString& select) { return firstOf(topLevelWords(select), {"FIRST", "ROWS", "FETCH"}, 0) >= 0; }

QString AddFirst(const QString& select, int n) {
  const QString s = select.trimmed();
  const qsizetype inicio = firstOf(topLevelWords(s), {"SELECT"}, 0);
  if (inicio < 0 || HasRowLimit(s)) return s;
  // FIRST goes right after SELECT, ahead of DISTINCT, as Firebird wants: "SELECT DISTINCT A" with
  // 5 becomes "SELECT FIRST 5 DISTINCT A".
  return s.left(inicio + 6) + QStringLiteral(" FIRST %1").arg(n) + s.mid(inicio + 6);
}

}  // namespace zq::sql
