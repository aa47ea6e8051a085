// The label printing screen on a real database: the lots of an entry, marking and narrowing
// them, the labels that reach a printer (a device file, a closed port), and the preview.

#include "forms/ZQDBGrid.h"
#include "labels/uImprimeEtiquetas.h"
#include "data/ZQSql.h"
#include "labels/ZQTelasEtiquetas.h"
#include "inventory/uModeloFormMateriais.h"
#include "support/ZQScreenTest.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace zq::test {
namespace {

constexpr int kEntrada = 500;

class ImprimeEtiquetas : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* sql : {
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1', 'MATERIAIS', 'T')",
             "INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
             "INSERT INTO EST_FABRICANTE (CD_FABRICANTE, NM_FABRICANTE) VALUES (1, 'LABORATÓRIO BRASIL')",
             "INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, CD_UNIDADE, "
             "FL_MAT_MED, DT_CADASTRO) VALUES (1, 'GAZE ESTÉRIL', '1', 'PACOTE 10', 'UN', 'MAT', '01.01.2020')",
             "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, CONCENTRACAO, CD_PRODUTO_HOSP, CD_FABRICANTE) "
             "VALUES (1, 'GAZE', '1', 'UN', 'PACOTE', 1, 1)",
             // No manufacturer: its units cannot make labels.
             "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, CONCENTRACAO, CD_PRODUTO_HOSP) "
             "VALUES (2, 'SERINGA', '1', 'UN', '10 ML', 1)",
             // Two lots of product 1 whose ranges overlap: L1 holds 101-110 and 121-130, A"B'C 111-120
             // (a lot text with both quotes: SQL's and EPL2's).
             "INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, CONTROL, CD_USUARIO_FRACAO, QUANTIDADE) "
             "VALUES (1, 'L1', '15.05.2027', 500, 1, 20)",
             "INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, CONTROL, CD_USUARIO_FRACAO, QUANTIDADE) "
             "VALUES (1, 'A\"B''C', '01.09.2026', 500, 1, 10)",
             "INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, CONTROL, CD_USUARIO_FRACAO, QUANTIDADE) "
             "VALUES (2, 'X', '01.01.2028', 500, 1, 3)",
         })
      Exec(db(), QString::fromUtf8(sql));
    const auto unidades = [this](int produto, const char* lote, int de, int ate) {
      for (int b = de; b <= ate; ++b)
        Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_PRODUTO, CONTROL, LOTE, CD_SUBESTOQUE) "
                                  "VALUES (%1, %2, 500, '%3', 1)")
                       .arg(b)
                       .arg(produto)
                       .arg(QString::fromUtf8(lote).replace(u'\'', QStringLiteral("''"))));
    };
    unidades(1, "L1", 101, 110);
    unidades(1, "L1", 121, 130);
    unidades(1, "A\"B'C", 111, 120);
    unidades(2, "X", 201, 203);
    // Customer 28: no printer reset (and no five-second pause after it).
    Exec(db(), QStringLiteral("UPDATE EMPRESA SET ZQ_CODCLIENTE = 28"));
    host->zqInfoEmpresaClean();
    Impressora(impressora);
    QFile(impressora).open(QIODevice::WriteOnly);  // the printer device is there, empty
  }

  void Impressora(const QString& endereco) {
    Exec(db(), QStringLiteral("UPDATE OR INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, "
                              "DS_EXTRA, VL_CONFIG) VALUES ('ZQMATERIAIS', 'NM_IMPRESSORA_ETIQUETA', 1, '', '', '%1') "
                              "MATCHING (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, DS_EXTRA)")
                   .arg(endereco));
  }

  TfrmImprimeEtiquetas* Abre(int entrada = kEntrada) {
    auto* tela = Keep(new TfrmImprimeEtiquetas());
    tela->SetPastaEtiquetas(tempDir.filePath(QStringLiteral("label")));
    Show(tela);
    tela->LoadData(entrada);
    return tela;
  }

  // The row of the lot (the grid's order is the lots' order: product name, then lot).
  static int Linha(TfrmImprimeEtiquetas* t, const QString& lote) {
    for (int i = 0; i < t->cdsItens->RecordCount(); ++i)
      if (t->cdsItens->RowValue(i, QStringLiteral("NM_LOTE")).toString() == lote) return i;
    return -1;
  }

  static void ClicaImprimir(TfrmImprimeEtiquetas* t, const QString& lote) {
    const int coluna = t->ZQDBGrdItens->ColumnOf(QStringLiteral("FL_IMPRIMIR"));
    const QModelIndex i = t->ZQDBGrdItens->model()->index(Linha(t, lote), coluna);
    QTest::mouseClick(t->ZQDBGrdItens->viewport(), Qt::LeftButton, {},
                      t->ZQDBGrdItens->visualRect(i).center());
  }

  // The barcode numbers of the B lines the printer got, in order.
  QList<int> BarrasImpressas() const {
    QFile f(impressora);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<int> r;
    static const QRegularExpression b(QStringLiteral("^B\\d+,\\d+,[^\"]*\"(\\d+)\"$"));
    for (const QByteArray& linha : f.readAll().split('\n')) {
      const auto m = b.match(QString::fromLatin1(linha.trimmed()));
      if (m.hasMatch()) r << m.captured(1).toInt();
    }
    return r;
  }

  static QList<int> Faixa(int de, int ate) {
    QList<int> r;
    for (int i = de; i <= ate; ++i) r << i;
    return r;
  }

  QString impressora = tempDir.filePath(QStringLiteral("lp0"));
};

