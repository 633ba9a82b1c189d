#include "platform/files/atomic_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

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

// The writer of bookmarks, drawings and settings: a replaced file keeps its permissions, a read-only one and a write
// that runs out of room leave the old file byte for byte, and the caller hears of it.
TEST(AtomicWrite, AFailedOrRefusedWriteLeavesTheOldFileWhole) {
  QTemporaryDir folder;
  const QString path = folder.filePath("bookmarks.bmk");
  ASSERT_TRUE(write(path, "old bookmarks"));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(path, "new bookmarks"));
  EXPECT_EQ(contentOf(path), "new bookmarks");
  EXPECT_EQ(modeOf(path), 0640u);

  // Without the owner's write bit the file is read-only, whoever runs the program.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  errno = 0;
  EXPECT_FALSE(writeFileAtomically(path, "lost"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(contentOf(path), "new bookmarks");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

  // A full disk, as a limit on the size of the files that a child process writes.
  const QByteArray large(256 * 1024, 'x');
  for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, rlim_t{200 * 1024}}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      ::_exit(writeFileAtomically(path, large) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << limit;
    EXPECT_EQ(contentOf(path), "new bookmarks") << limit;
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing is left beside";
}

// Writes killed half way, more of them than a write has names to try, never keep the next write from its file, and
// what they left goes with it; two writes under way at once keep to their own files.
TEST(AtomicWrite, WritesKilledBeforeDoNotStandInTheWayOfTheNext) {
  QTemporaryDir folder;
  const QString path = folder.filePath("settings.ini");
  ASSERT_TRUE(writeFileAtomically(path, "old"));
  for (int kill = 0; kill < 120; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileBeside file(path);
      if (file.opened()) (void)file.write("half", 4);
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
  }
  EXPECT_EQ(contentOf(path), "old");

  FileBeside underWay(path);
  ASSERT_TRUE(underWay.opened());
  ASSERT_TRUE(underWay.write("later", 5));
  ASSERT_TRUE(writeFileAtomically(path, "new"));
  EXPECT_EQ(contentOf(path), "new");
  ASSERT_TRUE(underWay.commit());
  EXPECT_EQ(contentOf(path), "later");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing is left beside";
}

}  // namespace
}  // namespace velto::platform
