/*
 * Keeps the process-wide skin state and fills the user's skin folder. GetUserSkinFolder creates
 * the folder and passes it to UpdateUserSkinFolder, which takes a lock file and runs
 * CopyNewerSkinFiles once for each source folder that exists. The folder and the current name are
 * function statics handed out by reference, so callers write them directly. A web address given to
 * SetSkinLocation goes through the downloader, which calls back here with a plain file name.
 */
#include "book/core/skins/skin_location.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "book/core/environment/resource_strings.h"
#include "book/core/skins/skin_download.h"
#include "platform/folders/xdg_folders.h"

using velto::platform::XdgFolders;

namespace {

constexpr const char* kAppName = "velto";

// The shared data folder that holds skins installed for every user: the first absolute entry of $XDG_DATA_DIRS,
// else /usr/local/share.
QString AllUsersDataFolder() {
  const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  // Relative entries are passed over: "share:/opt/share:/usr/share" gives "/opt/share". An unset
  // variable yields no entries and so reaches the fallback.
  for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) return dir;
  return QStringLiteral("/usr/local/share");
}

// Held by the one process that fills the user's skin folder; others see it taken and skip the copy.
class SkinFolderFillLock {
 public:
  // The folder must already exist, since O_CREAT makes the lock file but no directories. LOCK_NB
  // makes flock fail at once instead of waiting for the other process.
  explicit SkinFolderFillLock(const QString& userSkinFolder) {
    const QByteArray path = QFile::encodeName(userSkinFolder + "/.update.lock");
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~SkinFolderFillLock() {
    // Closing the descriptor drops the lock. The system does the same when a process dies, so a
    // leftover lock file blocks nobody.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  SkinFolderFillLock(const SkinFolderFillLock&) = delete;
  SkinFolderFillLock& operator=(const SkinFolderFillLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

bool IsHttpAddress(const QString& text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

QString& SkinLocation::folder() {
  static QString value;
  return value;
}

QString& SkinLocation::fileName() {
  static QString value = SkinFileName;
  return value;
}

QString SkinLocation::pathOf(const QString& name) { return folder() + '/' + name; }

QString GetUserSkinFolder(const QString& programFolder) {
  const QString dataHome = XdgFolders::dataHome();
  if (dataHome.isEmpty()) return {};
  QString folder = dataHome + '/' + kAppName + "/Skin";
  if (!QDir().mkpath(folder)) return {};
  UpdateUserSkinFolder(programFolder, folder);
  return folder;
}

int UpdateUserSkinFolder(const QString& programFolder, const QString& userSkinFolder) {
  SkinFolderFillLock lock(userSkinFolder);
  if (!lock.held()) return 0;
  int copied = 0;
  // Order matters for a name found in both sources: the program's file replaces the shared one
  // just copied only if it is newer than the file now in place, or that file is empty.
  for (const QString& source : {AllUsersDataFolder() + '/' + kAppName + "/Skin", programFolder + "/Resource/Image"}) {
    if (QFileInfo(source).isDir()) copied += CopyNewerSkinFiles(source, userSkinFolder);
  }
  return copied;
}

int CopyNewerSkinFiles(const QString& sourceFolder, const QString& destinationFolder) {
  const QFileInfo source(sourceFolder), destination(destinationFolder);
  // Canonical paths see through symbolic links. Without this test an empty file would count as
  // stale against itself and be removed before it could be copied.
  if (source.canonicalFilePath().isEmpty() || source.canonicalFilePath() == destination.canonicalFilePath()) return 0;
  int copied = 0;
  const QFileInfoList files = QDir(sourceFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& file : files) {
    const QString target = destinationFolder + '/' + file.fileName();
    const QFileInfo existing(target);
    const bool stale = !existing.exists() || existing.size() == 0 || existing.lastModified() < file.lastModified();
    if (!stale) continue;
    // QFile::copy refuses to overwrite, so the old file goes first. If the copy then fails, the
    // target is missing and the next run tries again.
    QFile::remove(target);
    if (QFile::copy(file.filePath(), target)) ++copied;
  }
  return copied;
}

void SetSkinLocation(const QString& location) {
  if (IsHttpAddress(location)) {
    // A finished download calls SetSkinLocation again with a name free of slashes, which cannot
    // match an address, so the recursion ends there. After a failed download the former skin stays
    // current.
    LoadSkinFromUrl(location, true);
    return;
  }
  SkinLocation::fileName() = location;
}

void SetSkinLocation(int stringId) { SetSkinLocation(LoadResString(stringId)); }
