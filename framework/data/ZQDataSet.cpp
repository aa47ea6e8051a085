/*
 * Holds a statement's rows in memory as a Delphi-style dataset and writes single rows back to
 * their table. All rows sit in one store; a view lists the store positions that pass the filter,
 * in sort order, and the cursor counts in that view. Edits touch only the field values: Cancel
 * reloads them from the store, and Post copies them there once the database has accepted the row.
 * Assigning a field while browsing starts an edit, and SetRecNo posts a pending one before moving.
 * A dataset built by CreateDataSet has no statement and goes through the same states without a
 * database.
 */
#include "ZQDataSet.h"

#include "ZQHost.h"
#include "ZQSql.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

using zq::sql::Coluna;

// ---------------------------------------------------------------------------------------
// TZQField

QString TZQField::AsString() const {
  if (IsNull()) return {};
  switch (FValue.typeId()) {
    case QMetaType::QDate: return FValue.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return FValue.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime: return FValue.toTime().toString(QStringLiteral("hh:mm:ss"));
    // With a scale the decimals are fixed, so 1.5 at scale 2 gives "1.50". Without one, 15
    // significant digits hide the binary tail: 0.1 + 0.2 reads "0.3".
    case QMetaType::Double:
      return FScale > 0 ? QString::number(FValue.toDouble(), 'f', FScale) : QString::number(FValue.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QString::fromUtf8(FValue.toByteArray());
    default: return FValue.toString();
  }
}

// The 64-bit value is cut to int without a range check, so callers with larger numbers use
// AsLargeInt.
int TZQField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

// Fractions round to the nearest integer instead of being cut: 2.5 gives 3. The text "12,7" is no
// integer, so it goes through AsFloat as 12.7 and gives 13.
qint64 TZQField::AsLargeInt() const {
  if (IsNull()) return 0;
  if (FValue.typeId() == QMetaType::Double) return qRound64(FValue.toDouble());
  bool ok = false;
  const qint64 v = FValue.toLongLong(&ok);
  if (ok) return v;
  const double d = AsFloat();
  return qRound64(d);
}

// Text is tried with a decimal dot first, then in Brazilian form: "1.234,56" fails the first and
// gives 1234.56, while "1.5" is settled by the first. Unreadable text gives 0.
double TZQField::AsFloat() const {
  if (IsNull()) return 0.0;
  bool ok = false;
  double v = FValue.toDouble(&ok);
  if (!ok && FValue.typeId() == QMetaType::QString) v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(FValue.toString(), &ok);
  return ok ? v : 0.0;
}

// Only the first ten characters are read, so a time behind the date is ignored: "31/12/2024
// 10:00:00" gives 31/12/2024. An unmatched text gives an invalid date.
static QDate parseDate(const QString& s) {
  for (const char* f : {"dd/MM/yyyy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
    const QDate d = QDate::fromString(s.left(10), QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return {};
}

QDate TZQField::AsDate() const {
  if (IsNull()) return {};
  if (FValue.typeId() == QMetaType::QDateTime) return FValue.toDateTime().date();
  if (FValue.typeId() == QMetaType::QString) return parseDate(FValue.toString().trimmed());
  return FValue.toDate();
}

QDateTime TZQField::AsDateTime() const {
  if (IsNull()) return {};
  if (FValue.typeId() == QMetaType::QDate) return FValue.toDate().startOfDay();
  if (FValue.typeId() == QMetaType::QString) {
    const QString s = FValue.toString().trimmed();
    const QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // Text with a date alone becomes the start of that day; if no date format matches either, the
    // result stays invalid.
    return dt.isValid() ? dt : parseDate(s).startOfDay();
  }
  return FValue.toDateTime();
}

// Besides a real boolean, only "T" or "t" counts as true. NULL reads as "" and the number 1 as
// "1", so both are false.
bool TZQField::AsBoolean() const {
  if (FValue.typeId() == QMetaType::Bool) return FValue.toBool();
  return AsString().trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

// Fields of a dataset go through fieldSet, which handles state, conversion and signals. Parameters
// are created without an owner and take the value exactly as given.
void TZQField::SetValue(const QVariant& v) {
  if (FOwner)
    FOwner->fieldSet(*this, v);
  else
    FValue = v;
}

// ---------------------------------------------------------------------------------------
// TZQDataSet

struct TZQDataSet::Impl {
  QSqlDatabase db;
  bool dbSet = false;
  QString sql, table;
  QStringList keys;       // derived from the text or set
  QStringList pkCache;    // the table's primary key, read when needed
  bool readOnly = false;
  std::vector<std::unique_ptr<TZQField>> params;
  std::vector<std::unique_ptr<TZQField>> fields;
  QHash<QString, int> index;  // upper-case name → field position
  // Values are stored by field position, so a row makes sense only together with the current field
  // list.
  QList<QVariantList> rows;
  QList<int> view;            // visible rows, in order
  // -1 when there is no row; equal to the view's size after Next has passed the last one.
  int cur = -1;               // position in view
  TDataSetState state = TDataSetState::dsInactive;
  QVariantList saved;         // the row as it was at Edit (its key locates it in the table)
  bool modified = false;
  // Raised by Abort() from inside a handler; Post and Delete lower it before they call theirs.
  bool aborted = false;
  bool conflito = false;
  QString lastError, errorField, errorConstraint;
  std::function<bool(const TZQRecordView&)> filter;
  QStringList sortFields;
  bool sortDesc = false;
  QList<Coluna> tableCols;
  bool colsLoaded = false;

  int fieldIndex(const QString& name) const { return index.value(name.toUpper(), -1); }
  QVariantList buffer() const {
    QVariantList r;
    r.reserve(static_cast<qsizetype>(fields.size()));
    for (const auto& f : fields) r.append(f->FValue);
    return r;
  }
  // Loads the current visible row into the fields (nulls when none).
  void loadCurrent() {
    // The upper bound matters because cur may stand one past the last row, where the fields must
    // read as null.
    const bool has = cur >= 0 && cur < view.size();
    for (size_t i = 0; i < fields.size(); ++i)
      fields[i]->FValue = has ? rows[view[cur]].value(static_cast<qsizetype>(i)) : QVariant();
  }
  // Null for a field the table does not have, such as an expression or a joined column; Post
  // leaves those out of its statement.
  const Coluna* tableColumn(const QString& name) const {
    for (const Coluna& c : tableCols)
      if (c.nome.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
  }
};

namespace {
int compareValues(const QVariant& a, const QVariant& b) {
  const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
  // NULL sorts before every value and equals another NULL.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  const int ta = a.typeId(), tb = b.typeId();
  const auto isNumber = [](int t) {
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Short ||
           t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Float;
  };
  if (isNumber(ta) && isNumber(tb)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if ((ta == QMetaType::QDate || ta == QMetaType::QDateTime) && (tb == QMetaType::QDate || tb == QMetaType::QDateTime)) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Built once, since sorting calls this for each pair of rows. Case is ignored and digit runs
  // compare as numbers, so "item 9" comes before "Item 10".
  static const QCollator collator = [] {
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  return collator.compare(a.toString(), b.toString());
}

// Converts typed text to the field's own type, so that comparing and sorting work on values and
// not on spellings. Text that cannot be converted is returned unchanged, which leaves it visible
// to the user and to the check Post makes.
QVariant normalizeForField(const TZQField& f, const QVariant& v) {
  if (v.typeId() != QMetaType::QString) return v;
  const int t = f.DataType().id();
  const QString s = v.toString().trimmed();
  const bool textual = t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::UnknownType;
  // Returns the untrimmed value: spaces belong to a text field's content and are dropped only for
  // the other types.
  if (textual) return v;
  // Clearing the text of a number or date means NULL, not 0.
  if (s.isEmpty()) return QVariant();
  if (t == QMetaType::QDate) {
    const QDate d = parseDate(s);
    return d.isValid() ? QVariant(d) : v;
  }
  if (t == QMetaType::QDateTime) {
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!dt.isValid()) dt = parseDate(s).startOfDay();
    return dt.isValid() ? QVariant(dt) : v;
  }
  if (t == QMetaType::Double) {
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(s, &ok);
    return ok ? QVariant(d) : v;
  }
  if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short) {
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    return ok ? QVariant(t == QMetaType::LongLong ? QVariant(i) : QVariant(static_cast<int>(i))) : v;
  }
  return v;
}
}  // namespace

QVariant TZQRecordView::Value(const QString& field) const {
  const int i = FDs.d->fieldIndex(field);
  // The size test covers a row that holds fewer values than there are fields.
  return i >= 0 && i < FRow.size() ? FRow[i] : QVariant();
}

TZQDataSet::TZQDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}
TZQDataSet::~TZQDataSet() = default;

void TZQDataSet::SetConnection(const QSqlDatabase& db) {
  d->db = db;
  d->dbSet = true;
}

// Looked up at each call, so a dataset with no connection of its own follows the host's main one.
QSqlDatabase TZQDataSet::Connection() const {
  if (d->dbSet) return d->db;
  TFrmConecta* host = zq::Host();
  return host ? host->SQLCnPrincipal() : QSqlDatabase();
}

QString TZQDataSet::CommandText() const { return d->sql; }

// Replaces the table and the keys with those found in the text, so SetTableName and SetKeyFields
// take effect only when called after this.
void TZQDataSet::SetCommandText(const QString& sql) {
  if (Active()) Close();
  d->sql = sql;
  QString table;
  QStringList keys;
  zq::sql::TabelaEChave(sql, &table, &keys);
  d->table = table;
  d->keys = keys;
  d->pkCache.clear();
  d->colsLoaded = false;
  d->tableCols.clear();
  // Parameters: keep the objects (and values) of names that stay.
  const QStringList names = zq::sql::Parametros(sql);
  std::vector<std::unique_ptr<TZQField>> params;
  for (const QString& n : names) {
    // Objects already moved to the new list leave null pointers behind, hence the test on p.
    auto it = std::find_if(d->params.begin(), d->params.end(),
                           [&](const auto& p) { return p && p->FName.compare(n, Qt::CaseInsensitive) == 0; });
    params.push_back(it != d->params.end() ? std::move(*it) : std::make_unique<TZQField>(n, QMetaType()));
  }
  d->params = std::move(params);
}

QString TZQDataSet::TableName() const { return d->table; }
// Key and column caches describe the former table and are dropped; keys set explicitly or derived
// from the text stay in force.
void TZQDataSet::SetTableName(const QString& table) {
  d->table = table.toUpper();
  d->pkCache.clear();
  d->colsLoaded = false;
  d->tableCols.clear();
}

// Keys set or derived come first; the table's primary key is read from the database only without
// them, and then kept until the table or statement changes.
QStringList TZQDataSet::KeyFields() const {
  if (!d->keys.isEmpty()) return d->keys;
  if (d->pkCache.isEmpty() && !d->table.isEmpty()) d->pkCache = zq::sql::ChavePrimaria(Connection(), d->table);
  return d->pkCache;
}
void TZQDataSet::SetKeyFields(const QStringList& keys) {
  d->keys.clear();
  for (const QString& k : keys) d->keys.append(k.toUpper());
}

void TZQDataSet::SetReadOnly(bool readOnly) { d->readOnly = readOnly; }
bool TZQDataSet::ReadOnly() const { return d->readOnly; }

// Takes "id" and ":id" alike; the result is null for an unknown name, so a caller with a doubtful
// name checks it.
TZQField* TZQDataSet::ParamByName(const QString& name) {
  QString n = name.toUpper();
  if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
  // Placeholders keep the case they are written in; names are matched in any case.
  for (auto& p : d->params)
    if (p->FName.compare(n, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

QStringList TZQDataSet::ParamNames() const {
  QStringList names;
  for (const auto& p : d->params) names.append(p->FName);
  return names;
}

namespace {
void setStateOf(TZQDataSet& ds, TDataSetState& state, TDataSetState s,
                const std::function<void(TZQDataSet&)>& onChange) {
  // Handlers hear of real changes only, and the state is assigned before the call so that State()
  // already gives the new one.
  if (state == s) return;
  state = s;
  if (onChange) onChange(ds);
}
}  // namespace

bool TZQDataSet::Open(QString* error) {
  // Closing first means an unposted edit is dropped, and a statement that fails leaves the dataset
  // closed and without rows.
  if (Active()) Close();
  d->lastError.clear();
  if (d->sql.trimmed().isEmpty()) {
    d->lastError = QStringLiteral("O conjunto de dados não tem comando SQL.");
    if (error) *error = d->lastError;
    return false;
  }
  const QSqlDatabase db = Connection();
  QList<std::pair<QString, QVariant>> binds;
  for (const auto& p : d->params) binds.append({p->FName, p->FValue});
  zq::sql::Linhas l;
  if (!zq::sql::Selecionar(db, d->sql, binds, &l, &d->lastError)) {
    if (error) *error = d->lastError;
    return false;
  }
  // Column details cost extra queries, so they are read once per table and survive a reopen.
  if (!d->colsLoaded && !d->table.isEmpty()) {
    d->tableCols = zq::sql::ColunasDaTabela(db, d->table);
    d->colsLoaded = true;
  }
  // Fields: keep the objects of names that stay, so pointers held by screens survive a reopen.
  std::vector<std::unique_ptr<TZQField>> fields;
  d->index.clear();
  for (int i = 0; i < l.record.count(); ++i) {
    const QSqlField f = l.record.field(i);
    const QString name = f.name().toUpper();
    if (d->index.contains(name)) {  // a repeated column name: keep the first
      // The position makes the name distinct: NOME in columns 0 and 3 becomes NOME and NOME_3.
      fields.push_back(std::make_unique<TZQField>(name + QLatin1Char('_') + QString::number(i), f.metaType()));
    } else {
      auto it = std::find_if(d->fields.begin(), d->fields.end(), [&](const auto& p) { return p && p->FName == name; });
      fields.push_back(it != d->fields.end() ? std::move(*it) : std::make_unique<TZQField>(name, f.metaType()));
    }
    TZQField& fld = *fields.back();
    d->index.insert(fld.FName, i);
    fld.FOwner = this;
    fld.FType = f.metaType();
    fld.FSqlType = f.typeID();
    fld.FScale = f.precision() > 0 && f.metaType().id() == QMetaType::Double ? f.precision() : 0;
    const Coluna* c = d->tableColumn(name);
    fld.FSize = c ? c->tamanho : 0;
    // The scale declared in the table overrides the one the driver reported.
    if (c && c->scale > 0) fld.FScale = c->scale;
  }
  // Objects whose column is no longer in the result are destroyed with the old list, so pointers
  // to those must not be used after a reopen.
  d->fields = std::move(fields);
  d->rows = std::move(l.rows);
  // The state has to change before SetFilter, which does nothing more than store the filter on a
  // closed dataset.
  setStateOf(*this, d->state, TDataSetState::dsBrowse, OnStateChange);
  d->modified = false;
  SetFilter(d->filter);  // also sorts, positions on the first row and emits the signals
  emit stateChanged();
  if (OnAfterOpen) OnAfterOpen(*this);
  return true;
}

// A pending edit is discarded, not posted. Field objects, parameters, filter and sort order remain
// for the next Open.
void TZQDataSet::Close() {
  if (!Active()) return;
  d->rows.clear();
  d->view.clear();
  d->cur = -1;
  for (auto& f : d->fields) f->FValue = QVariant();
  d->modified = false;
  setStateOf(*this, d->state, TDataSetState::dsInactive, OnStateChange);
  emit stateChanged();
  emit rowsChanged();
  emit recordChanged();
}

bool TZQDataSet::Refresh(QString* error) {
  // The key has to be read before Open replaces the rows. If the row is gone afterwards, or part
  // of the key is not among the fields, the cursor stays where Open put it.
  const QStringList keys = KeyFields();
  QVariantList keyValues;
  if (RecNo() >= 0)
    for (const QString& k : keys)
      if (TZQField* f = FieldByName(k)) keyValues.append(f->Value());
  if (!Open(error)) return false;
  if (!keys.isEmpty() && keyValues.size() == keys.size()) Locate(keys.join(QLatin1Char(';')), keyValues);
  return true;
}

bool TZQDataSet::Active() const { return d->state != TDataSetState::dsInactive; }
TDataSetState TZQDataSet::State() const { return d->state; }
// A row being inserted is not in the view yet but already counts, so a dataset with its first row
// in progress is not empty.
bool TZQDataSet::IsEmpty() const { return d->view.isEmpty() && d->state != TDataSetState::dsInsert; }
int TZQDataSet::RecordCount() const { return static_cast<int>(d->view.size()); }
int TZQDataSet::RecNo() const { return d->cur; }
QString TZQDataSet::LastError() const { return d->lastError; }
QString TZQDataSet::LastErrorField() const { return d->errorField; }
QString TZQDataSet::LastErrorConstraint() const { return d->errorConstraint; }
bool TZQDataSet::Conflito() const { return d->conflito; }
bool TZQDataSet::Modified() const { return d->modified; }

void TZQDataSet::SetRecNo(int row) {
  if (!Active()) return;
  if (d->state == TDataSetState::dsInsert || d->state == TDataSetState::dsEdit) {
    // A refused Post leaves the cursor and the edit in place, so nothing typed is lost.
    if (!Post()) return;
  }
  // Counted after Post, which may have changed the view; row is a position in the view as it
  // stands now.
  const int n = RecordCount();
  // Out-of-range positions go to the nearest row: with 3 rows, 7 becomes 2 and -4 becomes 0. An
  // empty view gives -1.
  const int target = n == 0 ? -1 : std::clamp(row, 0, n - 1);
  d->cur = target;
  d->loadCurrent();
  emit recordChanged();
  if (OnAfterScroll) OnAfterScroll(*this);
}

void TZQDataSet::First() { SetRecNo(0); }
void TZQDataSet::Last() { SetRecNo(RecordCount() - 1); }
// From past the end, where cur equals the row count, this lands on the last row.
void TZQDataSet::Prior() {
  if (d->cur <= 0) return;
  SetRecNo(d->cur - 1);
}
void TZQDataSet::Next() {
  if (!Active()) return;
  if (d->cur + 1 >= RecordCount()) {
    // The fields keep the last row's values and no signal is sent; this position exists to let a
    // loop on Eof() finish.
    d->cur = RecordCount();  // past the last row: Eof
    return;
  }
  SetRecNo(d->cur + 1);
}
// Closed and empty datasets report true, so a loop that tests first never enters.
bool TZQDataSet::Eof() const { return !Active() || d->view.isEmpty() || d->cur >= RecordCount(); }
bool TZQDataSet::Bof() const { return !Active() || d->view.isEmpty() || d->cur <= 0; }

void TZQDataSet::Append() {
  if (!Active()) {
    qWarning("TZQDataSet::Append: o conjunto de dados está fechado");
    return;
  }
  if (d->readOnly) return;
  if (d->state == TDataSetState::dsInsert || d->state == TDataSetState::dsEdit) {
    if (!Post()) return;
  }
  // The cursor is not moved, which lets Cancel return to the row that was current before.
  for (auto& f : d->fields) f->FValue = QVariant();
  d->modified = false;
  setStateOf(*this, d->state, TDataSetState::dsInsert, OnStateChange);
  emit stateChanged();
  // Called in insert state, so defaults the handler assigns go into the new row.
  if (OnNewRecord) OnNewRecord(*this);
  emit recordChanged();
}

void TZQDataSet::Edit() {
  if (!Active() || d->readOnly || d->state == TDataSetState::dsInsert || d->state == TDataSetState::dsEdit) return;
  if (d->cur < 0 || d->cur >= RecordCount()) {
    qWarning("TZQDataSet::Edit: não há registro para alterar");
    return;
  }
  // Post builds its WHERE clause from this copy, so it must be the row as read, before any change.
  d->saved = d->rows[d->view[d->cur]];
  d->modified = false;
  setStateOf(*this, d->state, TDataSetState::dsEdit, OnStateChange);
  emit stateChanged();
  if (OnAfterEdit) OnAfterEdit(*this);
}

// Captures the rows, the view, the cursor and the values still being typed. Filter and sort
// settings are not part of it.
TZQDataSet::TEstado TZQDataSet::Estado() const {
  TEstado e;
  e.rows = d->rows;
  e.view = d->view;
  e.cur = d->cur;
  e.state = d->state;
  e.saved = d->saved;
  e.buffer = d->buffer();
  e.fields = FieldNames();
  e.modified = d->modified;
  return e;
}

bool TZQDataSet::RestauraEstado(const TEstado& e) {
  // Rows are stored by position, so a snapshot fits only a dataset with the same field names in
  // the same order.
  if (!Active() || e.state == TDataSetState::dsInactive || e.fields != FieldNames()) return false;
  d->rows = e.rows;
  d->view = e.view;
  d->cur = e.cur;
  d->saved = e.saved;
  for (size_t i = 0; i < d->fields.size(); ++i) d->fields[i]->FValue = e.buffer.value(static_cast<qsizetype>(i));
  d->modified = e.modified;
  setStateOf(*this, d->state, e.state, OnStateChange);
  emit stateChanged();
  emit rowsChanged();
  emit recordChanged();
  return true;
}

// Takes effect only from a handler that runs before a Post or Delete, since both reset the flag
// just before calling it.
void TZQDataSet::Abort() { d->aborted = true; }
bool TZQDataSet::Aborted() const { return d->aborted; }

void TZQDataSet::Cancel() {
  if (d->state != TDataSetState::dsInsert && d->state != TDataSetState::dsEdit) return;
  // The store still holds the row as it was, so reloading it undoes the edit.
  d->loadCurrent();
  d->modified = false;
  setStateOf(*this, d->state, TDataSetState::dsBrowse, OnStateChange);
  emit stateChanged();
  emit recordChanged();
  if (OnAfterCancel) OnAfterCancel(*this);
}

void TZQDataSet::fieldSet(TZQField& field, const QVariant& value) {
  if (!Active()) {
    qWarning("TZQDataSet: valor de %s atribuído com o conjunto de dados fechado", qPrintable(field.FName));
    return;
  }
  if (d->state == TDataSetState::dsBrowse) {
    Edit();
    // Edit refuses on a read-only dataset or without a current row; the value is then dropped.
    if (d->state != TDataSetState::dsEdit) return;
  }
  const QVariant v = normalizeForField(field, value);
  // Compared after conversion: typing "10" over the integer 10 changes nothing, so the row is not
  // marked modified and no signal goes out.
  const bool same = v.isNull() == field.FValue.isNull() && (v.isNull() || v == field.FValue);
  if (same) return;
  field.FValue = v;
  d->modified = true;
  emit fieldChanged(field.FName);
}

namespace {
struct Escrita {
  QString sql;
  QVariantList binds;
  QStringList returning;  // columns read back into the row
};
}  // namespace

namespace {
bool mesmoValor(const QVariant& a, const QVariant& b, int scale) {
  const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
  if (na || nb) return na == nb;
  // Decimals are compared in the form in which they would be written, so a difference that would
  // not reach the column is no change.
  if (scale > 0) return zq::sql::ValorParaGravar(a, scale) == zq::sql::ValorParaGravar(b, scale);
  return a == b;
}

// A condition on a column's value as read. A NUMERIC is compared as its text cast to the
// column's own type, so the double it travels as cannot miss by a last digit.
QString condicao(const Coluna& c, const QVariant& old, QVariantList* binds) {
  // In SQL "= NULL" is never true, so a NULL needs its own test.
  if (!old.isValid() || old.isNull()) return c.nome + QStringLiteral(" IS NULL");
  if (c.scale > 0) {
    // At scale 2 the value 0.1 is sent as the text "0.10" and cast back by the server; the inner
    // VARCHAR gives the placeholder its type.
    binds->append(QString::number(zq::sql::ValorParaGravar(old, c.scale).toDouble(), 'f', c.scale));
    return QStringLiteral("%1 = CAST(CAST(? AS VARCHAR(40)) AS NUMERIC(%2,%3))")
        .arg(c.nome)
        .arg(c.precisao > 0 ? c.precisao : 18)
        .arg(c.scale);
  }
  binds->append(old);
  return c.nome + QStringLiteral(" = ?");
}
}  // namespace

bool TZQDataSet::Post(QString* error) {
  // With nothing pending this succeeds, so callers may post without asking for the state first.
  if (d->state != TDataSetState::dsInsert && d->state != TDataSetState::dsEdit) return true;
  d->lastError.clear();
  d->errorField.clear();
  d->errorConstraint.clear();
  d->conflito = false;
  // Every refusal leaves the state and the typed values alone, so the user can correct them and
  // post again.
  auto fail = [&](const QString& msg) {
    d->lastError = msg;
    if (error) *error = msg;
    return false;
  };
  d->aborted = false;
  if (OnBeforePost) OnBeforePost(*this);
  if (d->aborted) return fail(QStringLiteral("A gravação foi cancelada."));
  // The second handler runs only if the first did not abort, and both may still change field
  // values, because the statement is built afterwards.
  if (OnAntesDeGravar) OnAntesDeGravar(*this);
  if (d->aborted) return fail(QStringLiteral("A gravação foi cancelada."));
  const bool inserting = d->state == TDataSetState::dsInsert;

  // Without a statement the row lives in memory only, and the database part is skipped.
  if (!d->sql.isEmpty()) {
    if (d->table.isEmpty()) return fail(QStringLiteral("O conjunto de dados não indica a tabela a gravar."));
    const QSqlDatabase db = Connection();
    if (!d->colsLoaded) {
      d->tableCols = zq::sql::ColunasDaTabela(db, d->table);
      d->colsLoaded = true;
    }
    if (d->tableCols.isEmpty()) return fail(QStringLiteral("A tabela %1 não existe no banco de dados.").arg(d->table));
    const QStringList keys = KeyFields();
    if (keys.isEmpty()) return fail(QStringLiteral("A tabela %1 não tem chave para a gravação.").arg(d->table));
    for (const QString& k : keys)
      if (d->fieldIndex(k) < 0) return fail(QStringLiteral("A chave %1 não está entre os campos do conjunto de dados.").arg(k));

    Escrita w;
    QStringList cols;
    QStringList where;
    QVariantList whereBinds;
    for (size_t i = 0; i < d->fields.size(); ++i) {
      const TZQField& f = *d->fields[i];
      const Coluna* c = d->tableColumn(f.FName);
      // Fields that are not columns of the table are neither written nor compared.
      if (!c) continue;
      w.returning.append(c->nome);
      // A computed column is read back, since its value may change with the others, but it can be
      // neither assigned nor used in the check.
      if (c->calculada) continue;
      const QVariant old = inserting ? QVariant() : d->saved.value(static_cast<qsizetype>(i));
      // Every writable column shown takes part in the condition, not just the key, so a change
      // another workstation made to any of them is noticed.
      if (!inserting) where.append(condicao(*c, old, &whereBinds));
      // New rows leave NULL columns to their defaults; edited rows write what changed.
      if (inserting ? f.IsNull() : mesmoValor(old, f.FValue, c->scale)) continue;
      if (const QString problema = zq::sql::ProblemaDoValor(*c, f.FValue, f.DisplayLabel()); !problema.isEmpty()) {
        d->errorField = f.FName;
        return fail(problema);
      }
      cols.append(c->nome);
      w.binds.append(zq::sql::ValorParaGravar(f.FValue, c->scale));
    }
    // An edit that ends with the same values sends no statement and goes straight to the steps in
    // memory.
    const bool semMudanca = !inserting && cols.isEmpty();
    // RETURNING brings back the row as stored, with the defaults and the computed values the
    // database filled in.
    const QString ret = w.returning.isEmpty() ? QString() : QStringLiteral(" RETURNING ") + w.returning.join(QLatin1Char(','));
    if (inserting) {
      // With all fields NULL there is no column list, and DEFAULT VALUES still creates the row.
      w.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d->table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(d->table, cols.join(QLatin1Char(',')),
                                        QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else {
      QStringList assigns;
      for (const QString& c : cols) assigns.append(c + QStringLiteral(" = ?"));
      w.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(d->table, assigns.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
      // Changing NOME from A to B in row 5 gives "SET NOME = ? WHERE ID = ? AND NOME = ?" with B,
      // 5, A: new values first, then the old ones.
      w.binds << whereBinds;
    }
    w.sql += ret;

    if (!semMudanca) {
      zq::sql::Transacao t(db);
      QVariantList back;
      bool found = false;
      {
        if (QString injected; zq::sql::FalhaInjetada(w.sql, &injected)) return fail(injected);
        // Lives in its own block so that the statement is finished before the transaction commits.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.prepare(w.sql);
        if (ok) {
          for (const QVariant& b : w.binds) q.addBindValue(b);
          ok = q.exec();
        }
        if (!ok) {
          const zq::sql::ErroBanco e = zq::sql::InterpretarErro(q.lastError());
          d->errorField = e.campo;
          d->errorConstraint = e.restricao;
          d->conflito = e.tipo == zq::sql::ErroBanco::Tipo::Conflito;
          return fail(e.mensagem);
        }
        found = inserting || q.numRowsAffected() > 0;  // an UPDATE that matched nothing still returns NULLs
        if (found && !w.returning.isEmpty() && q.next()) {
          const QSqlRecord r = q.record();
          for (int i = 0; i < r.count(); ++i) {
            const QSqlField f = r.field(i);
            back.append(zq::sql::LerValor(q.value(i), f.typeID(),
                                          f.precision() > 0 && f.metaType().id() == QMetaType::Double ? f.precision() : 0));
          }
        }
      }
      // The row no longer matches the values read at Edit. Conflito() lets the caller tell this
      // from other failures.
      if (!found) {
        d->conflito = true;
        return fail(QStringLiteral("O registro foi alterado ou excluído por outra estação de trabalho depois de ser "
                                   "aberto aqui (tabela %1).")
                        .arg(d->table));
      }
      QString commitError;
      // Values read back reach the fields only after the commit, so a failed commit leaves what
      // the user typed.
      if (!t.Commit(&commitError)) return fail(commitError);
      for (int i = 0; i < back.size() && i < w.returning.size(); ++i)
        if (const int fi = d->fieldIndex(w.returning[i]); fi >= 0) d->fields[static_cast<size_t>(fi)]->FValue = back[i];
    }
  }

  const QVariantList row = d->buffer();
  int storeIndex;
  // A new row goes to the end of the store and an edited one is replaced in place, so positions of
  // other rows stay valid.
  if (inserting) {
    d->rows.append(row);
    storeIndex = static_cast<int>(d->rows.size()) - 1;
  } else {
    storeIndex = d->view[d->cur];
    d->rows[storeIndex] = row;
  }
  d->modified = false;
  setStateOf(*this, d->state, TDataSetState::dsBrowse, OnStateChange);
  // Re-apply filter and sort, keeping the posted row current when it is visible.
  const auto filter = d->filter;
  d->view.clear();
  for (int i = 0; i < d->rows.size(); ++i)
    if (!filter || filter(TZQRecordView(*this, d->rows[i]))) d->view.append(i);
  if (!d->sortFields.isEmpty()) SetIndexFieldNames(d->sortFields.join(QLatin1Char(';')), d->sortDesc);
  // Searched by store position, because filter and sort may have moved the row within the view.
  const int pos = static_cast<int>(d->view.indexOf(storeIndex));
  // If the filter now hides the row, the cursor takes the nearest valid place: with no sort,
  // position 4 of a view reduced to 4 rows becomes 3.
  d->cur = pos >= 0 ? pos : std::min(d->cur, RecordCount() - 1);
  if (d->cur < 0 && RecordCount() > 0) d->cur = 0;
  d->loadCurrent();
  emit stateChanged();
  emit rowsChanged();
  emit recordChanged();
  if (OnAfterPost) OnAfterPost(*this);
  return true;
}

bool TZQDataSet::Delete(QString* error) {
  d->lastError.clear();
  auto fail = [&](const QString& msg) {
    d->lastError = msg;
    if (error) *error = msg;
    return false;
  };
  // The new row was never stored, so dropping it is the whole deletion.
  if (d->state == TDataSetState::dsInsert) {
    Cancel();
    return true;
  }
  // Cancelling first brings back the stored values, which are what the handlers and the key then
  // see.
  if (d->state == TDataSetState::dsEdit) Cancel();
  if (!Active() || d->cur < 0 || d->cur >= RecordCount()) return fail(QStringLiteral("Não há registro para excluir."));
  if (d->readOnly) return fail(QStringLiteral("O conjunto de dados é somente leitura."));
  d->aborted = false;
  if (OnBeforeDelete) OnBeforeDelete(*this);
  if (d->aborted) return fail(QStringLiteral("A exclusão foi cancelada."));
  const int storeIndex = d->view[d->cur];
  if (!d->sql.isEmpty()) {
    const QStringList keys = KeyFields();
    if (d->table.isEmpty() || keys.isEmpty())
      return fail(QStringLiteral("O conjunto de dados não indica a tabela e a chave para excluir."));
    // Unlike Post, only the key is compared: changes others made to the remaining columns do not
    // stop a deletion.
    QStringList where;
    QList<std::pair<QString, QVariant>> binds;
    for (const QString& k : keys) {
      const int i = d->fieldIndex(k);
      if (i < 0) return fail(QStringLiteral("A chave %1 não está entre os campos do conjunto de dados.").arg(k));
      const QVariant v = d->rows[storeIndex].value(i);
      if (v.isNull()) {
        where.append(k + QStringLiteral(" IS NULL"));
      } else {
        where.append(k + QStringLiteral(" = ?"));
        const Coluna* c = d->tableColumn(k);
        binds.append({QString(), zq::sql::ValorParaGravar(v, c ? c->scale : 0)});
      }
    }
    const QSqlDatabase db = Connection();
    zq::sql::Transacao t(db);
    QString err;
    int affected = 0;
    if (!zq::sql::Executar(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(d->table, where.join(QStringLiteral(" AND "))),
                           binds, &err, &affected))
      return fail(err);
    // A DELETE that matches nothing is no error for the database, so the count has to be checked
    // here.
    if (affected <= 0)
      return fail(QStringLiteral("O registro não foi encontrado na tabela %1: foi alterado ou excluído por outro usuário.")
                      .arg(d->table));
    if (!t.Commit(&err)) return fail(err);
  }
  // Memory changes only after the commit, so a failed deletion leaves the row visible.
  d->rows.removeAt(storeIndex);
  d->view.removeAt(d->cur);
  // Removing from the store shifts the later rows down. With view [2,0,1] and row 0 deleted, [2,1]
  // must become [1,0].
  for (int& v : d->view)
    if (v > storeIndex) --v;
  // After the last row is deleted the cursor moves to the new last one, or to -1 when none is
  // left.
  if (d->cur >= RecordCount()) d->cur = RecordCount() - 1;
  d->loadCurrent();
  emit rowsChanged();
  emit recordChanged();
  if (OnAfterDelete) OnAfterDelete(*this);
  return true;
}

TZQField* TZQDataSet::FieldByName(const QString& name) {
  const int i = d->fieldIndex(name);
  return i >= 0 ? d->fields[static_cast<size_t>(i)].get() : nullptr;
}

QStringList TZQDataSet::FieldNames() const {
  QStringList names;
  for (const auto& f : d->fields) names.append(f->FName);
  return names;
}

int TZQDataSet::FieldCount() const { return static_cast<int>(d->fields.size()); }
TZQField* TZQDataSet::Fields(int index) {
  return index >= 0 && index < FieldCount() ? d->fields[static_cast<size_t>(index)].get() : nullptr;
}

void TZQDataSet::CreateDataSet(const QList<TZQFieldDef>& defs) {
  if (Active()) Close();
  // The empty statement is what marks a memory dataset: Post and Delete test it before going to
  // the database.
  d->sql.clear();
  d->table.clear();
  d->keys.clear();
  // Unlike Open, this destroys all field objects, so pointers taken earlier must be fetched again.
  d->fields.clear();
  d->index.clear();
  for (const TZQFieldDef& def : defs) {
    auto f = std::make_unique<TZQField>(def.Name.toUpper(), QMetaType(def.Type));
    f->FOwner = this;
    f->FSize = def.Size;
    d->index.insert(f->FName, static_cast<int>(d->fields.size()));
    d->fields.push_back(std::move(f));
  }
  d->rows.clear();
  d->view.clear();
  d->cur = -1;
  setStateOf(*this, d->state, TDataSetState::dsBrowse, OnStateChange);
  emit stateChanged();
  emit rowsChanged();
  emit recordChanged();
}

// Clears the rows in memory only; no statement is sent to the table.
void TZQDataSet::EmptyDataSet() {
  if (!Active()) return;
  if (d->state != TDataSetState::dsBrowse) Cancel();
  d->rows.clear();
  d->view.clear();
  d->cur = -1;
  d->loadCurrent();
  emit rowsChanged();
  emit recordChanged();
}

bool TZQDataSet::AppendRecord(const QVariantList& values, QString* error) {
  Append();
  // Append returns nothing, so a closed or read-only dataset, or a refused Post of the previous
  // row, shows only in the state.
  if (d->state != TDataSetState::dsInsert) {
    d->lastError = QStringLiteral("Não foi possível incluir o registro.");
    if (error) *error = d->lastError;
    return false;
  }
  // Values go by position; surplus ones are ignored, and fields without one keep what OnNewRecord
  // gave them.
  for (int i = 0; i < values.size() && i < FieldCount(); ++i) d->fields[static_cast<size_t>(i)]->SetValue(values[i]);
  if (Post(error)) return true;
  // Removes the half-made row but leaves LastError, so the reason for the refusal can still be
  // read.
  Cancel();
  return false;
}

// The copy becomes a memory dataset with all the rows of the other, even those its filter hides,
// and applies its own filter and sort. Values still being typed in the other are not taken.
void TZQDataSet::CopyFrom(const TZQDataSet& other) {
  QList<TZQFieldDef> defs;
  for (const auto& f : other.d->fields)
    defs.append(TZQFieldDef{f->FName, static_cast<QMetaType::Type>(f->FType.id()), f->FSize});
  CreateDataSet(defs);
  // Field definitions carry no scale, so it is copied separately; both lists have the same order.
  for (size_t i = 0; i < d->fields.size(); ++i) d->fields[i]->FScale = other.d->fields[i]->FScale;
  d->rows = other.d->rows;
  SetFilter(d->filter);
}

QVariant TZQDataSet::RowValue(int row, int column) const {
  if (row < 0 || row >= RecordCount()) return {};
  // The row being edited shows its typed values, which reach the store only with Post.
  if (row == d->cur && (d->state == TDataSetState::dsEdit) && column >= 0 && column < FieldCount())
    return d->fields[static_cast<size_t>(column)]->FValue;
  return d->rows[d->view[row]].value(column);
}

QVariant TZQDataSet::RowValue(int row, const QString& field) const { return RowValue(row, d->fieldIndex(field)); }

void TZQDataSet::SetFilter(std::function<bool(const TZQRecordView&)> filter) {
  d->filter = std::move(filter);
  if (!Active()) return;
  // Done before the view is rebuilt, because the pending edit refers to its row through the cursor
  // in the old view.
  if (d->state != TDataSetState::dsBrowse) Post();
  d->view.clear();
  for (int i = 0; i < d->rows.size(); ++i)
    if (!d->filter || d->filter(TZQRecordView(*this, d->rows[i]))) d->view.append(i);
  if (!d->sortFields.isEmpty()) {
    // The sort also sets the cursor and sends the signals, hence the return that avoids sending
    // them twice.
    SetIndexFieldNames(d->sortFields.join(QLatin1Char(';')), d->sortDesc);
    return;
  }
  d->cur = d->view.isEmpty() ? -1 : 0;
  d->loadCurrent();
  emit rowsChanged();
  emit recordChanged();
}

bool TZQDataSet::Filtered() const { return static_cast<bool>(d->filter); }

void TZQDataSet::SetIndexFieldNames(const QString& fields, bool descending) {
  // The order is remembered even while closed, and Open applies it through SetFilter.
  d->sortFields.clear();
  for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) d->sortFields.append(f.trimmed().toUpper());
  d->sortDesc = descending;
  if (!Active()) return;
  QList<int> cols;
  for (const QString& f : d->sortFields)
    if (const int i = d->fieldIndex(f); i >= 0) cols.append(i);
  const int currentRow = d->cur >= 0 && d->cur < d->view.size() ? d->view[d->cur] : -1;
  if (cols.isEmpty()) {
    // Ascending store positions restore the order in which rows were read or added, so an empty
    // field list undoes a sort.
    std::sort(d->view.begin(), d->view.end());
  } else {
    // Stable, so rows equal in all the columns keep their previous relative order.
    std::stable_sort(d->view.begin(), d->view.end(), [&](int a, int b) {
      for (int c : cols) {
        const int r = compareValues(d->rows[a].value(c), d->rows[b].value(c));
        // Descending reverses every column alike, which also puts NULLs last.
        if (r != 0) return descending ? r > 0 : r < 0;
      }
      return false;
    });
  }
  const int pos = static_cast<int>(d->view.indexOf(currentRow));
  d->cur = pos >= 0 ? pos : (d->view.isEmpty() ? -1 : 0);
  d->loadCurrent();
  emit rowsChanged();
  emit recordChanged();
}

QString TZQDataSet::IndexFieldNames() const { return d->sortFields.join(QLatin1Char(';')); }

// Searches the visible rows from the first one and stops at the first match. An unknown field, or
// a count of values that differs from the fields, gives false, and without a match the cursor does
// not move.
bool TZQDataSet::Locate(const QString& fields, const QVariantList& values, bool caseInsensitive) {
  QList<int> cols;
  for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int i = d->fieldIndex(f.trimmed());
    if (i < 0) return false;
    cols.append(i);
  }
  if (cols.isEmpty() || cols.size() != values.size() || !Active()) return false;
  for (int r = 0; r < d->view.size(); ++r) {
    const QVariantList& row = d->rows[d->view[r]];
    bool match = true;
    for (int c = 0; c < cols.size() && match; ++c) {
      const QVariant& a = row.value(cols[c]);
      const QVariant& b = values[c];
      if (a.isNull() || b.isNull()) {
        match = a.isNull() && b.isNull();
      } else if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        // One text side is enough to compare both as text, so the key "5" finds the number 5.
        match = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
      } else {
        match = compareValues(a, b) == 0;
      }
    }
    if (match) {
      SetRecNo(r);
      // SetRecNo may have to post first and can be refused, so success is judged by where the
      // cursor ended.
      return d->cur == r;
    }
  }
  return false;
}

TZQMemDataSet::TZQMemDataSet(const QList<TZQFieldDef>& fields, QObject* parent) : TZQDataSet(parent) {
  // Without fields the dataset stays closed until CreateDataSet is called.
  if (!fields.isEmpty()) CreateDataSet(fields);
}
