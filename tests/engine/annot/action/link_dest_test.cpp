/*
 * Parses destination arrays written as text and checks what LinkDest makes of them. The tests
 * split into values read back from good arrays and a table of faulty ones, where validity, kind
 * and the exact reports are compared. A faulty array may still give a usable destination, so
 * isOk() and the recorded messages are checked separately.
 */
#include "engine/annot/action/link_dest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/error.h"
#include "support/builder_table.h"
#include "support/error_recorder.h"

namespace {

// The text must spell an array, because the result of getArray() is dereferenced unchecked. The
// parsed object is local, so the destination must not depend on it outliving this call.
LinkDest destOf(std::string_view text) {
  const Object array = parseValue(text);
  return LinkDest(*array.getArray());
}

TEST(LinkDest, PagesByNumberCountFromZeroAndZoomZeroIsAValue) {
  const LinkDest dest = destOf("[5 /XYZ 10 20 0]");
  ASSERT_TRUE(dest.isOk());
  EXPECT_FALSE(dest.isPageRef());
  // The array counts pages from 0 and getPageNum() from 1, so 5 reads back as 6.
  EXPECT_EQ(dest.getPageNum(), 6);
  EXPECT_EQ(dest.getKind(), LinkDestKind::XYZ);
  EXPECT_EQ(dest.getLeft(), 10);
  EXPECT_EQ(dest.getTop(), 20);
  EXPECT_EQ(dest.getZoom(), 0);
  EXPECT_TRUE(dest.getChangeLeft() && dest.getChangeTop() && dest.getChangeZoom());

  const LinkDest byRef = destOf("[3 0 R /XYZ null 700]");
  ASSERT_TRUE(byRef.isOk());
  EXPECT_TRUE(byRef.isPageRef());
  EXPECT_EQ(byRef.getPageRef(), (Ref{3, 0}));
  // A null coordinate and one past the end both mean "leave unchanged", whereas the zoom of 0
  // above counts as given.
  EXPECT_FALSE(byRef.getChangeLeft());
  EXPECT_TRUE(byRef.getChangeTop());
  EXPECT_FALSE(byRef.getChangeZoom());  // beyond the end
}

TEST(LinkDest, ReportsEachFaultAndKeepsWhatStillShowsThePage) {
  struct Case {
    const char* array;
    bool ok;
    LinkDestKind kind;
    std::vector<std::string> messages;
  };
  const std::string shortArray = "Annotation destination array is too short";
  const std::string badPosition = "Bad annotation destination position";
  // A non-number makes FitH and FitR fall back to Fit, still valid, but makes XYZ invalid. Arrays
  // that are too short are invalid too.
  const Case cases[] = {
      {"[3 0 R /FitH null]", true, LinkDestKind::FitH, {}},
      {"[3 0 R /FitH (x)]", true, LinkDestKind::Fit, {badPosition}},
      {"[3 0 R /FitBV 72]", true, LinkDestKind::FitBV, {}},
      {"[5 /XYZ (a)]", false, LinkDestKind::XYZ, {badPosition}},
      {"[1 0 R /FitR 0 0 100]", false, LinkDestKind::FitR, {shortArray}},
      {"[1 0 R /FitR 0 0 (x) (y)]", true, LinkDestKind::Fit, {badPosition, badPosition}},
      {"[1 0 R /FitH]", false, LinkDestKind::FitH, {shortArray}},
      {"[1 0 R]", false, LinkDestKind::Fit, {shortArray}},
      {"[(p) /Fit]", false, LinkDestKind::Fit, {"Bad annotation destination"}},
      {"[1 0 R /Zoom]", false, LinkDestKind::Fit, {"Unknown annotation destination type"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case, set up before parsing, keeps reports from running over into
    // the next row.
    ErrorRecorder errors;
    const LinkDest dest = destOf(c.array);
    EXPECT_EQ(dest.isOk(), c.ok) << c.array;
    // The kind listed for an invalid row is not compared.
    if (dest.isOk()) {
      EXPECT_EQ(dest.getKind(), c.kind) << c.array;
    }
    EXPECT_EQ(errors.messages(), c.messages) << c.array;
    for (const auto& report : errors.reports()) {
      EXPECT_EQ(report.category, errSyntaxWarning);
      EXPECT_EQ(report.position, -1);
    }
  }
}

TEST(LinkDest, FitRKeepsItsRectangle) {
  const LinkDest dest = destOf("[0 /FitR 1 2 3.5 4]");
  ASSERT_TRUE(dest.isOk());
  EXPECT_EQ(dest.getKind(), LinkDestKind::FitR);
  EXPECT_EQ(dest.getLeft(), 1);
  EXPECT_EQ(dest.getBottom(), 2);
  EXPECT_EQ(dest.getRight(), 3.5);
  EXPECT_EQ(dest.getTop(), 4);
}

}  // namespace
