// The product services and procedures, through SQL on a real database.
#include "ProdutosTeste.h"
#include "products/ZQProdutosServices.h"

#include <functional>

using namespace zq;
using namespace zq::test;

namespace {

// Checks the GTIN check digit in a table of codes, where true means that the digit is wrong. From
// the right, the digits before the last weigh 3 and 1 in turn, and the last one completes the sum
// to a multiple of ten: 789100010010 sums to 47, so 3 is right and 4 is flagged. Other lengths and
// codes with letters are not flagged, as they are not GTINs at all.
TEST(Gtin, OnlyGtinLengthsWithAWrongCheckDigitAreFlagged) {
  const std::pair<const char*, bool> casos[] = {
      {"7891000100103", false}, {"7891000100104", true},  // EAN-13
      {"96385074", false},      {"96385075", true},       // EAN-8
      {"036000291452", false},  {"036000291453", true},   // UPC-A
      {"17891000100100", false}, {"17891000100101", true},  // GTIN-14
      {"789100010010", true},   // 12 digits read as UPC-A
      {"12345", false},         {"ABC1234567890", false}, {" 7891000100103 ", false}, {"", false}};
  for (const auto& [codigo, errado] : casos) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(produtos::GtinComDigitoErrado(QString::fromLatin1(codigo)), errado);
  }
}

// The service tests share one service object, and the base fixture provides the database that both
// it and the direct SQL work on.
class Servicos : public ProdutosTeste {
 protected:
  TZQBaseServices s;
};

// The running position after each item, and the opening of a month from the stored balance.
TEST_F(Servicos, RecalculaGivesThePositionAfterEachItemAndSaldoAnteriorTheOpening) {
  const QDate hoje = QDate::currentDate();
  // addMonths also carries the year, so in January the opening balance goes to December of the
  // year before.
  const QDate anterior = hoje.addMonths(-1);
  Saldo(1, 1, anterior.year(), anterior.month(), 4);  // 4 at 2.00
  Entrada(1, 1, 6);                                   // 6 at 2.00
  Entrada(1, 1, 10);
  const QString recalcula = QStringLiteral("SELECT QUANTIDADE_TOTAL, VALOR_TOTAL, CUSTO_MEDIO FROM "
                                           "PP_EST_RECALCULA_PRODUTO(1, 1, %1, %2) ORDER BY DATA_MOVIMENTO, CODIGO")
                                .arg(hoje.month())
                                .arg(hoje.year());
  // The opening of 4 worth 8.00 is already in the first row: 4 + 6 = 10 worth 20.00, then 10 + 10
  // = 20 worth 40.00. The average stays at 2.00 because everything came in at that cost.
  EXPECT_EQ(Rows(recalcula), (QList<QVariantList>{{10.0, 20.0, 2.0}, {20.0, 40.0, 2.0}}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT QUANTIDADE, VALOR_TOTAL, CUSTO_MEDIO FROM PP_EST_GET_SALDO_ANTERIOR(1, 1, %1, %2)")
                     .arg(hoje.month())
                     .arg(hoje.year())),
            (QList<QVariantList>{{4.0, 8.0, 2.0}}));

  bool ok = false;
  Entrada(1, 2, 2.5);
  const TPosicaoProduto total = produtos::GetPosicaoProdutoSubEstoque(s, 1, &ok);
  ASSERT_TRUE(ok);
  // The last entry of 2.5 joins the 20 reached above, giving 22.5.
  EXPECT_DOUBLE_EQ(total.Quantidade, 22.5);
  EXPECT_DOUBLE_EQ(total.CustoMedio, 2.0);
}

