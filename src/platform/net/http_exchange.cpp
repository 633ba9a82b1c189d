/*
 * Runs one HTTP request over a curl multi handle borrowed from a pool, without a thread of its
 * own. start() borrows the handle and configure() puts a fresh easy handle on it, once per
 * redirect hop. Bytes move while a caller is inside pump(), which lets curl call onHeader, onBody
 * and onSend; these fill or drain the buffers that read() and write() work on. A full or empty
 * buffer pauses its direction, and the next read, write or endSend resumes it. The first failure
 * is kept and stops a new start.
 */
#include "platform/net/http_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/net/connection_pool.h"
#include "platform/net/curl_global.h"

namespace velto::platform {
namespace {

// A reader that falls behind makes the transfer wait once this much is buffered.
constexpr std::size_t kMaxBuffered = 256 * 1024;
constexpr int kMaxRedirects = 10;
// Caps a single wait, so that the abort flag and the stall time are looked at again at least this
// often, even without a wake-up.
constexpr auto kPollSlice = std::chrono::milliseconds(250);

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char above 0x7F can be;
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// The port is written even when it is the scheme's default, so two targets compare equal whether
// or not an address spelled it out. The text serves as the pool's key and as the test for a change
// of server.
std::string originOf(const HttpTarget& target) {
  return std::string(target.https ? "https://" : "http://") + target.host + ":" + std::to_string(target.port);
}

// The address of the target, built part by part so that no part can change another; empty when a part is unusable.
std::string urlOf(const HttpTarget& target) {
  CURLU* url = curl_url();
  if (!url) return {};
  std::string path = target.path.empty() ? "/" : target.path;
  std::string query;
  // Path and query are separate parts for curl: "/a?b=1" is set as path "/a" and query "b=1". Left
  // in the path, the mark would not begin a query.
  if (const std::size_t mark = path.find('?'); mark != std::string::npos) {
    query = path.substr(mark + 1);
    path.resize(mark);
  }
  const std::string port = std::to_string(target.port);
  bool ok = curl_url_set(url, CURLUPART_SCHEME, target.https ? "https" : "http", 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_HOST, target.host.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK &&
            (query.empty() || curl_url_set(url, CURLUPART_QUERY, query.c_str(), 0) == CURLUE_OK);
  std::string result;
  char* text = nullptr;
  if (ok && curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) result = text;
  curl_free(text);
  curl_url_cleanup(url);
  return result;
}

// The target a Location leads to; nothing when it is not http or https.
std::optional<HttpTarget> targetOf(const std::string& location) {
  CURLU* url = curl_url();
  if (!url) return std::nullopt;
  std::optional<HttpTarget> result;
  char *scheme = nullptr, *host = nullptr, *port = nullptr, *path = nullptr, *query = nullptr;
  // An address without a port still yields one, 443 for https, because of CURLU_DEFAULT_PORT. A
  // fragment is never asked for and so drops out.
  if (curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_PATH, &path, 0) == CURLUE_OK) {
    const std::string_view s(scheme);
    if (s == "http" || s == "https") {
      HttpTarget target;
      target.https = s == "https";
      target.host = host;
      std::from_chars(port, port + std::strlen(port), target.port);
      target.path = path;
      // Having no query is an error code here, yet no failure: the path then stays as it is.
      if (curl_url_get(url, CURLUPART_QUERY, &query, 0) == CURLUE_OK) target.path.append("?").append(query);
      result = std::move(target);
    }
  }
  // Parts that were not reached are still null, which curl_free ignores, so one clean-up serves
  // success and failure alike.
  for (char* part : {scheme, host, port, path, query}) curl_free(part);
  curl_url_cleanup(url);
  return result;
}

}  // namespace

// The explicit length of 3 keeps the NUL in the set; built from the bare literal, the view would
// end before it.
bool isSafeHeaderText(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

std::optional<HttpTarget> redirectTarget(const HttpTarget& from, std::string_view location) {
  std::optional<HttpTarget> next = targetOf(std::string(location));
  // followRedirect() takes the empty result as "do not follow", so the caller then gets the
  // redirect response itself.
  if (next && from.https && !next->https) return std::nullopt;
  return next;
}

std::optional<std::string> HttpResponseHead::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsNoCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::int64_t> HttpResponseHead::contentLength() const {
  const std::optional<std::string> text = header("Content-Length");
  if (!text) return std::nullopt;
  std::int64_t value = -1;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The number must fill the whole text: "12abc" stops early, "-5" is negative and a value beyond
  // 64 bits sets ec, and each of them counts as no length.
  if (ec != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
  return value;
}

// The curl side of an exchange. multi lasts for the whole exchange, while easy and headers are
// replaced at each redirect hop. attached tells whether easy was added to multi and so has to be
// removed from it.
struct HttpExchange::Handles {
  std::string origin;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool attached = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The time-outs are copied here, so a later change of the process-wide settings does not reach
// this exchange.
HttpExchange::HttpExchange(HttpTarget target, Method method, std::string agent, std::shared_ptr<HttpAbort> abort)
    : target_(std::move(target)),
      method_(method),
      agent_(std::move(agent)),
      abort_(std::move(abort)),
      timeouts_(httpTimeouts()) {
  // No body may be announced that we never send.
  addHeader("Expect", "", true);
}

HttpExchange::~HttpExchange() { finishTransfer(); }

bool HttpExchange::addHeader(std::string_view name, std::string_view value, bool replace) {
  if (name.empty() || !isSafeHeaderText(name) || !isSafeHeaderText(value) || name.find(':') != name.npos) {
    return false;
  }
  for (auto& [key, old] : headers_) {
    // A name occurs at most once in the list. A replacement changes the value but keeps the place
    // and spelling of the first entry; a header dropped because one exists still returns true.
    if (!equalsNoCase(key, name)) continue;
    if (replace) old = std::string(value);
    return true;
  }
  headers_.emplace_back(std::string(name), std::string(value));
  return true;
}

void HttpExchange::fail(int code, std::string text) {
  // The first failure is the cause; those that follow from it must not overwrite its code and
  // text.
  if (errorCode_ != 0) return;
  errorCode_ = code;
  errorText_ = std::move(text);
}

// Builds the easy handle for target_, at the start and again for each redirect hop. It needs
// handles_ with a multi handle in place, and leaves what it made to finishTransfer() when it fails
// halfway.
bool HttpExchange::configure() {
  url_ = urlOf(target_);
  if (url_.empty()) {
    fail(kErrBadRequest, "ERROR: Invalid URL");
    return false;
  }
  Handles& h = *handles_;
  h.easy = curl_easy_init();
  if (!h.easy) {
    fail(kErrBadRequest, "ERROR: Cannot start the transfer");
    return false;
  }
  CURL* e = h.easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to followRedirect(), which applies this class's own rules about scheme,
  // method, body and cookies.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals, which would be process-wide and disturb other threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_SHARE, curlShare());
  curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
  if (!agent_.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, agent_.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
  // curl keeps this pointer, so the buffer lives in Handles, which is released after the easy
  // handle.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, h.errorBuffer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpExchange::onHeader);
  // The callbacks get the exchange's raw address, so the object must stay where it is while a
  // transfer exists.
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpExchange::onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  if (method_ == Method::Post) {
    // No POSTFIELDS are given, so curl pulls the body through onSend and uses the size below as
    // its announced length.
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength_.value_or(0)));
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &HttpExchange::onSend);
    curl_easy_setopt(e, CURLOPT_READDATA, this);
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : headers_) {
    // "Name;" sends a header with an empty value, "Name:" removes one that the library would add.
    std::string line = name;
    if (!value.empty())
      line.append(": ").append(value);
    else
      line.append(name == "Expect" ? ":" : ";");
    // The append copies the line, but CURLOPT_HTTPHEADER does not copy the list, which therefore
    // has to outlive the easy handle.
    h.headers = curl_slist_append(h.headers, line.c_str());
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, h.headers);
  if (curl_multi_add_handle(h.multi, e) != CURLM_OK) {
    fail(kErrBadRequest, "ERROR: Cannot start the transfer");
    return false;
  }
  h.attached = true;
  return true;
}

bool HttpExchange::start(std::optional<std::int64_t> bodyLength) {
  // Any earlier failure blocks the start too: a beginSend() refused for a GET, for example, makes
  // a later send() fail.
  if (handles_ || errorCode_ != 0) {
    fail(kErrBadRequest, "ERROR: The request was sent before");
    return false;
  }
  bodyLength_ = bodyLength;
  handles_ = std::make_unique<Handles>();
  handles_->origin = originOf(target_);
  handles_->multi = takeIdleMulti(handles_->origin);
  if (!handles_->multi) {
    fail(kErrBadRequest, "ERROR: Cannot start the transfer");
    return false;
  }
  // Attached before the first wait, so that an abort can wake this handle from then on.
  if (abort_) abort_->attach(handles_->multi);
  return configure();
}

// Takes the transfer off its handle; the handle goes back to the pool with its connections for the next exchange.
void HttpExchange::finishTransfer() {
  if (!handles_) return;
  Handles& h = *handles_;
  if (h.easy) {
    // curl requires an easy handle to leave its multi handle before it is cleaned up.
    if (h.attached) curl_multi_remove_handle(h.multi, h.easy);
    curl_easy_cleanup(h.easy);
  }
  curl_slist_free_all(h.headers);
  // Detach before the handle goes back: a late abort could otherwise wake a multi handle that
  // already serves another exchange. It returns under the origin it was taken for, even when
  // redirects led elsewhere.
  if (abort_) abort_->detach(h.multi);
  keepIdleMulti(h.origin, h.multi);
  handles_.reset();
}

template <typename Ready>
bool HttpExchange::pump(Ready ready) {
  // With no transfer to drive, the condition can no longer change, so its present state is the
  // answer.
  if (!handles_ || !handles_->easy) return ready();
  // The stall time counts from here, so the time a caller spends between two calls is not held
  // against the server.
  lastActivity_ = std::chrono::steady_clock::now();
  for (;;) {
    if (abort_ && abort_->aborted()) {
      fail(kErrAborted, "ERROR: HTTP Request Canceled");
      return false;
    }
    // Readiness is tested before the end, so data that came together with the end of the transfer
    // still counts. When the transfer ended cleanly but unready, the result is false with
    // errorCode_ still 0, and callers must tell that case apart.
    if (ready()) return true;
    if (done_) return false;
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(handles_->multi, &running); code != CURLM_OK) {
      fail(kErrBadRequest, curl_multi_strerror(code));
      return false;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handles_->multi, &queued)) {
      if (message->msg != CURLMSG_DONE || message->easy_handle != handles_->easy) continue;
      done_ = true;
      result_ = message->data.result;
      if (result_ != CURLE_OK) {
        // curl does not fill the buffer for every error; the general text for the code stands in
        // then.
        const char* text = handles_->errorBuffer[0] ? handles_->errorBuffer : curl_easy_strerror(message->data.result);
        fail(result_, text);
      }
    }
    // Back to the top without waiting: the callbacks may have met the condition, and polling now
    // would delay the caller for nothing.
    if (ready() || done_) continue;
    const auto idle = std::chrono::steady_clock::now() - lastActivity_;
    if (idle >= timeouts_.stall) {
      fail(kErrStalled, "ERROR: The server stopped sending");
      return false;
    }
    const auto wait = std::min<std::chrono::steady_clock::duration>(timeouts_.stall - idle, kPollSlice);
    // The cast rounds down, so one is added to avoid a wait of zero that would spin. With 99.5 ms
    // left before the stall time, 99 + 1 gives 100 ms; with a full slice it is 251.
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1;
    curl_multi_poll(handles_->multi, nullptr, 0, ms, nullptr);
  }
}

