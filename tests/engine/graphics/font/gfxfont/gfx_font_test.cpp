/*
 * Builds simple and composite fonts from in-memory dictionaries and checks what text drawing would
 * take from them: codes, Unicode values, advances, glyph maps and the file to load. Most tests go
 * through the fixture, which turns a dictionary into a GfxFont and decodes a few bytes with
 * getNextChar; the last one goes through GfxFontDict and GfxFontCache to check identity and
 * sharing. Expected messages are caught by an ErrorRecorder, so its place in a test matters:
 * before the font is built it also sees building errors, after it only those of the later lookup.
 * File name checks depend on the fonts installed on the machine.
 */
#include "engine/graphics/font/gfxfont/gfx_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../engine_settings.h"
#include "../fontfile/font_builders.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"
#include "font_objects.h"
#include "support/error_recorder.h"

namespace {

using namespace fontobj;

class GfxFontTest : public ::testing::Test {
 protected:
  // The tag and the reference are fixed, so all fonts of a test share one identity. That does no
  // harm here because makeFont is called directly and no cache compares them. The reference is
  // only an identity: the dictionary itself is passed along and need not be in xref.
  std::shared_ptr<GfxFont> make(const Object& fontDict) {
    return GfxFont::makeFont(&xref, "F1", Ref{10, 0}, *fontDict.getDict());
  }
  // Gives null both when no font is made and when the font is composite, so a test that asserts
  // the result also checks that the font stayed an 8-bit one.
  std::shared_ptr<Gfx8BitFont> simple(const Object& fontDict) {
    return std::dynamic_pointer_cast<Gfx8BitFont>(make(fontDict));
  }
  // The code that the font reads from the two bytes, and how many of them it took.
  std::pair<std::uint32_t, int> twoByteCode(const GfxFont& font, std::uint8_t first, std::uint8_t second) {
    std::uint32_t code = 0;
    char32_t u[8];
    int n = 0;
    double dx, dy, ox, oy;
    // Two bytes are offered whatever the font is, so the returned count tells a composite font,
    // which takes both, from a simple one, which would take only the first.
    const std::uint8_t bytes[] = {first, second};
    const int used = font.getNextChar(bytes, code, u, n, dx, dy, ox, oy);
    return {code, used};
  }
  std::vector<char32_t> unicodeOf(const GfxFont& font, std::uint8_t code) {
    std::uint32_t c = 0;
    char32_t u[8];
    int n = 0;
    double dx, dy, ox, oy;
    const std::uint8_t bytes[1] = {code};
    font.getNextChar(bytes, c, u, n, dx, dy, ox, oy);
    // Pointers do not convert to char32_t, so the braces choose the range constructor: the result
    // holds the n characters written, and is empty when n is 0.
    return {u, u + n};
  }

  // Kept as a member so that the settings last through the whole test. It is declared before xref
  // and is therefore destroyed after it.
  std::unique_ptr<fonttest::ScopedSettings> settings = fonttest::startupSettings();
  Objects xref;
};

using U = std::vector<char32_t>;

// Two ways to get metrics without a Widths array: a known alias takes those of its standard font,
// and an unknown name takes those of the substitute that its descriptor flags select.
TEST_F(GfxFontTest, TakesStandardWidthsForAliasesAndSubstitutes) {
  auto arial = simple(
      dict(xref, {{"Type", name("Font")}, {"Subtype", name("TrueType")}, {"BaseFont", name("Arial,BoldItalic")}}));
  ASSERT_TRUE(arial && arial->isOk());
  // 0.722 is the bold Helvetica width of A; the regular face has 0.667, so the style after the
  // comma has been honoured.
  EXPECT_DOUBLE_EQ(arial->getWidth('A'), 0.722);
  EXPECT_DOUBLE_EQ(arial->getAscent(), 0.718);

  // 0x40002 joins the serif flag, 2, with the force-bold flag, 0x40000. The name says nothing
  // about style, so these flags alone lead to a bold serif face.
  const Object descriptor = dict(xref, {{"Flags", num(0x40002)}, {"FontName", name("NoSuchFont")}});
  auto unknown = simple(
      dict(xref, {{"Subtype", name("TrueType")}, {"BaseFont", name("NoSuchFont")}, {"FontDescriptor", descriptor}}));
  ASSERT_TRUE(unknown);
  EXPECT_DOUBLE_EQ(unknown->getWidth('a'), 0.5);  // Times-Bold, not Helvetica's 0.556
  // Installed after the font is built, so the comparison below covers only what locateFont
  // reports.
  ErrorRecorder errors;
  const auto loc = unknown->locateFont(&xref);
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->substituteIndex, 10);
  EXPECT_EQ(std::filesystem::path(loc->path.str()).filename(), "n021004l.pfb");
  EXPECT_EQ(loc->type, GfxFontType::Type1);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Substituting font 'Times-Bold' for 'NoSuchFont'"});
}

