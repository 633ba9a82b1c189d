/*
 * Skin settings and bitmaps are read from a temporary folder, and the copying of the program's
 * skins into the user's folder is checked on real files. Bitmaps and home pages are accepted on
 * the strength of a digest, so the tests compute the right digest and then vary the name, the
 * content or the letter case around it. The copying tests steer the outcome through file times,
 * empty files and a held lock. SkinLocation and XDG_DATA_HOME are shared by the whole process and
 * are put back afterwards.
 */
#include "book/core/skins/skin_profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "book/core/archive/zip_archive.h"
#include "book/core/skins/skin_location.h"

namespace {

// Overwrites the file if it exists. The QFile closes at the end of the function, so the bytes are
// on disk and the modification time is set when it returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file reads as empty, so compare the result with non-empty text when the file has to
// exist.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the access and modification times in seconds since 1970, which lets a test make a file old
// without waiting.
void SetModified(const QString& path, time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

class SkinProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    savedFolder_ = SkinLocation::folder();
    savedName_ = SkinLocation::fileName();
    SkinLocation::folder() = root_.path();
    SkinLocation::fileName() = "skin.skn";
  }
  void TearDown() override {
    SkinLocation::folder() = savedFolder_;
    SkinLocation::fileName() = savedName_;
  }

  QTemporaryDir root_;
  QString savedFolder_, savedName_;
};

TEST_F(SkinProfileTest, BitmapsLoadOnlyUnderTheirUpperCaseDigest) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(0xff336699);
  const QString scratch = root_.path() + "/scratch.bmp";
  ASSERT_TRUE(image.save(scratch, "BMP"));
  std::string digest;
  ASSERT_EQ(DigestFile(scratch, digest), 0);
  const QString upper = QString::fromStdString(digest) + ".bmp";
  const QString lower = upper.toLower();

  ASSERT_TRUE(QFile::rename(scratch, root_.path() + "/" + lower));
  // The file does exist under the lower-case name, so the null image comes from the name check and
  // not from a failed open.
  EXPECT_TRUE(LoadSkinImageFile(lower).isNull());
  ASSERT_TRUE(QFile::rename(root_.path() + "/" + lower, root_.path() + "/" + upper));
  EXPECT_EQ(LoadSkinImageFile(upper).pixel(2, 1), 0xff336699u);
  EXPECT_TRUE(LoadSkinImageFile(QString()).isNull());

  // The same bytes under another name, and a damaged file under its own digest, are no skin images.
  QFile::copy(root_.path() + "/" + upper, root_.path() + "/logo.bmp");
  EXPECT_TRUE(LoadSkinImageFile("logo.bmp").isNull());
  const QByteArray junk = "not a bitmap";
  // The name is the true digest of the junk, so the file passes the name check and must be turned
  // down when it is decoded.
  const QString junkName = QString::fromStdString(DigestText(
                               {reinterpret_cast<const std::uint8_t*>(junk.data()), std::size_t(junk.size())})) +
                           ".bmp";
  WriteFile(root_.path() + "/" + junkName, junk);
  EXPECT_TRUE(LoadSkinImageFile(junkName).isNull());
}

TEST_F(SkinProfileTest, HomePageNeedsTheDigestOfItsAddress) {
  const QByteArray address = "http://example.org/home";
  const QString digest = QString::fromStdString(
      DigestText({reinterpret_cast<const std::uint8_t*>(address.data()), std::size_t(address.size())}));
  struct Case {
    // The value written under [URLX], which vouches for the address of the same key under [URL].
    QString urlx;
    bool accepted;
  };
  const Case cases[] = {
      {digest, true},
      {digest.toLower(), true},     // compared ignoring case
      {digest + "trailing", true},  // only its first 32 characters count
      {QString(), false},           // no digest, no home page
      {QString(32, 'A'), false},    // the digest of something else
  };
  for (const Case& c : cases) {
    // The file is rewritten for each case, so the settings must be read afresh on every call and
    // not kept from the last one.
    WriteFile(root_.path() + "/skin.skn",
              "[URL]\nHomePage=" + address + "\n[URLX]\nHomePage=" + c.urlx.toUtf8() + "\n");
    EXPECT_EQ(GetSkinHomePageUrls(), c.accepted ? QString(address) : QString()) << c.urlx.toStdString();
  }
  // skin.skn is still in the folder, but with no current skin there is no home page.
  // OpenSkinProfile takes its file name as an argument and so still opens it.
  SkinLocation::fileName() = QString();
  EXPECT_TRUE(GetSkinHomePageUrls().isEmpty());
  EXPECT_NE(OpenSkinProfile("skin.skn"), nullptr);
  EXPECT_EQ(OpenSkinProfile("absent.skn"), nullptr);
}

