#pragma once
// Splits an isql-style script into statements: ';' ends a statement, "SET TERM x ;"
// changes the terminator (for procedure bodies), comments and quoted text are respected.

#include <QString>
#include <QStringList>

namespace zq {

struct SqlScriptError {
  int line = 0;
  QString message;
};

// Statements without their terminators; *error is set on an unterminated quote or comment.
QStringList SplitSqlScript(const QString& script, SqlScriptError* error = nullptr);

}  // namespace zq
