// Brazilian documents of the base services: check digits, CEP ranges, phones, e-mail, display.
#include "ZQBaseServices.h"

#include "ZQSql.h"

#include <QRegularExpression>
#include <initializer_list>

namespace {
// Weights the leading characters, one per entry of pesos, so s must have at least that many. A
// remainder of 0 or 1 gives the digit 0, and a larger one gives 11 - r: remainder 3 gives 8.
// Values are taken as code minus 48 rather than by digitValue, which lets 'A' count as 17 in a
// CNPJ.
int mod11(const QString& s, std::initializer_list<int> pesos) {
  int total = 0;
  qsizetype i = 0;
  for (int p : pesos) total += (s.at(i++).unicode() - '0') * p;
  const int r = total % 11;
  return r < 2 ? 0 : 11 - r;
}

// Needs a text that is not empty. Repeated digits can satisfy the arithmetic: 111.111.111-11 sums
// to 54 and then 65, both leaving 10, which gives the check digits 1 and 1.
bool repetido(const QString& s) { return s.count(s.at(0)) == s.size(); }

// Accepts ASCII digits only, and is true for an empty text, so callers test the length themselves.
bool soDigitos(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < '0' || c.unicode() > '9') return false;
  return true;
}

// A mask of '#' (one character each) over text of exactly the mask's number of '#'.
QString aplicaMascara(const QString& s, const char* mascara) {
  QString out;
  qsizetype j = 0;
  for (const char* p = mascara; *p; ++p) {
    if (*p == '#') out += s.at(j++);
    else out += QLatin1Char(*p);
  }
  return out;
}

// Both ends are inclusive. They are compared as integers, so a leading zero disappears: 01000 is
// stored as 1000.
struct FaixaCep {
  const char* uf;
  int de, ate;  // first five digits
};
// AM, DF and GO have two rows each, so a search by state must go on after the first row that
// misses. The ranges do not overlap, which makes the order of rows irrelevant. Prefixes below
// 01000 and from 78900 to 78999 match no row.
constexpr FaixaCep kFaixas[] = {
    {"SP", 1000, 19999},  {"RJ", 20000, 28999}, {"ES", 29000, 29999}, {"MG", 30000, 39999}, {"BA", 40000, 48999},
    {"SE", 49000, 49999}, {"PE", 50000, 56999}, {"AL", 57000, 57999}, {"PB", 58000, 58999}, {"RN", 59000, 59999},
    {"CE", 60000, 63999}, {"PI", 64000, 64999}, {"MA", 65000, 65999}, {"PA", 66000, 68899}, {"AP", 68900, 68999},
    {"AM", 69000, 69299}, {"AM", 69400, 69899}, {"RR", 69300, 69399}, {"AC", 69900, 69999}, {"DF", 70000, 72799},
    {"DF", 73000, 73699}, {"GO", 72800, 72999}, {"GO", 73700, 76799}, {"RO", 76800, 76999}, {"TO", 77000, 77999},
    {"MT", 78000, 78899}, {"MS", 79000, 79999}, {"PR", 80000, 87999}, {"SC", 88000, 89999}, {"RS", 90000, 99999}};
}  // namespace

// Compares codes instead of calling isDigit, which also accepts the digits of other scripts.
QString TZQBaseServices::SomenteNumeros(const QString& s) {
  QString out;
  for (QChar c : s)
    if (c.unicode() >= '0' && c.unicode() <= '9') out += c;
  return out;
}