TEST_F(GfxFontTest, ReadsDifferencesAndNamesGlyphsByUnicode) {
  // A number sets the current code, and each name takes that code and moves it on by one. This
  // gives 65 A, 66 B, 200 dieresis, then 1 g3A, 2 uni20AC, 3 cid12 and 4 for the name 12. The
  // numbers need not ascend.
  const Object encoding =
      dict(xref, {{"Differences", array(xref, {num(65), name("A"), name("B"), num(200), name("dieresis"), num(1),
                                               name("g3A"), name("uni20AC"), name("cid12"), name("12")})}});
  auto font = simple(dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Custom")}, {"Encoding", encoding}}));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->getEncoding()[65], "A");
  EXPECT_EQ(font->getEncoding()[66], "B");
  EXPECT_EQ(font->getEncoding()[200], "dieresis");
  EXPECT_EQ(unicodeOf(*font, 200), (U{0xA8}));
  EXPECT_EQ(unicodeOf(*font, 1), (U{0x3A}));
  EXPECT_EQ(unicodeOf(*font, 2), (U{0x20AC}));
  EXPECT_EQ(unicodeOf(*font, 3), (U{3}));     // cid12 has no value: the code stands for itself
  EXPECT_EQ(unicodeOf(*font, 4), (U{0x12}));  // hexadecimal names in this font

  // The name 12 again, but in a font whose numeric names are decimal: it now gives 12, which is
  // 0x0C, and not 0x12. The base is settled for a font, not for a single name.
  const Object decimal = dict(xref, {{"Differences", array(xref, {num(1), name("12"), name("a97")})}});
  auto plain = simple(dict(xref, {{"Subtype", name("Type3")}, {"Encoding", decimal}, {"CharProcs", dict(xref, {})}}));
  EXPECT_EQ(unicodeOf(*plain, 1), (U{0x0C}));
  // Dingbat names mean dingbats only in a dingbat font; elsewhere a97 is a numbered name.
  EXPECT_EQ(unicodeOf(*plain, 2), (U{97}));
  const Object dingbatEncoding = dict(xref, {{"Differences", array(xref, {num(1), name("a97")})}});
  auto dingbats = simple(
      dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("ZapfDingbats")}, {"Encoding", dingbatEncoding}}));
  EXPECT_EQ(unicodeOf(*dingbats, 1), (U{0x275B}));
}

