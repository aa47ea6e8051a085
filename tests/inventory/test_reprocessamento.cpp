// Wide reprocessing, the deleted-item log and returns.

#include "EstoqueTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <vector>

using namespace zq::test;

namespace {
const QDate kNov(2025, 11, 5);
}

TEST_F(EstoqueTeste, ReprocessamentoDoSubestoqueInteiro) {
  Entrada(1, 1, 10, 3.0, kNov);
  // Registered on the 2nd, after the month's first day, so the reprocessing has to skip it.
  Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, DT_CADASTRO) VALUES (4, 'NOVO', '02.11.2025')"));
  Exec(db(), QStringLiteral("UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = 999"));
  // Each progress call overwrites the pair, so it ends with the last one: 3 of 3, without product
  // 4.
  std::pair<int, int> passo;
  ASSERT_TRUE(est().ReprocessaEstoque(1, 2025, 11, [&](int feito, int total) { passo = {feito, total}; }));
  EXPECT_EQ(passo, std::make_pair(3, 3));
  // The stale row is rewritten, not duplicated; products without items get a row from their
  // position; the product registered after the first day is left out.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 11)->quantidade, 0);
  EXPECT_FALSE(SaldoGravado(4, 1, 2025, 11));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE")), 3);
  // Balances exist for three products, but a summary just for product 1, the one that moved.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SUMARIO_MOVIMENTOS_PRODUTO")), 1);
  // A summary whose items are gone is zeroed.
  Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE"));
  // The summary row stays and its figures go to 0, which is why the next query can still read it.
  ASSERT_TRUE(est().ReprocessaEstoque(1, 2025, 11, nullptr));
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT QT_ENTRADAS_ENF FROM SUMARIO_MOVIMENTOS_PRODUTO")).toDouble(), 0);

  // Every sub-stock; one product everywhere.
  Entrada(2, 2, 4, 1.0, kNov);
  ASSERT_TRUE(est().ReprocessaEstoque(2025, 11, nullptr, nullptr));
  // Products 1 to 3 in both sub-stocks make 6 rows; product 4 is still left out.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE")), 6);
  Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE WHERE CODPRODUTO = 2"));
  // This overload takes a product and a date, and rebuilds that product's row for the month in
  // both sub-stocks, including sub-stock 2, where its 4 units are.
  ASSERT_TRUE(est().ReprocessaEstoque(2, QDate(2025, 11, 20)));
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 2, 2025, 11)->quantidade, 4);
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 11)->quantidade, 0);
  // With barcode control nothing is reprocessed.
  CodigoBarras(true);
  Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE"));
  // Doing nothing still counts as success here, so the table emptied above stays empty.
  EXPECT_TRUE(est().ReprocessaEstoque(2025, 11, nullptr, nullptr));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE")), 0);
}

