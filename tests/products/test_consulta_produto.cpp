// The product consultation: the two procedures it reads (stock per sub-stock, consumption of
// the last months) on a real database, and the screen driven through its controls.
#include "ProdutosTeste.h"
#include "data/ZQBaseServices.h"
#include "data/ZQSql.h"
#include "products/ZQTelasProdutos.h"
#include "products/uConsultaDadosProduto.h"
#include "inventory/uModeloFormMateriais.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtMath>
#include <cmath>
#include <QTreeView>

using namespace zq;
using namespace zq::test;

namespace {

// Formats a number worked out at run time, such as an average that depends on today's day count,
// so it can be compared with the text of a label.
QString Valor(double v) { return TZQBaseServices::FormatFloat(QStringLiteral("#,0.00"), v); }
// The first day of the month `meses` months before the current one.
QDate InicioDoMes(int meses) {
  const QDate hoje = QDate::currentDate();
  // The date is moved to day 1 before the months are subtracted. From the 31st, addMonths could
  // land on a shorter month and clamp the day; from day 1 the shift is exact. On 15 March 2024,
  // InicioDoMes(4) gives 1 November 2023, and InicioDoMes(0) gives the first day of the current
  // month.
  return QDate(hoje.year(), hoje.month(), 1).addMonths(-meses);
}

// Fixture shared by the procedure tests and the screen tests. SetUp adds the names that the screen
// later shows beside codes, such as supplier 10 or sector 7. Stock is not created here: each test
// builds its own movements through Movimento and Nota, and does so before opening the screen.
class Consulta : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    // UPDATE OR INSERT with MATCHING leaves one row per key whether or not the base fixture
    // already stored that plan or list. The texts hold accented letters elsewhere in these tests,
    // so SQL literals are decoded as UTF-8.
    for (const char* sql : {
             "INSERT INTO FORNECED (REGISTRO, FORNECEDOR) VALUES (10, 'DISTRIBUIDORA CENTRAL')",
             "INSERT INTO FORNECED (REGISTRO, FORNECEDOR) VALUES (11, 'FARMA SUL')",
             "INSERT INTO SETORES (CODIGO, SETOR) VALUES (7, 'UTI ADULTO')",
             "UPDATE OR INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (901, 'PLANO OURO') MATCHING (COD)",
             "UPDATE OR INSERT INTO CONVENIOS (COD, CONVENIO) VALUES (902, 'PLANO PRATA') MATCHING (COD)",
             "UPDATE OR INSERT INTO ESTPORTARIA (PORTARIA, DESCRICAO) VALUES ('C1', 'LISTA C1') MATCHING (PORTARIA)",
         })
      Exec(db(), QString::fromUtf8(sql));
  }

  // A movement of one line of the product: stock in (destino) or out (origem). Its header
  // and line are confirmed unless told; the competence is the month of the date.
  int Movimento(const char* tipo, int produto, int origem, int destino, double quantidade, double valor,
                const QDate& data, bool confirmado = true, double devolvida = 0, const QDateTime& quando = {}) {
    // One number serves as the header's NUMERO and as the line's CODIGO and CONTROL, and Nota uses
    // it again for the invoice. The first movement of a test is 5001, because googletest builds a
    // new fixture object for each test.
    const int n = 5000 + ++FControl;
    const QString flag = confirmado ? QStringLiteral("T") : QStringLiteral("F");
    // Without an explicit time the header is stamped 08:00 plus one second per movement already
    // counted, so the eleventh movement of a test is at 08:00:11. Movements on the same day
    // therefore keep their order of creation. A given `quando` changes the header alone; the
    // line's date and competence still come from `data`.
    const QDateTime hora = quando.isValid() ? quando : data.startOfDay().addSecs(8 * 3600 + FControl);
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, DESCRICAO, DATAOPERACAO, TIPO_OPERACAO, REG_CONFIRMADO) "
                              "VALUES (%1, 'TESTE', '%2', '%3', '%4')")
                   .arg(n)
                   .arg(TZQBaseServices::FormatDateTimeDB(hora), QString::fromLatin1(tipo), flag));
    // The arguments fill the markers in rising order, and QString::arg reads two-digit markers, so
    // %10 is not %1 followed by a zero. %1 appears twice, which ties the line to its header. The
    // returned quantity goes in before the value, unlike the order of the method's parameters. A
    // sub-stock of 0 means none and is written as NULL, which is how a movement becomes a pure
    // entry or a pure exit.
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, "
                              "SUB_ESTOQUE_DESTINO, QUANTIDADE, QUANTIDADE_DEVOLVIDA, VALOR_TOTAL, DATA_MOVIMENTO, "
                              "TIPO_OPERACAO, COMPETENCIA_ANO, COMPETENCIA_MES, REG_CONFIRMADO) "
                              "VALUES (%1, %2, %1, %3, %4, %5, %6, %7, '%8', '%9', %10, %11, '%12')")
                   .arg(n)
                   .arg(produto)
                   .arg(origem ? QString::number(origem) : QStringLiteral("NULL"))
                   .arg(destino ? QString::number(destino) : QStringLiteral("NULL"))
                   .arg(TZQBaseServices::FormataValorSQL(quantidade))
                   .arg(TZQBaseServices::FormataValorSQL(devolvida))
                   .arg(TZQBaseServices::FormataValorSQL(valor))
                   .arg(TZQBaseServices::FormatDateDB(data), QString::fromLatin1(tipo))
                   .arg(data.year())
                   .arg(data.month())
                   .arg(flag));
    return n;
  }
  // An invoice entry of the product into sub-stock 1 from a supplier.
  int Nota(int produto, double quantidade, double valor, int fornecedor, const QDate& entrada,
           const char* tipoNota = "E", bool confirmada = true) {
    // Origin 0 and destination 1 make the invoice an entry into sub-stock 1. The movement must
    // come first, since its number becomes the key, the control and the "NF-" number of the
    // invoice row below.
    const int n = Movimento("ENF", produto, 0, 1, quantidade, valor, entrada, confirmada);
    // The issue date is set two days before the entry date, so a test can tell which of the two a
    // column or card shows. `tipoNota` goes to the invoice row alone; the movement stays an ENF
    // whatever its value.
    Exec(db(), QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CODIGONF, FORNECEDOR, DATAEMISSAO, DATAENTRADA, "
                              "ENTRADA_DEVOLUCAO_SAIDA, CONTROL) VALUES (%1, 'NF-%1', %2, '%3', '%4', '%5', %1)")
                   .arg(n)
                   .arg(fornecedor)
                   .arg(TZQBaseServices::FormatDateDB(entrada.addDays(-2)), TZQBaseServices::FormatDateDB(entrada),
                        QString::fromLatin1(tipoNota)));
    return n;
  }
  // Opens the screen and picks the product as a user would: the code is typed and the field is
  // left, and leaving it is what loads the data. Rows and simulated failures must be in place
  // before this call, or the first load will not see them.
  TfrmConsultaDadosProduto* AbreNoProduto(int produto) {
    auto* form = Abre<TfrmConsultaDadosProduto>();
    Type(form->ZQLkpCODIGO, QString::number(produto));
    Leave(form->ZQLkpCODIGO);
    return form;
  }

 private:
  // Counts the movements of the current test. It gives both their numbers and their seconds after
  // 08:00, so adding a movement in the middle of a test shifts those that follow.
  int FControl = 0;
};

