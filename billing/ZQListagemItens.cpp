/*
 * Lays out a list of rows as printable A4 landscape pages, each built as its own text document
 * with heading, table and footer. Prepara must run first: it measures the cells, fixes the column
 * percentages and stores the first row of each page. Pagina then builds one page from those stored
 * starts, and Imprime draws the pages in order on a printer. Cell texts are not kept but asked
 * again from the callback at each step, so they must stay the same from Prepara to the last page.
 */
#include "ZQListagemItens.h"

#include "forms/ZQDBGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextCursor>
#include <QTextTable>

namespace {
// A4 landscape, 10 mm margins, at 96 layout units per inch.
constexpr double kLargura = (297.0 - 20.0) / 25.4 * 96.0;
constexpr double kAltura = (210.0 - 20.0) / 25.4 * 96.0;
}  // namespace

TZQListagemItens::TZQListagemItens(Cabecalho cabecalho, QStringList titulos, int linhas, Celula celula)
    : FCab(std::move(cabecalho)), FTitulos(std::move(titulos)), FLinhas(linhas), FCelula(std::move(celula)) {}

// The callback keeps a pointer to the grid, so the grid must outlive the listing. The row count
// and visible columns are fixed here, while the cell texts are read later.
TZQListagemItens TZQListagemItens::DaGrade(const TZQDBGrid& grade, Cabecalho cabecalho) {
  QStringList titulos, campos;
  for (const TZQGridColumn& c : grade.Columns()) {
    if (!c.visible) continue;
    titulos << c.title;
    campos << c.field;
  }
  const TZQDBGrid* g = &grade;
  const int linhas = grade.model()->rowCount();
  return TZQListagemItens(std::move(cabecalho), titulos, linhas,
                          [g, campos](int linha, int coluna) { return g->CellText(linha, campos.value(coluna)); });
}

QSizeF TZQListagemItens::TamanhoPagina() { return {kLargura, kAltura}; }

// Builds the page holding rows inicio up to but not including fim; pagina counts from 0 and is
// printed plus one. FPercentuais must already be filled, since it sets the table's column widths.
std::unique_ptr<QTextDocument> TZQListagemItens::monta(int inicio, int fim, int pagina, int total) const {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(fonte());
  doc->setPageSize(TamanhoPagina());
  // The printer's page margins already give the 10 mm border.
  doc->setDocumentMargin(0);
  QTextCursor c(doc.get());
  QTextCharFormat negrito;
  negrito.setFontWeight(QFont::Bold);
  QTextCharFormat normal;
  QTextBlockFormat centro;
  centro.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centro);
  c.insertText(FCab.empresa, negrito);
  for (const QString& linha : {FCab.endereco, FCab.documentos}) {
    c.insertBlock(centro);
    c.insertText(linha, normal);
  }
  c.insertBlock(centro);
  c.insertText(FCab.titulo, negrito);
  QTextBlockFormat esquerda;
  c.insertBlock(esquerda);
  c.insertText(FCab.tabela + QStringLiteral("    ") + FCab.grupo + QStringLiteral("    Data de impressão: ") +
                   FCab.impressao.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
               normal);

  const int colunas = int(FTitulos.size());
  QTextTableFormat tf;
  tf.setBorder(0.5);
  tf.setCellPadding(1.5);
  tf.setCellSpacing(0);
  tf.setHeaderRowCount(1);
  tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  QList<QTextLength> larguras;
  for (double p : FPercentuais) larguras << QTextLength(QTextLength::PercentageLength, p);
  tf.setColumnWidthConstraints(larguras);
  // One extra row holds the titles: rows 40 to 80 make 41 table rows, with row 40 in table row 1.
  QTextTable* t = c.insertTable(fim - inicio + 1, qMax(colunas, 1), tf);
  for (int j = 0; j < colunas; ++j) t->cellAt(0, j).firstCursorPosition().insertText(FTitulos[j], negrito);
  for (int i = inicio; i < fim; ++i)
    for (int j = 0; j < colunas; ++j) t->cellAt(i - inicio + 1, j).firstCursorPosition().insertText(FCelula(i, j));
  c.movePosition(QTextCursor::End);
  QTextBlockFormat direita;
  direita.setAlignment(Qt::AlignRight);
  direita.setTopMargin(4);
  c.insertBlock(direita);
  c.insertText(QStringLiteral("%1    Página %2 de %3").arg(FCab.relatorio).arg(pagina + 1).arg(total), normal);
  return doc;
}

