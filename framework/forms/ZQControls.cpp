/*
 * Binds form controls to the fields of a data set and turns values into Brazilian-style text and
 * back. A TZQFieldLink, child of its control, listens to the data set and has the control reload
 * when the row, the state or its field changes. The other way, UpdateRecord skips a clean control,
 * converts the input and hands it to writeField, which starts an edit if the data set was
 * browsing. Combo and check boxes do this as soon as they are changed; edits and memos keep their
 * text until UpdateRecord is called.
 */
#include "ZQControls.h"

#include "data/ZQBaseServices.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QValidator>

// ---------------------------------------------------------------------------------------
// Caption label

namespace {

// Keeps a label's visibility and enabled state in step with its control.
class CaptionSync : public QObject {
 public:
  // Being a child of the control, the filter is deleted with it and needs no other owner.
  CaptionSync(QWidget* control, QLabel* label) : QObject(control), FLabel(label) { control->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The label can be destroyed before the control, for instance with a parent of its own; the
    // QPointer is then null.
    if (!FLabel) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (e->type()) {
      // ShowToParent and HideToParent follow the control's own visibility, even while its parent
      // is hidden. Plain Show and Hide would also arrive on every tab page switch.
      case QEvent::ShowToParent: FLabel->setVisible(true); break;
      case QEvent::HideToParent: FLabel->setVisible(false); break;
      case QEvent::EnabledChange: FLabel->setEnabled(w->isEnabled()); break;
      default: break;
    }
    return false;
  }

 private:
  QPointer<QLabel> FLabel;
};

}  // namespace

// The label starts without a parent and shows nowhere until a screen places it. As the control's
// buddy it passes its mnemonic on: Alt+letter focuses the control.
TZQCaption::TZQCaption(QWidget* control) : FLabel(new QLabel) {
  FLabel->setBuddy(control);
  new CaptionSync(control, FLabel);
}

TZQCaption::~TZQCaption() { delete FLabel; }

QString TZQCaption::LabelCaption() const { return FLabel ? FLabel->text() : QString(); }

void TZQCaption::SetLabelCaption(const QString& caption) {
  if (FLabel) FLabel->setText(caption);
}

// Strips what belongs to the screen only: "&Nome do cliente:" becomes "Nome do cliente". The
// ampersand may also have been put there by DistribuiAtalhos.
QString TZQCaption::CaptionForMessages() const {
  QString c = LabelCaption();
  c.remove(QLatin1Char('&'));
  c = c.trimmed();
  while (c.endsWith(QLatin1Char(':')) || c.endsWith(QLatin1Char('?'))) c.chop(1);
  return c.trimmed();
}

// ---------------------------------------------------------------------------------------
// Field link

// Shows the field of the current row in its control whenever the row, the state or the
// field changes (except while the control itself writes the field).
class TZQFieldLink : public QObject {
 public:
  TZQFieldLink(QWidget* control, TZQDataControl* owner) : QObject(control), FOwner(owner) {}

  void Bind(TZQDataSet* ds, const QString& field) {
    // Without this the previous data set would go on triggering loads after a rebind. A null data
    // set just unbinds, and the load below then empties the control.
    if (FDataSet) FDataSet->disconnect(this);
    FDataSet = ds;
    FField = field;
    if (ds) {
      connect(ds, &TZQDataSet::recordChanged, this, [this] { load(); });
      connect(ds, &TZQDataSet::stateChanged, this, [this] { load(); });
      connect(ds, &TZQDataSet::fieldChanged, this, [this](const QString& name) {
        if (name.compare(FField, Qt::CaseInsensitive) == 0) load();
      });
    }
    load();
  }

  // Looked up on each call and never kept, so closing or reopening the data set leaves no stale
  // field pointer here.
  TZQField* Field() const {
    if (!FDataSet || !FDataSet->Active()) return nullptr;
    return FDataSet->FieldByName(FField);
  }

