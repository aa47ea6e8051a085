#pragma once
// Edit masks written as in Delphi ("mask;saveLiterals;blank") turned into Qt input masks,
// and the value a masked text stands for.
//
// Delphi: 0 required digit, 9 optional digit, # optional digit or sign, L/l letter, A/a
// letter or digit, C/c any character (upper case required, lower case optional), \ next
// character literal, > < <> case conversion, ! optional blanks leading (no meaning here),
// _ a literal blank; every other character is a literal. The second field 0 drops the
// literals from the value, anything else keeps them; the third is the blank character.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

namespace zq {

struct TZQEditMask {
  QString source;           // the Delphi mask as given
  QString inputMask;        // for QLineEdit::setInputMask, blank character included
  bool saveLiterals = true;
  QChar blank = QLatin1Char('_');
  QList<bool> literal;      // per position of the displayed text
  QList<bool> required;     // per position: a character must be typed there
  QString literals;         // the literal of each literal position (a space elsewhere)

  bool IsNull() const { return inputMask.isEmpty(); }
  int Length() const { return int(literal.size()); }
};

// An empty or blank mask gives a null mask, and so does a mask with a literal ';' (a Qt
// input mask cannot hold one).
TZQEditMask ConvertEditMask(const QString& delphiMask);

// The value of a masked edit's displayed text: literals kept or dropped as the mask says,
// blanks read as spaces (dropped with the literals); empty when nothing was typed.
QString MaskedValue(const TZQEditMask& mask, const QString& displayText);

// The text a masked edit is given to show value. A value that keeps the literals is read by
// position: its spaces at data positions become blanks (given as spaces, the edit would move
// the next characters into them).
QString MaskEditText(const TZQEditMask& mask, const QString& value);

// True when every required position holds a character.
bool MaskComplete(const TZQEditMask& mask, const QString& displayText);

// Delphi's FormatMaskText: the characters of value placed into the mask (the literals of a
// value that keeps them are taken as they stand); trailing blanks are dropped.
QString FormatMaskText(const QString& delphiMask, const QString& value);

// Dates as typed on screen ("dd/mm/yyyy"). A text without digits is an empty date (true,
// null date); a date that does not exist or is incomplete gives false.
bool ParseDateBR(const QString& text, QDate* date);
QString FormatDateBR(const QDate& date);

}  // namespace zq
