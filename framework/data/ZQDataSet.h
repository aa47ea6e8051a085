#pragma once
// TZQDataSet: a dataset over one SELECT with :NAME parameters. It knows its table and key
// from "SELECT ... FROM T WHERE K = :K" (or as set), reads its rows into memory (no query
// object or transaction outlives Open), keeps the record states, and writes only the columns
// of that table, every value bound. An edited row writes only the columns that changed, and
// only while the row still holds every value read at Edit: when another workstation changed
// it meanwhile, nothing is written, Post fails and Conflito() tells so. A row posted without
// a change writes nothing. Delete goes by key alone.
//
// Without a CommandText it is an in-memory dataset (CreateDataSet): the same fields, rows,
// states and events, with posts kept in memory. Both kinds filter, sort and locate.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

enum class TDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };

class TZQDataSet;

// One column of the current row (or one parameter).
class TZQField {
 public:
  TZQField() = default;
  TZQField(QString name, QMetaType type) : FName(std::move(name)), FType(type) {}
  const QString& FieldName() const { return FName; }
  QMetaType DataType() const { return FType; }

  QVariant Value() const { return FValue; }
  bool IsNull() const { return !FValue.isValid() || FValue.isNull(); }
  QString AsString() const;      // text as stored (CHAR trimmed); dates "dd/mm/yyyy"; numbers with a dot
  int AsInteger() const;         // 0 when null or not a number
  qint64 AsLargeInt() const;
  double AsFloat() const;        // NUMERIC travels as a double, rounded to its scale on read
  QDate AsDate() const;
  QDateTime AsDateTime() const;
  bool AsBoolean() const;        // "T" is true

  // Setting a value goes through the owning dataset (state check, change notification).
  void SetValue(const QVariant& v);
  void SetAsString(const QString& s) { SetValue(s); }
  void SetAsInteger(int i) { SetValue(i); }
  void SetAsFloat(double d) { SetValue(d); }
  void SetAsDate(const QDate& d) { SetValue(d); }
  void SetAsDateTime(const QDateTime& d) { SetValue(d); }
  void SetAsBoolean(bool b) { SetValue(b ? QStringLiteral("T") : QStringLiteral("F")); }
  void Clear() { SetValue(QVariant()); }

  int Scale() const { return FScale; }    // decimals of a NUMERIC column, else 0
  int Size() const { return FSize; }      // characters of a text column of the table, else 0
  // The name messages give the field (a control's caption), else the column's name.
  QString DisplayLabel() const { return FLabel.isEmpty() ? FName : FLabel; }
  void SetDisplayLabel(const QString& label) { FLabel = label; }

 private:
  friend class TZQDataSet;
  QString FName;
  QString FLabel;
  QMetaType FType;
  QVariant FValue;
  TZQDataSet* FOwner = nullptr;
  int FSqlType = 0;
  int FScale = 0;
  int FSize = 0;
};

// A column of an in-memory dataset.
struct TZQFieldDef {
  QString Name;
  QMetaType::Type Type = QMetaType::QString;
  int Size = 0;   // text length, informative
};

// A read-only view of one row, given to filters.
class TZQRecordView {
 public:
  TZQRecordView(const TZQDataSet& ds, const QVariantList& row) : FDs(ds), FRow(row) {}
  QVariant Value(const QString& field) const;
  QString AsString(const QString& field) const { return Value(field).toString(); }
  int AsInteger(const QString& field) const { return Value(field).toInt(); }

 private:
  const TZQDataSet& FDs;
  const QVariantList& FRow;
};

class TZQDataSet : public QObject {
  Q_OBJECT
 public:
  explicit TZQDataSet(QObject* parent = nullptr);
  ~TZQDataSet() override;

  // The connection; by default the host's main connection.
  void SetConnection(const QSqlDatabase& db);
  QSqlDatabase Connection() const;

  QString CommandText() const;
  void SetCommandText(const QString& sql);  // also derives TableName / KeyFields
  QString TableName() const;
  void SetTableName(const QString& table);
  QStringList KeyFields() const;            // when none is derived or set, the table's primary key
  void SetKeyFields(const QStringList& keys);

  // A read-only dataset refuses Append, Edit, Post and Delete.
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;

  // Parameters of CommandText, by name without the colon.
  TZQField* ParamByName(const QString& name);
  QStringList ParamNames() const;