// The deactivation check's quantity over all sub-stocks, summed from stored balances and
// items, against the position the procedures walk item by item, on the same fixture.
class QuantidadeEmEstoque : public Servicos {
 protected:
  // An item of product 1: `tipo` of `qt` units (`devolvida` of them returned) from `origem`
  // to `destino` (0: none) on `data`; `nota` 'D' makes it an item of a return invoice.
  void Item(const char* tipo, int origem, int destino, double qt, const QDate& data, double devolvida = 0,
            const char* nota = nullptr) {
    const int n = ++FItens + 5000;
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, REG_CONFIRMADO) VALUES (%1, '%2', 'T')")
                   .arg(n)
                   .arg(QLatin1String(tipo)));
    if (nota)
      Exec(db(), QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CONTROL, ENTRADA_DEVOLUCAO_SAIDA) VALUES (%1, %1, '%2')")
                     .arg(n)
                     .arg(QLatin1String(nota)));
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, "
                              "SUB_ESTOQUE_DESTINO, QUANTIDADE, QUANTIDADE_DEVOLVIDA, CUSTO_NF, DATA_MOVIMENTO, "
                              "TIPO_OPERACAO, REG_CONFIRMADO) VALUES (%1, 1, %1, %2, %3, %4, %5, 2, '%6', '%7', 'T')")
                   .arg(n)
                   .arg(origem ? QString::number(origem) : QStringLiteral("NULL"))
                   .arg(destino ? QString::number(destino) : QStringLiteral("NULL"))
                   .arg(qt)
                   .arg(devolvida)
                   .arg(data.toString(QStringLiteral("dd.MM.yyyy")))
                   .arg(QLatin1String(tipo)));
  }
  int FItens = 0;
};

