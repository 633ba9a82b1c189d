/*
 * Compares the content a rewrite produces with the exact text expected, and checks that a page
 * which cannot be rewritten in full keeps its old content. Most tests go through RewriteFixture,
 * which opens a one-page PDF and runs a device over page 1; one drives the device's callbacks
 * itself to break a page off midway. The last test calls the number and string writers directly,
 * without a page.
 */
#include "book/editing/rewrite/xobj_scan_output_dev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "book/editing/rewrite/content_format.h"
#include "book/editing/rewrite/rewrite_fixture.h"
#include "engine/core/edit/xbuffer.h"
#include "support/error_recorder.h"

using rewritetest::kFonts;
using rewritetest::onePage;
using rewritetest::rectQuad;
using Result = XObjScanOutputDev::PageResult;

namespace {

// An empty erase list means that nothing is erased, so such a case shows what the rewriter does to
// the content by itself.
struct StreamCase {
  const char* what;
  const char* content;
  std::vector<TQuad> erase;
  const char* expected;
};

// The rectangle 0 0 10 10 as the rewriter writes a path.
#define SQUARE "0 0 m\n10 0 l\n10 10 l\n0 10 l\n0 0 l\nh\n"

// The expected text is exact, line breaks included, so a change in the way operators are written
// shows up here first.
TEST(XObjScanOutputDevTest, WritesEachTinyStreamAsExpected) {
  // Blocks and paths are written only if something comes of them: "q 1 g" leaves nothing, while "q
  // 0 0 10 10 re f" is kept and gets its missing Q. The square runs from 0 to 10, so an area from
  // -1 to 11 takes its fill, and one from 5 to 20, over a quarter of it, does not. A clip outlives
  // its erased fill, as "W n", because later drawing depends on it.
  const std::vector<StreamCase> cases = {
      {"a block that only sets a colour leaves nothing", "q 1 0 0 rg Q", {}, ""},
      {"a nested block opening a section closed after its Q keeps the section line but not its q",
       "q q /OC /L1 BDC Q 0 0 10 10 re f EMC Q",
       {},
       "q\n/OC /L1 BDC\n" SQUARE "f\nEMC\nQ\n"},
      {"the same block at the top level is kept with its Q",
       "q /OC /L1 BDC Q 0 0 10 10 re f EMC",
       {},
       "q\n/OC /L1 BDC\nQ\n" SQUARE "f\nEMC\n"},
      {"a lone point stroked writes nothing", "10 10 m S", {}, ""},
      {"a clip ends in one line", "0 0 10 10 re W n", {}, SQUARE "W n\n"},
      {"a clip whose fill is erased is still ended", "0 0 10 10 re W f", {rectQuad(-1, -1, 11, 11)}, SQUARE "W n\n"},
      {"a clip whose fill survives is painted once", "0 0 10 10 re W f", {}, SQUARE "W f\n"},
      {"a Q without its q goes", "Q 0 0 10 10 re f", {}, SQUARE "f\n"},
      {"a fill wholly inside an erase area goes",
       "0 0 10 10 re f 20 20 m 30 30 l S",
       {rectQuad(-1, -1, 11, 11)},
       "20 20 m\n30 30 l\nS\n"},
      {"a fill partly under an erase area stays", "0 0 10 10 re f", {rectQuad(5, 5, 20, 20)}, SQUARE "f\n"},
      {"untouched operators are copied", "0.5 g [1 2] 0 d 2 w", {}, "0.5 g\n[1 2] 0 d\n2 w\n"},
      {"an even-odd clip ends in one line", "0 0 10 10 re W* n", {}, SQUARE "W* n\n"},
      {"a clip takes the whole path its painting operator finds",
       "0 0 10 10 re W 20 20 m 30 30 l S",
       {},
       SQUARE "20 20 m\n30 30 l\nW S\n"},
      {"a clip no painting operator applies leaves nothing", "0 0 10 10 re W 1 g", {}, "1 g\n"},
      {"a path dropped by n leaves nothing", "0 0 10 10 re n 1 g", {}, "1 g\n"},
      {"a fill of lone moves writes nothing", "10 10 m 20 20 m f", {}, ""},
      {"a q left open is closed", "q 0 0 10 10 re f", {}, "q\n" SQUARE "f\nQ\n"},
      {"a q left open that drew nothing goes", "q 1 g", {}, ""},
      {"an unknown operator of a compatibility section is kept", "BX 1 /A Zq EX", {}, "BX\n1 /A Zq\nEX\n"},
      {"a section left open is closed inside the block around it",
       "q /Tag BMC 0 0 10 10 re f",
       {},
       "q\n/Tag BMC\n" SQUARE "f\nEMC\nQ\n"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    rewritetest::RewriteFixture fixture;
    // A new fixture for each case, so that no usage table or edited page carries over to the next.
    ASSERT_TRUE(fixture.open(onePage(c.content)));
    ASSERT_EQ(fixture.rewrite(c.erase), Result::Rewritten);
    EXPECT_EQ(fixture.content(), c.expected);
  }
}

// A page whose drawing is broken off by a failure that unwinds through its end keeps its content: what was written
// is only part of it.
TEST(XObjScanOutputDevTest, KeepsThePageWhenItsDrawingIsBrokenOff) {
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("0 0 10 10 re f 0.5 g")));
  // Made here and not by the fixture's rewrite, which would run the page to its end and leave no
  // place to break it off.
  XObjScanOutputDev device(fixture.book().edit(), fixture.book().writer(), fixture.xobjects(), fixture.fonts(), {});
  // Its destructor ends the page while the exception is on its way out, so endPage runs before the
  // catch block and with the drawing incomplete.
  struct EndsThePage {
    XObjScanOutputDev& device;
    ~EndsThePage() { device.endPage(); }
  };
  try {
    EndsThePage guard{device};
    device.startPage(1, nullptr);
    const Object gray[] = {Object::real(0.5)};
    // Gives the device an operator of the page before the break, so that the page ends with just
    // part of its content handled.
    device.operatorHook(nullptr, "g", gray, true);
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  // The result must tell a page ended by unwinding from one that was finished: endPage is called
  // either way.
  EXPECT_EQ(device.lastPageResult(), Result::Failed);
  EXPECT_TRUE(device.failed());
  EXPECT_EQ(fixture.content(), "0 0 10 10 re f 0.5 g");
}

TEST(XObjScanOutputDevTest, GivesUpOnFormsThatMultiplyTheirDrawings) {
  // Each form draws the next one twice: 2^24 drawings in all.
  std::vector<std::pair<int, std::string>> forms;
  // Forms 10 to 32 draw the next one twice and form 33 draws a rectangle, so the rectangle would
  // be painted 2^23 times. The name X means another form in each form's own resources; the last
  // one's entry is never drawn.
  for (int i = 0; i < 24; ++i) {
    const std::string next = i + 1 < 24 ? "/X Do /X Do" : "0 0 1 1 re f";
    forms.push_back(
        rewritetest::streamObject(10 + i,
                                  "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /X " +
                                      std::to_string(11 + i) + " 0 R >> >>",
                                  next));
  }
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("/X Do", "<< /XObject << /X 10 0 R >> >>", forms)));
  ErrorRecorder errors;
  EXPECT_EQ(fixture.rewrite({}), Result::Failed);
  // The page keeps its single Do, with no new form put in its place.
  EXPECT_EQ(fixture.content(), "/X Do");
}