  // Returns false, with the field untouched, when the control only displays, there is no field, or
  // a browsing data set is empty or read-only. Otherwise the value goes into the field; posting
  // the row is left to others.
  bool Write(const QVariant& v) {
    if (FOwner->SomenteExibe) return false;
    TZQField* f = Field();
    if (!f || FDataSet->State() == TDataSetState::dsInactive) return false;
    if (FDataSet->State() == TDataSetState::dsBrowse) {
      if (FDataSet->IsEmpty() || FDataSet->ReadOnly()) return false;
      // A stateChanged signal sent during Edit() would run load() and put the stored value back
      // over what the user has just entered; the flag holds that off.
      FWriting = true;
      FDataSet->Edit();
      FWriting = false;
      // Handlers run by Edit() may have closed the data set, so the field is fetched again before
      // use.
      f = Field();
      if (!f) return false;
    }
    FWriting = true;
    f->SetValue(v);
    FWriting = false;
    return true;
  }

  void load() {
    if (FWriting) return;
    // Messages about the field name it by the control's caption.
    if (TZQField* f = Field()) {
      // A control that is no TZQCaption, or whose caption is empty, leaves the field's label as it
      // was.
      if (auto* c = dynamic_cast<TZQCaption*>(FOwner->Widget()); c && !c->CaptionForMessages().isEmpty())
        f->SetDisplayLabel(c->CaptionForMessages());
    }
    // Lets a control tell changes made by loading from those made by the user; TZQDBCheckBox asks
    // through loading().
    FLoading = true;
    FOwner->LoadFromField();
    FLoading = false;
  }

  TZQDataControl* FOwner;
  QPointer<TZQDataSet> FDataSet;
  QString FField;
  bool FWriting = false;
  bool FLoading = false;
};

TZQDataControl::~TZQDataControl() = default;

// Must run in the constructor of each data control: the methods below use FLink without a null
// test. The link belongs to the control as a QObject child, so the destructor has nothing to
// delete.
void TZQDataControl::initDataControl(QWidget* self) { FLink = new TZQFieldLink(self, this); }

void TZQDataControl::SetDataSource(TZQDataSet* dataSet, const QString& dataField) { FLink->Bind(dataSet, dataField); }
TZQDataSet* TZQDataControl::DataSet() const { return FLink->FDataSet; }
QString TZQDataControl::DataField() const { return FLink->FField; }
TZQField* TZQDataControl::Field() const { return FLink->Field(); }
bool TZQDataControl::writeField(const QVariant& value) { return FLink->Write(value); }
bool TZQDataControl::loading() const { return FLink->FLoading; }

// ---------------------------------------------------------------------------------------
// Value conversion