// Takes the figures left by posting one movement at a time, spoils them, reprocesses the whole
// month and expects the same figures back.
TEST_F(EstoqueTeste, ReprocessamentoDoMesGravaOQueOReprocessamentoDeCadaProdutoGrava) {
  // Sub-stock 3 is registered after the first day: the month leaves it alone, but its stock
  // counts in the product costs.
  Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (3, 'UTI', '15.11.2025')"));
  // Closing positions: product 1 has 10 - 4 = 6 at 5.00 in sub-stock 1 and 6 - 1 = 5 at 8.00 in
  // sub-stock 2; product 2 has 3 - 5 = -2 in sub-stock 1 and 2 at 7.00 in sub-stock 3.
  Entrada(1, 1, 10, 5.0, kNov);
  Saida(1, 1, 4, kNov.addDays(1));
  Entrada(1, 2, 6, 8.0, kNov);
  NotaDevolucao(1, 2, 1, kNov.addDays(2));
  Entrada(2, 1, 3, 2.5, kNov, opEAC);
  Saida(2, 1, 5, kNov.addDays(3), opSCO);
  Entrada(2, 3, 2, 7.0, kNov.addDays(20));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 4.567 WHERE CODIGO = 3"));

  // What posting product by product left.
  using Linha = std::vector<double>;
  // Reads any query into a map: the first two columns form the key and the remaining ones become
  // doubles, so NULL reads as 0.
  auto le = [&](const QString& sql) {
    std::map<std::pair<int, int>, Linha> linhas;
    QSqlQuery q(db());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    while (q.next()) {
      Linha l;
      for (int i = 2; i < q.record().count(); ++i) l.push_back(q.value(i).toDouble());
      linhas[{q.value(0).toInt(), q.value(1).toInt()}] = l;
    }
    return linhas;
  };
  const QString sumarios =
      QStringLiteral("SELECT CD_SUBESTOQUE, CD_PRODUTO, S.* FROM SUMARIO_MOVIMENTOS_PRODUTO S WHERE CD_SUBESTOQUE < 3");
  // The constant 0 fills the second half of the key, so items can go through the same reader as
  // the summaries.
  const QString itens = QStringLiteral("SELECT CODIGO, 0, ESTOQUE_ANTES, CUSTOMEDIO_ANTES FROM ESTMOVIQUANTIDADE");
  const auto sumariosAntes = le(sumarios);
  const auto itensAntes = le(itens);
  // Product 1 in sub-stocks 1 and 2, and product 2 in sub-stock 1; sub-stock 3 is filtered out by
  // the query.
  ASSERT_EQ(sumariosAntes.size(), 3u);

  Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE WHERE CODSUBESTOQUE < 3"));
  Exec(db(), QStringLiteral("UPDATE SUMARIO_MOVIMENTOS_PRODUTO SET QT_ENTRADAS_ENF = 99, VL_SAIDAS_SPA = 99"));
  // Product 3 has no items, so this row can be corrected only if the reprocessing also visits
  // summaries without movement.
  Exec(db(), QStringLiteral("INSERT INTO SUMARIO_MOVIMENTOS_PRODUTO (CD_SUBESTOQUE, ANO, MES, CD_PRODUTO, QT_ENTRADAS_ENF) "
                            "VALUES (1, 2025, 11, 3, 99)"));
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = NULL, CUSTOMEDIO_ANTES = NULL"));
  // Product 3 keeps its 4.567, because with no stock the current cost is the source of the result
  // checked below.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 0 WHERE CODIGO < 3"));
  std::pair<int, int> subestoques, produtos;
  ASSERT_TRUE(est().ReprocessaEstoque(2025, 11, [&](int f, int t) { subestoques = {f, t}; },
                                      [&](int f, int t) { produtos = {f, t}; }));
  // Sub-stock 3 is not counted among the sub-stocks, and the second callback reports the three
  // products.
  EXPECT_EQ(subestoques, std::make_pair(2, 2));
  EXPECT_EQ(produtos, std::make_pair(3, 3));

  // Equal sizes plus every key of b found in a means both maps have the same keys; the ASSERT also
  // guards a.at() below.
  auto confere = [](const std::map<std::pair<int, int>, Linha>& a, const std::map<std::pair<int, int>, Linha>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [chave, l] : b) {
      ASSERT_TRUE(a.count(chave)) << chave.first << "/" << chave.second;
      for (size_t i = 0; i < l.size(); ++i)
        EXPECT_NEAR(a.at(chave)[i], l[i], 1e-9) << chave.first << "/" << chave.second << " coluna " << i;
    }
  };
  // The stale row of a product that did not move is zeroed; the others are rewritten.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SUMARIO_MOVIMENTOS_PRODUTO WHERE CD_PRODUTO = 3 AND "
                                 "QT_ENTRADAS_ENF = 0 AND CD_GRUPO = '1.01'")), 1);
  // The snapshot was taken before this row was inserted, so it has to go or the sizes would
  // differ.
  Exec(db(), QStringLiteral("DELETE FROM SUMARIO_MOVIMENTOS_PRODUTO WHERE CD_PRODUTO = 3"));
  confere(le(sumarios), sumariosAntes);
  confere(le(itens), itensAntes);
  // Every product in each reprocessed sub-stock has its balance; sub-stock 3 keeps its own.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE CODSUBESTOQUE < 3")), 6);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 5);
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, 2025, 11)->quantidade, -2);
  // Costs: value over quantity of the sub-stocks with a positive balance, to the cent; none:
  // the current cost, to the cent.
  auto custo = [&](int produto) {
    return Scalar(db(), QStringLiteral("SELECT CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE CODIGO = %1").arg(produto))
        .toDouble();
  };
  // (6 * 5.00 + 5 * 8.00) / 11 = 70 / 11 = 6.3636, so 6.36.
  EXPECT_DOUBLE_EQ(custo(1), 6.36);
  // The -2 in sub-stock 1 is left out, leaving sub-stock 3 with 14.00 / 2.
  EXPECT_DOUBLE_EQ(custo(2), 7.0);
  // No stock anywhere, so the current 4.567 is rounded to the cent.
  EXPECT_DOUBLE_EQ(custo(3), 4.57);
  for (int produto : {1, 2, 3})
    EXPECT_DOUBLE_EQ(est().GetPrecoUnitarioMedioDoProduto(produto, 2025, 11), custo(produto));
}

