#include "book/forms/script/builtins_cache.h"

#include <dlfcn.h>
#include <js/BuildId.h>
#include <js/Initialization.h>
#include <jsapi.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/files/atomic_write.h"
#include "platform/folders/xdg_folders.h"

namespace builtins_cache {
namespace {

constexpr char kMagic[4] = {'V', 'J', 'S', 'B'};
// Raised whenever the options the host gives a context before its built-ins start change what they compile to.
constexpr std::uint32_t kFormat = 1;
// Magic, format, key length; then the key; then the library's length and checksum; then the library.
constexpr std::size_t kHeadSize = sizeof kMagic + 4 + 4;
constexpr std::size_t kLibraryHeadSize = 8 + 4;
// Far above the engine's library, of some hundred KiB: a larger file is no cache of ours and is not read.
constexpr qint64 kLargestFile = qint64{64} << 20;

// The library handed to the engine, which reads it until it shuts down; made before that shutdown is arranged, so
// that it goes after it.
std::vector<std::uint8_t>& heldLibrary() {
  static std::vector<std::uint8_t> library;
  return library;
}

std::string identityOfEngineFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&JS_NewContext), &info) == 0 || !info.dli_fname) return {};
  struct stat file {};
  if (::stat(info.dli_fname, &file) != 0) return {};
  return "velto-builtins-" + std::to_string(kFormat) + ':' + info.dli_fname + ':' + std::to_string(file.st_dev) + ':' +
         std::to_string(file.st_ino) + ':' + std::to_string(file.st_size) + ':' + std::to_string(file.st_mtim.tv_sec) +
         '.' + std::to_string(file.st_mtim.tv_nsec);
}

// The engine marks what it encodes with the process's build id and refuses to decode another's.
bool buildId(JS::BuildIdCharVector* id) {
  const std::string& key = engineKey();
  return !key.empty() && id->append(key.data(), key.size());
}

std::uint32_t checksum(std::span<const std::uint8_t> bytes) {
  uLong sum = crc32(0L, Z_NULL, 0);
  // zlib counts in unsigned int: a library past 4 GiB is summed in pieces.
  for (std::size_t done = 0; done < bytes.size();) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    sum = crc32(sum, bytes.data() + done, piece);
    done += piece;
  }
  return static_cast<std::uint32_t>(sum);
}

template <typename Number>
void append(QByteArray& out, Number value) {
  const Number little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

template <typename Number>
Number readAt(const QByteArray& bytes, std::size_t offset) {
  Number value;
  std::memcpy(&value, bytes.constData() + offset, sizeof value);
  return qFromLittleEndian(value);
}

// How the last start went: whether it was handed the stored library, and whether the engine compiled its own.
bool handedStoredLibrary = false;
bool compiled = false;
// Set once the engine has declined the stored library held in memory: later starts compile rather than offer it again.
bool heldDeclined = false;

// The writer the engine calls once it has compiled the library: a failure to store it costs the next start time only.
bool store(JSContext*, JS::SelfHostedCache library) {
  compiled = true;
  if (handedStoredLibrary) heldDeclined = true;
  const QString path = filePath();
  if (QDir().mkpath(QFileInfo(path).absolutePath()))
    (void)velto::platform::writeFileAtomically(
        path, encode(engineKey(), std::span<const std::uint8_t>(library.data(), library.size())));
  return true;
}

}  // namespace

void prepare() {
  (void)engineKey();
  (void)heldLibrary();
  JS::SetProcessBuildIdOp(&buildId);
}

const std::string& engineKey() {
  static const std::string key = identityOfEngineFile();
  return key;
}

QString filePath() { return velto::platform::XdgFolders::appCacheHome() + QStringLiteral("/script-builtins.bin"); }

QByteArray encode(std::string_view key, std::span<const std::uint8_t> library) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(kHeadSize + key.size() + kLibraryHeadSize + library.size()));
  out.append(kMagic, sizeof kMagic);
  append<std::uint32_t>(out, kFormat);
  append<std::uint32_t>(out, static_cast<std::uint32_t>(key.size()));
  out.append(key.data(), static_cast<qsizetype>(key.size()));
  append<std::uint64_t>(out, library.size());
  append<std::uint32_t>(out, checksum(library));
  out.append(reinterpret_cast<const char*>(library.data()), static_cast<qsizetype>(library.size()));
  return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view key, const QByteArray& file) {
  const auto size = static_cast<std::uint64_t>(file.size());
  if (size < kHeadSize || std::memcmp(file.constData(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (readAt<std::uint32_t>(file, 4) != kFormat) return std::nullopt;
  const std::uint64_t keySize = readAt<std::uint32_t>(file, 8);
  if (keySize != key.size() || size - kHeadSize < keySize + kLibraryHeadSize) return std::nullopt;
  if (std::string_view(file.constData() + kHeadSize, keySize) != key) return std::nullopt;
  const std::size_t libraryHead = kHeadSize + keySize;
  const std::uint64_t librarySize = readAt<std::uint64_t>(file, libraryHead);
  if (librarySize == 0 || librarySize != size - libraryHead - kLibraryHeadSize) return std::nullopt;
  const auto* begin = reinterpret_cast<const std::uint8_t*>(file.constData()) + libraryHead + kLibraryHeadSize;
  const std::span<const std::uint8_t> library(begin, librarySize);
  if (checksum(library) != readAt<std::uint32_t>(file, libraryHead + 8)) return std::nullopt;
  return std::vector<std::uint8_t>(library.begin(), library.end());
}

bool startBuiltins(JSContext* cx) {
  const std::string& key = engineKey();
  // Without a key nothing is read or stored: the engine could not tell a stale library from its own.
  if (key.empty()) return JS::InitSelfHostedCode(cx);
  std::vector<std::uint8_t>& held = heldLibrary();
  if (held.empty()) {
    QFile file(filePath());
    if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestFile) {
      if (auto library = decode(key, file.readAll())) held = std::move(*library);
    }
  }
  compiled = false;
  handedStoredLibrary = !held.empty() && !heldDeclined;
  if (!handedStoredLibrary) return JS::InitSelfHostedCode(cx, nullptr, &store);
  // The engine checks the library once more, against its own build; one it declines it compiles afresh, and the
  // writer then replaces the stored file.
  return JS::InitSelfHostedCode(cx, JS::SelfHostedCache(held.data(), held.size()), &store);
}

bool lastStartDecoded() { return handedStoredLibrary && !compiled; }

}  // namespace builtins_cache
