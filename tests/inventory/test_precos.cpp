// Costs and sale prices.

#include "EstoqueTeste.h"

#include "data/ZQConfigSystem.h"

using namespace zq::test;

namespace {
// Derives product costs from posted purchases and sale prices from those costs or from the
// product's own price, and then checks a group of yes/no questions on products and sub-stocks.
// Several cost and price methods return the text of an UPDATE, which the tests compare character
// by character; an empty text means there is nothing to change. Settings come from EMPRESA and
// TConfigSystem, and some are held once read, so a test that changes them may have to clear that
// data or create a new TEstMotor.
const QDate kNov(2025, 11, 5);
}

TEST_F(EstoqueTeste, CustosDoProduto) {
  // The purchases go to different sub-stocks because the product's cost is averaged over them all.
  Entrada(1, 1, 3, 10.0, kNov);
  Entrada(1, 2, 1, 14.0, kNov.addDays(1));
  // (3 * 10 + 1 * 14) / 4 = 11, shown with 2 decimals.
  EXPECT_DOUBLE_EQ(est().GetPrecoUnitarioMedioDoProduto(1, 2025, 11), 11);
  EXPECT_EQ(est().AtualizaPrecoUnitarioMedioDoProduto(1, 2025, 11),
            QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 11 WHERE (CODIGO = 1);"));
  EXPECT_DOUBLE_EQ(est().GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(1), 14);
  // Product 3 was never bought, which gives 0.
  EXPECT_DOUBLE_EQ(est().GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(3), 0);
  // Reference cost: the latest purchase of any product of the reference, unrounded.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_PRODUTO_HOSP = 50 WHERE CODIGO IN (1, 2)"));
  Entrada(2, 1, 3, 7.125, kNov.addDays(2));
  EXPECT_DOUBLE_EQ(est().CBGetPrecoUnitarioMedioDoProduto(1), 7.125);
  Exec(db(), QStringLiteral("UPDATE EMPRESA SET FL_CUSTO_REFERENCIA = 'T'"));
  // The flag was changed directly in the table, so company data already read has to be dropped for
  // the engine to see it.
  host->zqInfoEmpresaClean();
  // With the flag on, the update takes the reference cost 7.125; the product's own average would
  // still give 11.
  EXPECT_EQ(est().AtualizaPrecoUnitarioMedioDoProduto(1, 2025, 11),
            QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 7.125 WHERE (CODIGO = 1);"));
}

TEST_F(EstoqueTeste, PrecosDeVendaPorMetodo) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA = 20 WHERE CODIGO = 1"));
  Entrada(1, 1, 2, 10.0, kNov);
  Entrada(1, 1, 2, 6.0, kNov.addDays(1));  // average 8, highest 10, last 6
  // Worked values: 1 takes the sale price 20; 2 the highest cost, 10 * 1.10 = 11; 3 the average, 8
  // * 1.10 = 8.8; 4 the last cost, 6 * 1.125 = 6.75; 5 the sale price, 20 * 1.05 = 21. Method 0
  // ignores its 50 percent and returns the stored 3.33.
  const struct {
    int metodo;
    double percentual;
    double esperado;
  } casos[] = {{1, 0, 20}, {2, 10, 11}, {3, 10, 8.8}, {4, 12.5, 6.75}, {5, 5, 21}, {0, 50, 3.33}};
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, VALOR) VALUES (1, 7, 3.33)"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.metodo);
    EXPECT_DOUBLE_EQ(est().CalcValorVendaProduto(1, 7, static_cast<TTipoCalculoVendaProduto>(c.metodo), c.percentual,
                                                 2025, 11),
                     c.esperado);
  }
  // Prices are written with two decimals, 8.80 and not 8.8, unlike the costs above.
  EXPECT_EQ(est().AjustaValorVendaProduto(1, 7, tcvPercCustoMedio, 2025, 11, 10, 3.33),
            QStringLiteral("UPDATE FAT_CONF_PRODUTO_PRECO SET VALOR = 8.80 WHERE CD_PRODUTO = 1 AND CD_CONVENIO = 7;"));
  // An undefined method gives no statement, although CalcValorVendaProduto still returns a value
  // for it.
  EXPECT_TRUE(est().AjustaValorVendaProduto(1, 7, tcvIndefinido, 2025, 11, 10, 3.33).isEmpty());
  // Half cents round away from zero, so -2.345 becomes -2.35 and not -2.34.
  EXPECT_DOUBLE_EQ(EstArredondaPreco(10.005), 10.01);
  EXPECT_DOUBLE_EQ(EstArredondaPreco(-2.345), -2.35);
}

