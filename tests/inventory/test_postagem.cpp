// Posting and reversal: every branch, the guards and their messages, barcode units and kits.

#include "EstoqueTeste.h"

#include <QSqlQuery>

using namespace zq::test;

namespace {
// Sends movements through GravaNoEstoque and ExcluiDoEstoque and checks the balances, costs,
// prices, messages and rows that result. A movement gets its number first, then its items, and
// posting then writes the balance that SaldoGravado reads for a product, sub-stock, year and
// month. Entrada, Saida and NotaDevolucao do these steps in one call, so a balance can be read
// right after them. Refusals return false and add their text to mensagens, which keeps growing
// within a test. Barcode control switches posting and deletion to a different path that leaves the
// balances alone.
const QDate kNov(2025, 11, 5);
}

TEST_F(EstoqueTeste, EntradaPorNotaAtualizaSaldoCustoPrecoEMarcadores) {
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (7, 'PARTICULAR', 'T')"));
  // Method 3 with 50 percent puts the price at the average cost plus half: 4 * 1.5 = 6, which
  // replaces the 1 stored here. The row must exist before the entry is posted, since posting is
  // what updates it.
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, "
                            "PERCENTUAL_VENDA, VALOR) VALUES (1, 7, '3', 50, 1)"));
  Exec(db(), QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO, MES, FL_ATIVO) VALUES (2025, 11, 'T')"));
  const int nf = Entrada(1, 1, 10, 4.0, kNov);
  const auto saldo = SaldoGravado(1, 1, 2025, 11);
  ASSERT_TRUE(saldo);
  EXPECT_DOUBLE_EQ(saldo->quantidade, 10);
  EXPECT_DOUBLE_EQ(saldo->custo, 4);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE CODIGO = 1")).toDouble(), 4);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT VALOR FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = 1")).toDouble(), 6);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA_ITENS WHERE ANO = 2025 AND MES = 11 AND "
                                 "CD_SUBESTOQUE = 1 AND CD_PRODUTO = 1")), 1);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT QT_ENTRADAS_ENF FROM SUMARIO_MOVIMENTOS_PRODUTO WHERE "
                                               "CD_SUBESTOQUE = 1 AND ANO = 2025 AND MES = 11 AND CD_PRODUTO = 1")).toDouble(), 10);
  // The insert above gives neither this date nor the flag read next; both are expected after the
  // entry is posted.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT DT_ULTIMA_MOVIMENTACAO FROM ESTCOMPETENCIA WHERE ANO = 2025 AND MES = 11")).toDate(), kNov);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT IS_REPROCESSADO FROM ESTCOMPETENCIA WHERE ANO = 2025 AND MES = 11")).toString(), QStringLiteral("F"));
  // The marker is written once; posting again finds it.
  EXPECT_FALSE(est().ItemAlteradoCompetencia(1, 2025, 11, 1));
  EXPECT_TRUE(est().GravaNoEstoque(nf));
  // Posting the same movement again must update the balance row in place; a second row for the
  // same product and month would make this 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE")), 1);
}

TEST_F(EstoqueTeste, SaidaBaixaNoCustoMedioEGravaPrecoDoConvenio) {
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, VALOR) "
                            "VALUES (1, 7, '1', 12.5)"));
  Entrada(1, 1, 10, 4.0, kNov);
  // The second entry moves the average to (10 * 4 + 10 * 6) / 20 = 5, the cost the exit is then
  // expected to carry.
  Entrada(1, 1, 10, 6.0, kNov.addDays(1));
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  // The exit finds its plan through this row. Product 1 has a price for plan 7, so its item
  // receives 12.5; product 3 has none, so its item keeps the price it already had.
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVIMENTOS (CODIGO, CONTROL, CODCONVENIO) VALUES (1, %1, 7)").arg(spa));
  const int comPreco = AddItem(spa, QStringLiteral("SPA"), I(1, 1, 0, 5, 0, kNov.addDays(2)));
  const int semPreco = AddItem(spa, QStringLiteral("SPA"), I(3, 1, 0, 1, 0, kNov.addDays(2)));
  // Set before posting, so that the 3 read back later proves posting did not overwrite it.
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET PRECO_DE_VENDA = 3 WHERE CODIGO = %1").arg(semPreco));
  ASSERT_TRUE(est().GravaNoEstoque(spa));
  const auto saldo = SaldoGravado(1, 1, 2025, 11);
  ASSERT_TRUE(saldo);
  EXPECT_DOUBLE_EQ(saldo->quantidade, 15);
  EXPECT_DOUBLE_EQ(saldo->custo, 5);
  // Antes gives the position just before the item: 20 units at 5, from which the exit of 5 leaves
  // 15.
  EXPECT_DOUBLE_EQ(Antes(comPreco).quantidade, 20);
  EXPECT_DOUBLE_EQ(Antes(comPreco).custo, 5);
  // Exits leave the product's cost alone.
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE CODIGO = 1")).toDouble(), 5);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT PRECO_DE_VENDA FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(comPreco)).toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT PRECO_DE_VENDA FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(semPreco)).toDouble(), 3);
  // Product 3 never had an entry, so its exit takes the balance to -1. Posting does not refuse a
  // negative balance; the guard belongs to deletion.
  EXPECT_DOUBLE_EQ(SaldoGravado(3, 1, 2025, 11)->quantidade, -1);
}

