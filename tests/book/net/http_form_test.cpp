/*
 * Runs CHttpForm against a loopback server and checks both ends: the request the server recorded,
 * and the reply text, error or file the form is left with. SetParam gathers the fields, and marks
 * in a name, such as a leading "&" or a closing colon, decide whether the value becomes a plain
 * field, an uploaded file, a raw body or a header. Submit or DownloadToFile then sends the
 * request, so parameters, cookies and callbacks have to be set before that call.
 */
#include "book/net/http_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book/net/net_test_support.h"

using net_test::LoopbackServer;

namespace {

// The process id in the folder name keeps test processes that run at once out of each other's
// files. The folder may already exist, so several tests can call this, but a file stays until its
// test removes it.
std::filesystem::path scratch(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("velto-form-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder / name;
}

TEST(HttpForm, TargetsComeFromAddressesHostsAndPaths) {
  // Without a scheme the address counts as http, and its own port is used although the argument is
  // 0.
  CHttpForm hostOnly("example.org:8080", 0, false);
  EXPECT_EQ(hostOnly.host(), "example.org");
  EXPECT_EQ(hostOnly.port(), 8080);
  EXPECT_EQ(hostOnly.scheme(), "http");

  // The scheme is matched without regard to case, and with no port in the address or the argument
  // https gives 443.
  CHttpForm secure("HTTPS://example.org/notes?x=1", 0, false);
  EXPECT_TRUE(secure.isHttps());
  EXPECT_EQ(secure.port(), 443);
  EXPECT_EQ(secure.path(), "/notes?x=1");

  CHttpForm form(nullptr, 0, false);
  const std::string url = "http://example.org:81/a/b";
  EXPECT_EQ(form.CheckURL(&url), 1);
  EXPECT_EQ(form.host(), "example.org");
  EXPECT_EQ(form.port(), 81);
  // A bare path is taken relative to the address set before: the host stays, and "c" gains its
  // slash to become "/c".
  const std::string path = "c";
  EXPECT_EQ(form.CheckURL(&path), 1);
  EXPECT_EQ(form.host(), "example.org");
  EXPECT_EQ(form.path(), "/c");

  CHttpForm empty(nullptr, 0, false);
  // With neither an address nor an earlier host the check fails, and the message shows the empty
  // host beside port 80 and path "/".
  EXPECT_EQ(empty.CheckURL(nullptr), 0);
  EXPECT_EQ(empty.errorCode(), -1);
  EXPECT_EQ(empty.errorText(), "ERROR: Invalid URL(http://:80/)");
  EXPECT_TRUE(CHttpForm::IsHttpUrl("hTTp://x"));
  EXPECT_FALSE(CHttpForm::IsHttpUrl("ftp://x"));
}

TEST(HttpForm, PostsItsFieldsWithItsCookie) {
  LoopbackServer server;
  server.answer("/submit", 200, "  accepted\r\n");
  CHttpForm form(server.url("").c_str(), 0, false);
  form.SetParam("a", "1");
  form.SetParam("b", "x y");
  form.SetCookie("sid=42");
  const std::string path = "/submit";
  ASSERT_TRUE(form.Submit(&path, true));
  // The white space around the reply is trimmed: "  accepted\r\n" is read as "accepted".
  EXPECT_EQ(form.replyText(), "accepted");
  const HttpTestServer::Seen seen = server.requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/submit");
  // A space in a value is sent as %20, not as a plus sign.
  EXPECT_EQ(seen.body, "a=1&b=x%20y");
  EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_NE(seen.header("Cookie").find("sid=42"), std::string::npos);
}

// Each call builds its query from the fields: a second call does not send them twice.
TEST(HttpForm, GetsCarryTheFieldsInAQueryBuiltForEachCall) {
  LoopbackServer server;
  server.answer("/find", 200, "found");
  CHttpForm form(server.url("/find?lang=en").c_str(), 0, false);
  form.SetParam("a", "1");
  form.SetParam("b", "2");
  ASSERT_TRUE(form.Submit(nullptr, false));
  ASSERT_TRUE(form.Submit(nullptr, false));
  // A path given to Submit replaces the address's query too, so "lang=en" is gone and the fields
  // start after "?" instead of "&".
  const std::string bare = "/find";
  ASSERT_TRUE(form.Submit(&bare, false));
  CHttpForm noFields(server.url("/find").c_str(), 0, false);
  ASSERT_TRUE(noFields.Submit(nullptr, true));  // the post flag without a body to post sends a GET
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].path, "/find?lang=en&a=1&b=2");
  EXPECT_EQ(seen[1].path, "/find?lang=en&a=1&b=2");
  EXPECT_EQ(seen[2].path, "/find?a=1&b=2");
  EXPECT_EQ(seen[3].method, "GET");
  EXPECT_EQ(seen[3].path, "/find");
}

