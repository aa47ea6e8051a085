/*
 * Builds and runs a prefix search over a table or a given SELECT, lets the user pick a row, and
 * hands its result to the linked control. Show opens the dialog; its Refresh calls Search whenever
 * the text or column changes, and Search composes the SQL with Statement, fills the parameters
 * with bind and copies the rows out. Pick stores the chosen row, which Show takes over before it
 * deletes the dialog. The dialog keeps a reference to the search and reads its settings directly,
 * so the search must outlive it.
 */
#include "ZQSearch.h"

#include "ZQControls.h"
#include "data/ZQDataSet.h"
#include "ZQDialogs.h"
#include "ZQLockup.h"
#include "ZQModal.h"
#include "data/ZQSql.h"
#include "ZQSqlClauses.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Reserved parameter names for the typed text and the active value. bind fills them itself, so a
// screen's own parameters must not use them.
const QString kTexto = QStringLiteral("ZQ_TEXTO");
const QString kAtivo = QStringLiteral("ZQ_ATIVO");
}  // namespace

TZQSearch::TZQSearch(QObject* parent) : QObject(parent) {}

void TZQSearch::Setup(const QString& sql, const QStringList& fields, const QStringList& captions,
                      const QString& startField, const QString& resultField, const QString& table) {
  SqlOfSearch = sql;
  FieldsShow = fields;
  CaptionsFieldShow = captions;
  FieldStartSearch = startField;
  FieldResult = resultField;
  TableSearch = table;
}

// Built with blank text, so ZQ_TEXTO does not appear; ZQ_ATIVO does when the active filter is on.
QStringList TZQSearch::GetParams() const { return zq::sql::Parametros(Statement({}, {})); }

// The statement before any typed text. Without SqlOfSearch it is put together from the settings:
// fields CODIGO and NOME of table CIDADES give "SELECT CODIGO, NOME FROM CIDADES".
QString TZQSearch::base() const {
  QString sql = SqlOfSearch.trimmed();
  if (sql.isEmpty())
    sql = QStringLiteral("SELECT %1 FROM %2")
              .arg(FieldsShow.isEmpty() ? QStringLiteral("*") : FieldsShow.join(QStringLiteral(", ")), TableSearch);
  if (doDisplayOnlyActive && !ActiveRecordField.isEmpty())
    sql = zq::sql::AddWhereCondition(sql, ActiveRecordField + QStringLiteral(" = :") + kAtivo);
  return sql;
}

// For a text column NOME, the text "sao" and MaxRecords 100, this adds the condition "NOME COLLATE
// UNICODE_CI_AI STARTING WITH :ZQ_TEXTO", an ORDER BY on the same expression and "ROWS 101". The
// collation ignores case and accents, so "São Paulo" matches. An ORDER BY or row limit already in
// the statement is kept.
QString TZQSearch::Statement(const QString& text, const QString& column, bool textColumn) const {
  QString sql = base();
  const QString col = column.isEmpty() ? FieldStartSearch : column;
  const QString comparado = textColumn ? col + QStringLiteral(" COLLATE UNICODE_CI_AI")
                                       : QStringLiteral("CAST(%1 AS VARCHAR(8000) CHARACTER SET UTF8) COLLATE UNICODE_CI_AI").arg(col);
  if (!text.trimmed().isEmpty() && !col.isEmpty())
    sql = zq::sql::AddWhereCondition(sql, comparado + QStringLiteral(" STARTING WITH :") + kTexto);
  // A column that is not text is ordered by its own value, not by the cast, so 2 comes before 10.
  if (!col.isEmpty() && !zq::sql::HasOrderBy(sql))
    sql += QStringLiteral(" ORDER BY ") + (textColumn ? comparado : col);
  // One row more than shown tells that there are more.
  if (MaxRecords > 0 && !zq::sql::HasRowLimit(sql)) sql += QStringLiteral(" ROWS %1").arg(MaxRecords + 1);
  return sql;
}

QString TZQSearch::LimitNotice() const {
  return QStringLiteral("Mostrando os primeiros %1 registros. Digite mais letras para restringir a pesquisa.").arg(MaxRecords);
}

