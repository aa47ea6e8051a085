/*
 * Feeds a Qt table view from one of two row sources, a dataset or a paged query, and keeps the
 * view's current row in step with it. The model stores no rows: it asks the grid, which reads
 * whichever source is set, and setting one source detaches the other. Dataset signals come back as
 * model resets and moves of the current row, with FSyncing raised so that such a move is not taken
 * for the user's choice. Over a paged query, blocks are inserted and removed at the ends of the
 * window held, so a row number is a place in that window, not in the whole result.
 */
#include "ZQDBGrid.h"

#include "data/ZQBaseServices.h"
#include "ZQControls.h"
#include "ZQDialogs.h"

#include <functional>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

TZQGridModel::TZQGridModel(TZQDBGrid* grid) : QAbstractTableModel(grid), FGrid(grid) {}

// A paged query takes precedence over a dataset, and a source that is not open has no rows. A
// valid parent gets 0 because a table has no child rows.
int TZQGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (FGrid->FConsulta) return FGrid->FConsulta->Ativa() ? FGrid->FConsulta->Linhas() : 0;
  if (!FGrid->FDataSet || !FGrid->FDataSet->Active()) return 0;
  return FGrid->FDataSet->RecordCount();
}

// Column numbers count the visible columns alone: with A, B and C set and B hidden, model column 1
// is C.
int TZQGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FGrid->visibleColumns().size());
}

