/*
 * Runs an httplib server on a thread of its own and answers from handlers that first record the
 * request and then build the response. File answers go through one routine that picks refusal,
 * range or whole file, and long bodies are sent by providers that run after the handler has
 * returned. One mutex guards the record and the stall state. One condition variable carries news
 * both ways: a stalled answer tells the waiting test, and the test or the destructor wakes the
 * stalled answer.
 */
#include "support/http_test_server.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

// The most that one provider call sends of a body, apart from ranges that do not stall, which go
// out whole.
constexpr std::size_t kPiece = 4096;

// A self-signed certificate for 127.0.0.1, made afresh: no client trusts it.
struct SelfSigned {
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // The field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, which is what makes it self-signed. Signing comes last
    // because the signature covers the fields set before it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    // The certificate holds its own reference to the key, so both are released here.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
};

// "bytes=a-b" as [a, b]; nothing for anything else.
std::optional<std::pair<std::size_t, std::size_t>> singleRange(const std::string& header, std::size_t size) {
  if (!header.starts_with("bytes=")) return std::nullopt;
  const std::string_view wanted = std::string_view(header).substr(6);
  const std::size_t dash = wanted.find('-');
  if (dash == wanted.npos) return std::nullopt;
  // The end defaults to the last byte, so "bytes=900-" of 1000 bytes gives [900, 999]. For an
  // empty file this wraps around, but the check of first against size then refuses every range.
  std::size_t first = 0, last = size - 1;
  // A suffix range such as "bytes=-500" has no digits before the dash, fails here and is answered
  // like a request without a range.
  if (std::from_chars(wanted.data(), wanted.data() + dash, first).ec != std::errc()) return std::nullopt;
  if (dash + 1 < wanted.size() &&
      std::from_chars(wanted.data() + dash + 1, wanted.data() + wanted.size(), last).ec != std::errc()) {
    return std::nullopt;
  }
  if (first > last || first >= size) return std::nullopt;
  // An end past the file is cut back: "bytes=900-2000" of 1000 bytes gives [900, 999].
  return std::make_pair(first, std::min(last, size - 1));
}

}  // namespace

std::string HttpTestServer::Seen::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

HttpTestServer::HttpTestServer(bool tls) {
  if (tls) {
    // Made once, at the first TLS server, and shared by later ones in the same process.
    static SelfSigned identity;
    server_ = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->set_keep_alive_max_count(100);
  server_->set_tcp_nodelay(true);
  // Binding happens before the thread starts, so the port is known to url() as soon as the
  // constructor returns. The loop below waits until the server runs, since stop() has no effect on
  // one that is not running yet.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard lock(mutex_);
    // Stalled answers must be let go before the join: the listening thread waits for its workers,
    // and a worker still asleep in waitWhileStalled() would keep it from ending.
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
  return std::string(dynamic_cast<httplib::SSLServer*>(server_.get()) ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::record(const httplib::Request& request) {
  // The target includes the query, so rangesAsked() finds a request only when its path is given
  // with the same query.
  Seen seen{request.method, request.target, request.headers, request.body, {}, request.remote_port};
  for (const auto& [name, part] : request.files) seen.parts.push_back(part);
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(seen));
}

std::vector<HttpTestServer::Seen> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

std::vector<std::string> HttpTestServer::rangesAsked(const std::string& path) const {
  std::vector<std::string> ranges;
  for (const Seen& seen : requests()) {
    if (seen.path == path && seen.has("Range")) ranges.push_back(seen.header("Range"));
  }
  return ranges;
}

void HttpTestServer::releaseStalls() {
  {
    std::lock_guard lock(mutex_);
    // Nothing resets this, so later stalls on this server pass straight through.
    released_ = true;
  }
  changed_.notify_all();
}

bool HttpTestServer::waitForStall(int milliseconds) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stalled_ > 0; });
}

int HttpTestServer::stalledNow() const {
  std::lock_guard lock(mutex_);
  return stalled_;
}

bool HttpTestServer::waitWhileStalled() {
  std::unique_lock lock(mutex_);
  ++stalled_;
  // Wakes waitForStall(), which sleeps on the same condition variable; notify_all is needed
  // because both kinds of waiter share it.
  changed_.notify_all();
  changed_.wait(lock, [this] { return released_ || stopping_; });
  --stalled_;
  // False tells the provider to give up because the server is stopping; true means the stall was
  // released and the body goes on.
  return !stopping_;
}