// Names outside the glyph list map by its rules: a suffix is dropped, a ligature gives its letters, and uni and u
// name values; a part that maps to nothing gives nothing while the other parts still map, and a name of which no
// part maps is left to the numeric rules.
TEST_F(GfxFontTest, MapsSuffixedAndLigatureGlyphNamesByTheGlyphListRules) {
  // The eleven names take codes 1 to 11 in order. After uni, each four hexadecimal digits make one
  // character, so uni00410042 gives 0041 and 0042; u takes one value that may be longer, as in
  // u1F600.
  const Object encoding = dict(
      xref, {{"Differences", array(xref, {num(1), name("a.sc"), name("f_f_i"), name("uni0041.alt"), name("u1F600"),
                                          name("T_h.liga"), name("uni00410042"), name("a_zzz"), name("one.oldstyle"),
                                          name("f_g123"), name("g123_uniD800_b.alt"), name("zz_yy")})}});
  auto font = simple(dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Custom")}, {"Encoding", encoding}}));
  ASSERT_TRUE(font);
  EXPECT_EQ(unicodeOf(*font, 1), (U{'a'}));
  EXPECT_EQ(unicodeOf(*font, 2), (U{'f', 'f', 'i'}));
  EXPECT_EQ(unicodeOf(*font, 3), (U{'A'}));
  EXPECT_EQ(unicodeOf(*font, 4), (U{0x1F600}));
  EXPECT_EQ(unicodeOf(*font, 5), (U{'T', 'h'}));
  EXPECT_EQ(unicodeOf(*font, 6), (U{'A', 'B'}));
  EXPECT_EQ(unicodeOf(*font, 7), (U{'a'}));
  EXPECT_EQ(unicodeOf(*font, 8), (U{'1'}));
  EXPECT_EQ(unicodeOf(*font, 9), (U{'f'}));
  EXPECT_EQ(unicodeOf(*font, 10), (U{'b'}));  // neither g123 nor a surrogate is a character
  EXPECT_EQ(unicodeOf(*font, 11), (U{11}));   // no part maps: the code stands for itself
}

TEST_F(GfxFontTest, ToUnicodeOverridesTheEncoding) {
  // The three sources disagree on code 65 on purpose: the built-in encoding says A, Differences
  // says C and this map says B, so the result shows which one won. The map covers only 0x41; code
  // 67 still has to come from the encoding.
  const Object toUnicode = stream(xref, "1 beginbfchar <41> <0042> endbfchar");
  const Object encoding = dict(xref, {{"Differences", array(xref, {num(65), name("C")})}});
  auto font = simple(dict(xref, {{"Subtype", name("Type1")},
                                 {"BaseFont", name("Helvetica")},
                                 {"Encoding", encoding},
                                 {"ToUnicode", Object::ref(xref.add(toUnicode))}}));
  EXPECT_EQ(unicodeOf(*font, 'A'), (U{'B'}));
  EXPECT_EQ(unicodeOf(*font, 'C'), (U{'C'}));
}

TEST_F(GfxFontTest, ReadsWidthsWithinFirstAndLastChar) {
  const Object descriptor = dict(xref, {{"MissingWidth", num(250)}});
  // Three widths are given for a range of 95 codes. Codes 32 to 34 take 100, 200 and 300
  // thousandths; 35 lies within the range but past the end of the array, so it falls back to
  // MissingWidth, 250, or 0.25.
  auto font = simple(dict(xref, {{"Subtype", name("Type1")},
                                 {"BaseFont", name("Custom")},
                                 {"FirstChar", num(32)},
                                 {"LastChar", num(126)},
                                 {"Widths", array(xref, {num(100), num(200), num(300)})},
                                 {"FontDescriptor", descriptor}}));
  EXPECT_DOUBLE_EQ(font->getWidth(32), 0.1);
  EXPECT_DOUBLE_EQ(font->getWidth(34), 0.3);
  EXPECT_DOUBLE_EQ(font->getWidth(35), 0.25);
  EXPECT_FALSE(font->isFixedWidth());
}

// Without Widths, a code that has no glyph name in the encoding advances by the .notdef width of the standard or
// substitute metrics; MissingWidth belongs to the Widths array and is not used.
TEST_F(GfxFontTest, WithoutWidthsCodesWithoutAGlyphAdvanceByTheNotdefWidth) {
  struct Case {
    const char* subtype;
    const char* baseFont;
    int flags;
    double notdef;
  };
  // Flag 32 marks a nonsymbolic font and 2 a serif one. The first two names are standard fonts;
  // the other two are unknown, so the serif flag alone decides between the Times value, 0.25, and
  // the Helvetica value, 0.278.
  for (const Case& c : {Case{"Type1", "Helvetica", 32, 0.278}, Case{"Type1", "Courier", 32, 0.6},
                        Case{"TrueType", "NoSuchSerif", 2 | 32, 0.25}, Case{"TrueType", "NoSuchSans", 32, 0.278}}) {
    SCOPED_TRACE(c.baseFont);
    // MissingWidth is far from every expected value, so a font that used it would show 0.9 and
    // fail.
    const Object descriptor =
        dict(xref, {{"Flags", num(c.flags)}, {"FontName", name(c.baseFont)}, {"MissingWidth", num(900)}});
    auto font = simple(dict(xref, {{"Subtype", name(c.subtype)},
                                   {"BaseFont", name(c.baseFont)},
                                   {"Encoding", name("WinAnsiEncoding")},
                                   {"FontDescriptor", descriptor}}));
    ASSERT_TRUE(font && font->isOk());
    EXPECT_DOUBLE_EQ(font->getWidth(0x81), c.notdef);  // WinAnsi leaves 0x81 without a glyph name
    EXPECT_DOUBLE_EQ(font->getWidth(7), c.notdef);
    // A code with a glyph name must still get its own width. Courier cannot show the difference,
    // since all its glyphs are 0.6 wide; the other three can.
    EXPECT_GT(font->getWidth('A'), 0.5);
  }
}

// Wraps one CIDFontType2 descendant in a Type 0 font. A null w or dw counts as an absent entry, as
// PDF defines for null dictionary values, so the default width applies.
Object cidFont(Objects& xref, const Object& w, const char* encoding, const Object& dw) {
  const Object info = dict(xref, {{"Registry", str("Adobe")}, {"Ordering", str("Identity")}, {"Supplement", num(0)}});
  const Object descendant = dict(
      xref,
      {{"Subtype", name("CIDFontType2")}, {"BaseFont", name("Cid")}, {"CIDSystemInfo", info}, {"W", w}, {"DW", dw}});
  return dict(xref, {{"Subtype", name("Type0")},
                     {"BaseFont", name("Cid")},
                     {"Encoding", name(encoding)},
                     {"DescendantFonts", array(xref, {descendant})}});
}

// Results of reading one character: the bytes it took, its advance, and the offset of its vertical
// origin. Distances are in text space, where 1000 glyph units make 1.
struct Advance {
  int used;
  double dx, dy, ox, oy;
};

// Reads only the first character. The bytes come by value so that a call can spell them as a
// braced list.
Advance advance(const GfxFont& font, std::vector<std::uint8_t> bytes) {
  Advance a{};
  std::uint32_t code = 0;
  char32_t u[8];
  int n;
  a.used = font.getNextChar(bytes, code, u, n, a.dx, a.dy, a.ox, a.oy);
  return a;
}

TEST_F(GfxFontTest, ReadsCompositeWidthsAndVerticalMetrics) {
  // Uses both forms of a W array: 1 [500 600] gives CID 1 and CID 2 a width each, and 10 12 300
  // gives one width to CIDs 10 through 12. CID 3 is in neither, so it gets the default of 1000.
  // With the Identity CMap the two-byte code is the CID.
  const Object w = array(xref, {num(1), array(xref, {num(500), num(600)}), num(10), num(12), num(300)});
  auto font = make(cidFont(xref, w, "Identity-H", Object::null()));
  ASSERT_TRUE(font && font->isOk());
  EXPECT_DOUBLE_EQ(advance(*font, {0, 1}).dx, 0.5);
  EXPECT_DOUBLE_EQ(advance(*font, {0, 2}).dx, 0.6);
  EXPECT_DOUBLE_EQ(advance(*font, {0, 3}).dx, 1.0);
  EXPECT_DOUBLE_EQ(advance(*font, {0, 11}).dx, 0.3);
  EXPECT_EQ(advance(*font, {0, 11}).used, 2);

  // The font has no DW2 or W2, so PDF's vertical defaults hold: an advance of -1000 and an origin
  // 880 units up. The horizontal origin is half the glyph's width, so CID 2, 600 wide, gives 0.3.
  auto vertical = make(cidFont(xref, w, "Identity-V", real(450.5)));
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->getWMode(), 1);
  const Advance a = advance(*vertical, {0, 2});
  EXPECT_DOUBLE_EQ(a.dx, 0);
  EXPECT_DOUBLE_EQ(a.dy, -1.0);
  EXPECT_DOUBLE_EQ(a.ox, 0.3);
  EXPECT_DOUBLE_EQ(a.oy, 0.88);
  EXPECT_DOUBLE_EQ(advance(*vertical, {0, 3}).ox, 0.4505 / 2);  // a real DW counts
}