namespace zq {

// The display side of the conversion; IsDirty compares against this same text, so a change of
// format here also changes what counts as edited. A missing or null field gives empty text.
QString FieldDisplayText(const TZQField* field, const QString& displayFormat) {
  if (!field || field->IsNull()) return {};
  switch (field->DataType().id()) {
    case QMetaType::QDate: return FormatDateBR(field->AsDate());
    case QMetaType::QDateTime: {
      const QDateTime dt = field->AsDateTime();
      // The format only decides whether the time may show; its content is not used for dates.
      // Midnight is taken as no time and shows the date alone.
      if (displayFormat.isEmpty() || dt.time() == QTime(0, 0)) return FormatDateBR(dt.date());
      return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      if (!displayFormat.isEmpty()) return TZQBaseServices::FormatFloat(displayFormat, field->AsFloat());
      // With a scale of 2, 2.5 shows as "2,50". Without a scale six decimals are made and the
      // trailing zeros cut: 2.5 goes from "2.500000" to "2,5", and 3 from "3.000000" to "3".
      QString s = QString::number(field->AsFloat(), 'f', field->Scale() > 0 ? field->Scale() : 6);
      if (field->Scale() <= 0 && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      }
      return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    default: return field->AsString();
  }
}

// Blank text succeeds as a null value for every type. On failure the error holds a message naming
// the caption, or the field name when there is none, and the value is left alone.
bool TextToFieldValue(const TZQField* field, const QString& text, const QString& caption, QVariant* value,
                      QString* error) {
  const QString t = text.trimmed();
  const QString nome = caption.isEmpty() ? field->FieldName() : caption;
  if (t.isEmpty()) {
    *value = QVariant();
    return true;
  }
  switch (field->DataType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
      static const QRegularExpression digits(QStringLiteral("^-?\\d+$"));
      // The pattern admits digits with an optional minus sign, so "1.000" and "+5" are refused. A
      // number beyond 64 bits passes it but fails in toLongLong and gets the same message.
      bool ok = digits.match(t).hasMatch();
      const qlonglong n = ok ? t.toLongLong(&ok) : 0;
      if (!ok) {
        *error = QStringLiteral("O campo \"%1\" aceita somente números, verifique!").arg(nome);
        return false;
      }
      *value = field->DataType().id() == QMetaType::LongLong ? QVariant(n) : QVariant(int(n));
      return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      bool ok = false;
      const QLocale br(QLocale::Portuguese, QLocale::Brazil);
      // Brazilian reading comes first: "1.234,56" gives 1234.56, and "1,234" gives 1.234 although
      // the C locale would read 1234, because a comma settles the matter.
      double d = br.toDouble(t, &ok);
      bool okC = false;
      const double dC = QLocale::c().toDouble(t, &okC);
      // "0.345" reads as 345 in Brazilian and as 0.345 with a decimal dot: ask rather than guess.
      if (ok && okC && d != dC && !t.contains(QLatin1Char(','))) {
        *error = QStringLiteral("Use vírgula como separador decimal no campo \"%1\" (por exemplo 1.234,56), verifique!")
                     .arg(nome);
        return false;
      }
      // Text that is no Brazilian number may still be one with a decimal point: "1.5" has a
      // misplaced thousands separator, so the C reading, 1.5, is used.
      if (!ok) {
        d = dC;
        ok = okC;
      }
      if (!ok) {
        *error = QStringLiteral("O valor \"%1\" não é um número válido para o campo \"%2\", verifique!").arg(t, nome);
        return false;
      }
      *value = d;
      return true;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      QDate d;
      if (!ParseDateBR(t, &d)) {
        *error = QStringLiteral("\"%1\" não é uma data válida para o campo \"%2\", verifique!").arg(t, nome);
        return false;
      }
      // The parser can succeed without yielding a date; that is stored as null. A date-time field
      // gets midnight, which FieldDisplayText shows as a date alone.
      if (!d.isValid()) *value = QVariant();
      else if (field->DataType().id() == QMetaType::QDate) *value = d;
      else *value = QDateTime(d, QTime(0, 0));
      return true;
    }
    // Takes the text untrimmed, so leading and trailing spaces around real content are kept.
    default: *value = text; return true;
  }
}

}  // namespace zq

// ---------------------------------------------------------------------------------------
// Edits

namespace {

// Applies the case, digits-only and length rules to what is typed or pasted.
class TextRules : public QValidator {
 public:
  TextRules(QObject* parent, TEditCharCase charCase, bool digitsOnly, const QString& separators, int limit)
      : QValidator(parent), FCase(charCase), FDigits(digitsOnly), FSeparators(separators), FLimit(limit) {}
  // Invalid makes the line edit refuse the keystroke or paste. Changing input in place is how the
  // case rule works, since the editor takes the altered text.
  State validate(QString& input, int&) const override {
    if (FDigits) {
      for (QChar c : input)
        if (!c.isDigit() && !FSeparators.contains(c)) return Invalid;
    }
    if (FLimit > 0 && Comprimento(input) > FLimit) return Invalid;
    if (FCase == ecUpperCase) input = input.toUpper();
    else if (FCase == ecLowerCase) input = input.toLower();
    return Acceptable;
  }
  // The characters the column will hold: a document typed with its punctuation ("390.533.447-05",
  // "(41) 3333-4444") is stored as its digits; any other text as it is.
  static qsizetype Comprimento(const QString& s) {
    // "390.533.447-05" has 14 characters but counts as 11, so it fits a limit of 11. One other
    // character, as in "12-A", makes the whole text count, here 4.
    static const QString pontuacao = QStringLiteral(".-/() ");
    qsizetype digitos = 0;
    for (QChar c : s) {
      if (c.isDigit()) ++digitos;
      else if (!pontuacao.contains(c)) return s.size();
    }
    return digitos;
  }