QVariant TZQGridModel::data(const QModelIndex& index, int role) const {
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  if (!index.isValid() || index.column() >= cols.size()) return {};
  const TZQGridColumn& c = cols[index.column()];
  switch (role) {
    case Qt::DisplayRole: return FGrid->CellText(index.row(), c.field);
    case Qt::EditRole: return FGrid->RowValue(index.row(), c.field);
    case Qt::TextAlignmentRole: return int(c.alignment);
    case Qt::BackgroundRole: {
      const QColor bg = FGrid->styleOf(index.row(), c.field).background;
      // An empty variant leaves the view's own colour in place, while a variant wrapping an
      // invalid QColor would still count as a value.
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

// A cell needs both an editable column and a dataset, so the rows of a paged query are read-only.
Qt::ItemFlags TZQGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  if (index.isValid() && index.column() < cols.size() && cols[index.column()].editable && FGrid->FDataSet)
    f |= Qt::ItemIsEditable;
  return f;
}

bool TZQGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const QList<TZQGridColumn> cols = FGrid->visibleColumns();
  TZQDataSet* ds = FGrid->FDataSet;
  if (role != Qt::EditRole || !ds || index.column() >= cols.size()) return false;
  // SetValue takes no row number, so the dataset has to stand on the edited row before the field
  // is written.
  ds->SetRecNo(index.row());
  TZQField* f = ds->FieldByName(cols[index.column()].field);
  if (!f) return false;
  QVariant v;
  QString error;
  if (!zq::TextToFieldValue(f, value.toString(), cols[index.column()].title, &v, &error)) {
    zq::MsgInformation(error, FGrid);
    return false;
  }
  // Edit is called from browse alone; a dataset already in another state goes on to SetValue and
  // Post as it is.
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

// Repaints the whole row, since a cell's style may depend on other fields. A row outside the
// range, such as -1, is ignored.
void TZQGridModel::RowChanged(int row) {
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The view asks this again as it scrolls, so without FFalhou a failing query would bring up its
// error message over and over.
bool TZQGridModel::canFetchMore(const QModelIndex& parent) const {
  const TZQConsultaPaginada* q = FGrid->FConsulta;
  return !parent.isValid() && q && q->Ativa() && !q->NoFim() && !FFalhou;
}

void TZQGridModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) le(true);
}

// Qt's fetchMore serves the end of the rows only; the start is read from here, called when the
// scroll bar reaches its minimum or a key moves up from the first row.
bool TZQGridModel::LeAtras() {
  const TZQConsultaPaginada* q = FGrid->FConsulta;
  return q && q->Ativa() && !q->NoInicio() && !FFalhou && le(false);
}

void TZQGridModel::ConsultaRecarregada() {
  // Cleared before the reset, so that a view asking for more rows during it is not refused.
  FFalhou = false;
  Reset();
}

// One block more at one end, the rows beyond the bound dropped at the other; the view keeps
// showing the same rows.
bool TZQGridModel::le(bool adiante) {
  // Used without a test for null, because fetchMore and LeAtras have both made it before coming
  // here.
  TZQConsultaPaginada* q = FGrid->FConsulta;
  QList<QVariantList> linhas;
  QString erro;
  // The block goes into a list of its own first: beginInsertRows must know the count before the
  // query's rows change, and a failed read leaves the window as it was.
  if (!q->LeBloco(adiante, &linhas, &erro)) {
    FFalhou = true;
    zq::MsgError(QStringLiteral("Não foi possível ler as linhas seguintes:\r\n%1").arg(erro), FGrid);
    return false;
  }
  QScrollBar* barra = FGrid->verticalScrollBar();
  const int n = int(linhas.size());
  // Rows dropped with the current one among them: the view is not to choose another.
  const auto descarta = [this](int primeira, int ultima, const std::function<void()>& corta) {
    // Worked out before the removal, while the current index still has its old row number.
    const int atual = FGrid->currentIndex().row();
    const bool levaAtual = atual >= primeira && atual <= ultima;
    const bool sincronizando = FGrid->FSyncing;
    // Qt picks a new current row as soon as the removal is announced; with the flag up, the
    // currentRowChanged handler does not report that row as chosen.
    FGrid->FSyncing = FGrid->FSyncing || levaAtual;
    beginRemoveRows({}, primeira, ultima);
    corta();
    endRemoveRows();
    if (levaAtual) {
      // Drops the row Qt picked in its place. From here FLinhaAtual alone stands for the current
      // row.
      FGrid->selectionModel()->clear();
      FGrid->FAtualForaDaJanela = true;
    }
    FGrid->FSyncing = sincronizando;
  };
  if (adiante) {
    // With 200 rows held and 50 read, rows 200 to 249 are announced. An empty block announces
    // nothing, as Qt does not accept a range that ends before it starts.
    if (n > 0) beginInsertRows({}, q->Linhas(), q->Linhas() + n - 1);
    q->Anexa(linhas);
    if (n > 0) endInsertRows();
    if (const int excesso = q->Excesso()) {
      // Read before the cut, because a shorter range can itself move the bar. The value is treated
      // as a row number: at 170 with 50 rows dropped from the top it becomes 120, the same row as
      // before.
      const int valor = barra->value();
      descarta(0, excesso - 1, [q, excesso] { q->DescartaInicio(excesso); });
      barra->setValue(valor - excesso);
    }
  } else {
    const int valor = barra->value();
    if (n > 0) beginInsertRows({}, 0, n - 1);
    q->Antepoe(linhas);
    if (n > 0) endInsertRows();
    // Rows added above push the old ones down, so a bar at 0 goes to 50 after a block of 50. This
    // also takes it off the minimum, the value that triggers LeAtras.
    barra->setValue(valor + n);
    if (const int excesso = q->Excesso())
      descarta(q->Linhas() - excesso, q->Linhas() - 1, [q, excesso] { q->DescartaFim(excesso); });
  }
  // The current row read back: current again, as it was.
  if (FGrid->FAtualForaDaJanela && !FGrid->FLinhaAtual.isEmpty()) {
    // The row is found by its key, since its number means nothing once the window has moved. The
    // key's place among Campos gives its place in the saved row.
    const int volta = q->LinhaDaChave(FGrid->FLinhaAtual.value(q->Campos().indexOf(q->Chave())));
    if (volta >= 0) {
      const bool sincronizando = FGrid->FSyncing;
      FGrid->FSyncing = true;
      // Cleared by hand, because the handler that normally does it returns early while FSyncing is
      // up.
      FGrid->FAtualForaDaJanela = false;
      FGrid->setCurrentIndex(index(volta, 0));
      FGrid->FSyncing = sincronizando;
    }
  }
  return n > 0;
}

TZQDBGrid::TZQDBGrid(QWidget* parent) : QTableView(parent), FModel(new TZQGridModel(this)) {
  // Must come before the currentRowChanged connection below, as setModel gives the view a new
  // selection model.
  setModel(FModel);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    const QString field = FieldOf(section);
    if (OnTitleClick) OnTitleClick(field);
    if (TitleClickSorts) SortBy(field);
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    if (OnCellClick) OnCellClick(i.row(), FieldOf(i.column()));
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (FSyncing || !current.isValid()) return;
    if (FConsulta) {
      // The whole row is kept, so CurrentValue can still answer after the row has left the window.
      // This is done before OnCurrentRowChange, whose handler may ask for those values.
      FLinhaAtual = FConsulta->Linha(current.row());
      FAtualForaDaJanela = false;
    }
    if (FConsulta && OnCurrentRowChange) OnCurrentRowChange(current.row());
    if (!FDataSet) return;
    // Keeps a recordChanged sent in answer to SetRecNo from moving the current index again through
    // syncCurrent.
    FSyncing = true;
    FDataSet->SetRecNo(current.row());
    FSyncing = false;
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (FConsulta && value == verticalScrollBar()->minimum()) FModel->LeAtras();
  });
}

