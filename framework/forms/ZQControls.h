#pragma once
// The suite's ordinary controls: each is the Qt control itself plus a caption label that the
// form builder lays out beside it. Data-aware controls show a field of the current row of a
// TZQDataSet and write what the user typed back into it (on leaving, or before a save).

#include "data/ZQDataSet.h"
#include "ZQMask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TKeyClickButton { kcbNone, kcbF06 };

// The caption label of a control. It follows the control's visibility and enabled state and
// belongs to whatever widget the control is laid out on.
class TZQCaption {
 public:
  QLabel* Label() const { return FLabel; }
  QString LabelCaption() const;
  void SetLabelCaption(const QString& caption);
  // The caption without the trailing colon, for messages.
  QString CaptionForMessages() const;

 protected:
  explicit TZQCaption(QWidget* control);
  ~TZQCaption();
  TZQCaption(const TZQCaption&) = delete;
  TZQCaption& operator=(const TZQCaption&) = delete;

 private:
  QPointer<QLabel> FLabel;
};

class TZQFieldLink;

// What every data-aware control does.
class TZQDataControl {
 public:
  virtual ~TZQDataControl();
  void SetDataSource(TZQDataSet* dataSet, const QString& dataField);
  TZQDataSet* DataSet() const;
  QString DataField() const;
  TZQField* Field() const;  // null without an open dataset with that column
  // Writes the shown value into the field when it differs; false (field unchanged) with the
  // reason in Portuguese when the text is not a value of the field's type.
  virtual bool UpdateRecord(QString* error) = 0;
  // Shows the field's value of the current row (empty without one).
  virtual void LoadFromField() = 0;
  // True when the control shows no value.
  virtual bool IsBlank() const = 0;
  // True when the shown value differs from the field's.
  virtual bool IsDirty() const = 0;
  virtual QWidget* Widget() = 0;
  bool Required = false;     // the record form refuses a save while the control is blank
  bool SomenteExibe = false;  // shows the field but never writes it (a record form's key edit)

 protected:
  void initDataControl(QWidget* self);
  // Puts the dataset in edit when it browses and sets the value; false when no row is current.
  bool writeField(const QVariant& value);
  bool loading() const;

 private:
  TZQFieldLink* FLink = nullptr;
};

// Text edit: upper/lower case typing, digits only, a Delphi edit mask.
class TZQEdit : public QLineEdit, public TZQCaption {
  Q_OBJECT
 public:
  explicit TZQEdit(QWidget* parent = nullptr);

  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase c);
  // Only digits can be typed (the base service KeySomenteNumeros), and the separators given
  // ("-" for a CEP shown as "00000-000"), so that a formatted value can be typed and edited.
  void SetSomenteNumeros(bool on, const QString& separadores = {});
  bool SomenteNumeros() const { return FSomenteNumeros; }

  // The most characters the edit takes (0: no limit); a text of digits and document
  // punctuation counts its digits, as it is stored. A data-aware edit takes its column's size.
  void SetLimiteDeCaracteres(int limite);
  int LimiteDeCaracteres() const { return FLimite; }
  // A Delphi mask ("!99/99/0000;1;_"); empty removes it.
  void SetEditMask(const QString& delphiMask);
  const zq::TZQEditMask& EditMask() const { return FMask; }
  // The value the text stands for: masked text as the mask saves it, plain text trimmed;
  // empty when only mask characters are shown.
  QString Value() const;
  void SetValue(const QString& value);
  bool IsEmpty() const { return Value().trimmed().isEmpty(); }
  // The text read as a date; false when it is not empty and not a real date.
  bool AsDate(QDate* date) const;

 private:
  void updateValidator();
  TEditCharCase FCharCase = ecNormal;
  bool FSomenteNumeros = false;
  QString FSeparadores;
  int FLimite = 0;
  zq::TZQEditMask FMask;
};

class TZQMaskEdit : public TZQEdit {
  Q_OBJECT
 public:
  explicit TZQMaskEdit(QWidget* parent = nullptr, const QString& delphiMask = {});
};

class TZQDBEdit : public TZQMaskEdit, public TZQDataControl {
  Q_OBJECT
 public:
  explicit TZQDBEdit(QWidget* parent = nullptr);
  // Numbers shown as Delphi's "#,0.00" (Brazilian separators); dates always "dd/mm/yyyy".
  void SetDisplayFormat(const QString& format);