// Walks the parameters the statement really has, so ZQ_TEXTO is simply absent when nothing was
// typed. A name with no value in FParams gets an invalid QVariant.
void TZQSearch::bind(TZQDataSet& ds, const QString& text) const {
  for (const QString& p : ds.ParamNames()) {
    const QString name = p.toUpper();
    if (name == kTexto) ds.ParamByName(p)->SetValue(text.trimmed());
    else if (name == kAtivo) ds.ParamByName(p)->SetValue(ActiveRecordValue);
    else ds.ParamByName(p)->SetValue(FParams.value(name));
  }
}

// Whether the column is a text column of the statement: its columns are read once, from the
// statement asked for no rows (FIRST 0 reads none; a false condition would walk the table).
// A column the statement does not list is cast to text, as a number or a date is.
bool TZQSearch::ehColunaDeTexto(const QString& column, QString* error) {
  const QString sql = base();
  // The statement is part of the cache key, so a changed SqlOfSearch or active filter is examined
  // afresh instead of reusing an old answer.
  const QString chave = sql + QLatin1Char('|') + column.toUpper();
  const auto it = FColunasDeTexto.constFind(chave);
  if (it != FColunasDeTexto.constEnd()) return *it;
  TZQDataSet ds;
  ds.SetReadOnly(true);
  ds.SetCommandText(zq::sql::AddFirst(sql, 0));
  bind(ds, {});
  // A failure also returns false but is not cached. The caller has to look at error to tell it
  // from "not a text column".
  if (!ds.Open(error)) return false;
  // A qualified or quoted name is cut down to the bare column: C."NOME" is looked up as NOME.
  const QString nome = column.section(QLatin1Char('.'), -1).remove(QLatin1Char('"'));
  TZQField* f = ds.FindField(nome);
  const bool texto = f && f->DataType().id() == QMetaType::QString;
  FColunasDeTexto.insert(chave, texto);
  return texto;
}

bool TZQSearch::Search(const QString& text, const QString& column, Rows* out, QString* error) {
  // Emptied first, so a failed search leaves no rows of the previous one behind.
  out->fields.clear();
  out->rows.clear();
  out->limitado = false;
  const QString col = column.isEmpty() ? FieldStartSearch : column;
  QString erro;
  // The column type must be known before Statement is built, since it decides between the plain
  // column and the cast.
  const bool texto = !col.isEmpty() && ehColunaDeTexto(col, &erro);
  if (!erro.isEmpty()) {
    if (error) *error = erro;
    return false;
  }
  TZQDataSet ds;
  ds.SetReadOnly(true);
  ds.SetCommandText(Statement(text, column, texto));
  bind(ds, text);
  if (!ds.Open(error)) return false;
  out->fields = ds.FieldNames();
  // Upper case is what Value looks for, and it also becomes the key of the picked row.
  for (QString& f : out->fields) f = f.toUpper();
  int n = ds.RecordCount();
  // With MaxRecords 100, a result of 101 rows is cut to 100 and flagged, while exactly 100 rows
  // are shown without the notice. Zero means no limit.
  if (MaxRecords > 0 && n > MaxRecords) {
    n = MaxRecords;
    out->limitado = true;
  }
  for (int r = 0; r < n; ++r) {
    QVariantList row;
    for (int c = 0; c < out->fields.size(); ++c) row << ds.RowValue(r, c);
    out->rows << row;
  }
  return true;
}

