#pragma once
// TZQLockup: a data-aware key edit with a search button and a display of the row found for
// the key (a code table row, a city, a product ...).

#include "ZQControls.h"
#include "ZQDialogs.h"

#include <QLineEdit>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QAction;
class TZQSearch;

class TZQLockup : public QLineEdit, public TZQCaption, public TZQDataControl {
  Q_OBJECT
 public:
  explicit TZQLockup(QWidget* parent = nullptr);

  // A SELECT keyed on the edit's value: its parameters take the key unless set with SetParam.
  QString CommandText;
  QString ResultField;                 // ";"-separated columns shown in the display
  QString ActiveRecordField;           // empty: no active check
  QString ActiveRecordValue = QStringLiteral("T");
  TKeyClickButton KeyClickButton = kcbF06;
  bool FieldNullCallButton = true;

  // The messages of a refused key, shown when the user leaves the lookup or picks in its
  // search (a message box when a caption is given, else an information dialog).
  struct Messages {
    QString notFound, notFoundCaption;
    QString inactive, inactiveCaption;
    zq::DlgIcon icon = zq::DlgIcon::Information;
    zq::DlgButton defaultButton = zq::DlgButton::Ok;
  };
  void SetMessages(const Messages& m) { FMessages = m; }
  // The search the button opens when no OnButtonClick is set (its control becomes this lookup).
  void SetSearch(TZQSearch* search);
  TZQSearch* Search() const { return FSearch; }

  void SetParam(const QString& name, const QVariant& value) { FParams.insert(name.toUpper(), value); }

  // Runs OnBeforeFind, the statement, OnAfterFind (and OnNotActive for an inactive row).
  // True when an active row was found; an empty key clears the result and returns false.
  // A statement that fails refuses the key ("Não foi possível verificar ..."), never reads as
  // "not found", and OnAfterFind does not run. With showMessages the refusal messages are shown.
  bool FindRecord(bool showMessages = false);
  bool Found() const { return FFound; }
  // The last FindRecord could not ask the database: not found is no answer then.
  bool Falhou() const { return FFalhou; }
  bool Refused() const { return !text().trimmed().isEmpty() && !FFound; }
  QVariant GetResultValue(int index) const;
  QVariant GetResultValue(const QString& column) const;
  QString GetStatement() const;
  void ClearResult();

  // Sets the key as if typed, writes it into the field and looks it up with messages.
  void SetKey(const QString& key);
  // Checks a key the user left behind (used when the lookup loses the focus, and before a
  // save): true when the key is empty or an active row was found.
  bool ValidaChave();

  QLineEdit* Display() const { return FDisplay; }
  QAction* Button() const { return FButton; }
  QAction* ButtonEdit() const { return FButtonEdit; }
  void ClickButton();
  void ClickButtonEdit();

  std::function<void(TZQLockup&)> OnBeforeFind;
  std::function<void(TZQLockup&, bool found, const QVariantMap& fields)> OnAfterFind;
  std::function<void(TZQLockup&)> OnNotActive;
  std::function<void()> OnButtonClick;
  std::function<void()> OnButtonEditClick;  // set to show the second button (F7 presses it)

  bool UpdateRecord(QString* error) override;
  void LoadFromField() override;
  bool IsBlank() const override { return text().trimmed().isEmpty(); }
  bool IsDirty() const override;
  QWidget* Widget() override { return this; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit* FDisplay;
  QAction* FButton;
  QAction* FButtonEdit;
  TZQSearch* FSearch = nullptr;
  Messages FMessages;
  QVariantMap FParams;
  QVariantMap FResult;
  QStringList FResultColumns;
  QString FFoundKey;  // the key the result belongs to
  bool FFound = false;
  bool FFalhou = false;
};