// The code reaches Unicode in two steps: the CMap turns it into a CID of the Korea1 collection,
// and the collection's own table turns the CID into a character. Neither a ToUnicode map nor an
// embedded program is there to help.
TEST_F(GfxFontTest, MapsKoreanCodesToUnicodeThroughTheCollection) {
  const Object info = dict(xref, {{"Registry", str("Adobe")}, {"Ordering", str("Korea1")}, {"Supplement", num(2)}});
  const Object descendant = dict(xref, {{"Subtype", name("CIDFontType0")}, {"CIDSystemInfo", info}});
  auto font = make(dict(xref, {{"Subtype", name("Type0")},
                               {"BaseFont", name("Batang")},
                               {"Encoding", name("KSC-EUC-H")},
                               {"DescendantFonts", array(xref, {descendant})}}));
  ASSERT_TRUE(font && font->isOk());
  std::uint32_t code;
  char32_t u[8];
  int n;
  double dx, dy, ox, oy;
  // The first Hangul syllable in EUC-KR, which is U+AC00 in Unicode.
  const std::uint8_t bytes[] = {0xB0, 0xA1};
  EXPECT_EQ(font->getNextChar(bytes, code, u, n, dx, dy, ox, oy), 2);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(u[0], 0xAC00u);
  // The descendant has no descriptor and no program, so the file has to be chosen from the
  // collection.
  const auto loc = font->locateFont(&xref);
  ASSERT_TRUE(loc);
  EXPECT_EQ(std::filesystem::path(loc->path.str()).filename(), "NanumGothic.ttf");
}

