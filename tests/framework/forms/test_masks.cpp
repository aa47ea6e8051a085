/*
 * Follows an edit mask from its text to the value a screen stores. Masks are first converted to
 * Qt's input mask, then typed into through a real edit, and the value read back is compared, also
 * after being set again. The same converted mask decides whether a text is complete, while plain
 * text is formatted straight from the mask string. Brazilian dates, day first, are parsed apart
 * from the masks.
 */
#include "forms/ZQControls.h"
#include "forms/ZQMask.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct MaskCase {
  const char* delphi;
  const char* qt;
  // True when the mask's second section is 1: the stored value then keeps the separators, while 0
  // stores just what was typed.
  bool saveLiterals;
};

class MaskConversion : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskConversion, GivesTheQtInputMask) {
  const MaskCase& c = GetParam();
  const zq::TZQEditMask m = zq::ConvertEditMask(QString::fromUtf8(c.delphi));
  EXPECT_EQ(m.inputMask, QString::fromUtf8(c.qt));
  EXPECT_EQ(m.saveLiterals, c.saveLiterals);
}

// The digit codes swap meaning: 0 is required and 9 optional in the source mask, the reverse in
// Qt, so "99/99/0000" becomes "00\/00\/9999". Separators are escaped to stay literal, and the
// blank is "_" when the third section is left out. A mask with a literal semicolon gives no input
// mask.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskConversion,
    ::testing::Values(MaskCase{"!99/99/0000;1;_", "00\\/00\\/9999;_", true},
                      MaskCase{"!00/00/0000;1;_", "99\\/99\\/9999;_", true},
                      MaskCase{"!99/99/9999;1;_", "00\\/00\\/0000;_", true},
                      MaskCase{"!\\(99\\)9999-9999;1;_", "\\(00\\)0000\\-0000;_", true},
                      MaskCase{"00\\.000.000\\/0000\\-00;1;_", "99\\.999\\.999\\/9999\\-99;_", true},
                      MaskCase{"!00.000.000/0000-00;1;_", "99\\.999\\.999\\/9999\\-99;_", true},
                      MaskCase{"!999.999.999-99;0;_", "000\\.000\\.000\\-00;_", false},
                      MaskCase{"0.00;0", "9\\.99;_", false}, MaskCase{"0.00.00;0", "9\\.99\\.99;_", false},
                      MaskCase{">LL;0;*", ">AA;*", false}, MaskCase{"99\\;99;1;_", "", true}));

// What a masked edit reads back after typing, as the screens store it.
struct TypedCase {
  const char* mask;
  const char* typed;
  // What Value() must return, not what the edit displays.
  const char* value;
};

class MaskedTyping : public ::testing::TestWithParam<TypedCase> {};

TEST_P(MaskedTyping, StoresWhatTheMaskSays) {
  const TypedCase& c = GetParam();
  TZQMaskEdit edit(nullptr, QString::fromUtf8(c.mask));
  edit.setFocus();
  // Typing starts at the cursor, so it is put on the first position.
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
  EXPECT_EQ(edit.Value(), QString::fromUtf8(c.value)) << edit.displayText().toStdString();
  EXPECT_EQ(edit.IsEmpty(), QString::fromUtf8(c.value).trimmed().isEmpty());
}

// An untouched mask reads as empty, although its separators are on display. "25122024" gains its
// slashes because that mask saves literals. In the last case no input mask applies, so the
// semicolon is typed like any character.
INSTANTIATE_TEST_SUITE_P(Masks, MaskedTyping,
                         ::testing::Values(TypedCase{"!99/99/0000;1;_", "25122024", "25/12/2024"},
                                           TypedCase{"!99/99/0000;1;_", "", ""},
                                           TypedCase{"!\\(99\\)9999-9999;1;_", "4132221000", "(41)3222-1000"},
                                           TypedCase{"!\\(99\\)9999-9999;1;_", "", ""},
                                           TypedCase{"!999.999.999-99;0;_", "52998224725", "52998224725"},
                                           TypedCase{"!999.999.999-99;0;_", "", ""},
                                           TypedCase{"00\\.000.000\\/0000\\-00;1;_", "11222333000181",
                                                     "11.222.333/0001-81"},
                                           TypedCase{"!999.999.999-99;0;_", "5299822", "5299822"},
                                           TypedCase{"0.00;0", "101", "101"},
                                           TypedCase{"99\\;99;1;_", "12;34", "12;34"}));

