/*
 * Proves that an operation is all or nothing by comparing dumps of the whole Firebird database.
 * FalhaCadaPonto copies the database file, dumps the tables before and after a clean run, then
 * repeats the operation with a fault at statement k, for k from 1 upwards. Restaura puts the copy
 * back ahead of each of those runs, so they share one starting point. A failed run must match the
 * first dump and a successful one the second. The database is reached through the connection
 * kConn, which has to be closed while its file is copied or replaced.
 */
#include "ZQFalhasNoMeio.h"

#include "ZQTestSupport.h"
#include "data/ZQSql.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zq::test {

namespace {
// Null gets a word of its own so that it differs from empty text, and 17 significant digits are
// enough to tell any two doubles apart.
QString ComoTexto(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17);
  return v.toString();
}

// The false argument stops Qt from opening the connection on lookup; Restaura needs the handle
// while the file is being replaced.
QSqlDatabase db() { return QSqlDatabase::database(kConn, false); }

// Puts the database file back as it was saved (the connection is closed meanwhile).
void Restaura(const QString& arquivo, const QString& copia) {
  QSqlDatabase d = db();
  d.close();
  // QFile::copy refuses to overwrite, so the old file has to go first.
  QFile::remove(arquivo);
  ASSERT_TRUE(QFile::copy(copia, arquivo));
  ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
}

// The rows one dump has and the other has not, for a failure's message.
std::string Diferenca(const QStringList& a, const QStringList& b) {
  QStringList d;
  for (const QString& l : a)
    if (!b.contains(l)) d << QStringLiteral("- ") + l.left(200);
  for (const QString& l : b)
    if (!a.contains(l)) d << QStringLiteral("+ ") + l.left(200);
  return d.mid(0, 12).join(QLatin1Char('\n')).toStdString();
}
}  // namespace

QStringList DespejoDasTabelas(const QSqlDatabase& db) {
  QStringList tabelas;
  {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND "
                          "RDB$VIEW_BLR IS NULL AND RDB$RELATION_TYPE = 0 AND RDB$RELATION_NAME <> 'EST_COMPETENCIA_TRAVA' "
                          "ORDER BY 1"));
    while (q.next()) tabelas << q.value(0).toString();
  }
  QStringList linhas;
  for (const QString& t : tabelas) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t))) {
      ADD_FAILURE() << t.toStdString();
      continue;
    }
    const QSqlRecord r = q.record();
    QStringList desta;
    while (q.next()) {
      QStringList campos;
      for (int i = 0; i < r.count(); ++i) campos << ComoTexto(q.value(i));
      desta << t + QLatin1Char('|') + campos.join(QLatin1Char('|'));
    }
    // A SELECT without ORDER BY promises no order, so the rows are sorted within their table; with
    // the tables read by name, equal contents give equal lists.
    desta.sort();
    linhas << desta;
  }
  return linhas;
}

int FalhaCadaPonto(const TFalhasNoMeio& f, const char* nome, const std::function<bool()>& operacao) {
  const QString copia = f.arquivo + QStringLiteral(".antes");
  {
    QSqlDatabase d = db();
    d.close();
    QFile::remove(copia);
    EXPECT_TRUE(QFile::copy(f.arquivo, copia));
    EXPECT_TRUE(d.open());
  }
  // This comes after the copy was taken, so what prepara writes is not in it and has to be redone
  // after each Restaura.
  if (f.prepara) f.prepara();
  const QStringList antes = DespejoDasTabelas(db());
  f.limpa();
  EXPECT_TRUE(operacao()) << nome << ": the clean run failed: " << f.ditas().join(QLatin1Char('|')).toStdString();
  const QStringList limpo = DespejoDasTabelas(db());
  // With nothing written, both dumps would be equal and the comparisons below could not tell a
  // rollback from a success.
  EXPECT_FALSE(limpo == antes) << nome << ": the clean run wrote nothing";
  int k = 1, recuperados = 0;
  for (; k <= 500 && !::testing::Test::HasFailure(); ++k) {  // one point at fault is enough to read
    Restaura(f.arquivo, copia);
    if (f.prepara) f.prepara();
    int executados = 0;
    QString falhou;
    // Catalogue reads return before the counter moves. With k = 3, statements 1 and 2 pass, the
    // third fails, and later ones pass again, which gives a retry the chance to succeed.
    sql::InjetarFalha([&executados, &falhou, k](const QString& texto) {
      if (texto.contains(QLatin1String("RDB$")) || ++executados != k) return false;
      falhou = texto;
      return true;
    });
    f.limpa();
    const bool ok = operacao();
    sql::RemoverFalha();
    SCOPED_TRACE(std::string(nome) + " statement " + std::to_string(k) + ": " + falhou.left(300).toStdString());
    // An operation of 4 statements ends here at k = 5, so k - 1 is the number of points tried.
    if (executados < k) break;  // the fault was never met
    const QStringList depois = DespejoDasTabelas(db());
    const QStringList ditas = f.ditas();
    if (ok) {
      ++recuperados;
      EXPECT_TRUE(depois == limpo) << "the operation went on past a failed statement\n" << Diferenca(limpo, depois);
      EXPECT_TRUE(ditas.isEmpty()) << ditas.join(QLatin1Char('|')).toStdString();
    } else {
      EXPECT_TRUE(depois == antes) << "the database changed\n" << Diferenca(antes, depois);
      // Refused checks tell the user; a failed statement is left in LastError for the screen to show.
      EXPECT_TRUE(ditas.size() == 1 || (ditas.isEmpty() && f.motivoGuardado && !f.motivoGuardado().isEmpty()))
          << ditas.join(QLatin1Char('|')).toStdString();
    }
  }
  std::printf("[ falhas no meio ] %s: %d pontos de falha, %d recuperados por nova tentativa\n", nome, k - 1,
              recuperados);
  return k - 1;
}

}  // namespace zq::test