// ---- The procedures -------------------------------------------------------------------

TEST_F(Consulta, StockPerSubStockAtTheCloseOfTheCompetenceMonthFirst) {
  const QDate hoje = QDate::currentDate();
  // The fifth day of last month, which puts the first entry in an earlier competence than the two
  // movements dated today.
  const QDate mesPassado = InicioDoMes(1).addDays(4);
  Movimento("EAC", 1, 0, 1, 10, 50, mesPassado);   // 10 at 5.00 into sub-stock 1
  Movimento("SCO", 1, 1, 0, 4, 0, hoje);           // 4 out of it this month
  Movimento("EAC", 1, 0, 2, 6, 48, hoje);          // 6 at 8.00 into sub-stock 2
  Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (3, 'ALMOXARIFADO')"));
  // Gives product 2 a stored balance of 5 in sub-stock 3 for January 2020 and no movement at all,
  // to show that a balance alone is enough for a row.
  Saldo(2, 3, 2020, 1, 5);                         // product 2: only a stored balance

  auto estoque = [&](int produto, const QDate& competencia) {
    return Rows(QStringLiteral("SELECT CD_SUBESTOQUE, NM_SUBESTOQUE, QUANTIDADE_ATUAL, VALOR_ATUAL FROM "
                               "PP_EST_GET_ESTOQUE_PRODUTO(%1, %2, %3)")
                    .arg(produto)
                    .arg(competencia.month())
                    .arg(competencia.year()));
  };
  const auto agora = estoque(1, hoje);
  ASSERT_EQ(agora.size(), 2);
  // 10 in less 4 out leaves 6, valued at the 5.00 of the entry: 30.00. The exit was stored with a
  // value of 0, so the amount cannot be a plain sum of the movements' values.
  EXPECT_EQ(agora[0], (QVariantList{1, QStringLiteral("FARMÁCIA"), 6.0, 30.0}));
  // 6 at 8.00 make 48.00. The two sub-stocks keep separate costs; one average for the whole
  // product would give 6.50 and 39.00 on both rows.
  EXPECT_EQ(agora[1], (QVariantList{2, QStringLiteral("POSTO 2"), 6.0, 48.0}));
  // Last month's close (month before year) holds only the first entry.
  const auto antes = estoque(1, mesPassado);
  ASSERT_EQ(antes.size(), 2);
  EXPECT_EQ(antes[0], (QVariantList{1, QStringLiteral("FARMÁCIA"), 10.0, 50.0}));
  // Sub-stock 2 received its first stock this month, yet it is still listed at last month's close,
  // with zero quantity and value instead of being left out.
  EXPECT_EQ(antes[1], (QVariantList{2, QStringLiteral("POSTO 2"), 0.0, 0.0}));
  // The balance from 2020 is carried forward to the current month, since nothing has moved since.
  ASSERT_EQ(estoque(2, hoje).size(), 1);
  EXPECT_EQ(estoque(2, hoje)[0].value(0), 3);
  Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME) VALUES (3, 'SEM MOVIMENTO')"));
  // With neither movement nor balance the procedure returns no row, not a row of zeros.
  EXPECT_TRUE(estoque(3, hoje).isEmpty());
}

