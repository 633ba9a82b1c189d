/*
 * Temporary and cache folders are made, found again and emptied inside throwaway directories, with
 * the results checked through lstat and directory listings. Much of it concerns names that are
 * already taken, by a link, a plain file or a folder with too wide a mode, and what the functions
 * do then. Names are predictable from their inputs, which lets a test put something in the way
 * before calling. Links to an outside folder show that neither creation nor deletion goes through
 * them.
 */
#include "book/core/tempfiles/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& bytes = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// lstat reports on a link itself where stat would report on its target; without it a planted link
// to a folder would pass as a folder. The zeroed struct makes the mode 0 if the call fails.
mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
  return st.st_mode;
}

TEST(TempFolders, UserFolderIsPrivateAndNeverALink) {
  QTemporaryDir base;
  QString first = MakeUserTempDir(base.path());
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(S_ISDIR(modeOf(first)));
  // The mask drops the file type bits and keeps the permissions; 0700 leaves access to the owner
  // alone.
  EXPECT_EQ(modeOf(first) & 0777, 0700u);
  // Found again on the next start, and made private again if someone widened it.
  ::chmod(QFile::encodeName(first).constData(), 0777);
  EXPECT_EQ(MakeUserTempDir(base.path()), first);
  EXPECT_EQ(modeOf(first) & 0777, 0700u);

  // A link planted under our name is left alone and not adopted.
  QTemporaryDir other;
  QTemporaryDir base2;
  // Rebuilds the name the function tries first, velto- and the effective user id, for example
  // velto-1000 for user 1000.
  QString planted = base2.path() + "/velto-" + QString::number(::geteuid());
  ASSERT_TRUE(QFile::link(other.path(), planted));
  QString chosen = MakeUserTempDir(base2.path());
  ASSERT_FALSE(chosen.isEmpty());
  EXPECT_NE(chosen, planted);
  EXPECT_TRUE(S_ISDIR(modeOf(chosen)));
  EXPECT_TRUE(S_ISLNK(modeOf(planted)));

  // A plain file of ours under that name gives way to the folder.
  QTemporaryDir base3;
  writeFile(base3.path() + "/velto-" + QString::number(::geteuid()));
  EXPECT_TRUE(S_ISDIR(modeOf(MakeUserTempDir(base3.path()))));
}

TEST(TempFolders, CacheKeysFoldAddressesButNotPaths) {
  QString key = MakeUrlCacheFileName("http://example.org/A.pdf");
  EXPECT_EQ(key.size(), 32);
  EXPECT_EQ(key, key.toUpper());
  // The whole address is folded, path included, so two addresses that differ just in case share
  // one key.
  EXPECT_EQ(key, MakeUrlCacheFileName("HTTP://EXAMPLE.ORG/a.pdf"));

  QTemporaryDir dir;
  QString lower = dir.path() + "/a.pdf", upper = dir.path() + "/A.pdf";
  writeFile(lower);
  EXPECT_NE(MakeUrlCacheFileName(lower), MakeUrlCacheFileName(upper));

  // A changed file gets a new key, read from the path exactly as given.
  QString before = MakeUrlCacheFileName(lower);
  // Moves the file's time far into the past. The content stays the same, so the new key shows that
  // the modification time is part of it.
  struct utimbuf times {
    1000000, 1000000
  };
  ASSERT_EQ(::utime(QFile::encodeName(lower).constData(), &times), 0);
  EXPECT_NE(MakeUrlCacheFileName(lower), before);
  EXPECT_EQ(MakeUrlCacheFileName(lower), MakeUrlCacheFileName(lower));
}

TEST(TempFolders, DocumentFolderReplacesAFileOfItsName) {
  QTemporaryDir dir;
  QString folder = MakeDocumentCacheFolderIn(dir.path(), "KEY");
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(folder.startsWith(dir.path() + "/KEY-"));
  // The 5 is the length of "/KEY-", and 16 more characters follow it.
  EXPECT_EQ(folder.size(), dir.path().size() + 5 + 16);
  // The path depends on nothing that changes between the calls, so the same name can be occupied
  // by a file and must then be given back as a folder.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  writeFile(folder);
  EXPECT_EQ(MakeDocumentCacheFolderIn(dir.path(), "KEY"), folder);
  EXPECT_TRUE(S_ISDIR(modeOf(folder)));
}

TEST(TempFolders, DeleteTreeEmptiesWithoutFollowingLinks) {
  QTemporaryDir dir, outside;
  writeFile(outside.path() + "/keep.txt");
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub/deeper"));
  writeFile(dir.path() + "/sub/deeper/f.txt");
  writeFile(dir.path() + "/top.txt");
  // Links at two depths, because entries of the top folder and of subfolders must both be removed
  // as links and not entered.
  ASSERT_TRUE(QFile::link(outside.path(), dir.path() + "/sub/link"));
  ASSERT_TRUE(QFile::link(outside.path(), dir.path() + "/link"));

  EXPECT_EQ(DeleteFolderTree(dir.path()), 1);
  // The folder itself stays; just its contents go. Hidden and system entries are listed too, so a
  // leftover dangling link would show.
  EXPECT_TRUE(QDir(dir.path()).exists());
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
  EXPECT_TRUE(QFile::exists(outside.path() + "/keep.txt"));

  // Such folders are refused with 0 instead of being emptied.
  EXPECT_EQ(DeleteFolderTree("/tmp"), 0);
  EXPECT_EQ(DeleteFolderTree("/"), 0);
}

}  // namespace