// A TrueType font as some Chinese writers leave it: an installed font named in GBK (here "\xba\xda\xcc\xe5", the
// black face), symbolic, not embedded, said to be WinAnsi, with every byte 500 units wide.
Object gbkNamedFont(Objects& xref, const char* baseFont, int flags, std::initializer_list<Entry> extra = {}) {
  // All 256 codes get a width, so MissingWidth is not needed for a single byte. In the test below
  // a one-byte space advances by 0.5 and a two-byte ideograph by 1.0.
  Object widths = Object::array(&xref);
  for (int i = 0; i < 256; ++i) widths.arrayAdd(num(500));
  Object font = dict(xref, {{"Subtype", name("TrueType")},
                            {"BaseFont", name(baseFont)},
                            {"Encoding", name("WinAnsiEncoding")},
                            {"FirstChar", num(0)},
                            {"LastChar", num(255)},
                            {"Widths", widths},
                            {"FontDescriptor", dict(xref, {{"Flags", num(flags)}, {"MissingWidth", num(1000)}})}});
  // Extras go in after the defaults. The MacRoman case below adds a second Encoding and relies on
  // it taking the place of the WinAnsi one.
  for (const Entry& e : extra) font.dictAdd(e.first, e.second);
  return font;
}

// The dictionary describes a simple font, yet the result must be composite, since Chinese text
// needs two-byte codes. ASCII stays one byte long, so both lengths have to be read from the same
// string.
TEST_F(GfxFontTest, ReadsGBKTextBehindAWinAnsiClaimAsChinese) {
  auto font = make(gbkNamedFont(xref, "\xba\xda\xcc\xe5", kFontSymbolic));
  ASSERT_TRUE(font && font->isOk());
  ASSERT_TRUE(font->isCIDFont());
  std::uint32_t code;
  char32_t u[8];
  int n;
  double dx, dy, ox, oy;
  const std::uint8_t text[] = {0xC8, 0xAB, 0x20};  // the ideograph "all", then a space
  ASSERT_EQ(font->getNextChar(text, code, u, n, dx, dy, ox, oy), 2);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(u[0], 0x5168u);
  EXPECT_DOUBLE_EQ(dx, 1.0);
  // Starts after the two bytes already taken. The space is the last byte, so it must be recognised
  // as a whole character without looking for a second one.
  ASSERT_EQ(font->getNextChar(std::span(text).subspan(2), code, u, n, dx, dy, ox, oy), 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(u[0], U' ');
  EXPECT_DOUBLE_EQ(dx, 0.5);
  // The collection's installed font draws it.
  EXPECT_TRUE(font->locateFont(&xref));
}

// Each case changes one condition of the GBK reading and leaves the others as they were, so a
// failure names the condition that is no longer checked. The font must stay simple and read 0x41
// as A.
TEST_F(GfxFontTest, TakesAWinAnsiClaimAtItsWordOtherwise) {
  // The map is empty, so it translates nothing: its mere presence keeps the font simple, and A
  // still comes from the encoding.
  const Object toUnicode = stream(xref, std::vector<std::uint8_t>{});
  struct Case {
    const char* what;
    Object font;
  };
  // In the Latin-1 name the last byte, 0xE9, could begin a GBK pair, but no second byte follows
  // it. A byte above 0x7F is therefore not enough to make a name Chinese.
  for (const Case& c :
       {Case{"a Latin name", gbkNamedFont(xref, "SimHei", kFontSymbolic)},
        Case{"a Latin-1 name", gbkNamedFont(xref, "Caf\xe9", kFontSymbolic)},
        Case{"not symbolic", gbkNamedFont(xref, "\xba\xda\xcc\xe5", 32)},
        Case{"a ToUnicode map", gbkNamedFont(xref, "\xba\xda\xcc\xe5", kFontSymbolic, {{"ToUnicode", toUnicode}})},
        Case{"another encoding",
             gbkNamedFont(xref, "\xba\xda\xcc\xe5", kFontSymbolic, {{"Encoding", name("MacRomanEncoding")}})}}) {
    auto font = make(c.font);
    ASSERT_TRUE(font && font->isOk()) << c.what;
    EXPECT_FALSE(font->isCIDFont()) << c.what;
    EXPECT_EQ(unicodeOf(*font, 0x41), U{U'A'}) << c.what;
  }
}

TEST_F(GfxFontTest, RefusesCMapNamesThatLeaveTheFolder) {
  // Installed before the font is built, because the error arises while the encoding is read.
  ErrorRecorder errors;
  auto font = make(cidFont(xref, Object::null(), "../CMap/Adobe-Japan1-UCS2", Object::null()));
  // A font object still comes back, so callers must ask isOk rather than test only for null. This
  // differs from a damaged embedded CMap, which is replaced and leaves the font usable.
  EXPECT_FALSE(font->isOk());
  EXPECT_FALSE(errors.empty());
}

TEST_F(GfxFontTest, ReplacesADamagedEmbeddedCMapByTheIdentity) {
  const Object info = dict(xref, {{"Registry", str("Adobe")}, {"Ordering", str("Identity")}, {"Supplement", num(0)}});
  const Object descendant = dict(xref, {{"Subtype", name("CIDFontType2")}, {"CIDSystemInfo", info}});
  // Four bytes that contain no CMap operators. The stream itself can be read, so only parsing it
  // can fail.
  const Object damaged = stream(xref, std::vector<std::uint8_t>{0xFF, 0x00, 0x13, 0x37});
  ErrorRecorder errors;
  auto font = make(dict(xref, {{"Subtype", name("Type0")},
                               {"BaseFont", name("Cid")},
                               {"Encoding", Object::ref(xref.add(damaged))},
                               {"DescendantFonts", array(xref, {descendant})}}));
  ASSERT_TRUE(font && font->isOk());
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Invalid CMap in Type 0 font"});
  // Under the identity mapping two bytes form one big-endian code: 0x12 and 0x34 give 0x1234.
  // Bytes whose values differ also show that the order is right.
  EXPECT_EQ(twoByteCode(*font, 0x12, 0x34), (std::pair<std::uint32_t, int>{0x1234, 2}));
}

// The dictionary says Type1 twice, by its Subtype and by the FontFile key, while the stream holds
// a TrueType font. The type must follow the program, because the glyph loader is chosen by it.
TEST_F(GfxFontTest, BelievesTheEmbeddedProgramOverTheSubtype) {
  using namespace fontbuild;
  Tables tables = minimalTrueTypeTables(10);
  // Format 4 adds its delta modulo 65536: 0x41 + 0xFFC7 is 0x10008, which leaves 8, and 0x42
  // leaves 9. Platform 3 with encoding 1 is the Windows Unicode table.
  tables["cmap"] = cmapTable({{3, 1, format4({{0x41, 0x42, 0xFFC7}})}});  // A -> 8, B -> 9
  const Object program = stream(xref, sfnt(tables));
  const Object descriptor = dict(xref, {{"Flags", num(32)}, {"FontFile", Object::ref(xref.add(program))}});
  ErrorRecorder errors;
  auto font =
      simple(dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Embedded")}, {"FontDescriptor", descriptor}}));
  ASSERT_TRUE(font && font->isOk());
  EXPECT_EQ(font->getType(), GfxFontType::TrueType);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Mismatch between font type and embedded font file"});
  auto bytes = font->readEmbFontFile(&xref);
  ASSERT_TRUE(bytes);
  auto trueType = FontProgramTrueType::make(*bytes, 0);
  ASSERT_TRUE(trueType);
  // The map joins both sides: the font's encoding says which character a code means, and the
  // program's cmap says which glyph draws it. Neither is enough alone.
  const auto map = font->getCodeToGIDMap(*trueType);
  EXPECT_EQ(map['A'], 8);
  EXPECT_EQ(map['B'], 9);
}

// The program that building read for its encoding is the one that the glyph loader gets, and every later reader
// gets the same bytes again.
TEST_F(GfxFontTest, HandsTheEmbeddedType1ProgramReadForItsEncodingToItsLoaders) {
  // Only the clear-text head of a Type 1 program, which is where its encoding stands. The loop
  // fills all 256 codes with .notdef and then 65 gets B. The dictionary has no Encoding, and the
  // standard one would give A, so a B can only come from this program.
  const std::string pfa =
      "%!PS-AdobeFont-1.0: Own 001\n/FontName /Own def\n/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\ndup 65 /B put\nreadonly def\n";
  const Object descriptor = dict(xref, {{"Flags", num(32)}, {"FontFile", Object::ref(xref.add(stream(xref, pfa)))}});
  auto font =
      simple(dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Own")}, {"FontDescriptor", descriptor}}));
  ASSERT_TRUE(font && font->isOk());
  EXPECT_EQ(font->getEncoding()[65], "B");
  // The full text is compared, so a reader that started where an earlier one stopped, or got a
  // buffer already emptied, would fail.
  const std::vector<std::uint8_t> expected(pfa.begin(), pfa.end());
  for (int reader = 0; reader < 3; ++reader) {
    SCOPED_TRACE(reader);
    const auto bytes = font->readEmbFontFile(&xref);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, expected);
  }
}

// A Type 0 font whose descendant is a bare Type 1 or TrueType font, without a CIDFont wrapping or a CIDSystemInfo,
// or a CIDFontType0 whose program is Type 1, stays composite: its codes are two bytes read through its CMap.
TEST_F(GfxFontTest, KeepsATypeZeroFontWithABareDescendantComposite) {
  const std::string pfa = "%!PS-AdobeFont-1.0: Bare 001\n/FontName /Bare def\n";
  struct Case {
    const char* name;
    const char* subtype;
    bool embedded;
  };
  // The descendants lack a CIDSystemInfo in all four cases. They differ in the subtype and in
  // whether a program is there, since either could mislead the choice of the font's class.
  for (const Case& c :
       {Case{"Type 1 descendant, embedded", "Type1", true}, Case{"Type 1 descendant, installed", "Type1", false},
        Case{"TrueType descendant, installed", "TrueType", false},
        Case{"CIDFontType0 with a Type 1 program", "CIDFontType0", true}}) {
    SCOPED_TRACE(c.name);
    const Object descriptor =
        c.embedded ? dict(xref, {{"Flags", num(32)}, {"FontFile", Object::ref(xref.add(stream(xref, pfa)))}})
                   : dict(xref, {{"Flags", num(32)}});
    const Object descendant =
        dict(xref, {{"Subtype", name(c.subtype)}, {"BaseFont", name("Bare")}, {"FontDescriptor", descriptor}});
    auto font = make(dict(xref, {{"Subtype", name("Type0")},
                                 {"BaseFont", name("Bare")},
                                 {"Encoding", name("Identity-H")},
                                 {"DescendantFonts", array(xref, {descendant})}}));
    ASSERT_TRUE(font && font->isOk());
    EXPECT_TRUE(font->isCIDFont());
    // A font turned into a simple one would take the single byte 0x00; the composite one takes
    // both and gives 0x41.
    EXPECT_EQ(twoByteCode(*font, 0x00, 0x41), (std::pair<std::uint32_t, int>{0x41, 2}));
  }
}

TEST_F(GfxFontTest, SubstitutesForAnEmbeddedProgramThatIsNoStream) {
  // The reference resolves, but to the integer 7. The failure therefore lies in the object's type
  // and not in a missing object.
  const Object descriptor = dict(xref, {{"Flags", num(0)}, {"FontFile", Object::ref(xref.add(num(7)))}});
  auto font =
      simple(dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Broken")}, {"FontDescriptor", descriptor}}));
  ASSERT_TRUE(font);
  ErrorRecorder errors;
  const auto loc = font->locateFont(&xref);
  ASSERT_TRUE(loc);
  EXPECT_EQ(loc->where, GfxFontLoc::Where::File);
  // With no flags set and an unknown name the plain default is taken, at another index than the
  // bold serif substitute, 10, in the first test.
  EXPECT_EQ(loc->substituteIndex, 4);
  // Only the first message is compared, since reports about the substitution may come after it.
  EXPECT_EQ(errors.messages().front(), "Embedded font object is wrong type");
}

TEST_F(GfxFontTest, BuildsFontDictionariesAndSharesFontsThroughTheCache) {
  // F1 is an integer and must be skipped with an error, without costing the dictionary its other
  // font. F2 is a direct dictionary, so it has no reference of its own and needs an identity
  // derived from where it stands.
  const Object fonts =
      dict(xref, {{"F1", num(3)}, {"F2", dict(xref, {{"Subtype", name("Type1")}, {"BaseFont", name("Courier")}})}});
  GfxFontCache cache;
  ErrorRecorder errors;
  GfxFontDict first(&xref, &cache, Ref{5, 0}, *fonts.getDict());
  ASSERT_EQ(first.getNumFonts(), 1);
  EXPECT_TRUE(first.lookup("F2"));
  EXPECT_FALSE(first.lookup("F1"));
  // Same reference and same position give F2 the same identity, so the second dictionary gets the
  // very object that the first one made, by way of the cache.
  GfxFontDict second(&xref, &cache, Ref{5, 0}, *fonts.getDict());
  EXPECT_EQ(second.lookup("F2"), first.lookup("F2"));
  // One message for each of the two dictionaries: a rejected entry is not remembered and is
  // reported again at each build.
  EXPECT_EQ(errors.messages(), std::vector<std::string>(2, "font resource is not a dictionary"));
  // A counted direct font never takes the identity of a direct font stored in a known dictionary.
  std::set<std::pair<int, int>> inDictionaries;
  // The loop variable hides the helper num from here to the end of the loop. Together the loops
  // collect the identities for 4096 dictionary numbers with four positions each.
  for (int num = 0; num < 4096; ++num) {
    for (int position = 0; position < 4; ++position) {
      const Ref id = GfxFontDict::directFontID(Ref{num, 0}, position);
      inDictionaries.insert({id.num, id.gen});
    }
  }
  // Without a dictionary reference each call counts on and gives another identity, even for the
  // same position, so 64 calls test 64 values.
  for (int i = 0; i < 64; ++i) {
    const Ref counted = GfxFontDict::directFontID(Ref::none(), 0);
    EXPECT_FALSE(inDictionaries.contains({counted.num, counted.gen}));
  }
  // The two dictionaries share one F2, and the rejected F1 left no entry, so one font remains.
  cache.setLimits(1, 0);
  EXPECT_EQ(cache.size(), 1u);

  // The direct fonts of a dictionary without a reference take a new identity at each read, as a field's appearance
  // reads the form's default resources at each change of its value: the cache keeps none of them.
  GfxFontCache unnamed;
  // Each round builds and drops its own dictionary. The lookup must work all the same: the
  // dictionary holds the font itself and does not depend on the cache to keep it.
  for (int i = 0; i < 100; ++i) {
    const GfxFontDict built(&xref, &unnamed, Ref::none(), *fonts.getDict());
    EXPECT_TRUE(built.lookup("F2"));
  }
  EXPECT_EQ(unnamed.size(), 0u);
}

}  // namespace
