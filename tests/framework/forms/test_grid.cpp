// The data grid: rows of a dataset, title-click sort, painted cells.
#include "forms/ZQDBGrid.h"
#include "support/ZQScreenTest.h"

#include <QHeaderView>

using namespace zq::test;

namespace {

TEST(Grid, ShowsRowsSortsOnTitleClickAndPaintsCells) {
  TZQMemDataSet ds({{QStringLiteral("CODIGO"), QMetaType::Int},
                    {QStringLiteral("NOME"), QMetaType::QString},
                    {QStringLiteral("VALOR"), QMetaType::Double}});
  // The rows go in ordered by neither code nor name, so a sort has something to move: ALFA starts
  // in row 1 and must reach row 0 once sorted ascending.
  ds.AppendRecord({2, QStringLiteral("BETA"), 1234.5});
  ds.AppendRecord({1, QStringLiteral("ALFA"), 0.25});
  ds.AppendRecord({3, QStringLiteral("GAMA"), 10.0});

  TZQDBGrid grid;
  grid.SetDataSet(&ds);
  TZQGridColumn codigo;
  codigo.field = QStringLiteral("CODIGO");
  codigo.title = QStringLiteral("Código");
  TZQGridColumn nome;
  nome.field = QStringLiteral("NOME");
  nome.title = QStringLiteral("Nome");
  TZQGridColumn valor;
  valor.field = QStringLiteral("VALOR");
  valor.title = QStringLiteral("Valor");
  // 1234.5 must read "1.234,50" on screen: the point groups thousands, the comma marks decimals,
  // and the second decimal is padded.
  valor.displayFormat = QStringLiteral("#,0.00");
  grid.SetColumns({codigo, nome, valor});
  QIcon picture(QPixmap(8, 8));
  // The hook looks its record up in the dataset by the row it is handed, so that number must still
  // name the displayed record after a sort.
  grid.OnDrawColumnCell = [&](int row, const QString& field, TZQCellStyle& style) {
    if (field == QLatin1String("NOME") && ds.RowValue(row, QStringLiteral("CODIGO")).toInt() == 3) {
      style.background = Qt::red;
      style.picture = picture;
    }
  };
  grid.show();
  QAbstractItemModel* m = grid.model();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
  EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("1.234,50"));

  // Title click: ascending, then descending.
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("ALFA"));
  EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("GAMA"));
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("GAMA"));
  EXPECT_TRUE(grid.SortDescending());

  // Sorted descending, GAMA (code 3) sits in row 0 and is painted red; row 1 is BETA, whose style
  // the hook leaves alone, so it has no background at all.
  EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(m->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(m->index(1, 1).data(Qt::BackgroundRole).isValid());

  // The current row follows the grid, and the grid the dataset.
  grid.setCurrentIndex(m->index(2, 0));
  // RecNo counts from zero here, like grid rows.
  EXPECT_EQ(ds.RecNo(), 2);
  ds.First();
  EXPECT_EQ(grid.currentIndex().row(), 0);

  // Hiding drops the column from the model, so the count falls from 3 to 2; an unknown field is
  // reported with false.
  EXPECT_TRUE(grid.SetColumnVisible(QStringLiteral("VALOR"), false));
  EXPECT_EQ(m->columnCount(), 2);
  EXPECT_FALSE(grid.SetColumnVisible(QStringLiteral("NAO_EXISTE"), false));
}

}  // namespace