bool HttpExchange::waitForHead() {
  for (;;) {
    // One round per hop: followRedirect() clears headDone_ and the next pump waits for the new
    // head. A redirect that is not followed is returned like any other response.
    if (!pump([this] { return headDone_; })) {
      if (errorCode_ == 0) fail(kErrBadRequest, "ERROR: The server sent no response");
      return false;
    }
    const int status = response_.status;
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (!redirect || !followRedirect()) return true;
  }
}

// Starts the next hop of a redirect; false when the response stands as it is.
bool HttpExchange::followRedirect() {
  char* location = nullptr;
  // curl gives the Location already resolved to an absolute address. The text belongs to the easy
  // handle, so it is turned into a target before that handle is cleaned up below.
  if (curl_easy_getinfo(handles_->easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return false;
  const std::optional<HttpTarget> next = redirectTarget(target_, location);
  // Ten redirects are followed; the eleventh is handed to the caller as the response.
  if (!next || redirects_ >= kMaxRedirects) return false;
  const int status = response_.status;
  const bool keepMethod = status == 307 || status == 308;
  // 307 and 308 ask for the same method and body again, but write() discards streamed bytes once
  // they are taken, so there is nothing left to repeat.
  if (method_ == Method::Post && keepMethod && !bodyGivenWhole_) return false;
  ++redirects_;
  // After 301, 302 or 303 a POST goes on as a GET without a body.
  if (method_ == Method::Post && !keepMethod) {
    method_ = Method::Get;
    outgoing_.clear();
    bodyLength_.reset();
  }
  // Same order as in finishTransfer(): remove, clean up, then free the list. The pointers are
  // nulled so that a configure() failing early leaves nothing to be freed twice.
  curl_multi_remove_handle(handles_->multi, handles_->easy);
  curl_easy_cleanup(handles_->easy);
  handles_->easy = nullptr;
  handles_->attached = false;
  curl_slist_free_all(handles_->headers);
  handles_->headers = nullptr;
  // A cookie the caller wrote into the headers belongs to this server alone; the store's cookies follow each hop's
  // own host anyway.
  if (originOf(*next) != originOf(target_)) {
    std::erase_if(headers_, [](const auto& header) { return equalsNoCase(header.first, "Cookie"); });
  }
  target_ = *next;
  // Each hop starts from a clean receiving state. A body given whole is rewound, not cleared, so
  // onSend delivers it again from its first byte.
  outgoingTaken_ = 0;
  response_ = {};
  pending_ = {};
  headDone_ = false;
  buffer_.clear();
  bufferTaken_ = 0;
  receivePaused_ = sendPaused_ = false;
  done_ = false;
  result_ = 0;
  return configure();
}

bool HttpExchange::send(std::span<const std::uint8_t> body) {
  if (method_ == Method::Post) {
    outgoing_.assign(body.begin(), body.end());
    bodyGivenWhole_ = true;
    // Tells onSend to report the end once the bytes run out instead of pausing for more.
    bodyEnded_ = true;
    bodyWritten_ = static_cast<std::int64_t>(body.size());
  }
  if (!start(method_ == Method::Post ? std::optional<std::int64_t>(body.size()) : std::nullopt)) return false;
  return waitForHead();
}

bool HttpExchange::beginSend(std::int64_t total) {
  if (method_ != Method::Post || total < 0) {
    fail(kErrBadRequest, "ERROR: No body can follow this request");
    return false;
  }
  // Nothing travels yet: the first write() or endSend() drives the connection.
  return start(total);
}

// Blocks until curl has taken all the bytes or a response head has arrived, so at most one call's
// bytes are held at a time.
std::int64_t HttpExchange::write(std::span<const std::uint8_t> bytes) {
  if (!handles_ || !handles_->easy || errorCode_ != 0 || bodyEnded_) return -1;
  // Refused as a whole before anything is queued: with 10 announced and 8 written, a piece of 3
  // makes 11 and fails, and none of its bytes go out.
  if (bodyWritten_ + static_cast<std::int64_t>(bytes.size()) > bodyLength_.value_or(0)) {
    fail(kErrBadRequest, "ERROR: The body is longer than announced");
    return -1;
  }
  // Taken bytes are dropped here, which keeps a long streamed body from piling up in memory.
  if (outgoingTaken_ == outgoing_.size()) {
    outgoing_.clear();
    outgoingTaken_ = 0;
  }
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
  bodyWritten_ += static_cast<std::int64_t>(bytes.size());
  if (sendPaused_) {
    // The flag is cleared before curl is resumed, since curl may call back at once and pause
    // again; clearing it afterwards would lose that pause.
    sendPaused_ = false;
    curl_easy_pause(handles_->easy, CURLPAUSE_CONT);
  }
  // The server may answer before it has read the whole body; what is left then goes nowhere.
  if (!pump([this] { return outgoingTaken_ == outgoing_.size() || headDone_; })) {
    // The transfer ended without an error, so the bytes count as accepted although they may not
    // have been sent.
    if (done_ && errorCode_ == 0) return static_cast<std::int64_t>(bytes.size());
    return -1;
  }
  return static_cast<std::int64_t>(bytes.size());
}

bool HttpExchange::endSend() {
  if (!handles_ || !handles_->easy || errorCode_ != 0) return false;
  // A short body is accepted once the response head is there, because the server has answered
  // without needing the rest.
  if (bodyWritten_ != bodyLength_.value_or(0) && !headDone_) {
    fail(kErrBadRequest, "ERROR: The body is shorter than announced");
    return false;
  }
  // Set before the resume, so that onSend, when asked again, reports the end instead of pausing
  // once more.
  bodyEnded_ = true;
  if (sendPaused_) {
    sendPaused_ = false;
    curl_easy_pause(handles_->easy, CURLPAUSE_CONT);
  }
  return waitForHead();
}

std::int64_t HttpExchange::read(std::span<std::uint8_t> out) {
  if (!handles_ || !handles_->easy) return -1;
  std::size_t got = 0;
  while (got < out.size()) {
    if (bufferTaken_ < buffer_.size()) {
      const std::size_t n = std::min(out.size() - got, buffer_.size() - bufferTaken_);
      std::memcpy(out.data() + got, buffer_.data() + bufferTaken_, n);
      bufferTaken_ += n;
      got += n;
      continue;
    }
    buffer_.clear();
    bufferTaken_ = 0;
    if (receivePaused_) {
      // Resuming may deliver the held piece from inside this call and may pause again, hence the
      // flag is cleared first and the buffer is looked at again before any wait.
      receivePaused_ = false;
      curl_easy_pause(handles_->easy, CURLPAUSE_CONT);
      continue;
    }
    if (done_) break;
    if (!pump([this] { return bufferTaken_ < buffer_.size() || receivePaused_; })) {
      // Bytes already copied are returned in preference to the failure. A clean end falls through,
      // and the loop stops at the done_ test.
      if (!done_ || errorCode_ != 0) return got > 0 ? static_cast<std::int64_t>(got) : -1;
    }
  }
  if (got == 0 && errorCode_ != 0) return -1;
  return static_cast<std::int64_t>(got);
}

// curl hands over one whole header line per call, without a terminating NUL. Returning anything
// but the full length would make it fail the transfer.
std::size_t HttpExchange::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& x = *static_cast<HttpExchange*>(self);
  const std::size_t length = size * count;
  x.lastActivity_ = std::chrono::steady_clock::now();
  const std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    // A status line begins a new head, so the headers of an interim answer do not mix with the
    // final ones.
    x.pending_ = {};
    const std::string_view rest = trim(line);
    const std::size_t space = rest.find(' ');
    x.pending_.version = std::string(rest.substr(0, space));
    if (space != rest.npos) {
      std::string_view tail = rest.substr(space + 1);
      // "HTTP/1.1 404 Not Found" gives version "HTTP/1.1", status 404 and text "Not Found";
      // "HTTP/2 200" has no second space, and its text stays empty.
      std::from_chars(tail.data(), tail.data() + tail.size(), x.pending_.status);
      const std::size_t reason = tail.find(' ');
      if (reason != tail.npos) x.pending_.statusText = std::string(trim(tail.substr(reason + 1)));
    }
  } else if (trim(line).empty()) {
    // An interim answer (100 Continue) is followed by the real one.
    if (x.pending_.status >= 200) {
      x.response_ = std::move(x.pending_);
      x.pending_ = {};
      x.headDone_ = true;
    }
  } else if (const std::size_t colon = line.find(':'); colon != line.npos) {
    // The split is at the first colon, so a value may hold more of them: "X: a:b" gives "X" and
    // "a:b".
    x.pending_.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                    std::string(trim(line.substr(colon + 1))));
  }
  return length;
}

