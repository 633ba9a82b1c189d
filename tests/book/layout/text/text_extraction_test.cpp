/*
 * Tests the text layer from its geometry up to the engine: the turn between page and text space,
 * distances to baselines, the page cache, line breaking, text from glyph names, and the lifetime
 * of cached entries. The first tests call the classes and functions directly; the later ones build
 * a PDF in memory and read it through a TextBook. Pages count from 1.
 */
#include <gtest/gtest.h>

#include "book/layout/images/book_page_images.h"
#include "book/layout/text/text_page_cache.h"
#include "engine/core/articles/articles.h"
#include "engine/graphics/font/config/global_params.h"
#include "support/pdf_builder.h"
#include "text_book.h"

namespace {

using texttest::PageSpec;
using texttest::TextBook;
using texttest::textDocument;

TEST(TextSpaceTest, PagePointsTurnWithThePageAndBack) {
  const PDFRectangle box{10, 20, 210, 320};
  // The box is 200 by 300, and the point lies 50 from its left edge and 80 from its bottom.
  // Upright, y flips to 320 - 100 = 220; at 90 degrees the two distances swap to (80, 50); 450 is
  // the same quarter turn as 90.
  struct Case {
    int rotation;
    TextSpacePoint text;  // of the page point (60, 100)
  } cases[] = {{0, {50, 220}}, {90, {80, 50}}, {180, {150, 80}}, {270, {220, 150}}, {450, {80, 50}}};
  for (const Case& c : cases) {
    const TextSpace space(box, c.rotation);
    const TextSpacePoint t = space.PageToTextPoint(60, 100);
    EXPECT_DOUBLE_EQ(t.x, c.text.x) << c.rotation;
    EXPECT_DOUBLE_EQ(t.y, c.text.y) << c.rotation;
    const TextSpacePoint back = space.TextToPagePoint(t.x, t.y);
    EXPECT_DOUBLE_EQ(back.x, 60) << c.rotation;
    EXPECT_DOUBLE_EQ(back.y, 100) << c.rotation;
  }
}

TEST(TextSpaceTest, NearlyLevelBaselinesMeasureAsLevel) {
  EXPECT_DOUBLE_EQ(SnappedDistance({0, 0}, {30, 2}), 30);
  EXPECT_DOUBLE_EQ(SnappedDistance({0, 0}, {3, 4}), 5);
  // The exact distance is about 11.5, but the line is level enough to count as flat at the y of
  // its first point, which gives 12. The 45-degree line below is measured exactly.
  EXPECT_DOUBLE_EQ(SnappedPointLineDistance({0, 0}, {100, 1}, {50, 12}), 12);
  EXPECT_NEAR(SnappedPointLineDistance({0, 0}, {10, 10}, {0, 10}), 7.0710678, 1e-6);
  // Text space has y downwards: glyph tops lie at smaller y.
  EXPECT_TRUE(IsAboveBaseline({0, 100}, {50, 100}, {10, 90}));
  EXPECT_FALSE(IsAboveBaseline({0, 100}, {50, 100}, {10, 110}));
  // The side depends on the direction of the baseline: run from right to left, as in upside-down
  // text, it has the larger y above it.
  EXPECT_TRUE(IsAboveBaseline({50, 100}, {0, 100}, {10, 110}));
}

TEST(TextPageCacheTest, KeepsTheTwentyMostRecentPagesAndSharesWhatItLetsGo) {
  CTextPageCache cache;
  for (int page = 1; page <= 20; ++page)
    cache.Insert(page, std::make_shared<CTextPageCacheEntry>(nullptr, page, nullptr));
  ASSERT_TRUE(cache.Lookup(1));  // page 1 is now the most recent; page 2 the least
  const std::shared_ptr<CTextPageCacheEntry> held = cache.Lookup(2);
  cache.Lookup(1);
  // A lookup counts as a use, and fetching held made page 2 the newest. Touching page 1 and then 3
  // to 20 leaves page 2 the oldest again, so inserting page 21 evicts it.
  for (int page = 3; page <= 20; ++page) cache.Lookup(page);
  cache.Insert(21, std::make_shared<CTextPageCacheEntry>(nullptr, 21, nullptr));
  EXPECT_EQ(cache.size(), 20);
  EXPECT_FALSE(cache.Lookup(2));
  EXPECT_TRUE(cache.Lookup(1));
  EXPECT_EQ(held->page(), 2);  // a holder keeps its entry after the cache let it go

  auto replacement = std::make_shared<CTextPageCacheEntry>(nullptr, 5, nullptr);
  // Inserting under a page that is already cached replaces its entry.
  cache.Insert(5, replacement);
  EXPECT_EQ(cache.Lookup(5), replacement);
  EXPECT_TRUE(cache.Remove(5));
  EXPECT_FALSE(cache.Remove(5));
}

int linesOf(TextBook& text, int page) {
  const std::shared_ptr<CTextPageCacheEntry> entry = text.engine().ExtractPage(page);
  // -1 keeps a page without an entry apart from a page with no lines.
  return entry ? entry->lineCount() : -1;
}

TEST(TextExtractionTest, LinesBreakAtTurnsAndAtLargeHeadingsButNotAtInitials) {
  // In order: a turn of 1 degree stays on the line and one of 2 degrees breaks it; a single
  // 30-point letter joins its 10-point text while a 30-point word does not; the last page is
  // empty.
  std::vector<PageSpec> pages = {
      {{{72, 700, 10, "level"}, {100, 700, 10, "tilted", "F1", 1}}},
      {{{72, 700, 10, "level"}, {100, 700, 10, "tilted", "F1", 2}}},
      {{{72, 700, 30, "T"}, {92, 700, 10, "he story goes on"}}},
      {{{72, 700, 30, "Heading"}, {220, 700, 10, "body text"}}},
      {{}},
  };
  TextBook text(textDocument(pages));
  EXPECT_EQ(linesOf(text, 1), 1);
  EXPECT_EQ(linesOf(text, 2), 2);
  EXPECT_EQ(linesOf(text, 3), 1);
  EXPECT_EQ(linesOf(text, 4), 2);

  const std::shared_ptr<CTextPageCacheEntry> empty = text.engine().ExtractPage(5);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->words().empty());
  ASSERT_TRUE(empty->lineStarts());
  EXPECT_TRUE(empty->lineStarts()->empty());
  EXPECT_TRUE(empty->articleIds().empty());
  // An empty page still has an entry with empty lists, whereas a page number outside the document
  // gives none, and its access holds no lock.
  EXPECT_FALSE(text.engine().ExtractPage(6));
  EXPECT_FALSE(text.engine().GetPageEntry(0, true, true).holdsLock());
}

