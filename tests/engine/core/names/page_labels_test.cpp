/*
 * Checks how a page number becomes label text and how a label tree is read from a PDF. The first
 * tests build a range by hand and compare its text, once as a returned string and once as units
 * written into a caller's buffer. The later ones write objects with PdfBuilder, read them back
 * through a BuilderTable and ask PageLabels which range covers a page. Pages passed in count from
 * 1, while a range's first counts from 0, as the keys of the tree do.
 */
#include "engine/core/names/page_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "support/builder_table.h"
#include "support/pdf_builder.h"

namespace {

// Narrows unit by unit, so it is faithful for ASCII labels; the label with U+00C4 is compared as
// UTF-16 instead.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

PageLabelRange range(PageLabelStyle style, int start, std::u16string prefix = {}, int first = 0) {
  PageLabelRange r;
  r.first = first;
  r.style = style;
  r.start = start;
  r.prefix = std::move(prefix);
  return r;
}

TEST(PageLabelRange, FormatsEachStyle) {
  struct Case {
    PageLabelRange range;
    int page;
    std::string label;
  };
  // The number shown is start + (page - 1) - first: start 1, first 10 and page 12 give 1 + 11 - 10
  // = 2. Roman numerals end at 3999, and 4000 or 0 come out in decimal. Letters repeat after Z, so
  // 27 is aa and 28 is BB.
  const Case cases[] = {
      {range(PageLabelStyle::LowerRoman, 4, u"A-"), 1, "A-iv"},
      {range(PageLabelStyle::UpperRoman, 1944), 1, "MCMXLIV"},
      {range(PageLabelStyle::UpperRoman, 3999), 1, "MMMCMXCIX"},
      {range(PageLabelStyle::UpperRoman, 4000), 1, "4000"},
      {range(PageLabelStyle::LowerRoman, 0), 1, "0"},
      {range(PageLabelStyle::Decimal, 1, {}, 10), 12, "2"},
      {range(PageLabelStyle::Decimal, -3), 1, "-3"},
      {range(PageLabelStyle::LowerLetters, 27), 1, "aa"},
      {range(PageLabelStyle::UpperLetters, 28), 1, "BB"},
      {range(PageLabelStyle::UpperLetters, 26), 1, "Z"},
      {range(PageLabelStyle::None, 7, u"Cover"), 1, "Cover"},
      // Letters for numbers below 1, or so large that the text would run long, are shown in decimal; the
      // number is computed in 64 bits, so a huge start neither wraps nor builds a huge text.
      {range(PageLabelStyle::LowerLetters, 0), 1, "0"},
      {range(PageLabelStyle::UpperLetters, 2147483647), 3, "2147483649"},
      {range(PageLabelStyle::LowerLetters, -2147483647 - 1), 1, "-2147483648"},
      {range(PageLabelStyle::Decimal, 2147483647), 2, "2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(c.range.label(c.page)), c.label) << c.label;
  }
}

TEST(PageLabelRange, WritesIntoABufferOfLimitedCapacity) {
  const PageLabelRange r = range(PageLabelStyle::Decimal, 12, u"Page ");  // "Page 12", 7 units
  // A null buffer asks for the length alone.
  EXPECT_EQ(r.formatLabel(1, nullptr, 0), 7);

  // The fifth unit lies beyond the capacity of 4 passed below and must stay x.
  char16_t small[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(r.formatLabel(1, small, 4), 4);
  EXPECT_EQ(std::u16string(small, 5), u"Pagex");  // no terminator without room for it

  char16_t large[10];
  // With x everywhere, the comparison below stops after seven units only if formatLabel wrote the
  // terminator.
  std::fill(std::begin(large), std::end(large), u'x');
  EXPECT_EQ(r.formatLabel(1, large, 10), 7);
  EXPECT_EQ(std::u16string(large), u"Page 12");

  // A real buffer of capacity 0 returns 0 units written, unlike the null buffer, which returns 7.
  char16_t none[1] = {u'x'};
  EXPECT_EQ(r.formatLabel(1, none, 0), 0);
  EXPECT_EQ(none[0], u'x');
}

TEST(PageLabels, ReadsTheTreeKidsFirstAndFindsTheCoveringRange) {
  PdfBuilder pdf;
  const int kid = pdf.object("<< /Nums [0 << /S /r >> 5 << /S /D /P (A-) /St 4 >>] >>");
  // A kid that leads back to itself, and a key that is no integer, end their part of the walk.
  const int loop = pdf.reserve();
  pdf.object(loop, "<< /Kids [" + std::to_string(loop) + " 0 R] /Nums [9 << /S /A >> (x) << /S /a >> 12 << >>] >>");
  const int root = pdf.object("<< /Kids [" + std::to_string(kid) + " 0 R " + std::to_string(loop) + " 0 R] >>");
  BuilderTable table(pdf);

  const PageLabels labels(table.fetch(root), &table);
  // The keys 0, 5 and 9 make the three ranges; the string (x) stops the reading before key 12.
  ASSERT_EQ(labels.ranges().size(), 3u);
  EXPECT_EQ(labels.findRange(5)->first, 0);
  EXPECT_EQ(narrow(labels.findRange(5)->label(5)), "v");
  EXPECT_EQ(labels.findRange(6)->first, 5);
  EXPECT_EQ(narrow(labels.findRange(6)->label(6)), "A-4");
  EXPECT_EQ(narrow(labels.findRange(10)->label(10)), "A");
  // Page 40 has index 39, which is 30 past key 9, so its number is 31 = 26 + 5: the fifth letter,
  // twice.
  EXPECT_EQ(narrow(labels.findRange(40)->label(40)), "EE");
}

TEST(PageLabels, NoRangeBeforeTheFirstKey) {
  PdfBuilder pdf;
  // Key 2 is the third page, so pages 1 and 2 have no range. Without /St the numbers start at 1.
  const int root = pdf.object("<< /Nums [2 << /S /D /P <FEFF00C4> >>] >>");
  BuilderTable table(pdf);
  const PageLabels labels(table.fetch(root), &table);
  EXPECT_EQ(labels.findRange(2), nullptr);
  ASSERT_NE(labels.findRange(3), nullptr);
  EXPECT_EQ(labels.findRange(3)->label(3), u"\u00c41");

  EXPECT_TRUE(PageLabels(Object::null(), &table).empty());
  EXPECT_EQ(PageLabels().findRange(1), nullptr);
}

}  // namespace