TEST_F(SkinProfileTest, OnlyMissingEmptyOrOlderSkinFilesAreCopied) {
  const QString source = root_.path() + "/shared", user = root_.path() + "/user";
  QDir().mkpath(source + "/sub");
  QDir().mkpath(user);
  for (const char* name : {"/newer.skn", "/empty.skn", "/older.skn", "/missing.skn"}) WriteFile(source + name, "new");
  WriteFile(source + "/sub/deep.skn", "new");
  WriteFile(user + "/newer.skn", "user's");
  WriteFile(user + "/empty.skn", "");
  WriteFile(user + "/older.skn", "old");
  // 1000000 seconds is January 1970. The old date goes on the source for newer.skn and on the
  // user's copy for older.skn, so just the second one is due for copying.
  SetModified(source + "/newer.skn", 1000000);
  SetModified(user + "/older.skn", 1000000);

  // The three are empty.skn, older.skn and missing.skn. The file in sub is not counted, as
  // subfolders are not entered.
  EXPECT_EQ(CopyNewerSkinFiles(source, user), 3);
  EXPECT_EQ(ReadFile(user + "/newer.skn"), "user's");
  EXPECT_EQ(ReadFile(user + "/empty.skn"), "new");
  EXPECT_EQ(ReadFile(user + "/older.skn"), "new");
  EXPECT_EQ(ReadFile(user + "/missing.skn"), "new");
  EXPECT_FALSE(QFile::exists(user + "/deep.skn"));
  // The added /. spells the same folder differently; copying a folder onto itself must do nothing.
  EXPECT_EQ(CopyNewerSkinFiles(user, user + "/."), 0);
}

TEST_F(SkinProfileTest, TheUserSkinFolderIsMadeAndFilledFromTheProgram) {
  const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
  // Sends the user's data folder into the temporary root, so the real one of whoever runs the test
  // is not touched.
  qputenv("XDG_DATA_HOME", QFile::encodeName(root_.path() + "/data"));
  const QString program = root_.path() + "/program";
  QDir().mkpath(program + "/Resource/Image");
  WriteFile(program + "/Resource/Image/VeltoReader.skn", "[Logo]\n");

  // This call both makes the folder and fills it, which is why the update that follows finds
  // nothing to copy.
  const QString folder = GetUserSkinFolder(program);
  EXPECT_EQ(folder, root_.path() + "/data/velto/Skin");
  EXPECT_EQ(ReadFile(folder + "/VeltoReader.skn"), "[Logo]\n");
  EXPECT_EQ(UpdateUserSkinFolder(program, folder), 0);  // already up to date

  // While another instance fills the folder, this one copies nothing.
  QFile::remove(folder + "/VeltoReader.skn");
  // Opened without O_CREAT, so the lock file must have been left in place by the update above.
  const int other = ::open(QFile::encodeName(folder + "/.update.lock").constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // A flock lock belongs to the open file, not to the process, so this second descriptor blocks
  // the update just as another instance would. The skin was removed first, so the 0 below means
  // locked out and not up to date.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(UpdateUserSkinFolder(program, folder), 0);
  ::close(other);
  // Closing the descriptor released the lock, and the removed skin is copied again.
  EXPECT_EQ(UpdateUserSkinFolder(program, folder), 1);
  // A null array means the variable was not set at all, which differs from set but empty.
  if (savedHome.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedHome);
}

}  // namespace
