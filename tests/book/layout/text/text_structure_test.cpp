#include <gtest/gtest.h>

#include <algorithm>

#include "text_book.h"

namespace {

using texttest::lines;
using texttest::PageSpec;
using texttest::Run;
using texttest::TextBook;
using texttest::textDocument;

// A heading over two columns of ten-point text, the right column drawn first.
PageSpec twoColumnPage() {
  PageSpec page;
  const std::vector<std::string> left = {"alpha beta gamma delta epsilon zeta", "eta theta iota kappa lambda mu",
                                         "nu xi omicron pi rho sigma tau.", "upsilon phi chi psi omega ends."};
  const std::vector<std::string> right = {"one two three four five six seven", "eight nine ten eleven twelve",
                                          "thirteen fourteen fifteen sixteen.", "seventeen eighteen nineteen."};
  page.runs = lines(265, 650, 10, 12, right);
  for (const Run& run : lines(72, 650, 10, 12, left)) page.runs.push_back(run);
  page.runs.push_back({72, 700, 20, "A Heading That Spans Both Of The Columns", "F2"});
  return page;
}

TEST(TextStructureTest, TwoColumnsWrittenRightFirstReadHeadingLeftRight) {
  const std::string expected =
      "A Heading That Spans Both Of The Columns\r\n"
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau.\r\n"
      "upsilon phi chi psi omega ends.%s"
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen.\r\n"
      "seventeen eighteen nineteen.";
  PageSpec rightFirst = twoColumnPage();
  PageSpec leftFirst = rightFirst;
  std::rotate(leftFirst.runs.begin(), leftFirst.runs.begin() + 4, leftFirst.runs.begin() + 8);
  TextBook text(textDocument({rightFirst, leftFirst}));
  auto withBreak = [&](const char* between) {
    std::string out = expected;
    return out.replace(out.find("%s"), 2, between);
  };
  // Drawn right first, the two columns are two sets, read left to right with a paragraph break between them.
  EXPECT_EQ(text.copy(1), withBreak("\r\n"));
  // Drawn left first they are one set, and the paragraph runs on from the left column into the right one.
  EXPECT_EQ(text.copy(2), withBreak(" "));

  // Drawn left column first, the columns make one set of two; the heading stays outside it and reads first.
  TextPageAccess entry = text.engine().GetPageEntry(2, true, true);
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->sections().size(), 2u);
  EXPECT_LT(entry->sections()[0]->box.x2, entry->sections()[1]->box.x1);
  ASSERT_EQ(entry->blockTree()->size(), 2u);
  EXPECT_FALSE((*entry->blockTree())[0]->IsContainer());
  EXPECT_EQ((*entry->blockTree())[1]->memberCount, 2);
}

}  // namespace
