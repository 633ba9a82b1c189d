// Opening a book's document from an http or https address, and the page window's handlers of its download.

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/notify/book_view.h"
#include "book/core/password/open_password.h"
#include "book/core/strings/book_strings.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/net/http_stream.h"
#include "book/net/web_request.h"
#include "book/net/whole_download.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

namespace {

// Only this much of the file is fetched to choose how to open it.
constexpr std::int64_t kHeadProbeBytes = 1024;
// A whole download keeps 102 blocks of 100 KiB (10 MiB) in memory before it spills.
constexpr int kWholeBlockSize = 102400;
constexpr int kWholeBlocksInMemory = 102;
// How far the open has come, in the progress window's hundredths.
constexpr int kProgressStarted = 1;
constexpr int kProgressStreamMade = 30;
constexpr int kProgressDownloaded = 70;
constexpr int kProgressLaidOut = 90;
constexpr int kProgressDone = 100;

constexpr int kDownloadTitle = 2514;  // "Downloading ..."
constexpr int kCloseLabel = 30200;    // "Close"
constexpr char16_t kDownloadTitleFallback[] = u"파일 다운로드 중입니다...";
constexpr char16_t kNotDownloaded[] = u"\n\n문서를 내려받지 못했습니다.";
constexpr char kHttpErrorMark[] = "HTTP Error";

QString httpError(const Request& request) {
  return QStringLiteral("HTTP Error:(%1) %2").arg(request.errorCode()).arg(QString::fromStdString(request.errorText()));
}

QString stringOr(int id, const QString& fallback) {
  const QString text = BookString(id);
  return text.isEmpty() ? fallback : text;
}

// The open's progress window as the stream's prefetch moves it.
class ProgressBar : public ProgressSink {
 public:
  explicit ProgressBar(BookProgress& progress) : progress_(progress) {}
  void SetProgress(int position, int range) override { progress_.setProgress(position, range); }

 private:
  BookProgress& progress_;
};

}  // namespace

struct CPDFBook::State::UrlOpening {
  CPDFBook& book;
  std::string url;
  FastOpenLevel fastOpen;
  TempDocMode tempDoc;
  QString spillPath;
  QString progressTitle;
  bool showProgress = false;
  std::unique_ptr<BookProgress> progress;
  std::unique_ptr<WebRequest> first;
  std::shared_ptr<WebRequest> second;
  std::int64_t length = 0;
  bool headDamaged = false;
  bool sortedLayout = false;
  std::int64_t prefetchLength = 0;
  bool cancelled = false;

  void setProgress(int hundredths) const {
    if (progress) progress->setProgress(hundredths, 100);
  }
  // The open's window is made once the open knows how it goes on: a window shown before a whole download would
  // stand beside the download's own, unpainted while the first answer is awaited. A whole download hands its own
  // window on instead.
  void showOpenProgress() {
    if (!progress && showProgress && book.state_->prompts) progress = book.state_->prompts->openProgress(progressTitle);
  }
  int cipherFlag() const { return tempDoc > TempDocMode::kPlain ? 1 : 0; }
  std::optional<GString> spillFile() const {
    if (spillPath.isEmpty()) return std::nullopt;
    return GString(CStringToUtf8(spillPath));
  }

  bool sendFirstRequest(const QString& cookie);
  void probeHead();
  bool opensOverRanges() const;
  bool openOverRanges();
  bool openAfterDownload();
  bool openStream(std::unique_ptr<BaseStream> stream);
};

bool CPDFBook::State::UrlOpening::sendFirstRequest(const QString& cookie) {
  first = std::make_unique<WebRequest>();
  first->SetURL(url);
  if (!cookie.isEmpty()) Request::SetCookie(first->GetBaseURL(), CStringToUtf8(cookie));
  if (first->Send({}, {}) >= 1) {
    length = first->contentLength();
    return true;
  }
  book.state_->lastErrorText = httpError(*first);
  book.state_->lastErrorCode = 1;
  first.reset();
  return false;
}

