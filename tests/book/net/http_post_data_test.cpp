/*
 * Checks how form fields, files and raw bytes become a POST body, both on the body object itself
 * and as a loopback server receives it. Most tests build parameters, wrap them in a body, send it
 * through the shared post helper and then compare the server's last recorded request with what the
 * body announced. Files used as uploads are first written to a per-process scratch folder. The
 * body has to exist before it is posted, and one test uses that gap to change a file in between.
 */
#include "book/net/http_post_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "book/net/net_test_support.h"
#include "book/net/web_request.h"

using net_test::LoopbackServer;

namespace {

// The folder name carries the process id, so test processes running side by side do not overwrite
// each other's files. The output stream is a temporary that closes at the end of its statement, so
// the bytes are on disk before the path is returned. Calling again with the same name replaces the
// content.
std::string scratchFile(const std::string& name, const std::string& bytes) {
  const auto folder = std::filesystem::temp_directory_path() / ("velto-post-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Posts the body to the server's /post and answers the request's result.
int post(LoopbackServer& server, const HttpPostData& body, WebRequest& request) {
  request.Connect("127.0.0.1", server.port());
  const std::string path = "/post";
  request.OpenRequest(&path, true, false);
  return request.PostBody(body);
}

TEST(HttpPostData, FormFieldsAreUrlEncodedWithoutHeadersOrSwitches) {
  FormParams params;
  params.set("a", "1");
  params.set("b", "x y");
  // A name ending in a colon and one wrapped in question marks travel in the same parameter set as
  // the fields, but neither may show up in the encoded body.
  params.set("Cookie:", "sid=1");
  params.set("?POST_TYPE?", "text/xml");
  params.set("a", "1");  // set again: keeps its place
  const HttpPostData body(params);
  EXPECT_EQ(body.GetUrlEncoded(), "a=1&b=x%20y");
  EXPECT_EQ(body.GetContentType(), "application/x-www-form-urlencoded");
  // Counts encoded characters: "a=1" is 3, "&" is 1 and "b=x%20y" is 7, which gives 11. The space
  // counts as three.
  EXPECT_EQ(body.totalLength(), 11);
  EXPECT_EQ(HttpPostData::UrlEncode("A-z_0.9*~ /&="), "A-z_0.9*%7E%20%2F%26%3D");
}

TEST(HttpPostData, MultipartBodyHasExactlyItsAnnouncedLength) {
  LoopbackServer server;
  server.answer("/post", 200, "ok");
  const std::string ten = scratchFile("ten.txt", "0123456789");
  FormParams params;
  params.set("note", "hi");
  params.set("&upload", GString(ten));
  // The scratch call creates an empty marker file, and the added suffix then names a path where
  // nothing exists. Such an upload is left out of the body, which is why two parts are expected
  // from three parameters.
  params.set("&gone", GString(scratchFile("absent-dir-marker", "") + ".missing"));
  const HttpPostData body(params);
  ASSERT_TRUE(body.GetContentType().starts_with("multipart/form-data; boundary=---------------------------"));
  WebRequest request;
  EXPECT_EQ(post(server, body, request), 1) << request.errorCode() << " " << request.errorText();
  // The server parsed the body into its parts and read exactly the announced length.
  const HttpTestServer::Seen seen = server.requests().back();
  EXPECT_EQ(seen.header("Content-Length"), std::to_string(body.totalLength()));
  EXPECT_EQ(seen.header("Content-Type"), body.GetContentType());
  ASSERT_EQ(seen.parts.size(), 2u);
  const auto part = [&](const std::string& name) {
    for (const auto& p : seen.parts) {
      if (p.name == name) return p;
    }
    // An empty part stands for a name that was not found, so a missing part fails the comparisons
    // below instead of ending the test early.
    return httplib::MultipartFormData{};
  };
  EXPECT_EQ(part("note").content, "hi");
  EXPECT_EQ(part("upload").filename, "ten.txt");
  EXPECT_EQ(part("upload").content, "0123456789");
  EXPECT_EQ(part("upload").content_type, HttpPostData::ContentTypeOf(ten));
  // The length is the sum of the parts with their headers and the closing line.
  const std::string boundary = body.GetContentType().substr(body.GetContentType().find('=') + 1);
  // The text part has no Content-Type line, unlike the file part, so the two lengths are built
  // separately.
  const std::size_t textPart =
      ("--" + boundary + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n").size();
  const std::size_t filePart =
      ("--" + boundary + "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"ten.txt\"\r\n" +
       "Content-Type: " + HttpPostData::ContentTypeOf(ten) + "\r\n\r\n")
          .size() +
      10 + 2;
  EXPECT_EQ(static_cast<std::size_t>(body.totalLength()), textPart + filePart + ("--" + boundary + "--\r\n").size());
}

TEST(HttpPostData, QuotesAndLineBreaksInPartNamesAreEncoded) {
  LoopbackServer server;
  server.answer("/post", 200, "ok");
  const std::string file = scratchFile("a\"b.txt", "xyz");
  FormParams params;
  // If the line break went out raw, the rest of this name would start a header line of its own.
  // Encoded as %0D%0A it stays inside the quoted name.
  params.set("we\"ird\r\nX-Evil 1", "v");
  params.set("&up\"load", GString(file));
  const HttpPostData body(params);
  WebRequest request;
  EXPECT_EQ(post(server, body, request), 1);
  const HttpTestServer::Seen seen = server.requests().back();
  ASSERT_EQ(seen.parts.size(), 2u);
  EXPECT_FALSE(seen.has("X-Evil"));
  std::vector<std::string> names;
  for (const auto& part : seen.parts) names.push_back(part.name + "|" + part.filename);
  // Sorting makes the comparison independent of the order in which the parts were sent.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"up%22load|a%22b.txt", "we%22ird%0D%0AX-Evil 1|"}));
}

TEST(HttpPostData, RawBodiesGoInOneRequest) {
  LoopbackServer server;
  server.answer("/post", 200, "ok");
  const std::string data = "<note>hi</note>";
  // Without a content type, a raw body is announced as a url-encoded form, whatever its bytes are.
  const HttpPostData body(net_test::bytesOf(data), std::nullopt);
  WebRequest request;
  EXPECT_EQ(post(server, body, request), 1);
  EXPECT_EQ(server.requests().back().body, data);
  EXPECT_EQ(server.requests().back().header("Content-Type"), "application/x-www-form-urlencoded");

  const std::string path = scratchFile("body.xml", data);
  const HttpPostData fileBody(path, std::string("text/xml"));
  WebRequest second;
  EXPECT_EQ(post(server, fileBody, second), 1);
  EXPECT_EQ(server.requests().back().body, data);
  EXPECT_EQ(server.requests().back().header("Content-Type"), "text/xml");
}

TEST(HttpPostData, ContentTypesFallBackToTheExtension) {
  EXPECT_EQ(HttpPostData::ContentTypeOf("/tmp/noextension"), "application/vnd");
  // An unknown extension is appended to the generic type; with no extension the generic type
  // stands alone.
  EXPECT_EQ(HttpPostData::ContentTypeOf("/tmp/x.zzqqv"), "application/vnd.zzqqv");
  EXPECT_EQ(HttpPostData::FileNameOf("C:\\docs\\a.pdf"), "a.pdf");
  // Nothing follows the last separator, so the whole string is returned rather than an empty name.
  EXPECT_EQ(HttpPostData::FileNameOf("dir/"), "dir/");
}

TEST(HttpPostData, CancelAndChangedFilesFailTheRequest) {
  LoopbackServer server;
  server.answer("/post", 200, "ok");
  const std::string path = scratchFile("grows.txt", "0123456789");
  FormParams params;
  params.set("first", "1");
  params.set("&upload", GString(path));

  const HttpPostData canceledBody(params);
  WebRequest canceled;
  int calls = 0;
  // The first call returns 1 and lets the transfer go on, the second returns 0 and cancels it. A
  // cancel gives result 0 with code -5, distinct from the -1 of a failure.
  canceled.setProgressCallback([&](std::int64_t, std::int64_t) { return ++calls < 2 ? 1 : 0; });
  EXPECT_EQ(post(server, canceledBody, canceled), 0);
  EXPECT_EQ(canceled.errorCode(), -5);

  // The body is built while the file holds 10 bytes; the append then makes it 14. Posting must
  // notice the difference, because the announced length no longer fits the content.
  const HttpPostData grownBody(params);
  std::ofstream(path, std::ios::app) << "more";
  WebRequest grown;
  EXPECT_EQ(post(server, grownBody, grown), -1);
  EXPECT_NE(grown.errorText().find("File Changed"), std::string::npos);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
