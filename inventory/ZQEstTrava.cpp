#include "ZQEstTrava.h"

#include "data/ZQSql.h"

#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QVariant>
#include <ibase.h>

namespace {

QString textoDoErro(const ISC_STATUS* status) {
  QStringList partes;
  char buf[512];
  const ISC_STATUS* p = status;
  while (fb_interpret(buf, sizeof buf, &p)) partes << QString::fromUtf8(buf);
  return partes.join(QStringLiteral("; "));
}

// Whether the failure is the wait that ran out (the codes may come in any position of the
// vector). A key violation means the same: another transaction created the month's row and
// holds it uncommitted.
bool espera(const ISC_STATUS* status) {
  for (const ISC_STATUS* p = status; *p != isc_arg_end; p += 2) {
    if (p[0] != isc_arg_gds) continue;
    if (p[1] == isc_deadlock || p[1] == isc_lock_conflict || p[1] == isc_update_conflict || p[1] == isc_lock_timeout ||
        p[1] == isc_unique_key_violation || p[1] == isc_no_dup)
      return true;
  }
  return false;
}

}  // namespace

TEstTravaCompetencia::TEstTravaCompetencia(const QSqlDatabase& db, int ano, int mes, int segundos) {
  const QString competencia = QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
  const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
  if (!h.isValid() || h.metaType().sizeOf() != sizeof(isc_db_handle)) {
    FMotivo = QStringLiteral("A conexão com o banco de dados não permite travar a competência %1.").arg(competencia);
    return;
  }
  FDb = *static_cast<const isc_db_handle*>(h.constData());
  isc_db_handle dbh = FDb;
  ISC_STATUS_ARRAY status;
  // The row is created the first time its month is locked; updating it takes the lock.
  const QByteArray comando =
      QStringLiteral("UPDATE OR INSERT INTO EST_COMPETENCIA_TRAVA (ANO, MES, DT_TRAVA) VALUES (%1, %2, "
                     "CURRENT_TIMESTAMP) MATCHING (ANO, MES)")
          .arg(ano)
          .arg(mes)
          .toUtf8();
  // A holder that commits during the wait ends it with an update conflict, not with the lock:
  // the attempt is repeated with what is left of the wait.
  QDeadlineTimer prazo(std::chrono::seconds(qBound(1, segundos, 32767)));
  for (;;) {
    const int resta = qBound(1, int((prazo.remainingTime() + 999) / 1000), 32767);
    const char tpb[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_read_committed,         isc_tpb_rec_version,
                        isc_tpb_wait,     isc_tpb_lock_timeout, 2,
                        static_cast<char>(resta & 0xFF),        static_cast<char>((resta >> 8) & 0xFF)};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &dbh, static_cast<unsigned short>(sizeof tpb), tpb)) {
      FMotivo = QStringLiteral("Não foi possível travar a competência %1: %2").arg(competencia, textoDoErro(status));
      return;
    }
    FTr = tr;
    if (!isc_dsql_execute_immediate(status, &dbh, &tr, 0, comando.constData(), SQL_DIALECT_V6, nullptr)) break;
    const bool ocupada = espera(status);
    qCInfo(lcZqEstoque) << "trava de" << competencia << "recusada:" << textoDoErro(status);
    Libera();
    if (ocupada && !prazo.hasExpired()) continue;
    FMotivo = ocupada ? QStringLiteral("A competência %1 está sendo reprocessada ou lançada em outra estação; tente "
                                       "novamente em alguns instantes.")
                            .arg(competencia)
                      : QStringLiteral("Não foi possível travar a competência %1: %2").arg(competencia, textoDoErro(status));
    return;
  }
  FObtida = true;
}

TEstTravaCompetencia::~TEstTravaCompetencia() { Libera(); }

void TEstTravaCompetencia::Libera() {
  if (!FTr) return;
  ISC_STATUS_ARRAY status;
  isc_tr_handle tr = FTr;
  if (FObtida ? isc_commit_transaction(status, &tr) : isc_rollback_transaction(status, &tr))
    isc_rollback_transaction(status, &tr);
  FTr = 0;
  FObtida = false;
}
