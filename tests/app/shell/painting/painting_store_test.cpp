/*
 * Tests the store that keeps the pen settings and one painted picture per page, and the naming
 * rules for its folders and files. Pictures live in memory between Load() and Save(); Save()
 * writes them as numbered PNG files in a folder named after the document's key. The fixture gives
 * the store a temporary root, and the tests look at the disk directly, so stray, missing and
 * half-written files are noticed. Deleting works on the files by key and page.
 */
#include "app/shell/painting/painting_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>

#include "app/shell/painting/color_ref_to_argb.h"
#include "app/shell/painting/painting_folder.h"

namespace {

// A transparent picture with one filled rectangle. QRect's bottom() and right() are the last row
// and column inside it, hence the <= in the loops.
QImage Painted(QSize size, QRect spot, QColor colour) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  for (int y = spot.top(); y <= spot.bottom(); ++y)
    for (int x = spot.left(); x <= spot.right(); ++x) picture.setPixelColor(x, y, colour);
  return picture;
}

// The single byte is no valid PNG, so such a file exists but cannot be read as a picture.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// Every file below the folder, by its path relative to it.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

class PaintingStoreTest : public ::testing::Test {
 protected:
  // Where the store is expected to write below its root; some tests put files there themselves.
  QString painting() const { return root_.path() + "/DorodOdiziz3.0/Painting"; }

  QTemporaryDir root_;
  CPaintingToolData store_{root_.path()};
};

// The lowest byte of the input is red: 0x00A332EF has red EF, green 32 and blue A3, which gives
// 0xFFEF32A3.
TEST(ColorRefToArgbTest, SwapsRedAndBlueAndMakesItOpaque) {
  EXPECT_EQ(colorRefToArgb(0x000E0EFF), 0xFFFF0E0Eu);
  EXPECT_EQ(colorRefToArgb(0x0000FCFF), 0xFFFFFC00u);
  EXPECT_EQ(colorRefToArgb(0x00000000), 0xFF000000u);
  EXPECT_EQ(colorRefToArgb(0x00A332EF), 0xFFEF32A3u);
}

