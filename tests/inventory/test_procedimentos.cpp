// The stock procedures through plain SQL, against worked examples computed by hand.

#include "EstoqueTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace zq::test;

namespace {

struct Linha {
  int codigo;
  double quantidade, custo;
};

QList<Linha> reprocessa(const QSqlDatabase& db, int produto, int sub, int mes, int ano) {
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT CODIGO, QUANTIDADE, CUSTO FROM PP_EST_REPROCESSA_PRODUTO(%1,%2,%3,%4)")
                         .arg(produto)
                         .arg(sub)
                         .arg(mes)
                         .arg(ano)));
  QList<Linha> r;
  while (q.next()) r << Linha{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()};
  return r;
}

QVariantList linha(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
  QVariantList r;
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
  return r;
}

}  // namespace

// Entry 10 at 5.00, exit 4, entry 6 at 8.00, exit 4 of which 1 came back, all in November:
//   before each item: (0, 0), (10, 5), (6, 5), (12, (6*5 + 6*8)/12 = 6.5); closing (9, 6.5).
TEST_F(EstoqueTeste, CustoMedioMovelExemploCalculadoAMao) {
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  Item e = I(1, 0, 1, 10, 5.0, QDate(2025, 11, 1));
  Item s = I(1, 1, 0, 4, 0, QDate(2025, 11, 2));
  const int i1 = AddItem(nf, QStringLiteral("ENF"), e);
  const int i2 = AddItem(spa, QStringLiteral("SPA"), s);
  e.quantidade = 6;
  e.custo = 8.0;
  e.data = QDate(2025, 11, 3);
  const int i3 = AddItem(nf, QStringLiteral("ENF"), e);
  s.devolvida = 1;
  s.data = QDate(2025, 11, 4);
  const int i4 = AddItem(spa, QStringLiteral("SPA"), s);

  const QList<Linha> r = reprocessa(db(), 1, 1, 11, 2025);
  ASSERT_EQ(r.size(), 4);
  const Linha esperado[] = {{i1, 0, 0}, {i2, 10, 5}, {i3, 6, 5}, {i4, 12, 6.5}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r[k].codigo, esperado[k].codigo);
    EXPECT_DOUBLE_EQ(r[k].quantidade, esperado[k].quantidade);
    EXPECT_DOUBLE_EQ(r[k].custo, esperado[k].custo);
  }
  const QVariantList pos = linha(db(), QStringLiteral("SELECT QUANTIDADE, VALOR, CUSTO FROM PP_EST_POSICAO_PRODUTO(1,1,2025,11)"));
  EXPECT_DOUBLE_EQ(pos[0].toDouble(), 9);
  EXPECT_DOUBLE_EQ(pos[1].toDouble(), 58.5);
  EXPECT_DOUBLE_EQ(pos[2].toDouble(), 6.5);
  // Nothing of the product in the other sub-stock; December opens with November's close.
  EXPECT_TRUE(reprocessa(db(), 1, 2, 11, 2025).isEmpty());
  const QVariantList dez = linha(db(), QStringLiteral("SELECT QUANTIDADE, CUSTO FROM PP_EST_POSICAO_PRODUTO(1,1,2025,12)"));
  EXPECT_DOUBLE_EQ(dez[0].toDouble(), 9);
  EXPECT_DOUBLE_EQ(dez[1].toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(linha(db(), QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_PRODUTO(1,2025,11)"))[0].toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(linha(db(), QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_ULT_COM(1)"))[0].toDouble(), 8.0);

  // Summary: ENF 16 units worth 10*5 + 6*8 = 98; SPA 8 units out, 4*5 + 4*6.5 = 46, 1 back worth 6.5.
  const QVariantList sum = linha(db(), QStringLiteral(
      "SELECT ANO, MES, CD_GRUPO, QT_ENTRADAS_ENF, VL_ENTRADAS_ENF, QT_SAIDAS_SPA, VL_SAIDAS_SPA, QT_SAIDAS_SPA_DEV, "
      "VL_SAIDAS_SPA_DEV, QT_SAIDAS_SCO FROM PP_EST_SUMARIZA_PRODUTO(1,1,11,2025)"));
  ASSERT_EQ(sum.size(), 10);
  EXPECT_EQ(sum[0].toInt(), 2025);
  EXPECT_EQ(sum[1].toInt(), 11);
  EXPECT_EQ(sum[2].toString(), QStringLiteral("1.01"));
  EXPECT_DOUBLE_EQ(sum[3].toDouble(), 16);
  EXPECT_DOUBLE_EQ(sum[4].toDouble(), 98);
  EXPECT_DOUBLE_EQ(sum[5].toDouble(), 8);
  EXPECT_DOUBLE_EQ(sum[6].toDouble(), 46);
  EXPECT_DOUBLE_EQ(sum[7].toDouble(), 1);
  EXPECT_DOUBLE_EQ(sum[8].toDouble(), 6.5);
  EXPECT_DOUBLE_EQ(sum[9].toDouble(), 0);
  EXPECT_TRUE(linha(db(), QStringLiteral("SELECT ANO FROM PP_EST_SUMARIZA_PRODUTO(1,2,11,2025)")).isEmpty());
}

