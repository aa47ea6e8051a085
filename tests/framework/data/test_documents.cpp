// Documents, state registrations and display formats. Valid numbers were worked out by hand from
// the check-digit rules; each invalid case changes one check digit or breaks one rule.
#include "data/ZQBaseServices.h"
#include "data/ZQIEValidador.h"
#include "data/ZQIntList.h"

#include <gtest/gtest.h>

using S = TZQBaseServices;

namespace {
// The same number with its last digit moved by one.
QString lastDigitOff(QString s) {
  // Scanning from the end skips trailing letters or punctuation, so the digit changed is the last
  // one in the text wherever it stands. Modulo 10 wraps a 9 to 0: "123.456.789-09" becomes
  // "123.456.789-00". Text without a digit comes back unchanged.
  for (qsizetype i = s.size() - 1; i >= 0; --i)
    if (s.at(i).isDigit()) {
      s[i] = QChar('0' + (s.at(i).digitValue() + 1) % 10);
      break;
    }
  return s;
}
}  // namespace

// Valid numbers go through both their own check and the combined one, so the two paths cannot
// drift apart. 529982247-25 shows the CPF rule: weights 10 down to 2 give 295, 295 mod 11 is 9,
// and 11 - 9 = 2; weights 11 down to 2, with that 2 included, give 347, remainder 6, digit 5.
TEST(Documents, CpfCnpjPis) {
  for (const char* ok : {"123.456.789-09", "52998224725", "000.000.001-91"}) {
    EXPECT_TRUE(S::CheckCPF(QString::fromLatin1(ok))) << ok;
    EXPECT_TRUE(S::CheckCNPJ_CPF(QString::fromLatin1(ok))) << ok;
    EXPECT_FALSE(S::CheckCPF(lastDigitOff(QString::fromLatin1(ok)))) << ok;
  }
  // Repeated digits need a rule of their own because the arithmetic accepts them: nine ones weigh
  // 54, remainder 10, digit 1, and the second sum, 65, also gives 1. The other entries have ten
  // digits, twelve digits and none.
  for (const char* bad : {"11111111111", "00000000000", "1234567890", "123456789091", ""})
    EXPECT_FALSE(S::CheckCPF(QString::fromLatin1(bad))) << bad;
  // The third number has letters in its base. A character counts as its ASCII code minus 48, so A
  // is 17 and E is 21. The weighted sum for 12ABC34501DE is 459, remainder 8, digit 3; the second
  // sum is 424, remainder 6, digit 5.
  for (const char* ok : {"11.222.333/0001-81", "11222333000181", "12.ABC.345/01DE-35"}) {
    EXPECT_TRUE(S::CheckCNPJ(QString::fromLatin1(ok))) << ok;
    EXPECT_TRUE(S::CheckCNPJ_CPF(QString::fromLatin1(ok))) << ok;
    EXPECT_FALSE(S::CheckCNPJ(lastDigitOff(QString::fromLatin1(ok)))) << ok;
  }
  // Fourteen zeros sum to zero and would yield check digits 00, so this number has to be refused
  // by a separate rule, as with the CPF above.
  EXPECT_FALSE(S::CheckCNPJ(QStringLiteral("00000000000000")));
  EXPECT_FALSE(S::CheckCNPJ(QStringLiteral("112223330001AB")));  // check digits are numeric
  // Thirteen digits fit neither the 11 of a CPF nor the 14 of a CNPJ, so the combined check must
  // refuse them instead of padding or cutting.
  EXPECT_FALSE(S::CheckCNPJ_CPF(QStringLiteral("1122233300018")));
  // A PIS has a single check digit, with weights 3, 2, 9, 8, 7, 6, 5, 4, 3, 2. For 1203036563 the
  // sum is 123, 123 mod 11 is 2, and 11 - 2 = 9.
  for (const char* ok : {"120.30365.63-9", "17012345673"}) {
    EXPECT_TRUE(S::CheckPIS(QString::fromLatin1(ok))) << ok;
    EXPECT_FALSE(S::CheckPIS(lastDigitOff(QString::fromLatin1(ok)))) << ok;
  }
  // The weights add up to 49, so ten fives give 245, remainder 3, expected digit 8. This repeated
  // number therefore fails on its check digit as well.
  EXPECT_FALSE(S::CheckPIS(QStringLiteral("55555555555")));
}

