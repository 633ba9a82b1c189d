/*
 * Does the transport-independent half of an HTTP exchange: cuts addresses apart, opens a request
 * for one and moves bodies between files or strings and the connection. Bytes travel only through
 * the virtual Connect, OpenRequest, Read and Write, which a subclass supplies. SetURL connects and
 * opens but calls no Send, so the request still has to be sent before ReadAll or DownloadToFile
 * drain the answer. Both read until Read gives 0 and hand a negative result on unchanged, with the
 * error left as the transport recorded it.
 */
#include "book/net/request.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>

#include "engine/core/base/gstring.h"
#include "platform/files/atomic_write.h"

namespace {

constexpr std::size_t kReadPiece = 4096;
constexpr std::size_t kReadAllPiece = 4095;
constexpr std::size_t kSendFilePiece = 512;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// The sizes are compared first because std::equal takes no end for b and would run past a shorter
// one. Only A to Z are folded, whatever the locale; other bytes, such as those of UTF-8 letters,
// must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::pair<std::string, int> splitHostPort(std::string_view host) {
  std::size_t colon = std::string_view::npos;
  // Colons inside brackets belong to the address: "[::1]:8080" gives "[::1]", brackets kept, and
  // 8080. Without brackets the first colon splits, unless it is the first character.
  if (host.starts_with('[')) {
    if (const std::size_t close = host.find(']');
        close != host.npos && close + 1 < host.size() && host[close + 1] == ':') {
      colon = close + 1;
    }
  } else if (const std::size_t at = host.find(':'); at != host.npos && at >= 1) {
    colon = at;
  }
  if (colon == std::string_view::npos) return {std::string(host), 0};
  int port = 0;
  const std::string_view digits = host.substr(colon + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The number must fill the whole rest: "host:80a" first parses as 80 and is reset to 0 here, yet
  // the name is still cut to "host".
  if (ec != std::errc() || end != digits.data() + digits.size() || port < 0) port = 0;
  return {std::string(host.substr(0, colon)), port};
}

bool SplitURL(std::string_view url, std::string& scheme, std::string& host, std::string& path) {
  scheme.clear();
  host.clear();
  path.clear();
  const std::size_t mark = url.find("://");
  if (mark == std::string_view::npos || mark < 1) return false;
  scheme = std::string(url.substr(0, mark));
  std::string_view rest = url.substr(mark + 3);
  // A fragment belongs to the reader of the page, never to the server.
  if (const std::size_t hash = rest.find('#'); hash != rest.npos) rest = rest.substr(0, hash);
  const std::size_t end = rest.find_first_of("/?");
  if (end == 0) return false;  // no host at all
  if (rest.empty() || end == std::string_view::npos) {
    host = std::string(rest);
    return false;
  }
  host = std::string(rest.substr(0, end));
  path = std::string(rest.substr(end));
  return true;
}

void Request::setError(int code, std::string_view text) {
  errorCode_ = code;
  errorText_ = std::string(text);
}

int Request::SetURL(std::string_view url) {
  showStatus("Connecting...");
  std::string scheme, host, path;
  SplitURL(url, scheme, host, path);
  https_ = equalsIgnoringCase(scheme, "https");
  auto [name, port] = splitHostPort(host);
  // Port 0 stands for none written or an unreadable one, and both fall back to the scheme's
  // default.
  if (port == 0) port = https_ ? 443 : 80;
  // An empty path becomes "/" and "?q=1" becomes "/?q=1", so the request always names a path from
  // the root.
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  const bool known = equalsIgnoringCase(scheme, "http") || https_;
  if (!name.empty() && known) {
    const int connected = Connect(name, port);
    // Connect's result goes back as it is; the invalid URL error below is only for a missing host
    // or a scheme other than http and https.
    if (connected <= 0) return connected;
    return OpenRequest(&path, false, https_);
  }
  setError(kErrFailed, GString::format("ERROR: Invalid URL({0:s})", url).view());
  return 0;
}

// The scheme's default port is left out, so an address written with ":443" and one without it give
// the same https base. ApplyCookies uses the text as its cookie table key, so a change of form
// here would miss entries stored under the old one.
std::string Request::GetBaseURL() const {
  if (https_) return port_ == 443 ? "https://" + host_ + "/" : "https://" + host_ + ":" + std::to_string(port_) + "/";
  return port_ == 80 ? "http://" + host_ + "/" : "http://" + host_ + ":" + std::to_string(port_) + "/";
}

int Request::ReadAll() {
  responseText_.clear();
  std::array<std::uint8_t, kReadAllPiece> piece{};
  for (;;) {
    const std::int64_t n = Read(piece);
    if (n == 0) return 1;
    if (n < 0) return static_cast<int>(n);
    // Appended by count, so zero bytes in the body are kept. What arrived before a failing read
    // stays in the response text.
    responseText_.append(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(n));
  }
}

int Request::DownloadToFile(const std::string& fileName) {
  showStatus(fileName);
  // The body goes to a file beside the named one, which it replaces only once it has all arrived: a failed or
  // cancelled download leaves a file that was there before as it was. A read-only file is not replaced.
  // A name that is a symbolic link is written through, as the file it leads to is the one replaced.
  const QFileInfo named(QString::fromStdString(fileName));
  // A link whose target does not exist keeps its own name here, as there is no file to resolve it
  // to.
  const QString path = named.isSymLink() && named.exists() ? named.canonicalFilePath() : named.filePath();
  if (velto::platform::isWriteProtected(path)) {
    setError(kErrCannotCreateFile, GString::format("ERROR: Cannot Open File({0:s})", fileName).view());
    return -1;
  }
  velto::platform::FileBeside file(path);
  if (!file.opened() || !file.takeTargetsMode()) {
    setError(kErrCannotCreateFile, GString::format("ERROR: Cannot Open File({0:s})", fileName).view());
    return -1;
  }
  const auto cannotWrite = [&] {
    setError(kErrFailed, GString::format("ERROR: Cannot Write File({0:s})", fileName).view());
    return -1;
  };
  std::array<std::uint8_t, kReadPiece> piece{};
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t n = Read(piece);
    if (n == 0) break;
    if (n < 0) return static_cast<int>(n);
    if (!file.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(n))) return cannotWrite();
    total += n;
    // The total handed to the callback is 0 when the response announced no length, so a callback
    // must not divide by it unchecked.
    if (progress_ && progress_(total, contentLength_) == 0) {
      setError(kErrCanceled, "ERROR: HTTP Request Canceled");
      return -1;
    }
  }
  // A body that stops short of its announced length is a cut connection, not a file.
  if (contentLength_ > 0 && total != contentLength_) {
    setError(kErrFailed, "Receive Error");
    return -1;
  }
  // Only commit puts the new file in place of the old one, so each check that can reject the body
  // has to come before it.
  return file.commit() ? 1 : cannotWrite();
}

