#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HttpPostData;

// Name and value pairs in the order their names first came; a later value replaces an earlier one of the same name.
class CookieMap {
 public:
  void set(std::string_view name, std::string_view value);
  std::optional<std::string> get(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  std::size_t size() const { return pairs_.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

// Cuts an address into scheme, host and path. The host ends at the first "/", "?" or "#" after "://" and keeps any
// ":port"; the path runs from there, without a fragment. True when all three were found.
bool SplitURL(std::string_view url, std::string& scheme, std::string& host, std::string& path);

// One HTTP exchange and what it learns: the target, the outcome (error code and text, status, headers of the last
// response) and the caller's callbacks. Texts are UTF-8. Subclasses carry it over a transport; the shared operations
// below use only the virtual ones.
//
// Results: positive for success; 0 when there was nothing to work on or the server refused (the status is then the
// error code and its text the error text); -1 or another negative code on failure. The error codes: a transport's
// error number, an HTTP status, -1, -5 cancelled, -6 download file not creatable, -10 upload file not openable.
//
// One thread uses a request at a time.
class Request {
 public:
  static constexpr int kErrFailed = -1;
  static constexpr int kErrCanceled = -5;
  static constexpr int kErrCannotCreateFile = -6;
  static constexpr int kErrCannotOpenFile = -10;

  // Answers zero to cancel.
  using ProgressCallback = std::function<int(std::int64_t done, std::int64_t total)>;
  using StatusCallback = std::function<void(std::string_view text)>;

  Request() = default;
  virtual ~Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  virtual int Connect(std::string_view host, int port) = 0;
  // A null path keeps the stored one.
  virtual int OpenRequest(const std::string* path, bool post, bool https) = 0;
  // headers: lines "Name: value" ended by CR LF.
  virtual int Send(std::string_view headers, std::span<const std::uint8_t> body) = 0;
  virtual int BeginSend(std::int64_t total) = 0;
  virtual int EndSend() = 0;
  virtual int CloseFile() = 0;
  virtual int Close() = 0;
  // name with its colon ("Content-Type:"). The length of the header line, or 0.
  virtual int AddHeader(std::string_view name, std::string_view value, bool replace) = 0;
  virtual bool SetInternetCookie(std::string_view url, std::string_view name, std::string_view value) = 0;
  virtual std::int64_t Write(std::span<const std::uint8_t> bytes) = 0;
  virtual std::int64_t Read(std::span<std::uint8_t> out) = 0;

  // Connects and opens a GET request for the address.
  int SetURL(std::string_view url);
  // "http://host/", "https://host:port/" and so on: the server part of the target.
  std::string GetBaseURL() const;
  // The whole response body into the response text; 1 at its clean end, else the negative result of a read.
  int ReadAll();
  // The response body into the file, which it replaces only when the whole body arrived: on any failure a file that
  // was there is as it was, and none is made. 1 on success.
  int DownloadToFile(const std::string& fileName);
  std::int64_t WriteString(std::string_view text);
  // Sends the file as (part of) the body. expectedSize: the size that was announced for it, or -1. The new count of
  // bytes done, 0 when cancelled (code -5), -1 on failure, also when the file no longer has the announced size.
  std::int64_t SendFile(const std::string& fileName, std::int64_t done, std::int64_t total,
                        std::int64_t expectedSize = -1);
  int ReportProgress(std::int64_t done, std::int64_t total);
  // Sends the body through the opened request and reads the response head; the result of Send or EndSend, 0 when
  // the progress callback cancelled, -1 on failure.
  int PostBody(const HttpPostData& body);
  // Hands the cookie table's pairs for this server to the cookie store before a request goes out.
  int ApplyCookies();

  // The process-wide cookie table, keyed by base address ("http://host/"), with a lock of its own.
  static int ParseCookies(std::string_view text, CookieMap& map);
  static std::string BuildCookieString(const CookieMap& map);
  // Merges the pairs of the text into the entry for the key; the count of pairs kept, 0 for text that holds CR, LF
  // or NUL.
  static int SetCookie(std::string_view key, std::string_view text);
  static std::string GetCookie(std::string_view key);

  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }
  void setError(int code, std::string_view text);
  const std::string& responseText() const { return responseText_; }
  int statusCode() const { return statusCode_; }
  const std::string& statusText() const { return statusText_; }
  const std::string& version() const { return version_; }
  const std::string& contentType() const { return contentType_; }
  std::int64_t contentLength() const { return contentLength_; }
  const std::string& setCookieHeader() const { return setCookie_; }
  const std::string& agentName() const { return agentName_; }
  void setAgentName(std::string name) { agentName_ = std::move(name); }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  const std::string& path() const { return path_; }
  bool isHttps() const { return https_; }

  void setProgressCallback(ProgressCallback callback) { progress_ = std::move(callback); }
  void setStatusCallback(StatusCallback callback) { status_ = std::move(callback); }
  const ProgressCallback& progressCallback() const { return progress_; }
  const StatusCallback& statusCallback() const { return status_; }
  void showStatus(std::string_view text) const {
    if (status_) status_(text);
  }

 protected:
  int errorCode_ = 0;
  std::string errorText_;
  std::string responseText_;
  int statusCode_ = -1;
  std::string statusText_;
  std::string version_;
  std::string contentType_;
  std::int64_t contentLength_ = 0;
  std::string setCookie_;
  std::string agentName_ = "VeltoHttpClient";
  std::string host_;
  int port_ = 0;
  std::string path_;
  bool https_ = false;
  ProgressCallback progress_;
  StatusCallback status_;
};

// Whether a and b agree ignoring the case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Splits "host:port" (also "[v6]:port"); the port is 0 when none is written or it is not a number.
std::pair<std::string, int> splitHostPort(std::string_view host);
