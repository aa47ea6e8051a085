/*
 * Reads, stores and deletes one text value of GLO_CONFIG_SYSTEM, found by a five-part address. The
 * constructor normalises the address once, and each method then binds those same five parts in the
 * order its placeholders stand. Reads run straight on the connection, while the write and the
 * delete open a transaction and must reach Commit to succeed. Database errors end up in
 * FLastError, which is mutable so that the const reads can fill it too.
 */
#include "ZQConfigSystem.h"

#include "ZQSql.h"

#include <QVariant>

namespace {
// Placeholders are positional: the bind lists below must keep the order table, key, system,
// record, extra.
const QString kWhere = QStringLiteral(
    " WHERE NM_TABELA = ? AND NM_CHAVE = ? AND NR_SISTEMA = ? AND CD_REGISTRO = ? AND DS_EXTRA = ?");
}

// Table and key are folded to upper case, record and extra only trimmed, so the last two stay
// case-sensitive.
TConfigSystem::TConfigSystem(QSqlDatabase db, QString tabela, QString chave, int sistema, QString registro,
                             QString extra)
    : FDb(std::move(db)),
      FTabela(tabela.trimmed().toUpper()),
      FChave(chave.trimmed().toUpper()),
      FRegistro(registro.trimmed()),
      FExtra(extra.trimmed()),
      FSistema(sistema) {}

QString TConfigSystem::GetValor() const {
  zq::sql::Linhas l;
  FLastError.clear();
  if (!zq::sql::Selecionar(FDb, QStringLiteral("SELECT VL_CONFIG FROM GLO_CONFIG_SYSTEM") + kWhere,
                           {{QString(), FTabela}, {QString(), FChave}, {QString(), FSistema}, {QString(), FRegistro},
                            {QString(), FExtra}},
                           &l, &FLastError) ||
      l.rows.isEmpty())
    return {};
  return l.rows[0][0].toString();
}

bool TConfigSystem::Existe() const {
  zq::sql::Linhas l;
  return zq::sql::Selecionar(FDb, QStringLiteral("SELECT 1 FROM GLO_CONFIG_SYSTEM") + kWhere,
                             {{QString(), FTabela}, {QString(), FChave}, {QString(), FSistema}, {QString(), FRegistro},
                              {QString(), FExtra}},
                             &l, &FLastError) &&
         !l.rows.isEmpty();
}

// With no MATCHING clause, Firebird finds the row to update by the table's primary key.
bool TConfigSystem::SetValor(const QString& valor) {
  FLastError.clear();
  zq::sql::Transacao t(FDb);
  if (!zq::sql::Executar(FDb,
                         QStringLiteral("UPDATE OR INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, "
                                        "CD_REGISTRO, DS_EXTRA, VL_CONFIG) VALUES (?, ?, ?, ?, ?, ?)"),
                         {{QString(), FTabela}, {QString(), FChave}, {QString(), FSistema}, {QString(), FRegistro},
                          {QString(), FExtra}, {QString(), valor}},
                         &FLastError))
    return false;
  return t.Commit(&FLastError);
}

// No affected count is asked for, so a missing row is not told apart from a deleted one.
bool TConfigSystem::Excluir() {
  FLastError.clear();
  zq::sql::Transacao t(FDb);
  if (!zq::sql::Executar(FDb, QStringLiteral("DELETE FROM GLO_CONFIG_SYSTEM") + kWhere,
                         {{QString(), FTabela}, {QString(), FChave}, {QString(), FSistema}, {QString(), FRegistro},
                          {QString(), FExtra}},
                         &FLastError))
    return false;
  return t.Commit(&FLastError);
}
