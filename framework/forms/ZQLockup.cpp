/*
 * Turns a typed key into a row of a statement and shows that row in a separate read-only edit.
 * FindRecord does the work: it clears the old result, binds the key, reads the row, checks its
 * active flag, and then reports through handlers and messages. FFoundKey and FFound remember which
 * key was asked and whether it was accepted, and ValidaChave and LoadFromField use them to decide
 * if the result still holds. The remaining methods move the key between edit and field, or open
 * the search and the second button's action from mouse and keyboard.
 */
#include "ZQLockup.h"

#include "data/ZQBaseServices.h"
#include "data/ZQDataSet.h"
#include "ZQSearch.h"
#include "ZQSqlClauses.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

namespace {
// Alias of the added flag column. It has to be upper case, because FindRecord stores the column
// names in upper case and looks this one up as it stands.
const QString kAtivo = QStringLiteral("ZQ_ATIVO_LOCKUP");
}

TZQLockup::TZQLockup(QWidget* parent)
    : QLineEdit(parent),
      TZQCaption(this),
      FDisplay(new QLineEdit),
      FButton(addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), TrailingPosition)),
      FButtonEdit(addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), TrailingPosition)) {
  initDataControl(this);
  FDisplay->setReadOnly(true);
  FDisplay->setFocusPolicy(Qt::NoFocus);
  QPalette pal = FDisplay->palette();
  // The window colour as background tells the user that this edit is not for typing.
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  FDisplay->setPalette(pal);
  FButton->setToolTip(QStringLiteral("Pesquisar (F6)"));
  FButtonEdit->setToolTip(QStringLiteral("Abrir o cadastro (F7)"));
  FButtonEdit->setVisible(false);
  connect(FButton, &QAction::triggered, this, [this] { ClickButton(); });
  connect(FButtonEdit, &QAction::triggered, this, [this] { ClickButtonEdit(); });
  // The display is no child of the lookup, so it is deleted along with it here. A layout may have
  // given it another parent that deletes it first; the QPointer is then null and the delete does
  // nothing.
  connect(this, &QObject::destroyed, FDisplay, [d = QPointer<QLineEdit>(FDisplay)] { delete d; });
}

void TZQLockup::SetSearch(TZQSearch* search) {
  FSearch = search;
  if (search) search->SetControl(this);
}

void TZQLockup::ClickButton() {
  // A handler replaces the search entirely; FSearch is used only when there is none.
  if (OnButtonClick) OnButtonClick();
  else if (FSearch) FSearch->Show();
}

void TZQLockup::ClickButtonEdit() {
  if (OnButtonEditClick) OnButtonEditClick();
}

QString TZQLockup::GetStatement() const {
  if (ActiveRecordField.isEmpty()) return CommandText;
  return zq::sql::AddSelectColumn(CommandText, ActiveRecordField + QStringLiteral(" AS ") + kAtivo);
}

void TZQLockup::ClearResult() {
  FResult.clear();
  FFound = false;
  FFoundKey.clear();
  FDisplay->clear();
}

QVariant TZQLockup::GetResultValue(int index) const {
  // An index beyond the ResultField columns gives an empty name and so an invalid QVariant. The
  // columns are known only after a FindRecord that got as far as running the statement.
  return FResult.value(FResultColumns.value(index).toUpper());
}

QVariant TZQLockup::GetResultValue(const QString& column) const { return FResult.value(column.toUpper()); }

