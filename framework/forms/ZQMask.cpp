/*
 * Translates a Delphi mask into a Qt input mask plus a position-by-position description, and uses
 * that description to convert between displayed text and stored value. ConvertEditMask comes
 * first: MaskedValue, MaskEditText and MaskComplete take its result, and FormatMaskText calls it
 * itself. MaskEditText prepares a value for the edit and MaskedValue reads it back. The two date
 * functions stand apart and handle day/month/year text.
 */
#include "ZQMask.h"

#include <QRegularExpression>

namespace zq {

namespace {

// Splits "mask;save;blank" on the unescaped separators.
QStringList splitSections(const QString& s) {
  QStringList parts;
  QString cur;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // The backslash stays in the section, so ConvertEditMask can still tell the literal:
    // "00\;00;1" splits into "00\;00" and "1".
    if (c == QLatin1Char('\\') && i + 1 < s.size()) {
      cur += c;
      cur += s[++i];
    } else if (c == QLatin1Char(';')) {
      parts << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts << cur;
  return parts;
}

}  // namespace

TZQEditMask ConvertEditMask(const QString& delphiMask) {
  TZQEditMask m;
  m.source = delphiMask;
  QStringList parts = splitSections(delphiMask);
  // Only the last two fields are options: a mask may itself hold escaped separators.
  const QString body = parts.value(0);
  if (parts.size() > 1) m.saveLiterals = parts.value(1).trimmed() != QLatin1String("0");
  if (parts.size() > 2 && !parts.value(2).isEmpty()) m.blank = parts.value(2).at(0);

  QString qt;
  // addData and addLiteral both append one entry to literal, required and literals, so an index
  // means the same screen position in all three. Case marks add none, as they take no position.
  auto addData = [&](char q, bool req) {
    qt += QLatin1Char(q);
    m.literal << false;
    m.required << req;
    m.literals += QLatin1Char(' ');
  };
  auto addLiteral = [&](QChar c) {
    // Escaped because Qt would read a literal such as A or 9 as a mask character.
    qt += QLatin1Char('\\');
    qt += c;
    m.literal << true;
    m.required << false;
    m.literals += c;
  };
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    switch (c.unicode()) {
      case '!': break;
      case '\\':
        if (i + 1 < body.size()) addLiteral(body[++i]);
        break;
      case '>':
        if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) {
          qt += QLatin1Char('!');
          ++i;
        } else {
          qt += QLatin1Char('>');
        }
        break;
      case '<':
        if (i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
          qt += QLatin1Char('!');
          ++i;
        } else {
          qt += QLatin1Char('<');
        }
        break;
      // The digits swap meaning: Qt's 9 demands a digit and its 0 allows a blank. So
      // "!99/99/0000;1;_" becomes "00\/00\/9999;_".
      case '0': addData('9', true); break;
      case '9': addData('0', false); break;
      case '#': addData('#', false); break;
      case 'L': addData('A', true); break;
      case 'l': addData('a', false); break;
      case 'A': addData('N', true); break;
      case 'a': addData('n', false); break;
      case 'C': addData('X', true); break;
      case 'c': addData('x', false); break;
      case '_': addLiteral(QLatin1Char(' ')); break;
      default: addLiteral(c); break;
    }
  }
  // Qt ends an input mask at its first ';', escaped or not: a mask with that literal cannot be
  // shown, and the edit takes the text as typed.
  if (m.literal.isEmpty() || m.literals.contains(QLatin1Char(';'))) return TZQEditMask{};
  m.inputMask = qt + QLatin1Char(';') + m.blank;
  return m;
}

// With "99/99/0000;1;_" the text "5_/12/2024" gives "5 /12/2024"; with save field 0 it gives
// "5122024". Untouched, it gives an empty string rather than bare slashes.
QString MaskedValue(const TZQEditMask& mask, const QString& displayText) {
  if (mask.IsNull()) return displayText;
  QString out;
  bool typed = false;
  for (int i = 0; i < mask.Length(); ++i) {
    const QChar c = i < displayText.size() ? displayText[i] : mask.blank;
    if (mask.literal[i]) {
      if (mask.saveLiterals) out += mask.literals[i];
    } else if (c == mask.blank || c == QLatin1Char(' ')) {
      if (mask.saveLiterals) out += QLatin1Char(' ');
    } else {
      typed = true;
      out += c;
    }
  }
  return typed ? out : QString();
}

QString MaskEditText(const TZQEditMask& mask, const QString& value) {
  if (mask.IsNull() || !mask.saveLiterals) return value;
  QString text = value;
  // "5 /12/2024" becomes "5_/12/2024", so the slash stays at its own position.
  for (int i = 0; i < mask.Length() && i < text.size(); ++i)
    if (!mask.literal[i] && text[i] == QLatin1Char(' ')) text[i] = mask.blank;
  return text;
}

bool MaskComplete(const TZQEditMask& mask, const QString& displayText) {
  // Optional positions may stay blank: "__/__/2024" is complete for "99/99/0000". A null mask has
  // no positions and is complete too.
  for (int i = 0; i < mask.Length(); ++i) {
    if (!mask.required[i]) continue;
    const QChar c = i < displayText.size() ? displayText[i] : mask.blank;
    if (c == mask.blank || c == QLatin1Char(' ')) return false;
  }
  return true;
}

// "01310100" through "00000-000;0;_" gives "01310-100". Characters beyond the mask are left out,
// and they are not checked against the mask's character classes.
QString FormatMaskText(const QString& delphiMask, const QString& value) {
  const TZQEditMask m = ConvertEditMask(delphiMask);
  if (m.IsNull()) return value;
  QString out;
  qsizetype v = 0;
  for (int i = 0; i < m.Length(); ++i) {
    if (m.literal[i]) {
      // The value's own literal is stepped over when present, so "25/12/2024" and "25122024" both
      // come out as "25/12/2024" under "99/99/0000;1;_".
      if (m.saveLiterals && v < value.size() && value[v] == m.literals[i]) ++v;
      out += m.literals[i];
    } else {
      out += v < value.size() ? value[v++] : QLatin1Char(' ');
    }
  }
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

bool ParseDateBR(const QString& text, QDate* date) {
  const QString t = text.trimmed();
  if (!t.contains(QRegularExpression(QStringLiteral("\\d")))) {
    *date = QDate();
    return true;
  }
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
  // Blanks left by a mask are removed first, so "5 /12/2024" is read as 5/12/2024. A two-digit
  // year does not match.
  const auto match = re.match(QString(t).remove(QLatin1Char(' ')));
  if (!match.hasMatch()) return false;
  const QDate d(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
  // 31/02/2024 fits the pattern but is no date; the caller's date is left untouched.
  if (!d.isValid()) return false;
  *date = d;
  return true;
}

QString FormatDateBR(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace zq
