/*
 * Answers questions about sectors, rooms and beds and writes their status history by building SQL
 * text and running it through the base services. Deactivation goes one way: read the occupancy,
 * stop if it is unknown or the bed is in use, then let one shared INSERT add an 'F' row for the
 * beds still active. Nothing about bed status is held in memory; each call reads the database
 * again. Counts and statuses use -1 for a failed read, which callers must test before they compare
 * with zero.
 */
#include "ZQEstruturaServices.h"

namespace zq::estrutura {

namespace {
// Indexed by the TStatusLeito ordinal, so the order must follow that enum: 1 gives "INTERDITADO".
const char* const kTextos[] = {"OCUPADO", "INTERDITADO", "INATIVO", "DISPONIVEL"};

// A moment for SQL: now is the server's CURRENT_TIMESTAMP, so that rows written a moment
// ago by the same action are seen; any other with its milliseconds.
QString Momento(const QDateTime& m) {
  // The result is an SQL expression, not a value, so it goes into a statement through a %s without
  // quotes around it.
  if (!m.isValid()) return QStringLiteral("CURRENT_TIMESTAMP");
  return QStringLiteral("CAST('%1' AS TIMESTAMP)").arg(m.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")));
}

// The latest activation row of a bed, as a subquery over L.CD_QUARTO / L.CD_LEITO.
const QString kUltimoStatus = QStringLiteral(
    "(SELECT FIRST 1 S.FL_ATIVO FROM INT_STATUS_LEITOS S WHERE S.CD_QUARTO = L.CD_QUARTO AND "
    "S.CD_LEITO = L.CD_LEITO ORDER BY S.DT_STATUS DESC, S.CD_STATUS DESC)");
// The flag's %s is quoted here and the moment's is not, because Momento supplies CURRENT_TIMESTAMP
// or a complete CAST.
const QString kInsereStatus = QStringLiteral(
    "INSERT INTO INT_STATUS_LEITOS (CD_STATUS, CD_QUARTO, CD_LEITO, FL_ATIVO, DT_STATUS, CD_USUARIO) "
    "VALUES (GEN_ID(GEN_INT_STATUS_LEITOS, 1), %d, %d, '%s', %s, %d)");
}  // namespace

QString TextoStatusLeito(int status) {
  return status >= 0 && status < 4 ? QString::fromLatin1(kTextos[status]) : QString();
}

int StatusLeitoDoTexto(const QString& texto) {
  for (int i = 0; i < 4; ++i)
    if (texto.trimmed() == QLatin1String(kTextos[i])) return i;
  return -1;
}

TZQVerificacao TZQEstruturaServices::existe(const QString& sql, const QVariantList& args) {
  return ResultIsEmpty(sql, args);
}

// For a sector, a stay counts when it names the sector itself or any room that belongs to it now;
// the code is passed twice, once for each placeholder. For a room, a negative leito widens the
// question from one bed to the whole room.
TZQVerificacao TZQEstruturaServices::ItemMovimentouInternacao(TTipoMovimento tipo, int codigo, int leito) {
  if (tipo == tmSetor)
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERNAMENTO I WHERE I.CD_SETOR = %d OR "
                                 "I.CD_QUARTO IN (SELECT Q.CD_QUARTO FROM INT_QUARTO Q WHERE Q.CD_SETOR = %d)"),
                  {codigo, codigo});
  if (leito < 0)
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERNAMENTO WHERE CD_QUARTO = %d"), {codigo});
  return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERNAMENTO WHERE CD_QUARTO = %d AND CD_LEITO = %d"),
                {codigo, leito});
}

// There is no date condition, so an interdiction that has already ended still counts. Sectors are
// reached through the rooms they hold now.
TZQVerificacao TZQEstruturaServices::ItemJaInterditado(TTipoMovimento tipo, int codigo, int leito) {
  if (tipo == tmSetor)
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERDICAO_LEITO D JOIN INT_QUARTO Q ON "
                                 "Q.CD_QUARTO = D.CD_QUARTO WHERE Q.CD_SETOR = %d"),
                  {codigo});
  if (leito < 0)
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERDICAO_LEITO WHERE CD_QUARTO = %d"), {codigo});
  return existe(QStringLiteral("SELECT FIRST 1 1 FROM INT_INTERDICAO_LEITO WHERE CD_QUARTO = %d AND CD_LEITO = %d"),
                {codigo, leito});
}

