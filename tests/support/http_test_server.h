#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A real HTTP (or HTTPS, with a certificate nobody trusts) server on loopback for tests, on a port of its own. It
// serves files with byte ranges and can misbehave on purpose: stall in the middle of a body, cut the connection,
// ignore a range or answer with the wrong one. Every request it sees is recorded.
class HttpTestServer {
 public:
  struct File {
    std::string bytes;
    bool acceptRanges = true;
    int status = 200;
    // A whole-file answer waits after this many bytes until releaseStalls() or the server stops.
    std::optional<std::size_t> stallAfter = std::nullopt;
    // A whole-file answer ends the connection after this many bytes.
    std::optional<std::size_t> cutAfter = std::nullopt;
    // Range answers: 200 with the whole file instead of 206, or 206 with a Content-Range one byte later than asked.
    bool ignoreRanges = false;
    bool wrongContentRange = false;
    // Ranges that start below this byte are answered truthfully all the same: a head probe that passes.
    std::size_t honestRangesBelow = 0;
    // A whole-file answer without Content-Length, sent in chunks (cutAfter still cuts it).
    bool unknownLength = false;
    // Range answers wait before their first byte until releaseStalls() or the server stops.
    bool stallRanges = false;
    std::optional<std::string> setCookie = std::nullopt;
  };

  struct Seen {
    std::string method;
    std::string path;  // with its query
    httplib::Headers headers;
    std::string body;  // empty for multipart bodies, which come as their parts
    std::vector<httplib::MultipartFormData> parts;
    int remotePort = 0;  // the client's end of the connection

    std::string header(const std::string& name) const;
    bool has(const std::string& name) const { return headers.count(name) != 0; }
  };

  explicit HttpTestServer(bool tls = false);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:port" followed by path.
  std::string url(const std::string& path) const;
  httplib::Server& server() { return *server_; }

  void serve(const std::string& path, File file);
  // Answers every POST and GET to path with status and body, recording what came.
  void answer(const std::string& path, int status, std::string body, std::string contentType = "text/plain");
  void record(const httplib::Request& request);
  std::vector<Seen> requests() const;
  // The Range headers of the requests for path, in order.
  std::vector<std::string> rangesAsked(const std::string& path) const;
  void releaseStalls();
  // Waits until a whole-file answer is stalled; false after the time-out.
  bool waitForStall(int milliseconds = 5000);
  // How many answers sit stalled now.
  int stalledNow() const;

 private:
  void serveFileRequest(const httplib::Request& request, httplib::Response& response, const File& file);
  bool waitWhileStalled();

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  bool stopping_ = false;
  int stalled_ = 0;
  std::map<std::string, std::shared_ptr<File>> files_;
  std::vector<Seen> seen_;
};
