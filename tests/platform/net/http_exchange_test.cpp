/*
 * Runs exchanges against a server in the same process and checks redirects, cookies, connection
 * reuse, time-outs, aborting, streamed bodies and header checks. An exchange is built for a
 * target, sent either with send or with beginSend, write and endSend, and its body is then read
 * until read gives zero or less. Idle connections and time-outs outlive a single exchange, so two
 * helper types clear or reset them when a test ends.
 */
#include "platform/net/http_exchange.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/net/connection_pool.h"
#include "platform/net/cookie_store.h"
#include "platform/net/http_settings.h"
#include "support/http_test_server.h"

using velto::platform::HttpAbort;
using velto::platform::HttpExchange;
using velto::platform::HttpTarget;

namespace {

class Loopback : public HttpTestServer {
 public:
  using HttpTestServer::HttpTestServer;
  // This runs before the base destructor, so the kept connections are closed while the server
  // still exists, and a later server on the same port is not reached through an old one.
  ~Loopback() { velto::platform::closeIdleHttpConnections(); }
};

HttpTarget at(const Loopback& server, std::string path) { return {false, "127.0.0.1", server.port(), std::move(path)}; }

std::string readAll(HttpExchange& exchange) {
  std::string out;
  std::vector<std::uint8_t> piece(1000);
  // Only the first n bytes of the piece are new. The loop ends at the end of the body and on a
  // failure alike, so a failed read shows up as a text that is too short.
  for (std::int64_t n; (n = exchange.read(piece)) > 0;) out.append(piece.begin(), piece.begin() + n);
  return out;
}

// Short time-outs for one test, the usual ones afterwards.
struct QuickTimeouts {
  explicit QuickTimeouts(std::chrono::milliseconds stall) {
    // The first limit stays at five seconds, so that the stall is the one that runs out.
    velto::platform::setHttpTimeouts({std::chrono::milliseconds(5000), stall});
  }
  ~QuickTimeouts() { velto::platform::setHttpTimeouts({}); }
};

TEST(HttpExchange, FollowsRedirectsAndTurnsPostsIntoGetsWhereTheWebDoes) {
  Loopback server;
  server.answer("/new", 200, "arrived");
  server.server().Get("/old", [&](const httplib::Request& request, httplib::Response& response) {
    server.record(request);
    response.set_redirect("/new", 302);
  });
  server.server().Post("/form", [&](const httplib::Request& request, httplib::Response& response) {
    server.record(request);
    response.set_redirect("/new?done=1", 303);
  });
  server.server().Get("/loop", [&](const httplib::Request& request, httplib::Response& response) {
    server.record(request);
    response.set_redirect("/loop", 302);
  });

  HttpExchange get(at(server, "/old"), HttpExchange::Method::Get, "test");
  ASSERT_TRUE(get.send());
  EXPECT_EQ(get.response().status, 200);
  EXPECT_EQ(readAll(get), "arrived");

  HttpExchange post(at(server, "/form"), HttpExchange::Method::Post, "test");
  const std::string body = "a=1";
  ASSERT_TRUE(post.send(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
  EXPECT_EQ(post.response().status, 200);
  // After a 303 the next request is a GET, and the query in the new location is kept.
  EXPECT_EQ(server.requests().back().method, "GET");
  EXPECT_EQ(server.requests().back().path, "/new?done=1");

  HttpExchange loop(at(server, "/loop"), HttpExchange::Method::Get, "test");
  // The address leads to itself for ever. The exchange stops following at some point and hands
  // over the last redirect as an ordinary response, so send succeeds and the caller sees the 302.
  ASSERT_TRUE(loop.send());
  EXPECT_EQ(loop.response().status, 302);
}

TEST(HttpExchange, RedirectsNeverLeadDownToPlainHttpNorOffTheWeb) {
  const HttpTarget secure{true, "example.org", 443, "/a"};
  const HttpTarget plain{false, "example.org", 80, "/a"};
  struct Case {
    const HttpTarget& from;
    const char* location;
    std::optional<std::string> expected;  // "scheme host port path" of where it leads
  };
  // A location without a port gets the one of its scheme, 443 or 80. Going from http up to https
  // is allowed, the way down is not, and other schemes give no target.
  const Case cases[] = {
      {secure, "https://other.example:8443/b?x=1", "https other.example 8443 /b?x=1"},
      {secure, "http://example.org/b", std::nullopt},
      {plain, "https://example.org/b", "https example.org 443 /b"},
      {plain, "http://example.org/b", "http example.org 80 /b"},
      {plain, "ftp://example.org/b", std::nullopt},
      {plain, "file:///etc/passwd", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<HttpTarget> next = velto::platform::redirectTarget(c.from, c.location);
    std::optional<std::string> got;
    if (next) {
      got = std::string(next->https ? "https " : "http ") + next->host + " " + std::to_string(next->port) + " " +
            next->path;
    }
    EXPECT_EQ(got, c.expected) << c.location;
  }
}

// Cookies belong to their host: a redirect to another name of the same server arrives without them, whether they
// came from the store or from the caller's own header.
TEST(HttpExchange, RedirectsToAnotherHostCarryNoCookies) {
  Loopback server;
  server.answer("/landing", 200, "ok");
  server.server().Get("/away", [&](const httplib::Request& request, httplib::Response& response) {
    server.record(request);
    response.set_redirect("http://localhost:" + std::to_string(server.port()) + "/landing", 302);
  });
  ASSERT_TRUE(velto::platform::setStoreCookie(false, "127.0.0.1", "secret", "s1"));
  HttpExchange exchange(at(server, "/away"), HttpExchange::Method::Get, "test");
  ASSERT_TRUE(exchange.send());
  HttpExchange written(at(server, "/away"), HttpExchange::Method::Get, "test");
  ASSERT_TRUE(written.addHeader("Cookie", "own=o1", true));
  ASSERT_TRUE(written.send());
  const auto seen = server.requests();
  // Two exchanges of two hops each: 0 and 2 are the requests to /away, 1 and 3 the landings after
  // them.
  ASSERT_EQ(seen.size(), 4u);
  const auto cookies = [](const HttpTestServer::Seen& request) {
    std::string all;
    // A request may carry several Cookie headers; joining them all means that an empty text proves
    // there was none.
    const auto [begin, end] = request.headers.equal_range("Cookie");
    for (auto it = begin; it != end; ++it) all += it->second + ";";
    return all;
  };
  EXPECT_NE(cookies(seen[0]).find("secret=s1"), std::string::npos);
  EXPECT_NE(cookies(seen[2]).find("own=o1"), std::string::npos);
  for (const std::size_t hop : {1u, 3u}) {
    EXPECT_EQ(seen[hop].path, "/landing");
    EXPECT_EQ(cookies(seen[hop]), "");
  }
}

TEST(HttpExchange, SendsItsAgentAndNoEncodingsAndReusesConnections) {
  Loopback server;
  server.answer("/p", 200, "ok");
  for (int i = 0; i < 2; ++i) {
    HttpExchange exchange(at(server, "/p"), HttpExchange::Method::Get, "Velto Player");
    ASSERT_TRUE(exchange.send());
    // The body is read to its end because a connection with unread bytes could not carry the next
    // request.
    EXPECT_EQ(readAll(exchange), "ok");
    EXPECT_TRUE(exchange.finished());
  }
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("User-Agent"), "Velto Player");
  EXPECT_FALSE(seen[0].has("Accept-Encoding"));
  // The same client port on both requests shows that they came over one connection.
  EXPECT_EQ(seen[0].remotePort, seen[1].remotePort);
}

TEST(HttpExchange, AStalledServerEndsTheExchange) {
  // Declared first and so destroyed last: the short limit holds as long as the server and the
  // exchange live.
  const QuickTimeouts quick(std::chrono::milliseconds(300));
  Loopback server;
  server.serve("/slow", {.bytes = std::string(100000, 's'), .stallAfter = 10000});
  HttpExchange exchange(at(server, "/slow"), HttpExchange::Method::Get, "test");
  ASSERT_TRUE(exchange.send());
  std::vector<std::uint8_t> all(100000);
  // Bytes that came before the stall are not lost: the first read returns the 10000, and the
  // failure is reported by the next one.
  EXPECT_EQ(exchange.read(all), 10000);
  EXPECT_EQ(exchange.read(all), -1);
  EXPECT_EQ(exchange.errorCode(), HttpExchange::kErrStalled);
  EXPECT_FALSE(exchange.finished());
}

TEST(HttpExchange, AbortWakesAWaitingReadThreads) {
  Loopback server;
  server.serve("/slow", {.bytes = std::string(100000, 's'), .stallAfter = 10000});
  auto abort = std::make_shared<HttpAbort>();
  // The handle is shared, so another thread can abort while this one is inside read.
  HttpExchange exchange(at(server, "/slow"), HttpExchange::Method::Get, "test", abort);
  ASSERT_TRUE(exchange.send());
  std::thread stopper([&] {
    // Waiting for the stall makes sure that the abort does not come before the server has begun to
    // answer.
    server.waitForStall();
    abort->abort();
  });
  // The bytes before the stall may arrive in several reads; the read that waits on the stall is the one woken.
  std::vector<std::uint8_t> all(100000);
  std::int64_t received = 0;
  std::int64_t last = 0;
  while ((last = exchange.read(all)) > 0) received += last;
  // Fewer than 10000 is allowed, since the abort may arrive before all the sent bytes have been
  // read.
  EXPECT_LE(received, 10000);
  EXPECT_EQ(last, -1);
  stopper.join();
  EXPECT_EQ(exchange.errorCode(), HttpExchange::kErrAborted);
  EXPECT_EQ(server.stalledNow(), 1);  // it did not wait for the server
}

TEST(HttpExchange, StreamedBodiesMustMatchTheirAnnouncedLength) {
  Loopback server;
  server.answer("/post", 200, "ok");
  const std::vector<std::uint8_t> bytes(11, 'b');

  HttpExchange exact(at(server, "/post"), HttpExchange::Method::Post, "test");
  ASSERT_TRUE(exact.beginSend(10));
  EXPECT_EQ(exact.write(std::span(bytes).first(4)), 4);
  EXPECT_EQ(exact.write(std::span(bytes).first(6)), 6);
  ASSERT_TRUE(exact.endSend());
  EXPECT_EQ(exact.response().status, 200);
  EXPECT_EQ(server.requests().back().body, std::string(10, 'b'));

  HttpExchange longer(at(server, "/post"), HttpExchange::Method::Post, "test");
  ASSERT_TRUE(longer.beginSend(10));
  // Eleven bytes exceed the ten announced, so the write fails instead of sending a shortened body.
  EXPECT_EQ(longer.write(bytes), -1);

  HttpExchange shorter(at(server, "/post"), HttpExchange::Method::Post, "test");
  ASSERT_TRUE(shorter.beginSend(10));
  EXPECT_EQ(shorter.write(std::span(bytes).first(5)), 5);
  // Five bytes are still owed, and a server would wait for them; endSend reports the mismatch
  // instead.
  EXPECT_FALSE(shorter.endSend());
  EXPECT_EQ(shorter.errorCode(), HttpExchange::kErrBadRequest);
  // Only the exact body counts as a request; neither of the other two reached the server whole.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpExchange, RefusesHeadersThatWouldEndTheirLine) {
  // No server is needed: addHeader does the checking and nothing is sent.
  HttpExchange exchange({false, "127.0.0.1", 1, "/"}, HttpExchange::Method::Get, "test");
  // Passed on as it is, this value would add a second header, X-B.
  EXPECT_FALSE(exchange.addHeader("X-A", "1\r\nX-B: 2", true));
  EXPECT_FALSE(exchange.addHeader("X-A\n", "1", true));
  // The explicit length keeps the zero byte in the value; a plain C string would end before it.
  EXPECT_FALSE(exchange.addHeader("X-A", std::string_view("1\0", 2), true));
  EXPECT_TRUE(exchange.addHeader("X-A", "1", true));
}

}  // namespace
