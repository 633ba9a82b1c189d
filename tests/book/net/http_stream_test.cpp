#include "book/net/http_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "book/net/net_test_support.h"
#include "book/net/web_request.h"
#include "engine/core/cache/spill_cipher.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "platform/net/http_settings.h"
#include "support/http_test_server.h"

using net_test::bytesOf;
using net_test::LoopbackServer;
using net_test::NoticeRecorder;

namespace {

std::int64_t probe(std::string_view head) { return HttpStream::parseHeader(bytesOf(std::string(head))); }

TEST(HttpStreamHead, QualifiesOnlyASortedLayoutBeforeXref) {
  const std::string good = "%PDF-1.4\n1 0 obj << /Sorted 2 /N 10 /L0 40000 /LN 100000 >> endobj\nxref\n0 1\n";
  const std::int64_t xref = static_cast<std::int64_t>(good.find("xref"));
  struct Case {
    std::string head;
    std::int64_t expected;
  };
  const Case cases[] = {
      {good, xref},
      {"%PDF-1.4\n1 0 obj << /Sorted 1 /N 10 /L0 40000 /LN 100000 >> endobj\nxref\n", 0},
      {"%PDF-1.4\n1 0 obj << /Sorted 2 /N 10 /LN 100000 >> endobj\nxref\n0 1\n", 0},   // no first part
      {"%PDF-1.4\n1 0 obj << /Sorted 2 /N 10 /L0 40000 /LN 100000 >> endobj\n", 0},    // no xref
      {"1 0 obj << /Sorted 2 /N 10 /L0 40000 /LN 100000 >> endobj\nxref\n0 1\n", -1},  // no header
      {"%PDF-1.", -1},                                                                 // shorter than 9 bytes
      // A number that overflows does not count.
      {"%PDF-1.4\n1 0 obj << /Sorted 2 /N 10 /L0 99999999999999999999 /LN 100000 >> endobj\nxref\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(probe(c.head), c.expected) << c.head;

  EXPECT_EQ(HttpStream::findL0(bytesOf(good)), 40000);
  EXPECT_EQ(HttpStream::findLN(bytesOf(good)), 100000);
  EXPECT_EQ(HttpStream::findLN(bytesOf(std::string("%PDF-1.4 /Sorted 2 /N 1 /L0 5 xref and more"))), -1);
  // The number ends with the bytes given: digits beyond them are never read.
  const std::string cut = "/LN 1234567890123456789";
  EXPECT_EQ(HttpStream::findLN(std::span(bytesOf(cut)).first(17)), 1234567890123);
}

// Opens a remote file as the book does: a request for the whole file, a range request for its head, then the
// stream with the first part copied out of the first response.
struct RemoteOpen {
  RemoteOpen(HttpTestServer& server, const std::string& path, DownloadNotifyTarget* notify) {
    const std::string url = server.url(path);
    first.SetURL(url);
    sent = first.Send({}, {});
    length = first.contentLength();
    auto shared = std::make_shared<WebRequest>();
    shared->SetURL(url);
    shared->CloseFile();
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(length, 1024)));
    if (shared->ReadRange(static_cast<std::int64_t>(head.size()), 0, head) == static_cast<std::int64_t>(head.size())) {
      sorted = HttpStream::parseHeader(head) > 0 && HttpStream::findLN(head) == length;
      if (sorted) firstPart = HttpStream::findL0(head);
    }
    stream = std::make_unique<HttpStream>(std::nullopt, url, shared, length, sorted, Object(), notify, 0);
    lastPrefetched = stream->prefetch(firstPart, first, nullptr);
    stream->createThreadData();
    first.Close();
  }

  WebRequest first;
  int sent = 0;
  std::int64_t length = 0;
  bool sorted = false;
  std::int64_t firstPart = 0;
  int lastPrefetched = -1;
  std::unique_ptr<HttpStream> stream;
};

std::string readAll(BaseStream& stream) {
  stream.reset();
  std::string out;
  std::vector<std::uint8_t> piece(10000);
  for (int n; (n = stream.getBlock(piece)) > 0;) out.append(reinterpret_cast<const char*>(piece.data()), n);
  stream.close();
  return out;
}

std::string pageContent(PDFDoc& doc) {
  const Page* page = doc.getCatalog()->getPage(1);
  if (!page) return {};
  Object contents = page->getContents().fetch(doc.getXRef());
  if (!contents.isStream()) return {};
  Stream* data = contents.getStream();
  data->reset();
  std::string out;
  for (int c; (c = data->getChar()) != EOF;) out.push_back(static_cast<char>(c));
  data->close();
  return out;
}

// A sorted file opens from its first part and the last block while the download waits in the middle; the download
// then stores what was not prefetched and reports its progress and its end.
TEST(HttpStream, SortedFileShowsItsFirstPageBeforeTheDownloadEndsThreads) {
  const std::string file = net_test::sortedFile();
  ASSERT_EQ(file.size(), 100000u);
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = file, .stallAfter = 65536});
  NoticeRecorder notices;
  RemoteOpen open(server, "/doc.pdf", &notices);
  ASSERT_EQ(open.sent, 1);
  EXPECT_TRUE(open.sorted);
  EXPECT_EQ(open.firstPart, 40000);
  EXPECT_EQ(open.lastPrefetched, 1);
  EXPECT_EQ(open.stream->getPrefetchedLength(), 65536);
  EXPECT_EQ(open.stream->getKind(), StreamKind::Http);

  HttpStream* stream = open.stream.get();
  ASSERT_EQ(stream->startDownload(), 1);
  EXPECT_EQ(stream->startDownload(), 0);
  ASSERT_TRUE(server.waitForStall());

  PDFDoc doc(std::move(open.stream), nullptr, nullptr);
  ASSERT_TRUE(doc.isOk());
  EXPECT_EQ(doc.getNumPages(), 1);
  EXPECT_EQ(pageContent(doc), net_test::kPageContent);
  EXPECT_EQ(server.stalledNow(), 1);  // the download has not got past the first part
  // The table came from the head: nothing but the probe's range was asked.
  EXPECT_TRUE(doc.getXRef()->isSortedLayout());
  EXPECT_EQ(server.rangesAsked("/doc.pdf"), std::vector<std::string>{"bytes=0-1023"});
  // A block past what arrived is fetched alone; the last one is short.
  stream->setPos(98304);
  std::vector<std::uint8_t> last(1696);
  EXPECT_EQ(stream->readBytes(last), 1696);
  EXPECT_EQ(std::string(last.begin(), last.end()), file.substr(98304));
  EXPECT_EQ(server.rangesAsked("/doc.pdf").back(), "bytes=98304-99999");

  server.releaseStalls();
  EXPECT_EQ(notices.waitFinished(), DownloadNotifyTarget::kDownloadComplete);
  const std::vector<std::string> progress = notices.progressTexts();
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_EQ(progress[0], ">> Downloading(32%): 32(KB) / 98(KB)");
  EXPECT_EQ(progress[3], ">> Downloading(98%): 97(KB) / 98(KB)");
  EXPECT_TRUE(stream->downloadFinished());
  EXPECT_EQ(stream->getAvailableLength(), 100000);
  EXPECT_EQ(readAll(*stream), file);
}

