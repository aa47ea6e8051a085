/*
 * Splits a script in one left-to-right pass. Text gathers in a buffer until the current terminator
 * turns up outside quotes and comments; the trimmed buffer then joins the result or, if it is a
 * SET TERM command, changes the terminator for the rest of the pass. An unclosed quote or block
 * comment gives an empty list, not the statements found so far.
 */
#include "ZQSqlScript.h"

#include <QRegularExpression>

namespace zq {

QStringList SplitSqlScript(const QString& script, SqlScriptError* error) {
  static const QRegularExpression setTerm(
      QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  QString term = QStringLiteral(";");
  QString current;
  int line = 1;
  int statementLine = 1;
  const int n = script.size();
  auto finish = [&]() {
    const QString stmt = current.trimmed();
    current.clear();
    if (stmt.isEmpty()) return;
    const auto m = setTerm.match(stmt);
    if (m.hasMatch()) {
      // "SET TERM ^ ;" ends at the old terminator and leaves "^" here, so later semicolons stay
      // inside the procedure body.
      term = m.captured(1);
      return;
    }
    out << stmt;
  };
  for (int i = 0; i < n;) {
    const QChar c = script[i];
    if (current.trimmed().isEmpty()) statementLine = line;
    if (c == QLatin1Char('\n')) ++line;
    if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
      while (i < n && script[i] != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
      const int end = script.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) {
        if (error) *error = {line, QStringLiteral("comentário sem fim")};
        return {};
      }
      line += script.mid(i, end + 2 - i).count(QLatin1Char('\n'));
      current += QLatin1Char(' ');
      i = end + 2;
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      for (;;) {
        if (j >= n) {
          if (error) *error = {statementLine, QStringLiteral("texto entre aspas sem fim")};
          return {};
        }
        if (script[j] == c) {
          // A doubled quote is part of the text: 'a''b' is one literal.
          if (j + 1 < n && script[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        if (script[j] == QLatin1Char('\n')) ++line;
        ++j;
      }
      current += script.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (QStringView(script).mid(i).startsWith(term)) {
      i += int(term.size());
      finish();
      continue;
    }
    current += c;
    ++i;
  }
  // The last statement may lack a terminator.
  finish();
  return out;
}

}  // namespace zq