TEST_F(EstoqueTeste, NotaDeDevolucaoBaixaDaOrigemSemMexerNoCusto) {
  Entrada(1, 2, 10, 4.0, kNov);
  // 99 is a value the average cannot reach here. An ordinary entry would write the average back
  // over it, so finding 99 again shows that the return left the product's cost alone.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 99 WHERE CODIGO = 1"));
  const int dev = NotaDevolucao(1, 2, 3, kNov.addDays(1));
  EXPECT_TRUE(est().IsNotaDevolucao(dev));
  // The return is an invoice, yet it takes its 3 units out of sub-stock 2: 10 - 3 = 7.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 7);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE CODIGO = 1")).toDouble(), 99);
  // A return invoice cannot be deleted, nor the invoice it returned once marked.
  EXPECT_FALSE(est().ExcluiDoEstoque(dev));
  EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não é possível excluir esta nota fiscal")});
  // The refusal must come before any row is deleted, so the items of both invoices are still
  // there.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE")), 2);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 7);
}

TEST_F(EstoqueTeste, ExclusaoDeNotaGuardas) {
  const int nf = Entrada(1, 1, 10, 4.0, kNov);
  Saida(1, 1, 8, kNov.addDays(1));
  // Deleting the invoice would leave -8.
  EXPECT_TRUE(est().EstoqueVaiFicarNegativo(nf));
  // The balance is 2 and the invoice brought in 10, so removing it is refused with both headers
  // and the balance intact.
  EXPECT_FALSE(est().ExcluiDoEstoque(nf));
  EXPECT_EQ(mensagens, QStringList{QStringLiteral("Esta nota não pode ser excluída, pois o estoque ficará negativo")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL")), 2);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 2);

  // With 8 of the 10 returned the invoice counts 2; after another entry of 8 the balance
  // is 2 and deleting the invoice leaves 0 (counting all 10 would refuse it).
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = 8 WHERE CONTROL = %1").arg(nf));
  // The UPDATE changes only the item, so the movement is posted again to bring the balance in
  // line: 10 - 8 = 2 units in and 8 out give -6.
  ASSERT_TRUE(est().GravaNoEstoque(nf));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, -6);
  Entrada(1, 1, 8, 4.0, kNov.addDays(2));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 2);
  EXPECT_FALSE(est().EstoqueVaiFicarNegativo(nf));

  // An invoice against which a return was made is refused.
  Exec(db(), QStringLiteral("UPDATE ESTENTRADANF SET FEITO_DEVOLUCAO = 't' WHERE CONTROL = %1").arg(nf));
  EXPECT_FALSE(est().PossoExcluirEstaNFE(nf));
  Exec(db(), QStringLiteral("UPDATE ESTENTRADANF SET FEITO_DEVOLUCAO = 'F' WHERE CONTROL = %1").arg(nf));
  // The earlier refusal is still in the list and would spoil the check that this deletion gives no
  // message.
  mensagens.clear();
  EXPECT_TRUE(est().ExcluiDoEstoque(nf));
  EXPECT_EQ(mensagens.size(), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(nf)), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTENTRADANF WHERE CONTROL = %1").arg(nf)), 0);
  // What is left is the later entry of 8 and the exit of 8.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 0);
  // A movement without an invoice row may be deleted.
  EXPECT_TRUE(est().PossoExcluirEstaNFE(12345));
}