// The consumption fixture: product 1 first moved on day 10 nine months ago; consumption
// exits (SPA, SPP, SCO, PDV) count net of returns; transfers, adjustments and unconfirmed
// lines do not.
class Consumo : public Consulta {
 protected:
  void SetUp() override {
    Consulta::SetUp();
    // Day 1 plus 9 days is the 10th. This entry is not consumption, but it sets the product's
    // first movement, which limits how far back the months go and how many days the oldest one
    // counts.
    Movimento("EAC", 1, 0, 1, 100, 200, InicioDoMes(9).addDays(9));
    Movimento("SPA", 1, 1, 0, 7, 0, InicioDoMes(8));
    Movimento("SPP", 1, 1, 0, 3, 0, InicioDoMes(4));
    // 5 out with 1 returned count as 4. With the 2 of the next line, the month two back totals
    // 6.0.
    Movimento("SPA", 1, 1, 0, 5, 0, InicioDoMes(2).addDays(4), true, 1);
    Movimento("SCO", 1, 1, 0, 2, 0, InicioDoMes(2).addDays(19));
    // This line and the next two fall in the month one back, where the expected consumption is 0.
    // Counting the transfer, the adjustment or the unconfirmed exit would show there as 50, 3 or
    // 9.
    Movimento("STR", 1, 1, 0, 50, 0, InicioDoMes(1));
    Movimento("SAC", 1, 1, 0, 3, 0, InicioDoMes(1));
    Movimento("SCO", 1, 1, 0, 9, 0, InicioDoMes(1), false);
    // Dated today and not on a fixed day, so it lies in the current month and never in the future,
    // even when the tests run on the 1st.
    Movimento("PDV", 1, 1, 0, 1.5, 0, QDate::currentDate());
  }
  // `meses` includes the current month: 5 asks for the months from four back up to today's.
  QList<QVariantList> Consumos(int produto, int meses) {
    return Rows(QStringLiteral("SELECT ANO, MES, CONSUMO, DIAS FROM PP_EST_GET_ULTIMOS_CONSUMOS(%1, %2)")
                    .arg(produto)
                    .arg(meses));
  }
  // Rows expected for the months `de` .. 0 months back, with their consumption.
  static QList<QVariantList> Esperado(int de, const QHash<int, double>& consumo) {
    // Builds the rows oldest first, as the procedure returns them. A month missing from `consumo`
    // still gets its row, with 0.0, because months without consumption count towards the average.
    QList<QVariantList> r;
    const QDate hoje = QDate::currentDate();
    for (int m = de; m >= 0; --m) {
      const QDate inicio = InicioDoMes(m);
      // The current month counts the days up to and including today; earlier months count whole.
      int dias = m == 0 ? hoje.day() : inicio.daysInMonth();
      // The first movement was on the 10th, so the nine days before it are dropped: a 30-day month
      // counts 21.
      if (m == 9) dias -= 9;  // counted from the first movement on
      r << QVariantList{inicio.year(), inicio.month(), consumo.value(m, 0.0), dias};
    }
    return r;
  }
};

TEST_F(Consumo, LastMonthsCountConsumptionExitsAndTheirDays) {
  EXPECT_EQ(Consumos(1, 5), Esperado(4, {{4, 3.0}, {2, 6.0}, {0, 1.5}}));
  // Twelve months are asked for, but the rows begin at the first movement, nine months back, so
  // ten come out.
  EXPECT_EQ(Consumos(1, 12), Esperado(9, {{8, 7.0}, {4, 3.0}, {2, 6.0}, {0, 1.5}}));
  EXPECT_TRUE(Consumos(2, 5).isEmpty()) << "a product that never moved has no months";
  // Asking for zero months gives no rows, not even the current month.
  EXPECT_TRUE(Consumos(1, 0).isEmpty());
}

TEST_F(Consumo, TheScreenShowsTheAverageAndTheTwelveMonthChart) {
  auto* form = AbreNoProduto(1);
  ASSERT_EQ(form->ZQDsConsumo->RecordCount(), 5);
  // Rows 0 to 4 are the months four back to today's, so row 2 is the month with 6.0.
  EXPECT_EQ(form->grdConsumo->CellText(2, QStringLiteral("CONSUMO")), QStringLiteral("6,00"));
  int dias = 0;
  // The consumption is left empty because just the day counts are summed here.
  for (const QVariantList& r : Esperado(4, {})) dias += r[3].toInt();
  // 10.5 is 3 + 6 + 1.5, the consumption of the five months shown. It is spread over all their
  // days, including the months with none: over 135 days, 10.5 / 135 * 30 gives 2,33.
  EXPECT_EQ(form->lblConsumoMedio->text(), QStringLiteral("Consumo médio (30 dias): ") + Valor(10.5 / dias * 30));
  QBarSet* barras = form->ConsumoAnual();
  ASSERT_NE(barras, nullptr);
  // The chart reaches further back than the grid, so the 7.0 of eight months ago appears here
  // while it stays out of the average. It has ten bars, as the product first moved nine months
  // ago.
  const auto doze = Esperado(9, {{8, 7.0}, {4, 3.0}, {2, 6.0}, {0, 1.5}});
  ASSERT_EQ(barras->count(), doze.size());
  for (int i = 0; i < barras->count(); ++i) EXPECT_DOUBLE_EQ(barras->at(i), doze[i][2].toDouble()) << i;
  const auto eixos = form->chtConsumo->chart()->axes(Qt::Horizontal);
  ASSERT_EQ(eixos.size(), 1);
  const QStringList meses = qobject_cast<QBarCategoryAxis*>(eixos[0])->categories();
  ASSERT_EQ(meses.size(), doze.size());
  EXPECT_EQ(meses.first(), InicioDoMes(9).toString(QStringLiteral("MM/yy")));
  EXPECT_EQ(meses.last(), QDate::currentDate().toString(QStringLiteral("MM/yy")));
}

