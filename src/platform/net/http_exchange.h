#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/http_abort.h"
#include "platform/net/http_settings.h"

namespace velto::platform {

// What the last response said about itself.
struct HttpResponseHead {
  int status = -1;
  std::string statusText;
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;

  // The first header of that name (compared without case), or nothing.
  std::optional<std::string> header(std::string_view name) const;
  // Content-Length, when the response has a sound one.
  std::optional<std::int64_t> contentLength() const;
};

// Where a request goes. The path holds any query; it never holds a fragment.
struct HttpTarget {
  bool https = false;
  std::string host;
  int port = 0;
  std::string path = "/";
};

// Whether text may stand in a request line or header: no CR, LF or NUL, which would end the line early and let
// the rest be read as further headers or a second request.
bool isSafeHeaderText(std::string_view text);

// Where a redirect from `from` to the absolute address `location` leads: nothing when the address is not http or
// https, or when it would take an https exchange down to plain http.
std::optional<HttpTarget> redirectTarget(const HttpTarget& from, std::string_view location);

// One HTTP exchange: the request is sent, then the response body is pulled by the caller in pieces of any size, so
// that a slow reader holds the transfer back instead of buffering the whole body. Only http and https are spoken;
// certificates are verified; redirects are followed, but never from https down to http, and a body that was
// streamed is never sent twice. Cookies come from the shared cookie store (CookieStore), which matches them to the
// host of each hop, so they never travel to another host.
//
// One thread uses an exchange at a time. abort() on its HttpAbort, from any thread, makes the waiting call return
// promptly with an error.
class HttpExchange {
 public:
  enum class Method { Get, Post };

  // The error codes of failures that the transfer itself does not name.
  static constexpr int kErrAborted = -5;
  static constexpr int kErrStalled = 28;  // the transfer library's own number for a time-out
  static constexpr int kErrBadRequest = -1;

  HttpExchange(HttpTarget target, Method method, std::string agent, std::shared_ptr<HttpAbort> abort = {});
  ~HttpExchange();
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  // Adds a header to send; name without its colon. replace: a header of that name already there gives way,
  // otherwise it stays and this one is dropped. False for text that isSafeHeaderText refuses.
  bool addHeader(std::string_view name, std::string_view value, bool replace);

  // Sends the request with the whole body (a GET sends none) and waits for the response head. False on a transport
  // failure (see errorCode); an HTTP error status is a response like any other.
  bool send(std::span<const std::uint8_t> body = {});
  // Starts a request whose body of exactly total bytes follows through write(), then endSend().
  bool beginSend(std::int64_t total);
  // Sends the bytes as part of the body; the count taken, or -1 on failure, also when they run past the total.
  std::int64_t write(std::span<const std::uint8_t> bytes);
  // Ends the body and waits for the response head; false on failure, also when fewer bytes than announced came.
  bool endSend();

  // Reads body bytes into out until it is full or the body ends; the count read, 0 at the clean end, -1 on failure.
  std::int64_t read(std::span<std::uint8_t> out);
  // Whether send() or beginSend() ran; an exchange goes out once.
  bool sent() const { return handles_ != nullptr || errorCode_ != 0; }
  // Whether the whole body arrived and the transfer ended cleanly.
  bool finished() const { return done_ && result_ == 0 && bufferTaken_ >= buffer_.size(); }

  const HttpResponseHead& response() const { return response_; }
  // 0 while nothing failed; the transfer library's error number, kErrAborted, or kErrBadRequest.
  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }

 private:
  struct Handles;

  bool start(std::optional<std::int64_t> bodyLength);
  bool configure();
  // Drives the transfer until ready() or its end; false when it failed or was aborted.
  template <typename Ready>
  bool pump(Ready ready);
  bool waitForHead();
  bool followRedirect();
  void finishTransfer();
  void fail(int code, std::string text);

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onSend(char* data, std::size_t size, std::size_t count, void* self);

  HttpTarget target_;
  std::string url_;
  Method method_;
  std::string agent_;
  std::shared_ptr<HttpAbort> abort_;
  HttpTimeouts timeouts_;
  std::unique_ptr<Handles> handles_;
  std::vector<std::pair<std::string, std::string>> headers_;

  // Body to send: bytes not yet taken by the transfer; kept whole for a resend after a redirect when it was given
  // at once.
  std::vector<std::uint8_t> outgoing_;
  std::size_t outgoingTaken_ = 0;
  std::optional<std::int64_t> bodyLength_;
  std::int64_t bodyWritten_ = 0;
  bool bodyGivenWhole_ = false;
  bool bodyEnded_ = false;
  bool sendPaused_ = false;

  HttpResponseHead response_;
  HttpResponseHead pending_;  // the head being received
  bool headDone_ = false;
  std::vector<std::uint8_t> buffer_;  // received body bytes not yet read
  std::size_t bufferTaken_ = 0;
  bool receivePaused_ = false;
  bool done_ = false;
  int result_ = 0;
  int redirects_ = 0;
  std::chrono::steady_clock::time_point lastActivity_;

  int errorCode_ = 0;
  std::string errorText_;
};

}  // namespace velto::platform
