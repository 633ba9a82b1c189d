#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "book/core/context/book_type.h"
#include "book/core/default_engine_settings.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/net/net_test_support.h"
#include "book/net/web_request.h"
#include "book/net/whole_download.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/pdf_doc.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/error_recorder.h"

namespace {

using net_test::LoopbackServer;

// Three pages, each with a square of its own colour in its own place and a line of text.
std::string colouredPages() {
  PdfBuilder pdf("1.5");
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const char* paints[] = {"1 0 0 rg 10 10 80 80 re f", "0 0.6 0 rg 100 40 60 120 re f",
                          "0.2 0.2 0.9 rg 30 120 150 50 re f"};
  std::string kids;
  const int pages = pdf.reserve();
  for (int i = 0; i < 3; ++i) {
    const std::string content =
        std::string(paints[i]) + " BT /F1 18 Tf 0 g 20 170 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    const int stream = pdf.stream("", content);
    const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) +
                                " 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 " + std::to_string(font) +
                                " 0 R >> >> /Contents " + std::to_string(stream) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
  const int catalog = pdf.object("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// A one-page document of more than the whole download's 10 MiB of memory, most of it readable text.
std::string largeDocument(const std::string& marker) {
  std::string filler;
  while (filler.size() < 11 * 1024 * 1024) filler += marker + " " + std::to_string(filler.size()) + "\n";
  PdfBuilder pdf("1.4");
  const int content = pdf.reserve();
  const int catalog = pdf.catalogWithPages(1, "/MediaBox [0 0 200 200] /Contents " + std::to_string(content) + " 0 R");
  pdf.stream(content, "", net_test::kPageContent);
  pdf.stream("", filler);
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

std::string readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class BookUrlOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book = CPDFBook::Create(book_type::kReader);
    book->SetPrompts(&prompts);
    book->GetView()->SetWindow(&window);
  }
  void TearDown() override { book.reset(); }

  int open(const std::string& path, FastOpenLevel fast, TempDocMode temp = TempDocMode::kEnciphered,
           const QString* cookie = nullptr) {
    return book->OpenUrl(QString::fromStdString(server.url(path)), cookie, "Opening", true, fast, temp);
  }

  HttpStream* stream() const {
    PDFDoc* doc = book->GetPDFDoc();
    BaseStream* base = doc ? doc->getBaseStream() : nullptr;
    return base && base->getKind() == StreamKind::Http ? static_cast<HttpStream*>(base) : nullptr;
  }

  // Hands the posted notices to the book as the page window does, until the download has said how it ended.
  std::optional<std::int64_t> deliverUntilFinished() {
    std::optional<std::int64_t> finished;
    for (int round = 0; round < 1000 && !finished; ++round) {
      window.deliverPosted([&](const FakeBookWindow::Call& call) {
        if (call.code == BookNotification::kDownloadProgress) {
          const QString& text = *call.arg.object<QString>();
          book->OnDownloadProgress(text, call.arg.number());
          if (!prompts.progress.empty()) {
            const FakeBookPrompts::ProgressLog& bar = *prompts.progress.back();
            const qsizetype open = text.indexOf('(');
            barAgainstText.push_back({bar.total > 0 ? bar.done * 100 / bar.total : -1,
                                      text.mid(open + 1, text.indexOf('%') - open - 1).toLongLong()});
          }
        } else if (call.code == BookNotification::kDownload) {
          finished = call.arg.number();
          if (*finished == download_state::kComplete) {
            book->ReloadAfterDownload();
          } else if (*finished < 0) {
            book->OnDownloadFinished(static_cast<int>(*finished));
          }
        }
      });
      if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finished;
  }

  // Each progress notice delivered: the window's bar percentage and the one its text shows.
  std::vector<std::pair<long long, long long>> barAgainstText;

  QImage render(int page) {
    if (PDFDoc* doc = book->GetPDFDoc()) doc->loadPageOverHttp(page);
    return book->GetMyPDF()->RenderPage(false, page, 72, 0, 0, nullptr, 0, nullptr, nullptr);
  }

  // Whether the download has posted anything since the last delivery.
  // The first answer stalls too once the book has taken the first part from it, so the download's own answer is
  // the second to stall.
  bool waitForDownloadStall() {
    for (int round = 0; round < 1000 && server.stalledNow() < 2; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server.stalledNow() == 2;
  }

  // Hands the posted notices over until a progress notice tells the amount given.
  bool deliverUntilProgress(const QString& amount) {
    bool seen = false;
    for (int round = 0; round < 1000 && !seen; ++round) {
      window.deliverPosted([&](const FakeBookWindow::Call& call) {
        if (call.code != BookNotification::kDownloadProgress) return;
        const QString& text = *call.arg.object<QString>();
        if (text.contains(amount)) seen = true;
      });
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen;
  }

  bool downloadSilent() {
    bool silent = true;
    window.deliverPosted([&](const FakeBookWindow::Call& call) {
      if (call.code == BookNotification::kDownload || call.code == BookNotification::kDownloadProgress) silent = false;
    });
    return silent;
  }

  DefaultEngineSettings engine;
  booktest::BookSurroundings env;
  ErrorRecorder quiet;
  LoopbackServer server;
  FakeBookWindow window;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book;
};

// A sorted file opens from its first part while the download waits in the middle: page 1 shows, saving is refused,
// and the download's progress and end reach the book, which then saves the whole file.
TEST_F(BookUrlOpenTest, SortedFileShowsItsFirstPageWhileTheRestDownloadsThreads) {
  const std::string file = net_test::sortedFile();
  server.serve("/doc.pdf", {.bytes = file, .stallAfter = 65536});
  ASSERT_EQ(open("/doc.pdf", FastOpenLevel::kSorted), 1);
  ASSERT_NE(stream(), nullptr);
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kDownloading);
  EXPECT_EQ(stream()->getPrefetchedLength(), 65536);
  EXPECT_EQ(server.rangesAsked("/doc.pdf"), std::vector<std::string>{"bytes=0-1023"});
  EXPECT_EQ(book->GetSourceName(), QString::fromStdString(server.url("/doc.pdf")));
  ASSERT_EQ(prompts.progress.size(), 1u);
  EXPECT_TRUE(prompts.progress[0]->closed);

  book->ShowDownloadProgress();
  book->ShowDownloadProgress();  // only the first paint starts anything
  ASSERT_TRUE(waitForDownloadStall());
  ASSERT_EQ(prompts.progress.size(), 2u);
  EXPECT_EQ(prompts.progress[1]->closeLabel, "Close");
  EXPECT_EQ(prompts.progress[1]->othersShown, 0);
  const QImage page = render(1);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(100, 100), QColor(0, 0, 255));
  EXPECT_EQ(server.stalledNow(), 2);
  const QString copy = env.path("copy.pdf");
  EXPECT_EQ(book->SaveAs(copy), 0);
  EXPECT_EQ(book->WriteDocumentTo(copy), 0);
  EXPECT_FALSE(QFileInfo::exists(copy));
  PrintJobInfo job;
  job.firstPage = job.lastPage = 1;
  EXPECT_FALSE(book->CanPrint());
  EXPECT_EQ(book->BeginPrint(job), 0);

  server.releaseStalls();
  EXPECT_EQ(deliverUntilFinished(), download_state::kComplete);
  const std::vector<QString>& shown = prompts.progress[1]->messages;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), ">> Downloading(32%): 32(KB) / 98(KB)");
  ASSERT_EQ(barAgainstText.size(), shown.size());
  for (const auto& [bar, text] : barAgainstText) EXPECT_EQ(bar, text);
  EXPECT_TRUE(prompts.progress[1]->closed);
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kDownloaded);
  EXPECT_TRUE(book->CanPrint());
  EXPECT_EQ(book->BeginPrint(job), 1);
  book->EndPrint(job);
  EXPECT_EQ(book->WriteDocumentTo(copy), 1);
  EXPECT_EQ(booktest::readFile(copy), file);
}