TEST_F(EstoqueTeste, ExclusaoDeSaidaComCodigoDeBarrasDevolveUnidadesEKits) {
  Entrada(1, 1, 10, 4.0, kNov);
  // Posted while barcode control is still off, so product 1 has an ordinary balance of 8 that the
  // rest of the test must not disturb.
  const int spa = Saida(1, 1, 2, kNov.addDays(1));
  CodigoBarras(true);
  const int sco = est().EstGetNovoMovimentoByOperacao(opSCO);
  // One item per barcode, each of a single unit, both leaving sub-stock 1.
  Item a = I(2, 1, 0, 1, 0, kNov);
  a.codebar = 500;
  AddItem(sco, QStringLiteral("SCO"), a);
  a.codebar = 501;
  AddItem(sco, QStringLiteral("SCO"), a);
  // Unit 500 has its exit columns filled and unit 501 does not, while 501 also belongs to kit 9.
  // Deletion therefore has to handle a unit with exit data, one without, and the kit that holds a
  // returned unit.
  for (const char* s : {"INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE, IS_UTILIZADO, CD_SUBESTOQUE_SAI, "
                        "DT_SAIDA) VALUES (500, 1, 'T', 1, '05.11.2025')",
                        "INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE, IS_UTILIZADO) VALUES (501, 1, 'T')",
                        "INSERT INTO EST_KIT (CD_KIT, FL_STATUS) VALUES (9, 'U')",
                        "INSERT INTO EST_KIT_ITENS (CD_KIT, CD_BARCODE) VALUES (9, 501)"})
    Exec(db(), QString::fromLatin1(s));
  // With barcode control, posting only refreshes the product's cost.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 0 WHERE CODIGO = 2"));
  ASSERT_TRUE(est().GravaNoEstoque(sco));
  // The optional is empty: the exit of product 2 wrote no balance row at all.
  EXPECT_FALSE(SaldoGravado(2, 1, 2025, 11));
  EXPECT_FALSE(est().EstoqueVaiFicarNegativo(spa));
  ASSERT_TRUE(est().ExcluiDoEstoque(sco));
  // Both units count only if they are unused again, sit in sub-stock 1 and have NULL in both exit
  // columns.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_LOTE_ESTOQUE_ITENS WHERE IS_UTILIZADO = 'F' AND "
                                 "CD_SUBESTOQUE = 1 AND CD_SUBESTOQUE_SAI IS NULL AND DT_SAIDA IS NULL")), 2);
  // Returning unit 501 also moves the status of its kit from 'U' to 'T'.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_STATUS FROM EST_KIT WHERE CD_KIT = 9")).toString(), QStringLiteral("T"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(sco)), 0);
  // Balances are not reprocessed with barcode control.
  CodigoBarras(false);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 8);
}

TEST_F(EstoqueTeste, TransferenciaInterna) {
  Entrada(1, 1, 10, 4.0, kNov);
  const int trf = est().EstGetNovoMovimentoByOperacao(opTRF);
  // Product 1, from sub-stock 1 to sub-stock 2, 3 units.
  AddItem(trf, QStringLiteral("TRF"), I(1, 1, 2, 3, 0, kNov.addDays(1)));
  // The transfer itself reprocesses nothing.
  ASSERT_TRUE(est().GravaNoEstoque(trf));
  EXPECT_FALSE(SaldoGravado(1, 2, 2025, 11));
  // Balances move through two further movements, an STR that takes 3 from sub-stock 1 and an ETR
  // that brings 3 into sub-stock 2 at cost 4. The pair comes back with the exit first.
  const auto [str, etr] = MetadesDaTransferencia(trf, 1, 1, 2, 3, 4.0, kNov.addDays(1));
  // A fatal failure inside a helper ends only that helper, so the test has to stop here itself
  // before it reads balances that may not exist.
  ASSERT_FALSE(HasFailure());
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 7);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 3);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->custo, 4);
  int e = 0, s = 0;
  // The entry number is the first output and the exit number the second, the reverse of the pair
  // above.
  est().GetControlsDaTransfInterna(trf, e, s);
  EXPECT_EQ(e, etr);
  EXPECT_EQ(s, str);
  // The two lookups have nearly the same name but differ when nothing is found: this one gives -1
  // for both numbers, the next gives 0. Callers must test for the value of the one they use.
  est().GetControlsDaTransfInterna(999, e, s);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(s, -1);
  est().GetControlsOfTransfInterna(999, e, s);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(s, 0);

  // Deleting the TRF takes both halves and the ESTTRF row with it and reprocesses both sub-stocks:
  // 7 + 3 = 10 in the first, 0 in the second. The row of the second stays, holding zero.
  ASSERT_TRUE(est().ExcluiDoEstoque(trf));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO IN (%1, %2, %3)").arg(trf).arg(etr).arg(str)), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTTRF")), 0);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 0);

  // A transfer whose ESTTRF row is missing still goes, and the -1 numbers find nothing.
  const int solta = est().EstGetNovoMovimentoByOperacao(opTRF);
  EXPECT_TRUE(est().ExcluiDoEstoque(solta));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(solta)), 0);
}