TEST_F(ImprimeEtiquetas, LoadsTheLotsWithTheirRangesAndTheTotal) {
  // Created through the area's table and filled through the meta-object, as the stock
  // screens open it by name.
  TfrmImprimeEtiquetas* t = nullptr;
  for (const TZQFabricaTela& f : TelasEtiquetas())
    if (QLatin1String(f.Classe) == QLatin1String("TfrmImprimeEtiquetas")) t = qobject_cast<TfrmImprimeEtiquetas*>(f.Cria(nullptr));
  ASSERT_TRUE(t);
  Keep(t);
  t->SetPastaEtiquetas(tempDir.filePath(QStringLiteral("label")));
  Show(t);
  ASSERT_TRUE(QMetaObject::invokeMethod(t, "LoadData", Q_ARG(int, kEntrada)));
  ASSERT_EQ(t->cdsItens->RecordCount(), 3);
  EXPECT_EQ(t->ZQDBGrdItens->CellText(0, QStringLiteral("NM_LOTE")), QStringLiteral("A\"B'C"));
  EXPECT_EQ(t->ZQDBGrdItens->CellText(0, QStringLiteral("NR_INICIAL_FINAL")), QStringLiteral("111 à 120"));
  EXPECT_EQ(t->ZQDBGrdItens->CellText(1, QStringLiteral("NM_LOTE")), QStringLiteral("L1"));
  EXPECT_EQ(t->ZQDBGrdItens->CellText(1, QStringLiteral("NR_INICIAL_FINAL")), QStringLiteral("101 à 130"));
  EXPECT_EQ(t->ZQDBGrdItens->CellText(2, QStringLiteral("NM_PRODUTO")), QStringLiteral("SERINGA"));
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 33."));

  // Leaving a lot out takes its units from the total; marking it again puts them back.
  ClicaImprimir(t, QStringLiteral("L1"));
  EXPECT_EQ(t->cdsItens->RowValue(1, QStringLiteral("FL_IMPRIMIR")).toString(), QStringLiteral("F"));
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 13."));
  ClicaImprimir(t, QStringLiteral("L1"));
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 33."));

  auto* vazia = Abre(9999);
  EXPECT_EQ(vazia->cdsItens->RecordCount(), 0);
  EXPECT_EQ(vazia->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 0."));
  EXPECT_EQ(dialogs.Count(), 0);

  // Lots that cannot be read: said so, an empty grid.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QLatin1String("FROM EST_LOTE_ESTOQUE L")); });
  auto* falha = Abre();
  zq::sql::RemoverFalha();
  EXPECT_EQ(falha->cdsItens->RecordCount(), 0);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível ler os lotes da entrada 500: ")))
      << dialogs.Last().text.toStdString();
  EXPECT_EQ(falha->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 0."));
}

// A stock screen opens the label screen of an entry by its class name, as the module has
// registered it: the real screen, modal, with the entry's lots, freed when it closes.
TEST_F(ImprimeEtiquetas, AStockScreenOpensTheEntrysLabelScreen) {
  const TelasRegistradas telas(TelasEtiquetas());
  ASSERT_TRUE(telas.Registradas());
  TfrmModeloFormMateriais estoque;
  QPointer<TfrmImprimeEtiquetas> aberta;
  int lotes = -1;
  QString total;
  modal.Expect([&](QWidget* w) {
    aberta = qobject_cast<TfrmImprimeEtiquetas*>(w);
    if (!aberta) return;
    lotes = aberta->cdsItens->RecordCount();
    total = aberta->lblTotal->text();
  });
  estoque.CarregaTelaEtiquetasEntradas(kEntrada);
  EXPECT_EQ(lotes, 3);
  EXPECT_EQ(total, QStringLiteral("Total de etiquetas a serem impressas: 33."));
  EXPECT_TRUE(aberta.isNull());
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(ImprimeEtiquetas, OpenedFromTheMenuTheEntryIsTypedAndLoadedWithEnter) {
  auto* t = Keep(new TfrmImprimeEtiquetas());
  Show(t);
  t->ZQEdtEntrada->setFocus();
  QTest::keyClick(t->ZQEdtEntrada, Qt::Key_Return);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Informe o número de controle da entrada."));
  EXPECT_EQ(t->cdsItens->RecordCount(), 0);

  QTest::keyClicks(t->ZQEdtEntrada, QString::number(kEntrada));
  QTest::keyClick(t->ZQEdtEntrada, Qt::Key_Return);
  EXPECT_EQ(t->cdsItens->RecordCount(), 3);
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 33."));
  EXPECT_EQ(dialogs.Count(), 1);

  t->ZQEdtEntrada->setText(QStringLiteral("9999"));
  t->btnCarregar->click();
  EXPECT_EQ(t->cdsItens->RecordCount(), 0);
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A entrada 9999 não tem lotes com unidades etiquetadas."));
}

TEST_F(ImprimeEtiquetas, RangesOutsideTheLotOrInvertedAreRefusedAndChangeNothing) {
  auto* t = Abre();
  t->cdsItens->SetRecNo(Linha(t, QStringLiteral("L1")));
  const struct {
    const char* inicio;
    const char* fim;
    const char* mensagem;
    const char* caption;
    bool focoNoInicio;
  } casos[] = {
      {"100", "120", "Número inicial não pode ser menor que 101, verifique!", "Numeração inconsistente!", true},
      {"131", "131", "Número inicial não pode ser maior que 130, verifique!", "Numeração inconsistente!", true},
      {"101", "99", "Número final não pode ser menor que 101, verifique!", "Numeração inconsistente!", false},
      {"101", "131", "Número final não pode ser maior que 130, verifique!", "Numeração inconsistente!", false},
      {"120", "110", "Número final não pode ser menor que número inicial, verifique!", "Númeração inconsistente!", true},
      {"", "110", "Número inicial não pode ser menor que 101, verifique!", "Numeração inconsistente!", true},
  };
  for (const auto& c : casos) {
    t->Alterarimpresso1->trigger();
    ASSERT_TRUE(t->pnlQuantidade->isVisible());
    EXPECT_FALSE(t->ZQDBGrdItens->isEnabled());
    EXPECT_FALSE(t->pnlRodape->isEnabled());
    Type(t->ZQEdtNR_INICIAL, QString::fromUtf8(c.inicio));
    Type(t->ZQEdtNR_FINAL, QString::fromUtf8(c.fim));
    dialogs.Clear();
    Click(t->btnConfirmaQuantidade);
    Settle();
    ASSERT_EQ(dialogs.Count(), 1) << c.mensagem;
    EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(dialogs.Last().caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(Focused(), c.focoNoInicio ? t->ZQEdtNR_INICIAL : t->ZQEdtNR_FINAL) << c.mensagem;
    EXPECT_TRUE(t->pnlQuantidade->isVisible());
    EXPECT_EQ(t->cdsItens->FieldByName(QStringLiteral("NR_INICIAL_FINAL"))->AsString(), QStringLiteral("101 à 130"));
    Click(t->btnCancelaQuantidade);
  }
  // Only digits can be typed.
  t->Alterarimpresso1->trigger();
  Type(t->ZQEdtNR_INICIAL, QStringLiteral("1a0'5"));
  EXPECT_EQ(t->ZQEdtNR_INICIAL->text(), QStringLiteral("105"));

  // A range inside the lot: the row shows it, the total counts the lot's units inside it.
  Type(t->ZQEdtNR_FINAL, QStringLiteral("125"));
  dialogs.Clear();
  Click(t->btnConfirmaQuantidade);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_FALSE(t->pnlQuantidade->isVisible());
  EXPECT_TRUE(t->ZQDBGrdItens->isEnabled());
  EXPECT_EQ(t->cdsItens->FieldByName(QStringLiteral("NR_INICIAL_FINAL"))->AsString(), QStringLiteral("105 à 125"));
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 24."));  // 10 + 11 + 3
  // Reopened, the panel shows the lot's whole range again.
  t->Alterarimpresso1->trigger();
  EXPECT_EQ(t->ZQEdtNR_INICIAL->text(), QStringLiteral("101"));
  EXPECT_EQ(t->ZQEdtNR_FINAL->text(), QStringLiteral("130"));
}

// The range panel by the keyboard: Alt with the letter of each label reaches its number, the
// panel's buttons have theirs, the entry cannot be changed under it, and Esc closes the panel
// only.
TEST_F(ImprimeEtiquetas, TheRangePanelIsUsedByTheKeyboardAndEscLeavesOnlyThePanel) {
  auto* t = Abre();
  t->cdsItens->SetRecNo(Linha(t, QStringLiteral("L1")));
  t->Alterarimpresso1->trigger();
  Settle();
  ASSERT_EQ(Focused(), t->ZQEdtNR_INICIAL);
  ASSERT_TRUE(PressLabelMnemonic(t->ZQEdtNR_FINAL)) << "\"Nr. Final:\" names no field";
  EXPECT_EQ(Focused(), t->ZQEdtNR_FINAL);
  ASSERT_TRUE(PressLabelMnemonic(t->ZQEdtNR_INICIAL)) << "\"Nr. Inicial:\" names no field";
  EXPECT_EQ(Focused(), t->ZQEdtNR_INICIAL);
  for (QPushButton* b : {t->btnConfirmaQuantidade, t->btnCancelaQuantidade})
    EXPECT_FALSE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->text().toStdString();
  EXPECT_FALSE(t->ZQEdtEntrada->isEnabled());
  EXPECT_FALSE(t->btnCarregar->isEnabled());

  Type(t->ZQEdtNR_INICIAL, QStringLiteral("105"));
  PressEsc(t->ZQEdtNR_INICIAL);
  EXPECT_TRUE(t->isVisible());
  EXPECT_FALSE(t->pnlQuantidade->isVisible());
  EXPECT_TRUE(t->ZQDBGrdItens->isEnabled());
  EXPECT_TRUE(t->ZQEdtEntrada->isEnabled());
  EXPECT_EQ(t->cdsItens->FieldByName(QStringLiteral("NR_INICIAL_FINAL"))->AsString(), QStringLiteral("101 à 130"));
  EXPECT_EQ(dialogs.Count(), 0);
}

// Lot, expiry and range of every lot read whole in the grid, with barcode numbers as long as
// the demo's.
TEST_F(ImprimeEtiquetas, TheGridShowsEachLotsExpiryAndRangeWhole) {
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, CONTROL, CD_USUARIO_FRACAO, "
                            "QUANTIDADE) VALUES (1, 'DP2503-AB', '24.12.2027', 500, 1, 2)"));
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_PRODUTO, CONTROL, LOTE, CD_SUBESTOQUE) "
                            "VALUES (900037, 1, 500, 'DP2503-AB', 1)"));
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_PRODUTO, CONTROL, LOTE, CD_SUBESTOQUE) "
                            "VALUES (900066, 1, 500, 'DP2503-AB', 1)"));
  auto* t = Abre();
  TZQDBGrid* g = t->ZQDBGrdItens;
  ASSERT_EQ(t->cdsItens->RecordCount(), 4);
  // What the style takes from each side of a cell before it elides the text.
  const int margens = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
  for (const char* campo : {"NM_LOTE", "DT_LOTE", "NR_INICIAL_FINAL", "CONCENTRACAO"}) {
    const int coluna = g->ColumnOf(QString::fromLatin1(campo));
    for (int i = 0; i < t->cdsItens->RecordCount(); ++i) {
      const QString texto = g->CellText(i, QString::fromLatin1(campo));
      EXPECT_LE(g->fontMetrics().horizontalAdvance(texto) + margens, g->columnWidth(coluna)) << texto.toStdString();
    }
  }
}

