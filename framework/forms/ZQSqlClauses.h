#pragma once
// Small edits of a SELECT's top level that searches and lookups need: one more condition,
// one more column, the presence of an ORDER BY or of a row limit. Parentheses, literals and comments are
// skipped, so sub-selects and texts are never touched.

#include <QString>

namespace zq::sql {

// "... WHERE (old) AND cond ..." or "... WHERE cond ..." before GROUP BY/HAVING/PLAN/ORDER BY/ROWS.
QString AddWhereCondition(const QString& select, const QString& condition);
// ", expr" at the end of the top-level select list; a "*" list is left as it is.
QString AddSelectColumn(const QString& select, const QString& expression);
bool HasOrderBy(const QString& select);
// Whether the top level already limits its rows (FIRST, ROWS, FETCH).
bool HasRowLimit(const QString& select);
// "SELECT FIRST n ..." at the top level; a statement that limits its rows already is left as it is.
QString AddFirst(const QString& select, int n);

}  // namespace zq::sql
