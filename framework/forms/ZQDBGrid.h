#pragma once
// TZQDBGrid: a grid over the rows of a TZQDataSet, or of a TZQConsultaPaginada for a big
// table. Over a dataset the current row follows the dataset's and a click on a title sorts
// in memory; over a paged query the grid reads a block as it scrolls past either end of the
// rows it holds (dropping those farthest away), Ctrl+End and Ctrl+Home jump to the ends, and
// a click on a title sorts in SQL. A second click sorts the other way. Each cell may be
// painted by the screen (colours, bold, a picture, another text).

#include "data/ZQConsultaPaginada.h"
#include "data/ZQDataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QTableView>
#include <functional>

struct TZQGridColumn {
  QString field;
  QString title;
  int width = 0;                          // characters; 0: fitted
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  QString displayFormat;                  // "#,0.00", "dd/mm/yyyy" ...
  bool visible = true;
  bool editable = false;                  // typed values are posted at once
};

// A column in one line.
inline TZQGridColumn ColunaDaGrade(const QString& field, const QString& title, int width = 0,
                                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                                   const QString& format = {}) {
  TZQGridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  c.alignment = alignment;
  c.displayFormat = format;
  return c;
}

// What a screen may change in the painting of one cell.
struct TZQCellStyle {
  QColor background;
  QColor foreground;
  bool bold = false;
  QIcon picture;
  QString text;                           // set to show another text than the value's
  bool hideText = false;                  // a picture alone
};

class TZQDBGrid;

class TZQGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TZQGridModel(TZQDBGrid* grid);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int row);
  // Over a paged query: reads the block after / before the rows held; false when nothing
  // was read (at the end, or the statement failed: said once).
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  bool LeAtras();
  void ConsultaRecarregada();

 private:
  bool le(bool adiante);
  TZQDBGrid* FGrid;
  bool FFalhou = false;  // a block could not be read: no more reading until the query reloads
};

class TZQDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TZQDBGrid(QWidget* parent = nullptr);

  void SetDataSet(TZQDataSet* ds);
  TZQDataSet* DataSet() const { return FDataSet; }
  // Shows a paged query instead of a dataset (null: none).
  void SetConsulta(TZQConsultaPaginada* consulta);
  TZQConsultaPaginada* Consulta() const { return FConsulta; }
  // A value of a shown row, from the dataset or the paged query.
  QVariant RowValue(int row, const QString& field) const;
  // The value of the current row over a paged query (null when there is none).
  QVariant CurrentValue(const QString& field) const;
  // Over a paged query: the first or the last rows of the order, the first or last one current.
  void JumpToStart();
  void JumpToEnd();
  // The columns shown; without any, every field of the dataset.
  void SetColumns(const QList<TZQGridColumn>& columns);
  const QList<TZQGridColumn>& Columns() const { return FColumns; }
  // Shows or hides the first column bound to the field; false when there is none.
  bool SetColumnVisible(const QString& field, bool visible);
  int ColumnOf(const QString& field) const;
  QString FieldOf(int column) const;

  // Sorts the rows by a field: ascending, or descending when it is already sorted by it.
  void SortBy(const QString& field);
  bool SortDescending() const { return FDescending; }
  bool TitleClickSorts = true;
  // Enter moves to the next row instead of the next control.
  bool EnterNextRow = false;

  std::function<void(int row, const QString& field, TZQCellStyle& style)> OnDrawColumnCell;
  std::function<void(int row, const QString& field)> OnCellClick;
  std::function<void(const QString& field)> OnTitleClick;
  // The current row changed (over a paged query; a dataset has its own scroll event).
  std::function<void(int row)> OnCurrentRowChange;

  // The text a cell shows (after the screen's painting).
  QString CellText(int row, const QString& field) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class TZQGridModel;
  // The rows read again from the dataset: at once, or once a cell's open editor has closed.
  void recarrega();
  QList<TZQGridColumn> visibleColumns() const;
  TZQCellStyle styleOf(int row, const QString& field) const;
  QString valueText(int row, const TZQGridColumn& c) const;
  void syncCurrent();
  bool rowsReady() const;
  QPointer<TZQDataSet> FDataSet;
  QPointer<TZQConsultaPaginada> FConsulta;
  QList<TZQGridColumn> FColumns;
  TZQGridModel* FModel;
  bool FDescending = false;
  bool FSyncing = false;
  bool FRecargaPendente = false;
  // Paged: the current row as last chosen. Scrolled out of the rows held it stays current (no
  // other row is reported as chosen) and is made current again when it is read back.
  QVariantList FLinhaAtual;
  bool FAtualForaDaJanela = false;
};