// The fifteen digits, weighted 15 down to 1, must sum to a multiple of 11; 123456789010000 gives
// 440. In 100000950280018 the first eleven digits weigh 188, which would call for a check digit of
// 10. The "001" adds 2, making 190, and a final 8 brings the total to 198.
TEST(Documents, Cns) {
  // Definitive (1, 2; one with the "001" form) and provisional (7, 8, 9) cards.
  for (const char* ok : {"123456789010000", "276543210980002", "100000950280018", "700000000000005", "700000000000013",
                         "898765432101233", "123 4567 8901 0000"}) {
    EXPECT_TRUE(S::CheckCNS(QString::fromLatin1(ok))) << ok;
    EXPECT_FALSE(S::CheckCNS(lastDigitOff(QString::fromLatin1(ok)))) << ok;
  }
  // The first two start with 3 and 6, which are not accepted leading digits; their sums, 470 and
  // 515, are not multiples of 11 either. The others are one digit short and end in a letter.
  for (const char* bad : {"323456789010000", "623456789010000", "12345678901000", "12345678901000X"})
    EXPECT_FALSE(S::CheckCNS(QString::fromLatin1(bad))) << bad;
}

// Both ends of a range are inclusive. AM, DF and GO have two rows because another state's range
// splits theirs: RR's 693 block lies between the two parts of AM.
TEST(Documents, CepRangesOfEveryState) {
  const struct {
    const char* uf;
    const char* first;
    const char* last;
  } ranges[] = {{"SP", "01000000", "19999999"}, {"RJ", "20000000", "28999999"}, {"ES", "29000000", "29999999"},
                {"MG", "30000000", "39999999"}, {"BA", "40000000", "48999999"}, {"SE", "49000000", "49999999"},
                {"PE", "50000000", "56999999"}, {"AL", "57000000", "57999999"}, {"PB", "58000000", "58999999"},
                {"RN", "59000000", "59999999"}, {"CE", "60000000", "63999999"}, {"PI", "64000000", "64999999"},
                {"MA", "65000000", "65999999"}, {"PA", "66000000", "68899999"}, {"AP", "68900000", "68999999"},
                {"AM", "69000000", "69299999"}, {"AM", "69400000", "69899999"}, {"RR", "69300000", "69399999"},
                {"AC", "69900000", "69999999"}, {"DF", "70000000", "72799999"}, {"DF", "73000000", "73699999"},
                {"GO", "72800000", "72999999"}, {"GO", "73700000", "76799999"}, {"RO", "76800000", "76999999"},
                {"TO", "77000000", "77999999"}, {"MT", "78000000", "78899999"}, {"MS", "79000000", "79999999"},
                {"PR", "80000000", "87999999"}, {"SC", "88000000", "89999999"}, {"RS", "90000000", "99999999"}};
  QStringList seen;
  for (const auto& r : ranges) {
    const QString uf = QString::fromLatin1(r.uf);
    seen << uf;
    for (const char* cep : {r.first, r.last}) {
      EXPECT_TRUE(S::CepValido(QString::fromLatin1(cep), uf)) << r.uf << " " << cep;
      EXPECT_EQ(S::UFDoCep(QString::fromLatin1(cep)), uf) << cep;
      // The second state has to differ from the row's own, so SP rows are tried against RJ and the
      // remaining rows against SP.
      EXPECT_FALSE(S::CepValido(QString::fromLatin1(cep), uf == QLatin1String("SP") ? QStringLiteral("RJ") : QStringLiteral("SP")));
    }
    // One below the first and one above the last belong to another state (or none).
    const int below = QString::fromLatin1(r.first).toInt() - 1, above = QString::fromLatin1(r.last).toInt() + 1;
    // Converting to int drops leading zeros, so the neighbour is padded back to eight digits:
    // 01000000 - 1 is 999999, tested as "00999999". Without the padding it would be refused for
    // its length and the boundary would go untested.
    EXPECT_NE(S::UFDoCep(QString::number(below).rightJustified(8, QLatin1Char('0'))), uf) << below;
    // The last RS code plus one is 100000000, nine digits long and no longer a CEP, so there is no
    // upper neighbour to test.
    if (above < 100000000) {
      EXPECT_NE(S::UFDoCep(QString::number(above)), uf) << above;
    }
  }
  seen.removeDuplicates();
  // Thirty rows, less the second ones of AM, DF and GO, leave the 26 states and the Federal
  // District. A state dropped from the table would otherwise go unnoticed.
  EXPECT_EQ(seen.size(), 27);
  EXPECT_TRUE(S::CepValido(QStringLiteral("80.010-000"), QStringLiteral("pr")));
  // The first value lies below the SP range, the next two are the ends of the gap between MT and
  // MS, and the last two have seven and nine digits. The answer for them is an empty string.
  for (const char* none : {"00999999", "78900000", "78999999", "8001000", "800100000"}) EXPECT_EQ(S::UFDoCep(QString::fromLatin1(none)), QString()) << none;
}