// The interpreter stops reading content with too many errors; a rewrite would lose what follows them.
TEST(XObjScanOutputDevTest, KeepsAPageWhoseContentTheInterpreterGaveUpOn) {
  std::string content = "0 0 10 10 re f ";
  for (int i = 0; i < 120; ++i) content += "bogus ";
  content += "20 20 30 30 re f";
  // The errors may sit in the page or in a form it draws; in either place the page as a whole must
  // be kept.
  for (const bool inForm : {false, true}) {
    SCOPED_TRACE(inForm ? "in a form" : "in the page");
    rewritetest::RewriteFixture fixture;
    ASSERT_TRUE(inForm ? fixture.open(onePage("/X1 Do", "<< /XObject << /X1 10 0 R >> >>",
                                              {rewritetest::streamObject(
                                                  10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]", content)}))
                       : fixture.open(onePage(content)));
    // Created before the rewrite, so that it is there when the errors are reported.
    ErrorRecorder errors;
    EXPECT_EQ(fixture.rewrite({}), Result::Failed);
    // For the form the page's own "/X1 Do" is compared: it still names the old form, whose content
    // has the second rectangle.
    EXPECT_EQ(fixture.content(), inForm ? "/X1 Do" : content);
  }
}

TEST(XObjScanOutputDevTest, DropsAnUnmatchedEmcWithAWarning) {
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("EMC 0 0 10 10 re f")));
  ErrorRecorder errors;
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  EXPECT_EQ(fixture.content(), SQUARE "f\n");
  const std::vector<std::string> messages = errors.messages();
  // Other messages may be reported too; this one has to be among them.
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Mismatched EMC operator"), messages.end());
}

TEST(XObjScanOutputDevTest, WritesNumbersAndStringsReadersTakeBack) {
  // Numbers have at most five decimals and no trailing zeros: 1/3 gives 0.33333 and 3.0 gives 3. A
  // value that rounds to nothing keeps its sign, hence "-0". NaN has no PDF form and is written as
  // 0.
  const std::vector<std::pair<double, std::string>> numbers = {
      {1e-40, "0"},      {0.5, "0.5"},         {3.0, "3"},           {2.5, "2.5"},
      {-0.000001, "-0"}, {-12.125, "-12.125"}, {1.0 / 3, "0.33333"}, {std::nan(""), "0"}};
  for (const auto& [value, text] : numbers) {
    XBuffer out;
    out.init(64);
    writeContentNumber(out, value);
    EXPECT_EQ(out.text(), text) << value;
  }
  // Beyond single precision: the clamped value in fixed notation, without decimals.
  XBuffer huge;
  huge.init(64);
  writeContentNumber(huge, 1e39);
  // Digits alone: PDF has no exponent notation for numbers, so the value must be written out in
  // full.
  EXPECT_EQ(huge.text().find_first_not_of("0123456789"), std::string::npos) << huge.text();
  // The limit is 3.403e38. The tolerance is tiny beside it, about 3 parts in 10^14, so it allows
  // for rounding and for no other limit.
  EXPECT_NEAR(std::stod(std::string(huge.text())), 3.403e38, 1e25);
  const std::string bytes = "(\n\xE9)\\\t\x01";
  // The span points into bytes, which has to live until both strings are written.
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  XBuffer literal;
  literal.init(64);
  // Brackets, the backslash, newline and tab are escaped, and 0xE9 becomes octal 351 (3 * 64 + 5 *
  // 8 + 1 = 233). The byte 0x01 is written as it is.
  writeContentString(literal, true, span, false, true);
  EXPECT_EQ(literal.text(), "(\\(\\n\\351\\)\\\\\\t\x01)");
  XBuffer hex;
  hex.init(64);
  // With the fourth argument true the string is written in hex: the first three bytes, '(',
  // newline and 0xE9, become 28, 0A and E9, with no escapes needed.
  writeContentString(hex, true, span.first(3), true, true);
  EXPECT_EQ(hex.text(), "<280AE9>");
}

}  // namespace