// At the window's first size: twelve month labels, each within its bar's width and in the
// space under the plot, and every tab title whole.
TEST_F(Consumo, AtItsFirstSizeTheChartShowsEveryMonthAndEveryTabTitleIsWhole) {
  // The base data gives ten months. An entry eleven months back moves the first movement earlier
  // and fills the axis with twelve labels, the tightest case for their width.
  Movimento("EAC", 1, 0, 1, 50, 100, InicioDoMes(11));
  Movimento("SPA", 1, 1, 0, 4, 0, InicioDoMes(10));
  auto* form = AbreNoProduto(1);
  // The pages are brought to the front and the layout is left to settle before anything is
  // measured, since the geometry of a page not yet shown may not be final.
  form->pgcConsulta->setCurrentWidget(form->pgcEstoque);
  form->pgcEstoque->setCurrentIndex(3);
  Settle();
  for (QTabWidget* abas : {form->pgcConsulta, form->pgcEstoque}) {
    const QTabBar* barra = abas->tabBar();
    // A tab that does not fit the window lies partly or wholly outside the bar's own rectangle,
    // which is what this catches.
    for (int i = 0; i < barra->count(); ++i)
      EXPECT_TRUE(barra->rect().contains(barra->tabRect(i))) << barra->tabText(i).toStdString();
  }
  QChart* grafico = form->chtConsumo->chart();
  // value(0) gives null when the chart has no horizontal axis, so the check below fails cleanly
  // instead of reading past the list.
  auto* meses = qobject_cast<QBarCategoryAxis*>(grafico->axes(Qt::Horizontal).value(0));
  ASSERT_NE(meses, nullptr);
  ASSERT_EQ(meses->count(), 12);
  const QFontMetricsF fm(meses->labelsFont());
  // The labels may be drawn at an angle, so their size on screen has to be worked out from the
  // font size and this angle.
  const double angulo = qDegreesToRadians(double(meses->labelsAngle()));
  // The axis divides the plot's width equally among the categories; this is one month's share.
  const double porMes = grafico->plotArea().width() / meses->count();
  const double abaixo = grafico->size().height() - grafico->plotArea().bottom();
  for (const QString& mes : meses->categories()) {
    SCOPED_TRACE(mes.toStdString());
    const double largura = fm.horizontalAdvance(mes), altura = fm.height();
    // Width of the box around a rotated text. A label 40 wide and 16 high needs 40 by 16 when
    // level, but 16 by 40 at 90 degrees. The width must fit one month's share, and the height,
    // checked next, the space below the plot.
    EXPECT_LE(std::abs(std::cos(angulo)) * largura + std::abs(std::sin(angulo)) * altura, porMes);
    EXPECT_LE(std::abs(std::sin(angulo)) * largura + std::abs(std::cos(angulo)) * altura, abaixo);
  }
}

// ---- The screen ---------------------------------------------------------------------------

TEST(ConsultaTextos, EveryOperationCodeHasATextAndNoDayGivesNoAverage) {
  // A code without a text of its own would come back as "Operação ..." and fail both prefixes, so
  // an operation added to the system needs adding here and to TextoOperacao.
  for (const char* codigo : {"SPA", "SPP", "SCO", "STR", "SAC", "PDV", "SPV", "SDE", "SPE", "SPD", "SAD", "ETR", "END",
                             "EDE", "EAC", "ENF", "EEI", "EPD", "EMP"}) {
    SCOPED_TRACE(codigo);
    const QString texto = TfrmConsultaDadosProduto::TextoOperacao(QString::fromLatin1(codigo));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Entrada")) || texto.startsWith(QStringLiteral("Saída"))) << texto.toStdString();
  }
  // Surrounding spaces and letter case do not matter to the lookup.
  EXPECT_EQ(TfrmConsultaDadosProduto::TextoOperacao(QStringLiteral(" enf ")), QStringLiteral("Entrada por nota fiscal"));
  EXPECT_EQ(TfrmConsultaDadosProduto::TextoOperacao(QStringLiteral("SAD")), QStringLiteral("Saída por doação"));
  EXPECT_EQ(TfrmConsultaDadosProduto::TextoOperacao(QStringLiteral("XYZ")), QStringLiteral("Operação XYZ"));
  EXPECT_EQ(TfrmConsultaDadosProduto::TextoOperacao(QString()), QStringLiteral("Operação não informada"));
  EXPECT_EQ(TfrmConsultaDadosProduto::ConsumoMedio30Dias(0, 0), 0.0);
  // With no days there is nothing to divide by, and the result is 0 even though something was
  // consumed.
  EXPECT_EQ(TfrmConsultaDadosProduto::ConsumoMedio30Dias(12, 0), 0.0);
  // 12 in 60 days is 0.2 a day, or 6 in 30 days.
  EXPECT_DOUBLE_EQ(TfrmConsultaDadosProduto::ConsumoMedio30Dias(12, 60), 6.0);
}

