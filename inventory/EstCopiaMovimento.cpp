/*
 * Saves the rows of one movement from three live tables into twins named with _TEMP, writes them
 * back over the live rows, or deletes either set. The public methods pick a table description and
 * pass it to copia, volta or deleta, which fill shared statement templates. Column lists are read
 * from the database at each call, and row values are bound by column name in the type of the table
 * written to. A restore needs an earlier copy under the same CONTROL and uses it up when it
 * succeeds. Failures return false and leave their text in FLastError.
 */
#include "EstCopiaMovimento.h"

#include "data/ZQBaseServices.h"
#include "data/ZQSql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>
#include <algorithm>

// A live table of a movement and its twin.
struct TEstTabelaCopiada {
  QString viva;
  // Reference columns the restore writes as NULL when the saved value is 0.
  QStringList nulaSeZero;
  // Restoring the items drops the movement's pending deleted-item log entries.
  bool itens = false;
};

namespace {

using zq::sql::Coluna;
using Valores = QList<std::pair<QString, QVariant>>;

const TEstTabelaCopiada kNota{QStringLiteral("ESTENTRADANF"),
                              {QStringLiteral("FORNECEDOR"), QStringLiteral("COD_CFOP"), QStringLiteral("CONTROL"),
                               QStringLiteral("CONTROL_DEVOLUCAO")}};
const TEstTabelaCopiada kMovimentos{QStringLiteral("ESTMOVIMENTOS"),
                                    {QStringLiteral("SETOR"), QStringLiteral("CLIENTE"), QStringLiteral("INTERNACAO"),
                                     QStringLiteral("CD_PRONTOATENDIMENTO"), QStringLiteral("CONTROL"),
                                     QStringLiteral("CODCONVENIO")}};
// volta clears CD_BARCODE more eagerly than the other two: a saved -5 becomes NULL there, while
// SUB_ESTOQUE_ORIGEN keeps -5 and is cleared only at 0.
const TEstTabelaCopiada kItens{QStringLiteral("ESTMOVIQUANTIDADE"),
                               {QStringLiteral("SUB_ESTOQUE_ORIGEN"), QStringLiteral("SUB_ESTOQUE_DESTINO"),
                                QStringLiteral("CD_BARCODE")},
                               true};

const QString kLeVivas = QStringLiteral("SELECT * FROM %s WHERE CONTROL = %d ORDER BY CODIGO");
const QString kLeCopia = QStringLiteral("SELECT * FROM %s_TEMP WHERE CONTROL = %d ORDER BY CODIGO");
const QString kApagaVivas = QStringLiteral("DELETE FROM %s WHERE CONTROL = %d");
const QString kApagaCopia = QStringLiteral("DELETE FROM %s_TEMP WHERE CONTROL = %d");
// The live rows the backup does not have (added during the abandoned edit).
const QString kApagaVivasForaDaCopia = QStringLiteral(
    "DELETE FROM %s V WHERE V.CONTROL = %d AND NOT EXISTS "
    "(SELECT 1 FROM %s_TEMP T WHERE T.CONTROL = V.CONTROL AND T.CODIGO = V.CODIGO)");
const QString kApagaLogPendente =
    QStringLiteral("delete from estmoviquantidade_exclusao where control=%d and fl_reprocessado='F'");
// Filled with the table, the column names and the markers: columns CODIGO and CONTROL give
// "(CODIGO, CONTROL) VALUES (:CODIGO, :CONTROL)". Only names and the control number are formatted
// into the text; row values are bound.
const QString kInsereCopia = QStringLiteral("INSERT INTO %s_TEMP (%s) VALUES (%s)");
// Written over the live row with the same key, so that the rows referring to it stay.
const QString kRepoe = QStringLiteral("UPDATE OR INSERT INTO %s (%s) VALUES (%s) MATCHING (CODIGO)");

// The type a column's values are bound with (RDB$FIELD_TYPE; NUMERIC travels as a double).
QMetaType tipoDaColuna(const Coluna& c) {
  // With decimals, an integer storage code goes as a double so that the fraction survives; without
  // them 16 stays a qlonglong, since a double cannot hold every 64-bit integer.
  switch (c.tipo) {
    case 7:
    case 8: return c.scale > 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case 16: return c.scale > 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case 10:
    case 27: return QMetaType::fromType<double>();
    case 12: return QMetaType::fromType<QDate>();
    case 13: return QMetaType::fromType<QTime>();
    case 35: return QMetaType::fromType<QDateTime>();
    case 14:
    case 37: return QMetaType::fromType<QString>();
    default: return {};  // blobs and the rest go as read
  }
}

// The value read, typed for the column it is written to; NULL stays a NULL of that type.
// Invalid when it cannot be converted.
QVariant valorParaColuna(const Coluna& c, const QVariant& lido) {
  const QMetaType tipo = tipoDaColuna(c);
  if (!tipo.isValid()) return lido;
  // Has to come before convert(), which reports failure for a null of another type, so a plain
  // NULL would be refused as invalid. The result is null yet valid, and the callers test only
  // isValid().
  if (lido.isNull()) return QVariant(tipo);
  QVariant v = lido;
  if (!v.convert(tipo)) return {};
  return zq::sql::ValorParaGravar(v, c.scale);
}

// The columns of the live table, each as the table written to declares it; empty (and why)
// when that table lacks one of them.
QList<Coluna> colunasDoDestino(const QSqlDatabase& db, const QString& viva, const QString& destino, QString& erro) {
  const QList<Coluna> daViva = zq::sql::ColunasDaTabela(db, viva, &erro);
  const QList<Coluna> doDestino = zq::sql::ColunasDaTabela(db, destino, &erro);
  if (daViva.isEmpty() || doDestino.isEmpty()) {
    if (erro.isEmpty()) erro = QStringLiteral("a tabela %1 não existe").arg(daViva.isEmpty() ? viva : destino);
    return {};
  }
  QList<Coluna> colunas;
  for (const Coluna& c : daViva) {
    // Computed columns cannot be written, so they are left out of the list and the other table
    // need not have them.
    if (c.calculada) continue;
    auto it = std::find_if(doDestino.begin(), doDestino.end(), [&c](const Coluna& d) { return d.nome == c.nome; });
    if (it == doDestino.end()) {
      erro = QStringLiteral("a tabela %1 não tem a coluna %2").arg(destino, c.nome);
      return {};
    }
    // The destination's declaration is taken, not the live one, because valorParaColuna must fit
    // the value to the type and scale of the table that receives it. Columns that only the
    // destination has are ignored.
    colunas << *it;
  }
  return colunas;
}

}  // namespace