// A value read from a masked edit with positions left blank, set again, reads the same.
TEST(Masks, AValueSetBackReadsTheSame) {
  // A blank in the middle is stored as a space so that what follows keeps its position: "A_C-123"
  // reads "A C-123". Dropped, it would let the C slide into second place when set back.
  const struct {
    const char* mask;
    const char* shown;  // '_' a position left blank
    const char* value;
  } cases[] = {{"aaa-000;1;_", "A_C-123", "A C-123"}, {"llll;1;_", "_B_D", " B D"},
               {"!\\(99\\)9999-9999;1;_", "(41)_222-1000", "(41) 222-1000"}};
  for (const auto& c : cases) {
    TZQMaskEdit edit(nullptr, QString::fromUtf8(c.mask));
    edit.setText(QString::fromUtf8(c.shown));
    ASSERT_EQ(edit.Value(), QString::fromUtf8(c.value)) << c.mask;
    edit.SetValue(edit.Value());
    EXPECT_EQ(edit.Value(), QString::fromUtf8(c.value)) << c.mask << " " << edit.displayText().toStdString();
  }
}

TEST(Masks, RequiredPositionsTellWhetherTheTextIsComplete) {
  const zq::TZQEditMask cnpj = zq::ConvertEditMask(QStringLiteral("00\\.000.000\\/0000\\-00;1;_"));
  EXPECT_TRUE(zq::MaskComplete(cnpj, QStringLiteral("11.222.333/0001-81")));
  EXPECT_FALSE(zq::MaskComplete(cnpj, QStringLiteral("11.222.333/0001-8_")));
  // The day and month of "!99/99/0000" are optional digits, the year is required.
  const zq::TZQEditMask data = zq::ConvertEditMask(QStringLiteral("!99/99/0000;1;_"));
  EXPECT_TRUE(zq::MaskComplete(data, QStringLiteral("__/__/2024")));
  // Two of the four required year digits are blank.
  EXPECT_FALSE(zq::MaskComplete(data, QStringLiteral("01/01/20__")));
}

TEST(Masks, FormatMaskTextPlacesTheDigits) {
  EXPECT_EQ(zq::FormatMaskText(QStringLiteral("0.00;0"), QStringLiteral("101")), QStringLiteral("1.01"));
  EXPECT_EQ(zq::FormatMaskText(QStringLiteral("0.00.00;0"), QStringLiteral("10101")), QStringLiteral("1.01.01"));
  // Formatting stops when the digits run out; nothing is padded.
  EXPECT_EQ(zq::FormatMaskText(QStringLiteral("0.00;0"), QStringLiteral("10")), QStringLiteral("1.0"));
  // This mask saves literals, so the text already carries them and they must not be doubled.
  EXPECT_EQ(zq::FormatMaskText(QStringLiteral("!\\(99\\)9999-9999;1;_"), QStringLiteral("(41)3222-1000")),
            QStringLiteral("(41)3222-1000"));
  EXPECT_EQ(zq::FormatMaskText(QString(), QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(Masks, DatesThatDoNotExistAreRefused) {
  QDate d;
  EXPECT_TRUE(zq::ParseDateBR(QStringLiteral("29/02/2024"), &d));
  EXPECT_EQ(d, QDate(2024, 2, 29));
  // In turn: no 31 February, 2023 is no leap year, day zero, month 13, a half-filled date and a
  // two-digit year.
  for (const char* bad : {"31/02/2024", "29/02/2023", "00/01/2024", "12/13/2024", "1 /  /2024", "12/05/24"})
    EXPECT_FALSE(zq::ParseDateBR(QString::fromUtf8(bad), &d)) << bad;
  // A blank date is accepted but gives an invalid QDate, so a caller must check isValid() as well
  // as the result.
  EXPECT_TRUE(zq::ParseDateBR(QStringLiteral("  /  /    "), &d));
  EXPECT_FALSE(d.isValid());
}

}  // namespace