TEST_F(EstoqueTeste, PedidoDiretoERequisicao) {
  const int nf = Entrada(1, 1, 5, 2.0, kNov);
  const int pdi = est().EstGetNovoMovimentoByOperacao(opPDI);
  // CONTROL_NOTA ties the order to the invoice, and this link is what blocks the deletion of the
  // order.
  Exec(db(), QStringLiteral("INSERT INTO ESTPEDIDOEXTERNO (CONTROL, CONTROL_NOTA) VALUES (%1, %2)").arg(pdi).arg(nf));
  Exec(db(), QStringLiteral("INSERT INTO ESTPRODUTOPEDIDOEXTERNO (CODIGO, CONTROL, PRODUTO, QUANTIDADE) VALUES (1, %1, 1, 5)").arg(pdi));
  EXPECT_TRUE(est().PedidoVinculadoAUmaNFE(pdi));
  EXPECT_FALSE(est().ExcluiDoEstoque(pdi));
  ASSERT_EQ(mensagens.size(), 1);
  EXPECT_EQ(mensagens.last(),
            QStringLiteral("Este pedido está vinculado a uma nota fiscal de entrada, para que você possa excluí-lo\r\n"
                           "é necessário antes, excluir a nota fiscal de entrada !"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOPEDIDOEXTERNO")), 1);
  // Once the invoice is gone the order may go.
  ASSERT_TRUE(est().ExcluiDoEstoque(nf));
  EXPECT_FALSE(est().PedidoVinculadoAUmaNFE(pdi));
  EXPECT_TRUE(est().ExcluiDoEstoque(pdi));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOPEDIDOEXTERNO")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPEDIDOEXTERNO")), 0);

  // A requisition has rows in three tables that share its number in CONTROL, and its deletion must
  // clear them all.
  const int rpa = est().EstGetNovoMovimentoByOperacao(opRPA);
  Exec(db(), QStringLiteral("INSERT INTO ESTSOLICITACAO (CODIGO, CONTROL) VALUES (1, %1)").arg(rpa));
  Exec(db(), QStringLiteral("INSERT INTO ESTPRODUTOSOLICITACAO (CODIGO, CONTROL, PRODUTO) VALUES (1, %1, 1)").arg(rpa));
  Exec(db(), QStringLiteral("INSERT INTO ESTADICIONALMOVIMENTO (CODIGO, CONTROL) VALUES (1, %1)").arg(rpa));
  EXPECT_TRUE(est().ExcluiDoEstoque(rpa));
  // RDB$DATABASE is Firebird's one-row system table, used here to return one value. Counts cannot
  // be negative, so a sum of 0 means the three tables are all empty.
  EXPECT_EQ(Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM ESTSOLICITACAO) + (SELECT COUNT(*) FROM "
                                 "ESTPRODUTOSOLICITACAO) + (SELECT COUNT(*) FROM ESTADICIONALMOVIMENTO) FROM RDB$DATABASE")), 0);
}

TEST_F(EstoqueTeste, DuasCompetenciasReprocessamTodasAsCombinacoes) {
  const int eac = est().EstGetNovoMovimentoByOperacao(opEAC);
  // The items fall in different months, November for product 1 and December for product 2, while
  // the movement is one.
  AddItem(eac, QStringLiteral("EAC"), I(1, 0, 1, 4, 1.0, QDate(2025, 11, 20)));
  AddItem(eac, QStringLiteral("EAC"), I(2, 0, 1, 6, 1.0, QDate(2025, 12, 2)));
  ASSERT_TRUE(est().GravaNoEstoque(eac));
  // Posting takes the first item's competence for every item.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 4);
  // Product 2 gets a November row of 0, because its only item is dated in December, and no
  // December row until it is reprocessed by hand below.
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 11)->quantidade, 0);
  EXPECT_FALSE(SaldoGravado(2, 1, 2025, 12));
  ASSERT_TRUE(est().ReprocessaEstoque(2, 1, 2025, 12, true, false));
  ASSERT_TRUE(est().ReprocessaEstoque(1, 1, 2025, 12, true, false));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 4);  // November carried over
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 12)->quantidade, 6);
  // Unlike posting, deletion reprocesses the competences of all the items, so the December rows
  // are corrected too.
  ASSERT_TRUE(est().ExcluiDoEstoque(eac));
  // Every year x month x product: 2 x 2 rows, all back to zero.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE QUANTIDADE = 0")), 4);
}

