#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "app/view/commands/view_commands.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

std::int64_t saveCopy(ShownView& shown, const QString& answer) {
  shown.host().saveCopyAnswer = answer;
  shown.host().forwarded.clear();
  shown.host().forwardedNumbers.clear();
  shown.view().executeCommand(view_command::kSaveCopy);
  return shown.host().lastNumber(BookNotification::kDocumentSaving);
}

}  // namespace

// A copy goes to another file, also one whose name differs only in case, and the book stays on its own file;
// cancelling the question reports 0.
TEST(ViewSaveCopy, WritesACopyElsewhereAndReportsTheResult) {
  ShownView shown(booktest::pagesDocument(2), 1);
  const std::string original = booktest::readFile(shown.path());
  const QString copy = shown.surroundings().path("BOOK.pdf");
  EXPECT_EQ(saveCopy(shown, copy), 1);
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(booktest::readFile(shown.path()), original);
  EXPECT_EQ(shown.book().GetFilePath(), shown.path());
  EXPECT_EQ(saveCopy(shown, QString()), 0);
}

// The open file under another spelling is the same file: unchanged, nothing is written; changed, it is saved in
// place (the link is not replaced by a copy) and the book is no longer modified.
TEST(ViewSaveCopy, OntoTheOpenFileSavesItInPlaceWhenModified) {
  ShownView shown(booktest::pagesDocument(2), 1);
  const QString link = shown.surroundings().path("link.pdf");
  ASSERT_TRUE(QFile::link(shown.path(), link));
  const QString otherSpelling = shown.surroundings().folder() + "/./book.pdf";
  const std::string original = booktest::readFile(shown.path());
  EXPECT_EQ(saveCopy(shown, otherSpelling), -1) << "nothing to do, nothing reported";
  EXPECT_EQ(booktest::readFile(shown.path()), original);

  shown.book().SetModified(true);
  EXPECT_EQ(saveCopy(shown, link), 1);
  EXPECT_FALSE(shown.book().IsModified());
  EXPECT_FALSE(shown.host().documentModified);
  EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link still leads to it";
}
