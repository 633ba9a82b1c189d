/*
 * Finds or makes one private temporary folder per user and builds cache names, document folders
 * and scratch files under it. Folder creation tries mkdir first and inspects what is there with
 * lstat only when that fails, so an existing entry is taken over only as a real directory of the
 * effective user. GetAppTempDir settles the folder once, and the later functions build on its
 * answer. Where a folder or scratch file cannot be made, the answer is an empty QString.
 */
#include "book/core/tempfiles/temp_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/crypto/md5.h"

namespace {

constexpr int kMaxCacheNameLength = 1000;

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Our own private folder: a real folder (not a link), owned by this user, reachable by nobody else.
bool isOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  // lstat describes a link itself, where stat would follow it, so a link to a directory fails the
  // S_ISDIR test below.
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  // A folder of ours with looser rights is tightened instead of refused: 0755 becomes 0700.
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

QString makeUniqueFolder(const std::string& prefix) {
  std::string templ = prefix + "-XXXXXX";
  // mkdtemp writes the chosen letters over the X's in place, so templ holds the real name
  // afterwards; the folder starts with mode 0700.
  if (!::mkdtemp(templ.data())) return {};
  return QFile::decodeName(templ.c_str());
}

// Makes a folder where a plain file of ours may stand; never touches a link or something of another user's.
bool makeFolderReplacingOwnFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(path.c_str());
  return ::mkdir(path.c_str(), 0700) == 0 || isOwnPrivateFolder(path);
}

QString systemTempPath() {
  QString base = QDir::tempPath();
  while (base.size() > 1 && base.endsWith('/')) base.chop(1);
  return base;
}

}  // namespace

QString MakeUserTempDir(const QString& base) {
  std::string path = native(base) + "/velto-" + std::to_string(::geteuid());
  if (::mkdir(path.c_str(), 0700) == 0 || isOwnPrivateFolder(path)) return QFile::decodeName(path.c_str());
  // Ours but a plain file: it may go. Anything else (a link, another user's) stays, and we make our own beside it.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      ::unlink(path.c_str()) == 0 && ::mkdir(path.c_str(), 0700) == 0)
    return QFile::decodeName(path.c_str());
  return makeUniqueFolder(path);
}

QString GetAppTempDir() {
  // The static is initialised once even when threads race for it, and an empty result is kept for
  // the process just like a good one.
  static const QString folder = MakeUserTempDir(systemTempPath());
  return folder;
}

QString MakeUrlCacheFileName(const QString& pathOrUrl) {
  QString text = pathOrUrl.left(kMaxCacheNameLength);
  bool isAddress = text.startsWith("http://", Qt::CaseInsensitive) || text.startsWith("https://", Qt::CaseInsensitive);
  if (isAddress) {
    text = text.toUpper();
  } else {
    struct stat st {};
    // The time becomes part of the hashed text: "/a/b.pdf" changed at 1700000000 is hashed as
    // "/a/b.pdf-1700000000". A path that stat cannot reach is hashed bare.
    if (::stat(native(text).c_str(), &st) == 0) text += "-" + QString::number(static_cast<std::int32_t>(st.st_mtime));
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
  // Low byte first whatever the machine's byte order, so keys stay comparable: "A" gives 41 00.
  for (QChar c : text) {
    bytes.push_back(static_cast<char>(c.unicode() & 0xff));
    bytes.push_back(static_cast<char>(c.unicode() >> 8));
  }
  Md5Digest digest = md5(std::string_view(bytes));
  QString out;
  for (std::uint8_t b : digest) out += QString::asprintf("%02X", b);
  return out;
}

QString MakeDocumentCacheFolderIn(const QString& parent, const QString& name) {
  if (parent.isEmpty()) return {};
  char ids[32];
  // Process 0x1A2B with thread 0x1A2C gives "-00001A2B00001a2c", 17 characters, well within the
  // buffer.
  std::snprintf(ids, sizeof ids, "-%08X%08x", static_cast<unsigned>(::getpid()),
                static_cast<unsigned>(::syscall(SYS_gettid)));
  std::string path = native(parent + "/" + name) + ids;
  return makeFolderReplacingOwnFile(path) ? QFile::decodeName(path.c_str()) : QString();
}

QString MakeDocumentCacheFolder(const QString& name) { return MakeDocumentCacheFolderIn(GetAppTempDir(), name); }

int DeleteFolderTree(const QString& folder) {
  if (folder.size() <= 4) return 0;
  namespace fs = std::filesystem;
  std::error_code ec;
  // An entry that cannot be removed does not stop the loop, as its error goes to a separate code;
  // only a failure to list the folder ends it.
  for (fs::directory_iterator it(fs::path(native(folder)), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    // remove_all works on the entry itself: a link is unlinked, and its target left alone.
    fs::remove_all(it->path(), ignored);
  }
  return 1;
}

QString GetCacheFilePath(const QString& nameOrUrl, const QString& suffix) {
  return GetAppTempDir() + QLatin1Char('/') + MakeUrlCacheFileName(nameOrUrl) + suffix;
}

QString MakeTempCopyPath() {
  const QString folder = GetAppTempDir();
  if (folder.isEmpty()) return {};
  QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/copyXXXXXX"));
  // mkstemp creates the file and fills in the name in one step, so no other process can take that
  // name in between. The file stays behind to hold it after the descriptor is closed.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {};
  ::close(fd);
  return QFile::decodeName(pattern);
}