TEST_F(QuantidadeEmEstoque, IsTheQuantityOfThePositionWalkedItemByItem) {
  Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (3, 'POSTO 3')"));
  const QDate hoje = QDate::currentDate();
  const QDate mes1 = hoje.addMonths(-1), mes2 = hoje.addMonths(-2), proximo = hoje.addMonths(1);
  struct Caso {
    const char* nome;
    std::function<void()> movimento;
    double quantidade;
  };
  const Caso casos[] = {
      {"sem movimento", [] {}, 0},
      {"saldo gravado do mês anterior", [&] { Saldo(1, 1, mes1.year(), mes1.month(), 7); }, 7},
      {"itens do mês anterior sem reprocessar", [&] { Item("EAC", 0, 1, 5, mes1); }, 5},
      // Items up to the stored month are in its balance; those after it are added.
      {"saldo de dois meses atrás e itens depois",
       [&] {
         Saldo(1, 1, mes2.year(), mes2.month(), 10);
         Item("EAC", 0, 1, 100, mes2);
         Item("SPA", 1, 0, 4, mes1);
       },
       6},
      {"só neste mês", [&] { Item("EAC", 0, 2, 3, hoje), Item("ENF", 0, 2, 2.5, hoje); }, 5.5},
      {"saídas que zeram", [&] { Item("EAC", 0, 1, 4, hoje), Item("SCO", 1, 0, 4, hoje); }, 0},
      {"saídas além do saldo", [&] { Saldo(1, 1, mes1.year(), mes1.month(), 2), Item("SPA", 1, 0, 5, hoje); }, 0},
      // A negative opening with no item this month is kept, and the running total restarts.
      {"abertura negativa",
       [&] { Saldo(1, 1, mes1.year(), mes1.month(), -3), Saldo(1, 2, mes1.year(), mes1.month(), 5); }, 5},
      {"vários subestoques",
       [&] {
         Saldo(1, 1, mes1.year(), mes1.month(), 10);
         Item("SPA", 1, 0, 3, hoje);
         Item("ETR", 1, 2, 4, hoje);  // the entry side of a transfer
         Item("TRF", 2, 3, 50, hoje);  // moves nothing
         Item("EAC", 0, 3, 1, mes1);
       },
       12},
      {"devolução ao fornecedor e quantidade devolvida",
       [&] {
         Item("ENF", 0, 1, 10, hoje);
         Item("ENF", 1, 0, 4, hoje, 0, "D");
         Item("SPP", 1, 0, 5, hoje, 2);
       },
       3},
      {"competência futura", [&] { Item("EAC", 0, 1, 8, proximo); }, 0},
      // Across years: from a stored balance of 13 months ago, and from the first item with none.
      {"saldo de outro ano",
       [&] {
         Saldo(1, 1, hoje.addMonths(-13).year(), hoje.addMonths(-13).month(), 20);
         Item("SPA", 1, 0, 1, hoje.addMonths(-12));
         Item("SPA", 1, 0, 2, hoje.addMonths(-6));
       },
       17},
      {"itens de anos anteriores sem saldo",
       [&] {
         Item("EAC", 0, 2, 9, hoje.addMonths(-25));
         Item("SPA", 2, 0, 4, hoje.addMonths(-14));
         Item("EAC", 0, 2, 1, hoje);
       },
       6},
      {"códigos em minúsculas", [&] { Item("eac", 0, 1, 6, hoje), Item("spa", 1, 0, 2, hoje); }, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE"));
    Exec(db(), QStringLiteral("DELETE FROM ESTENTRADANF"));
    Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE"));
    c.movimento();
    bool ok = false, okCaminhada = false;
    EXPECT_DOUBLE_EQ(produtos::EstQuantidadeEmEstoque(s, 1, &ok), c.quantidade);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(produtos::GetPosicaoProdutoSubEstoque(s, 1, &okCaminhada).Quantidade, c.quantidade);
    EXPECT_TRUE(okCaminhada);
  }
}

// Quantities are added as the decimals they are stored as: entries of 0.1 and 0.2 and an exit
// of 0.3 leave nothing (a sum in binary floating point leaves about 5.6e-17).
TEST_F(QuantidadeEmEstoque, AddsTheStoredDecimalsExactly) {
  const QDate hoje = QDate::currentDate();
  Item("EAC", 0, 1, 0.1, hoje);
  Item("EAC", 0, 1, 0.2, hoje);
  Item("SPA", 1, 0, 0.3, hoje);
  bool ok = false;
  EXPECT_EQ(produtos::EstQuantidadeEmEstoque(s, 1, &ok), 0.0);
  EXPECT_TRUE(ok);
}

// The same barcode counts as taken when asked for product 2 and as free for product 1, which holds
// it. A product can therefore be saved again with its own code.
TEST_F(Servicos, BarcodesOfOtherProducts) {
  EXPECT_TRUE(produtos::EstBarCodeFabExiste(s, 2, QStringLiteral("7891000100103")).ComLinhas());
  EXPECT_TRUE(produtos::EstBarCodeFabExiste(s, 1, QStringLiteral("7891000100103")).SemLinhas());
  int produto = 0;
  EXPECT_TRUE(produtos::EstProdutoPorBarCode(s, QStringLiteral(" 7891000100103"), &produto).ComLinhas());
  EXPECT_EQ(produto, 1);
  // A temporary code is never one a product already holds.
  const QString primeiro = produtos::EstGeraCodeBarTemp(s, 1);
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CD_BARCODE = '%1' WHERE CODIGO = 2").arg(primeiro));
  // With the sequence back at its start, the next number would repeat the first code, now held by
  // product 2. Without the restart the two codes would differ anyway and the test would prove
  // nothing.
  Exec(db(), QStringLiteral("ALTER SEQUENCE GEN_EST_CODEBAR_TEMP RESTART WITH 0"));
  const QString segundo = produtos::EstGeraCodeBarTemp(s, 1);
  EXPECT_NE(segundo, primeiro);
  EXPECT_EQ(segundo.size(), 13);
}

TEST_F(Servicos, ReferenceData) {
  bool ok = false;
  const TEstInfoProdutosHospital info = produtos::EstGetDadosProdutoHospital(s, 2, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(info.CdGrupo, QStringLiteral("2.01"));
  EXPECT_EQ(info.Unidade, QStringLiteral("CX"));
  EXPECT_EQ(info.Apresentacao, QStringLiteral("AMPOLA 2 ML"));
  EXPECT_TRUE(info.Padronizado);
  // An unknown product is not a failure: the record comes back with code 0 and ok stays true, so
  // callers have to look at both.
  EXPECT_EQ(produtos::EstGetDadosProdutoHospital(s, 99, &ok).Codigo, 0);
  EXPECT_TRUE(ok);
}

}  // namespace