// Reads the first bytes by a range request: whether the server keeps its word on ranges, whether this is a PDF at
// all, and whether the file has the sorted layout that lets its first page show before the rest arrives.
void CPDFBook::State::UrlOpening::probeHead() {
  std::string accepts = first->acceptRanges();
  for (char& c : accepts) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (fastOpen == FastOpenLevel::kNone || length <= 0 || accepts.find("bytes") == std::string::npos) return;
  const std::int64_t n = std::min(length, kHeadProbeBytes);
  second = std::make_shared<WebRequest>();
  second->SetURL(url);
  second->CloseFile();
  std::vector<std::uint8_t> head(static_cast<std::size_t>(n));
  if (second->ReadRange(n, 0, head) != n) {
    second.reset();
    return;
  }
  const std::int64_t xref = HttpStream::parseHeader(head);
  if (xref < 0) {
    book.state_->lastErrorText = BookString(book_string::kDamagedDocument);
    book.state_->lastErrorCode = 1;
    headDamaged = true;
    first.reset();
    second.reset();
  } else if (xref > 0 && HttpStream::findLN(head) == length) {
    sortedLayout = true;
    prefetchLength = HttpStream::findL0(head);
  }
}

bool CPDFBook::State::UrlOpening::opensOverRanges() const {
  // Short of opening everything at once, only a sorted file is worth opening before it has arrived; without a
  // spill file nothing is downloaded, so any file is read by ranges then.
  const bool needSorted = fastOpen < FastOpenLevel::kAll && tempDoc <= TempDocMode::kEnciphered;
  return fastOpen > FastOpenLevel::kNone && second && !headDamaged && (!needSorted || sortedLayout);
}

bool CPDFBook::State::UrlOpening::openStream(std::unique_ptr<BaseStream> stream) {
  bool opened = false;
  {
    OpenPasswordScope passwords(book.state_->prompts, book.state_->sourceName);
    opened = book.state_->pdf->OpenStream(book.state_->cacheFolder, std::move(stream));
  }
  if (!opened) {
    book.state_->pdf->DescribeOpenFailure(book.state_->lastErrorText, book.state_->lastErrorCode);
    book.state_->pdf->Close();
  }
  return opened;
}

bool CPDFBook::State::UrlOpening::openOverRanges() {
  const bool download = tempDoc <= TempDocMode::kEnciphered;
  auto stream = std::make_unique<HttpStream>(download ? spillFile() : std::nullopt, url, second, length, sortedLayout,
                                             Object(), &book.state_->downloadNotifier, cipherFlag());
  book.state_->httpState = HttpStreamState::kDownloading;
  showOpenProgress();
  setProgress(kProgressStreamMade);
  if (prefetchLength > 0) {
    std::optional<ProgressBar> bar;
    if (progress) bar.emplace(*progress);
    stream->prefetch(prefetchLength, *first, bar ? &*bar : nullptr);
  }
  // The download itself starts when the window first paints (ShowDownloadProgress).
  if (download) stream->createThreadData();
  first.reset();
  if (!openStream(std::move(stream))) return false;
  setProgress(kProgressDownloaded);
  book.ResetForOpenedDocument();
  setProgress(kProgressLaidOut);
  // Annotations come page by page as the pages arrive.
  book.OnDocumentOpened(false);
  return true;
}

