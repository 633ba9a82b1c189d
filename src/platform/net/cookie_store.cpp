#include "platform/net/cookie_store.h"

#include <string>

#include "platform/net/curl_global.h"

namespace velto::platform {
namespace {

bool isPlain(std::string_view text) {
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\0' || c == '\t') return false;
  }
  return true;
}

}  // namespace

bool setStoreCookie(bool https, std::string_view host, std::string_view name, std::string_view value) {
  if (host.empty() || name.empty() || !isPlain(host) || !isPlain(name) || !isPlain(value)) return false;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  curl_easy_setopt(easy, CURLOPT_SHARE, curlShare());
  // One line of the cookie-file format: host only, every path, secure for https, expiring when the program ends.
  std::string line(host);
  line.append("\tFALSE\t/\t").append(https ? "TRUE" : "FALSE").append("\t0\t");
  line.append(name).append("\t").append(value);
  const bool ok = curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
  curl_easy_cleanup(easy);
  return ok;
}

}  // namespace velto::platform
