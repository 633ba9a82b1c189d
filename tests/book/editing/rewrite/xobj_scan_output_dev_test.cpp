#include "book/editing/rewrite/xobj_scan_output_dev.h"

#include <gtest/gtest.h>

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

struct StreamCase {
  const char* what;
  const char* content;
  std::vector<TQuad> erase;
  const char* expected;
};

// The rectangle 0 0 10 10 as the rewriter writes a path.
#define SQUARE "0 0 m\n10 0 l\n10 10 l\n0 10 l\n0 0 l\nh\n"

TEST(XObjScanOutputDevTest, WritesEachTinyStreamAsExpected) {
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
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    rewritetest::RewriteFixture fixture;
    ASSERT_TRUE(fixture.open(onePage(c.content)));
    ASSERT_EQ(fixture.rewrite(c.erase), Result::Rewritten);
    EXPECT_EQ(fixture.content(), c.expected);
  }
}

TEST(XObjScanOutputDevTest, DropsAnUnmatchedEmcWithAWarning) {
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("EMC 0 0 10 10 re f")));
  ErrorRecorder errors;
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  EXPECT_EQ(fixture.content(), SQUARE "f\n");
  const std::vector<std::string> messages = errors.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Mismatched EMC operator"), messages.end());
}

TEST(XObjScanOutputDevTest, WritesNumbersAndStringsReadersTakeBack) {
  const std::vector<std::pair<double, std::string>> numbers = {
      {1e-40, "0"},      {0.5, "0.5"},         {3.0, "3"},          {2.5, "2.5"},
      {-0.000001, "-0"}, {-12.125, "-12.125"}, {1.0 / 3, "0.33333"}};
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
  EXPECT_EQ(huge.text().find_first_not_of("0123456789"), std::string::npos) << huge.text();
  EXPECT_NEAR(std::stod(std::string(huge.text())), 3.403e38, 1e25);
  const std::string bytes = "(\n\xE9)\\\t\x01";
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  XBuffer literal;
  literal.init(64);
  writeContentString(literal, true, span, false, true);
  EXPECT_EQ(literal.text(), "(\\(\\n\\351\\)\\\\\\t\x01)");
  XBuffer hex;
  hex.init(64);
  writeContentString(hex, true, span.first(3), true, true);
  EXPECT_EQ(hex.text(), "<280AE9>");
}

}  // namespace
