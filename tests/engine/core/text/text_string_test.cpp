/*
 * Checks how text strings are decoded to UTF-16, encoded again, compared and searched, along with
 * the zero-terminated UTF-16 helpers and the PDF date format. The leading bytes choose the
 * decoding: a UTF-16 mark in either byte order, a UTF-8 mark, or PDFDocEncoding when there is
 * none. Encoding goes the other way and falls back to big-endian UTF-16 when PDFDocEncoding cannot
 * hold a character. The date tests depend on the time zone in force, which their fixture handles.
 */
#include "engine/core/text/text_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/text/pdf_date.h"
#include "engine/core/text/unicode_string.h"
#include "engine/core/unicode/unicode_map.h"
#include "support/time_zone.h"

namespace {

GString bytes(std::string_view s) { return GString(s); }

TEST(TextString, DecodesEveryEncoding) {
  struct Case {
    std::string_view text;
    std::u16string expected;
  };
  const Case cases[] = {
      {std::string_view("\xfe\xff", 2), u""},
      {std::string_view("\xfe\xff\x00", 3), u""},  // the odd byte is ignored
      {"\xfe", u"\u00fe"},                         // too short for a marker
      {std::string_view("\xfe\xff\x00\x0d\x00\x0a\x00\x41", 8), u"\nA"},
      {std::string_view("\xff\xfe\x0d\x00\x0a\x00", 6), u"\n"},
      {"\x0d\x0a\x0d", u"\n\n"},
      {"\x80\x18\xa0", u"\u2022\u02d8\u20ac"},
      {"\xef\xbb\xbf"
       "caf\xc3\xa9 \xf0\x9f\x98\x80",
       u"caf\u00e9 \U0001F600"},  // UTF-8 after its mark
      {"\xef\xbb\xbf"
       "a\xc0\xaf"
       "b",
       u"a\ufffd\ufffdb"},  // an overlong form is no character
  };
  // A carriage return, a line feed and the pair of them each decode to one "\n", so 0D 0A 0D gives
  // two line ends and not three.
  for (const Case& c : cases) EXPECT_EQ(textStringToWide(bytes(c.text)), c.expected) << c.text;
}

TEST(TextString, UndefinedPdfDocBytesNoLongerEndTheText) {
  // The literals are split because b, c and d are hex digits: written together, "\x7fb" would be
  // read as one escape.
  EXPECT_EQ(textStringToWide(bytes("a\x7f"
                                   "b\x9f"
                                   "c\xad"
                                   "d")),
            u"a\ufffdb\ufffdc\u00add");
  char16_t buffer[16];
  EXPECT_EQ(pdfTextToUnicode(bytes("a\xad"
                                   "b"),
                             buffer, 16),
            3);
  // The buffer starts uninitialised, so this comparison also needs the call to write a terminator
  // after the three characters.
  EXPECT_EQ(std::u16string(buffer), u"a\u00adb");
}

TEST(TextString, DecodesIntoABoundedBuffer) {
  const GString text("hello");
  // The return value is the full decoded length whatever the buffer holds, so a call with no
  // buffer measures the text. With room for 3 of 5 characters, three are written without a
  // terminator and the fourth element keeps its 9.
  EXPECT_EQ(pdfTextToUnicode(text, nullptr, 0), 5);
  char16_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(pdfTextToUnicode(text, buffer, 3), 5);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"hel\x09"));
}

TEST(TextString, EncodesAsPdfDocWhenItCan) {
  EXPECT_EQ(unicodeToTextString(u"abc"), "abc");
  EXPECT_EQ(unicodeToTextString(u"\u20ac 5"), "\xa0 5");
  EXPECT_EQ(unicodeToTextString(u"\uac00"), std::string_view("\xfe\xff\xac\x00", 4));  // a Hangul syllable
  EXPECT_EQ(unicodeToTextString(u"a\u0001"), std::string_view("\xfe\xff\x00\x61\x00\x01", 6));
  EXPECT_EQ(unicodeToTextString(u""), "");
  // Naming an encoding turns the fallback off: under PDFDOC the syllable is dropped, and UCS-2
  // writes UTF-16 even for text that PDFDocEncoding could hold.
  EXPECT_EQ(unicodeToTextString(u"a\uac00", "PDFDOC"), "a");
  EXPECT_EQ(unicodeToTextString(u"a", "UCS-2"), std::string_view("\xfe\xff\x00\x61", 4));
}

TEST(TextString, EncodesThroughAUnicodeMap) {
  // Decoded first, then encoded: a PDFDocEncoding euro sign and a UTF-16 string both become UTF-8.
  EXPECT_EQ(unicodeMapEncode(*UnicodeMap::utf8(), bytes("\xa0\x0d")), "\xe2\x82\xac\x0d");
  EXPECT_EQ(unicodeMapEncode(*UnicodeMap::utf8(), bytes(std::string_view("\xfe\xff\x00\xe9", 4))), "\xc3\xa9");
  GString out("> ");
  unicodeMapEncodeN(*UnicodeMap::latin1(), u"a\u00e9\uac00", out);  // the Hangul syllable has no Latin-1 code
  EXPECT_EQ(out, "> a\xe9");
}

