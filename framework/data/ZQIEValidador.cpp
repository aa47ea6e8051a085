/*
 * Checks the state registration numbers of Brazilian companies, each state by its own lengths,
 * prefixes and check digits. Valida normalises the state and the number, accepts the word for
 * exempt, and passes the bare digits to the routine of that state. Those routines build weighted
 * sums with the shared helpers and compare the result with the digits typed. They index the text
 * directly, so each one settles the length before it reads a digit.
 */
#include "ZQIEValidador.h"

#include <QList>
#include <initializer_list>

namespace {
// Does not check the range; callers rely on && or an early return to test the size first.
int dig(const QString& s, qsizetype i) { return s.at(i).digitValue(); }

int soma(const QString& s, std::initializer_list<int> pesos, qsizetype from = 0) {
  int total = 0;
  qsizetype i = from;
  for (int p : pesos) total += dig(s, i++) * p;
  return total;
}

// Weights n, n-1, ..., 2 over the first n-1 digits starting at from.
int somaDecrescente(const QString& s, int n, qsizetype from = 0) {
  int total = 0;
  for (int p = n, i = 0; p >= 2; --p, ++i) total += dig(s, from + i) * p;
  return total;
}

// Remainders 0 and 1 give the digit 0, others 11 - r: remainder 4 gives 7. States that treat 10
// and 11 differently do not use it.
int m11(int total) {
  const int r = total % 11;
  return r < 2 ? 0 : 11 - r;
}

// isDigit accepts other scripts, so the upper bound limits it to ASCII. An empty text is refused.
bool allDigits(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit() || c.unicode() > '9') return false;
  return !s.isEmpty();
}

// The form most states share: eight digits and a check digit. For 240000048 the sum is 2*9 + 4*8 +
// 4*2 = 58, which leaves 3 and gives 8.
bool nove(const QString& s, const char* prefixo = nullptr) {
  if (s.size() != 9 || (prefixo && !s.startsWith(QLatin1String(prefixo)))) return false;
  return m11(somaDecrescente(s, 9)) == dig(s, 8);
}

// The second sum has one weight more because it includes the first check digit.
bool acDf(const QString& s) {
  return s.size() == 13 && m11(soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 11) &&
         m11(soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 12);
}

bool ap(const QString& s) {
  if (s.size() != 9 || !s.startsWith(QLatin1String("03"))) return false;
  const int base = s.left(8).toInt();
  // p is added to the sum and d replaces a result of 11; both depend on the range of the first
  // eight digits. For 03000001 the sum is 24 + 2 + 5 = 31, which leaves 9 and gives 2.
  int p = 0, d = 0;
  if (base >= 3000001 && base <= 3017000) {
    p = 5;
  } else if (base >= 3017001 && base <= 3019022) {
    p = 9;
    d = 1;
  }
  int dv = 11 - ((p + somaDecrescente(s, 9)) % 11);
  if (dv == 10) dv = 0;
  else if (dv == 11) dv = d;
  return dv == dig(s, 8);
}

bool ba(const QString& s) {
  if (s.size() != 8 && s.size() != 9) return false;
  const bool nine = s.size() == 9;
  // One digit selects the modulus, the first of eight or the second of nine: 0 to 5 and 8 use 10,
  // while 6, 7 and 9 use 11.
  const int m = dig(s, nine ? 1 : 0);
  const bool mod10 = m <= 5 || m == 8;
  auto dv = [&](int total) { return mod10 ? (10 - total % 10) % 10 : m11(total); };
  const qsizetype nBase = nine ? 7 : 6;
  // The last digit is worked out first, because the one before it depends on it. For 12345663 the
  // base 123456 sums to 77 and gives 3; then 1234563 sums to 104 and gives 6.
  const int dv2 = dv(somaDecrescente(s, static_cast<int>(nBase) + 1));
  if (dv2 != dig(s, nBase + 1)) return false;
  const QString comDv2 = s.left(nBase) + QString::number(dv2);
  return dv(somaDecrescente(comDv2, static_cast<int>(nBase) + 2)) == dig(s, nBase);
}

bool go(const QString& s) {
  if (s.size() != 9 || !(s.startsWith(QLatin1String("10")) || s.startsWith(QLatin1String("11")) ||
                         s.startsWith(QLatin1String("15"))))
    return false;
  const int r = somaDecrescente(s, 9) % 11;
  const int base = s.left(8).toInt();
  // Remainder 1 gives the digit 1 inside this range of numbers and 0 outside it.
  const int dv = r == 0 ? 0 : (r == 1 ? (base >= 10103105 && base <= 10119997 ? 1 : 0) : 11 - r);
  return dv == dig(s, 8);
}

