// Format, SQL literals and Brazilian display formats of the base services.
#include "ZQBaseServices.h"

#include <QLocale>
#include <cmath>

namespace {
// A fixed locale, built once, keeps the output independent of the machine's regional settings.
const QLocale& ptBR() {
  static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
  return l;
}

// Judges the stored type, not the content: a text "12" or a boolean is not integral, so Format
// refuses it for %d and %x.
bool isIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// Fixed notation with a dot, no grouping.
QString fixo(double v, int decimals) {
  // std::round takes halves away from zero: 2.5 with 0 decimals gives 3, and -2.5 gives -3.
  // Infinity and NaN would be printed as such, so both callers refuse them beforehand.
  const double f = std::pow(10.0, decimals);
  // A value too large to scale has no fraction left to round (scaling it would give inf).
  double r = std::isfinite(v * f) ? std::round(v * f) / f : v;
  if (r == 0) r = 0;  // no "-0.00"
  return QString::number(r, 'f', decimals);
}
}  // namespace

// Doubling each apostrophe keeps it inside the literal: d'água becomes 'd''água'. An empty text
// becomes a pair of quotes.
QString TZQBaseServices::QuotedStr(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Expands the specifications from left to right, taking one argument for each. A failure returns
// an empty text, which an empty fmt also does, so the caller must look at *error to tell them
// apart. %s adds no quotes; text literals get theirs from QuotedStr.
QString TZQBaseServices::Format(const QString& fmt, const QVariantList& args, QString* error) {
  QString out;
  out.reserve(fmt.size() + 16 * args.size());
  qsizetype next = 0;  // next argument
  auto fail = [&](const QString& why) {
    // Both values go in through one arg call, so a "%1" inside the quoted format is not replaced
    // in turn.
    if (error) *error = QStringLiteral("Formato de comando inválido: %1 (\"%2\").").arg(why, fmt.left(200));
    return QString();
  };
  const qsizetype n = fmt.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = fmt.at(i);
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (++i >= n) return fail(QStringLiteral("'%' no fim do texto"));
    if (fmt.at(i) == QLatin1Char('%')) {
      out += QLatin1Char('%');
      continue;
    }
    // [index:] [-] [width] [.prec] type; no statement needs a width or precision above kMax.
    constexpr int kMax = 1024;
    bool tooLarge = false;
    // Reads digits at i and stops on the first other character; with no digits it returns false
    // and i stays put. More than four digits become kMax + 1 without conversion, so a long run
    // cannot overflow toInt.
    auto number = [&](int* value) {
      const qsizetype start = i;
      while (i < n && fmt.at(i).isDigit()) ++i;
      if (i == start) return false;
      *value = i - start > 4 ? kMax + 1 : fmt.mid(start, i - start).toInt();
      tooLarge = tooLarge || *value > kMax;
      return true;
    };
    int width = -1, prec = -1, index = -1;
    bool left = false;
    {
      // A number is an index only when ':' follows; otherwise i goes back and the same digits are
      // read as the width. "%2:d" takes args[2], while "%5d" has width 5.
      const qsizetype save = i;
      int v;
      if (number(&v) && i < n && fmt.at(i) == QLatin1Char(':')) {
        index = v;
        ++i;
      } else {
        i = save;
      }
    }
    if (i < n && fmt.at(i) == QLatin1Char('-')) {
      left = true;
      ++i;
    }
    number(&width);
    if (i < n && fmt.at(i) == QLatin1Char('.')) {
      ++i;
      // A dot without digits means precision 0, whereas no dot leaves -1, which each type treats
      // as not given.
      if (!number(&prec)) prec = 0;
    }
    if (i >= n) return fail(QStringLiteral("especificação incompleta"));
    // Tested before any of the numbers is used, so an oversized width or precision never reaches
    // the padding below.
    if (tooLarge) return fail(QStringLiteral("largura ou precisão acima de %1").arg(kMax));
    const QChar type = fmt.at(i).toLower();
    // An index also moves the position for what follows: after "%0:s" a plain "%s" takes args[1].
    if (index >= 0) next = index;
    if (next >= args.size()) return fail(QStringLiteral("faltam argumentos"));
    const QVariant& a = args[next++];
    QString piece;
    switch (type.unicode()) {
      case 'd':
      case 'u': {
        if (!isIntegral(a)) return fail(QStringLiteral("%d espera um número inteiro"));
        const qint64 v = a.toLongLong();
        // The magnitude as unsigned: the most negative value has no positive counterpart.
        piece = QString::number(v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v));
        // Precision is the least number of digits. The zeros go in before the sign, so "%.5d" of
        // -42 gives -00042.
        if (prec > 0) piece = piece.rightJustified(prec, QLatin1Char('0'));
        if (v < 0) piece.prepend(QLatin1Char('-'));
        break;
      }
      case 'x':
        if (!isIntegral(a)) return fail(QStringLiteral("%x espera um número inteiro"));
        piece = QString::number(a.toLongLong(), 16).toUpper();
        if (prec > 0) piece = piece.rightJustified(prec, QLatin1Char('0'));
        break;
      case 'f': {
        bool ok = false;
        const double v = a.toDouble(&ok);
        if (!ok || a.typeId() == QMetaType::QString || !std::isfinite(v))
          return fail(QStringLiteral("%f espera um número"));
        piece = fixo(v, prec < 0 ? 2 : prec);
        break;
      }
      case 's': {
        // toString would write a date in another layout than the one FormatDateDB produces.
        if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime)
          return fail(QStringLiteral("datas entram no comando por FormatDateDB"));
        piece = a.typeId() == QMetaType::QByteArray ? QString::fromUtf8(a.toByteArray()) : a.toString();
        // For text the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
        if (prec >= 0) piece.truncate(prec);
        break;
      }
      default:
        return fail(QStringLiteral("tipo '%%1' desconhecido").arg(type));
    }
    // Width only pads with blanks and never cuts; it counts the sign, so "%5d" of -42 gets two
    // blanks.
    if (width > piece.size()) piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
    out += piece;
  }
  // Reached only when the whole format was expanded, so an empty *error means success.
  if (error) error->clear();
  return out;
}

