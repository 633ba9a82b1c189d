// The operator table and the execution loop.

#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/gfx/gfx_operator_table.h"
#include "gfx_fixture.h"

namespace {

using gfxtest::GfxDoc;
using gfxtest::hasMessage;
using gfxtest::LogDevice;

TEST(GfxOperatorTable, FindsEveryOperatorAndNoLongerName) {
  const auto table = gfxOperatorTable();
  ASSERT_EQ(table.size(), 73u);
  for (const char* name : {"\"", "'", "B", "B*", "BDC", "Do", "T*", "Tz", "b*", "d0", "d1", "scn", "y"}) {
    const GfxOperator* op = gfxFindOperator(name);
    ASSERT_NE(op, nullptr) << name;
    EXPECT_EQ(op->key, gfxOperatorKey(name));
  }
  for (const char* name : {"qq", "BDCx", "", "a", "Tx", "scnx"}) EXPECT_EQ(gfxFindOperator(name), nullptr) << name;
  EXPECT_EQ(gfxOperatorKey("q"), 0x71000000);
  EXPECT_EQ(gfxOperatorKey("BDC"), 0x42444300);
}

// The loop's operand checks, each with the message it gives and whether the operator still ran.
TEST(GfxLoop, ChecksOperandsAgainstTheTable) {
  struct Case {
    const char* content;
    const char* message;  // empty: no report
    const char* seen;     // a log line that shows the operator ran, or empty when it must not
  };
  const Case cases[] = {
      {"/F1 Tf", "Too few (1) args to 'Tf' operator", ""},
      {"1 2 3 4 5 sc", "Too many (5) args to 'sc' operator", ""},
      {"1 0 0 1 0 (x) cm", "Arg #5 to 'cm' operator is wrong type (string)", ""},
      {"0.25 0.5 g", "", "fillColor 32768"},  // the leading surplus operand is dropped
      {"qq 0.5 g", "Unknown operator 'qq'", "fillColor 32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc("/Font << /F1 10 0 R >>", c.content, {gfxtest::kSimpleFont});
    LogDevice dev;
    ErrorRecorder errors;
    doc.display(dev);
    if (*c.message) {
      EXPECT_TRUE(hasMessage(errors, c.message));
    } else {
      EXPECT_TRUE(errors.messages().empty());
    }
    if (*c.seen) {
      EXPECT_EQ(dev.count(c.seen), 1);
    }
  }
}

TEST(GfxLoop, GivesUpAfterAHundredErrorsButNotForCompatibilitySections) {
  std::string unknown;
  for (int i = 0; i < 101; ++i) unknown += "xx ";
  {
    // The 101st error ends the stream: the colour after it is never set.
    GfxDoc doc("", unknown + "0.5 g");
    LogDevice dev;
    ErrorRecorder errors;
    doc.display(dev);
    EXPECT_TRUE(hasMessage(errors, "Too many errors - giving up on this content stream"));
    EXPECT_EQ(dev.count("fillColor 32768"), 0);
  }
  {
    // Unknown operators inside BX ... EX are meant for newer readers: neither reported nor counted.
    GfxDoc doc("", "BX " + unknown + unknown + "EX 0.5 g");
    LogDevice dev;
    ErrorRecorder errors;
    doc.display(dev);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(dev.count("fillColor 32768"), 1);
  }
}

TEST(GfxLoop, DumpsAnEmptyStreamAtTopLevelAndHooksOperators) {
  GfxDoc doc("", "q 1 g Q");
  LogDevice dev;
  dev.hook = true;
  doc.display(dev);
  EXPECT_EQ(dev.count("dump"), 1);
  EXPECT_EQ(dev.count("hook q"), 1);
  EXPECT_EQ(dev.count("hook g"), 1);
  EXPECT_EQ(dev.count("hook Q"), 1);

  GfxDoc empty("", "");
  LogDevice quiet;
  empty.display(quiet);
  EXPECT_EQ(quiet.count("dump"), 1);
}

TEST(GfxLoop, AbortCheckStopsWithinElevenOperators) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += "0 0 m 1 1 l S ";
  GfxDoc doc("", content);
  LogDevice dev;
  int polls = 0;
  {
    auto gfx = doc.makeGfx(dev, [&] { return ++polls >= 2; });
    gfx->display(doc.page().getContents());
  }
  EXPECT_EQ(polls, 2);
  // 22 operators ran before the second poll answered true: seven strokes and a bit.
  EXPECT_EQ(dev.count("stroke"), 7);
}

}  // namespace
