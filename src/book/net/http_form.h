#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "book/net/form_params.h"
#include "book/net/request.h"

class HttpPostData;
class WebRequest;

// A server and a set of named parameters, submitted in one call. Special names steer what is sent:
//   "?CONTENT_FILE?"  the response body goes to the file it names (deleted again when the request fails);
//   "?POST_TYPE?"     the content type of a "?POST_DATA?" or "?POST_FILE?" body;
//   "?POST_DATA?"     the raw bytes of a POST body;   "?POST_FILE?"  a file whose bytes are the POST body;
//   "Name:"           a request header ("Cookie:" goes to the cookie table instead);
//   "&field"          uploads the file the value names as form field "field";
// any other name is a form field. After a call the form holds the reply text, or the error text and code.
//
// A form belongs to the thread that uses it; every call blocks until the exchange is over.
class CHttpForm {
 public:
  // urlOrHost: an address ("http://..." or "https://...", any case), a host with an optional ":port", or null.
  CHttpForm(const char* urlOrHost, int port, bool https);
  virtual ~CHttpForm() = default;

  static bool IsHttpUrl(std::string_view text);

  void SetParam(std::string_view name, std::string_view value);
  void SetParamValue(std::string_view name, GString value);
  // The cookie text as the "Cookie:" parameter.
  void SetCookie(std::string_view cookie);

  // Re-targets the form at the address or path (null keeps the target) and checks it; 1 when usable.
  int CheckURL(const std::string* urlOrPath);
  // True when the exchange succeeded; the form's error code and text tell why not.
  bool Submit(const std::string* urlOrPath, bool post);
  int PostData(const HttpPostData& body);
  int Post(const std::string* urlOrPath, std::span<const std::uint8_t> bytes, std::optional<std::string> contentType);
  // GETs the address into the file, replacing it only once the whole body arrived; positive on success, and on
  // failure a file that was there is as it was.
  int DownloadToFile(const std::string* urlOrPath, const std::string& fileName);
  int Download(const std::string& url, const std::string& fileName) { return DownloadToFile(&url, fileName); }
  // Stores the Set-Cookie text under this server and the cookie's path; the count of pairs.
  int StoreCookies(std::string_view setCookie);

  const std::string& replyText() const { return replyText_; }
  const std::string& errorText() const { return errorText_; }
  int errorCode() const { return errorCode_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  const std::string& path() const { return path_; }
  int port() const { return port_; }
  bool isHttps() const { return https_; }
  const FormParams& params() const { return params_; }
  void setStoreCookies(bool store) { storeCookies_ = store; }
  void setProgressCallback(Request::ProgressCallback callback) { progress_ = std::move(callback); }
  void setStatusCallback(Request::StatusCallback callback) { status_ = std::move(callback); }

 private:
  std::unique_ptr<WebRequest> CreateRequest() const;
  // Adds the header parameters to the opened request; how many were handled, -1 when one was refused.
  int AddHeaders(Request& request) const;
  // Connects, opens the request and adds the header parameters; the result of the step that stopped, else 1.
  int OpenAndAddHeaders(Request& request, const std::string& path, bool post) const;
  void takeTarget(std::string_view host);
  // The path with the form's fields as its query, for this call only.
  std::string pathWithQuery() const;
  std::optional<std::string> decodedParam(std::string_view name) const;
  // Copies the outcome of a finished request into the form; the result as given.
  int conclude(Request& request, int result, const std::optional<std::string>& replyFile);

  std::string scheme_;
  std::string host_;
  std::string path_;
  int port_ = 0;
  bool https_ = false;
  std::string replyText_;
  std::string errorText_;
  int errorCode_ = 0;
  FormParams params_;
  bool storeCookies_ = false;
  Request::ProgressCallback progress_;
  Request::StatusCallback status_;
};

// Downloads the address into the file; true on success. A failed download leaves no file.
bool downloadUrlToFile(const std::string& url, const std::string& fileName);