TEST_F(Consulta, ShowsTheProductItsPricesAndItsStock) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 2.5, CONTROLADO_PORTARIA = 'C1', "
                            "OBSERVACAO = 'GUARDAR EM LOCAL SECO' WHERE CODIGO = 1"));
  Exec(db(), QStringLiteral("INSERT INTO EST_DCB (CODIGO, DESCRICAO) VALUES (1, 'ALGODÃO')"));
  Exec(db(), QStringLiteral("INSERT INTO EST_PRODUTOS_PRINCIPIO (CD_PRODUTO, CD_PRINCIPIO) VALUES (1, 1)"));
  // The stored price matches its method: 2.5 of average cost plus 35 per cent is 3.375.
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, "
                            "PERCENTUAL_VENDA, VALOR) VALUES (1, 901, '3', 35, 3.375)"));
  // 'X' is no known method, which leads to the "INDEFINIDO" text below. The value is above a
  // thousand so that the currency text includes its grouping.
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, "
                            "PERCENTUAL_VENDA, VALOR) VALUES (1, 902, 'X', 0, 1234.5)"));
  Movimento("EAC", 1, 0, 1, 10, 50, QDate::currentDate());
  Movimento("EAC", 1, 0, 2, 6, 48, QDate::currentDate());

  auto* form = AbreNoProduto(1);
  EXPECT_EQ(form->ProdutoPesquisado(), 1);
  EXPECT_EQ(form->ZQLkpCODIGO->Display()->text(), QStringLiteral("GAZE ESTÉRIL"));
  EXPECT_EQ(form->edtCustoUnitario->text(), QStringLiteral("2,5000"));
  EXPECT_EQ(form->lkpUnidade->Display()->text(), QStringLiteral("UNIDADE"));
  EXPECT_EQ(form->lkpGrupo->Display()->text(), QStringLiteral("CURATIVOS"));
  EXPECT_EQ(form->lkpPortaria->Display()->text(), QStringLiteral("LISTA C1"));
  EXPECT_EQ(form->edtConcentracao->text(), QStringLiteral("PACOTE 10"));
  EXPECT_EQ(form->mmoObservacao->toPlainText(), QStringLiteral("GUARDAR EM LOCAL SECO"));
  EXPECT_TRUE(form->rbAtivoSim->isChecked());
  // The fields display data and must not accept typing.
  EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->edtCustoUnitario));
  ASSERT_EQ(form->ZQDsPrincipios->RecordCount(), 1);
  EXPECT_EQ(form->grdPrincipios->CellText(0, QStringLiteral("DESCRICAO")), QStringLiteral("ALGODÃO"));

  auto* precos = form->ZQDBGrdValoresProdutos;
  ASSERT_EQ(form->ZQDsValoresProdutos->RecordCount(), 2);
  EXPECT_EQ(precos->CellText(0, QStringLiteral("NM_CONVENIO")), QStringLiteral("901 - PLANO OURO"));
  EXPECT_EQ(precos->CellText(0, QStringLiteral("PERCENTUAL_VENDA")), QStringLiteral("35,00"));
  EXPECT_EQ(precos->CellText(0, QStringLiteral("METODO_CALCULO")), QStringLiteral("PERCENTUAL SOBRE O CUSTO MÉDIO"));
  EXPECT_EQ(precos->CellText(1, QStringLiteral("METODO_CALCULO")), QStringLiteral("INDEFINIDO"));
  EXPECT_EQ(precos->CellText(1, QStringLiteral("VALOR")), TZQBaseServices::FormatCurrency(1234.5));

  ASSERT_EQ(form->ZQDsEstoque->RecordCount(), 2);
  EXPECT_EQ(form->grdEstoque->CellText(1, QStringLiteral("NM_SUBESTOQUE")), QStringLiteral("POSTO 2"));
  // The totals add up the sub-stocks: 10 + 6 units, and 50 + 48 in value.
  EXPECT_EQ(form->lblSaldoQuantidade->text(), QStringLiteral("16,00"));
  EXPECT_EQ(form->lblSaldoValor->text(), QStringLiteral("98,00"));

  // The radio group only shows the flag; the stock tab opens on its first inner tab.
  form->rbAtivoNao->click();
  EXPECT_TRUE(form->rbAtivoSim->isChecked());
  EXPECT_FALSE(form->rbAtivoNao->isChecked());
  // The inner tab is moved away from the first while the outer one is elsewhere, so the return to
  // 0 must come from switching to the stock tab.
  form->pgcEstoque->setCurrentIndex(3);
  form->pgcConsulta->setCurrentIndex(1);
  EXPECT_EQ(form->pgcEstoque->currentIndex(), 0);
  EXPECT_EQ(dialogs.Count(), 0) << Joined().toStdString();
}