  bool UpdateRecord(QString* error) override;
  void LoadFromField() override;
  bool IsBlank() const override { return IsEmpty(); }
  bool IsDirty() const override;
  QWidget* Widget() override { return this; }

 private:
  QString FDisplayFormat;
};

// A data-aware edit with a button inside it (F6 and, optionally, Enter on an empty edit
// press it).
class TZQDBEdtBtn : public TZQDBEdit {
  Q_OBJECT
 public:
  explicit TZQDBEdtBtn(QWidget* parent = nullptr);
  TKeyClickButton KeyClickButton = kcbF06;
  bool FieldNullCallButton = true;
  std::function<void()> OnButtonClick;
  void ClickButton();
  QAction* Button() const { return FButton; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QAction* FButton;
};

class TZQComboBox : public QComboBox, public TZQCaption {
  Q_OBJECT
 public:
  explicit TZQComboBox(QWidget* parent = nullptr);
};

// Stores the chosen item's text, or the matching entry of Values when they are given. A
// stored value matches its item ignoring case and trailing blanks; a value no item stands for
// is shown as it is, in an entry of its own. Only a choice changes the field: a value loaded
// and left alone is never rewritten.
class TZQDBComboBox : public TZQComboBox, public TZQDataControl {
  Q_OBJECT
 public:
  explicit TZQDBComboBox(QWidget* parent = nullptr);
  void SetItems(const QStringList& items, const QStringList& values = {});
  QString Value() const;

  bool UpdateRecord(QString* error) override;
  void LoadFromField() override;
  bool IsBlank() const override { return Value().isEmpty(); }
  bool IsDirty() const override;
  QWidget* Widget() override { return this; }

 private:
  QStringList FValues;
  int FItens = 0;        // the items given (an entry for a stored value of its own follows)
  int FIndiceLido = -1;  // the entry shown when the field was loaded
};

// Multi-line text; with EnterMovesFocus, Enter goes to the next control and Ctrl+Enter
// breaks the line.
class TZQDBMemo : public QPlainTextEdit, public TZQCaption, public TZQDataControl {
  Q_OBJECT
 public:
  explicit TZQDBMemo(QWidget* parent = nullptr);
  bool EnterMovesFocus = false;
  TEditCharCase CharCase = ecNormal;

  bool UpdateRecord(QString* error) override;
  void LoadFromField() override;
  bool IsBlank() const override { return toPlainText().trimmed().isEmpty(); }
  bool IsDirty() const override;
  QWidget* Widget() override { return this; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString FTextoLido;
};

// A check box over a "T"/"F" column; the value is written as soon as it is clicked, and only
// then (an empty flag or a value of its own shows unticked and stays as it is).
class TZQDBCheckBox : public QCheckBox, public TZQDataControl {
  Q_OBJECT
 public:
  explicit TZQDBCheckBox(const QString& caption = {}, QWidget* parent = nullptr);
  QString ValueChecked = QStringLiteral("T");
  QString ValueUnchecked = QStringLiteral("F");

  bool UpdateRecord(QString* error) override;
  void LoadFromField() override;
  bool IsBlank() const override { return false; }
  bool IsDirty() const override;
  QWidget* Widget() override { return this; }

 private:
  bool FMarcadoLido = false;
};

// A captioned frame grouping controls.
class TZQBevel : public QGroupBox {
  Q_OBJECT
 public:
  explicit TZQBevel(const QString& caption = {}, QWidget* parent = nullptr);
  void SetCaption(const QString& caption) { setTitle(caption); }
};

class TZQDBBevel : public TZQBevel {
  Q_OBJECT
 public:
  using TZQBevel::TZQBevel;
};

namespace zq {
// The text a field's value is shown as ("dd/mm/yyyy" dates, numbers with a decimal comma or
// the Delphi display format "#,0.00").
QString FieldDisplayText(const TZQField* field, const QString& displayFormat = {});
// Reads a typed text as a value of the field's type; false with the reason when it is not one.
bool TextToFieldValue(const TZQField* field, const QString& text, const QString& caption, QVariant* value,
                      QString* error);
}  // namespace zq