TEST(Documents, PhonesEmailAndNames) {
  // After the two-digit area code, an eight-digit number here starts with 2, 3 or 5, and a
  // nine-digit one with 9.
  for (const char* ok : {"(41)3333-4444", "4132224444", "11987654321", "(99)5123-4567", "2122223333"})
    EXPECT_TRUE(S::isTelefoneValido(QString::fromLatin1(ok))) << ok;
  // In order: an eight-digit number starting with 6, a nine-digit one starting with 8, the unused
  // area codes 20, 10 and 23, then totals of nine and twelve digits.
  for (const char* bad : {"4163334444", "41887654321", "2022223333", "1011112222", "23 3333-4444", "333344445", "119876543210"})
    EXPECT_FALSE(S::isTelefoneValido(QString::fromLatin1(bad))) << bad;
  for (const char* ok : {"ana@hospital.com.br", "a.b+c@x.io", "user_1@sub-dominio.org"})
    EXPECT_TRUE(S::isEmailValido(QString::fromLatin1(ok))) << ok;
  for (const char* bad : {"ana", "ana@", "@x.com", "ana@@x.com", ".ana@x.com", "a..b@x.com", "ana@x", "ana@x.c", "ana@-x.com",
                          "jo ão@x.com"})
    EXPECT_FALSE(S::isEmailValido(QString::fromLatin1(bad))) << bad;
  // The part before the at sign may have 64 characters. This pair tests both sides of that limit,
  // so a comparison off by one fails here.
  EXPECT_FALSE(S::isEmailValido(QString(65, QLatin1Char('a')) + QStringLiteral("@x.com")));
  EXPECT_TRUE(S::isEmailValido(QString(64, QLatin1Char('a')) + QStringLiteral("@x.com")));
  EXPECT_TRUE(S::isNomeValido(QStringLiteral("José D'Ávila-Souza Jr.")));
  // Blanks alone do not make a name, nor does a single letter; digits and an at sign are refused
  // even when the rest is acceptable.
  for (const QString& bad : {QString(), QStringLiteral("  "), QStringLiteral("A"), QStringLiteral("Ana 2"), QStringLiteral("Ana@")})
    EXPECT_FALSE(S::isNomeValido(bad)) << bad.toStdString();
}

