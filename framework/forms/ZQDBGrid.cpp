/*
 * Presents the rows of a dataset as a Qt table. The model keeps no copy of the data: counts,
 * texts, colours and edits are fetched through the grid from the dataset whenever the view asks.
 * Dataset signals reset or repaint the model and then move the view's current row, while a row
 * chosen in the view moves the dataset's record; one shared flag stops these two directions from
 * calling each other. Column numbers everywhere are positions in the list of visible columns, so
 * they shift when a column is hidden.
 */
#include "ZQDBGrid.h"

#include "data/ZQBaseServices.h"
#include "ZQControls.h"
#include "ZQDialogs.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

TZQGridModel::TZQGridModel(TZQDBGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}

// A valid parent gives 0 because a table has no child rows. A closed or destroyed dataset also
// gives 0, FDataSet being a QPointer that turns null by itself.
int TZQGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !FGrid->FDataSet || !FGrid->FDataSet->Active()) return 0;
  return FGrid->FDataSet->RecordCount();
}

int TZQGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FGrid->visibleColumns().size());
}

// The cell's style is asked for again for each role, so one painted cell runs OnDrawColumnCell
// several times; the callback has to be quick and give the same answer each time. An empty
// QVariant leaves the view's own default in force.
QVariant TZQGridModel::data(const QModelIndex& index, int role) const {
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  if (!index.isValid() || index.column() >= cols.size()) return {};
  const TZQGridColumn& c = cols[index.column()];
  switch (role) {
    case Qt::DisplayRole: return FGrid->CellText(index.row(), c.field);
    // The editor gets the raw value, not the formatted or replaced text that the cell displays.
    case Qt::EditRole: return FGrid->FDataSet->RowValue(index.row(), c.field);
    case Qt::TextAlignmentRole: return int(c.alignment);
    case Qt::BackgroundRole: {
      const QColor bg = FGrid->styleOf(index.row(), c.field).background;
      return bg.isValid() ? QVariant(bg) : QVariant();
    }
    case Qt::ForegroundRole: {
      const QColor fg = FGrid->styleOf(index.row(), c.field).foreground;
      return fg.isValid() ? QVariant(fg) : QVariant();
    }
    case Qt::FontRole: {
      if (!FGrid->styleOf(index.row(), c.field).bold) return {};
      QFont f = FGrid->font();
      f.setBold(true);
      return f;
    }
    case Qt::DecorationRole: {
      const QIcon picture = FGrid->styleOf(index.row(), c.field).picture;
      return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default: return {};
  }
}

QVariant TZQGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  return section < cols.size() ? QVariant(cols[section].title) : QVariant();
}

Qt::ItemFlags TZQGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  // Columns made up from the field names keep editable at false, so a grid without SetColumns is
  // read-only.
  if (index.isValid() && index.column() < cols.size() && cols[index.column()].editable) f |= Qt::ItemIsEditable;
  return f;
}

// Takes a typed cell all the way to a posted record. A text that does not convert is reported
// before the dataset enters edit, so nothing needs undoing; a refused Post is reported and then
// cancelled. Both return false.
bool TZQGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  TZQDataSet* ds = FGrid->FDataSet;
  if (role != Qt::EditRole || !ds || index.column() >= cols.size()) return false;
  // The edited row must become the current record first, because the field, Edit and Post all work
  // on the current one.
  ds->SetRecNo(index.row());
  TZQField* f = ds->FieldByName(cols[index.column()].field);
  if (!f) return false;
  QVariant v;
  QString error;
  if (!zq::TextToFieldValue(f, value.toString(), cols[index.column()].title, &v, &error)) {
    zq::MsgInformation(error, FGrid);
    return false;
  }
  // An edit or insert already in progress is continued instead of being started again.
  if (ds->State() == TDataSetState::dsBrowse) ds->Edit();
  f->SetValue(v);
  if (!ds->Post(&error)) {
    zq::MsgError(error, FGrid);
    ds->Cancel();
    return false;
  }
  RowChanged(index.row());
  return true;
}

// Repaints the whole row and not just one cell, since OnDrawColumnCell may colour a cell by the
// value of another column. A row out of range, such as -1, is ignored.
void TZQGridModel::RowChanged(int row) {
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

TZQDBGrid::TZQDBGrid(QWidget* parent) : QTableView(parent), FModel(new TZQGridModel(this)) {
  setModel(FModel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    const QString field = FieldOf(section);
    // The screen's handler runs before the sort, so it can still change TitleClickSorts for this
    // very click.
    if (OnTitleClick) OnTitleClick(field);
    if (TitleClickSorts) SortBy(field);
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (OnCellClick) OnCellClick(i.row(), FieldOf(i.column()));
  });
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would be to the old one.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (FSyncing || !FDataSet || !current.isValid()) return;
    FSyncing = true;
    FDataSet->SetRecNo(current.row());
    FSyncing = false;
  });
}

