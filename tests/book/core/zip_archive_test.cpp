/*
 * Unpacks archives that ZipBuilder makes in memory and checks both the result codes and what
 * reaches the disk, then checks digests used as file names. extractZipBytes parses and unpacks in
 * one call, while ZipArchive::parse followed by extractAll does it in two steps and tells how many
 * entries failed.
 */
#include "book/core/archive/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/zip_builder.h"

namespace {

// The marker tells a file that cannot be opened from an empty one, which empty.txt depends on.
std::string readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// Files are replaced by rename, so a rewritten file has a new inode.
ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Whole seconds, or -1 when the file cannot be examined.
std::int64_t mtimeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mtime : -1;
}

TEST(ZipArchive, UnpacksStoredDeflatedEmptyAndFolderEntries) {
  std::string text(100000, 'a');
  // Changes every seventh letter, so the text is not one long run: index 7 becomes 'h', index 28
  // 'c'.
  for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  ZipBuilder zip;
  zip.add({"Fonts/", ""});
  zip.add({"Fonts/base.txt", text});
  zip.add({"CMap/stored.txt", "stored bytes", 0});
  zip.add({"empty.txt", "", 0});
  QTemporaryDir dir;
  std::vector<std::uint8_t> bytes = zip.build();

  EXPECT_EQ(extractZipBytes(bytes, dir.path()), zip_result::kDone);
  EXPECT_EQ(readAll(dir.path() + "/Fonts/base.txt"), text);
  EXPECT_EQ(readAll(dir.path() + "/CMap/stored.txt"), "stored bytes");
  EXPECT_EQ(readAll(dir.path() + "/empty.txt"), "");

  // A second start rewrites no file that matches its entry.
  std::int64_t stamp = mtimeOf(dir.path() + "/Fonts/base.txt");
  ino_t inode = inodeOf(dir.path() + "/Fonts/base.txt");
  QFile stale(dir.path() + "/CMap/stored.txt");
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  // Eight bytes against the entry's twelve, so the size alone gives the change away.
  stale.write("changed!");
  stale.close();
  EXPECT_EQ(extractZipBytes(bytes, dir.path()), zip_result::kDone);
  EXPECT_EQ(inodeOf(dir.path() + "/Fonts/base.txt"), inode);
  // ...while a file whose size differs is written again, with the entry's time.
  EXPECT_EQ(readAll(dir.path() + "/CMap/stored.txt"), "stored bytes");
  // The stamp comes from base.txt, so both entries are expected to carry the same time; a file
  // left with its time of writing would differ.
  EXPECT_EQ(mtimeOf(dir.path() + "/CMap/stored.txt"), stamp);
}

TEST(ZipArchive, BadEntriesFailAloneAndLeaveNothing) {
  QTemporaryDir root;
  // One level below root, so that an entry climbing out of dest would land in root, where the
  // checks at the end look for it.
  QString dest = root.path() + "/dest";
  ZipBuilder zip;
  zip.add({"../x", "escape"});
  zip.add({"sub/..\\..\\y", "escape"});
  zip.add({"/abs.txt", "escape"});
  zip.add({"method12.bin", "data", 12});
  zip.add({"truncated.txt", std::string(5000, 'q'), 8, -1, -1, true});
  zip.add({"overlong.txt", std::string(5000, 'r'), 8, 100});
  zip.add({"outside.txt", "far", 0, -1, 1 << 30});
  zip.add({"lying-empty.txt", "", 0, 10, 0});
  zip.add({"empty.txt", "", 0});
  zip.add({"good.txt", "good"});

  std::vector<std::uint8_t> bytes = zip.build();
  std::optional<ZipArchive> archive = ZipArchive::parse(bytes);
  ASSERT_TRUE(archive);
  // Minus the number of failures: the eight entries up to lying-empty.txt fail, the last two
  // succeed.
  EXPECT_EQ(archive->extractAll(dest), -8);
  EXPECT_EQ(extractZipBytes(bytes, dest), zip_result::kEntriesFailed);

  EXPECT_EQ(readAll(dest + "/good.txt"), "good");
  EXPECT_EQ(readAll(dest + "/empty.txt"), "");
  // Files only, sorted by name; a partly written file left by a failed entry would show up here.
  QStringList left = QDir(dest).entryList(QDir::Files | QDir::NoDotAndDotDot);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(left, (QStringList{"empty.txt", "good.txt"}));
  EXPECT_FALSE(QFile::exists(root.path() + "/x"));
  EXPECT_FALSE(QFile::exists(root.path() + "/y"));
}

TEST(ZipArchive, FindsTheEndRecordOnlyNearTheEnd) {
  ZipBuilder zip;
  zip.add({"a.txt", "a"});
  QTemporaryDir dir;
  struct Case {
    std::size_t commentLength;
    int result;
  };
  // The comment follows the end record and pushes it away from the end of the file. At 500 bytes
  // it is still found, at 2000 no longer.
  for (Case c : {Case{0, zip_result::kDone}, Case{8, zip_result::kDone}, Case{500, zip_result::kDone},
                 Case{2000, zip_result::kCannotOpen}}) {
    EXPECT_EQ(extractZipBytes(zip.build(std::string(c.commentLength, 'c')), dir.path()), c.result) << c.commentLength;
  }
  std::vector<std::uint8_t> garbage(100, 'z');
  EXPECT_EQ(extractZipBytes(garbage, dir.path()), zip_result::kCannotOpen);
  // A missing file gives the same code as bytes that are no archive.
  EXPECT_EQ(extractZipArchive(dir.path() + "/none.zip", dir.path()), zip_result::kCannotOpen);
}

TEST(ZipArchive, DigestNamesFiles) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  std::string digest = DigestText(abc);
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_NE(digest, "900150983CD24FB0D6963F7D28E17F72");  // applied more than once
  QTemporaryDir dir;
  QString named = dir.path() + "/" + QString::fromStdString(digest) + ".bmp";
  QString lower = dir.path() + "/" + QString::fromStdString(digest).toLower() + ".bmp";
  // Both files hold the same bytes and differ only in the case of their names, so the name check
  // is shown to want upper case.
  for (const QString& path : {named, lower}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
  }
  EXPECT_TRUE(IsNamedByOwnDigest(named));
  EXPECT_FALSE(IsNamedByOwnDigest(lower));
  std::string out;
  EXPECT_EQ(DigestFile(dir.path() + "/missing", out), -1);
  // The temporary QFile creates the file and closes it at the end of the statement, leaving it
  // empty: -2, against -1 for a missing one.
  QFile(dir.path() + "/empty").open(QIODevice::WriteOnly);
  EXPECT_EQ(DigestFile(dir.path() + "/empty", out), -2);
}

}  // namespace
