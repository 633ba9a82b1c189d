/*
 * Checks the formatter that CreateValueFormat builds from a field's AFNumber_Format or
 * AFPercent_Format script. The script is parsed once into an AnnotValueFormat, whose Format turns
 * a UTF-16 value into a text string and whose IsNegativeRed then tells whether that value is to be
 * shown in red. Scripts that aren't recognised give a null pointer, and the base class shows a
 * value as it is.
 */
#include "book/forms/format/field_formats.h"

#include <gtest/gtest.h>

#include <QString>

#include "engine/core/text/text_string.h"

namespace {

// Goes from text string to UTF-16 to UTF-8, so results compare directly with the plain literals in
// the table.
std::string utf8(const GString& textString) {
  const std::u16string wide = textStringToWide(textString);
  return QString::fromStdU16String(wide).toStdString();
}

// One script applied to one value, with the UTF-8 text expected and the expected answer of
// IsNegativeRed.
struct FormatCase {
  const char* script;
  const char16_t* value;
  const char* shown;
  bool red;
};

TEST(FieldFormats, FormatsValuesOnTheirDigits) {
  // The number arguments are decimals, separator style, negative style, currency style, currency
  // text and whether that text goes in front. In the first row -1234.567 rounds to 1,234.57, gets
  // "$" in front and, by negative style 2, parentheses instead of a minus. Halves round away from
  // zero on the decimal digits, so 999.995 carries up to 1,000.00. Text without digits counts as
  // 0, "1.25.9" stops at its second point, and an empty value stays empty. Percent values are not
  // multiplied: 0.25 becomes 0.3%.
  const FormatCase cases[] = {
      {"AFNumber_Format(2, 0, 2, 0, \"$\", true);", u"-1234.567", "($1,234.57)", false},
      {"AFNumber_Format(2, 2, 0, 0, \"$\", false);", u"-1234.567", "-1.234,57$", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\", true);", u"999.995", "1,000.00", false},
      {"AFNumber_Format(0, 0, 0, 0, \"\", true);", u"9.5", "10", false},
      {"AFNumber_Format(2, 0, 0, 0, \" EUR\", false);", u"5", "5.00 EUR", false},
      {"AFNumber_Format(2, 2, 0, 0, \"\", false);", u"12,5", "12,50", false},
      {"AFNumber_Format(2, 3, 0, 0, \"\", false);", u"1234,5", "1234,50", false},
      {"AFNumber_Format(2, 1, 0, 0, \"\", false);", u"1234.5", "1234.50", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\", false);", u"-0", "-0.00", false},
      {"AFNumber_Format(2, 0, 1, 0, \"\", false);", u"-5", "5.00", true},
      {"AFNumber_Format(2, 0, 3, 0, \"\", false);", u"-5", "(5.00)", true},
      {"AFNumber_Format(2, 0, 1, 0, \"\", false);", u"5", "5.00", false},
      {"AFNumber_Format(-1, 0, 0, 0, \"\", false);", u"3.14159", "3.14159", false},
      {"AFNumber_Format(-1, 2, 0, 0, \"\", false);", u"3.14159", "3,14159", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\", false);", u"1.25.9", "1.25", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\", false);", u"abc", "0.00", false},
      {"AFNumber_Format(0, 0, 0, 0, \"\", false);", u"1234567", "1,234,567", false},
      {"AFNumber_Format(0, 0, 0, 0, \"\", false);", u"-123456", "-123,456", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\\u20AC\", true);", u"7", "\u20ac7.00", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\\u20AC1\", false);", u"7", "7.00\u20ac1", false},
      {"AFNumber_Format(2, 0, 0, 0, \"a, b)\", false);", u"7", "7.00a, b)", false},
      {"AFNumber_Format(2, 0, 0, 0, \"\", false);", u"", "", false},
      {"AFPercent_Format(1, 0);", u"0.25", "0.3%", false},
      {"AFPercent_Format(1, 0);", u"25", "25.0%", false},
      {"AFPercent_Format(2, 0);", u"-12345.678", "-12,345.68%", false},
      {"AFPercent_Format(0, 1);", u"12345", "12345%", false},
      {"AFPercent_Format(1, 2);", u"12,5", "12.5%", false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + QString::fromStdU16String(c.value).toStdString());
    const std::unique_ptr<AnnotValueFormat> format = CreateValueFormat(GString(c.script));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(utf8(format->Format(c.value)), c.shown);
    // Asked after Format because the answer depends on the value: with negative style 1, -5 is red
    // and 5 is not.
    EXPECT_EQ(format->IsNegativeRed(), c.red);
  }
}

TEST(FieldFormats, RecognisesOnlyCallsWithTheirArguments) {
  // A number call needs all six arguments and a percent call two. A comma inside quotes belongs to
  // the string and separates nothing, while code after a complete call does no harm.
  const struct {
    const char* script;
    bool made;
  } cases[] = {
      {"AFNumber_Format(2, 0, 0, 0, \"\", true);", true},
      {"AFNumber_Format(2, 0, 0, 0, \"\");", false},
      // Commas after the call's closing parenthesis are not its arguments.
      {"AFNumber_Format(2, 0, 0, 0, \"\"); f(1, 2, 3);", false},
      {"AFNumber_Format(2, 0, 0, 0, \",\", true)", true},
      {"AFPercent_Format(2, 0);", true},
      {"AFPercent_Format(2);", false},
      {"AFPercent_Format();", false},
      {"AFPercent_Format(2, 0); g(a, b);", true},
      {"event.value = 1;", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(CreateValueFormat(GString(c.script)) != nullptr, c.made);
  }
}

TEST(FieldFormats, ReadsScriptsStoredAsUtf16) {
  // The Korean comment and currency unit force a script beyond ASCII, so it has to be decoded
  // before it is searched. The call is found behind the comment line, and the unit must survive
  // into the output: 1500 with one decimal gives 1,500.0 followed by the unit.
  const GString script = unicodeToTextString(u"// \uAE08\uC561\nAFNumber_Format(1, 0, 0, 0, \"\uC6D0\", false);");
  const std::unique_ptr<AnnotValueFormat> format = CreateValueFormat(script);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(textStringToWide(format->Format(u"1500")), u"1,500.0\uC6D0");
}

TEST(FieldFormats, BaseFormatShowsTheValue) {
  AnnotValueFormat plain;
  // Comma, space and letter all come through, which shows that the base class does no number
  // parsing.
  EXPECT_EQ(textStringToWide(plain.Format(u"12,5 x")), u"12,5 x");
  EXPECT_FALSE(plain.IsNegativeRed());
}

}  // namespace