bool TEstCopiaMovimento::executa(const QString& fmt, const QVariantList& args, const Valores& valores) {
  QString erro;
  const QString comando = TZQBaseServices::Format(fmt, args, &erro);
  // A formatting error stops here, before anything reaches the database. FLastError changes only
  // on failure, so callers clear it first.
  if (erro.isEmpty() && zq::sql::Executar(FServicos.Connection(), comando, valores, &erro)) return true;
  FLastError = erro;
  return false;
}

bool TEstCopiaMovimento::copia(const TEstTabelaCopiada& t, int control) {
  FLastError.clear();
  const QSqlDatabase db = FServicos.Connection();
  const QString twin = t.viva + QStringLiteral("_TEMP");
  // motivo may be FLastError itself; the new text is built in full before it is assigned, so the
  // inner reason is kept inside it.
  auto falha = [&](const QString& motivo) {
    FLastError = QStringLiteral("Não foi possível copiar %1 do movimento %2: %3").arg(t.viva).arg(control).arg(motivo);
    return false;
  };
  QString erro;
  const QList<Coluna> colunas = colunasDoDestino(db, t.viva, twin, erro);
  if (colunas.isEmpty()) return falha(erro);

  zq::sql::Transacao transacao(db);
  zq::sql::Linhas vivas;
  // The previous backup goes first, so copying the same movement twice leaves one set of rows and
  // none from the older copy.
  if (!executa(kApagaCopia, {t.viva, control})) return falha(FLastError);
  if (!zq::sql::Selecionar(db, TZQBaseServices::Format(kLeVivas, {t.viva, control}), {}, &vivas, &erro))
    return falha(erro);
  QStringList nomes, marcadores;
  for (const Coluna& c : colunas) {
    nomes << c.nome;
    marcadores << QLatin1Char(':') + c.nome;
  }
  // A movement without live rows skips the loop and still commits, leaving an empty backup and
  // returning true; volta later refuses such a backup.
  for (const QVariantList& linha : vivas.rows) {
    Valores valores;
    for (const Coluna& c : colunas) {
      // Values are looked up by name because the order of SELECT * need not match the order of
      // colunas.
      const QVariant v = valorParaColuna(c, linha.value(vivas.record.indexOf(c.nome)));
      if (!v.isValid()) return falha(QStringLiteral("valor inválido na coluna %1").arg(c.nome));
      valores.append({c.nome, v});
    }
    if (!executa(kInsereCopia, {t.viva, nomes.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))},
                 valores))
      return falha(FLastError);
  }
  return transacao.Commit(&erro) || falha(erro);
}

