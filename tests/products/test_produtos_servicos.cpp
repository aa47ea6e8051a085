// The product services and procedures, through SQL on a real database.
#include "ProdutosTeste.h"
#include "products/ZQProdutosServices.h"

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