TEST_F(EstoqueTeste, AjusteDePrecoPorLinhaDeConvenio) {
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (1, 'SUS', 'T')"));
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (2, 'ANTIGO', 'F')"));
  Exec(db(), QStringLiteral("INSERT INTO CONVENIOS (COD, CONVENIO, ATIVO) VALUES (3, 'PARTICULAR', 'T')"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET PRECO_VENDA = 9"));
  // For product 1, plan 1 uses a percentage, plan 2 the same but is inactive, and plan 3 a fixed
  // price. Products 2 and 3 have a blank and a NULL method.
  const char* linhas[] = {
      "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, PERCENTUAL_VENDA, VALOR) VALUES (1, 1, '5', 10, 1)",
      "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, PERCENTUAL_VENDA, VALOR) VALUES (1, 2, '5', 10, 1)",
      "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, PERCENTUAL_VENDA, VALOR) VALUES (1, 3, '1', 0, 1)",
      "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, VALOR) VALUES (2, 1, ' ', 1)",
      "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, VALOR) VALUES (3, 1, 1)"};
  for (const char* s : linhas) Exec(db(), QString::fromLatin1(s));
  // Blank and NULL methods give nothing; a fixed price only with automatic update.
  EXPECT_TRUE(est().AjustaValorVendaProduto(2, 1, 2025, 11, true).isEmpty());
  EXPECT_TRUE(est().AjustaValorVendaProduto(3, 1, 2025, 11, true).isEmpty());
  EXPECT_TRUE(est().AjustaValorVendaProduto(1, 3, 2025, 11, false).isEmpty());
  EXPECT_EQ(est().AjustaValorVendaProduto(1, 3, 2025, 11, true),
            QStringLiteral("UPDATE FAT_CONF_PRODUTO_PRECO SET VALOR = 9.00 WHERE CD_PRODUTO = 1 AND CD_CONVENIO = 3;"));
  // All plans of a product: active plans only, one line each.
  EXPECT_EQ(est().AjustaValorVendaProduto(1, 2025, 11, false),
            QStringLiteral("UPDATE FAT_CONF_PRODUTO_PRECO SET VALOR = 9.90 WHERE CD_PRODUTO = 1 AND CD_CONVENIO = 1;"));
  EXPECT_EQ(est().AjustaValorVendaProduto(1, 2025, 11, true).split('\n').size(), 2);
  // All products of all plans.
  EXPECT_EQ(est().AjustaValorVendaProduto(2025, 11, true).split('\n').size(), 2);
  EXPECT_TRUE(est().ProdutoComPreco(1, 1));
  EXPECT_FALSE(est().ProdutoComPreco(1, 9));
  EXPECT_EQ(est().TipoCalculoVendaProduto(3).Descricao, QStringLiteral("PERCENTUAL SOBRE O CUSTO MÉDIO"));
  EXPECT_EQ(est().TipoCalculoVendaProduto(tcvPrecoFixo).Descricao, QStringLiteral("PREÇO FIXO"));
  // A number outside the known methods falls back to type 0.
  EXPECT_EQ(static_cast<int>(est().TipoCalculoVendaProduto(9).Tipo), 0);
}

TEST_F(EstoqueTeste, ValorTerceiroConvenioDaTransacaoETotalDoItem) {
  TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("CD_CONVENIO_COBRANCA_TERCEIRO"), 1)
      .SetValor(QStringLiteral("4"));
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, VALOR) VALUES (1, 4, 17.5)"));
  TEstMotor tela;  // reads the configuration when created
  EXPECT_EQ(tela.GetConvenioCobrancaTerceiro(), 4);
  // The value is the product's price under the configured plan 4; product 2 has no such row and
  // gives 0.
  EXPECT_DOUBLE_EQ(tela.GetValorTerceiroProduto(1), 17.5);
  EXPECT_DOUBLE_EQ(tela.GetValorTerceiroProduto(2), 0);
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVIMENTOS (CODIGO, CONTROL, CODCONVENIO) VALUES (1, %1, 8)").arg(spa));
  EXPECT_EQ(est().GetConvenioTransacao(spa), 8);
  EXPECT_DOUBLE_EQ(est().CalculaVlrTotalItem(200, 10, 5), 210);
}