bool CPDFBook::State::UrlOpening::openAfterDownload() {
  auto stream = std::make_unique<CachedBlockStream>(Object::null(), std::max<std::int64_t>(length, 0), spillFile(),
                                                    cipherFlag(), kWholeBlocksInMemory, kWholeBlockSize);
  int result = whole_download::kFailed;
  if (!stream->isOk()) {
    first->setError(Request::kErrCannotCreateFile, "ERROR: Cannot create the download file");
  } else if (std::unique_ptr<BookProgress> window =
                 showProgress && book.state_->prompts ? book.state_->prompts->openProgress(progressTitle) : nullptr) {
    window->setProgress(kProgressStarted, 100);
    result = DownloadWholeFile(window.get(), *first, *stream);
    // The download's window, painted already, shows the rest of the open too.
    progress = std::move(window);
  } else {
    result = DownloadWholeFile(nullptr, *first, *stream);
  }
  if (result == whole_download::kFailed) {
    book.state_->lastErrorText = httpError(*first);
    book.state_->lastErrorCode = 1;
  }
  first.reset();
  if (result < whole_download::kComplete) {
    cancelled = result < whole_download::kFailed;
    return false;
  }
  showOpenProgress();
  setProgress(kProgressDownloaded);
  if (!openStream(std::move(stream))) return false;
  book.ResetForOpenedDocument();
  setProgress(kProgressDone);
  book.OnDocumentOpened(true);
  return true;
}

// Opens the document at an http or https address. With fastOpen above kNone, a server that serves byte ranges
// and (for kSorted, unless tempDoc is kNone) a file in the sorted layout, the document opens at once over range
// requests and downloads in the background once the window first paints; otherwise it is downloaded whole first,
// in a progress window when showProgress is set. cookie (may be null) goes with every request to the server.
// Non-zero when the document is open; a failure leaves the book empty and, unless the user cancelled, shows why.
int CPDFBook::OpenUrl(const QString& url, const QString* cookie, const QString& progressTitle, bool showProgress,
                      FastOpenLevel fastOpen, TempDocMode tempDoc) {
  if (IsOpen()) CloseDocument();
  state_->ResetErrorAndPrintState();
  state_->sourceName = url;
  state_->cookie = cookie ? *cookie : QString();
  state_->httpState = HttpStreamState::kNone;
  state_->cacheKey = MakeUrlCacheFileName(url);
  state_->cacheFolder = MakeDocumentCacheFolder(state_->cacheKey);

  State::UrlOpening open{*this, CStringToUtf8(url), fastOpen, tempDoc, {}, progressTitle, showProgress, {}, {}, {}};
  // Without a folder of its own the document keeps its blocks in memory rather than spill them elsewhere.
  if (!state_->cacheFolder.isEmpty()) open.spillPath = state_->cacheFolder + QStringLiteral("/doc.tmp");

  bool opened = false;
  if (open.sendFirstRequest(state_->cookie)) {
    open.probeHead();
    if (open.opensOverRanges()) {
      opened = open.openOverRanges();
    } else if (open.first) {
      opened = open.openAfterDownload();
    }
  }
  open.second.reset();
  if (open.progress) {
    open.progress->setVisible(false);
    open.progress->close();
  }
  if (!opened) {
    if (!open.spillPath.isEmpty()) QFile::remove(open.spillPath);
    if (!state_->cacheFolder.isEmpty()) {
      DeleteFolderTree(state_->cacheFolder);
      QDir().rmdir(state_->cacheFolder);
    }
    state_->CloseKeepingLastError();
    if (state_->view && state_->view->GetWindow()) {
      state_->view->Invalidate();
      const QString text = state_->lastErrorText;
      if (!open.cancelled)
        state_->ShowMessage(text.contains(QLatin1String(kHttpErrorMark)) ? text + QString::fromUtf16(kNotDownloaded)
                                                                         : text);
    }
  }
  state_->modified = 0;
  return opened ? 1 : 0;
}

HttpStream* CPDFBook::State::DownloadStream() const {
  PDFDoc* doc = book.GetPDFDoc();
  if (!doc) return nullptr;
  BaseStream* base = doc->getBaseStream();
  return base && base->getKind() == StreamKind::Http ? static_cast<HttpStream*>(base) : nullptr;
}

void CPDFBook::State::AbortDownloadTransfers() {
  if (HttpStream* stream = DownloadStream()) stream->abortTransfers();
}