TEST_F(EstoqueTeste, LogDeItensExcluidos) {
  const int nf = Entrada(1, 1, 10, 3.0, kNov);
  const int dev = NotaDevolucao(1, 2, 1, kNov);
  const int spa = Saida(2, 2, 1, kNov);
  // An entry invoice logs its destination, a return invoice its origin.
  ASSERT_TRUE(est().GeraLogExclusaoDeItens(nf, 1));
  // The apostrophe in the lot checks that the value reaches the table intact, whatever SQL is
  // built around it.
  ASSERT_TRUE(est().GeraLogExclusaoDeItensCodebar(dev, 1, QStringLiteral("L'07")));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_SUBESTOQUE FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(nf)).toInt(), 1);
  // Joining the columns checks them in one go, and since || with a NULL gives NULL, it also shows
  // that none is empty of a value.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_SUBESTOQUE || LOTE || DT_REPROCESSAR || FL_REPROCESSADO || CD_LOG "
                                        "FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(dev)).toString(),
            QStringLiteral("2L'072025-11-05F%1").arg(host->GetLogId()));
  // An item already removed cannot be logged.
  const int item = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(spa)).toInt();
  ASSERT_TRUE(est().ExcluiItemEstMoviquantidade(item));
  EXPECT_FALSE(est().GeraLogExclusaoDeItens(spa, 2));

  // Posting the invoice without its item: the log reprocesses it (with cost) and is marked.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 42 WHERE CODIGO = 1"));
  ASSERT_TRUE(est().ExcluiItemEstMoviquantidade(
      Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(nf)).toInt()));
  // The movement has no items left, so the balance can drop from 10 to 0 only through the logged
  // exclusion.
  ASSERT_TRUE(est().GravaNoEstoque(nf));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 0);
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE CODIGO = 1")).toDouble(), 42);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_REPROCESSADO FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(nf)).toString(),
            QStringLiteral("T"));
  // Reversal settles the log and deletes it.
  ASSERT_TRUE(est().ExcluiDoEstoque(nf));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(nf)), 0);

  // With barcode control, posting removes the lot the logged item brought and leaves the entry pending.
  CodigoBarras(true);
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, CONTROL) VALUES (1, 'L''07', %1)").arg(dev));
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, CONTROL) VALUES (1, 'L08', %1)").arg(dev));
  // The log row written for this invoice earlier is still pending and names lot L'07; L08 has the
  // same control and product but was not logged, so it stays.
  ASSERT_TRUE(est().GravaNoEstoque(dev));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT LIST(LOTE) FROM EST_LOTE_ESTOQUE")).toString(), QStringLiteral("L08"));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FL_REPROCESSADO FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %1").arg(dev)).toString(),
            QStringLiteral("F"));
}