 private:
  TEditCharCase FCase;
  bool FDigits;
  QString FSeparators;
  int FLimit;
};

bool isEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

}  // namespace

TZQEdit::TZQEdit(QWidget* parent) : QLineEdit(parent), TZQCaption(this) {}

void TZQEdit::SetCharCase(TEditCharCase c) {
  FCharCase = c;
  updateValidator();
}

void TZQEdit::SetSomenteNumeros(bool on, const QString& separadores) {
  FSomenteNumeros = on;
  FSeparadores = separadores;
  updateValidator();
}

void TZQEdit::SetLimiteDeCaracteres(int limite) {
  // TZQDBEdit sets the limit on every load, so an unchanged one must not rebuild the validator
  // each time.
  if (limite == FLimite) return;
  FLimite = limite;
  updateValidator();
}

void TZQEdit::updateValidator() {
  // setValidator neither owns nor deletes the validator it replaces. The rules are copied into
  // TextRules when it is built, hence a new one for every change.
  delete validator();
  const bool regras = FCharCase != ecNormal || FSomenteNumeros || FLimite > 0;
  setValidator(regras ? new TextRules(this, FCharCase, FSomenteNumeros, FSeparadores, FLimite) : nullptr);
}

void TZQEdit::SetEditMask(const QString& delphiMask) {
  // Read under the old mask before it is replaced, then laid out again under the new one.
  const QString value = Value();
  FMask = zq::ConvertEditMask(delphiMask);
  setInputMask(FMask.inputMask);
  SetValue(value);
}

QString TZQEdit::Value() const {
  if (FMask.IsNull()) return text();
  // displayText() keeps the blank characters of unfilled positions, which text() drops under an
  // input mask.
  return zq::MaskedValue(FMask, displayText());
}

void TZQEdit::SetValue(const QString& value) {
  setText(zq::MaskEditText(FMask, value));
  // setText leaves the cursor at the end; with a mask, typing should begin at the first position.
  if (!FMask.IsNull()) setCursorPosition(0);
}

bool TZQEdit::AsDate(QDate* date) const {
  // Unfilled mask positions become spaces before parsing, so the mask's blank character never
  // reaches the date parser.
  return zq::ParseDateBR(FMask.IsNull() ? text() : displayText().replace(FMask.blank, QLatin1Char(' ')), date);
}

TZQMaskEdit::TZQMaskEdit(QWidget* parent, const QString& delphiMask) : TZQEdit(parent) {
  if (!delphiMask.isEmpty()) SetEditMask(delphiMask);
}

TZQDBEdit::TZQDBEdit(QWidget* parent) : TZQMaskEdit(parent) { initDataControl(this); }

void TZQDBEdit::SetDisplayFormat(const QString& format) {
  FDisplayFormat = format;
  LoadFromField();
}

void TZQDBEdit::LoadFromField() {
  TZQField* f = Field();
  // A plain text edit takes no more characters than its column holds.
  if (f && EditMask().IsNull()) SetLimiteDeCaracteres(f->Size());
  SetValue(zq::FieldDisplayText(f, FDisplayFormat));
  setModified(false);
}

// Compares texts, not values: 2.456 in a field of scale 2 shows as "2,46", and leaving it alone
// must not write the rounded number back. An empty edit over a null field is clean whatever the
// two texts hold.
bool TZQDBEdit::IsDirty() const {
  TZQField* f = Field();
  if (!f) return false;
  return Value().trimmed() != zq::FieldDisplayText(f, FDisplayFormat).trimmed() &&
         !(IsEmpty() && f->IsNull());
}