bool mt(QString s) {
  if (s.size() > 11) return false;
  // Zeros on the left keep each digit under its weight when the number was typed without them.
  s = s.rightJustified(11, QLatin1Char('0'));
  return m11(soma(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 10);
}

bool mg(const QString& s) {
  if (s.size() != 13) return false;
  // The first check digit is computed with a zero inserted after the third digit, which shifts the
  // alternating weights for the rest.
  const QString b = s.left(3) + QLatin1Char('0') + s.mid(3, 8);
  int total = 0;
  for (qsizetype i = 0; i < b.size(); ++i) {
    const int prod = dig(b, i) * (i % 2 == 0 ? 1 : 2);
    // Adds the digits of each product, not the product: 7 * 2 = 14 counts as 5.
    total += prod / 10 + prod % 10;
  }
  const int dv1 = (10 - total % 10) % 10;
  if (dv1 != dig(s, 11)) return false;
  // This sum uses the number as typed, without the inserted zero, and includes the first check
  // digit.
  return m11(soma(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 12);
}

bool pr(const QString& s) {
  return s.size() == 10 && m11(soma(s, {3, 2, 7, 6, 5, 4, 3, 2})) == dig(s, 8) &&
         m11(soma(s, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == dig(s, 9);
}

bool pe(const QString& s) {
  // In the nine digit form, the eighth digit checks the first seven and the ninth checks the first
  // eight.
  if (s.size() == 9) return m11(somaDecrescente(s, 8)) == dig(s, 7) && m11(somaDecrescente(s, 9)) == dig(s, 8);
  if (s.size() == 14 && s.startsWith(QLatin1String("18"))) {
    int dv = 11 - soma(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // Here 10 becomes 0 and 11 becomes 1, unlike m11, which gives 0 for both.
    if (dv > 9) dv -= 10;
    return dv == dig(s, 13);
  }
  return false;
}

// The number may have nine or ten digits; the longer one starts its weights at 10.
bool rn(const QString& s) {
  if (!s.startsWith(QLatin1String("20"))) return false;
  if (s.size() == 9) return m11(somaDecrescente(s, 9)) == dig(s, 8);
  if (s.size() == 10) return m11(somaDecrescente(s, 10)) == dig(s, 9);
  return false;
}

bool ro(const QString& s) {
  // Results of 10 and 11 become 0 and 1.
  auto dv = [](int total) {
    int d = 11 - total % 11;
    return d >= 10 ? d - 10 : d;
  };
  if (s.size() == 14) return dv(soma(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 13);
  // In the nine digit form the first three digits stay out of the sum.
  if (s.size() == 9) return dv(soma(s, {6, 5, 4, 3, 2}, 3)) == dig(s, 8);
  return false;
}

// Weights rise from 1 to 8, and the remainder by 9 is itself the check digit.
bool rr(const QString& s) {
  return s.size() == 9 && s.startsWith(QLatin1String("24")) && soma(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == dig(s, 8);
}

bool sp(const QString& s) {
  // The form with a leading P has one check digit, the ninth after the letter. Valida sends it
  // here before its own digit test, so the digits are tested in this branch.
  if (s.startsWith(QLatin1Char('P'))) {
    const QString r = s.mid(1);
    return r.size() == 12 && allDigits(r) && soma(r, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == dig(r, 8);
  }
  // A remainder of 10 becomes 0 through the final % 10. The check digits are the ninth and the
  // twelfth, and the second sum includes the first of them.
  return s.size() == 12 && soma(s, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == dig(s, 8) &&
         soma(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == dig(s, 11);
}

bool to(const QString& s) {
  if (s.size() == 11) {
    // In the eleven digit form the third and fourth digits must be one of four codes, and they are
    // taken out before the common nine digit check.
    const QString mid = s.mid(2, 2);
    if (mid != QLatin1String("01") && mid != QLatin1String("02") && mid != QLatin1String("03") &&
        mid != QLatin1String("99"))
      return false;
    return nove(s.left(2) + s.mid(4));
  }
  return nove(s);
}
}  // namespace

// Valida refuses a state that is not listed here, so adding one takes an entry in this list and a
// branch there.
const QStringList& TZQIEValidador::Estados() {
  static const QStringList ufs = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
                                  QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                                  QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
                                  QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
                                  QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
                                  QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
                                  QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
  return ufs;
}

bool TZQIEValidador::Valida(const QString& uf, const QString& inscricao) {
  const QString u = uf.trimmed().toUpper();
  if (!Estados().contains(u)) return false;
  // Accepted for every listed state, in upper or lower case, before any digit is examined.
  if (inscricao.trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return true;
  QString s;
  for (QChar c : inscricao)
    if (c.isLetterOrNumber()) s.append(c.toUpper());
  // Has to come before allDigits, which would refuse the letter.
  if (u == QLatin1String("SP") && s.startsWith(QLatin1Char('P'))) return sp(s);
  if (!allDigits(s)) return false;
  if (u == QLatin1String("AC")) return s.startsWith(QLatin1String("01")) && acDf(s);
  if (u == QLatin1String("DF")) return (s.startsWith(QLatin1String("07")) || s.startsWith(QLatin1String("08"))) && acDf(s);
  if (u == QLatin1String("AL")) return nove(s, "24");
  if (u == QLatin1String("MA")) return nove(s, "12");
  if (u == QLatin1String("MS")) return nove(s, "28");
  if (u == QLatin1String("PA")) return nove(s, "15");
  if (u == QLatin1String("AM") || u == QLatin1String("CE") || u == QLatin1String("ES") || u == QLatin1String("PB") ||
      u == QLatin1String("PI") || u == QLatin1String("SC") || u == QLatin1String("SE"))
    return nove(s);
  if (u == QLatin1String("AP")) return ap(s);
  if (u == QLatin1String("BA")) return ba(s);
  if (u == QLatin1String("GO")) return go(s);
  if (u == QLatin1String("MT")) return mt(s);
  if (u == QLatin1String("MG")) return mg(s);
  if (u == QLatin1String("PR")) return pr(s);
  if (u == QLatin1String("PE")) return pe(s);
  // Eight digits, the last of them checking the first seven.
  if (u == QLatin1String("RJ")) return s.size() == 8 && m11(soma(s, {2, 7, 6, 5, 4, 3, 2})) == dig(s, 7);
  if (u == QLatin1String("RN")) return rn(s);
  if (u == QLatin1String("RS")) return s.size() == 10 && m11(soma(s, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == dig(s, 9);
  if (u == QLatin1String("RO")) return ro(s);
  if (u == QLatin1String("RR")) return rr(s);
  if (u == QLatin1String("SP")) return sp(s);
  if (u == QLatin1String("TO")) return to(s);
  return false;
}