TEST_F(EstoqueTeste, VarreduraDeNaoConfirmados) {
  const int a = Entrada(1, 1, 5, 2.0, kNov);
  const int b = Saida(1, 1, 2, kNov.addDays(1));
  const int c = Entrada(2, 1, 5, 2.0, kNov);
  // Confirmation is read from the items: marking the item alone is enough to keep movement a,
  // although its header was not touched.
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET REG_CONFIRMADO = 'T' WHERE CONTROL = %1").arg(a));
  EXPECT_EQ(est().ExcluiDoEstoqueRegistrosNaoConfirmados(), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO IN (%1, %2)").arg(b).arg(c)), 0);
  // Removing the unconfirmed exit gives its 2 units back, from 3 to 5, while product 2 loses its
  // only entry and ends at 0.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 5);
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 11)->quantidade, 0);
}

TEST_F(EstoqueTeste, EntradaInvalidaNaoMexeEmNada) {
  const int nf = Entrada(1, 1, 5, 2.0, kNov);
  // Joins the balance rows and the number of headers into one string, so a single comparison shows
  // whether anything changed. Rows in other tables are not covered.
  auto foto = [&] {
    return Scalar(db(), QStringLiteral("SELECT LIST(CODPRODUTO || ':' || CODSUBESTOQUE || ':' || QUANTIDADE || ':' || "
                                       "CUSTOMEDIO) FROM ESTPRODUTOESTOQUE")).toString() +
           Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL")).toString();
  };
  const QString antes = foto();
  // Unknown movements, unknown code, movement without items, unknown product or sub-stock.
  EXPECT_TRUE(est().GravaNoEstoque(4711));
  EXPECT_FALSE(est().ExcluiDoEstoque(4711));
  // Inserted directly because EstGetNovoMovimentoByOperacao creates no header for an unknown code.
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, USUARIO) VALUES (900, 'XYZ', 1)"));
  AddItem(900, QStringLiteral("XYZ"), I(1, 1, 1, 3, 1.0, kNov));
  EXPECT_TRUE(est().GravaNoEstoque(900));
  // An unknown code is deleted without touching any balance.
  EXPECT_TRUE(est().ExcluiDoEstoque(900));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = 900")), 0);
  const int vazio = est().EstGetNovoMovimentoByOperacao(opSPA);
  EXPECT_TRUE(est().GravaNoEstoque(vazio));
  // An unknown product and an unknown sub-stock each give false, and so does the overload that
  // takes no sub-stock.
  EXPECT_FALSE(est().ReprocessaEstoque(77, 1, 2025, 11, true, true));
  EXPECT_FALSE(est().ReprocessaEstoque(1, 77, 2025, 11, true, true));
  EXPECT_FALSE(est().ReprocessaEstoque(77, 2025, 11, nullptr));
  // The empty movement is removed by hand, since its header would otherwise be counted and make
  // the snapshots differ.
  Exec(db(), QStringLiteral("DELETE FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(vazio));
  EXPECT_EQ(foto(), antes);
  EXPECT_EQ(mensagens.size(), 0);
  EXPECT_TRUE(est().ExcluiDoEstoque(nf));
}

TEST_F(EstoqueTeste, FalhaNoMeioDaListaNaoDeixaMeiaExclusao) {
  const int spa = Saida(1, 1, 2, kNov);
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVIMENTOS (CODIGO, CONTROL) VALUES (1, %1)").arg(spa));
  // The third statement of the reversal list (ESTMOVIMENTOS) fails.
  Exec(db(), QStringLiteral("CREATE EXCEPTION EX_TESTE 'bloqueado'"));
  Exec(db(), QStringLiteral("CREATE TRIGGER TG_TESTE FOR ESTMOVIMENTOS BEFORE DELETE AS BEGIN EXCEPTION EX_TESTE; END"));
  EXPECT_FALSE(est().ExcluiDoEstoque(spa));
  // Whatever ran before the failing statement must be undone with it. The item, the header and the
  // balance of -2 all stay as they were, so the deletion can be tried again once the cause is
  // gone.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(spa)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(spa)), 1);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, -2);
}
