/*
 * Checks how cache and temporary paths are formed, then how a drawn book finds the word under a
 * window point and takes its lock more than once.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "book/core/facade/pdf_book.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/layout/drawing/draw_fixture.h"
#include "engine/graphics/text/text_word.h"

TEST(BookUtility, CacheFilePathsNameAddressesWithoutRegardToCase) {
  const QString plain = GetCacheFilePath("http://example.org/Book.pdf", {});
  EXPECT_EQ(plain, GetAppTempDir() + "/" + MakeUrlCacheFileName("http://example.org/Book.pdf"));
  EXPECT_EQ(plain.size(), GetAppTempDir().size() + 1 + 32);
  EXPECT_EQ(GetCacheFilePath("HTTP://EXAMPLE.ORG/book.PDF", ".bmk"), plain + ".bmk");
  EXPECT_FALSE(QFileInfo::exists(plain));

  // The call leaves an empty file behind the name it returns, so the test deletes both at the end.
  const QString copy = MakeTempCopyPath(), other = MakeTempCopyPath();
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_NE(copy, other);
  EXPECT_TRUE(QFileInfo(copy).isFile());
  EXPECT_EQ(QFileInfo(copy).size(), 0);
  EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(GetAppTempDir()).absoluteFilePath());
  QFile::remove(copy);
  QFile::remove(other);
}

TEST(BookUtility, FindsTheWordUnderAPointAndLocksTheDocument) {
  drawtest::DrawnBook drawn(booktest::helveticaAndKoreanDocument(), 1, 100, {900, 1100});
  CPDFBook& book = drawn.book();
  EXPECT_EQ(book.FindTextAt(-50000, -50000), nullptr);
  // Somewhere in the upper text line of the page.
  const QRect page = book.GetPageWindowRect(1);
  std::shared_ptr<const TextWord> word;
  // Steps down in rows 4 apart and stops at the first hit, so no exact text position is needed.
  for (int y = page.y(); y < page.y() + page.height() / 2 && !word; y += 4) word = book.FindTextAt(page.x() + 80, y);
  EXPECT_NE(word, nullptr);
  book.Lock();
  // Taken again on the same thread, so the lock must nest; each Lock has its own Unlock.
  book.Lock();
  book.Unlock();
  book.Unlock();
  EXPECT_GE(book.ResetPageLinksLocked(0), 0);
}
