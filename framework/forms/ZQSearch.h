#pragma once
// TZQSearch: a modal pick list over a statement. The user types the start of a value of the
// chosen column (the start column first), compared ignoring accents and case ("SAO" finds
// "SÃO PAULO"); the picked row's result column goes to the target control. Typed text is
// always bound, never put into the statement. Flag columns show "Sim"/"Não".
// A text column is compared and ordered as "col COLLATE UNICODE_CI_AI", which an index on
// the column (declared with that collation) or on that expression serves, so a search over a
// big table reads only the rows it shows; other columns are compared as text. At most
// MaxRecords rows are listed, with a notice when there are more.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TZQDataSet;

class TZQSearch : public QObject {
  Q_OBJECT
 public:
  explicit TZQSearch(QObject* parent = nullptr);

  QString SqlOfSearch;             // empty: the shown columns of TableSearch
  QStringList FieldsShow;          // empty: every column of the statement
  QStringList CaptionsFieldShow;
  QList<int> LenFields;            // widths in characters
  QString FieldStartSearch;
  QString FieldResult;
  QString TableSearch;
  QString CaptionSarch = QStringLiteral("Pesquisa");
  bool StartOpened = true;         // false: the list stays empty until the user types
  bool doDisplayOnlyActive = false;
  QString ActiveRecordField = QStringLiteral("FL_ATIVO");
  QString ActiveRecordValue = QStringLiteral("T");
  int MaxRecords = 200;            // 0: every matching row

  // Everything a screen usually sets, in one call.
  void Setup(const QString& sql, const QStringList& fields, const QStringList& captions, const QString& startField,
             const QString& resultField, const QString& table = {});
  void SetSqlOfSearch(const QString& sql) { SqlOfSearch = sql; }
  // The control that receives the picked value (a lookup, a data-aware edit or a line edit).
  void SetControl(QWidget* control) { FControl = control; }
  QWidget* Control() const { return FControl; }

  // The ":NAME" parameters of the statement; their values are set with SetParam (before
  // Show or in OnBeforeSearch).
  QStringList GetParams() const;
  void SetParam(const QString& name, const QVariant& value) { FParams.insert(name.toUpper(), value); }

  // Shows the list modally; true when a row was picked (its values in Result, the result
  // column in ResultValue, also written into the control).
  bool Show();
  QVariant ResultValue() const { return FResult.value(FieldResult.toUpper()); }
  const QVariantMap& Result() const { return FResult; }

  // The rows matching a typed text in a column (the statement the list runs); false with
  // the reason when the statement fails. Limitado: more rows matched than MaxRecords.
  struct Rows {
    QStringList fields;
    QList<QVariantList> rows;
    bool limitado = false;
  };
  bool Search(const QString& text, const QString& column, Rows* out, QString* error);
  // The statement for a column whose kind is known (textColumn: compared through the
  // collation); Search learns the kind from the statement's own columns.
  QString Statement(const QString& text, const QString& column, bool textColumn = false) const;
  // The notice shown under the list when it was cut at MaxRecords.
  QString LimitNotice() const;

  std::function<void(TZQSearch&)> OnBeforeSearch;
  std::function<void(TZQSearch&, bool found)> OnAfterSearch;

 private:
  QString base() const;
  void bind(TZQDataSet& ds, const QString& text) const;
  bool ehColunaDeTexto(const QString& column, QString* error);
  QPointer<QWidget> FControl;
  QVariantMap FParams;
  QVariantMap FResult;
  QHash<QString, bool> FColunasDeTexto;  // "statement|column" -> a text column
};

// The window of a search, exposed so that tests can act on it.
class TZQSearchDialog : public QDialog {
  Q_OBJECT
 public:
  TZQSearchDialog(TZQSearch& search, QWidget* parent = nullptr);
  QLineEdit* TextEdit() const { return FText; }
  QComboBox* ColumnBox() const { return FColumn; }
  QTableWidget* Grid() const { return FGrid; }
  int RowCount() const;
  QVariant Value(int row, const QString& field) const;
  // Picks a row and closes the window.
  void Pick(int row);
  QVariantMap PickedRow() const { return FPicked; }
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool ehColunaDeFlag(const QString& field) const;
  TZQSearch& FSearch;
  QLineEdit* FText;
  QComboBox* FColumn;
  QTableWidget* FGrid;
  QPushButton* FOk;
  QLabel* FAviso;
  TZQSearch::Rows FRows;
  QVariantMap FPicked;
};