// The start is included and the end is not: an interdiction from 08:00 to 10:00 holds at 08:00 but
// no longer at 10:00. A null DT_FIM leaves it open-ended. If several cover the moment, the one
// that began last is returned.
TItemInterditado TZQEstruturaServices::ItemInterditadoNaData(TTipoMovimento, const QDateTime& momento, int quarto,
                                                             int leito, bool* ok) {
  TItemInterditado r;
  auto ds = createSimpleDS(
      QStringLiteral("SELECT FIRST 1 DT_INICIO, DS_MOTIVO FROM INT_INTERDICAO_LEITO WHERE CD_QUARTO = %d AND "
                     "CD_LEITO = %d AND DT_INICIO <= %s AND (DT_FIM IS NULL OR DT_FIM > %s) ORDER BY DT_INICIO DESC"),
      {quarto, leito, Momento(momento), Momento(momento)});
  // A failed read also returns Interditado false, so only *ok tells it apart from a bed without
  // interdiction.
  if (ok) *ok = ds->Active();
  if (ds->Active() && !ds->IsEmpty()) {
    r.Interditado = true;
    r.Inicio = ds->FieldByName(QStringLiteral("DT_INICIO"))->AsDateTime();
    r.Motivo = ds->FieldByName(QStringLiteral("DS_MOTIVO"))->AsString();
  }
  return r;
}

int TZQEstruturaServices::GetStatusLeito(int quarto, int leito, const QDateTime& momento) {
  bool ok = false;
  const QVariant v = ResultValue(QStringLiteral("SELECT STATUS_ORD FROM PP_INT_STATUS_LEITO(%d, %d, %s)"),
                                 {quarto, leito, Momento(momento)}, &ok);
  // An invalid value would convert to 0, which is slOcupado; -1 keeps an unanswered question from
  // reading as an occupied bed.
  return ok && v.isValid() ? v.toInt() : -1;
}

bool TZQEstruturaServices::AtivaLeito(int quarto, int leito, const QDateTime& data) {
  auto ds = createSimpleDS(QStringLiteral("SELECT FIRST 1 FL_ATIVO, DT_STATUS FROM INT_STATUS_LEITOS WHERE "
                                          "CD_QUARTO = %d AND CD_LEITO = %d ORDER BY DT_STATUS DESC, CD_STATUS DESC"),
                           {quarto, leito});
  if (!ds->Active()) return false;
  QDateTime quando = data;
  if (!ds->IsEmpty()) {
    if (ds->FieldByName(QStringLiteral("FL_ATIVO"))->AsString() == QLatin1String("T")) return true;
    // With the latest row an 'F' at 14:00, a 'T' dated 09:00 would sort below it and the bed would
    // stay inactive. Clearing the date makes Momento write the server's current time instead. A
    // bed without rows keeps the date given.
    if (quando.isValid() && quando < ds->FieldByName(QStringLiteral("DT_STATUS"))->AsDateTime()) quando = {};
  }
  return ExecQuery(kInsereStatus, {quarto, leito, QStringLiteral("T"), Momento(quando), GetUserConnected()});
}

bool TZQEstruturaServices::DesativaLeito(int quarto, int leito) {
  const int status = GetStatusLeito(quarto, leito, {});
  if (status < 0) {
    // LastError() is read while building the message, before the assignment replaces the text it
    // returns.
    FLastError = NaoFoiPossivelVerificar(QStringLiteral("o status do leito"), LastError());
    return false;
  }
  if (status == slOcupado) {
    FLastError = QStringLiteral("Este leito está ocupado e não pode ser desativado, verifique!");
    return false;
  }
  // An interdicted bed passes this point and can be deactivated. One already inactive matches no
  // row in the INSERT, which then adds nothing.
  return inativaLeitos(Format(QStringLiteral("L.CD_QUARTO = %d AND L.CD_LEITO = %d"), {quarto, leito}));
}

// ondeLeitos is a ready SQL condition and must refer to the beds by the alias L, which
// kUltimoStatus also relies on. A bed with no status row gives NULL for the subquery, fails the
// comparison with 'T' and is skipped. Since one statement covers all the beds, they change
// together or not at all.
bool TZQEstruturaServices::inativaLeitos(const QString& ondeLeitos) {
  const QString sql = Format(
      QStringLiteral("INSERT INTO INT_STATUS_LEITOS (CD_STATUS, CD_QUARTO, CD_LEITO, FL_ATIVO, DT_STATUS, CD_USUARIO) "
                     "SELECT GEN_ID(GEN_INT_STATUS_LEITOS, 1), L.CD_QUARTO, L.CD_LEITO, 'F', CURRENT_TIMESTAMP, %d "
                     "FROM INT_LEITO L WHERE %s AND %s = 'T'"),
      {GetUserConnected(), ondeLeitos, kUltimoStatus});
  return ExecQuery(QStringList{sql});
}

bool TZQEstruturaServices::InativaLeitosDoSetor(int setor) {
  const int ocupados = LeitosOcupadosDoSetor(setor);
  // Must come before the test for occupied beds: -1 is not above zero and would otherwise let the
  // deactivation go ahead.
  if (ocupados < 0) {
    FLastError = NaoFoiPossivelVerificar(QStringLiteral("os leitos ocupados do setor"), LastError());
    return false;
  }
  if (ocupados > 0) {
    FLastError = QStringLiteral("Este setor não pode ser desativado, pois possui leitos ocupados, verifique!");
    return false;
  }
  return inativaLeitos(
      Format(QStringLiteral("L.CD_QUARTO IN (SELECT Q.CD_QUARTO FROM INT_QUARTO Q WHERE Q.CD_SETOR = %d)"), {setor}));
}