// The end of a closed document's download, still queued when another streamed document opens, is not taken for the
// end of the new one's: it stays unfinished, and saving stays refused.
TEST_F(BookUrlOpenTest, ALateNoticeOfAClosedDocumentsDownloadIsIgnoredThreads) {
  server.serve("/first.pdf", {.bytes = net_test::sortedFile()});
  server.serve("/second.pdf", {.bytes = net_test::sortedFile(), .stallAfter = 65536});
  ASSERT_EQ(open("/first.pdf", FastOpenLevel::kSorted), 1);
  book->ShowDownloadProgress();
  std::vector<FakeBookWindow::Call> queued;
  for (int round = 0; round < 1000 && window.count(BookNotification::kDownload) == 0; ++round) {
    window.deliverPosted([&](const FakeBookWindow::Call& call) { queued.push_back(call); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(queued.empty());
  ASSERT_EQ(queued.back().code, BookNotification::kDownload);
  book->CloseDocument();

  ASSERT_EQ(open("/second.pdf", FastOpenLevel::kSorted), 1);
  book->ShowDownloadProgress();
  ASSERT_TRUE(waitForDownloadStall());
  book->ReloadAfterDownload();
  book->OnDownloadFinished(-1);
  EXPECT_TRUE(book->IsOpen());
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kDownloading);
  EXPECT_EQ(book->WriteDocumentTo(env.path("copy.pdf")), 0);
  EXPECT_TRUE(prompts.messages.empty());
  book->CloseDocument();
  server.releaseStalls();
}

// Whether an address opens at once follows the server's ranges, the file's layout and the switches.
TEST_F(BookUrlOpenTest, TheOpenModeFollowsTheServerTheLayoutAndTheSwitches) {
  const std::string sorted = net_test::sortedFile();
  server.serve("/sorted.pdf", {.bytes = sorted});
  server.serve("/unsorted.pdf", {.bytes = net_test::unsortedFile()});
  server.serve("/no-ranges.pdf", {.bytes = sorted, .acceptRanges = false});
  // A file that grew after its head was written no longer has the layout the head describes.
  server.serve("/grown.pdf", {.bytes = sorted + "\n% appended\n"});
  struct Case {
    const char* path;
    FastOpenLevel fast;
    TempDocMode temp;
    bool streamed;
    bool probed;  // the head was fetched by a range
  };
  const Case cases[] = {
      {"/sorted.pdf", FastOpenLevel::kNone, TempDocMode::kEnciphered, false, false},
      {"/sorted.pdf", FastOpenLevel::kSorted, TempDocMode::kEnciphered, true, true},
      {"/unsorted.pdf", FastOpenLevel::kSorted, TempDocMode::kEnciphered, false, true},
      {"/unsorted.pdf", FastOpenLevel::kAll, TempDocMode::kEnciphered, true, true},
      {"/unsorted.pdf", FastOpenLevel::kSorted, TempDocMode::kNone, true, true},
      {"/no-ranges.pdf", FastOpenLevel::kAll, TempDocMode::kEnciphered, false, false},
      {"/grown.pdf", FastOpenLevel::kSorted, TempDocMode::kEnciphered, false, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.path) + " at level " + std::to_string(static_cast<int>(c.fast));
    const std::size_t before = server.rangesAsked(c.path).size();
    ASSERT_EQ(open(c.path, c.fast, c.temp), 1) << label;
    EXPECT_EQ(stream() != nullptr, c.streamed) << label;
    EXPECT_EQ(book->GetHttpStreamState(), c.streamed ? HttpStreamState::kDownloading : HttpStreamState::kNone) << label;
    EXPECT_EQ(book->GetPageCount(), 1) << label;
    EXPECT_EQ(render(1).pixelColor(100, 100), QColor(0, 0, 255)) << label;
    const std::vector<std::string> ranges = server.rangesAsked(c.path);
    ASSERT_EQ(ranges.size() > before, c.probed) << label;
    if (c.probed) {
      EXPECT_EQ(ranges[before], "bytes=0-1023") << label;
    }
    if (!c.streamed) {
      EXPECT_EQ(ranges.size() - before, c.probed ? 1u : 0u) << label;
    }
    book->CloseDocument();
  }
}

// The same pixels whether a document comes from disk, downloaded whole or read by ranges.
TEST_F(BookUrlOpenTest, DocumentsRenderTheSameOverHttpAsFromDisk) {
  const std::pair<std::string, std::string> documents[] = {
      {"/coloured.pdf", colouredPages()}, {"/helvetica-korean.pdf", booktest::helveticaAndKoreanDocument()}};
  for (const auto& [path, file] : documents) {
    const QString local = env.path("local.pdf");
    ASSERT_TRUE(booktest::writeFile(local, file));
    ASSERT_EQ(book->OpenFile(local), 1);
    std::vector<QImage> expected;
    for (int page = 1; page <= book->GetPageCount(); ++page) expected.push_back(render(page));
    server.serve(path, {.bytes = file});
    for (FastOpenLevel fast : {FastOpenLevel::kNone, FastOpenLevel::kAll}) {
      ASSERT_EQ(open(path, fast), 1);
      ASSERT_EQ(book->GetPageCount(), static_cast<int>(expected.size()));
      for (int page = 1; page <= book->GetPageCount(); ++page) {
        EXPECT_EQ(render(page), expected[static_cast<std::size_t>(page - 1)]) << "page " << page;
      }
    }
    book->CloseDocument();
  }
}

// Blocks beyond memory go to "doc.tmp" enciphered unless asked otherwise, and a document read only by ranges
// makes no such file at all.
TEST_F(BookUrlOpenTest, SpillFilesAreEncipheredAndStreamsWithoutOneMakeNone) {
  const std::string marker = "readable words of the document";
  const std::string large = largeDocument(marker);
  server.serve("/large.pdf", {.bytes = large});
  for (TempDocMode temp : {TempDocMode::kEnciphered, TempDocMode::kPlain}) {
    ASSERT_EQ(open("/large.pdf", FastOpenLevel::kNone, temp), 1);
    const QString spill = book->GetCacheFolder() + "/doc.tmp";
    const std::string spilled = readAll(spill);
    EXPECT_GE(spilled.size(), 1024u * 1024u);
    EXPECT_EQ(spilled.find(marker) == std::string::npos, temp == TempDocMode::kEnciphered);
    EXPECT_EQ(render(1).pixelColor(100, 100), QColor(0, 0, 255));
    const QString folder = book->GetCacheFolder();
    book->CloseDocument();
    EXPECT_FALSE(QFileInfo::exists(folder));
  }

  HttpStream::setMemoryBudget(1);
  // The whole-file transfer waits half-way, so the stream is still downloading when it is asked.
  server.serve("/unsorted-large.pdf", {.bytes = large, .stallAfter = large.size() / 2});
  ASSERT_EQ(open("/unsorted-large.pdf", FastOpenLevel::kAll, TempDocMode::kNone), 1);
  ASSERT_NE(stream(), nullptr);
  book->ShowDownloadProgress();  // no download to start
  EXPECT_EQ(render(1).pixelColor(100, 100), QColor(0, 0, 255));
  EXPECT_FALSE(QFileInfo::exists(book->GetCacheFolder() + "/doc.tmp"));
  EXPECT_TRUE(QDir(book->GetCacheFolder()).entryList(QDir::Files).filter("doc.tmp").isEmpty());
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kDownloading);
  book->CloseDocument();
  server.releaseStalls();
  HttpStream::setMemoryBudget(0);
}

// Every way the server can fail the open ends in an error and an empty book, never in a page.
TEST_F(BookUrlOpenTest, FailuresEndInAnErrorAndAnEmptyBook) {
  const std::string file = net_test::unsortedFile();
  server.serve("/refused.pdf", {.bytes = file, .status = 500});
  server.serve("/cut.pdf", {.bytes = file, .cutAfter = 40000});
  server.serve("/cut-unknown.pdf", {.bytes = file, .cutAfter = 40000, .unknownLength = true});
  server.serve("/lying.pdf", {.bytes = file, .wrongContentRange = true, .honestRangesBelow = 1024});
  server.serve("/not-pdf.pdf", {.bytes = std::string(5000, 'x')});
  LoopbackServer tls(true);
  tls.serve("/doc.pdf", {.bytes = file});
  struct Case {
    std::string url;
    FastOpenLevel fast;
    QString text;  // the start of the error text
    int code;
  };
  const Case cases[] = {
      {server.url("/refused.pdf"), FastOpenLevel::kAll, "HTTP Error:(500) Internal Server Error", 1},
      {server.url("/cut.pdf"), FastOpenLevel::kNone, "HTTP Error:(", 1},
      {server.url("/cut-unknown.pdf"), FastOpenLevel::kNone, "HTTP Error:(", 1},
      {tls.url("/doc.pdf"), FastOpenLevel::kNone, "HTTP Error:(", 1},
      {server.url("/not-pdf.pdf"), FastOpenLevel::kSorted, "Cannot open: Damaged document.", 1},
      // The head is true, the rest of the ranges lie: the engine finds no document in what it was given.
      {server.url("/lying.pdf"), FastOpenLevel::kAll, "Cannot open: Damaged document.", 0},
  };
  for (const Case& c : cases) {
    prompts.messages.clear();
    EXPECT_EQ(book->OpenUrl(QString::fromStdString(c.url), nullptr, "Opening", true, c.fast), 0) << c.url;
    EXPECT_TRUE(book->GetLastErrorText().startsWith(c.text)) << c.url << ": " << book->GetLastErrorText().toStdString();
    if (c.code != 0) {
      EXPECT_EQ(book->GetLastErrorCode(), c.code) << c.url;
    }
    EXPECT_FALSE(book->IsOpen()) << c.url;
    EXPECT_EQ(book->GetCacheFolder(), QString()) << c.url;
    ASSERT_EQ(prompts.messages.size(), 1u) << c.url;
    const bool http = c.text.startsWith("HTTP Error");
    EXPECT_EQ(prompts.messages[0].endsWith(u"\n\n문서를 내려받지 못했습니다."), http) << c.url;
  }
  EXPECT_TRUE(QDir(env.folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).filter("doc.tmp").isEmpty());
}

// The whole download reports how far it has come; a user who stops it sees no message and leaves nothing behind.
TEST_F(BookUrlOpenTest, WholeDownloadReportsProgressAndCanBeCancelled) {
  const std::string file = net_test::sortedFile();
  server.serve("/doc.pdf", {.bytes = file});
  server.serve("/chunked.pdf", {.bytes = file, .unknownLength = true});
  ASSERT_EQ(open("/doc.pdf", FastOpenLevel::kNone), 1);
  // One window: the one the download runs in, which then shows the rest of the open.
  ASSERT_EQ(prompts.progress.size(), 1u);
  EXPECT_EQ(prompts.progress[0]->title, "Opening");
  EXPECT_EQ(prompts.progress[0]->messages, std::vector<QString>{">> Downloading(98%): 97(KB) / 98(KB)"});
  // The bar stands where the text says, then moves on for the rest of the open.
  EXPECT_EQ(prompts.progress[0]->percents, (std::vector<long long>{1, 98, 70, 100}));
  EXPECT_TRUE(prompts.progress[0]->closed);

  ASSERT_EQ(open("/chunked.pdf", FastOpenLevel::kAll), 1);  // no length: no range open either
  EXPECT_EQ(stream(), nullptr);
  const FakeBookPrompts::ProgressLog& download = *prompts.progress.back();
  ASSERT_FALSE(download.messages.empty());
  EXPECT_EQ(download.messages.back(), ">> Downloading: 97(KB)");
  EXPECT_EQ(download.othersShown, 0);

  // The first block is stored before the user's stop is seen.
  std::string big(300000, ' ');
  server.serve("/big.pdf", {.bytes = big});
  prompts.messages.clear();
  struct CancellingPrompts : FakeBookPrompts {
    std::unique_ptr<BookProgress> openProgress(const QString& title) override {
      auto window = FakeBookPrompts::openProgress(title);
      if (progress.size() == 1) progress.back()->cancelled = true;
      return window;
    }
  } cancelling;
  book->SetPrompts(&cancelling);
  EXPECT_EQ(open("/big.pdf", FastOpenLevel::kNone), 0);
  EXPECT_TRUE(cancelling.messages.empty());
  EXPECT_EQ(book->GetCacheFolder(), QString());
  ASSERT_EQ(cancelling.progress.size(), 1u);  // nothing follows a cancelled download
  EXPECT_EQ(cancelling.progress[0]->messages.size(), 1u);
  book->SetPrompts(&prompts);
}

// A streamed document whose download breaks off is closed, with the download's error shown and the window told.
TEST_F(BookUrlOpenTest, ABrokenDownloadClosesTheStreamedDocumentThreads) {
  server.serve("/doc.pdf", {.bytes = net_test::sortedFile(), .cutAfter = 70000});
  ASSERT_EQ(open("/doc.pdf", FastOpenLevel::kSorted), 1);
  book->ShowDownloadProgress();
  EXPECT_EQ(deliverUntilFinished(), -1);
  EXPECT_FALSE(book->IsOpen());
  EXPECT_TRUE(book->GetLastErrorText().startsWith("Download Error[-1]:(")) << book->GetLastErrorText().toStdString();
  EXPECT_EQ(book->GetLastErrorCode(), 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], book->GetLastErrorText());
  EXPECT_EQ(window.count(BookNotification::kDocumentClosing), 1);
  EXPECT_EQ(book->GetHttpStreamState(), HttpStreamState::kNone);
}