bool TZQSearch::Show() {
  // Runs before the dialog exists, so a handler can still change the statement, parameters or
  // captions for this search.
  if (OnBeforeSearch) OnBeforeSearch(*this);
  FResult.clear();
  QWidget* parent = FControl ? FControl->window() : QApplication::activeWindow();
  auto* dlg = new TZQSearchDialog(*this, parent);
  // The picked row is read after the window has closed, so closing must not delete the dialog; it
  // is deleted below.
  dlg->setAttribute(Qt::WA_DeleteOnClose, false);
  const bool picked = zq::RunModal(dlg) == QDialog::Accepted && !dlg->PickedRow().isEmpty();
  if (picked) FResult = dlg->PickedRow();
  delete dlg;
  if (picked && FControl) {
    const QString value = ResultValue().toString().trimmed();
    // TZQLockup is itself a QLineEdit, so it is tested before the plain case; otherwise its text
    // would be set with no field update and no lookup.
    if (auto* lookup = qobject_cast<TZQLockup*>(FControl)) {
      lookup->SetKey(value);
    } else if (auto* edit = qobject_cast<TZQEdit*>(FControl)) {
      edit->SetValue(value);
      // Setting the value changes the edit alone; a data-aware one must also write it to its
      // field, and a refused value is reported to the user.
      if (auto* dc = dynamic_cast<TZQDataControl*>(edit)) {
        QString error;
        if (!dc->UpdateRecord(&error)) zq::MsgInformation(error, edit);
      }
    } else if (auto* line = qobject_cast<QLineEdit*>(FControl)) {
      line->setText(value);
    }
  }
  // Called after a cancel too, with picked false; by then the control already has the new value.
  if (OnAfterSearch) OnAfterSearch(*this, picked);
  return picked;
}

// ---------------------------------------------------------------------------------------