TEST(HttpForm, RawDataGoesAsTheBodyAndFieldsAsTheQuery) {
  LoopbackServer server;
  server.answer("/notes", 200, "<ok/>");
  CHttpForm form(server.url("/notes").c_str(), 0, false);
  // A raw body makes the request a POST even though Submit gets false, which leaves the query as
  // the place for the ordinary field.
  form.SetParam("?POST_DATA?", "<note>hi</note>");
  form.SetParam("?POST_TYPE?", "text/xml;charset=UTF-8");
  form.SetParam("c", "3");
  ASSERT_TRUE(form.Submit(nullptr, false));
  const HttpTestServer::Seen seen = server.requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/notes?c=3");
  EXPECT_EQ(seen.body, "<note>hi</note>");
  EXPECT_EQ(seen.header("Content-Type"), "text/xml;charset=UTF-8");
  EXPECT_EQ(form.replyText(), "<ok/>");
}

TEST(HttpForm, UploadsFilesInMultipartBodies) {
  LoopbackServer server;
  server.answer("/upload", 200, "stored");
  const std::filesystem::path file = scratch("ten.bin");
  // The temporary stream closes at the end of this statement, so the ten bytes are in the file
  // before the form reads it.
  std::ofstream(file, std::ios::binary) << "0123456789";
  CHttpForm form(server.url("/upload").c_str(), 0, false);
  form.SetParam("title", "ten");
  // The "&" marks the value as the path of a file to send. It is not part of the field's name, and
  // the server sees just the last component of the path as the file name.
  form.SetParam("&data", file.string());
  ASSERT_TRUE(form.Submit(nullptr, true));
  const HttpTestServer::Seen seen = server.requests().back();
  ASSERT_EQ(seen.parts.size(), 2u);
  // Parts are told apart by name, so the test does not depend on their order.
  for (const auto& part : seen.parts) {
    if (part.name == "data") {
      EXPECT_EQ(part.filename, "ten.bin");
      EXPECT_EQ(part.content, "0123456789");
    } else {
      EXPECT_EQ(part.name, "title");
      EXPECT_EQ(part.content, "ten");
    }
  }
  EXPECT_EQ(seen.path, "/upload");
}

