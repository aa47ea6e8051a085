#pragma once
// TZQDBGrid: a grid over the rows of a TZQDataSet. The current row follows the dataset's;
// a click on a title sorts by that column (again: the other way); each cell may be painted
// by the screen (colours, bold, a picture, another text).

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

 private:
  TZQDBGrid* FGrid;
};

class TZQDBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TZQDBGrid(QWidget* parent = nullptr);

  void SetDataSet(TZQDataSet* ds);
  TZQDataSet* DataSet() const { return FDataSet; }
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

  // The text a cell shows (after the screen's painting).
  QString CellText(int row, const QString& field) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class TZQGridModel;
  QList<TZQGridColumn> visibleColumns() const;
  TZQCellStyle styleOf(int row, const QString& field) const;
  QString valueText(int row, const TZQGridColumn& c) const;
  void syncCurrent();
  QPointer<TZQDataSet> FDataSet;
  QList<TZQGridColumn> FColumns;
  TZQGridModel* FModel;
  bool FDescending = false;
  bool FSyncing = false;
};