TZQSearchDialog::TZQSearchDialog(TZQSearch& search, QWidget* parent)
    : QDialog(parent), FSearch(search), FText(new QLineEdit), FColumn(new QComboBox), FGrid(new QTableWidget) {
  setWindowTitle(search.CaptionSarch);
  resize(640, 420);
  auto* top = new QHBoxLayout;
  auto* lblColuna = new QLabel(QStringLiteral("Pesquisar por:"));
  lblColuna->setBuddy(FColumn);
  auto* lblTexto = new QLabel(QStringLiteral("&Texto:"));
  lblTexto->setBuddy(FText);
  top->addWidget(lblColuna);
  top->addWidget(FColumn);
  top->addWidget(lblTexto);
  top->addWidget(FText, 1);

  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->verticalHeader()->hide();
  FGrid->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox;
  FOk = buttons->addButton(QStringLiteral("&Selecionar"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  // The button and a double click both go through Pick, so the dialog is not accepted without a
  // valid row.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Pick(FGrid->currentRow()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Pick(row); });

  FAviso = new QLabel;
  FAviso->setWordWrap(true);
  FAviso->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FGrid, 1);
  layout->addWidget(FAviso);
  layout->addWidget(buttons);

  // The shown columns (or, before the first run, the start column alone).
  const QStringList fields = search.FieldsShow;
  // The caption is what the user sees, the field name travels as item data for Refresh. A missing
  // caption falls back to the field name.
  for (int i = 0; i < fields.size(); ++i) FColumn->addItem(search.CaptionsFieldShow.value(i, fields[i]), fields[i]);
  int start = int(fields.indexOf(search.FieldStartSearch.toUpper()));
  if (start < 0) {
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].compare(search.FieldStartSearch, Qt::CaseInsensitive) == 0) start = i;
  }
  // A start field outside the shown columns gets an entry of its own, so it can be searched
  // although the grid does not display it.
  if (start < 0 && !search.FieldStartSearch.isEmpty()) {
    FColumn->addItem(search.FieldStartSearch, search.FieldStartSearch);
    start = FColumn->count() - 1;
  }
  FColumn->setCurrentIndex(start);

  FText->installEventFilter(this);
  FGrid->installEventFilter(this);
  // Connected after the column list is filled, so adding items and choosing the start column run
  // no queries; the single Refresh below loads the first rows.
  connect(FText, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(FColumn, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  Refresh();
  FText->setFocus();
}

// Queries again and rebuilds the whole grid. With StartOpened off and no text typed, no query runs
// and the grid stays empty.
void TZQSearchDialog::Refresh() {
  const QString text = FText->text();
  FRows = {};
  if (FSearch.StartOpened || !text.trimmed().isEmpty()) {
    QString error;
    if (!FSearch.Search(text, FColumn->currentData().toString(), &FRows, &error))
      zq::MsgError(QStringLiteral("Não foi possível pesquisar:\r\n%1").arg(error), this);
  }
  FAviso->setText(FRows.limitado ? FSearch.LimitNotice() : QString());
  FAviso->setVisible(FRows.limitado);
  QStringList shown = FSearch.FieldsShow;
  if (shown.isEmpty()) shown = FRows.fields;
  FGrid->clear();
  FGrid->setColumnCount(int(shown.size()));
  QStringList titles;
  for (int i = 0; i < shown.size(); ++i) titles << FSearch.CaptionsFieldShow.value(i, shown[i]);
  FGrid->setHorizontalHeaderLabels(titles);
  const int charWidth = fontMetrics().averageCharWidth();
  FGrid->setRowCount(int(FRows.rows.size()));
  for (int c = 0; c < shown.size(); ++c) {
    // Decided once for the column from the rows just loaded, so FRows must be filled before this
    // point.
    const bool flag = ehColunaDeFlag(shown[c]);
    for (int r = 0; r < FRows.rows.size(); ++r) {
      const QVariant v = Value(r, shown[c]);
      QString t = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
      // In a flag column whatever is not "T" reads "Não", blanks included: T, F and blank show as
      // Sim, Não, Não.
      if (flag) t = t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Sim") : QStringLiteral("Não");
      FGrid->setItem(r, c, new QTableWidgetItem(t));
    }
  }
  // Columns as wide as their content, never narrower than the widths the screen asked for.
  FGrid->resizeColumnsToContents();
  // LenFields counts characters: 10 at an average width of 7 pixels asks for at least 82 pixels,
  // the 12 being added to the text width.
  for (int i = 0; i < shown.size() && i < FSearch.LenFields.size(); ++i)
    FGrid->setColumnWidth(i, qMax(FGrid->columnWidth(i), FSearch.LenFields[i] * charWidth + 12));
  // The first row is selected at once, so Enter in the text field can pick it without touching the
  // grid.
  if (!FRows.rows.isEmpty()) FGrid->setCurrentCell(0, 0);
}

bool TZQSearchDialog::ehColunaDeFlag(const QString& field) const {
  // A flag column ("FL_...", "IS_...", the active-flag column) whose rows hold only "T"/"F".
  const QString f = field.toUpper();
  if (!f.startsWith(QLatin1String("FL_")) && !f.startsWith(QLatin1String("IS_")) && f != QLatin1String("ATIVO") &&
      f != FSearch.ActiveRecordField.toUpper() && f != QLatin1String("ACEITA_FRACAO"))
    return false;
  // Blank rows prove nothing: T, blank, F makes a flag column, a single "S" rules it out, and a
  // column of blanks alone is not one.
  bool algum = false;
  for (int r = 0; r < FRows.rows.size(); ++r) {
    const QString v = Value(r, field).toString().trimmed().toUpper();
    if (v.isEmpty()) continue;
    if (v != QLatin1String("T") && v != QLatin1String("F")) return false;
    algum = true;
  }
  return algum;
}

int TZQSearchDialog::RowCount() const { return int(FRows.rows.size()); }

// Finds the column by name, as the grid order may differ from the statement's. An unknown column
// or a row out of range gives an invalid QVariant.
QVariant TZQSearchDialog::Value(int row, const QString& field) const {
  const qsizetype c = FRows.fields.indexOf(field.toUpper());
  if (row < 0 || row >= FRows.rows.size() || c < 0) return {};
  return FRows.rows[row].value(c);
}

void TZQSearchDialog::Pick(int row) {
  // An empty grid has current row -1, so Enter or the select button leaves the dialog open.
  if (row < 0 || row >= FRows.rows.size()) return;
  FPicked.clear();
  // Takes all columns of the statement, not just the shown ones, so the result field may be one
  // the user does not see.
  for (int c = 0; c < FRows.fields.size(); ++c) FPicked.insert(FRows.fields[c], FRows.rows[row][c]);
  accept();
}

bool TZQSearchDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter) {
      Pick(FGrid->currentRow());
      // Swallowed, so the same key press does not also trigger a button of the dialog.
      return true;
    }
    if (watched == FText && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && FGrid->rowCount() > 0) {
      // Moves the selection while the focus stays in the text, so the user can go on typing. It
      // stops at the ends: with 3 rows, Down on row 2 stays at 2.
      const int row = qBound(0, FGrid->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), FGrid->rowCount() - 1);
      FGrid->setCurrentCell(row, 0);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}