// True also means there was nothing to do. On false the field is unchanged and the error, if asked
// for, says why.
bool TZQDBEdit::UpdateRecord(QString* error) {
  TZQField* f = Field();
  if (!f || !IsDirty()) return true;
  QVariant v;
  QString why;
  // A half-filled mask is refused before any conversion, while a wholly empty one passes and
  // clears the field.
  if (!EditMask().IsNull() && !IsEmpty() && !zq::MaskComplete(EditMask(), displayText())) {
    if (error) *error = QStringLiteral("O campo \"%1\" está incompleto, verifique!").arg(CaptionForMessages());
    return false;
  }
  const QString text = EditMask().IsNull() ? Value() : displayText().replace(EditMask().blank, QLatin1Char(' '));
  const bool dateField =
      f->DataType().id() == QMetaType::QDate || f->DataType().id() == QMetaType::QDateTime;
  // Date fields are parsed from the text as displayed, separators included; other masked fields
  // use Value().
  if (!zq::TextToFieldValue(f, dateField || EditMask().IsNull() ? text : Value(), CaptionForMessages(), &v, &why)) {
    if (error) *error = why;
    return false;
  }
  writeField(v);
  return true;
}

TZQDBEdtBtn::TZQDBEdtBtn(QWidget* parent)
    : TZQDBEdit(parent), FButton(addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), TrailingPosition)) {
  FButton->setToolTip(QStringLiteral("Pesquisar (F6)"));
  connect(FButton, &QAction::triggered, this, [this] { ClickButton(); });
}

void TZQDBEdtBtn::ClickButton() {
  if (OnButtonClick) OnButtonClick();
}

void TZQDBEdtBtn::keyPressEvent(QKeyEvent* e) {
  if (KeyClickButton == kcbF06 && e->key() == Qt::Key_F6 && e->modifiers() == Qt::NoModifier) {
    ClickButton();
    return;
  }
  // An empty edit can open the search on Enter, and the key then goes no further. Without a
  // handler Enter falls through to the normal handling, whereas F6 is consumed either way.
  if (FieldNullCallButton && isEnter(e) && e->modifiers() == Qt::NoModifier && IsEmpty() && OnButtonClick) {
    ClickButton();
    return;
  }
  TZQDBEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Combo boxes, memo, check box, bevel

TZQComboBox::TZQComboBox(QWidget* parent) : QComboBox(parent), TZQCaption(this) {}

TZQDBComboBox::TZQDBComboBox(QWidget* parent) : TZQComboBox(parent) {
  initDataControl(this);
  // activated comes only from the user's choice, not from setCurrentIndex, so loading a row cannot
  // write the field from here.
  connect(this, &QComboBox::activated, this, [this] {
    QString ignored;
    UpdateRecord(&ignored);
  });
}

void TZQDBComboBox::SetItems(const QStringList& items, const QStringList& values) {
  clear();
  addItems(items);
  // FItens marks where the real items end; an entry at or beyond it stands for a stored value
  // outside the list. It and FValues must be set before the reload, which matches against both.
  FItens = int(items.size());
  FValues = values;
  LoadFromField();
}

QString TZQDBComboBox::Value() const {
  const int i = currentIndex();
  if (i < 0) return {};
  // Items without a value of their own, and all of them when no values were given, are stored by
  // their text.
  return i < FValues.size() ? FValues[i] : itemText(i);
}

namespace {
QString semBrancosAFinal(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1).isSpace()) --n;
  s.truncate(n);
  return s;
}
}  // namespace

void TZQDBComboBox::LoadFromField() {
  // The entry of a stored value no item stands for, shown as it is, goes when another row loads.
  while (count() > FItens) removeItem(count() - 1);
  TZQField* f = Field();
  const QString v = f ? semBrancosAFinal(f->AsString()) : QString();
  int i = -1;
  if (!v.isEmpty()) {
    const QStringList& chaves = FValues.isEmpty() ? QStringList() : FValues;
    // Case and trailing blanks are ignored: with values "S" and "N", a stored "n " selects index
    // 1. The field itself keeps "n " until another entry is chosen.
    for (int k = 0; k < FItens && i < 0; ++k) {
      const QString item = semBrancosAFinal(k < chaves.size() ? chaves[k] : itemText(k));
      if (item.compare(v, Qt::CaseInsensitive) == 0) i = k;
    }
    // With the same two values a stored "X" is appended at index 2, so the user sees it instead of
    // an empty box.
    if (i < 0) {
      addItem(f->AsString());
      i = count() - 1;
    }
  }
  setCurrentIndex(i);
  // The baseline for IsDirty; -1 stands for an empty field with nothing selected.
  FIndiceLido = i;
}