// Closing while the server holds the download back does not wait for the server, posts nothing and leaves no
// folder; the cookie went with every request and is forgotten at the close.
TEST_F(BookUrlOpenTest, ClosingDuringAStalledDownloadThreads) {
  server.serve("/doc.pdf", {.bytes = net_test::sortedFile(), .stallAfter = 65536});
  const QString cookie = "session=42";
  ASSERT_EQ(open("/doc.pdf", FastOpenLevel::kSorted, TempDocMode::kEnciphered, &cookie), 1);
  EXPECT_EQ(book->GetCookie(), cookie);
  const QString folder = book->GetCacheFolder();
  book->ShowDownloadProgress();
  ASSERT_TRUE(waitForDownloadStall());
  book->Jobs().QueuePageRender(1, 1, 0, 1, 100);
  // The server stalls once it has written the bytes; the download may still be posting the progress of the blocks
  // it read before that. Those are taken first, so that whatever follows the close is the close's own doing.
  ASSERT_TRUE(deliverUntilProgress(": 64(KB) /"));
  book->CloseDocument();
  EXPECT_EQ(server.stalledNow(), 2);
  EXPECT_TRUE(downloadSilent());
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(book->GetCookie(), QString());
  const std::vector<HttpTestServer::Seen> seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);  // the first answer, the head and the download
  for (const HttpTestServer::Seen& request : seen) EXPECT_EQ(request.header("Cookie"), "session=42");
  server.releaseStalls();
}

}  // namespace
