// A statement failing in the middle of an operation: for every statement the operation runs,
// a run where that one fails must fail as a whole, leave every table as it was and tell the
// user once.

#include "tests/inventory/EstoqueTeste.h"

#include "data/ZQSql.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zq;
using namespace zq::test;

namespace {

const QDate kNov(2025, 11, 5);
const QDate kDez(2025, 12, 3);

QString ComoTexto(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17);
  return v.toString();
}

// Every row of every table of the database, as sorted text; the competence locks keep only
// when each was last taken, which every run changes.
QStringList Despejo(const QSqlDatabase& db) {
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
    desta.sort();
    linhas << desta;
  }
  return linhas;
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

class FalhasNoMeio : public EstoqueTeste {
 protected:
  void TearDown() override {
    sql::RemoverFalha();
    EstoqueTeste::TearDown();
  }

  // Puts the database file back as it was saved (the connection is closed meanwhile).
  void Restaura(const QString& copia) {
    QSqlDatabase d = db();
    d.close();
    QFile::remove(dbPath);
    ASSERT_TRUE(QFile::copy(copia, dbPath));
    ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
  }

  // Runs the operation once cleanly, then again from the same start with its 1st, 2nd, ...
  // statement failing, until a run reaches its end without meeting the fault. Each run that
  // met it either failed, left every table as it was and told the user once, or recovered
  // (a list retried statement by statement) and ended exactly where the clean run ended.
  // Reads of the system catalogue are not counted: the layer keeps what it learnt of the columns.
  int FalhaCadaPonto(const char* nome, const std::function<bool()>& operacao) {
    const QString copia = dbPath + QStringLiteral(".antes");
    {
      QSqlDatabase d = db();
      d.close();
      EXPECT_TRUE(QFile::copy(dbPath, copia));
      EXPECT_TRUE(d.open());
    }
    const QStringList antes = Despejo(db());
    mensagens.clear();
    EXPECT_TRUE(operacao()) << nome << ": the clean run failed: " << mensagens.join(QLatin1Char('|')).toStdString();
    const QStringList limpo = Despejo(db());
    EXPECT_FALSE(limpo == antes) << nome << ": the clean run wrote nothing";
    int k = 1, recuperados = 0;
    for (; k <= 500 && !HasFailure(); ++k) {  // one point at fault is enough to read
      Restaura(copia);
      int executados = 0;
      QString falhou;
      sql::InjetarFalha([&executados, &falhou, k](const QString& texto) {
        if (texto.contains(QLatin1String("RDB$")) || ++executados != k) return false;
        falhou = texto;
        return true;
      });
      mensagens.clear();
      dialogs->Clear();
      const bool ok = operacao();
      sql::RemoverFalha();
      SCOPED_TRACE(std::string(nome) + " statement " + std::to_string(k) + ": " + falhou.left(300).toStdString());
      if (executados < k) break;  // the fault was never met
      const QStringList depois = Despejo(db());
      const QStringList ditas = mensagens + dialogs->Texts();
      if (ok) {
        ++recuperados;
        EXPECT_TRUE(depois == limpo) << "the operation went on past a failed statement\n" << Diferenca(limpo, depois);
        EXPECT_TRUE(ditas.isEmpty()) << ditas.join(QLatin1Char('|')).toStdString();
      } else {
        EXPECT_TRUE(depois == antes) << "the database changed\n" << Diferenca(antes, depois);
        // Refused checks tell the user; a failed statement is left in LastError for the screen to show.
        EXPECT_TRUE(ditas.size() == 1 || (ditas.isEmpty() && !est().LastError().isEmpty()))
            << ditas.join(QLatin1Char('|')).toStdString();
      }
    }
    std::printf("[ falhas no meio ] %s: %d pontos de falha, %d recuperados por nova tentativa\n", nome, k - 1,
                recuperados);
    return k - 1;
  }

  // An entry invoice of two products, not yet posted.
  int NotaNaoPostada() {
    const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
    AddNota(nf, QStringLiteral("E"));
    AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 10, 4.0, kNov));
    AddItem(nf, QStringLiteral("ENF"), I(2, 0, 1, 3, 2.5, kNov));
    return nf;
  }

};

TEST_F(FalhasNoMeio, PostingAnInvoiceThatLaterMonthsFollow) {
  Exec(db(), QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO, MES, FL_ATIVO) VALUES (2025, 11, 'T')"));
  Entrada(1, 1, 5, 3.0, kDez);  // a later month holding a balance: posting November rebuilds it
  const int nf = NotaNaoPostada();
  EXPECT_GT(FalhaCadaPonto("postagem", [&] { return est().GravaNoEstoque(nf); }), 1);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 15);
}

TEST_F(FalhasNoMeio, ReversalOfAPostedInvoice) {
  Entrada(2, 1, 4, 1.0, kNov);
  const int nf = NotaNaoPostada();
  ASSERT_TRUE(est().GravaNoEstoque(nf));
  Entrada(1, 1, 5, 3.0, kDez);
  EXPECT_GT(FalhaCadaPonto("reversao", [&] { return est().ExcluiDoEstoque(nf); }), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(nf)), 0);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 5);
}

TEST_F(FalhasNoMeio, ReprocessingPropagatesToLaterMonths) {
  Entrada(1, 1, 10, 4.0, kNov);
  Entrada(1, 1, 5, 3.0, kDez);
  Entrada(1, 1, 2, 3.0, kDez.addMonths(1));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE = 20 WHERE DATA_MOVIMENTO = '05.11.2025'"));
  EXPECT_GT(FalhaCadaPonto("propagacao", [&] { return est().ReprocessaEstoque(1, 1, 2025, 11, true, true); }), 1);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2026, 1)->quantidade, 27);
}

TEST_F(FalhasNoMeio, AStatementListRunsWholeOrNotAtAll) {
  QStringList lista;
  for (int i = 1; i <= 450; ++i)
    lista << QStringLiteral("INSERT INTO LAU_FILMES (CD_FILME, NM_FILME, FL_ATIVO) VALUES (%1, 'FILME %1', 'T')").arg(i);
  // Packed in blocks of 200: three statements.
  EXPECT_EQ(FalhaCadaPonto("lista", [&] { return est().ExecQuery(lista, 200); }), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LAU_FILMES")), 450);
}

}  // namespace