TEST_F(Consulta, PurchasesEntriesAndTheLastMovements) {
  const QDate hoje = QDate::currentDate();
  // Six invoices, one a day from 30 to 25 days ago, with quantities 10 to 15 and values 20 to 120.
  // Even ones come from supplier 10 and odd ones from 11, so each row can be recognised by any of
  // its columns.
  for (int i = 0; i < 6; ++i) Nota(1, 10 + i, 20 * (i + 1), i % 2 ? 11 : 10, hoje.addDays(-30 + i));
  // Newer than the six above and with no quantity, so it comes first in both lists and its unit
  // cost has no divisor.
  const int semQuantidade = Nota(1, 0, 15, 10, hoje.addDays(-20));
  Nota(1, 3, 9, 10, hoje.addDays(-1), "D");           // a return invoice is no purchase
  Nota(1, 99, 99, 10, hoje.addDays(-1), "E", false);  // nor an unconfirmed one
  Nota(2, 5, 5, 10, hoje);                            // another product's
  // Expected as the last entry although the return invoice and the unconfirmed one carry a later
  // date: neither of those counts as an entry here.
  const int ultimaEntrada = Movimento("EEI", 1, 0, 2, 4, 12, hoje.addDays(-3));
  const QDateTime ontem = hoje.addDays(-1).startOfDay().addSecs(10 * 3600);
  const int saida = Movimento("SPA", 1, 1, 0, 2, 0, hoje.addDays(-1), true, 0, ontem);
  // A second line under the same header, written directly because Movimento makes a new header for
  // each line. Together they give 2 + 1.5 = 3.5.
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, QUANTIDADE, "
                            "DATA_MOVIMENTO, TIPO_OPERACAO, REG_CONFIRMADO) VALUES (9999, 1, %1, 1, 1.5, CURRENT_DATE, "
                            "'SPA', 'T')")
                 .arg(saida));
  Exec(db(), QStringLiteral("INSERT INTO ESTMOVIMENTOS (CODIGO, CONTROL, SETOR, REG_CONFIRMADO) VALUES (1, %1, 7, 'T')")
                 .arg(saida));
  // An older exit registered later (a higher control number) is not the last one.
  Movimento("SDE", 1, 1, 0, 1, 0, hoje.addDays(-5), true, 0, ontem.addDays(-4));

  auto* form = AbreNoProduto(1);
  // The five latest confirmed invoices of the product, newest first.
  auto* compras = form->grdUltimasCompras;
  // Seven invoices qualify, the six of the loop and the one without quantity; the grid keeps the
  // five newest.
  ASSERT_EQ(form->ZQDataSetUltimasCompras->RecordCount(), 5);
  EXPECT_EQ(form->ZQDataSetUltimasCompras->RowValue(0, QStringLiteral("CONTROL")).toInt(), semQuantidade);
  EXPECT_EQ(compras->CellText(0, QStringLiteral("CUSTO_UNITARIO")), QStringLiteral("0,0000"));
  EXPECT_EQ(compras->CellText(1, QStringLiteral("QUANTIDADE")), QStringLiteral("15,00"));
  // 120 divided by 15 units.
  EXPECT_EQ(compras->CellText(1, QStringLiteral("CUSTO_UNITARIO")), QStringLiteral("8,0000"));
  EXPECT_EQ(compras->CellText(1, QStringLiteral("VALOR_TOTAL")), QStringLiteral("120,00"));
  EXPECT_EQ(compras->CellText(1, QStringLiteral("NM_FORNECEDOR")), QStringLiteral("FARMA SUL"));
  EXPECT_EQ(compras->CellText(1, QStringLiteral("DATAENTRADA")), hoje.addDays(-25).toString(QStringLiteral("dd/MM/yyyy")));
  // The last row shown is the loop's third invoice (i = 2), with 10 + 2 units; the two older ones
  // are cut off.
  EXPECT_EQ(compras->CellText(4, QStringLiteral("QUANTIDADE")), QStringLiteral("12,00"));

  // The label takes its time from the movement's header, so the expected text rebuilds it: the
  // number less 5000 is the seconds that Movimento added to 08:00.
  EXPECT_EQ(form->lblUltimaEntrada->text(),
            QStringLiteral("Quantidade: 4,00    Valor total: %1\nData: %2\nOperação: Entrada por estoque inicial")
                .arg(TZQBaseServices::FormatCurrency(12),
                     hoje.addDays(-3).startOfDay().addSecs(8 * 3600 + (ultimaEntrada - 5000)).toString(
                         QStringLiteral("dd/MM/yyyy hh:mm"))));
  // Both lines of the exit count; its sector comes from its context row.
  EXPECT_EQ(form->lblUltimaSaida->text(),
            QStringLiteral("Quantidade: 3,50\nData: %1\nOperação: Saída por paciente\nSetor: 7 - UTI ADULTO")
                .arg(ontem.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));

  // Every confirmed entry invoice of the product, newest entry first, each with its card.
  QStandardItemModel* entradas = qobject_cast<QStandardItemModel*>(form->grdEntradas->model());
  // All seven qualifying invoices are here, without the limit of five that the purchases grid has.
  ASSERT_EQ(entradas->rowCount(), 7);
  EXPECT_EQ(entradas->item(0, 0)->text(), QStringLiteral("NF-%1").arg(semQuantidade));
  EXPECT_EQ(entradas->item(0, 1)->text(), QStringLiteral("10 - DISTRIBUIDORA CENTRAL"));
  EXPECT_EQ(entradas->item(0, 2)->text(), hoje.addDays(-20).toString(QStringLiteral("dd/MM/yyyy")));
  ASSERT_EQ(entradas->item(0, 0)->rowCount(), 1);
  // The issue date is 22 days ago because Nota places it two days before the entry.
  EXPECT_EQ(entradas->item(0, 0)->child(0)->text(),
            QStringLiteral("Emissão: %1    Controle: %2    Operação: Entrada por nota fiscal")
                .arg(hoje.addDays(-22).toString(QStringLiteral("dd/MM/yyyy")))
                .arg(semQuantidade));
  EXPECT_EQ(entradas->item(1, 1)->text(), QStringLiteral("11 - FARMA SUL"));
  EXPECT_EQ(entradas->item(6, 2)->text(), hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
  EXPECT_TRUE(form->grdEntradas->isExpanded(entradas->index(0, 0)));
  EXPECT_EQ(dialogs.Count(), 0) << Joined().toStdString();
}