TEST_F(EstoqueTeste, PredicadosDoProdutoESubestoque) {
  // UPDATE OR INSERT matches on the primary key, so this works whether or not the unit is already
  // in the table.
  Exec(db(), QStringLiteral("UPDATE OR INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO, ACEITA_FRACAO) VALUES ('ML', 'MILILITRO', 'T')"));
  Exec(db(), QStringLiteral("UPDATE OR INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO, ACEITA_FRACAO) VALUES ('UN', 'UNIDADE', 'F')"));
  // The leading blank and lower case must still match the unit 'ML', which is why 2.5 is accepted
  // for this product.
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET UNIDADE = ' ml' WHERE CODIGO = 2"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET UNIDADE = NULL, FL_ATIVO = 'F' WHERE CODIGO = 3"));
  EXPECT_TRUE(est().QuantidadeValidaParaUnidadeMedida(1, 3));
  EXPECT_FALSE(est().QuantidadeValidaParaUnidadeMedida(1, 2.5));
  EXPECT_TRUE(est().QuantidadeValidaParaUnidadeMedida(2, 2.5));
  // Without a unit even a whole quantity is refused.
  EXPECT_FALSE(est().QuantidadeValidaParaUnidadeMedida(3, 1));
  EXPECT_TRUE(est().isProdutoAtivo(1));
  EXPECT_FALSE(est().isProdutoAtivo(3));
  EXPECT_TRUE(est().isProdutoAtivo(99));  // only 'F' is inactive
  Exec(db(), QStringLiteral("UPDATE ESTSUBESTOQUE SET FL_ATIVO = 'F' WHERE CODIGO = 2"));
  EXPECT_TRUE(est().isSubestoqueAtivo(1));
  EXPECT_FALSE(est().isSubestoqueAtivo(2));
  EXPECT_TRUE(est().isSubestoqueZerado(1));
  Entrada(1, 1, 1, 1.0, kNov);
  EXPECT_FALSE(est().isSubestoqueZerado(1));
  // The main sub-stock: configured, else the lowest active one.
  EXPECT_EQ(GetSubestoquePrincipal(est()), 1);
  TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("CD_SUBESTOQUE_PRINCIPAL"), 1).SetValor(QStringLiteral("2"));
  // Sub-stock 2 was made inactive above and is still returned: the configured value wins without a
  // check that it is active.
  EXPECT_EQ(GetSubestoquePrincipal(est()), 2);
  EXPECT_EQ(GetFirstDateFromTable(est(), QStringLiteral("ESTMOVIQUANTIDADE"), QStringLiteral("DATA_MOVIMENTO")), kNov);
  // A table argument that is more than a plain name gives an invalid date.
  EXPECT_FALSE(GetFirstDateFromTable(est(), QStringLiteral("ESTMOVIQUANTIDADE; DROP"), QStringLiteral("X")).isValid());
}