TEST_F(EstoqueTeste, DevolucoesConfirmadasContam) {
  Entrada(1, 1, 10, 3.0, kNov);
  const int spa = Saida(1, 1, 6, kNov.addDays(1));
  const int item = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(spa)).toInt();
  ASSERT_TRUE(est().DevolveItem(item, 2));
  ASSERT_TRUE(est().DevolveItem(item, 3));
  // A zero quantity and an unknown item are both refused.
  EXPECT_FALSE(est().DevolveItem(item, 0));
  EXPECT_FALSE(est().DevolveItem(987654, 1));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT LIST(QT_DEVOLVIDA || '@' || DT_DEVOLUCAO || '@' || CD_LOG) FROM "
                                        "EST_DEVOLUCOES_MOVIMENTOS WHERE QT_DEVOLVIDA = 2")).toString(),
            QStringLiteral("2.0000@%1@%2").arg(QDate::currentDate().toString(Qt::ISODate)).arg(host->GetLogId()));
  // Confirms one of the two returns, so the total below is 2 and not 5.
  Exec(db(), QStringLiteral("UPDATE EST_DEVOLUCOES_MOVIMENTOS SET REG_CONFIRMADO = 'T' WHERE QT_DEVOLVIDA = 2"));
  EXPECT_DOUBLE_EQ(est().GetTotalDevolvido(item), 2);
  // u is a separate object, so the new sub-stock takes effect only once it is set back on the
  // host.
  TUserInfo u = host->GetzqInfoUserConnected();
  u.CodSubEstoque = 1;
  host->SetzqInfoUserConnected(u);
  ASSERT_TRUE(est().AtualizaDevolucaoESTMOVIQUANTIDADE(item));
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT QUANTIDADE_DEVOLVIDA FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(item)).toDouble(), 2);
  // 10 in, less 6 out with 2 given back: 10 - (6 - 2) = 6.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 6);
  // The barcode variant hands back the SQL text, and with a quantity of 1 instead of the confirmed
  // total of 2.
  EXPECT_EQ(est().AtualizaDevolucaoEstmoviquantidadeCB(item),
            QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = 1 WHERE CODIGO = %1").arg(item));
  EXPECT_FALSE(est().AtualizaDevolucaoESTMOVIQUANTIDADE(987654));
}

TEST_F(EstoqueTeste, LotesReconstruidosEUnidadesRealocadas) {
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  Item l = I(1, 0, 1, 5, 1.0, kNov);
  l.lote = QStringLiteral("A'1");
  AddItem(nf, QStringLiteral("ENF"), l);
  ASSERT_TRUE(est().ReprocessaLotesEstoque(1));
  ASSERT_TRUE(est().ReprocessaLotesEstoque(1));  // already there: not added twice
  // LIST would join a second row to the text, so this also proves that the repeated call added
  // nothing.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT LIST(LOTE || STATUS || CONTROL || CD_USUARIO_FRACAO) FROM EST_LOTE_ESTOQUE")).toString(),
            QStringLiteral("A'1T%1%2").arg(nf).arg(1));
  // A unit the transfer took to 2 goes there; one that never moved stays where it is.
  const int str = est().EstGetNovoMovimentoByOperacao(opSTR);
  const int etr = est().EstGetNovoMovimentoByOperacao(opETR);
  // Ties the two halves to one transfer: the exit half takes the unit out of 1 and the entry half
  // puts it into 2.
  Exec(db(), QStringLiteral("INSERT INTO ESTTRF (CONTROL, CONTROL_ENTRADA, CONTROL_SAIDA) VALUES (%1, %2, %3)")
                 .arg(est().EstGetNovoMovimentoByOperacao(opTRF))
                 .arg(etr)
                 .arg(str));
  Item u = I(1, 1, 0, 1, 0, kNov);
  u.codebar = 300;
  AddItem(str, QStringLiteral("STR"), u);
  u.origem = 0;
  u.destino = 2;
  AddItem(etr, QStringLiteral("ETR"), u);
  // Unit 300 is still recorded at the origin although its transfer ended in 2, while unit 301 has
  // no movement at all.
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (300, 1)"));
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (301, 2)"));
  ASSERT_TRUE(est().ajustaInconsistenciasSubestoqueCB());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_SUBESTOQUE FROM EST_LOTE_ESTOQUE_ITENS WHERE CD_BARCODE = 300")).toInt(), 2);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_SUBESTOQUE FROM EST_LOTE_ESTOQUE_ITENS WHERE CD_BARCODE = 301")).toInt(), 2);
}

TEST_F(EstoqueTeste, ProdutoComMuitosItensNoMes) {
  // More item statements than one EXECUTE BLOCK of UPDATEs can hold.
  const int eac = est().EstGetNovoMovimentoByOperacao(opEAC);
  int ultimo = 0;
  // All items share a date, so the code decides the order and the last one added finds the other
  // 299 units before it.
  for (int i = 0; i < 300; ++i) ultimo = AddItem(eac, QStringLiteral("EAC"), I(1, 0, 1, 1, 2.0, kNov));
  ASSERT_TRUE(est().GravaNoEstoque(eac));
  EXPECT_DOUBLE_EQ(Antes(ultimo).quantidade, 299);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 300);
}