// Every failure of the download ends in the failure notice, with the request's error kept.
TEST(HttpStream, DownloadFailuresPostTheFailureThreads) {
  const std::string file = net_test::unsortedFile();
  struct Case {
    const char* name;
    HttpTestServer::File served;
    int errorCode;  // 0: any non-zero code
  };
  const Case cases[] = {
      {"refused", {.bytes = file, .status = 500}, 500},
      {"cut", {.bytes = file, .cutAfter = 40000}, 0},
  };
  for (const Case& c : cases) {
    LoopbackServer server;
    server.serve("/doc.pdf", {.bytes = file});
    server.serve("/broken.pdf", c.served);
    NoticeRecorder notices;
    auto shared = std::make_shared<WebRequest>();
    HttpStream stream(std::nullopt, server.url("/broken.pdf"), shared, static_cast<std::int64_t>(file.size()), false,
                      Object(), &notices, 0);
    stream.createThreadData();
    ASSERT_EQ(stream.startDownload(), 1);
    EXPECT_EQ(notices.waitFinished(), DownloadNotifyTarget::kDownloadFailed) << c.name;
    const auto [code, text] = stream.downloadError();
    if (c.errorCode != 0)
      EXPECT_EQ(code, c.errorCode) << c.name;
    else
      EXPECT_NE(code, 0) << c.name;
    EXPECT_FALSE(text.empty()) << c.name;
  }
}

