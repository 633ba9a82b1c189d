#include "book/core/archive/zip_archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/crypto/md5.h"
#include "platform/files/atomic_write.h"

namespace {

constexpr std::size_t kEndRecordSize = 22;  // signature included
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kFirstScan = 30;
constexpr std::size_t kSecondScan = 1000;
constexpr std::size_t kInflateChunk = 32 * 1024;

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool hasSignature(std::span<const std::uint8_t> b, std::size_t at, std::uint8_t third, std::uint8_t fourth) {
  return at + 4 <= b.size() && b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == third && b[at + 3] == fourth;
}

// The end record is looked for forward from a little before the end: first where a short comment puts it, then
// further back.
std::optional<std::size_t> findEndRecord(std::span<const std::uint8_t> b) {
  for (std::size_t back : {kFirstScan, kSecondScan}) {
    std::size_t from = b.size() > back ? b.size() - back : 0;
    for (std::size_t at = from; at < from + kSecondScan && at + kEndRecordSize <= b.size(); ++at)
      if (hasSignature(b, at, 5, 6)) return at;
  }
  return std::nullopt;
}

// The entry's DOS time stamp, a local time, as seconds since the epoch.
std::time_t dosToTime(std::uint16_t date, std::uint16_t time) {
  std::tm tm{};
  tm.tm_year = ((date >> 9) & 0x7f) + 80;
  tm.tm_mon = ((date >> 5) & 0x0f) - 1;
  tm.tm_mday = date & 0x1f;
  tm.tm_hour = (time >> 11) & 0x1f;
  tm.tm_min = (time >> 5) & 0x3f;
  tm.tm_sec = (time & 0x1f) * 2;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

bool isUnchanged(const std::string& path, const ZipCentralRecord& entry) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return st.st_size == static_cast<off_t>(entry.uncompressedSize) &&
         st.st_mtime == dosToTime(entry.dosDate, entry.dosTime);
}

std::optional<std::vector<std::uint8_t>> inflateRaw(std::span<const std::uint8_t> in, std::uint32_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  while (status == Z_OK) {
    // Room for one byte more than declared, so an overlong stream shows itself.
    std::size_t room = std::min<std::size_t>(kInflateChunk, std::size_t{expected} + 1 - out.size());
    if (room == 0) break;
    std::size_t used = out.size();
    out.resize(used + room);
    z.next_out = out.data() + used;
    z.avail_out = static_cast<uInt>(room);
    status = inflate(&z, Z_NO_FLUSH);
    out.resize(used + (room - z.avail_out));
    // Input exhausted without the end marker: the stream ends early.
    if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END || out.size() != expected) return std::nullopt;
  return out;
}

// Holds an exclusive lock on the folder's lock file while unpacking, so two starts do not write at once.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open((folder + "/.unpack.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<ZipArchive> ZipArchive::parse(std::span<const std::uint8_t> bytes) {
  std::optional<std::size_t> end = findEndRecord(bytes);
  if (!end || *end + kEndRecordSize > bytes.size()) return std::nullopt;
  std::uint16_t count = u16(bytes, *end + 8);
  std::uint64_t offset = u32(bytes, *end + 16);
  if (offset > bytes.size()) return std::nullopt;

  ZipArchive archive;
  archive.bytes_ = bytes;
  std::uint64_t at = offset;
  for (int i = 0; i < count; ++i) {
    if (at + kCentralRecordSize > bytes.size()) break;
    std::uint64_t next = at + kCentralRecordSize + u16(bytes, at + 28) + u16(bytes, at + 30) + u16(bytes, at + 32);
    if (!hasSignature(bytes, at, 1, 2) || next > bytes.size()) {
      std::fputs("Error when reading cdrs\n", stderr);
      if (next > bytes.size()) break;
      at = next;
      continue;
    }
    ZipCentralRecord r;
    r.flags = u16(bytes, at + 8);
    r.method = u16(bytes, at + 10);
    r.dosTime = u16(bytes, at + 12);
    r.dosDate = u16(bytes, at + 14);
    r.crc32 = u32(bytes, at + 16);
    r.compressedSize = u32(bytes, at + 20);
    r.uncompressedSize = u32(bytes, at + 24);
    r.localHeaderOffset = u32(bytes, at + 42);
    r.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kCentralRecordSize), u16(bytes, at + 28));
    archive.entries_.push_back(std::move(r));
    at = next;
  }
  return archive;
}