// Codes that a font's encoding names "fi", "braceleft" and "braceright": the text comes from the glyph names.
std::string namedGlyphsDocument() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  // The differences start at code 65, so A is fi, B the left brace and C the right one; the string
  // BAC therefore reads as {fi}.
  const int font = pdf.object(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /fi /braceleft /braceright] "
      ">> >>");
  const int content = pdf.stream("", "BT /F1 12 Tf 72 700 Td (BAC) Tj ET\n");
  const int page =
      pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                 std::to_string(content) + " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// A process that opens books before (or without) the program's engine settings, as a tool or a test does, still
// reads text by its glyph names: the ligature as its letters, the braces as braces.
TEST(TextExtractionTest, GlyphNamesGiveTheTextWithoutTheProgramsSettings) {
  GlobalParams* const settings = globalParams;
  globalParams = nullptr;
  {
    // The inner block destroys the book before the settings return. The pointer is shared by the
    // whole process, so a check that left the test early, as ASSERT does, would leave it null for
    // later tests.
    TextBook text(namedGlyphsDocument());
    EXPECT_EQ(text.copy(1), "{fi}");
  }
  globalParams = settings;
}

TEST(TextExtractionTest, EntriesAreCachedAnalysedOnceAndDroppedWhenThePageChanges) {
  TextBook text(textDocument({{{{72, 700, 10, "some words here"}}}, {{{72, 700, 10, "page two"}}}}));
  // Kept only to compare addresses: the same address in the next block shows that analysis works
  // on the cached entry instead of making a second one.
  const CTextPageCacheEntry* first = nullptr;
  {
    TextPageAccess entry = text.engine().GetPageEntry(1, true, false);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry.holdsLock());
    EXPECT_FALSE(entry->analysed());
    first = &*entry;
  }
  {
    TextPageAccess entry = text.engine().GetPageEntry(1, true, true);
    EXPECT_EQ(&*entry, first);
    EXPECT_TRUE(entry->analysed());
  }
  // An entry made without the cache lives only as long as its access.
  std::weak_ptr<CTextPageCacheEntry> uncached;
  {
    TextPageAccess entry = text.engine().GetPageEntry(2, false, false);
    uncached = entry.shared();
  }
  EXPECT_TRUE(uncached.expired());
  // The access is a temporary that ends with this statement, so the cache alone keeps the entry
  // alive; an access still held would stop the weak pointer from expiring.
  std::weak_ptr<CTextPageCacheEntry> cached = text.engine().GetPageEntry(1, true, false).shared();
  text.engine().InvalidatePage(1);
  EXPECT_TRUE(cached.expired());
  EXPECT_NE(&*text.engine().GetPageEntry(1, true, false), nullptr);

  // A change of the page's content drops its text with its images.
  cached = text.engine().GetPageEntry(1, true, false).shared();
  // The entry was fetched afresh just before, since the old pointer had already expired and would
  // pass the check regardless. Here the text must go without a call to InvalidatePage.
  text.book().PageImages().PurgePageImages(1, false, 0, 0, 0, 0);
  EXPECT_TRUE(cached.expired());
}

}  // namespace