TEST_F(ImprimeEtiquetas, PrintsEachLotsOwnUnitsInItsRangeWithTheLotTextBound) {
  auto* t = Abre();
  ClicaImprimir(t, QStringLiteral("X"));  // product 2 left out
  t->cdsItens->SetRecNo(Linha(t, QStringLiteral("L1")));
  t->Alterarimpresso1->trigger();
  Type(t->ZQEdtNR_INICIAL, QStringLiteral("105"));
  Type(t->ZQEdtNR_FINAL, QStringLiteral("125"));
  Click(t->btnConfirmaQuantidade);

  // What the preview shows is what is sent: 10 + 11 labels, three a row.
  TEtqPrevia previa;
  ASSERT_TRUE(t->MontaPrevia(previa));
  EXPECT_EQ(previa.Paginas(), 7);
  EXPECT_EQ(previa.Pagina(0).itens[0].dado, QStringLiteral("GAZE ESTERIL"));
  // The label folds the apostrophe away, as it does every accent mark.
  EXPECT_EQ(previa.Pagina(0).itens[3].dado, QStringLiteral("LA\"BC/V092026"));
  const QString pdf = tempDir.filePath(QStringLiteral("etiquetas.pdf"));
  EXPECT_TRUE(t->GravaPdfEtiquetas(pdf));
  EXPECT_GT(QFile(pdf).size(), 0);

  // The preview window: every row of labels, painted.
  modal.Expect([](QWidget* janela) {
    auto* area = janela->findChild<QScrollArea*>();
    ASSERT_TRUE(area && area->widget());
    EXPECT_EQ(area->widget()->height(), 7 * (144 + 8) + 8);
    const QImage folhas = area->widget()->grab().toImage();
    const auto escuros = [&folhas](const QRect& r) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(folhas.pixel(x, y)) < 128 ? 1 : 0;
      return n;
    };
    EXPECT_GT(escuros(QRect(8 + 64, 8, 96, 12)), 20);                       // first label's product
    EXPECT_GT(escuros(QRect(8 + 64, 8 + 6 * 152 + 60, 100, 20)), 200);      // barcode of the last row
    EXPECT_GT(escuros(QRect(8 + 574, 8 + 6 * 152, 96, 12)), 20);           // third label of the last row
    // Each button reached by its own letter; "Fechar" closes.
    QPushButton* fechar = nullptr;
    for (QPushButton* b : janela->findChildren<QPushButton*>()) {
      EXPECT_FALSE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->text().toStdString();
      if (QString(b->text()).remove(u'&') == QLatin1String("Fechar")) fechar = b;
    }
    ASSERT_NE(fechar, nullptr);
    fechar->click();
    EXPECT_FALSE(janela->isVisible());
  });
  Click(t->btnVisualizar);
  EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("Visualização das etiquetas")});

  Click(t->btnImprimir);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u'\n').toStdString();
  // A"B'C first (grid order), then L1 within 105-125 without the other lot's 111-120.
  EXPECT_EQ(BarrasImpressas(), Faixa(111, 120) + Faixa(105, 110) + Faixa(121, 125));
  QFile f(impressora);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray enviado = f.readAll();
  EXPECT_TRUE(enviado.contains("\"LA\\\"BC/V092026\"\r\n")) << enviado.left(600).toStdString();
  EXPECT_TRUE(enviado.contains("\"LL1/V052027\"\r\n"));
  EXPECT_TRUE(enviado.contains("\"ADMINISTRADOR\"\r\n"));
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral(" Envio concluído..."));
  EXPECT_TRUE(t->btnImprimir->isEnabled());
  QTest::qWait(1200);
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 21."));
}