TEST(TextString, ComparesAndFindsDecodedCharacters) {
  // The sign tells where the second text sorts against the first: 1 when the wide text comes
  // after, -1 when it comes before. compareKeyWithTextString, tested below, has the opposite
  // sense.
  EXPECT_EQ(textStringCompareWide(bytes("abc"), u"abd"), 1);
  EXPECT_EQ(textStringCompareWide(bytes("abc"), u"ab"), -1);
  EXPECT_EQ(textStringCompareWide(bytes("abc"), u"abc"), 0);
  EXPECT_EQ(textStringCompareWide(bytes(std::string_view("\xfe\xff\x00\x61\x00\x62\x00\x63", 8)), u"abc"), 0);
  EXPECT_EQ(textStringCompareWide(bytes("\xe9"), u"\u00e9"), 0);
  EXPECT_EQ(textStringCompareWide(bytes("\xe9"), u"\u0100"), 1);
  // A dash or a euro sign equals its own decoded text.
  EXPECT_EQ(textStringCompareWide(bytes("\x84\xa0"), u"\u2014\u20ac"), 0);

  EXPECT_EQ(textStringFindWide(bytes("hello"), u"llo"), 2);
  EXPECT_EQ(textStringFindWide(bytes("hello"), u""), 0);
  EXPECT_EQ(textStringFindWide(bytes("hello"), u"lo!"), -1);
  EXPECT_EQ(textStringFindWide(bytes(""), u"a"), -1);
  // The result is an index in decoded characters: "price " takes 0 to 5, so the euro sign is at 6.
  EXPECT_EQ(textStringFindWide(bytes("price \xa0"), u"\u20ac"), 6);
}

TEST(TextStringReader, ComparesUndecodedCharacters) {
  const GString big(std::string_view("\xfe\xff\x00\x61\x01\x00", 6));
  const GString little(std::string_view("\xff\xfe\x61\x00\x00\x01", 6));
  TextStringReader a, b;
  a.init(big);
  b.init(little);
  EXPECT_EQ(a.kind, TextStringReader::kBigEndian);
  EXPECT_EQ(a.charAt(1), 0x100);
  // Reading past the last unit gives 0, not an error.
  EXPECT_EQ(a.charAt(2), 0);
  // Both strings hold the units 0x61 and 0x100 in different byte orders, so they are equal
  // although their bytes differ.
  EXPECT_EQ(compareTextStringReaders(a, b), 0);

  const GString key("b");
  TextStringReader keyReader;
  keyReader.init(key);
  // Here the sign is that of the key against the string: "b" sorts after "a" and gives 1.
  EXPECT_EQ(compareKeyWithTextString(keyReader, GString("a")), 1);
  EXPECT_EQ(compareKeyWithTextString(keyReader, GString("ba")), -1);
  EXPECT_EQ(compareKeyWithTextString(keyReader, GString("b")), 0);
  EXPECT_EQ(compareKeyWithTextString(keyReader, GString("\xe9")), -1);  // bytes compare unsigned
}

TEST(UnicodeString, ZeroTerminatedHelpers) {
  char16_t dest[4] = {7, 7, 7, 7};
  unicodeStrNCopy(dest, 4, u"abcd", 4);
  EXPECT_EQ(std::u16string(dest, 4), u"abcd");  // no room for a terminator
  unicodeStrNCopy(dest, 4, u"xyz", 3);
  EXPECT_EQ(std::u16string(dest), u"xyz");
  EXPECT_EQ(unicodeStrLen(u"abc"), 3);
  EXPECT_EQ(unicodeStrLen(nullptr), 0);
  const char16_t* text = u"hello";
  EXPECT_EQ(unicodeStrStr(text, u"ll"), text + 2);
  EXPECT_EQ(unicodeStrStr(text, u""), text);
  // An empty text gives null even for an empty pattern, whereas the same pattern is found at the
  // start of a text that has characters.
  EXPECT_EQ(unicodeStrStr(u"", u""), nullptr);
  EXPECT_EQ(unicodeStrStr(text, u"lx"), nullptr);
  EXPECT_EQ(unicodeStrCmp(u"ab", u"abc"), -1);
  EXPECT_EQ(unicodeStrCmp(u"\uffff", u"a"), 1);
  EXPECT_EQ(unicodeStrNCmp(u"abX", u"abY", 2), 0);
  // Only a leading minus is accepted as a sign, and reading stops at the first character that is
  // not a digit. "+5" therefore stops at once and gives 0.
  EXPECT_EQ(unicodeStrToInt(u"-12x"), -12);
  EXPECT_EQ(unicodeStrToInt(u"+5"), 0);
  EXPECT_EQ(unicodeStrToInt(u"-"), 0);
}

// GoogleTest builds a new fixture for every test, so zone_ is constructed before the body runs and
// destroyed after it, around whatever zones the body sets.
class PdfDateTest : public ::testing::Test {
 protected:
  static void useZone(const char* zone) { TimeZoneScope::use(zone); }

 private:
  TimeZoneScope zone_;
};

TEST_F(PdfDateTest, UsesTheOffsetInForce) {
  useZone("CET-1CEST,M3.5.0,M10.5.0/3");                        // central Europe, as a rule: no zone files needed
  EXPECT_EQ(pdfDateAt(1751371200), "D:20250701140000+02'00'");  // 2025-07-01 12:00 UTC, summer time
  EXPECT_EQ(pdfDateAt(1735732800), "D:20250101130000+01'00'");  // winter
  useZone("UTC0");
  EXPECT_EQ(pdfDateAt(0), "D:19700101000000-00'00'");
  // In a POSIX zone rule the sign is reversed: "-5:30" means five and a half hours ahead of UTC,
  // hence +05'30' in the date.
  useZone("IST-5:30");
  EXPECT_EQ(pdfDateAt(0), "D:19700101053000+05'30'");
  // "D:" is 2 characters, the date and time 14 and the offset 7, which makes 23.
  EXPECT_EQ(currentPDFDate().getLength(), 23);
}

}  // namespace