void HttpTestServer::answer(const std::string& path, int status, std::string body, std::string contentType) {
  const auto handler = [this, status, body, contentType](const httplib::Request& request, httplib::Response& response) {
    record(request);
    response.status = status;
    response.set_content(body, contentType);
  };
  server_->Get(path, handler);
  server_->Post(path, handler);
}

void HttpTestServer::serve(const std::string& path, File file) {
  // The registered handler shares ownership of the file, so the plain pointer that the content
  // providers keep stays valid after the handler returns.
  auto shared = std::make_shared<File>(std::move(file));
  server_->Get(path, [this, shared](const httplib::Request& request, httplib::Response& response) {
    record(request);
    serveFileRequest(request, response, *shared);
  });
}

void HttpTestServer::serveFileRequest(const httplib::Request& request, httplib::Response& response, const File& file) {
  // The library would cut ranges out of the answer by itself; these answers say exactly what the test wants.
  const_cast<httplib::Request&>(request).ranges.clear();
  response.set_header("Accept-Ranges", file.acceptRanges ? "bytes" : "none");
  if (file.setCookie) response.set_header("Set-Cookie", *file.setCookie);
  const std::size_t size = file.bytes.size();
  // A refusal comes before any range handling, but still carries the Accept-Ranges and cookie
  // headers set above.
  if (file.status != 200) {
    response.status = file.status;
    response.set_content("refused", "text/plain");
    return;
  }
  if (const auto range = singleRange(request.get_header_value("Range"), size); range && !file.ignoreRanges) {
    const auto [first, last] = *range;
    // Only the header lies, not the body: a request for bytes 100-199 is answered with those bytes
    // under "bytes 101-200", unless it starts below honestRangesBelow.
    const std::size_t shift = file.wrongContentRange && first >= file.honestRangesBelow ? 1 : 0;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(first + shift) + "-" + std::to_string(last + shift) +
                                             "/" + std::to_string(size));
    if (!file.stallRanges) {
      response.set_content(file.bytes.substr(first, last - first + 1), "application/pdf");
      return;
    }
    // Captured by value below, because the provider runs after this function and its locals are
    // gone.
    const std::string slice = file.bytes.substr(first, last - first + 1);
    response.set_content_provider(slice.size(), "application/pdf",
                                  [this, slice](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    if (!waitWhileStalled()) return false;
                                    return sink.write(slice.data() + offset, std::min(length, kPiece));
                                  });
    return;
  }
  response.status = 200;
  const File* served = &file;
  if (file.unknownLength) {
    response.set_chunked_content_provider("application/pdf", [served](std::size_t offset, httplib::DataSink& sink) {
      // Returning false makes the library drop the connection, so the client sees a chunked body
      // without its end.
      if (served->cutAfter && offset >= *served->cutAfter) return false;
      if (offset >= served->bytes.size()) {
        sink.done();
        return true;
      }
      return sink.write(served->bytes.data() + offset, std::min(kPiece, served->bytes.size() - offset));
    });
    return;
  }
  // The full size is announced as Content-Length, so a cut leaves the client with fewer bytes than
  // promised.
  response.set_content_provider(size, "application/pdf",
                                [this, served](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  if (served->cutAfter && offset >= *served->cutAfter) return false;
                                  if (served->stallAfter && offset >= *served->stallAfter && !waitWhileStalled()) {
                                    return false;
                                  }
                                  std::size_t limit = offset + std::min(length, kPiece);
                                  for (const auto& bound : {served->stallAfter, served->cutAfter}) {
                                    // Shortens a piece so that it ends exactly on the next bound.
                                    // With stallAfter 5000 the pieces are 4096 and 904 bytes, and
                                    // the call at offset 5000 is the one that stalls. A bound
                                    // already reached is skipped, or the piece after a released
                                    // stall would have no length.
                                    if (bound && offset < *bound) limit = std::min(limit, *bound);
                                  }
                                  return sink.write(served->bytes.data() + offset, limit - offset);
                                });
}