TEST_F(Consulta, AProductWithoutMovementsShowsEmptyGridsAndZeroTotals) {
  auto* form = AbreNoProduto(2);
  EXPECT_EQ(form->ProdutoPesquisado(), 2);
  for (TZQDataSet* ds : {form->ZQDsEstoque, form->ZQDataSetUltimasCompras, form->ZQDsConsumo, form->ZQDsEntradas,
                         form->ZQDsValoresProdutos}) {
    // An open dataset without rows means the query ran and found nothing. After a failed query the
    // dataset stays closed, and the total is blank instead of "0,00".
    EXPECT_TRUE(ds->Active());
    EXPECT_TRUE(ds->IsEmpty());
  }
  EXPECT_EQ(form->lblSaldoQuantidade->text(), QStringLiteral("0,00"));
  EXPECT_EQ(form->lblSaldoValor->text(), QStringLiteral("0,00"));
  EXPECT_EQ(form->lblConsumoMedio->text(), QStringLiteral("Consumo médio (30 dias): 0,00"));
  EXPECT_EQ(form->lblUltimaEntrada->text(), QStringLiteral("Nenhuma entrada registrada."));
  EXPECT_EQ(form->lblUltimaSaida->text(), QStringLiteral("Nenhuma saída registrada."));
  // The chart keeps its bar set even with nothing to draw; it is just empty.
  ASSERT_NE(form->ConsumoAnual(), nullptr);
  EXPECT_EQ(form->ConsumoAnual()->count(), 0);
  EXPECT_EQ(dialogs.Count(), 0) << Joined().toStdString();
}

TEST_F(Consulta, AnUnknownCodeIsRefusedAndClearsWhatWasShown) {
  Movimento("EAC", 1, 0, 1, 10, 50, QDate::currentDate());
  auto* form = AbreNoProduto(1);
  // Confirms there was something on the screen, or the clearing checked below would prove nothing.
  ASSERT_EQ(form->ZQDsEstoque->RecordCount(), 1);
  Type(form->ZQLkpCODIGO, QStringLiteral("777"));
  Leave(form->ZQLkpCODIGO);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O Código do produto que foi informado, não esta cadastrado no banco de dados"));
  // After a typed code is refused, the user is put back in the field to correct it.
  EXPECT_EQ(Focused(), form->ZQLkpCODIGO);
  // 0 stands for no product chosen.
  EXPECT_EQ(form->ProdutoPesquisado(), 0);
  EXPECT_TRUE(form->ZQDsEstoque->IsEmpty());
  EXPECT_EQ(form->lblSaldoQuantidade->text(), QStringLiteral("0,00"));
  // With no product on the screen, neither answer about its being active may stay marked.
  EXPECT_FALSE(form->rbAtivoSim->isChecked());
  EXPECT_FALSE(form->rbAtivoNao->isChecked());
}

// The price, stock and purchase grids show each title and value whole.
TEST_F(Consulta, ThePriceStockAndPurchaseGridsShowTheirTitlesAndValuesWhole) {
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, "
                            "PERCENTUAL_VENDA, VALOR) VALUES (1, 901, '2', 35, 3.375)"));
  // Long names and a large amount put the columns under pressure: 26400 over 1200 units is 22
  // each.
  Exec(db(), QStringLiteral("UPDATE FORNECED SET FORNECEDOR = 'DISTRIBUIDORA SÃO JOÃO DE MEDICAMENTOS' WHERE REGISTRO = 10"));
  Exec(db(), QStringLiteral("UPDATE ESTSUBESTOQUE SET DESCRICAO = 'POSTO DE ENFERMAGEM 2º ANDAR' WHERE CODIGO = 1"));
  Nota(1, 1200, 26400, 10, QDate::currentDate());
  auto* form = AbreNoProduto(1);
  for (TZQDBGrid* g : {form->ZQDBGrdValoresProdutos, form->grdEstoque, form->grdUltimasCompras}) {
    // Its tab shown.
    for (QWidget* w = g; w && w != form; w = w->parentWidget())
      if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget())) pilha->setCurrentWidget(w);
    // The column widths are read after the page is in front and laid out.
    Settle();
    // Without rows the loop over the values would pass without checking anything.
    ASSERT_GT(g->DataSet()->RecordCount(), 0);
    // Qt's styles leave the focus frame margin plus one pixel on each side of an item's text, so
    // the text needs that much more than its own width.
    const int margens = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
      const int margemTitulo = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader());
      EXPECT_LE(g->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + margemTitulo, g->columnWidth(c))
          << titulo.toStdString();
      for (int i = 0; i < g->DataSet()->RecordCount(); ++i) {
        const QString texto = g->CellText(i, g->FieldOf(c));
        EXPECT_LE(g->fontMetrics().horizontalAdvance(texto) + margens, g->columnWidth(c)) << texto.toStdString();
      }
    }
  }
}

// Alt with the letter of "Produto:" and of "Princípio Ativo:" reaches the product and the
// grid of principles.
TEST_F(Consulta, TheMnemonicsOfTheLabelsReachTheirControls) {
  auto* form = AbreNoProduto(1);
  // The list type is written out because the two controls have different classes and no common
  // type would be deduced.
  for (QWidget* controle : std::initializer_list<QWidget*>{form->ZQLkpCODIGO, form->grdPrincipios}) {
    // The focus starts elsewhere, so a mnemonic that does nothing cannot pass because its control
    // already had the focus.
    Focus(form->btnConsultar);
    ASSERT_TRUE(PressLabelMnemonic(controle)) << "no label names " << controle->metaObject()->className();
    EXPECT_EQ(Focused(), controle);
  }
}