std::optional<std::vector<std::uint8_t>> ZipArchive::readEntry(const ZipCentralRecord& entry) const {
  std::uint64_t header = entry.localHeaderOffset;
  if (header + kLocalHeaderSize > bytes_.size() || !hasSignature(bytes_, header, 3, 4)) return std::nullopt;
  if (u16(bytes_, header + 6) & 0x8) std::fputs("Ouhh, some header data is after compressed file\n", stderr);
  std::uint64_t data = header + kLocalHeaderSize + u16(bytes_, header + 26) + u16(bytes_, header + 28);
  if (data + entry.compressedSize > bytes_.size()) return std::nullopt;
  std::span<const std::uint8_t> in = bytes_.subspan(data, entry.compressedSize);
  if (entry.compressedSize == 0 && entry.uncompressedSize == 0) return std::vector<std::uint8_t>{};
  if (entry.method == 0) {
    if (entry.compressedSize != entry.uncompressedSize) return std::nullopt;
    return std::vector<std::uint8_t>(in.begin(), in.end());
  }
  if (entry.method == 8 && entry.compressedSize > 0) return inflateRaw(in, entry.uncompressedSize);
  return std::nullopt;
}

int ZipArchive::extractAll(const QString& folder, const Progress& progress) const {
  std::string root = QFile::encodeName(folder).toStdString();
  if (!QDir().mkpath(folder)) return -static_cast<int>(entries_.size());
  FolderLock lock(root);
  if (progress) progress(0, static_cast<std::int64_t>(entries_.size()), {});
  int failed = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const ZipCentralRecord& entry = entries_[i];
    if (progress) {
      progress(1, static_cast<std::int64_t>(i), {});
      progress(2, 0, entry.name);
      progress(3, entry.uncompressedSize, {});
    }
    if (!IsSafeEntryName(entry.name)) {
      ++failed;
      continue;
    }
    std::string path = root + "/" + entry.name;
    QString qpath = QFile::decodeName(path.c_str());
    if (entry.name.back() == '/') {
      if (!QDir().mkpath(qpath)) ++failed;
      continue;
    }
    if (!QDir().mkpath(QFileInfo(qpath).path())) {
      ++failed;
      continue;
    }
    if (isUnchanged(path, entry)) continue;
    std::optional<std::vector<std::uint8_t>> data = readEntry(entry);
    bool written =
        data && velto::platform::writeFileAtomically(qpath, QByteArray(reinterpret_cast<const char*>(data->data()),
                                                                       static_cast<qsizetype>(data->size())));
    if (!written) {
      // Nothing damaged may stay behind, nor an older file that would pass for this entry.
      ::unlink(path.c_str());
      ++failed;
      continue;
    }
    std::time_t stamp = dosToTime(entry.dosDate, entry.dosTime);
    struct utimbuf times {
      stamp, stamp
    };
    ::utime(path.c_str(), &times);
  }
  return failed == 0 ? 1 : -failed;
}

int extractZipBytes(std::span<const std::uint8_t> bytes, const QString& folder) {
  std::optional<ZipArchive> archive = ZipArchive::parse(bytes);
  if (!archive) return zip_result::kCannotOpen;
  return archive->extractAll(folder) == 1 ? zip_result::kDone : zip_result::kEntriesFailed;
}

int extractZipArchive(const QString& archivePath, const QString& folder) {
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) return zip_result::kCannotOpen;
  QByteArray bytes = file.readAll();
  return extractZipBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
      folder);
}

std::string DigestText(std::span<const std::uint8_t> bytes) {
  Md5Digest digest = md5Rehash(bytes);
  std::string out;
  char hex[3];
  for (std::uint8_t b : digest) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    out += hex;
  }
  return out;
}

int DigestFile(const QString& path, std::string& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return -2;
  out = DigestText(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
  return 0;
}

bool IsNamedByOwnDigest(const QString& path) {
  qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) slash = path.lastIndexOf('\\');
  if (slash < 0) return false;
  QString name = path.mid(slash + 1);
  qsizetype dot = name.lastIndexOf('.');
  if (dot >= 0) name.truncate(dot);
  std::string digest;
  return DigestFile(path, digest) == 0 && name == QString::fromStdString(digest);
}