TEST(HttpForm, FailedRepliesLeaveTheirCodeAndNoFile) {
  LoopbackServer server;
  server.answer("/missing", 404, "nothing here");
  server.serve("/big", {.bytes = std::string(300000, 'b')});
  const std::filesystem::path reply = scratch("reply.txt");

  CHttpForm missing(server.url("/missing").c_str(), 0, false);
  missing.SetParam("?CONTENT_FILE?", reply.string());
  std::string lastStatus;
  // The text is copied because a string_view does not own it and may not outlive the callback.
  missing.setStatusCallback([&](std::string_view text) { lastStatus = std::string(text); });
  EXPECT_FALSE(missing.Submit(nullptr, false));
  EXPECT_EQ(missing.errorCode(), 404);
  EXPECT_EQ(missing.errorText(), "Not Found");
  EXPECT_EQ(lastStatus, "Not Found");
  EXPECT_FALSE(std::filesystem::exists(reply));

  CHttpForm canceled(server.url("/big").c_str(), 0, false);
  // Returning 0 stops the transfer: of 300000 bytes, the first report of 100000 or more ends it
  // with code -5, and the part already received must not remain as a file.
  canceled.setProgressCallback([](std::int64_t done, std::int64_t) { return done < 100000 ? 1 : 0; });
  EXPECT_LT(canceled.DownloadToFile(nullptr, reply.string()), 1);
  EXPECT_EQ(canceled.errorCode(), -5);
  EXPECT_FALSE(std::filesystem::exists(reply));

  CHttpForm whole(server.url("/big").c_str(), 0, false);
  // Besides proving a full download, this puts the 300000-byte file in place that the failing
  // calls below must not touch.
  EXPECT_EQ(whole.DownloadToFile(nullptr, reply.string()), 1);
  EXPECT_EQ(std::filesystem::file_size(reply), 300000u);

  // A reply file from before stays whole whatever goes wrong: a refusal, a cancel, a server that is not there.
  EXPECT_FALSE(missing.Submit(nullptr, false));
  EXPECT_LT(canceled.DownloadToFile(nullptr, reply.string()), 1);
  EXPECT_FALSE(downloadUrlToFile("http://127.0.0.1:1/x.pdf", reply.string()));
  EXPECT_EQ(std::filesystem::file_size(reply), 300000u);
  // Without this removal the last check would find the earlier file and could not show that a
  // failed download creates none.
  std::filesystem::remove(reply);

  EXPECT_FALSE(downloadUrlToFile("http://127.0.0.1:1/x.pdf", reply.string()));
  EXPECT_FALSE(std::filesystem::exists(reply));
}

// A header or cookie parameter that would end its line early stops the whole form: nothing goes out.
TEST(HttpForm, HeadersWithLineBreaksStopTheForm) {
  LoopbackServer server;
  server.answer("/p", 200, "ok");
  for (const char* name : {"X-Note:", "Cookie:"}) {
    CHttpForm form(server.url("/p").c_str(), 0, false);
    // Written out unchanged, this value would give two header lines, "a=1" ending the first and
    // "X-Evil: 1" standing as a second.
    form.SetParam(name, "a=1\r\nX-Evil: 1");
    EXPECT_FALSE(form.Submit(nullptr, false)) << name;
    EXPECT_EQ(form.errorCode(), -1) << name;
    EXPECT_EQ(form.errorText(), "ERROR: Invalid Header") << name;
    const std::string reply = (std::filesystem::temp_directory_path() / "velto-form-never.txt").string();
    // The download path has to refuse the same parameter as well, before it creates the reply
    // file.
    EXPECT_LT(form.DownloadToFile(nullptr, reply), 1) << name;
    EXPECT_FALSE(std::filesystem::exists(reply)) << name;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpForm, StoredCookiesComeBackWithTheNextRequest) {
  LoopbackServer server;
  // Path=/ covers the whole host, so the cookie set by /login also fits /next.
  server.serve("/login", {.bytes = "welcome", .setCookie = "ticket=t1; Path=/"});
  server.answer("/next", 200, "ok");
  // The scheme in capitals is the same scheme: the cookie is kept under the address the next request has.
  std::string address = server.url("/login");
  address.replace(0, 4, "HTTP");
  CHttpForm form(address.c_str(), 0, false);
  // Has to be on before the first Submit, whose reply brings the cookie.
  form.setStoreCookies(true);
  ASSERT_TRUE(form.Submit(nullptr, false));
  // The cookie is looked up by address through a static call, which shows that it is kept outside
  // the form.
  EXPECT_NE(Request::GetCookie("http://127.0.0.1:" + std::to_string(server.port()) + "/").find("ticket=t1"),
            std::string::npos);
  const std::string next = "/next";
  ASSERT_TRUE(form.Submit(&next, false));
  EXPECT_NE(server.requests().back().header("Cookie").find("ticket=t1"), std::string::npos);
}

}  // namespace