TEST(Documents, Formatters) {
  // Digits are kept wherever they appear, so the extension number ends up glued to the telephone:
  // ten digits become eleven.
  EXPECT_EQ(S::SomenteNumeros(QStringLiteral("(41) 3333-4444 ramal 2")), QStringLiteral("41333344442"));
  EXPECT_EQ(S::FormataCNPJ_CPF(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
  EXPECT_EQ(S::FormataCNPJ_CPF(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
  // A length that is neither 11 nor 14 gets no mask, and the text comes back as it was given.
  EXPECT_EQ(S::FormataCNPJ_CPF(QStringLiteral("123")), QStringLiteral("123"));
  EXPECT_EQ(S::FormataCep(QStringLiteral("80010000")), QStringLiteral("80010-000"));
  EXPECT_EQ(S::FormataPIS(QStringLiteral("12030365639")), QStringLiteral("120.30365.63-9"));
  EXPECT_EQ(S::FormataCNS(QStringLiteral("123456789010000")), QStringLiteral("123 4567 8901 0000"));
  EXPECT_EQ(S::FormataTelefone(QStringLiteral("4133334444")), QStringLiteral("(41)3333-4444"));
  EXPECT_EQ(S::FormataTelefone(QStringLiteral("41987654321")), QStringLiteral("(41)98765-4321"));
  // Digit count selects the telephone mask: eleven digits split 2-5-4, ten split 2-4-4, and eight
  // have no area code to put in parentheses.
  EXPECT_EQ(S::FormataTelefone(QStringLiteral("33334444")), QStringLiteral("3333-4444"));
}

// Several states have more than one row because they accept more than one length or prefix. AL
// shows a simple rule: 24000004 with weights 9 down to 2 gives 18 + 32 + 8 = 58, 58 mod 11 is 3,
// and 11 - 3 = 8, the last digit of 240000048.
TEST(Documents, StateRegistrationOfEveryState) {
  const struct {
    const char* uf;
    const char* ie;
  } valid[] = {
      {"AC", "01.004.823/001-12"}, {"AL", "240000048"},    {"AP", "030123459"},      {"AP", "030180009"},
      {"AP", "030500001"},         {"AM", "04.123.456-1"}, {"BA", "123456-63"},      {"BA", "623456-99"},
      {"BA", "1000003-06"},        {"BA", "1600003-00"},   {"CE", "06000001-5"},     {"DF", "07300001001-09"},
      {"ES", "082345678"},         {"GO", "10.987.654-7"}, {"GO", "150000006"},      {"MA", "120000385"},
      {"MT", "0013000001-9"},      {"MT", "130000019"},    {"MS", "283123451"},      {"MG", "062.307.904/0081"},
      {"MG", "0623230530208"},     {"PA", "15-999999-5"},  {"PB", "160000017"},      {"PR", "123.45678-50"},
      {"PE", "0321418-40"},        {"PE", "18.1.001.0000004-9"}, {"PI", "193016567"}, {"RJ", "99.999.99-3"},
      {"RN", "20.040.040-1"},      {"RN", "20.0.040.040-0"}, {"RS", "224/3658792"},   {"RO", "0000000062521-3"},
      {"RO", "101.62565-5"},       {"RR", "24006628-1"},   {"SC", "251.040.143"},    {"SP", "110.042.490.114"},
      {"SP", "P-01100424.3/002"},  {"SE", "27123456-3"},   {"TO", "29010227-8"},     {"TO", "29030102278"},
  };
  QStringList seen;
  // One validator serves all the rows, so a verdict left over from the previous state or number
  // would make a later row fail. The state stays set when only the number is replaced.
  TZQIEValidador v;
  for (const auto& c : valid) {
    v.SetEstado(QString::fromLatin1(c.uf));
    v.SetInscricao(QString::fromLatin1(c.ie));
    EXPECT_TRUE(v.GetEhValida()) << c.uf << " " << c.ie;
    if (c.ie[0] != 'P') {  // a rural producer's number ends in an order number, not a check digit
      v.SetInscricao(lastDigitOff(QString::fromLatin1(c.ie)));
      EXPECT_FALSE(v.GetEhValida()) << c.uf << " " << c.ie << " with a wrong check digit";
    }
    seen << QString::fromLatin1(c.uf);
  }
  seen.removeDuplicates();
  EXPECT_EQ(seen.size(), 27);
  // The exemption word is accepted in mixed case for each listed state, while an empty number is
  // not treated as exempt. A letter among the digits must not be silently stripped.
  for (const QString& uf : TZQIEValidador::Estados()) {
    EXPECT_TRUE(TZQIEValidador::Valida(uf, QStringLiteral("Isento"))) << uf.toStdString();
    EXPECT_FALSE(TZQIEValidador::Valida(uf, QString())) << uf.toStdString();
    EXPECT_FALSE(TZQIEValidador::Valida(uf, QStringLiteral("12A45678"))) << uf.toStdString();
  }
  // Prefix and length rules.
  const struct {
    const char* uf;
    const char* ie;
  } invalid[] = {{"AC", "0200482300112"}, {"DF", "0630000100109"}, {"AL", "250000048"}, {"AP", "040123459"},
                 {"GO", "129876547"},     {"RR", "250066281"},     {"RN", "210400401"}, {"MT", "100130000019"},
                 {"TO", "29050102278"},   {"SP", "11004249011"},   {"PE", "19100137000131"}, {"SP", "P-01100424.4/002"},
                 {"XX", "240000048"}};
  // The XX row carries a number that is valid for AL, so the unknown state is what refuses it. The
  // producer row changes the digit before the slash, which is the check digit the loop above could
  // not reach.
  for (const auto& c : invalid) EXPECT_FALSE(TZQIEValidador::Valida(QString::fromLatin1(c.uf), QString::fromLatin1(c.ie))) << c.uf << " " << c.ie;
}

TEST(DisplayFormats, BrazilianLocale) {
  EXPECT_EQ(S::FormataValor(2.5), QStringLiteral("2,50"));
  EXPECT_EQ(S::FormataValor(1234.567, 2), QStringLiteral("1.234,57"));
  // The value rounds to zero, and the minus sign must go with it: the result is "0,00", not
  // "-0,00".
  EXPECT_EQ(S::FormataValor(-0.001, 2), QStringLiteral("0,00"));
  EXPECT_EQ(S::FormatFloat(QStringLiteral("#,0.00"), 2.5), QStringLiteral("2,50"));
  EXPECT_EQ(S::FormatFloat(QStringLiteral("#,0.00"), 1234567.891), QStringLiteral("1.234.567,89"));
  EXPECT_EQ(S::FormatFloat(QStringLiteral("#,0.000"), -1234.5), QStringLiteral("-1.234,500"));
  EXPECT_EQ(S::FormatFloat(QStringLiteral("#,0.0000"), 0.12345), QStringLiteral("0,1235"));
  // In the mask, a comma asks for grouping and a point marks the decimals, while the output uses
  // the Brazilian separators. Without the comma, 1234.5 has no thousands point.
  EXPECT_EQ(S::FormatFloat(QStringLiteral("0.00"), 1234.5), QStringLiteral("1234,50"));
  // A # after the point is an optional digit, so the second decimal is dropped instead of being
  // shown as zero.
  EXPECT_EQ(S::FormatFloat(QStringLiteral("#,0.##"), 1234.5), QStringLiteral("1.234,5"));
  EXPECT_EQ(S::FormatFloat(QStringLiteral("R$ #,0.00"), 3), QStringLiteral("R$ 3,00"));
  EXPECT_EQ(S::FormatCurrency(1234.5), QStringLiteral("R$ 1.234,50"));
  EXPECT_EQ(S::FormatCurrency(-2), QStringLiteral("-R$ 2,00"));
  const QDateTime dt(QDate(2024, 3, 5), QTime(8, 7, 6));
  EXPECT_EQ(S::FormatDateTime(QStringLiteral("dd/mm/yyyy"), dt), QStringLiteral("05/03/2024"));
  // The letters mm mean minutes when they follow hh, and the month elsewhere. March and minute 7
  // differ, so a mix-up would print 03 here.
  EXPECT_EQ(S::FormatDateTime(QStringLiteral("hh:mm"), dt), QStringLiteral("08:07"));
  EXPECT_EQ(S::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt), QStringLiteral("05/03/2024 08:07:06"));
  EXPECT_EQ(S::FormatDateTime(QStringLiteral("mm/yyyy"), QDate(2024, 11, 1)), QStringLiteral("11/2024"));
  EXPECT_EQ(S::FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
  EXPECT_EQ(S::IfThen(true, "T", "F"), QStringLiteral("T"));
  EXPECT_EQ(S::IfThen(false, QStringLiteral("T"), QStringLiteral("F")), QStringLiteral("F"));
  EXPECT_EQ(S::IfThen(false, 1, 2), 2);
}

TEST(IntList, SortedModeIgnoresDuplicates) {
  TZQIntList l;
  // Before sorting is turned on, the list keeps insertion order and the repeated 5, and IndexOf
  // returns the first match.
  for (int v : {5, 3, 5, 9}) l.Add(v);
  EXPECT_EQ(l.GetCount(), 4);
  EXPECT_EQ(l.IndexOf(5), 0);
  // Turning the mode on also cleans what is already stored: 5, 3, 5, 9 becomes 3, 5, 9.
  l.SetSorted(true);
  EXPECT_EQ(l.Items(), (QList<int>{3, 5, 9}));
  EXPECT_EQ(l.Add(4), 1);
  // Adding a value that is present returns its existing position and leaves the list 3, 4, 5, 9 at
  // four entries. The 4 added before it went in at index 1, between 3 and 5.
  EXPECT_EQ(l.Add(9), 3);
  EXPECT_EQ(l.GetCount(), 4);
  EXPECT_EQ(l.Get(1), 4);
  EXPECT_EQ(l.IndexOf(7), -1);
  l.Clear();
  EXPECT_EQ(l.GetCount(), 0);
}