// A dot is escaped only at the start, so "../../x" becomes "%2E.%2F..%2Fx" and can neither climb
// nor be hidden. The percent sign is escaped too, or the key "%2E" could share a folder with
// another key. Other characters are written as their UTF-8 bytes.
TEST(PaintingFolderTest, KeysBecomeOnePlainFolderName) {
  const struct {
    const char* key;
    const char* folder;
  } cases[] = {
      {"3F2A9C00ab", "3F2A9C00ab"},   {"a-b_c.d", "a-b_c.d"},        {"../../x", "%2E.%2F..%2Fx"},
      {".hidden", "%2Ehidden"},       {"a/b\\c", "a%2Fb%5Cc"},       {"50%", "50%25"},
      {"with space", "with%20space"}, {"\xED\x95\x9C", "%ED%95%9C"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(painting_folder::FolderNameForKey(QString::fromUtf8(c.key)), QString::fromLatin1(c.folder)) << c.key;
}

// Only the names the store writes stand for a page, so a stray "03.png" cannot cover page 3's picture.
TEST(PaintingFolderTest, OnlyPlainPageNumbersNameAPicture) {
  // Page 0 means the name is not a picture's. The last name is too large for an int and must not
  // wrap round to some page.
  const struct {
    const char* name;
    int page;
  } cases[] = {{"3.png", 3}, {"125.png", 125}, {"03.png", 0}, {"+3.png", 0}, {" 3.png", 0},
               {"0.png", 0}, {"-2.png", 0},    {"3a.png", 0}, {".png", 0},   {"99999999999.png", 0}};
  for (const auto& c : cases) EXPECT_EQ(painting_folder::PageOfFileName(QString::fromLatin1(c.name)), c.page) << c.name;
}

TEST_F(PaintingStoreTest, StartsWithTheDefaultPenAndAnEmptyPageMap) {
  EXPECT_EQ(store_.GetColor(), 0x000E0EFFu);
  EXPECT_EQ(store_.GetWidth(), 21);
  EXPECT_EQ(store_.IsPaletteOpen(), 0);
  EXPECT_TRUE(store_.HasPageMap());
  EXPECT_EQ(store_.GetPage(1), nullptr);
}

TEST_F(PaintingStoreTest, SavedPagesComeBackWithTheirPixelsAndOthersKeepTheirFiles) {
  store_.Load("doc");
  store_.SetPage(3, Painted({612, 792}, {10, 20, 5, 5}, QColor(255, 0, 0, 192)));
  store_.SetPage(5, Painted({792, 612}, {700, 600, 3, 3}, QColor(0, 0, 255, 255)));
  QDir().mkpath(painting() + "/doc");
  // Page 7 is not in the store, so Save() must leave its file alone.
  Touch(painting() + "/doc/7.png");
  ASSERT_TRUE(store_.Save("doc"));
  EXPECT_EQ(FilesBelow(painting()), QStringList({"doc/3.png", "doc/5.png", "doc/7.png"}));
  const QImage three(painting() + "/doc/3.png");
  EXPECT_EQ(three.size(), QSize(612, 792));
  EXPECT_TRUE(three.hasAlphaChannel());
  EXPECT_EQ(three.depth(), 32);

  CPaintingToolData again(root_.path());
  again.Load("doc");
  ASSERT_NE(again.GetPage(3), nullptr);
  ASSERT_NE(again.GetPage(5), nullptr);
  EXPECT_EQ(again.GetPage(7), nullptr);  // not a picture
  // The spot covers x 10 to 14 and y 20 to 24, so this pixel lies inside it. Its alpha of 192
  // shows that half-transparent paint survives the file.
  EXPECT_EQ(again.GetPage(3)->pixelColor(12, 22), QColor(255, 0, 0, 192));
  EXPECT_EQ(again.GetPage(3)->pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(again.GetPage(5)->pixelColor(701, 601), QColor(0, 0, 255));
}

// A picture the file-size limit below cannot hold: noise does not compress.
QImage Noise(QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  // The fixed seed gives the same noise on every run. Full alpha keeps any random colour valid in
  // a premultiplied format.
  QRandomGenerator random(7);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, random.generate() | 0xFF000000u);
  return picture;
}

TEST_F(PaintingStoreTest, AFailedWriteKeepsThePictureSavedBefore) {
  store_.Load("doc");
  store_.SetPage(3, Painted({60, 80}, {10, 20, 5, 5}, Qt::red));
  ASSERT_TRUE(store_.Save("doc"));
  QFile saved(painting() + "/doc/3.png");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();

  // The disk takes no file larger than 64 KiB while the new picture is written.
  store_.SetPage(3, Noise({300, 300}));
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered, so the process may raise it again without special rights.
  const rlimit full = limit;
  limit.rlim_cur = 64 * 1024;
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
  // into a failed write that Save() can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Kept in a variable so that the limit and the signal handler are restored before anything is
  // checked.
  const bool written = store_.Save("doc");
  setrlimit(RLIMIT_FSIZE, &full);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before);
  // The listing includes hidden files, so a temporary file left by the failed write would show up
  // here.
  EXPECT_EQ(FilesBelow(painting()), QStringList({"doc/3.png"}));
}

TEST_F(PaintingStoreTest, NothingIsWrittenForAnEmptyStoreOrWithoutAPageMap) {
  ASSERT_TRUE(store_.Save("doc"));
  EXPECT_FALSE(QDir(painting()).exists());
  store_.Clear();
  // After Clear() the store takes no pages, and saving then still counts as a success.
  store_.SetPage(1, Painted({10, 10}, {1, 1, 1, 1}, Qt::red));
  EXPECT_EQ(store_.GetPage(1), nullptr);
  ASSERT_TRUE(store_.Save("doc"));
  EXPECT_FALSE(QDir(painting()).exists());
}

TEST_F(PaintingStoreTest, AKeyThatClimbsStaysOneFolderInsidePainting) {
  store_.Load("../../x");
  store_.SetPage(1, Painted({10, 10}, {1, 1, 1, 1}, Qt::red));
  ASSERT_TRUE(store_.Save("../../x"));
  // Listed from the root, because joined unescaped to the Painting folder this key would lead to
  // "x" directly below the root.
  EXPECT_EQ(FilesBelow(root_.path()), QStringList({"DorodOdiziz3.0/Painting/%2E.%2F..%2Fx/1.png"}));
}

// Without a key the picture is looked for in the Painting folder itself. Neither "30.png", which
// starts with the same digit, nor the same page in a subfolder may go with it.
TEST_F(PaintingStoreTest, ErasingAPageWithoutAKeyDeletesOnlyItsNumberedPicture) {
  QDir().mkpath(painting() + "/other");
  for (const char* name : {"3.png", "3.txt", "30.png", "other/3.png"}) Touch(painting() + "/" + name);
  store_.DeletePageFile("", 3);
  EXPECT_EQ(FilesBelow(painting()), QStringList({"3.txt", "30.png", "other/3.png"}));
  store_.DeletePageFile("other", 3);
  EXPECT_EQ(FilesBelow(painting()), QStringList({"3.txt", "30.png"}));
}

TEST_F(PaintingStoreTest, DeletingAllFilesOfAKeyKeepsItsFolders) {
  QDir().mkpath(painting() + "/doc/inner");
  for (const char* name : {"doc/1.png", "doc/notes", "doc/inner/2.png"}) Touch(painting() + "/" + name);
  store_.DeleteAllFiles("doc");
  // Files go whatever their names, "notes" included, but the deletion does not go down into
  // subfolders.
  EXPECT_EQ(FilesBelow(painting()), QStringList({"doc/inner/2.png"}));
  store_.DeleteAllFiles("missing");
}

}  // namespace