// SetConsulta and SetDataSet each clear the other source, but only when given a non-null one, so
// the two calls do not go round in circles.
void TZQDBGrid::SetConsulta(TZQConsultaPaginada* consulta) {
  if (FConsulta) FConsulta->disconnect(this);
  if (consulta) SetDataSet(nullptr);
  FConsulta = consulta;
  if (consulta)
    connect(consulta, &TZQConsultaPaginada::Recarregada, this, [this] {
      // Taken before the reset, which leaves no current index; -1 becomes column 0.
      const int coluna = qMax(0, currentIndex().column());
      FModel->ConsultaRecarregada();
      // Other rows: the first is current, and told so even when the row number is the same.
      FLinhaAtual.clear();
      FAtualForaDaJanela = false;
      selectionModel()->clearCurrentIndex();
      if (FModel->rowCount() > 0) setCurrentIndex(FModel->index(0, coluna));
    });
  FModel->ConsultaRecarregada();
}

bool TZQDBGrid::rowsReady() const { return FConsulta || FDataSet; }

QVariant TZQDBGrid::RowValue(int row, const QString& field) const {
  if (FConsulta) return FConsulta->Valor(row, field);
  return FDataSet ? FDataSet->RowValue(row, field) : QVariant();
}

// Gives an empty value over a dataset. For a row outside the window the field name is upper-cased
// to match Campos, and an unknown field gives index -1, for which value() returns an empty
// variant.
QVariant TZQDBGrid::CurrentValue(const QString& field) const {
  if (!FConsulta) return {};
  if (FAtualForaDaJanela) return FLinhaAtual.value(FConsulta->Campos().indexOf(field.toUpper()));
  const QModelIndex i = currentIndex();
  return i.isValid() ? FConsulta->Valor(i.row(), field) : QVariant();
}

void TZQDBGrid::JumpToStart() {
  if (!FConsulta) return;
  QString erro;
  // The query is reopened only when its first rows are not already held. After a failure the first
  // row still held, if there is one, becomes current.
  if (!FConsulta->NoInicio() && !FConsulta->Abre(&erro))
    zq::MsgError(QStringLiteral("Não foi possível ler as linhas:\r\n%1").arg(erro), this);
  if (FModel->rowCount() > 0) setCurrentIndex(FModel->index(0, qMax(0, currentIndex().column())));
}

