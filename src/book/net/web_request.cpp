/*
 * Runs a request over the platform's HTTP exchange, held in file_. Connect stores the server,
 * OpenRequest builds a new exchange, and Send, or BeginSend, Write and EndSend in that order,
 * carries it out. ReadResponseInfo then copies the response head into the inherited fields, and
 * Read delivers the body. While file_ is null, the sending and reading calls answer 0. ReadRange
 * joins these steps into one call for a byte range.
 */
#include "book/net/web_request.h"

#include <charconv>

#include "engine/core/base/gstring.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http_settings.h"

using velto::platform::HttpExchange;
using velto::platform::isSafeHeaderText;

namespace {

constexpr std::size_t kMaxErrorText = 255;
constexpr std::size_t kRangePiece = 4096;

// The first byte of a "Content-Range: bytes first-last/total" header; nothing when it is not one.
std::optional<std::int64_t> rangeStart(std::string_view header) {
  if (!startsWithIgnoringCase(header, "bytes ")) return std::nullopt;
  header.remove_prefix(6);
  while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
  std::int64_t first = -1;
  const auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), first);
  if (ec != std::errc() || end == header.data() + header.size() || *end != '-') return std::nullopt;
  return first;
}

}  // namespace

WebRequest::WebRequest(std::shared_ptr<velto::platform::HttpAbort> abort) : abort_(std::move(abort)) {
  agentName_ = velto::platform::httpAgentName();
}

WebRequest::~WebRequest() { Close(); }

// Callers check file_ first, as it is used here unchecked. A transport code of 0 is recorded as
// -1, so a failure never looks like no error.
int WebRequest::transportFailed() {
  std::string text = file_->errorText();
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
  setError(file_->errorCode() != 0 ? file_->errorCode() : kErrFailed, text);
  return -1;
}

int WebRequest::Connect(std::string_view host, int port) {
  host_ = std::string(host);
  port_ = port;
  connected_ = true;
  // Success only means the name and port were stored; it does not show that the server can be
  // reached.
  return 1;
}

int WebRequest::OpenRequest(const std::string* path, bool post, bool https) {
  if (path) path_ = *path;
  https_ = https;
  if (!connected_) return 0;
  // The old exchange is dropped before the texts are checked, so a refused address leaves nothing
  // open and a later Send answers 0.
  file_.reset();
  if (!isSafeHeaderText(path_) || !isSafeHeaderText(host_)) {
    setError(kErrFailed, "ERROR: Invalid URL");
    return -1;
  }
  post_ = post;
  velto::platform::HttpTarget target{https_, host_, port_, path_.empty() ? "/" : path_};
  file_ = std::make_unique<HttpExchange>(
      std::move(target), post ? HttpExchange::Method::Post : HttpExchange::Method::Get, agentName_, abort_);
  return 1;
}

int WebRequest::Send(std::string_view headers, std::span<const std::uint8_t> body) {
  if (!file_) return 0;
  ApplyCookies();
  while (!headers.empty()) {
    // Lines are cut at LF and a CR before it is removed: "Range: bytes=0-99" with its line end
    // gives the name "Range" and the value "bytes=0-99". A last line without LF still counts.
    const std::size_t end = headers.find('\n');
    std::string_view line = headers.substr(0, end);
    headers = end == headers.npos ? std::string_view() : headers.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    std::string_view value = colon == line.npos ? std::string_view() : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    // One line without a colon, or one the exchange rejects, stops the whole request before it is
    // sent.
    if (colon == line.npos || !file_->addHeader(line.substr(0, colon), value, true)) {
      setError(kErrFailed, "ERROR: Invalid Header");
      return -1;
    }
  }
  if (!file_->send(body)) return transportFailed();
  return ReadResponseInfo();
}

// total is the body length to announce; the body then follows through Write, and EndSend reads the
// answer.
int WebRequest::BeginSend(std::int64_t total) {
  if (!file_) return 0;
  ApplyCookies();
  return file_->beginSend(total) ? 1 : transportFailed();
}

int WebRequest::EndSend() {
  if (!file_) return 0;
  return file_->endSend() ? ReadResponseInfo() : transportFailed();
}

int WebRequest::CloseFile() {
  // The server stays known, so OpenRequest can follow at once. After Close it answers 0 until
  // Connect is called again.
  file_.reset();
  return 1;
}

int WebRequest::Close() {
  CloseFile();
  connected_ = false;
  return 1;
}

int WebRequest::AddHeader(std::string_view name, std::string_view value, bool replace) {
  if (!file_) return 0;
  std::string_view bare = name;
  if (bare.ends_with(':')) bare.remove_suffix(1);
  if (!file_->addHeader(bare, value, replace)) {
    setError(kErrFailed, "ERROR: Invalid Header");
    return 0;
  }
  // name is counted with its colon: "Content-Type:" with "text/html" gives 13 + 1 + 9 + 1 = 24.
  return static_cast<int>(name.size() + 1 + value.size() + 1);
}