// With dots Firebird reads the day first: 05.03.2024 is 5 March. An invalid date gives an empty
// text, not NULL, so the caller has to handle that case.
QString TZQBaseServices::FormatDateDB(const QDate& d) {
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The time is in 24 hours and stops at seconds; milliseconds are dropped.
QString TZQBaseServices::FormatDateTimeDB(const QDateTime& dt) {
  return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

// Infinity and NaN become NULL. A negative decimals asks for as many places as the value needs, up
// to ten.
QString TZQBaseServices::FormataValorSQL(double v, int decimals) {
  if (!std::isfinite(v)) return QStringLiteral("NULL");
  if (decimals >= 0) return fixo(v, decimals);
  // Ten decimals guarantee a dot, which stops the removal of zeros: 100 becomes "100.0000000000",
  // then "100." and finally "100", keeping its own zeros.
  QString s = fixo(v, 10);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

// Scales, rounds halves away from zero and scales back: 0.125 with 2 decimals gives 12.5, then 13,
// then 0.13.
double TZQBaseServices::ArredondaValor(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

QString TZQBaseServices::FormataValor(double v, int decimals) {
  double r = ArredondaValor(v, decimals);
  // Drops the sign of a negative zero, so -0.004 shows as 0,00.
  if (r == 0) r = 0;
  return ptBR().toString(r, 'f', decimals);
}

QString TZQBaseServices::FormatCurrency(double v) {
  const QString s = FormataValor(std::abs(v), 2);
  // The sign is taken after rounding, so -0.004 shows no minus, and it is put before the currency
  // symbol because s holds the absolute value.
  return (ArredondaValor(v, 2) < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + s;
}

// Splits the mask into prefix, digit pattern and suffix, then fills the pattern. In the mask ','
// asks for grouping and '.' marks the decimals, while the output uses the Brazilian signs:
// "#,##0.00" with 1234.5 gives 1.234,50.
QString TZQBaseServices::FormatFloat(const QString& mask, double v) {
  // The first section (positive;negative;zero) is enough for the masks in use; the sign is kept.
  QString m = mask.section(QLatin1Char(';'), 0, 0);
  QString prefix, suffix, pattern;
  bool inPattern = false, patternDone = false;
  for (qsizetype i = 0; i < m.size(); ++i) {
    const QChar c = m.at(i);
    // A comma or dot belongs to the pattern only after a '#' or '0' has started it; before that it
    // is prefix text.
    const bool placeholder = c == QLatin1Char('#') || c == QLatin1Char('0') ||
                             ((c == QLatin1Char(',') || c == QLatin1Char('.')) && inPattern);
    // Quoted text is copied without its quotes and ends a pattern in progress. An unclosed quote
    // runs to the end of the mask.
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = m.indexOf(c, i + 1);
      const QString lit = m.mid(i + 1, (end < 0 ? m.size() : end) - i - 1);
      (inPattern || patternDone ? suffix : prefix) += lit;
      if (inPattern) { inPattern = false; patternDone = true; }
      i = end < 0 ? m.size() : end;
      continue;
    }
    // There is only one pattern: a '#' or '0' after it has ended is copied into the suffix.
    if (placeholder && !patternDone) {
      inPattern = true;
      pattern += c;
    } else {
      if (inPattern) { inPattern = false; patternDone = true; }
      (patternDone ? suffix : prefix) += c;
    }
  }
  const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? pattern : pattern.left(dot);
  const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
  // One comma anywhere in the integer part turns on grouping by three; its position does not
  // matter.
  const bool group = intPart.contains(QLatin1Char(','));
  const int minInt = static_cast<int>(intPart.count(QLatin1Char('0')));
  // Every placeholder allows a decimal but only '0' demands one: "0.0#" shows 2.5 as 2,5 and 2.25
  // as 2,25.
  const int maxDec = static_cast<int>(decPart.count(QLatin1Char('0')) + decPart.count(QLatin1Char('#')));
  const int minDec = static_cast<int>(decPart.count(QLatin1Char('0')));
  double r = ArredondaValor(v, maxDec);
  if (r == 0) r = 0;
  QString digits = QString::number(std::abs(r), 'f', maxDec);  // "1234.5600"
  QString ip = digits.section(QLatin1Char('.'), 0, 0), dp = digits.section(QLatin1Char('.'), 1, 1);
  while (dp.size() > minDec && dp.endsWith(QLatin1Char('0'))) dp.chop(1);
  // Without a '0' in the integer part a lone zero is dropped: "#.00" shows 0.5 as ,50.
  if (ip == QLatin1String("0") && minInt == 0) ip.clear();
  if (ip.size() < minInt) ip = ip.rightJustified(minInt, QLatin1Char('0'));
  if (group)
    for (qsizetype p = ip.size() - 3; p > 0; p -= 3) ip.insert(p, QLatin1Char('.'));
  QString body = ip;
  if (!dp.isEmpty()) body += QLatin1Char(',') + dp;
  // A mask such as "#" leaves nothing for zero, so a 0 is shown instead.
  if (body.isEmpty()) body = QStringLiteral("0");
  return (r < 0 ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

// Walks the mask in runs of one repeated letter, ignoring case; the length of the run selects the
// form. An invalid date gives an empty text.
QString TZQBaseServices::FormatDateTime(const QString& mask, const QDateTime& dt) {
  if (!dt.isValid()) return {};
  QString out;
  const QDate d = dt.date();
  const QTime t = dt.time();
  // Lets 'm' serve for both month and minute: it means minutes when the last field written was the
  // hour, so "hh:mm" and "dd/mm" both read as expected.
  bool lastWasHour = false;
  const qsizetype n = mask.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = mask.at(i).toLower();
    qsizetype run = 1;
    while (i + run < n && mask.at(i + run).toLower() == c) ++run;
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    // Quoted text leaves lastWasHour alone, so minutes are still recognised after a literal
    // between them and the hour.
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = mask.indexOf(mask.at(i), i + 1);
      out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
      i = end < 0 ? n : end + 1;
      continue;
    }
    if (c == QLatin1Char('d')) {
      out += run >= 4 ? ptBR().dayName(d.dayOfWeek()) : run == 3 ? ptBR().dayName(d.dayOfWeek(), QLocale::ShortFormat)
                                                        : run == 2 ? two(d.day()) : QString::number(d.day());
      lastWasHour = false;
    } else if (c == QLatin1Char('m')) {
      // Three or more letters are a month name even after an hour.
      if (lastWasHour && run <= 2)
        out += run == 2 ? two(t.minute()) : QString::number(t.minute());
      else
        out += run >= 4 ? ptBR().monthName(d.month()) : run == 3 ? ptBR().monthName(d.month(), QLocale::ShortFormat)
                                                          : run == 2 ? two(d.month()) : QString::number(d.month());
      lastWasHour = false;
    } else if (c == QLatin1Char('y')) {
      // One or two letters give the last two digits of the year, 2024 as 24; longer runs give the
      // full year.
      out += run <= 2 ? two(d.year() % 100) : QString::number(d.year());
      lastWasHour = false;
    } else if (c == QLatin1Char('h')) {
      out += run >= 2 ? two(t.hour()) : QString::number(t.hour());
      lastWasHour = true;
    } else if (c == QLatin1Char('n')) {
      out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
      lastWasHour = false;
    } else if (c == QLatin1Char('s')) {
      out += run >= 2 ? two(t.second()) : QString::number(t.second());
      lastWasHour = false;
    } else if (c == QLatin1Char('z')) {
      out += run >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
      lastWasHour = false;
    } else {
      // Copied from the mask itself because c was lowered for the comparisons.
      out += mask.mid(i, run);
      i += run;
      continue;  // separators keep "hh:mm" reading as minutes
    }
    i += run;
  }
  return out;
}