TEST_F(Consulta, VisualizarProdutoShowsOneProductAndLocksTheChoice) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET FL_ATIVO = 'F' WHERE CODIGO = 2"));
  Movimento("EAC", 2, 0, 1, 3, 6, QDate::currentDate());
  // As a stock screen opens it: by class name, the product handed over by name too.
  QWidget* tela = nullptr;
  // If the class name is not in the table, `tela` stays null, the cast gives null and the
  // assertion below stops the test.
  for (const TZQFabricaTela& t : TelasProdutos())
    if (QLatin1String(t.Classe) == QLatin1String("TfrmConsultaDadosProduto")) tela = t.Cria(nullptr);
  auto* form = Keep(qobject_cast<TfrmConsultaDadosProduto*>(tela));
  ASSERT_NE(form, nullptr);
  Show(form);
  // Calling by name works just when the method is known to Qt's meta-object system with this exact
  // signature. Renaming it or changing the int compiles here, but makes the call return false.
  ASSERT_TRUE(QMetaObject::invokeMethod(form, "VisualizarProduto", Q_ARG(int, 2)));
  Settle();
  EXPECT_TRUE(form->FoiChamado());
  EXPECT_EQ(form->ProdutoPesquisado(), 2);
  EXPECT_TRUE(form->rbAtivoNao->isChecked()) << "an inactive product is shown as such";
  EXPECT_EQ(form->lblSaldoQuantidade->text(), QStringLiteral("3,00"));
  EXPECT_FALSE(form->ZQLkpCODIGO->isEnabled());
  EXPECT_FALSE(form->btnConsultar->isEnabled());
  // Neither the key nor the search can be reached.
  form->ZQLkpCODIGO->ClickButton();
  // The search button of the locked field opened no window.
  EXPECT_TRUE(modal.Shown().isEmpty());
  EXPECT_EQ(dialogs.Count(), 0);

  // A code that does not exist: the warning, nothing shown, and the focus stays where it was.
  auto* outro = Abre<TfrmConsultaDadosProduto>();
  // Puts the focus on a known control, whose place is then compared after the refusal.
  outro->pgcConsulta->setFocus();
  Settle();
  QWidget* antes = Focused();
  outro->VisualizarProduto(555);
  Settle();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O Código do produto que foi informado, não esta cadastrado no banco de dados"));
  // Unlike a code typed by the user, one handed over by another screen does not pull the focus to
  // the code field.
  EXPECT_EQ(Focused(), antes);
  EXPECT_EQ(outro->ProdutoPesquisado(), 0);
  EXPECT_TRUE(outro->ZQDsDetalhesProduto->IsEmpty());
  EXPECT_TRUE(outro->ZQDsEstoque->IsEmpty());
}

// A stock screen opens the consultation of a product by its class name, as the module has
// registered it: the real screen, modal, on that product and locked to it, freed when it closes.
TEST_F(Consulta, AStockScreenOpensTheConsultationOfItsProduct) {
  Movimento("EAC", 2, 0, 1, 3, 6, QDate::currentDate());
  const TelasRegistradas telas(TelasProdutos());
  ASSERT_TRUE(telas.Registradas());
  TfrmModeloFormMateriais estoque;
  // QPointer turns null when its object is destroyed, which is how the end of the test knows the
  // screen was freed.
  QPointer<TfrmConsultaDadosProduto> aberta;
  // These starting values match none of the expected ones, so a screen that never opens fails the
  // checks.
  int produto = -1;
  bool travada = false;
  QString saldo;
  // Runs while the modal screen is open. What is to be checked is copied out here, because the
  // screen no longer exists once ConsultarProduto returns.
  modal.Expect([&](QWidget* w) {
    aberta = qobject_cast<TfrmConsultaDadosProduto*>(w);
    if (!aberta) return;
    produto = aberta->ProdutoPesquisado();
    travada = aberta->FoiChamado() && !aberta->ZQLkpCODIGO->isEnabled();
    saldo = aberta->lblSaldoQuantidade->text();
  });
  estoque.ConsultarProduto(2);
  EXPECT_EQ(produto, 2);
  EXPECT_TRUE(travada);
  EXPECT_EQ(saldo, QStringLiteral("3,00"));
  EXPECT_TRUE(aberta.isNull());
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(Consulta, AQueryThatFailsIsToldOnceAndShowsNoFalseZero) {
  Movimento("EAC", 1, 0, 1, 10, 50, QDate::currentDate());
  // Just the stock query fails; the others of the same load still run, as the last entry checked
  // below shows.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("PP_EST_GET_ESTOQUE_PRODUTO")); });
  auto* form = AbreNoProduto(1);
  // Removed once the first load is over, so that the button further down can repeat the query with
  // success.
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1) << Joined().toStdString();
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível consultar todos os dados do produto 1: ")))
      << dialogs.Last().text.toStdString();
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("falha simulada")));
  EXPECT_FALSE(form->ZQDsEstoque->Active());
  EXPECT_TRUE(form->lblSaldoQuantidade->text().isEmpty()) << "could not ask is not a balance of zero";
  EXPECT_EQ(form->lblUltimaEntrada->text().left(16), QStringLiteral("Quantidade: 10,0"));
  EXPECT_TRUE(form->btnConsultar->isEnabled());
  // The wait cursor must be gone after a failure too, or the application would go on looking busy.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  dialogs.Clear();
  // The code is still in the field, so the button alone repeats the load, and the blank total
  // becomes the real balance.
  form->btnConsultar->click();
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(form->lblSaldoQuantidade->text(), QStringLiteral("10,00"));
}

}  // namespace
