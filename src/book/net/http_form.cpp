/*
 * Sends a form's parameters over HTTP and keeps the reply or the error text. The sending methods
 * share one path: CheckURL settles the target, OpenAndAddHeaders opens the exchange, the request
 * goes out, the reply is read into memory or a file, and conclude records the outcome and closes
 * the request. A step runs only while the result is above 0, so a failure falls through to
 * conclude. The scheme, host, port and path stay in the form, so a later call without an address
 * reuses them.
 */
#include "book/net/http_form.h"

#include <cctype>

#include "book/net/http_post_data.h"
#include "book/net/web_request.h"
#include "platform/net/http_exchange.h"

namespace {

constexpr std::string_view kContentFile = "?CONTENT_FILE?";
constexpr std::string_view kPostType = "?POST_TYPE?";
constexpr std::string_view kPostData = "?POST_DATA?";
constexpr std::string_view kPostFile = "?POST_FILE?";

std::string_view trimReply(std::string_view text) {
  const std::string_view blank = "\r\n\t ";
  const std::size_t first = text.find_first_not_of(blank);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

bool isSchemeKnown(std::string_view scheme) {
  return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
}

}  // namespace

CHttpForm::CHttpForm(const char* urlOrHost, int port, bool https)
    : scheme_(https ? "https" : "http"), host_(urlOrHost ? urlOrHost : ""), port_(port) {
  if (IsHttpUrl(host_)) {
    // SplitURL writes host_ while it reads the address, so it is given a copy to read from.
    const std::string url = host_;
    SplitURL(url, scheme_, host_, path_);
  }
  https_ = equalsIgnoringCase(scheme_, "https");
  takeTarget(host_);
}

// Settles host and port. A port written in the host wins, then one already in port_, then the
// scheme's default; https_ must therefore be up to date before the call.
void CHttpForm::takeTarget(std::string_view host) {
  // Schemes compare without case; written in lower case, the form's cookie keys match its requests' base address.
  for (char& c : scheme_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto [name, port] = splitHostPort(host);
  host_ = std::move(name);
  if (port != 0) port_ = port;
  if (port_ == 0) port_ = https_ ? 443 : 80;
}

bool CHttpForm::IsHttpUrl(std::string_view text) {
  return startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
}

void CHttpForm::SetParam(std::string_view name, std::string_view value) { SetParamValue(name, GString(value)); }

void CHttpForm::SetParamValue(std::string_view name, GString value) { params_.set(name, std::move(value)); }

// The colon in the name marks the parameter as a header, which AddHeaders then turns into an entry
// of the cookie table.
void CHttpForm::SetCookie(std::string_view cookie) { SetParamValue("Cookie:", GString(cookie)); }

// Takes a full address, a path on the present server, or null to keep the target as it is. Returns
// 1 when the target can be used, else 0 with the error text and code set.
int CHttpForm::CheckURL(const std::string* urlOrPath) {
  if (urlOrPath) {
    if (IsHttpUrl(*urlOrPath)) {
      std::string host;
      SplitURL(*urlOrPath, scheme_, host, path_);
      host_ = host;
      // Forgets the previous server's port; takeTarget then fills in the new address's own port or
      // the default. A plain path keeps the port.
      port_ = 0;
    } else {
      path_ = *urlOrPath;
    }
    https_ = equalsIgnoringCase(scheme_, "https");
    takeTarget(host_);
  }
  if (path_.empty() || path_.front() != '/') path_.insert(0, "/");
  if (isSchemeKnown(scheme_) && !host_.empty()) return 1;
  errorText_ = GString::format("ERROR: Invalid URL({0:s}://{1:s}:{2:d}{3:s})", scheme_, host_, port_, path_).str();
  errorCode_ = Request::kErrFailed;
  return 0;
}

std::unique_ptr<WebRequest> CHttpForm::CreateRequest() const {
  auto request = std::make_unique<WebRequest>();
  request->setProgressCallback(progress_);
  request->setStatusCallback(status_);
  return request;
}

std::optional<std::string> CHttpForm::decodedParam(std::string_view name) const {
  const GString* value = params_.find(name);
  if (!value) return std::nullopt;
  return DecodeTextBytes(*value);
}

int CHttpForm::AddHeaders(Request& request) const {
  int handled = 0;
  for (const auto& [name, value] : params_.entries()) {
    // Only names ending in a colon are headers; the others travel in the query or the body.
    if (!name.ends_with(':')) continue;
    const std::string text = DecodeTextBytes(value);
    // A line break would smuggle further headers into the request: such a form is not sent at all.
    if (!velto::platform::isSafeHeaderText(name) || !velto::platform::isSafeHeaderText(text)) {
      request.setError(Request::kErrFailed, "ERROR: Invalid Header");
      return -1;
    }
    // Cookies go into the shared table under the request's base address and are not added as a
    // header here.
    if (equalsIgnoringCase(name, "Cookie:"))
      Request::SetCookie(request.GetBaseURL(), text);
    else if (request.AddHeader(name, text, false) <= 0)
      return -1;
    ++handled;
  }
  return handled;
}

// The order matters: the connection is made first, then the request is opened, and only then can
// headers be added to it. Returns the first result that is not above 0.
int CHttpForm::OpenAndAddHeaders(Request& request, const std::string& path, bool post) const {
  int result = request.Connect(host_, port_);
  if (result > 0) result = request.OpenRequest(&path, post, https_);
  if (result > 0 && !params_.empty() && AddHeaders(request) < 0) result = -1;
  if (result > 0) request.showStatus(post ? "Sending Request (POST)..." : "Sending Request (GET)...");
  return result;
}

std::string CHttpForm::pathWithQuery() const {
  if (params_.empty()) return path_;
  const std::string query = HttpPostData(params_).GetUrlEncoded();
  if (query.empty()) return path_;
  // A path that already has a query is extended: "/a?x=1" with "y=2" becomes "/a?x=1&y=2".
  return path_ + (path_.find('?') == std::string::npos ? "?" : "&") + query;
}

// Files the reply's cookies under scheme, host, port and path. The port is written only when it is
// not the default, so 8080 is part of the key but 443 under https is not. Without a path in the
// cookie text the key ends in "/".
int CHttpForm::StoreCookies(std::string_view setCookie) {
  if (setCookie.empty()) return 0;
  CookieMap pairs;
  Request::ParseCookies(setCookie, pairs);
  std::string path = "/";
  for (const auto& [name, value] : pairs.pairs()) {
    if (equalsIgnoringCase(name, "path") && !value.empty()) path = value;
  }
  const bool defaultPort = port_ == (https_ ? 443 : 80);
  const std::string key = scheme_ + "://" + host_ + (defaultPort ? "" : ":" + std::to_string(port_)) + path;
  return Request::SetCookie(key, setCookie);
}

// Copies the error, or the reply and its cookies, out of the request before closing it. With a
// reply file, replyText_ is left as it was.
int CHttpForm::conclude(Request& request, int result, const std::optional<std::string>& replyFile) {
  if (result <= 0) {
    errorCode_ = request.errorCode();
    errorText_ = request.errorText();
  } else {
    if (!replyFile) replyText_ = std::string(trimReply(request.responseText()));
    if (storeCookies_ && !request.setCookieHeader().empty()) StoreCookies(request.setCookieHeader());
  }
  request.Close();
  if (status_) status_(result <= 0 ? std::string_view(errorText_) : std::string_view("Completed."));
  return result;
}

// Chooses the body in order: given data, then a given file, then the parameters. The first two
// turn the request into a POST even when post is false; parameters that give an empty body turn a
// POST into a GET.
bool CHttpForm::Submit(const std::string* urlOrPath, bool post) {
  if (!CheckURL(urlOrPath)) return false;
  const std::optional<std::string> replyFile = decodedParam(kContentFile);
  std::optional<std::string> postType;
  if (const GString* type = params_.find(kPostType)) postType = type->str();
  std::unique_ptr<HttpPostData> body;
  bool parameterBody = false;
  if (const GString* data = params_.find(kPostData); data && !data->empty()) {
    body = std::make_unique<HttpPostData>(data->bytes(), postType);
    post = true;
  } else if (const std::optional<std::string> file = decodedParam(kPostFile); file && !file->empty()) {
    body = std::make_unique<HttpPostData>(*file, postType);
    post = true;
  } else {
    body = std::make_unique<HttpPostData>(params_);
    parameterBody = true;
    post = post && body->totalLength() > 0;
    if (!post) body.reset();
  }
  // Parameters sent as the body stay out of the address; in the other cases they go into its
  // query.
  const std::string requestPath = post && parameterBody ? path_ : pathWithQuery();

  std::unique_ptr<WebRequest> request = CreateRequest();
  int result = OpenAndAddHeaders(*request, requestPath, post);
  if (result > 0) result = post ? request->PostBody(*body) : request->Send({}, {});
  if (result > 0) {
    // With a reply file, an error code already on the request counts as failure before
    // DownloadToFile is called.
    if (!replyFile)
      result = request->ReadAll();
    else
      result = request->errorCode() != 0 ? -1 : request->DownloadToFile(*replyFile);
  }
  request->CloseFile();
  // A failed transfer answers a negative number, which must not read as success.
  return conclude(*request, result, replyFile) > 0;
}

// Sends the body to the path as it stands, without a query; parameters that name headers are still
// added.
int CHttpForm::PostData(const HttpPostData& body) {
  if (!CheckURL(nullptr)) return 0;
  std::unique_ptr<WebRequest> request = CreateRequest();
  int result = OpenAndAddHeaders(*request, path_, true);
  if (result > 0) result = request->PostBody(body);
  if (result > 0) result = request->ReadAll();
  request->CloseFile();
  return conclude(*request, result, std::nullopt);
}

int CHttpForm::Post(const std::string* urlOrPath, std::span<const std::uint8_t> bytes,
                    std::optional<std::string> contentType) {
  if (!CheckURL(urlOrPath)) return 0;
  // PostData sends path_ itself, so the query is put there for the one call and taken out
  // afterwards; left in, it would be added again by the next request.
  const std::string formPath = path_;
  path_ = pathWithQuery();
  const HttpPostData body(bytes, std::move(contentType));
  const int result = PostData(body);
  path_ = formPath;
  return result;
}

int CHttpForm::DownloadToFile(const std::string* urlOrPath, const std::string& fileName) {
  if (!CheckURL(urlOrPath)) return 0;
  const std::string requestPath = pathWithQuery();
  std::unique_ptr<WebRequest> request = CreateRequest();
  int result = OpenAndAddHeaders(*request, requestPath, false);
  if (result > 0) result = request->Send({}, {});
  if (result > 0) result = request->errorCode() != 0 ? -1 : request->DownloadToFile(fileName);
  request->CloseFile();
  // Passing the file name tells conclude that the reply went to a file.
  return conclude(*request, result, fileName);
}

bool downloadUrlToFile(const std::string& url, const std::string& fileName) {
  CHttpForm form(nullptr, 0, false);
  // Compared with 0 because a negative result, converted straight to bool, would read as success.
  return form.Download(url, fileName) > 0;
}