// Drops the links to the previous dataset first, so that its signals no longer reach this grid. A
// null dataset leaves the table without rows.
void TZQDBGrid::SetDataSet(TZQDataSet* ds) {
  if (FDataSet) FDataSet->disconnect(this);
  FDataSet = ds;
  if (ds) {
    connect(ds, &TZQDataSet::rowsChanged, this, [this] {
      // A reset clears the view's current index, which is why syncCurrent follows each one.
      FModel->Reset();
      syncCurrent();
    });
    connect(ds, &TZQDataSet::stateChanged, this, [this] {
      FModel->Reset();
      syncCurrent();
    });
    connect(ds, &TZQDataSet::recordChanged, this, [this] { syncCurrent(); });
    connect(ds, &TZQDataSet::fieldChanged, this, [this] { FModel->RowChanged(FDataSet->RecNo()); });
  }
  FModel->Reset();
  syncCurrent();
}

// Moves the view to the dataset's record. FSyncing is up meanwhile, so the currentRowChanged
// handler does not send the same row back to the dataset.
void TZQDBGrid::syncCurrent() {
  if (FSyncing || !FDataSet || !FDataSet->Active()) return;
  const int row = FDataSet->RecNo();
  if (row < 0 || row >= FModel->rowCount()) return;
  FSyncing = true;
  // After a reset the current column is -1; qMax turns that into the first column.
  setCurrentIndex(FModel->index(row, qMax(0, currentIndex().column())));
  FSyncing = false;
}

// Widths are set after the reset, when the header already has the new sections. A width of 10 with
// an average character of 7 pixels gives 10 * 7 + 12 = 82 pixels.
void TZQDBGrid::SetColumns(const QList<TZQGridColumn>& columns) {
  FColumns = columns;
  FModel->Reset();
  const QList<TZQGridColumn> cols = visibleColumns();
  const int charWidth = fontMetrics().averageCharWidth();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].width > 0) setColumnWidth(i, cols[i].width * charWidth + 12);
}

// Defines what a column number means: with A, B (hidden) and C, column 1 is C. With no columns
// set, each field of the open dataset becomes one, titled by its name.
QList<TZQGridColumn> TZQDBGrid::visibleColumns() const {
  QList<TZQGridColumn> cols;
  if (FColumns.isEmpty()) {
    if (FDataSet && FDataSet->Active())
      for (const QString& f : FDataSet->FieldNames()) {
        TZQGridColumn c;
        c.field = c.title = f;
        cols << c;
      }
    return cols;
  }
  for (const TZQGridColumn& c : FColumns)
    if (c.visible) cols << c;
  return cols;
}

bool TZQDBGrid::SetColumnVisible(const QString& field, bool visible) {
  for (TZQGridColumn& c : FColumns) {
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) {
      c.visible = visible;
      // Goes through SetColumns again because hiding one column renumbers those after it, and the
      // widths must follow.
      SetColumns(FColumns);
      return true;
    }
  }
  return false;
}

int TZQDBGrid::ColumnOf(const QString& field) const {
  const QList<TZQGridColumn> cols = visibleColumns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TZQDBGrid::FieldOf(int column) const {
  const QList<TZQGridColumn> cols = visibleColumns();
  return column >= 0 && column < cols.size() ? cols[column].field : QString();
}

// The first sort by a field is ascending, the next on the same field descending, the third
// ascending again. Another field starts over at ascending, because same is then false and clears
// FDescending.
void TZQDBGrid::SortBy(const QString& field) {
  if (!FDataSet || field.isEmpty()) return;
  const bool same = FDataSet->IndexFieldNames().compare(field, Qt::CaseInsensitive) == 0;
  FDescending = same && !FDescending;
  FDataSet->SetIndexFieldNames(field, FDescending);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(ColumnOf(field), FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

TZQCellStyle TZQDBGrid::styleOf(int row, const QString& field) const {
  TZQCellStyle style;
  if (OnDrawColumnCell) OnDrawColumnCell(row, field, style);
  return style;
}

// Null values show as nothing. The column's displayFormat counts only for dates, date-times and
// floating-point numbers; integers and texts are shown trimmed, whatever the format says.
QString TZQDBGrid::valueText(int row, const TZQGridColumn& c) const {
  const QVariant v = FDataSet->RowValue(row, c.field);
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate:
      return TZQBaseServices::FormatDateTime(c.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : c.displayFormat,
                                             v.toDate());
    case QMetaType::QDateTime:
      return TZQBaseServices::FormatDateTime(
          c.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : c.displayFormat, v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
      return c.displayFormat.isEmpty() ? TZQBaseServices::FormataValor(v.toDouble())
                                       : TZQBaseServices::FormatFloat(c.displayFormat, v.toDouble());
    default: return v.toString().trimmed();
  }
}

// The style is consulted first: hideText wins over a replacement text, and that wins over the
// value. The replacement is tested with isNull, so a text that is empty but not null blanks the
// cell. A hidden or unknown field gives an empty text.
QString TZQDBGrid::CellText(int row, const QString& field) const {
  if (!FDataSet) return {};
  const TZQCellStyle style = styleOf(row, field);
  if (style.hideText) return {};
  if (!style.text.isNull()) return style.text;
  for (const TZQGridColumn& c : visibleColumns())
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) return valueText(row, c);
  return {};
}

void TZQDBGrid::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // While a cell editor is open, Enter is left to the normal handling. On the last row it is
  // swallowed, so the focus stays in the grid.
  if (enter && EnterNextRow && state() != EditingState) {
    const int row = currentIndex().row() + 1;
    if (row < FModel->rowCount()) setCurrentIndex(FModel->index(row, currentIndex().column()));
    return;
  }
  QTableView::keyPressEvent(e);
}