std::size_t HttpExchange::onBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& x = *static_cast<HttpExchange*>(self);
  const std::size_t length = size * count;
  // The limit is tested before the piece is added, so the buffer may pass it by one piece: 262,143
  // unread bytes plus 16,384 make 278,527. A refused piece is kept by curl and comes again after
  // the resume.
  if (x.buffer_.size() - x.bufferTaken_ >= kMaxBuffered) {
    x.receivePaused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  x.lastActivity_ = std::chrono::steady_clock::now();
  x.buffer_.insert(x.buffer_.end(), data, data + length);
  return length;
}

std::size_t HttpExchange::onSend(char* data, std::size_t size, std::size_t count, void* self) {
  auto& x = *static_cast<HttpExchange*>(self);
  const std::size_t room = size * count;
  const std::size_t left = x.outgoing_.size() - x.outgoingTaken_;
  // Nothing left means either the end, reported as 0, or that the caller has more to write, which
  // pauses the upload until write() or endSend().
  if (left == 0) {
    if (x.bodyEnded_) return 0;
    x.sendPaused_ = true;
    return CURL_READFUNC_PAUSE;
  }
  const std::size_t n = std::min(room, left);
  std::memcpy(data, x.outgoing_.data() + x.outgoingTaken_, n);
  x.outgoingTaken_ += n;
  x.lastActivity_ = std::chrono::steady_clock::now();
  return n;
}

}  // namespace velto::platform