// A lot without a number: its units are still matched to it (NULL to NULL) and printed.
TEST_F(ImprimeEtiquetas, ALotWithoutANumberPrintsItsUnits) {
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, CONTROL, CD_USUARIO_FRACAO, QUANTIDADE) "
                            "VALUES (1, 501, 1, 2)"));
  for (int b : {301, 302, 303})
    Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE_ITENS (CD_BARCODE, CD_PRODUTO, CONTROL, CD_SUBESTOQUE) "
                              "VALUES (%1, 1, 501, 1)")
                   .arg(b));
  auto* t = Abre(501);
  ASSERT_EQ(t->cdsItens->RecordCount(), 1);
  EXPECT_EQ(t->ZQDBGrdItens->CellText(0, QStringLiteral("NR_INICIAL_FINAL")), QStringLiteral("301 à 303"));
  t->Alterarimpresso1->trigger();
  Type(t->ZQEdtNR_FINAL, QStringLiteral("302"));
  Click(t->btnConfirmaQuantidade);
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 2."));
  EXPECT_TRUE(t->ImprimeEtiquetas());
  EXPECT_EQ(BarrasImpressas(), Faixa(301, 302));
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u'\n').toStdString();
}

// The printer reset, then its five-second pause: the window keeps painting and stays open.
TEST_F(ImprimeEtiquetas, ThePauseAfterTheResetKeepsTheWindowAlive) {
  Exec(db(), QStringLiteral("UPDATE EMPRESA SET ZQ_CODCLIENTE = 1"));
  host->zqInfoEmpresaClean();
  auto* t = Abre();
  ClicaImprimir(t, QStringLiteral("X"));
  QString durante;
  bool fechou = true;
  QTimer::singleShot(1000, t, [&]() {
    durante = t->lblTotal->text();
    fechou = t->close();
  });
  QElapsedTimer relogio;
  relogio.start();
  Click(t->btnImprimir);
  EXPECT_GE(relogio.elapsed(), 5000);
  EXPECT_EQ(durante, QStringLiteral(" Enviando etiquetas para impressora... aguarde..."));
  EXPECT_FALSE(fechou);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u'\n').toStdString();
  QFile f(impressora);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("^@\r\n;125 tamanho etiqueta\r\n"));
}

