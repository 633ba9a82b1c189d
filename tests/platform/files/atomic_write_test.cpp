#include "platform/files/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace velto::platform {
namespace {

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(AtomicWrite, ACopyTakesTheReplacedFilesPermissionsOrThoseOfANewFile) {
  QTemporaryDir folder;
  const QString source = folder.filePath("source.txt");
  ASSERT_TRUE(write(source, "new content"));
  ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);

  const QString shared = folder.filePath("shared.txt");
  ASSERT_TRUE(write(shared, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
  ASSERT_TRUE(copyFileAtomically(source, shared));
  EXPECT_EQ(contentOf(shared), "new content");
  EXPECT_EQ(modeOf(shared), 0640u);

  const mode_t mask = ::umask(022);
  const QString fresh = folder.filePath("fresh.txt");
  ASSERT_TRUE(copyFileAtomically(source, fresh));
  ::umask(mask);
  EXPECT_EQ(modeOf(fresh), 0644u) << "not the private mode of the file that was filled beside it";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "nothing is left beside";
}

TEST(AtomicWrite, ACopyOntoItsSourceOrFromNowhereFailsAndSaysWhy) {
  QTemporaryDir folder;
  const QString source = folder.filePath("source.txt");
  ASSERT_TRUE(write(source, "keep me"));
  QString error;
  EXPECT_FALSE(copyFileAtomically(source, source, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(contentOf(source), "keep me");
  error.clear();
  EXPECT_FALSE(copyFileAtomically(folder.filePath("missing.txt"), folder.filePath("copy.txt"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(folder.filePath("copy.txt")));
}

}  // namespace
}  // namespace velto::platform