TEST(HttpStream, UntrustedCertificateFailsFetchesAndTheDownloadThreads) {
  LoopbackServer server(true);
  const std::string file = net_test::unsortedFile();
  server.serve("/doc.pdf", {.bytes = file});
  NoticeRecorder notices;
  auto shared = std::make_shared<WebRequest>();
  HttpStream stream(std::nullopt, server.url("/doc.pdf"), shared, static_cast<std::int64_t>(file.size()), false,
                    Object(), &notices, 0);
  EXPECT_EQ(stream.fetchRange(0, 1000), -1);
  EXPECT_NE(shared->sharedError().first, 0);
  stream.createThreadData();
  stream.startDownload();
  EXPECT_EQ(notices.waitFinished(), DownloadNotifyTarget::kDownloadFailed);
  EXPECT_TRUE(server.requests().empty());
}

// A block fetch that the server answers wrongly stores nothing, and the reader sees no bytes.
TEST(HttpStream, WrongRangeAnswersGiveTheReaderNothing) {
  const std::string file = net_test::unsortedFile();
  struct Case {
    const char* name;
    HttpTestServer::File served;
    int errorCode;
  };
  const Case cases[] = {
      {"whole file for a range", {.bytes = file, .ignoreRanges = true}, 200},
      {"range from another byte", {.bytes = file, .wrongContentRange = true}, -1},
  };
  for (const Case& c : cases) {
    LoopbackServer server;
    server.serve("/doc.pdf", c.served);
    auto shared = std::make_shared<WebRequest>();
    HttpStream stream(std::nullopt, server.url("/doc.pdf"), shared, static_cast<std::int64_t>(file.size()), false,
                      Object(), nullptr, 0);
    stream.reset();
    std::vector<std::uint8_t> out(100);
    EXPECT_EQ(stream.readBytes(out), 0) << c.name;
    EXPECT_EQ(shared->sharedError().first, c.errorCode) << c.name;
    EXPECT_FALSE(shared->sharedError().second.empty()) << c.name;
  }
}

// Reading a sub-stream fetches its missing blocks in one range, and a copy reads the same bytes.
TEST(HttpStream, SubStreamsAndCopiesShareTheFetchedBlocks) {
  const std::string file = net_test::unsortedFile();
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = file});
  HttpStream stream(std::nullopt, server.url("/doc.pdf"), std::make_shared<WebRequest>(),
                    static_cast<std::int64_t>(file.size()), false, Object(), nullptr, 0);
  const std::unique_ptr<BaseStream> part = stream.makeSubStream(1000, true, 40000, Object());
  EXPECT_EQ(part->getKind(), StreamKind::Http);
  EXPECT_EQ(readAll(*part), file.substr(1000, 40000));
  EXPECT_EQ(server.rangesAsked("/doc.pdf"), std::vector<std::string>{"bytes=0-65535"});
  const std::unique_ptr<Stream> again = stream.copy();
  EXPECT_EQ(readAll(*static_cast<BaseStream*>(again.get())), file);
  // Only the last block was missing, and it came over the connection of the first fetch.
  EXPECT_EQ(server.rangesAsked("/doc.pdf"),
            (std::vector<std::string>{"bytes=0-65535", "bytes=65536-" + std::to_string(file.size() - 1)}));
  const std::vector<HttpTestServer::Seen> seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].remotePort, seen[1].remotePort);
}

// Only whole blocks that arrived count as prefetched.
TEST(HttpStream, PrefetchStopsAtAShortRead) {
  const std::string file = net_test::sortedFile();
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = file, .cutAfter = 40000});
  RemoteOpen open(server, "/doc.pdf", nullptr);
  ASSERT_TRUE(open.sorted);
  EXPECT_EQ(open.lastPrefetched, 0);
  EXPECT_EQ(open.stream->getPrefetchedLength(), 32768);
}

