#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "book/layout/text/text_structure_rules.h"
#include "support/pdf_builder.h"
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

// Two lines of a paragraph, ten points apart from baseline to baseline by the leading.
std::string twoLines(const std::string& first, const std::string& second, double leading = 12) {
  return textDocument({{lines(72, 700, 10, leading, {first, second})}});
}

TEST(TextStructureTest, LineEndsCopyAsSpacesBreaksOrJoinedWords) {
  struct Case {
    const char *first, *second, *copied;
  } cases[] = {
      {"we can co-", "operate today", "we can cooperate today"},
      {"pages 12-", "13 follow", "pages 12-13 follow"},
      {"see item-", "9 here", "see item-9 here"},
      {"we met Mr.", "Smith today", "we met Mr. Smith today"},
      {"we met him.", "Smith today", "we met him.\r\nSmith today"},
      {"a list follows", "\xB7 with a bullet", "a list follows\r\n\xC2\xB7 with a bullet"},
  };
  for (const Case& c : cases) {
    TextBook text(twoLines(c.first, c.second));
    EXPECT_EQ(text.copy(1), c.copied) << c.first;
  }
}

TEST(TextStructureTest, LinesTwoAndAHalfSizesApartStartANewParagraph) {
  for (const auto& [leading, paragraphs, copied] : {std::tuple{24.0, 1u, "first line here second line here"},
                                                    std::tuple{26.0, 2u, "first line here\r\nsecond line here"}}) {
    TextBook text(twoLines("first line here", "second line here", leading));
    EXPECT_EQ(text.copy(1), copied);
    TextPageAccess entry = text.engine().GetPageEntry(1, true, true);
    EXPECT_EQ(entry->paragraphs().size(), paragraphs) << leading;
  }
}

TEST(TextStructureTest, LinesEndingInNumbersReadAsAListUnlessTheParagraphEndsASentence) {
  const std::vector<std::string> contents = {"Introduction 1", "Methods 5", "Results 9"};
  TextBook list(textDocument({{lines(72, 700, 10, 12, contents)}}));
  EXPECT_EQ(list.copy(1), "Introduction 1\r\nMethods 5\r\nResults 9");
  TextBook prose(textDocument({{lines(72, 700, 10, 12, {"Introduction 1", "Methods 5", "Results 9."})}}));
  EXPECT_EQ(prose.copy(1), "Introduction 1 Methods 5 Results 9.");
}

TEST(TextStructureTest, ArabicLinesAreTurnedIntoReadingOrder) {
  const texttest::UnicodeMap arabic = {{'A', "0627"}, {'B', "0628"}, {'C', "062A"}};
  TextBook text(textDocument({{{{72, 700, 12, "AB C", "F3"}, {72, 650, 12, "AB", "F3"}}}}, {}, arabic));
  EXPECT_EQ(text.copy(1), "\u062A \u0628\u0627\r\n\u0628\u0627");
  TextPageAccess entry = text.engine().GetPageEntry(1, true, true);
  ASSERT_EQ(entry->wordCount(), 3);
  // The line end moves to the new last word of the line; a single word keeps it.
  EXPECT_FALSE(entry->words()[0]->flags & text_flag::kLineEnd);
  EXPECT_TRUE(entry->words()[1]->flags & text_flag::kLineEnd);
  EXPECT_TRUE(entry->words()[2]->flags & text_flag::kLineEnd);
  EXPECT_EQ(entry->paragraphs()[0]->rightToLeft, 2);
}

// A page whose thread runs through a bead on the right half, then one on the left half.
std::string articleDocument(const PageSpec& page) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve(), tree = pdf.reserve(), pageObject = pdf.reserve(), thread = pdf.reserve();
  const int right = pdf.reserve(), left = pdf.reserve();
  const std::string resources = texttest::fontResources(pdf);
  const int content = pdf.stream("", texttest::pageContent(page));
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  pdf.object(right, "<< /Type /Bead /T " + ref(thread) + " /N " + ref(left) + " /V " + ref(left) + " /P " +
                        ref(pageObject) + " /R [300 400 560 720] >>");
  pdf.object(left, "<< /Type /Bead /T " + ref(thread) + " /N " + ref(right) + " /V " + ref(right) + " /P " +
                       ref(pageObject) + " /R [50 400 295 720] >>");
  pdf.object(thread, "<< /Type /Thread /F " + ref(right) + " /I << /Title (story) >> >>");
  pdf.object(pageObject, "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792] /Contents " + ref(content) +
                             " " + resources + " /B [" + ref(right) + " " + ref(left) + "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + ref(pageObject) + "] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /Threads [" + ref(thread) + "] >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST(TextStructureTest, ArticleBeadsReadInThreadOrderBetweenWhatLiesOutsideThem) {
  PageSpec page;
  page.runs = {{72, 100, 10, "a footer below"},    {72, 650, 10, "left bead text."}, {72, 750, 10, "a title above"},
               {320, 650, 10, "right bead text."}, {320, 700, 10, "same baseline"},  {72, 700, 10, "same baseline"}};
  TextBook text(articleDocument(page));
  // The story runs on from the first bead into the second.
  EXPECT_EQ(text.copy(1),
            "a title above\r\nsame baseline\r\nright bead text. same baseline\r\nleft bead text.\r\n"
            "a footer below");
  // Words in two beads never share a line, even on one baseline.
  const std::shared_ptr<CTextPageCacheEntry> raw = text.engine().ExtractPage(1);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->lineCount(), 6);
}

TEST(TextStructureTest, EveryExtractionOfACrowdedPageReadsInTheSameOrder) {
  // Overlapping one-line paragraphs of mixed sizes make the block comparisons disagree with one another; there are
  // just few enough of them to be grouped pair by pair.
  PageSpec page;
  for (int i = 0; i < 190; ++i) {
    const double x = 20 + (i * 37) % 520, y = 40 + (i * 53) % 720;
    page.runs.push_back({x, y, 6.0 + i % 7, "w" + std::to_string(i) + " x"});
  }
  TextBook text(textDocument({page}));
  const std::string first = text.copy(1);
  text.engine().FlushCache();
  EXPECT_EQ(text.copy(1), first);
  for (int i = 0; i < 190; ++i) EXPECT_NE(first.find("w" + std::to_string(i) + " "), std::string::npos) << i;
}

TEST(TextStructureTest, ColumnsOfVerticalWritingReadRightToLeft) {
  auto block = [](double x1, double x2, bool vertical) {
    TextBlock b;
    b.box = {x1, 100, x2, 400};
    b.vertical = vertical;
    b.fontSize = 10;
    return b;
  };
  const TextBlock left = block(100, 120, true), right = block(200, 220, true);
  EXPECT_GT(text_structure::CompareBlocksVertical(left, right), 0);
  EXPECT_LT(text_structure::CompareBlocksVertical(right, left), 0);
  const TextBlock leftH = block(100, 120, false), rightH = block(200, 220, false);
  EXPECT_LT(text_structure::CompareBlocksVertical(leftH, rightH), 0);
  text_structure::BlockList list = {const_cast<TextBlock*>(&left), const_cast<TextBlock*>(&right)};
  text_structure::SortBlocks(list, true);
  EXPECT_EQ(list.front(), &right);
}

}  // namespace
