#pragma once
// The lock of a stock competence, so that two workstations never reprocess or post the same
// month at once. It is a row lock on EST_COMPETENCIA_TRAVA (ANO, MES), taken in a transaction
// of its own on the same attachment, with a bounded wait: QIBASE gives its own transactions
// an endless wait and no way to change it, so this one is started through the client API
// (read committed, wait with a lock timeout). The lock is held until the object is destroyed
// (or Libera()), which must come after the guarded work has committed.

#include <QSqlDatabase>
#include <QString>

class TEstTravaCompetencia {
 public:
  // Waits up to `segundos` for the lock of competence ano/mes on db's attachment.
  TEstTravaCompetencia(const QSqlDatabase& db, int ano, int mes, int segundos);
  ~TEstTravaCompetencia();
  TEstTravaCompetencia(const TEstTravaCompetencia&) = delete;
  TEstTravaCompetencia& operator=(const TEstTravaCompetencia&) = delete;

  bool Obtida() const { return FObtida; }
  // Why it was not obtained, in Portuguese ("A competência 11/2025 está sendo ...").
  QString Motivo() const { return FMotivo; }
  void Libera();

 private:
  unsigned int FDb = 0;
  unsigned int FTr = 0;
  bool FObtida = false;
  QString FMotivo;
};