bool TZQEstruturaServices::InativaLeitosDoQuarto(int quarto) {
  const int ocupados = LeitosOcupadosDoQuarto(quarto);
  if (ocupados < 0) {
    FLastError = NaoFoiPossivelVerificar(QStringLiteral("os leitos ocupados do quarto"), LastError());
    return false;
  }
  // One occupied bed refuses the whole room; its free beds are left as they were.
  if (ocupados > 0) {
    FLastError = QStringLiteral("Este quarto não pode ser desativado, pois possui leitos ocupados, verifique!");
    return false;
  }
  return inativaLeitos(Format(QStringLiteral("L.CD_QUARTO = %d"), {quarto}));
}

bool TZQEstruturaServices::AtualizaQuartoLog(int quarto, int tipoQuarto, int especialidade, int setor,
                                             const QDateTime& data) {
  // Codes of zero or below mean "none" and are stored as NULL. The result is text, which is why
  // these three columns use %s while the room uses %d.
  auto nulo = [](int v) { return v > 0 ? QString::number(v) : QStringLiteral("NULL"); };
  return ExecQuery(QStringLiteral("INSERT INTO INT_QUARTO_LOG (CD_LOG, CD_QUARTO, CD_TP_QUARTO, CD_ESPECIALIDADE, "
                                  "CD_SETOR, DT_LOG, CD_USUARIO) VALUES (GEN_ID(GEN_INT_QUARTO_LOG, 1), %d, %s, %s, "
                                  "%s, %s, %d)"),
                   {quarto, nulo(tipoQuarto), nulo(especialidade), nulo(setor), Momento(data), GetUserConnected()});
}

// Beds count by their room's flag, not their own status: active rooms with 3 and 2 beds plus an
// inactive one with 4 give QT_QUARTOS 2 and QT_LEITOS 5. The two flags are only ever switched on;
// when the last active room goes, they keep their value. Without a sector there is nothing to
// update, which counts as success.
bool TZQEstruturaServices::AjustaSetorParaInternamento(int setor) {
  if (setor <= 0) return true;
  return ExecQuery(QStringLiteral(
                       "UPDATE SETORES S SET "
                       "QT_QUARTOS = (SELECT COUNT(*) FROM INT_QUARTO Q WHERE Q.CD_SETOR = S.CODIGO AND Q.FL_ATIVO = 'T'), "
                       "QT_LEITOS = (SELECT COUNT(*) FROM INT_LEITO L JOIN INT_QUARTO Q ON Q.CD_QUARTO = L.CD_QUARTO "
                       "WHERE Q.CD_SETOR = S.CODIGO AND Q.FL_ATIVO = 'T'), "
                       "INTERNAMENTO = IIF(EXISTS (SELECT 1 FROM INT_QUARTO Q WHERE Q.CD_SETOR = S.CODIGO AND "
                       "Q.FL_ATIVO = 'T'), 'T', INTERNAMENTO), "
                       "IS_FATURAMENTO = IIF(EXISTS (SELECT 1 FROM INT_QUARTO Q WHERE Q.CD_SETOR = S.CODIGO AND "
                       "Q.FL_ATIVO = 'T'), 'T', IS_FATURAMENTO) "
                       "WHERE S.CODIGO = %d"),
                   {setor});
}

int TZQEstruturaServices::LeitosOcupadosDoSetor(int setor) {
  bool ok = false;
  const QVariant v = ResultValue(
      // At this moment, not at midnight: a stay begun today counts.
      QStringLiteral("SELECT COUNT(*) FROM PP_INT_GET_MAPA_LEITOS(CURRENT_TIMESTAMP, %d) WHERE STATUS = 'OCUPADO' AND "
                     "CD_SETOR = %d"),
      {setor, setor}, &ok);
  // Zero means no occupied bed and -1 that the count failed; InativaLeitosDoSetor gives a
  // different message for each.
  return ok ? v.toInt() : -1;
}

int TZQEstruturaServices::LeitosOcupadosDoQuarto(int quarto) {
  bool ok = false;
  const QVariant v = ResultValue(QStringLiteral("SELECT COUNT(*) FROM PP_INT_GET_STATUS_ATUAL_LEITOS WHERE "
                                                "PP_INT_GET_STATUS_ATUAL_LEITOS.STATUS = 'OCUPADO' AND "
                                                "PP_INT_GET_STATUS_ATUAL_LEITOS.CD_QUARTO = %d"),
                                 {quarto}, &ok);
  // The same convention as for the sector, which InativaLeitosDoQuarto depends on.
  return ok ? v.toInt() : -1;
}

}  // namespace zq::estrutura