bool TEstCopiaMovimento::volta(const TEstTabelaCopiada& t, int control) {
  FLastError.clear();
  const QSqlDatabase db = FServicos.Connection();
  auto falha = [&](const QString& motivo) {
    FLastError =
        QStringLiteral("Não foi possível restaurar %1 do movimento %2: %3").arg(t.viva).arg(control).arg(motivo);
    return false;
  };
  QString erro;
  // The live table is both source and destination here, so this only drops computed columns and
  // gives the types to write with. The twin's columns are checked further down.
  const QList<Coluna> colunas = colunasDoDestino(db, t.viva, t.viva, erro);
  if (colunas.isEmpty()) return falha(erro);

  // Everything below commits together or not at all: on a failure the live rows and the
  // backup stay as they were.
  zq::sql::Transacao transacao(db);
  zq::sql::Linhas copia;
  if (!zq::sql::Selecionar(db, TZQBaseServices::Format(kLeCopia, {t.viva, control}), {}, &copia, &erro))
    return falha(erro);
  // Without this stop, an empty backup would make the next delete remove every live row of the
  // movement.
  if (copia.rows.isEmpty()) return falha(QStringLiteral("não há cópia de segurança dele em %1_TEMP").arg(t.viva));
  QStringList nomes, marcadores;
  QList<int> posicoes;
  for (const Coluna& c : colunas) {
    const int i = copia.record.indexOf(c.nome);
    if (i < 0) return falha(QStringLiteral("a tabela %1_TEMP não tem a coluna %2").arg(t.viva, c.nome));
    posicoes << i;
    nomes << c.nome;
    marcadores << QLatin1Char(':') + c.nome;
  }
  // With CODIGO 1 and 2 in the backup and 1 and 3 live, this removes 3; the loop then overwrites 1
  // and inserts 2 again.
  if (!executa(kApagaVivasForaDaCopia, {t.viva, control, t.viva})) return falha(FLastError);
  for (const QVariantList& linha : copia.rows) {
    Valores valores;
    for (int k = 0; k < colunas.size(); ++k) {
      const Coluna& c = colunas[k];
      QVariant v = valorParaColuna(c, linha.value(posicoes[k]));
      if (!v.isValid()) return falha(QStringLiteral("valor inválido na coluna %1").arg(c.nome));
      // A reference saved as 0 means none; a barcode only when above 0.
      if (t.nulaSeZero.contains(c.nome) && !v.isNull() &&
          (c.nome == QLatin1String("CD_BARCODE") ? v.toLongLong() <= 0 : v.toLongLong() == 0))
        v = QVariant(v.metaType());
      valores.append({c.nome, v});
    }
    if (!executa(kRepoe, {t.viva, nomes.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))}, valores))
      return falha(FLastError);
  }
  // The backup is used up in the same transaction, so a second restore fails until a new copy is
  // made.
  if (!executa(kApagaCopia, {t.viva, control})) return falha(FLastError);
  if (t.itens && !executa(kApagaLogPendente, {control})) return falha(FLastError);
  return transacao.Commit(&erro) || falha(erro);
}

bool TEstCopiaMovimento::deleta(const QString& fmt, const TEstTabelaCopiada& t, int control) {
  FLastError.clear();
  return executa(fmt, {t.viva, control});
}

// Each table is copied in a transaction of its own: if a later one fails, the tables already
// copied keep their new backup.
bool TEstCopiaMovimento::CopiaESTENTRADANF(int Control) { return copia(kNota, Control); }
bool TEstCopiaMovimento::CopiaESTMOVIMENTOS(int Control) { return copia(kMovimentos, Control); }
bool TEstCopiaMovimento::CopiaESTMOVIQUANTIDADE(int Control) { return copia(kItens, Control); }

bool TEstCopiaMovimento::VoltaESTENTRADANF(int Control) { return volta(kNota, Control); }
bool TEstCopiaMovimento::VoltaESTMOVIMENTOS(int Control) { return volta(kMovimentos, Control); }
bool TEstCopiaMovimento::VoltaESTMOVIQUANTIDADE(int Control) { return volta(kItens, Control); }

// Removes only the live rows. The backup stays, so the matching Volta can still insert them again.
bool TEstCopiaMovimento::DeletaESTENTRADANF(int Control) { return deleta(kApagaVivas, kNota, Control); }
bool TEstCopiaMovimento::DeletaESTENTRADANF_TEMP(int Control) { return deleta(kApagaCopia, kNota, Control); }
bool TEstCopiaMovimento::DeletaESTMOVIMENTOS(int Control) { return deleta(kApagaVivas, kMovimentos, Control); }
bool TEstCopiaMovimento::DeletaESTMOVIMENTOS_TEMP(int Control) { return deleta(kApagaCopia, kMovimentos, Control); }
bool TEstCopiaMovimento::DeletaESTMOVIQUANTIDADE(int Control) { return deleta(kApagaVivas, kItens, Control); }
bool TEstCopiaMovimento::DeletaESTMOVIQUANTIDADE_TEMP(int Control) { return deleta(kApagaCopia, kItens, Control); }
