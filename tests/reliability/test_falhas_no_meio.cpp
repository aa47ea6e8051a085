// A statement failing in the middle of an operation: for every statement the operation runs,
// a run where that one fails must fail as a whole, leave every table as it was and tell the
// user once.

#include "tests/inventory/EstoqueTeste.h"

#include "data/ZQSql.h"
#include "support/ZQFalhasNoMeio.h"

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

class FalhasNoMeio : public EstoqueTeste {
 protected:
  void TearDown() override {
    sql::RemoverFalha();
    EstoqueTeste::TearDown();
  }

  int FalhaCadaPonto(const char* nome, const std::function<bool()>& operacao) {
    return test::FalhaCadaPonto({dbPath, [this] { return mensagens + dialogs->Texts(); },
                                 [this] {
                                   mensagens.clear();
                                   dialogs->Clear();
                                 },
                                 [this] { return est().LastError(); },
                                 {}},
                                nome, operacao);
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