// The second sum runs over ten digits, so it includes the first check digit as typed; both have to
// match.
bool TZQBaseServices::CheckCPF(const QString& cpf) {
  const QString s = SomenteNumeros(cpf);
  // The size test comes first because repetido reads the first character.
  if (s.size() != 11 || repetido(s)) return false;
  return mod11(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == s.at(9).digitValue() &&
         mod11(s, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == s.at(10).digitValue();
}

// Works as CheckCPF does, with weights that run 2 to 9 from the right and then start again at 2.
bool TZQBaseServices::CheckCNPJ(const QString& cnpj) {
  // Letters may stand in the first twelve positions (value = code - 48); separators are ignored.
  QString s;
  for (QChar c : cnpj)
    if (c.isLetterOrNumber()) s += c.toUpper();
  // The two check digits stay numeric even when the rest has letters, since they are compared
  // through digitValue.
  if (s.size() != 14 || !soDigitos(s.right(2))) return false;
  // isLetterOrNumber lets accented letters and other scripts through; mod11 is only meant for 0-9
  // and A-Z.
  for (QChar c : s.left(12))
    if (!((c.unicode() >= '0' && c.unicode() <= '9') || (c.unicode() >= 'A' && c.unicode() <= 'Z'))) return false;
  // A sum of zero yields the check digits 0 and 0, so all zeros would pass. Other repeated digits
  // fail by themselves: all ones sum to 58, which leaves 3 and asks for an 8.
  if (s == QLatin1String("00000000000000")) return false;
  return mod11(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == s.at(12).digitValue() &&
         mod11(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == s.at(13).digitValue();
}

// The count of letters and digits picks the check. Eleven characters with a letter among them fail
// in CheckCPF, where dropping the letter leaves too few digits.
bool TZQBaseServices::CheckCNPJ_CPF(const QString& doc) {
  QString s;
  for (QChar c : doc)
    if (c.isLetterOrNumber()) s += c;
  if (s.size() == 11) return CheckCPF(s);
  if (s.size() == 14) return CheckCNPJ(s);
  return false;
}

// A single check digit, the eleventh, covers the ten before it.
bool TZQBaseServices::CheckPIS(const QString& pis) {
  const QString s = SomenteNumeros(pis);
  if (s.size() != 11 || repetido(s)) return false;
  return mod11(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == s.at(10).digitValue();
}

bool TZQBaseServices::CheckCNS(const QString& cns) {
  const QString s = SomenteNumeros(cns);
  // Blanks are tolerated, but the count of non-blank characters must equal the count of digits, so
  // a letter, dot or hyphen refuses the number.
  if (s.size() != 15 || SomenteNumeros(cns).size() != cns.count(QRegularExpression(QStringLiteral("\\S"))))
    return false;
  const int first = s.at(0).digitValue();
  // Numbers starting with 7, 8 or 9 have no separate check digit: the sum of all fifteen, weighted
  // 15 down to 1, must divide by 11.
  if (first == 7 || first == 8 || first == 9) {
    int total = 0;
    for (int i = 0; i < 15; ++i) total += s.at(i).digitValue() * (15 - i);
    return total % 11 == 0;
  }
  // Numbers starting with 1 or 2 are rebuilt from their first eleven digits and compared whole.
  if (first != 1 && first != 2) return false;
  const QString p = s.left(11);
  int total = 0;
  for (int i = 0; i < 11; ++i) total += p.at(i).digitValue() * (15 - i);
  int dv = 11 - total % 11;
  if (dv == 11) dv = 0;
  // A dv of 10 does not fit in one digit. The suffix 001 adds 1 * 2 to the sum, so a remainder of
  // 1 becomes 3 and the last digit 11 - 3 = 8.
  const QString expected = dv == 10 ? p + QStringLiteral("001") + QString::number(11 - (total + 2) % 11)
                                    : p + QStringLiteral("000") + QString::number(dv);
  return s == expected;
}

// Returns an empty text when there are not exactly eight digits or no range holds the prefix.
QString TZQBaseServices::UFDoCep(const QString& cep) {
  const QString s = SomenteNumeros(cep);
  if (s.size() != 8) return {};
  const int prefixo = s.left(5).toInt();
  for (const FaixaCep& f : kFaixas)
    if (prefixo >= f.de && prefixo <= f.ate) return QString::fromLatin1(f.uf);
  return {};
}

bool TZQBaseServices::CepValido(const QString& cep, const QString& uf) {
  const QString s = SomenteNumeros(cep);
  if (s.size() != 8) return false;
  const QString u = uf.trimmed().toUpper();
  const int prefixo = s.left(5).toInt();
  // State and range are tested together, so 73000-000 passes for DF on its second row.
  for (const FaixaCep& f : kFaixas)
    if (u == QLatin1String(f.uf) && prefixo >= f.de && prefixo <= f.ate) return true;
  return false;
}

bool TZQBaseServices::CepValido(const QString& cep, int cdCidade) {
  // Cleared first so that a message from an earlier call is not taken for this one's outcome.
  FLastError.clear();
  zq::sql::Linhas l;
  if (!zq::sql::Selecionar(Connection(), QStringLiteral("SELECT UF, CEP FROM CEP WHERE COD = ?"), {{QString(), cdCidade}},
                           &l, &FLastError))
    return false;
  if (l.rows.isEmpty()) {
    FLastError = QStringLiteral("Cidade %1 não cadastrada.").arg(cdCidade);
    return false;
  }
  // Columns follow the SELECT: 0 is UF, 1 is CEP. Without a CEP of its own, the city is checked
  // against the ranges of its state.
  const QString cepCidade = SomenteNumeros(l.rows[0][1].toString());
  if (!cepCidade.isEmpty()) return SomenteNumeros(cep) == cepCidade;  // a city with a single CEP
  return CepValido(cep, l.rows[0][0].toString());
}

// Only the length decides the mask; check digits are not verified. Text of another length, or
// eleven characters with a letter, comes back as it was given.
QString TZQBaseServices::FormataCNPJ_CPF(const QString& doc) {
  QString s;
  for (QChar c : doc)
    if (c.isLetterOrNumber()) s += c.toUpper();
  if (s.size() == 11 && soDigitos(s)) return aplicaMascara(s, "###.###.###-##");
  if (s.size() == 14) return aplicaMascara(s, "##.###.###/####-##");
  return doc;
}

// Like the other display methods, returns the input unchanged when the digit count is wrong:
// 12345678 becomes 12345-678, while 1234 stays.
QString TZQBaseServices::FormataCep(const QString& cep) {
  const QString s = SomenteNumeros(cep);
  return s.size() == 8 ? aplicaMascara(s, "#####-###") : cep;
}

QString TZQBaseServices::FormataPIS(const QString& pis) {
  const QString s = SomenteNumeros(pis);
  return s.size() == 11 ? aplicaMascara(s, "###.#####.##-#") : pis;
}

QString TZQBaseServices::FormataCNS(const QString& cns) {
  const QString s = SomenteNumeros(cns);
  return s.size() == 15 ? aplicaMascara(s, "### #### #### ####") : cns;
}

// Eight and nine digits are numbers without an area code. Longer input, such as one with a country
// code, falls to the default and is left alone.
QString TZQBaseServices::FormataTelefone(const QString& fone) {
  const QString s = SomenteNumeros(fone);
  switch (s.size()) {
    case 8: return aplicaMascara(s, "####-####");
    case 9: return aplicaMascara(s, "#####-####");
    case 10: return aplicaMascara(s, "(##)####-####");
    case 11: return aplicaMascara(s, "(##)#####-####");
    default: return fone;
  }
}

bool TZQBaseServices::isTelefoneValido(const QString& fone) {
  // Built once, on the first call.
  static const QList<int> ddds = [] {
    QList<int> l;
    for (int a : {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 27, 28, 31, 32, 33, 34, 35, 37, 38, 41, 42, 43, 44, 45,
                  46, 47, 48, 49, 51, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 73, 74, 75, 77, 79, 81, 82, 83,
                  84, 85, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99})
      l.append(a);
    return l;
  }();
  const QString s = SomenteNumeros(fone);
  // The area code is required here, so the eight and nine digit numbers that FormataTelefone can
  // display are refused.
  if (s.size() != 10 && s.size() != 11) return false;
  if (!ddds.contains(s.left(2).toInt())) return false;
  const int third = s.at(2).digitValue();
  // Ten digits need 2 to 5 after the area code, and eleven digits need a 9.
  return s.size() == 10 ? third >= 2 && third <= 5 : third == 9;
}

bool TZQBaseServices::isEmailValido(const QString& email) {
  const QString e = email.trimmed();
  const qsizetype at = e.lastIndexOf(QLatin1Char('@'));
  // A position of -1 means no '@' and 0 means nothing before it; the count refuses a second one.
  if (at <= 0 || e.count(QLatin1Char('@')) != 1) return false;
  const QString local = e.left(at), domain = e.mid(at + 1);
  if (local.size() > 64 || domain.size() > 253 || domain.isEmpty()) return false;
  // Dots may only stand between non-empty pieces, so ".a" and "a..b" fail.
  static const QRegularExpression localRe(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
  // Each label has 1 to 63 characters with no hyphen at either end. At least one dot is needed,
  // and the last label is letters only.
  static const QRegularExpression domainRe(
      QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}$"));
  return localRe.match(local).hasMatch() && domainRe.match(domain).hasMatch();
}

// isLetter follows Unicode, so accented names pass. Digits and other symbols refuse the name at
// once.
bool TZQBaseServices::isNomeValido(const QString& nome) {
  const QString n = nome.trimmed();
  int letters = 0;
  for (QChar c : n) {
    if (c.isLetter()) ++letters;
    else if (c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('-') && c != QLatin1Char('.'))
      return false;
  }
  // Punctuation does not count: "A." has one letter and fails.
  return letters >= 2;
}