// A return invoice takes from its origin at the current average; an entry into an empty
// sub-stock takes its own cost; an entry without a cost comes in at the current average.
//   ENF 4 at 10.00 -> (4, 10); return invoice 1 -> (3, 10); EAC 3 without cost -> (6, 10);
//   exit 6 -> (0, 10); exit 2 -> (-2, 10); ENF 5 at 7.00 with Q <= 0 -> C = 7, (3, 7).
TEST_F(EstoqueTeste, NotaDeDevolucaoSaldoNegativoEEntradaSemCusto) {
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  AddNota(nf, QStringLiteral("E"));
  const int dev = est().EstGetNovoMovimentoByOperacao(opENF);
  AddNota(dev, QStringLiteral("d"));
  const int eac = est().EstGetNovoMovimentoByOperacao(opEAC);
  const int sai = est().EstGetNovoMovimentoByOperacao(opSCO);
  AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 4, 10.0, QDate(2025, 11, 1)));
  AddItem(dev, QStringLiteral("ENF"), I(1, 1, 0, 1, 10.0, QDate(2025, 11, 2)));
  AddItem(eac, QStringLiteral("EAC"), I(1, 0, 1, 3, 0, QDate(2025, 11, 3)));
  AddItem(sai, QStringLiteral("SCO"), I(1, 1, 0, 6, 0, QDate(2025, 11, 4)));
  AddItem(sai, QStringLiteral("SCO"), I(1, 1, 0, 2, 0, QDate(2025, 11, 5)));
  const int ult = AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 5, 7.0, QDate(2025, 11, 6)));
  // A transfer item moves nothing by itself.
  AddItem(est().EstGetNovoMovimentoByOperacao(opTRF), QStringLiteral("TRF"), I(1, 1, 2, 50, 0, QDate(2025, 11, 6)));

  const QList<Linha> r = reprocessa(db(), 1, 1, 11, 2025);
  ASSERT_EQ(r.size(), 6);
  const double q[] = {0, 4, 3, 6, 0, -2};
  for (int k = 0; k < 6; ++k) {
    EXPECT_DOUBLE_EQ(r[k].quantidade, q[k]) << k;
    EXPECT_DOUBLE_EQ(r[k].custo, k == 0 ? 0 : 10.0) << k;
  }
  EXPECT_EQ(r[5].codigo, ult);
  const QVariantList pos = linha(db(), QStringLiteral("SELECT QUANTIDADE, CUSTO FROM PP_EST_POSICAO_PRODUTO(1,1,2025,11)"));
  EXPECT_DOUBLE_EQ(pos[0].toDouble(), 3);
  EXPECT_DOUBLE_EQ(pos[1].toDouble(), 7);
  const QVariantList sum = linha(db(), QStringLiteral(
      "SELECT QT_ENTRADAS_ENF, QT_ENTRADAS_ENF_DEV, VL_ENTRADAS_ENF_DEV, QT_ENTRADAS_EAC, VL_ENTRADAS_EAC, "
      "QT_SAIDAS_SCO, VL_SAIDAS_SCO FROM PP_EST_SUMARIZA_PRODUTO(1,1,11,2025)"));
  EXPECT_DOUBLE_EQ(sum[0].toDouble(), 9);
  EXPECT_DOUBLE_EQ(sum[1].toDouble(), 1);
  EXPECT_DOUBLE_EQ(sum[2].toDouble(), 10);
  EXPECT_DOUBLE_EQ(sum[3].toDouble(), 3);
  EXPECT_DOUBLE_EQ(sum[4].toDouble(), 30);
  EXPECT_DOUBLE_EQ(sum[5].toDouble(), 8);
  EXPECT_DOUBLE_EQ(sum[6].toDouble(), 80);
  // The return invoice is not a purchase: the last purchase stays at 7.00.
  EXPECT_DOUBLE_EQ(linha(db(), QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_ULT_COM(1)"))[0].toDouble(), 7.0);
}

// The opening of a competence is the stored balance of the latest earlier one, carried
// through the items of any month between that has no stored row.
TEST_F(EstoqueTeste, AberturaDaCompetenciaVemDoSaldoAnterior) {
  Exec(db(), QStringLiteral("INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, CUSTOMEDIO) "
                            "VALUES (1, 1, 2025, 9, 20, 2.5)"));
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 20, 4.0, QDate(2025, 10, 10)));  // October: no stored row
  const int dez = AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 10, 1.0, QDate(2025, 12, 1)));
  // Items of August (before the stored row) do not count again.
  AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 99, 1.0, QDate(2025, 8, 1)));
  const QList<Linha> r = reprocessa(db(), 1, 1, 12, 2025);
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0].codigo, dez);
  EXPECT_DOUBLE_EQ(r[0].quantidade, 40);
  EXPECT_DOUBLE_EQ(r[0].custo, (20 * 2.5 + 20 * 4.0) / 40);
  // Over all sub-stocks the position sums quantities and values.
  Exec(db(), QStringLiteral("INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, CUSTOMEDIO) "
                            "VALUES (1, 2, 2025, 11, 10, 1.0)"));
  const QVariantList todos = linha(db(), QStringLiteral("SELECT QUANTIDADE, VALOR, CUSTO FROM PP_EST_POSICAO_PRODUTO(1,0,2025,12)"));
  EXPECT_DOUBLE_EQ(todos[0].toDouble(), 60);
  EXPECT_DOUBLE_EQ(todos[1].toDouble(), 50 + 80 + 10 + 10);
  EXPECT_DOUBLE_EQ(todos[2].toDouble(), 150.0 / 60);
}

