/*
 * Checks WebRequest and the static cookie functions of Request, mostly against a loopback server
 * started by the test itself. A request takes its address through SetURL, then Send fetches the
 * status and headers, and ReadAll or DownloadToFile takes the body; ReadRange is called straight
 * after SetURL, without Send. Return values tell success from failure, while errorCode and
 * errorText give the cause. The cookie functions work on one table shared by the whole process, so
 * the tests that store cookies use different server addresses to keep their counts independent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "book/net/net_test_support.h"
#include "book/net/web_request.h"

using net_test::LoopbackServer;

namespace {

// The process id in the folder name keeps test runs going on at the same time apart. That folder
// is the only one created, so a name with further folders in it gives a path whose parent may not
// exist.
std::filesystem::path scratch(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("velto-request-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder / name;
}

TEST(Request, SetUrlFindsServerPortAndPath) {
  struct Case {
    const char* url;
    std::string host;
    int port;
    std::string path;
    bool https;
    // The scheme in lower case and the host, with the port kept when the address names one other
    // than the scheme's default, and a closing slash: 8443 stays for https, while 443 is not
    // written.
    std::string base;
  };
  const Case cases[] = {
      {"http://example.org", "example.org", 80, "/", false, "http://example.org/"},
      {"http://example.org:8080/a/b.pdf", "example.org", 8080, "/a/b.pdf", false, "http://example.org:8080/"},
      {"https://example.org/x.pdf", "example.org", 443, "/x.pdf", true, "https://example.org/"},
      {"https://example.org:8443/x.pdf", "example.org", 8443, "/x.pdf", true, "https://example.org:8443/"},
      {"http://example.org/get?id=3&p=2", "example.org", 80, "/get?id=3&p=2", false, "http://example.org/"},
      // A query or fragment right after the host belongs to the path; the fragment is never sent.
      {"http://example.org?id=3", "example.org", 80, "/?id=3", false, "http://example.org/"},
      {"http://example.org#top", "example.org", 80, "/", false, "http://example.org/"},
      {"http://example.org/doc.pdf#page=2", "example.org", 80, "/doc.pdf", false, "http://example.org/"},
      {"HTTPS://example.org/x.pdf", "example.org", 443, "/x.pdf", true, "https://example.org/"},
  };
  for (const Case& c : cases) {
    WebRequest request;
    EXPECT_EQ(request.SetURL(c.url), 1) << c.url;
    EXPECT_EQ(request.host(), c.host) << c.url;
    EXPECT_EQ(request.port(), c.port) << c.url;
    EXPECT_EQ(request.path(), c.path) << c.url;
    EXPECT_EQ(request.isHttps(), c.https) << c.url;
    EXPECT_EQ(request.GetBaseURL(), c.base) << c.url;
  }
  // In turn: no scheme, two schemes that are not served, and an empty host. SetURL answers 0 to
  // each, and the error text quotes the address as it was given.
  for (const char* bad : {"example.org/x.pdf", "ftp://example.org/x", "file:///etc/passwd", "http:///x.pdf"}) {
    WebRequest request;
    EXPECT_EQ(request.SetURL(bad), 0) << bad;
    EXPECT_EQ(request.errorCode(), -1) << bad;
    EXPECT_EQ(request.errorText(), std::string("ERROR: Invalid URL(") + bad + ")");
  }
}

TEST(Request, RefusedAnswersKeepTheirStatus) {
  LoopbackServer server;
  server.answer("/missing", 404, "no such thing");
  server.serve("/doc.pdf", {.bytes = "%PDF-1.4 hello"});
  WebRequest refused;
  ASSERT_EQ(refused.SetURL(server.url("/missing")), 1);
  // A 404 makes Send return 0, and errorCode then holds the HTTP status itself, not a negative
  // code of the class.
  EXPECT_EQ(refused.Send({}, {}), 0);
  EXPECT_EQ(refused.errorCode(), 404);
  EXPECT_EQ(refused.errorText(), "Not Found");

  WebRequest fine;
  ASSERT_EQ(fine.SetURL(server.url("/doc.pdf")), 1);
  EXPECT_EQ(fine.Send({}, {}), 1);
  EXPECT_EQ(fine.statusCode(), 200);
  EXPECT_EQ(fine.contentLength(), 14);
  EXPECT_EQ(fine.acceptRanges(), "bytes");
  // Status, length and range support are known after Send; the body is taken by ReadAll before
  // responseText is compared.
  EXPECT_EQ(fine.ReadAll(), 1);
  EXPECT_EQ(fine.responseText(), "%PDF-1.4 hello");
  // Bodies come as they are: nothing is asked compressed.
  EXPECT_FALSE(server.requests().back().has("Accept-Encoding"));
}

TEST(Request, ReadRangeNeedsTheRangeThatWasAsked) {
  std::string file(5000, '\0');
  // The letters repeat every 26 bytes, so the offset shows in the content: byte 0 is 'a', while
  // byte 1000 is 'm', as 1000 % 26 is 12.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
  struct Case {
    const char* name;
    HttpTestServer::File served;
    // The end comes first, as in ReadRange's arguments, and is one past the last byte wanted. The
    // case from 4900 to 5100 wants 200 bytes where the 5000-byte file has 100 left, so it expects
    // -1 and not a partial count.
    std::int64_t end, start, result;
    int errorCode;
  };
  const Case cases[] = {
      {"exact", {.bytes = file}, 1024, 0, 1024, 0},
      {"whole file for a range", {.bytes = file, .ignoreRanges = true}, 1024, 0, -1, 200},
      {"range from another byte", {.bytes = file, .wrongContentRange = true}, 2000, 1000, -1, -1},
      {"short", {.bytes = file}, 5100, 4900, -1, -1},
      {"refused", {.bytes = file, .status = 500}, 1024, 0, -1, 500},
  };
  for (const Case& c : cases) {
    // Each case has a server of its own, so the first range recorded for /f is the one this case
    // asked for.
    LoopbackServer server;
    server.serve("/f", c.served);
    WebRequest request;
    ASSERT_EQ(request.SetURL(server.url("/f")), 1);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(c.end - c.start));
    EXPECT_EQ(request.ReadRange(c.end, c.start, out), c.result) << c.name;
    EXPECT_EQ(request.errorCode(), c.errorCode) << c.name;
    // The header's last byte is inclusive, hence the minus one: end 1024 with start 0 is sent as
    // bytes=0-1023.
    EXPECT_EQ(server.rangesAsked("/f").at(0), "bytes=" + std::to_string(c.start) + "-" + std::to_string(c.end - 1));
    // Only the exact case expects a positive result, and it starts at 0, so the first 1024 bytes
    // are the right ones to compare with.
    if (c.result > 0) {
      EXPECT_EQ(std::string(out.begin(), out.end()), file.substr(0, 1024));
    }
  }
}

// A download that fails leaves the file of that name as it was: none when there was none, the old one whole when
// there was one; and nothing beside it.
TEST(Request, FailedDownloadsLeaveTheFileAsItWas) {
  const std::string file(200000, 'd');
  LoopbackServer server;
  server.serve("/whole", {.bytes = file});
  // The body breaks off after 70000 of its 200000 bytes. The headers still arrive, so Send
  // succeeds and the failure shows in DownloadToFile.
  server.serve("/cut", {.bytes = file, .cutAfter = 70000});
  const std::filesystem::path folder = scratch("downloads");
  std::filesystem::create_directories(folder);
  const std::string fresh = (folder / "fresh.bin").string();
  const std::string kept = (folder / "kept.bin").string();
  const std::string old = "the file that was there";
  {
    // The inner block closes the stream, so the old text is on disk before a download touches the
    // path.
    std::ofstream out(kept, std::ios::binary);
    out << old;
  }
  const auto contentOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  for (const std::string& target : {fresh, kept}) {
    const bool existed = std::filesystem::exists(target);
    WebRequest cut;
    ASSERT_EQ(cut.SetURL(server.url("/cut")), 1);
    ASSERT_EQ(cut.Send({}, {}), 1);
    EXPECT_EQ(cut.DownloadToFile(target), -1);
    EXPECT_NE(cut.errorCode(), 0);

    WebRequest canceled;
    // Returning 1 goes on and 0 cancels, so the transfer stops at the first report of 50000 bytes
    // or more, with part of the body already received.
    canceled.setProgressCallback([](std::int64_t done, std::int64_t) { return done < 50000 ? 1 : 0; });
    ASSERT_EQ(canceled.SetURL(server.url("/whole")), 1);
    ASSERT_EQ(canceled.Send({}, {}), 1);
    EXPECT_EQ(canceled.DownloadToFile(target), -1);
    EXPECT_EQ(canceled.errorCode(), -5);
    EXPECT_EQ(canceled.errorText(), "ERROR: HTTP Request Canceled");

    EXPECT_EQ(std::filesystem::exists(target), existed) << target;
    if (existed) {
      EXPECT_EQ(contentOf(target), old);
    }
  }
  // The one entry is kept.bin: fresh.bin must not have appeared, nor a partial file under another
  // name. The count has to come before the link is made below.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
      << "nothing is left beside";

  WebRequest whole;
  ASSERT_EQ(whole.SetURL(server.url("/whole")), 1);
  ASSERT_EQ(whole.Send({}, {}), 1);
  EXPECT_EQ(whole.DownloadToFile(kept), 1);
  EXPECT_EQ(contentOf(kept), file);
  // Through a link the file it leads to is replaced, and the link stays.
  const std::string link = (folder / "link.bin").string();
  // The link is made while fresh.bin does not exist yet; the old text is written there before the
  // download, so there is a file to replace.
  std::filesystem::create_symlink(fresh, link);
  WebRequest linked;
  ASSERT_EQ(linked.SetURL(server.url("/whole")), 1);
  ASSERT_EQ(linked.Send({}, {}), 1);
  {
    std::ofstream out(fresh, std::ios::binary);
    out << old;
  }
  EXPECT_EQ(linked.DownloadToFile(link), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(contentOf(fresh), file);

  // A read-only file is not replaced, as it could not be written into.
  std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
  WebRequest refused;
  ASSERT_EQ(refused.SetURL(server.url("/whole")), 1);
  ASSERT_EQ(refused.Send({}, {}), 1);
  EXPECT_EQ(refused.DownloadToFile(kept), -1);
  EXPECT_EQ(refused.errorCode(), -6);
  std::filesystem::permissions(kept, std::filesystem::perms::owner_all);

  WebRequest nowhere;
  ASSERT_EQ(nowhere.SetURL(server.url("/whole")), 1);
  ASSERT_EQ(nowhere.Send({}, {}), 1);
  // The parent folders no/such are missing and the download must not create them; the code is the
  // same -6 as for the read-only file.
  EXPECT_EQ(nowhere.DownloadToFile(scratch("no/such/folder.bin").string()), -1);
  EXPECT_EQ(nowhere.errorCode(), -6);
  std::filesystem::remove_all(folder);
}

// Text that would end a header line early never reaches the server.
TEST(Request, LineBreaksInHeadersPathsAndCookiesAreRefused) {
  LoopbackServer server;
  server.answer("/p", 200, "ok");
  WebRequest header;
  ASSERT_EQ(header.SetURL(server.url("/p")), 1);
  EXPECT_EQ(header.AddHeader("X-Note:", "a\r\nX-Evil: 1", false), 0);
  // 14 is the 7 characters of the name with its colon, the 5 of the value and a two-character line
  // end; the refused call before it adds nothing.
  EXPECT_EQ(header.AddHeader("X-Note:", "plain", false), 14);
  // The length is given because a view made from the bare literal would end at the null character,
  // and the text under test would be cut short.
  EXPECT_EQ(header.Send(std::string_view("X-Other: b\0c\r\n", 14), {}), -1);

  WebRequest path;
  EXPECT_EQ(path.SetURL(server.url("/p\r\nHost: elsewhere")), -1);

  EXPECT_EQ(Request::SetCookie("http://127.0.0.1/", "a=1\r\nX-Evil: 1"), 0);
  // Send was called on the header request alone, so an empty list shows that it was refused before
  // anything went out.
  EXPECT_TRUE(server.requests().empty());
}

TEST(Request, CookieTextsParseAndBuild) {
  CookieMap map;
  // Spaces around names and values are dropped, the empty piece between the two semicolons is
  // skipped, and a name without an equals sign gets an empty value.
  EXPECT_EQ(Request::ParseCookies("a=1; b = 2;; c", map), 3);
  EXPECT_EQ(map.pairs(), (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"c", ""}}));
  EXPECT_EQ(Request::BuildCookieString(map), "a=1; b=2; c=; path=/");
  CookieMap onlyPath;
  Request::ParseCookies("PATH=/x", onlyPath);
  // A path alone makes no cookie, so the result is empty. The name is matched whatever its case,
  // or PATH would count as a cookie.
  EXPECT_EQ(Request::BuildCookieString(onlyPath), "");

  EXPECT_EQ(Request::SetCookie("", "a=1"), 0);
  EXPECT_EQ(Request::SetCookie("http://merge.test/", "a=1; b=2"), 2);
  // New text is merged by name into what is stored: b changes from 2 to 3, c is added and a stays.
  EXPECT_EQ(Request::SetCookie("http://merge.test/", "b=3; c=4"), 4);  // with the path the stored text gained
  EXPECT_EQ(Request::GetCookie("http://merge.test/"), "a=1; b=3; c=4; path=/");
}

// The GUI thread writes the table while download threads read it.
TEST(Request, CookieTableServesWritersAndReadersAtOnceThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, as the loop goes on changing it while the threads
    // run.
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        // Threads 0 and 2 write the same seven names, k0 to k6, while 1 and 3 read. A reader that
        // comes before the first write finds no carriage return either, so its check holds in any
        // order.
        if (t % 2 == 0)
          Request::SetCookie("http://threads.test/", "k" + std::to_string(i % 7) + "=" + std::to_string(i));
        else
          EXPECT_EQ(Request::GetCookie("http://threads.test/").find("\r"), std::string::npos);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  CookieMap map;
  EXPECT_EQ(Request::ParseCookies(Request::GetCookie("http://threads.test/"), map), 8);  // seven and the path
}

// The table's cookies for a server go out with the next request to it, and only to it.
TEST(Request, TableCookiesTravelWithRequestsToTheirServer) {
  LoopbackServer server;
  server.answer("/p", 200, "ok");
  WebRequest request;
  ASSERT_EQ(request.SetURL(server.url("/p")), 1);
  // The base address comes from SetURL and carries the server's port, so it is taken after that
  // call, and the cookies are stored before Send builds its headers.
  Request::SetCookie(request.GetBaseURL(), "ticket=abc; theme=dark");
  ASSERT_EQ(request.Send({}, {}), 1);
  const std::string cookie = server.requests().back().header("Cookie");
  EXPECT_NE(cookie.find("ticket=abc"), std::string::npos);
  EXPECT_NE(cookie.find("theme=dark"), std::string::npos);
  // The path belongs to the stored text, not to the cookies, and must be left out of the header
  // sent.
  EXPECT_EQ(cookie.find("path"), std::string::npos);
}

}  // namespace