  bool Open(QString* error = nullptr);   // fires AfterOpen
  void Close();
  bool Refresh(QString* error = nullptr);  // re-reads the rows, keeping the position when it can
  bool Active() const;
  TDataSetState State() const;
  bool IsEmpty() const;
  int RecordCount() const;                // visible rows (after the filter)
  int RecNo() const;                      // 0-based current row, -1 when empty
  void SetRecNo(int row);
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;
  QString LastError() const;              // the reason of the last failed Open/Post/Delete
  QString LastErrorField() const;         // the column the last failed Post refused ("" when none)
  QString LastErrorConstraint() const;    // the constraint or unique index the last failed Post broke
  bool Conflito() const;                  // the last Post found its row changed by another workstation

  void Append();                          // insert state on a blank row; fires NewRecord
  void Edit();                            // edit state; fires AfterEdit
  // BeforePost (may Abort), AntesDeGravar, the INSERT/UPDATE, AfterPost. False (and the
  // state kept) when aborted or when the write fails; *error holds the reason.
  bool Post(QString* error = nullptr);
  void Cancel();
  bool Delete(QString* error = nullptr);  // DELETE by key of the current row; fires AfterDelete
  void Abort();                           // called from BeforePost / AntesDeGravar: cancels the post
  bool Aborted() const;                   // the last post or delete was cancelled by Abort
  bool Modified() const;                  // a value changed since Append/Edit

  // What a Post changes: the rows, the position, the record state, the values read at Edit
  // and the current values. Taken before a Post whose transaction may still roll back and put
  // back when it does, the dataset is as before the Post: the next Post compares with what is
  // stored again, and a row that was being inserted is inserted again.
  class TEstado {
    friend class TZQDataSet;
    QList<QVariantList> rows;
    QList<int> view;
    int cur = -1;
    TDataSetState state = TDataSetState::dsInactive;
    QVariantList saved, buffer;
    QStringList fields;
    bool modified = false;
  };
  TEstado Estado() const;
  // False (and nothing changed) when the dataset was closed or reopened on other columns since.
  bool RestauraEstado(const TEstado& estado);

  TZQField* FieldByName(const QString& name);  // null when there is no such column
  TZQField* FindField(const QString& name) { return FieldByName(name); }
  QStringList FieldNames() const;
  int FieldCount() const;
  TZQField* Fields(int index);

  // In-memory use: defines the columns and opens the dataset empty (any rows are dropped).
  void CreateDataSet(const QList<TZQFieldDef>& fields);
  void EmptyDataSet();                     // drops every row, stays open
  // Appends and posts a row with the given values in field order (missing values are null).
  bool AppendRecord(const QVariantList& values, QString* error = nullptr);
  // Copies the fields and rows of another open dataset (in-memory from then on).
  void CopyFrom(const TZQDataSet& other);

  // Visible rows without moving the cursor (for grids).
  QVariant RowValue(int row, const QString& field) const;
  QVariant RowValue(int row, int column) const;

  // Filtering shows only the rows the predicate accepts; null removes the filter.
  void SetFilter(std::function<bool(const TZQRecordView&)> filter);
  bool Filtered() const;
  // Sorts by ";"-separated field names ("NOME;CODIGO"); empty restores the read order.
  void SetIndexFieldNames(const QString& fields, bool descending = false);
  QString IndexFieldNames() const;
  // Moves to the first visible row whose fields (";"-separated) equal the values; strings
  // compare case-insensitively when caseInsensitive.
  bool Locate(const QString& fields, const QVariantList& values, bool caseInsensitive = false);

  // Delphi-style events; a screen sets one handler (its own handler calls the base first).
  std::function<void(TZQDataSet&)> OnNewRecord, OnAfterOpen, OnAfterEdit, OnBeforePost, OnAntesDeGravar,
      OnAfterPost, OnStateChange, OnAfterDelete, OnBeforeDelete, OnAfterScroll, OnAfterCancel;

 Q_SIGNALS:
  // For data-aware controls.
  void stateChanged();
  void recordChanged();                    // opened, moved, appended, cancelled
  void fieldChanged(const QString& name);
  void rowsChanged();                      // rows added, removed, filtered or sorted (grids reset)

 private:
  friend class TZQField;
  friend class TZQRecordView;
  void fieldSet(TZQField& field, const QVariant& v);
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A dataset that lives only in memory: grids, card lists, item lists.
class TZQMemDataSet : public TZQDataSet {
  Q_OBJECT
 public:
  explicit TZQMemDataSet(const QList<TZQFieldDef>& fields = {}, QObject* parent = nullptr);
};