TEST_F(ImprimeEtiquetas, NothingIsSentWhenALabelCannotBeMadeOrNoneIsMarked) {
  auto* t = Abre();
  // Product 2 has no manufacturer: its lot is named and nothing goes out.
  EXPECT_FALSE(t->ImprimeEtiquetas());
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("O lote X do produto 2 tem 3 unidade(s) sem etiqueta")))
      << dialogs.Last().text.toStdString();
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("Nenhuma etiqueta foi enviada.")));
  EXPECT_EQ(QFile(impressora).size(), 0);

  // A statement that fails while the labels are read: a message, nothing sent.
  dialogs.Clear();
  ClicaImprimir(t, QStringLiteral("X"));
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QLatin1String("JOIN USUARIO U")); });
  EXPECT_FALSE(t->ImprimeEtiquetas());
  zq::sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível ler as etiquetas: O lote A\"B'C do produto 1")))
      << dialogs.Last().text.toStdString();
  EXPECT_EQ(QFile(impressora).size(), 0);

  // Every lot left out.
  dialogs.Clear();
  ClicaImprimir(t, QStringLiteral("L1"));
  ClicaImprimir(t, QStringLiteral("A\"B'C"));
  Click(t->btnImprimir);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Nenhuma etiqueta marcada para impressão."));
  EXPECT_EQ(QFile(impressora).size(), 0);
  EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 0."));
  EXPECT_FALSE(QFileInfo::exists(tempDir.filePath(QStringLiteral("label"))));
}

