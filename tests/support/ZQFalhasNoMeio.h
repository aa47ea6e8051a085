#pragma once
// A statement failing in the middle of an operation: the operation runs once cleanly, then
// again from the same start with its 1st, 2nd, ... statement failing, until a run reaches its
// end without meeting the fault. Each run that met it either failed, left every table as it
// was and told the user once, or recovered (a list retried statement by statement) and ended
// exactly where the clean run ended. Reads of the system catalogue are not counted: the data
// layer keeps what it learnt of the columns.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace zq::test {

// Every row of every table of the database, as sorted text; the competence locks keep only
// when each was last taken, which every run changes.
QStringList DespejoDasTabelas(const QSqlDatabase& db);

struct TFalhasNoMeio {
  QString arquivo;                          // the database file the connection kConn has open
  std::function<QStringList()> ditas;       // what the user was told since the last Limpa
  std::function<void()> limpa;
  std::function<QString()> motivoGuardado;  // a failed statement left for the screen to show
  std::function<void()> prepara;            // before each run, outside the faults (e.g. a screen typed in)
};

// The number of statements that could fail; prints it with the recovered ones.
int FalhaCadaPonto(const TFalhasNoMeio& f, const char* nome, const std::function<bool()>& operacao);

}  // namespace zq::test