TEST_F(EstoqueTeste, CompetenciaZeroVemDaDataDoMovimento) {
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  const int a = AddItem(nf, QStringLiteral("ENF"), I(1, 0, 1, 1, 1.0, QDate(2025, 11, 30)));
  Item fora = I(1, 0, 1, 1, 1.0, QDate(2025, 12, 1));
  fora.ano = 2025;
  fora.mes = 11;  // dated in December, booked to November
  const int b = AddItem(nf, QStringLiteral("ENF"), fora);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COMPETENCIA_ANO * 100 + COMPETENCIA_MES FROM ESTMOVIQUANTIDADE "
                                        "WHERE CODIGO = %1").arg(a)).toInt(), 202511);
  const QList<Linha> r = reprocessa(db(), 1, 1, 11, 2025);
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[1].codigo, b);
}

TEST_F(EstoqueTeste, LotesECodigosDeBarrasInconsistentes) {
  const int nf = est().EstGetNovoMovimentoByOperacao(opENF);
  Item lote = I(1, 0, 1, 5, 1.0, QDate(2025, 11, 3));
  lote.lote = QStringLiteral("L-01");
  AddItem(nf, QStringLiteral("ENF"), lote);
  lote.lote = QStringLiteral("L-02");
  AddItem(nf, QStringLiteral("ENF"), lote);
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, CONTROL) VALUES (1, 'L-02', %1)").arg(nf));
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT LOTE, CONTROL, CD_USUARIO_FRAC, QUANTIDADE, STATUS FROM "
                                    "PP_EST_GET_LOTES('01.11.2025 00:00:00', '01.01.2035 00:00:00') ORDER BY LOTE")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("L-01"));
  EXPECT_EQ(q.value(1).toInt(), nf);
  EXPECT_EQ(q.value(2).toInt(), 1);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 5);
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("C"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("E"));
  EXPECT_FALSE(q.next());

  // Only transfers say where a unit belongs. Unit 100 was transferred from 1 to 2 but sits
  // in 1; 102 was transferred too and is in place; 101 never moved (it stays, whatever the
  // main sub-stock); 104 entered 2 and then went out on a loan, so its last movement is no
  // transfer (it stays in 1); 103 is consumed.
  const int nfCb = est().EstGetNovoMovimentoByOperacao(opENF);
  const int str = est().EstGetNovoMovimentoByOperacao(opSTR);
  const int etr = est().EstGetNovoMovimentoByOperacao(opETR);
  const int spe = est().EstGetNovoMovimentoByOperacao(opSPE);
  Exec(db(), QStringLiteral("INSERT INTO ESTTRF (CONTROL, CONTROL_ENTRADA, CONTROL_SAIDA) VALUES (%1, %2, %3)")
                 .arg(est().EstGetNovoMovimentoByOperacao(opTRF))
                 .arg(etr)
                 .arg(str));
  auto unidade = [&](int control, const char* tipo, int origem, int destino, int codebar, int dia) {
    Item cb = I(1, origem, destino, 1, 0, QDate(2025, 11, dia));
    cb.codebar = codebar;
    AddItem(control, QString::fromLatin1(tipo), cb);
  };
  for (int codebar : {100, 102}) {
    unidade(nfCb, "ENF", 0, 1, codebar, 1);
    unidade(str, "STR", 1, 0, codebar, 4);
    unidade(etr, "ETR", 0, 2, codebar, 4);
  }
  unidade(nfCb, "ENF", 0, 2, 104, 1);
  unidade(spe, "SPE", 2, 0, 104, 6);
  for (const char* s : {"INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (100, 1)",
                        "INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (101, 2)",
                        "INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (102, 2)",
                        "INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE, IS_UTILIZADO) VALUES (103, 2, 'T')",
                        "INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_SUBESTOQUE) VALUES (104, 1)"})
    Exec(db(), QString::fromLatin1(s));
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT CD_BARCODE_ATUAL, CD_SUBESTOQUE_ATUAL FROM "
                                    "PP_EST_CODEBARTRFINCONSISTENTE(1) ORDER BY 1")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 100);
  EXPECT_EQ(q.value(1).toInt(), 2);
  EXPECT_FALSE(q.next());
}