TEST_F(ImprimeEtiquetas, APrinterThatCannotBeReachedIsNamedAndNothingIsReportedSent) {
  // A port bound but never listening: connections are refused.
  QTcpSocket reserva;
  ASSERT_TRUE(reserva.bind(QHostAddress::LocalHost, 0));
  const QString fechada = QStringLiteral("127.0.0.1:%1").arg(reserva.localPort());
  const struct {
    QString endereco;
    int cliente;
    QString mensagem;
  } casos[] = {
      {fechada, 28, QStringLiteral("Não foi possível conectar à etiquetadora ") + fechada},
      {fechada, 1, QStringLiteral("Não foi possível conectar à etiquetadora ") + fechada},  // at the reset
      {tempDir.filePath(QStringLiteral("usb/lp9")), 28,
       QStringLiteral("Etiquetadora não encontrada: ") + tempDir.filePath(QStringLiteral("usb/lp9"))},
      {QString(), 28, QStringLiteral("Endereço da etiquetadora não configurado.")},
      {QStringLiteral("127.0.0.1:70000"), 28, QStringLiteral("a porta de 127.0.0.1:70000 deve estar entre 1 e 65535")},
  };
  for (const auto& c : casos) {
    Impressora(c.endereco);
    Exec(db(), QStringLiteral("UPDATE EMPRESA SET ZQ_CODCLIENTE = %1").arg(c.cliente));
    host->zqInfoEmpresaClean();
    auto* t = Abre();
    ClicaImprimir(t, QStringLiteral("X"));
    dialogs.Clear();
    Click(t->btnImprimir);
    ASSERT_EQ(dialogs.Count(), 1) << c.endereco.toStdString();
    EXPECT_TRUE(dialogs.Last().text.contains(c.mensagem)) << dialogs.Last().text.toStdString();
    EXPECT_EQ(t->lblTotal->text(), QStringLiteral("Total de etiquetas a serem impressas: 30."));
    EXPECT_TRUE(t->btnImprimir->isEnabled());
    t->close();
  }
  EXPECT_FALSE(QFileInfo::exists(tempDir.filePath(QStringLiteral("usb"))));
  // The files of the failed runs are not left behind.
  EXPECT_EQ(QDir(tempDir.filePath(QStringLiteral("label"))).entryList({QStringLiteral("*.TXT")}, QDir::Files),
            QStringList());
}

}  // namespace