bool WebRequest::SetInternetCookie(std::string_view url, std::string_view name, std::string_view value) {
  std::string scheme, host, path;
  SplitURL(url, scheme, host, path);
  const bool https = equalsIgnoringCase(scheme, "https");
  if (!https && !equalsIgnoringCase(scheme, "http")) return false;
  return velto::platform::setStoreCookie(https, splitHostPort(host).first, name, value);
}

std::int64_t WebRequest::Write(std::span<const std::uint8_t> bytes) {
  if (!file_) return 0;
  const std::int64_t n = file_->write(bytes);
  return n < 0 ? transportFailed() : n;
}

std::int64_t WebRequest::Read(std::span<std::uint8_t> out) {
  if (!file_) return 0;
  const std::int64_t n = file_->read(out);
  return n < 0 ? transportFailed() : n;
}

int WebRequest::ReadResponseInfo() {
  if (!file_ || !file_->sent()) return 0;
  // The head is a copy and outlives the exchange, so response headers can still be asked for after
  // CloseFile.
  head_ = file_->response();
  statusCode_ = head_.status;
  statusText_ = head_.statusText;
  version_ = head_.version;
  contentType_ = head_.header("Content-Type").value_or("");
  // A missing length becomes 0, which the download code takes as unknown.
  contentLength_ = head_.contentLength().value_or(0);
  setCookie_ = head_.header("Set-Cookie").value_or("");
  if (statusCode_ == 200 || statusCode_ == 206) return 1;
  setError(statusCode_, statusText_);
  return 0;
}

std::string WebRequest::acceptRanges() const { return head_.header("Accept-Ranges").value_or(""); }

std::optional<std::string> WebRequest::responseHeader(std::string_view name) const { return head_.header(name); }

// The end comes first and is exclusive: end 8192 with start 4096 asks for "bytes=4096-8191" and
// expects 4096 bytes.
std::int64_t WebRequest::ReadRange(std::int64_t end, std::int64_t start, std::span<std::uint8_t> out) {
  const std::int64_t expected = end - start;
  if (start < 0 || expected <= 0 || static_cast<std::int64_t>(out.size()) < expected) {
    setError(kErrFailed, "Receive Error");
    return -1;
  }
  // An exchange goes out once: one that was sent gives way to a new one.
  const bool opened = !file_ || file_->sent();
  if (opened) {
    if (const int result = OpenRequest(nullptr, false, https_); result <= 0) return result;
  }
  // Only an exchange opened by this call is closed; one the caller had prepared stays open on each
  // outcome.
  const auto finish = [&](std::int64_t result) {
    if (opened) CloseFile();
    return result;
  };
  const std::string header = "Range: bytes=" + std::to_string(start) + "-" + std::to_string(end - 1) + "\r\n";
  // Send answers 0 for a refusing status, so only negative results stop here and the status is
  // judged next. A 200 is refused too, since its body would be the whole file from byte 0.
  if (Send(header, {}) < 0) return finish(-1);
  if (statusCode_ != 206) {
    if (statusCode_ > 0) setError(statusCode_, statusText_);
    return finish(-1);
  }
  const std::optional<std::int64_t> first = rangeStart(head_.header("Content-Range").value_or(""));
  // Bytes from another position would fill out without any visible sign of being the wrong ones.
  if (!first || *first != start) {
    setError(kErrFailed,
             GString::format("ERROR: Wrong Content-Range({0:s})", head_.header("Content-Range").value_or("")).view());
    return finish(-1);
  }
  std::int64_t got = 0;
  while (got < expected) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(expected - got, kRangePiece));
    const std::int64_t n = Read(out.subspan(static_cast<std::size_t>(got), want));
    // Read may deliver less than asked, so the loop goes on until the range is full; an early end
    // or an error leaves got short.
    if (n <= 0) break;
    got += n;
  }
  if (got < expected) {
    if (errorCode_ == 0) setError(kErrFailed, "Receive Error");
    return finish(-1);
  }
  return finish(expected);
}

void WebRequest::recordSharedError(int code, std::string text) {
  // Code and text change under one lock, so sharedError never pairs the code of one failure with
  // the text of another.
  std::lock_guard lock(errorMutex_);
  sharedErrorCode_ = code;
  sharedErrorText_ = std::move(text);
}

std::pair<int, std::string> WebRequest::sharedError() const {
  std::lock_guard lock(errorMutex_);
  return {sharedErrorCode_, sharedErrorText_};
}