bool TZQLockup::FindRecord(bool showMessages) {
  const QString key = text().trimmed();
  ClearResult();
  FFalhou = false;
  if (key.isEmpty()) return false;
  // Runs before the statement and its parameters are read, so the handler can still call SetParam
  // or change CommandText. The key has been taken already: changing the text here does not alter
  // this lookup.
  if (OnBeforeFind) OnBeforeFind(*this);
  FButtonEdit->setVisible(bool(OnButtonEditClick));

  TZQDataSet ds;
  ds.SetReadOnly(true);
  ds.SetCommandText(GetStatement());
  for (const QString& p : ds.ParamNames()) {
    // SetParam stores names in upper case, so :cd_cidade and :CD_CIDADE find the same value.
    const QString name = p.toUpper();
    ds.ParamByName(p)->SetValue(FParams.contains(name) ? FParams.value(name) : QVariant(key));
  }
  QString error;
  const bool leu = ds.Open(&error);
  FFalhou = !leu;
  const bool found = leu && !ds.IsEmpty();
  QVariantMap values;
  if (found) {
    // The values are copied because the dataset is local and ends with this call.
    for (const QString& f : ds.FieldNames()) values.insert(f.toUpper(), ds.FieldByName(f)->Value());
  }
  FResultColumns = ResultField.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& c : FResultColumns) c = c.trimmed();

  bool active = true;
  if (found && !ActiveRecordField.isEmpty()) {
    // The added column, or the flag itself in a "SELECT *".
    const QString flag = values.contains(kAtivo) ? kAtivo : ActiveRecordField.section(QLatin1Char('.'), -1).toUpper();
    active = values.value(flag).toString().trimmed().compare(ActiveRecordValue, Qt::CaseInsensitive) == 0;
  }
  // The helper column is removed before the values reach the display, FResult and OnAfterFind.
  values.remove(kAtivo);
  if (found) {
    // An inactive row fills the result and the display too, though the key is refused below. For
    // "CIDADE;UF" the display reads like "CAMPINAS - SP".
    FResult = values;
    QStringList shown;
    for (const QString& c : FResultColumns) shown << values.value(c.toUpper()).toString().trimmed();
    if (FResultColumns.isEmpty() && !values.isEmpty()) shown << values.first().toString().trimmed();
    FDisplay->setText(shown.join(QStringLiteral(" - ")));
  }
  if (found && !active) {
    if (OnNotActive) OnNotActive(*this);
    if (showMessages && !FMessages.inactive.isEmpty()) {
      if (FMessages.inactiveCaption.isEmpty()) zq::MsgInformation(FMessages.inactive, this);
      else zq::MsgBox(FMessages.inactive, FMessages.inactiveCaption, FMessages.icon, {zq::DlgButton::Ok},
                      FMessages.defaultButton, this);
    }
  }
  FFound = found && active;
  FFoundKey = leu ? key : QString();  // a key that could not be looked up is asked again
  if (!leu) {
    // Could not ask is no "not found": the key is refused with the reason.
    if (showMessages) {
      const QString oque = CaptionForMessages().isEmpty() ? QStringLiteral("o código informado")
                                                          : QStringLiteral("o campo \"%1\"").arg(CaptionForMessages());
      zq::MsgInformation(TZQBaseServices::NaoFoiPossivelVerificar(oque, error), this);
    }
    return false;
  }
  // Here found means that a row exists, active or not; an inactive one has already been through
  // OnNotActive. Found() tells whether the key was accepted.
  if (OnAfterFind) OnAfterFind(*this, found, values);
  if (!found && showMessages && !FMessages.notFound.isEmpty()) {
    if (FMessages.notFoundCaption.isEmpty()) zq::MsgInformation(FMessages.notFound, this);
    else zq::MsgBox(FMessages.notFound, FMessages.notFoundCaption, FMessages.icon, {zq::DlgButton::Ok},
                    FMessages.defaultButton, this);
  }
  return FFound;
}

void TZQLockup::SetKey(const QString& key) {
  setText(key);
  QString error;
  // The field is written first, so that handlers run by the lookup can already read the new key
  // from the record.
  UpdateRecord(&error);
  FindRecord(true);
}

bool TZQLockup::ValidaChave() {
  const QString key = text().trimmed();
  if (key.isEmpty()) {
    ClearResult();
    return true;
  }
  // An accepted key is not queried again. A changed or refused one is looked up anew, and its
  // message is shown each time.
  if (key != FFoundKey) FindRecord(true);
  else if (!FFound) FindRecord(true);
  return FFound;
}

void TZQLockup::LoadFromField() {
  TZQField* f = Field();
  setText(f ? f->AsString() : QString());
  // No query runs here. A result for another key is dropped, so the display never shows the row of
  // a previous record's key.
  if (text() != FFoundKey) ClearResult();
}

bool TZQLockup::IsDirty() const {
  TZQField* f = Field();
  // Surrounding spaces do not count as a change, nor does a blank edit over a null field.
  return f && text().trimmed() != f->AsString().trimmed() && !(IsBlank() && f->IsNull());
}

bool TZQLockup::UpdateRecord(QString* error) {
  TZQField* f = Field();
  if (!f || !IsDirty()) return true;
  QVariant v;
  // Text that does not convert leaves the field as it was and passes the reason to the caller.
  if (!zq::TextToFieldValue(f, text(), CaptionForMessages(), &v, error)) return false;
  writeField(v);
  return true;
}

void TZQLockup::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (KeyClickButton == kcbF06 && e->key() == Qt::Key_F6 && e->modifiers() == Qt::NoModifier) {
    ClickButton();
    return;
  }
  if (e->key() == Qt::Key_F7 && e->modifiers() == Qt::NoModifier && OnButtonEditClick && !isReadOnly()) {
    ClickButtonEdit();
    return;
  }
  // Enter on a blank key opens the search instead of going on; with a key typed it is handled as
  // in a plain line edit.
  if (FieldNullCallButton && enter && e->modifiers() == Qt::NoModifier && IsBlank()) {
    ClickButton();
    return;
  }
  QLineEdit::keyPressEvent(e);
}
