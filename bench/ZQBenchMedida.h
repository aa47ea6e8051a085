#pragma once
// What the benchmarks share to measure: a fresh embedded database at this program's schema,
// a statement run while filling it, the time of one call and the median of several.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace zq::bench {

// A new embedded database file opened as connectionName at the current schema; false (the
// reason on stderr) on failure.
bool CriaBanco(const QString& arquivo, const QString& connectionName);
// Runs one statement; false, with the error and the start of the statement on stderr, when it
// fails.
bool Executa(const QSqlDatabase& db, const QString& sql);
// Milliseconds one call takes.
double Tempo(const std::function<void()>& f);
double Mediana(std::vector<double> v);

}  // namespace zq::bench