std::int64_t Request::WriteString(std::string_view text) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// done counts bytes over the whole body, so a caller sending several parts passes each result into
// the next call. The file is measured first and exactly that many bytes are sent.
std::int64_t Request::SendFile(const std::string& fileName, std::int64_t done, std::int64_t total,
                               std::int64_t expectedSize) {
  File file(std::fopen(fileName.c_str(), "rbe"));
  if (!file) {
    setError(kErrCannotOpenFile, GString::format("ERROR: Cannot Open File({0:s})", fileName).view());
    return -1;
  }
  std::int64_t size = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) size = ftello(file.get());
  std::rewind(file.get());
  const auto changed = [&] {
    setError(kErrFailed, GString::format("ERROR: File Changed({0:s})", fileName).view());
    return -1;
  };
  // An announced size has already been promised to the server, so a file of another size is
  // refused before its first byte goes out.
  if (size < 0 || (expectedSize >= 0 && size != expectedSize)) return changed();
  std::array<std::uint8_t, kSendFilePiece> piece{};
  for (std::int64_t sent = 0; sent < size;) {
    // A file of 1300 bytes goes out as pieces of 512, 512 and 276.
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - sent, piece.size()));
    const std::size_t got = std::fread(piece.data(), 1, want, file.get());
    // A short read means the file shrank after it was measured or could not be read; both end the
    // sending.
    if (got != want) return changed();
    if (Write(std::span(piece).first(got)) != static_cast<std::int64_t>(got)) return -1;
    sent += static_cast<std::int64_t>(got);
    done += static_cast<std::int64_t>(got);
    if (ReportProgress(done, total) == 0) {
      setError(kErrCanceled, "ERROR: HTTP Request Canceled");
      return 0;
    }
  }
  return done;
}

// Without a callback the answer is 1, so nothing is ever cancelled.
int Request::ReportProgress(std::int64_t done, std::int64_t total) { return progress_ ? progress_(done, total) : 1; }

int Request::ApplyCookies() {
  const std::string base = GetBaseURL();
  const std::string text = GetCookie(base);
  if (text.empty()) return 0;
  CookieMap map;
  ParseCookies(text, map);
  for (const auto& [name, value] : map.pairs()) {
    // A "path" pair in the cookie text is an attribute and not a cookie, so it is not stored as
    // one. The result of storing a pair does not stop the others.
    if (!equalsIgnoringCase(name, "path")) SetInternetCookie(base, name, value);
  }
  return 0;
}