// Shared by the layout and the width measuring, so both work with the same text sizes.
QFont TZQListagemItens::fonte() {
  QFont f(QStringLiteral("Sans Serif"));
  f.setPointSizeF(7.5);
  return f;
}

bool TZQListagemItens::Prepara() {
  FInicios.clear();
  if (FLinhas <= 0 || FTitulos.isEmpty()) return false;
  // Column widths in proportion to their widest text (titles and the first rows), so that
  // every page shares them.
  const QFontMetricsF fm(fonte());
  QList<double> pesos;
  const int amostra = qMin(FLinhas, 200);
  for (int j = 0; j < FTitulos.size(); ++j) {
    // The titles are printed bold but measured in the regular font, hence the extra 20%.
    double w = fm.horizontalAdvance(FTitulos[j]) * 1.2;
    for (int i = 0; i < amostra; ++i) w = qMax(w, fm.horizontalAdvance(FCelula(i, j)));
    pesos << w + 8;
  }
  double soma = 0;
  for (double p : pesos) soma += p;
  FPercentuais.clear();
  QList<double> livre;  // text width a cell holds on one line
  for (double p : pesos) {
    FPercentuais << 100.0 * p / soma;
    livre << kLargura * p / soma - 8;
  }
  // Rows per page from a laid-out sample of one-line rows; a page with a text longer than its
  // column (it wraps) is laid out and gives back rows until it fits.
  const auto altura = [this](int inicio, int fim) { return monta(inicio, fim, 0, 9999)->size().height(); };
  const int n = qMin(FLinhas, 10);
  const double cabecalho = altura(0, 0);
  const double linha = qMax(1.0, (altura(0, n) - cabecalho) / n);
  // With a heading of 100 and rows of 15, 618.1 / 15 gives 41, less one spare row: 40 per page.
  // The minimum of 1 keeps the loop below advancing.
  const int estimativa = qMax(1, int((kAltura - cabecalho) / linha) - 1);
  for (int inicio = 0; inicio < FLinhas;) {
    FInicios << inicio;
    int fim = qMin(FLinhas, inicio + estimativa);
    bool quebra = false;
    for (int i = inicio; i < fim && !quebra; ++i)
      for (int j = 0; j < FTitulos.size() && !quebra; ++j) quebra = fm.horizontalAdvance(FCelula(i, j)) > livre[j];
    // Laying out is costly, so only pages with a wrapping text go through it. At least one row
    // stays, or the loop would never end.
    if (quebra)
      while (fim - inicio > 1 && altura(inicio, fim) > kAltura) --fim;
    inicio = fim;
  }
  // The closing entry gives the last page its end, as Pagina reads the start after its own.
  FInicios << FLinhas;
  return true;
}

std::unique_ptr<QTextDocument> TZQListagemItens::Pagina(int pagina) const {
  if (pagina < 0 || pagina >= Paginas()) return nullptr;
  return monta(FInicios[pagina], FInicios[pagina + 1], pagina, Paginas());
}

void TZQListagemItens::Imprime(QPrinter* printer) const {
  // The page setup comes before the painter, which starts the print job.
  printer->setPageOrientation(QPageLayout::Landscape);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  QPainter p(printer);
  const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
  // Turns layout units into device pixels: at 300 dpi, about 3272 / 1046.9 = 3.125.
  const double escala = area.width() / kLargura;
  for (int i = 0; i < Paginas(); ++i) {
    if (i > 0) printer->newPage();
    auto doc = Pagina(i);
    // Without the save and restore, the scale would multiply from page to page.
    p.save();
    p.scale(escala, escala);
    doc->drawContents(&p);
    p.restore();
  }
}