// What the page window does with the notices of a streamed document's download, on the GUI thread: code 38 with
// its text and percentage, code 37 with a negative value, and code 37 with download_state::kComplete.
void CPDFBook::OnDownloadProgress(const QString& text, std::int64_t percent) {
  if (!state_->downloadProgress || !IsOpen() || !state_->DownloadStream()) return;
  // The bar takes the notice's own count, the one its text shows, not how far the thread has gone since.
  state_->downloadProgress->setMessage(text);
  state_->downloadProgress->setProgress(percent, 100);
}

// A notice is queued while the window is busy, so it may arrive after its document was closed and another opened;
// only the end of the open document's own download counts.
bool CPDFBook::State::DownloadNoticeIsStale() const {
  const HttpStream* stream = book.IsOpen() ? DownloadStream() : nullptr;
  return stream && !stream->downloadFinished();
}

void CPDFBook::OnDownloadFinished(int error) {
  if (state_->DownloadNoticeIsStale()) return;
  if (HttpStream* stream = IsOpen() ? state_->DownloadStream() : nullptr) {
    auto [code, text] = stream->downloadError();
    if (code == 0) {
      code = stream->getErrorCode();
      text = std::string(stream->getErrorMessage());
    }
    state_->lastErrorText =
        QStringLiteral("Download Error[%1]:(%2) %3").arg(error).arg(code).arg(QString::fromStdString(text));
    state_->lastErrorCode = 1;
  }
  CloseDocument();
  if (state_->view && state_->view->GetWindow()) {
    state_->ShowMessage(state_->lastErrorText);
    state_->view->SendNotify(BookNotification::kDocumentClosing, 0);
  }
}

// Starts the background download of a streamed document and shows its window; the page window calls it whenever
// it paints, and only the first call does anything.
void CPDFBook::ShowDownloadProgress() {
  HttpStream* stream = IsOpen() ? state_->DownloadStream() : nullptr;
  if (!stream || !stream->startDownload()) return;
  if (!state_->downloadProgress && state_->prompts) {
    state_->downloadProgress =
        state_->prompts->openProgress(stringOr(kDownloadTitle, QString::fromUtf16(kDownloadTitleFallback)));
    if (state_->downloadProgress)
      state_->downloadProgress->showCloseButton(stringOr(kCloseLabel, QStringLiteral("Close")));
  }
  if (state_->downloadProgress) state_->downloadProgress->setVisible(true);
}

// Shows or hides the download window, when there is one.
void CPDFBook::ShowProgressWindow(bool show) {
  if (state_->downloadProgress) state_->downloadProgress->setVisible(show);
}

void CPDFBook::ReloadAfterDownload() {
  if (state_->httpState == HttpStreamState::kNone || state_->DownloadNoticeIsStale()) return;
  if (state_->downloadProgress) {
    state_->downloadProgress->setVisible(true);
    state_->downloadProgress->setProgress(kProgressDone, 100);
  }
  state_->httpState = HttpStreamState::kDownloaded;
  StopBackgroundWork();
  std::lock_guard bookLock(state_->bookLock);
  {
    std::lock_guard docLock(state_->pdf->DocLock());
    if (HttpStream* stream = state_->DownloadStream()) {
      // Every block is here now: what a page needs no longer costs a request.
      if (!stream->isSortedHead()) {
        Catalog* catalog = GetPDFDoc()->getCatalog();
        for (int page = 1; catalog && page <= catalog->getNumPages(); ++page) catalog->getPage(page);
      }
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  if (state_->downloadProgress) {
    state_->downloadProgress->setVisible(false);
    state_->downloadProgress->close();
    state_->downloadProgress.reset();
  }
  if (IsOpen() && !state_->writer) {
    OnDocumentOpened(true);
    return;
  }
  // The pages' annotations could not all be read while blocks were missing; now they can.
  const bool allPages = state_->bookType != book_type::kReader;
  state_->LoadAnnotationsAtOpen();
  if (state_->view && state_->view->GetWindow()) {
    state_->view->PostNotify(BookNotification::kAnnotsChanged,
                             NotifyArg::packed(notify_reason::kLoadingState, allPages ? 1 : 0));
  }
}