void TZQDBGrid::JumpToEnd() {
  if (!FConsulta) return;
  QString erro;
  if (!FConsulta->NoFim() && !FConsulta->Ultimo(&erro))
    zq::MsgError(QStringLiteral("Não foi possível ler as linhas:\r\n%1").arg(erro), this);
  // Counted after Ultimo, which may have replaced the rows held.
  if (const int n = FModel->rowCount()) {
    setCurrentIndex(FModel->index(n - 1, qMax(0, currentIndex().column())));
    scrollToBottom();
  }
}

void TZQDBGrid::SetDataSet(TZQDataSet* ds) {
  if (FDataSet) FDataSet->disconnect(this);
  if (ds) SetConsulta(nullptr);
  FDataSet = ds;
  if (ds) {
    connect(ds, &TZQDataSet::rowsChanged, this, [this] { recarrega(); });
    connect(ds, &TZQDataSet::stateChanged, this, [this] { recarrega(); });
    connect(ds, &TZQDataSet::recordChanged, this, [this] { syncCurrent(); });
    connect(ds, &TZQDataSet::fieldChanged, this, [this] { FModel->RowChanged(FDataSet->RecNo()); });
  }
  FModel->Reset();
  syncCurrent();
}

void TZQDBGrid::recarrega() {
  // A value typed into a cell is posted while its editor is still open: rebuilding the rows
  // then would delete the focused editor (and leave nothing focused).
  if (state() == EditingState) {
    if (!FRecargaPendente) {
      FRecargaPendente = true;
      QMetaObject::invokeMethod(this, [this] {
        // Lowered before the call, so that a reload finding an editor still open can queue itself
        // again. Until then, further signals join the one already waiting.
        FRecargaPendente = false;
        recarrega();
      }, Qt::QueuedConnection);
    }
    return;
  }
  FModel->Reset();
  syncCurrent();
}

void TZQDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  // Enter ends the typing and moves on, as it does outside the editor.
  if (EnterNextRow && hint == QAbstractItemDelegate::SubmitModelCache) {
    // The base class has closed the editor by now. Moving on also sets the dataset's record, so a
    // reload still queued comes back to the new row; on the last row nothing moves.
    const int row = currentIndex().row() + 1;
    if (row < FModel->rowCount()) setCurrentIndex(FModel->index(row, currentIndex().column()));
  }
}

void TZQDBGrid::syncCurrent() {
  if (FSyncing || !FDataSet || !FDataSet->Active()) return;
  const int row = FDataSet->RecNo();
  // An empty dataset or a record not shown leaves the current index alone.
  if (row < 0 || row >= FModel->rowCount()) return;
  FSyncing = true;
  setCurrentIndex(FModel->index(row, qMax(0, currentIndex().column())));
  FSyncing = false;
}

void TZQDBGrid::SetColumns(const QList<TZQGridColumn>& columns) {
  FColumns = columns;
  // The reset comes before the widths, as the header needs its new sections to exist.
  FModel->Reset();
  const QList<TZQGridColumn> cols = visibleColumns();
  // Widths are given in characters: 10 at an average of 7 pixels gives 10 * 7 + 12 = 82, or the
  // title's size if that is larger. A width of 0 leaves the section as it is.
  const int charWidth = fontMetrics().averageCharWidth();
  bool editavel = false;
  for (int i = 0; i < cols.size(); ++i) {
    // Never narrower than its title.
    if (cols[i].width > 0) setColumnWidth(i, qMax(cols[i].width * charWidth + 12, horizontalHeader()->sectionSizeHint(i)));
    editavel = editavel || cols[i].editable;
  }
  // Tab moves between the cells of a grid the user types into, and leaves any other.
  setTabKeyNavigation(editavel);
}