// The same lot written twice for one entry (two rows of EST_LOTE_ESTOQUE, nothing in the
// schema forbids it): each unit is still one label, never two with the same barcode.
TEST_F(ImprimeEtiquetas, ALotRecordedTwiceInTheEntryPrintsEachUnitOnce) {
  Exec(db(), QStringLiteral("INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, CONTROL, CD_USUARIO_FRACAO, "
                            "QUANTIDADE) VALUES (1, 'L1', '15.05.2027', 500, 1, 5)"));
  auto* t = Abre();
  ClicaImprimir(t, QStringLiteral("X"));
  EXPECT_EQ(t->lblTotal->text().toStdString(), "Total de etiquetas a serem impressas: 30.");
  Click(t->btnImprimir);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u'\n').toStdString();
  QList<int> barras = BarrasImpressas();
  EXPECT_EQ(barras.size(), 30);
  std::sort(barras.begin(), barras.end());
  EXPECT_EQ(barras, Faixa(101, 130));
}



// A unit moved into a lot's range at another workstation after the entry was loaded (unit
// 115 of the other lot now L1's, inside L1's 101-130): the send is refused, since the total
// shown would not be what prints.
TEST_F(ImprimeEtiquetas, UnitsAddedToARangeAfterLoadingRefuseTheSend) {
  auto* t = Abre();
  Exec(db(), QStringLiteral("UPDATE EST_LOTE_ESTOQUE_ITENS SET LOTE = 'L1' WHERE CD_BARCODE = 115"));
  dialogs.Clear();
  EXPECT_FALSE(t->ImprimeEtiquetas());
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("Carregue a entrada novamente"))) << dialogs.Last().text.toStdString();
  EXPECT_TRUE(BarrasImpressas().isEmpty());
}

// A name with a character the printer's code page lacks prints a "?" in its place: the user
// is told which label and field, as the generator reports it.
TEST_F(ImprimeEtiquetas, ACharacterThePrinterCannotPrintIsTold) {
  Exec(db(), QString::fromUtf8("UPDATE EST_PRODUTOS_HOSPITAL SET NM_PRODUTO = 'CO₂ MEDICINAL' WHERE CD_PRODUTO_HOSP = 1"));
  auto* t = Abre();
  ClicaImprimir(t, QStringLiteral("X"));
  EXPECT_TRUE(t->ImprimeEtiquetas());
  QFile f(impressora);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("\"CO? MEDICINAL\""));
  EXPECT_TRUE(dialogs.Texts().join(u'\n').contains(QStringLiteral("Windows-1252")))
      << dialogs.Texts().join(u'\n').toStdString();
}

}  // namespace zq::test