// Blocks beyond the memory budget go to the spill file enciphered, and the file goes with the stream; without a
// spill path no file is made at all.
TEST(HttpStream, SpilledBlocksAreEncipheredAndRemovedThreads) {
  std::string file;
  while (file.size() < 2 * 1024 * 1024)
    file += "plain text of the document, line " + std::to_string(file.size()) + "\n";
  LoopbackServer server;
  server.serve("/big.pdf", {.bytes = file});
  const auto folder = std::filesystem::temp_directory_path() / ("velto-spill-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path spill = folder / "doc.tmp";
  HttpStream::setMemoryBudget(1);
  {
    NoticeRecorder notices;
    HttpStream stream(GString(spill.string()), server.url("/big.pdf"), std::make_shared<WebRequest>(),
                      static_cast<std::int64_t>(file.size()), false, Object(), &notices,
                      static_cast<int>(SpillCipherMode::Aes128));
    stream.createThreadData();
    stream.startDownload();
    ASSERT_EQ(notices.waitFinished(), DownloadNotifyTarget::kDownloadComplete);
    ASSERT_TRUE(std::filesystem::exists(spill));
    std::ifstream in(spill, std::ios::binary);
    const std::string spilled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(spilled.size(), 1024u * 1024u);
    EXPECT_EQ(spilled.find("plain text"), std::string::npos);
    EXPECT_EQ(readAll(stream), file);
  }
  EXPECT_FALSE(std::filesystem::exists(spill));
  {
    NoticeRecorder notices;
    HttpStream stream(std::nullopt, server.url("/big.pdf"), std::make_shared<WebRequest>(),
                      static_cast<std::int64_t>(file.size()), false, Object(), &notices, 0);
    stream.createThreadData();
    stream.startDownload();
    ASSERT_EQ(notices.waitFinished(), DownloadNotifyTarget::kDownloadComplete);
    EXPECT_EQ(readAll(stream), file);  // what memory could not keep is fetched again
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
  HttpStream::setMemoryBudget(0);
}

// Closing the stream while its download is stuck returns at once, without waiting for the server, and posts
// nothing.
TEST(HttpStream, ClosingDuringAStalledDownloadIsPromptThreads) {
  const std::string file = net_test::unsortedFile();
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = file, .stallAfter = 40000});
  NoticeRecorder notices;
  {
    HttpStream stream(std::nullopt, server.url("/doc.pdf"), std::make_shared<WebRequest>(),
                      static_cast<std::int64_t>(file.size()), false, Object(), &notices, 0);
    stream.createThreadData();
    ASSERT_EQ(stream.startDownload(), 1);
    ASSERT_TRUE(server.waitForStall());
  }
  EXPECT_EQ(server.stalledNow(), 1);
  for (const NoticeRecorder::Notice& n : notices.notices()) EXPECT_NE(n.notice, DownloadNotice::Finished);
  server.releaseStalls();
}

// A reader stuck in a block fetch on a silent server is let go at once when the document closes.
TEST(HttpStream, AbortingReleasesAReaderWaitingForABlockThreads) {
  const std::string file = net_test::unsortedFile();
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = file, .stallRanges = true});
  auto shared = std::make_shared<WebRequest>();
  HttpStream stream(std::nullopt, server.url("/doc.pdf"), shared, static_cast<std::int64_t>(file.size()), false,
                    Object(), nullptr, 0);
  std::int64_t got = -2;
  std::thread reader([&] {
    std::vector<std::uint8_t> out(100);
    got = stream.readBytes(out);
  });
  ASSERT_TRUE(server.waitForStall());
  stream.abortTransfers();
  reader.join();
  EXPECT_EQ(got, 0);
  EXPECT_EQ(shared->sharedError().first, -5);
  EXPECT_EQ(server.stalledNow(), 1);
  EXPECT_EQ(stream.fetchRange(0, 100), -1);  // later fetches fail at once
  EXPECT_EQ(server.rangesAsked("/doc.pdf").size(), 1u);
}

// A stream closed before its download started ends the thread during its first wait.
TEST(HttpStream, ClosingRightAfterTheStartPostsNothingThreads) {
  LoopbackServer server;
  server.serve("/doc.pdf", {.bytes = net_test::unsortedFile()});
  NoticeRecorder notices;
  {
    HttpStream stream(std::nullopt, server.url("/doc.pdf"), std::make_shared<WebRequest>(), 100, false, Object(),
                      &notices, 0);
    stream.createThreadData();
    stream.startDownload();
  }
  EXPECT_TRUE(notices.notices().empty());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