bool TZQDBComboBox::IsDirty() const {
  // Only the user's choice (or a screen's) changes the field: what was loaded, however it is
  // stored, stays as it is.
  return Field() && currentIndex() != FIndiceLido;
}

bool TZQDBComboBox::UpdateRecord(QString*) {
  if (!IsDirty()) return true;
  const bool proprio = currentIndex() >= FItens;  // back on the value as it was stored
  writeField(Value().isEmpty() ? QVariant() : proprio ? QVariant(Field()->AsString()) : QVariant(Value()));
  FIndiceLido = currentIndex();
  return true;
}

TZQDBMemo::TZQDBMemo(QWidget* parent) : QPlainTextEdit(parent), TZQCaption(this) {
  initDataControl(this);
  setTabChangesFocus(true);
}

void TZQDBMemo::LoadFromField() {
  TZQField* f = Field();
  setPlainText(f ? f->AsString() : QString());
  FTextoLido = toPlainText();  // as the editor holds it (line breaks may differ from the stored text)
}

bool TZQDBMemo::IsDirty() const { return Field() && toPlainText() != FTextoLido; }

bool TZQDBMemo::UpdateRecord(QString* error) {
  if (!IsDirty()) return true;
  TZQField* f = Field();
  // The editor sets no limit while typing, so the length is checked here; a size of zero means no
  // limit.
  if (f->Size() > 0 && toPlainText().size() > f->Size()) {
    if (error)
      *error = QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres (foram informados %3), verifique!")
                   .arg(CaptionForMessages())
                   .arg(f->Size())
                   .arg(toPlainText().size());
    return false;
  }
  // The baseline moves only when the write was accepted, so refused text still counts as changed.
  if (writeField(toPlainText().isEmpty() ? QVariant() : QVariant(toPlainText()))) FTextoLido = toPlainText();
  return true;
}

void TZQDBMemo::keyPressEvent(QKeyEvent* e) {
  if (EnterMovesFocus && isEnter(e)) {
    // With Enter taken for moving the focus, Ctrl+Enter is the way to type a line break.
    if (e->modifiers() & Qt::ControlModifier) {
      insertPlainText(QStringLiteral("\n"));
    } else {
      focusNextChild();
    }
    return;
  }
  // Only printable input is converted; Backspace and similar keys carry a control character as
  // text and go on to the base editor.
  if (CharCase != ecNormal && !e->text().isEmpty() && e->text().at(0).isPrint()) {
    insertPlainText(CharCase == ecUpperCase ? e->text().toUpper() : e->text().toLower());
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

TZQDBCheckBox::TZQDBCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  initDataControl(this);
  connect(this, &QCheckBox::toggled, this, [this] {
    // toggled also fires when loading sets the tick; only changes from the user or a screen may
    // write the field.
    if (loading()) return;
    QString ignored;
    UpdateRecord(&ignored);
  });
}

void TZQDBCheckBox::LoadFromField() {
  TZQField* f = Field();
  // Set before setChecked on purpose: UpdateRecord calls this method outside a load, and the
  // toggled signal it causes must find the box clean or it would try to write again.
  FMarcadoLido = f && f->AsString().trimmed().compare(ValueChecked, Qt::CaseInsensitive) == 0;
  setChecked(FMarcadoLido);
}

bool TZQDBCheckBox::IsDirty() const {
  // A flag shown unticked (empty, "F" or a value of its own) changes only when clicked.
  return Field() && isChecked() != FMarcadoLido;
}

bool TZQDBCheckBox::UpdateRecord(QString*) {
  if (!IsDirty()) return true;
  // When the write is refused, for example on a read-only data set, the tick goes back to what the
  // field holds.
  if (writeField(isChecked() ? ValueChecked : ValueUnchecked)) FMarcadoLido = isChecked();
  else LoadFromField();
  return true;
}

TZQBevel::TZQBevel(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}
