// Reversal of movements that fails half-way, unknown operation codes, postings in an older
// month and items without a competence.

#include "EstoqueTeste.h"

using namespace zq::test;

namespace {
const QDate kNov(2025, 11, 10);

// Makes every statement of the given kind on the table fail.
void Bloqueia(const QSqlDatabase& db, const QString& tabela, const QString& evento, const QString& condicao) {
  // The exception and trigger names are fixed, so a database can hold one block at a time; drop
  // the trigger to lift it.
  Exec(db, QStringLiteral("CREATE EXCEPTION EX_BLOQUEIO 'bloqueado'"));
  Exec(db, QStringLiteral("CREATE TRIGGER TG_BLOQUEIO FOR %1 BEFORE %2 AS BEGIN IF (%3) THEN EXCEPTION EX_BLOQUEIO; END")
               .arg(tabela, evento, condicao));
}
}  // namespace

TEST_F(EstoqueTeste, TransferenciaMeioRevertidaVoltaInteira) {
  Entrada(1, 1, 10, 4.0, kNov);
  const int trf = est().EstGetNovoMovimentoByOperacao(opTRF);
  const auto [str, etr] = MetadesDaTransferencia(trf, 1, 1, 2, 3, 4.0, kNov.addDays(1));
  // The helper reports its own failures without stopping this test, so they are checked before its
  // two numbers are used.
  ASSERT_FALSE(HasFailure());
  ASSERT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 7);
  ASSERT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 3);

  // Adds the rows of the movement headers, the transfer link and the items into one number, so a
  // partial removal changes it.
  auto linhas = [&] {
    return Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO IN (%1, %2, %3)").arg(trf).arg(etr).arg(str)) +
           Count(QStringLiteral("SELECT COUNT(*) FROM ESTTRF")) +
           Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL IN (%1, %2)").arg(etr).arg(str));
  };
  const int antes = linhas();
  // Blocks just the header of the exit half, so the reversal is stopped at one of its parts while
  // the others could still be deleted.
  Bloqueia(db(), QStringLiteral("ESTMOVICONTROL"), QStringLiteral("DELETE"), QStringLiteral("OLD.NUMERO = %1").arg(str));
  EXPECT_FALSE(est().ExcluiDoEstoque(trf));
  // Nothing may be missing after the failure, and both balances must still show the transfer as
  // posted.
  EXPECT_EQ(linhas(), antes);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 7);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 3);

  // Without the block the whole transfer goes and the units return to the origin.
  Exec(db(), QStringLiteral("DROP TRIGGER TG_BLOQUEIO"));
  EXPECT_TRUE(est().ExcluiDoEstoque(trf));
  EXPECT_EQ(linhas(), 0);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 0);
}

TEST_F(EstoqueTeste, TransferenciaSemUmaDasMetadesEhRevertida) {
  Entrada(1, 1, 10, 4.0, kNov);
  const int trf = est().EstGetNovoMovimentoByOperacao(opTRF);
  const int str = est().EstGetNovoMovimentoByOperacao(opSTR);
  AddItem(str, QStringLiteral("STR"), I(1, 1, 0, 3, 0, kNov.addDays(1)));
  // The entry half points to a movement that does not exist; the reversal still has to succeed and
  // remove the exit half.
  Exec(db(), QStringLiteral("INSERT INTO ESTTRF (CONTROL, CONTROL_ENTRADA, CONTROL_SAIDA) VALUES (%1, 99999, %2)")
                 .arg(trf)
                 .arg(str));
  ASSERT_TRUE(est().GravaNoEstoque(str));
  EXPECT_TRUE(est().ExcluiDoEstoque(trf));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO IN (%1, %2)").arg(trf).arg(str)), 0);
  // The 3 units taken by the exit half come back: 7 + 3 = 10.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
}

TEST_F(EstoqueTeste, ReversaoComSaldoQueNaoRegravaFicaNoLugar) {
  Entrada(1, 1, 10, 4.0, kNov);
  const int spa = Saida(1, 1, 4, kNov.addDays(2));
  // Set up after both postings, because they write balances too; from here on an UPDATE of a
  // balance row fails.
  Bloqueia(db(), QStringLiteral("ESTPRODUTOESTOQUE"), QStringLiteral("UPDATE"), QStringLiteral("1 = 1"));
  EXPECT_FALSE(est().ExcluiDoEstoque(spa));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(spa)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(spa)), 1);
  // The exit is still in place, so the balance stays at 10 - 4 = 6.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 6);
}

TEST_F(EstoqueTeste, CodigoDesconhecidoSaiNaLimpezaDosNaoConfirmados) {
  // The header is inserted by hand because the code XYZ belongs to no known operation; the cleanup
  // must still remove it with its item and count it as one.
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, USUARIO) VALUES (900, 'XYZ', 1)"));
  AddItem(900, QStringLiteral("XYZ"), I(1, 1, 0, 1, 0, kNov));
  EXPECT_EQ(est().ExcluiDoEstoqueRegistrosNaoConfirmados(), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = 900")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = 900")), 0);
}

TEST_F(EstoqueTeste, PostagemNoMesAnteriorRegravaOsSeguintes) {
  // Both months are open before the first posting, so the late November entry has a December
  // balance to correct.
  est().AbreCompetencia(2025, 11);
  est().AbreCompetencia(2025, 12);
  Entrada(1, 1, 10, 4.0, QDate(2025, 11, 10));
  Saida(1, 1, 3, QDate(2025, 12, 5));
  ASSERT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 7);
  Entrada(1, 1, 5, 4.0, QDate(2025, 11, 20));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 15);
  // The 5 extra units carry forward: 15 at the end of November less December's exit of 3 gives 12,
  // and January's entry makes 13.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 12);
  Entrada(1, 1, 1, 4.0, QDate(2026, 1, 3), opEAC);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2026, 1)->quantidade, 13);
  // Another sub-stock's months are not touched.
  EXPECT_FALSE(SaldoGravado(1, 2, 2025, 12).has_value());
}

TEST_F(EstoqueTeste, ItemSemCompetenciaNaoEntraNaAbertura) {
  const int eac = est().EstGetNovoMovimentoByOperacao(opEAC);
  // A null date gives the item competence 0/0, which as a number comes before every real month.
  AddItem(eac, QStringLiteral("EAC"), I(1, 0, 1, 5, 3.0, QDate()));
  ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 AND COMPETENCIA_ANO = 0 "
                                 "AND COMPETENCIA_MES = 0")
                      .arg(eac)),
            1);
  Entrada(1, 1, 10, 4.0, kNov);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  // The December opening takes November's 10 units; counting the item without a competence would
  // make it 15.
  EXPECT_DOUBLE_EQ(est().GetPosicaoProdutoSubEstoque(1, 1, 2025, 12).Quantidade, 10);
}