// Only an empty FColumns falls back to the source's fields; when columns are set and all are
// hidden, the grid has none.
QList<TZQGridColumn> TZQDBGrid::visibleColumns() const {
  QList<TZQGridColumn> cols;
  if (FColumns.isEmpty()) {
    const QStringList campos = FConsulta                        ? FConsulta->Campos()
                               : FDataSet && FDataSet->Active() ? FDataSet->FieldNames()
                                                                : QStringList();
    for (const QString& f : campos) {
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

// Searches the columns given to SetColumns, so it returns false while the grid shows the default
// ones. Returning at once matters, as SetColumns reassigns the list being walked.
bool TZQDBGrid::SetColumnVisible(const QString& field, bool visible) {
  for (TZQGridColumn& c : FColumns) {
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) {
      c.visible = visible;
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

void TZQDBGrid::SortBy(const QString& field) {
  if (FConsulta && !field.isEmpty()) {
    // The query's own order decides: sorted by this field ascending, it turns descending; sorted
    // descending or by another field, it becomes ascending.
    FDescending = FConsulta->CampoOrdem().compare(field, Qt::CaseInsensitive) == 0 && !FConsulta->Descendente();
    QString erro;
    if (!FConsulta->SetOrdem(field, FDescending, &erro))
      zq::MsgError(QStringLiteral("Não foi possível ordenar as linhas:\r\n%1").arg(erro), this);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(ColumnOf(field), FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    return;
  }
  if (!FDataSet || field.isEmpty()) return;
  const bool same = FDataSet->IndexFieldNames().compare(field, Qt::CaseInsensitive) == 0;
  // The dataset is asked only for its field, so the direction to reverse is the one the grid
  // remembers.
  FDescending = same && !FDescending;
  FDataSet->SetIndexFieldNames(field, FDescending);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(ColumnOf(field), FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Called for each painting role, so the screen's handler runs several times for one cell.
TZQCellStyle TZQDBGrid::styleOf(int row, const QString& field) const {
  TZQCellStyle style;
  if (OnDrawColumnCell) OnDrawColumnCell(row, field, style);
  return style;
}

QString TZQDBGrid::valueText(int row, const TZQGridColumn& c) const {
  const QVariant v = RowValue(row, c.field);
  if (!v.isValid() || v.isNull()) return {};
  // The type of the value, not of the column, picks the format; whole numbers and text reach the
  // default case, where displayFormat has no effect.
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

QString TZQDBGrid::CellText(int row, const QString& field) const {
  if (!rowsReady()) return {};
  const TZQCellStyle style = styleOf(row, field);
  if (style.hideText) return {};
  // Tested for null, not for empty: a handler may set an empty string to blank the cell, while an
  // untouched text lets the value through.
  if (!style.text.isNull()) return style.text;
  for (const TZQGridColumn& c : visibleColumns())
    if (c.field.compare(field, Qt::CaseInsensitive) == 0) return valueText(row, c);
  return {};
}

void TZQDBGrid::keyPressEvent(QKeyEvent* e) {
  if (FConsulta && e->modifiers().testFlag(Qt::ControlModifier) &&
      (e->key() == Qt::Key_End || e->key() == Qt::Key_Home)) {
    // The view's own handling would stop at the ends of the rows held.
    e->key() == Qt::Key_End ? JumpToEnd() : JumpToStart();
    return;
  }
  // Moving up from the first row held reads the block before it.
  if (FConsulta && (e->key() == Qt::Key_Up || e->key() == Qt::Key_PageUp) && currentIndex().row() <= 0)
    FModel->LeAtras();
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && EnterNextRow && state() != EditingState) {
    const int row = currentIndex().row() + 1;
    if (row < FModel->rowCount()) setCurrentIndex(FModel->index(row, currentIndex().column()));
    // Enter is consumed on the last row too, so it does not go on to the parent window.
    return;
  }
  // Runs after LeAtras: if 50 rows came in above, the current row went from 0 to 50, and Up now
  // has row 49 to move to.
  QTableView::keyPressEvent(e);
}
