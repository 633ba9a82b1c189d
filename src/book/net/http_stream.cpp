#include "book/net/http_stream.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "book/net/web_request.h"
#include "engine/core/base/gstring.h"
#include "engine/core/xref/sorted_head.h"
#include "platform/net/http_abort.h"

namespace {

constexpr int kDefaultBudgetMegabytes = 10;
// The download waits a moment, so that the first page's own range requests go first.
constexpr auto kStartDelay = std::chrono::milliseconds(500);
constexpr int kLowestPriority = 19;

std::atomic<int> memoryBudgetMegabytes{0};

int blocksInMemory() {
  const int megabytes = memoryBudgetMegabytes.load();
  return (megabytes > 0 ? megabytes : kDefaultBudgetMegabytes) * 1024 / (HttpStream::kBlockSize / 1024);
}

std::int64_t blocksFor(std::int64_t bytes) { return (bytes + HttpStream::kBlockSize - 1) / HttpStream::kBlockSize; }

}  // namespace

// What a stream, its copies and its download thread share. The writer is an unlimited view over the blocks through
// which every fetched block is stored, whatever window the stream that asked for it reads.
struct HttpStream::Shared {
  std::string url;
  std::shared_ptr<WebRequest> request;
  DownloadNotifyTarget* notifyView = nullptr;
  std::int64_t totalLength = 0;
  std::atomic<bool> completionNotify{true};
  std::unique_ptr<CachedBlockStream> writer;
  std::shared_ptr<velto::platform::HttpAbort> fetchAbort = std::make_shared<velto::platform::HttpAbort>();

  std::int64_t fetch(std::int64_t position, std::int64_t length);
};

struct HttpStream::ThreadData {
  std::shared_ptr<Shared> shared;
  std::int64_t totalLength = 0;
  std::int64_t prefetchedLength = 0;
  std::atomic<bool> launched{false};
  std::atomic<bool> started{false};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{true};
  std::atomic<int> currentBlock{0};
  std::shared_ptr<velto::platform::HttpAbort> abort = std::make_shared<velto::platform::HttpAbort>();
  // Guards the cancel flag's change against the thread's posts and start-up wait: once a close has set it, nothing
  // more is posted.
  std::mutex wakeMutex;
  std::condition_variable wake;
  mutable std::mutex errorMutex;
  int errorCode = 0;
  std::string errorText;
  std::thread thread;

  void setError(int code, std::string text) {
    std::lock_guard lock(errorMutex);
    errorCode = code;
    errorText = std::move(text);
  }
  void post(DownloadNotice notice, std::int64_t value, std::string text = {}) {
    std::lock_guard lock(wakeMutex);
    if (!cancel && shared->notifyView) shared->notifyView->postNotify(notice, value, std::move(text));
  }
  void cancelQuietly() {
    {
      std::lock_guard lock(wakeMutex);
      cancel = true;
    }
    wake.notify_all();
    abort->abort();
  }
};

std::int64_t HttpStream::parseHeader(std::span<const std::uint8_t> head) { return sortedHeadXRef(head); }
std::int64_t HttpStream::findL0(std::span<const std::uint8_t> head) { return sortedHeadFirstPart(head); }
std::int64_t HttpStream::findLN(std::span<const std::uint8_t> head) { return sortedHeadLength(head); }

void HttpStream::setMemoryBudget(int megabytes) { memoryBudgetMegabytes.store(megabytes); }

HttpStream::HttpStream(std::optional<GString> spillPath, std::string url, std::shared_ptr<WebRequest> sharedRequest,
                       std::int64_t totalLength, bool sortedHead, Object dict, DownloadNotifyTarget* notifyView,
                       int cipherMode)
    : HttpStream(std::make_shared<Shared>(), std::move(spillPath), totalLength, std::move(dict), cipherMode) {
  root_ = true;
  sortedHead_ = sortedHead;
  shared_->url = std::move(url);
  shared_->request = std::move(sharedRequest);
  shared_->notifyView = notifyView;
  shared_->totalLength = std::max<std::int64_t>(totalLength, 0);
}

// The fetch callback holds the shared state weakly: the writer inside it carries the callback too.
HttpStream::HttpStream(std::shared_ptr<Shared> shared, std::optional<GString> spillPath, std::int64_t totalLength,
                       Object dict, int cipherMode)
    : CachedBlockStream(std::move(dict), totalLength, std::move(spillPath), cipherMode, blocksInMemory(), kBlockSize,
                        [weak = std::weak_ptr<Shared>(shared)](CachedBlockStream&, std::int64_t position,
                                                               std::int64_t length) -> std::int64_t {
                          const std::shared_ptr<Shared> state = weak.lock();
                          return state ? state->fetch(position, length) : -1;
                        }),
      shared_(std::move(shared)) {
  shared_->writer.reset(
      static_cast<CachedBlockStream*>(CachedBlockStream::makeSubStream(0, false, 0, Object()).release()));
}

HttpStream::HttpStream(const HttpStream& parent, Object dict, std::int64_t start, bool limited, std::int64_t length)
    : CachedBlockStream(SubStreamTag{}, parent, std::move(dict), start, limited, length),
      shared_(parent.shared_),
      sortedHead_(parent.sortedHead_),
      prefetchEnabled_(parent.prefetchEnabled_),
      prefetchedLength_(parent.prefetchedLength_) {}

HttpStream::~HttpStream() {
  if (root_) abortTransfers();
  if (threadData_ && threadData_->thread.joinable()) threadData_->thread.join();
}

void HttpStream::abortTransfers() {
  shared_->fetchAbort->abort();
  if (threadData_) threadData_->cancelQuietly();
}

std::unique_ptr<Stream> HttpStream::copy() const {
  return std::unique_ptr<Stream>(
      new HttpStream(*this, getDictObject(), getStart(), isLimited(), const_cast<HttpStream*>(this)->getLength()));
}

std::unique_ptr<BaseStream> HttpStream::makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                                      Object dict) {
  return std::unique_ptr<BaseStream>(new HttpStream(*this, std::move(dict), start, limited, length));
}

bool HttpStream::completionNotify() const { return shared_->completionNotify; }
void HttpStream::setCompletionNotify(bool notify) { shared_->completionNotify = notify; }
const std::string& HttpStream::url() const { return shared_->url; }
const std::shared_ptr<WebRequest>& HttpStream::sharedRequest() const { return shared_->request; }

std::pair<int, std::string> HttpStream::downloadError() const {
  if (!threadData_) return {0, {}};
  std::lock_guard lock(threadData_->errorMutex);
  return {threadData_->errorCode, threadData_->errorText};
}

bool HttpStream::downloadFinished() const { return threadData_ && threadData_->started && threadData_->finished; }

std::int64_t HttpStream::Shared::fetch(std::int64_t position, std::int64_t length) {
  if (!request) return 0;
  if (position < 0 || length <= 0 || position + length > totalLength || fetchAbort->aborted()) return -1;
  WebRequest fetcher(fetchAbort);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::int64_t got = -1;
  if (fetcher.SetURL(url) > 0) {
    got = fetcher.ReadRange(position + length, position, bytes);
    fetcher.CloseFile();
  }
  request->recordSharedError(fetcher.errorCode(), fetcher.errorText());
  if (got != length) return got < 0 ? -1 : got;
  return writer->writeAt(bytes, position);
}

std::int64_t HttpStream::fetchRange(std::int64_t position, std::int64_t length) {
  return shared_->fetch(position, length);
}

int HttpStream::prefetch(std::int64_t n, Request& request, ProgressSink* progress) {
  if (n <= 0 || !prefetchEnabled_) return 0;
  const std::int64_t total = shared_->totalLength;
  const std::int64_t blocks = blocksFor(n);
  std::vector<std::uint8_t> buffer(kBlockSize);
  std::int64_t remaining = total;
  std::int64_t stored = 0;
  prefetchedLength_ = n;
  for (std::int64_t i = 0; remaining > 0 && i < blocks; ++i) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kBlockSize));
    const std::span<std::uint8_t> piece = std::span(buffer).first(want);
    // A block that did not arrive whole is not there: the download or a range request brings it later.
    if (request.Read(piece) != static_cast<std::int64_t>(want)) break;
    if (shared_->writer->writeAt(piece, i * kBlockSize) != static_cast<std::int64_t>(want)) break;
    remaining -= static_cast<std::int64_t>(want);
    ++stored;
    if (progress) progress->SetProgress(static_cast<int>(40 * i / blocks + 30), 100);
  }
  prefetchedLength_ = std::min(stored * kBlockSize, total);
  return stored > 0 ? static_cast<int>(stored - 1) : 0;
}

int HttpStream::createThreadData() {
  threadData_ = std::make_unique<ThreadData>();
  threadData_->shared = shared_;
  threadData_->totalLength = shared_->totalLength;
  threadData_->prefetchedLength = prefetchedLength_;
  return 1;
}

int HttpStream::startDownload() {
  if (!threadData_ || threadData_->launched.exchange(true)) return 0;
  threadData_->finished = false;
  threadData_->thread = std::thread([data = threadData_.get()] { downloadThread(*data); });
  return 1;
}

std::int64_t HttpStream::getAvailableLength() const {
  if (threadData_ && threadData_->started && !threadData_->finished) {
    return static_cast<std::int64_t>(threadData_->currentBlock.load()) * kBlockSize;
  }
  return const_cast<HttpStream*>(this)->getLength();
}

namespace {

// The progress line and its percentage: the notice carries both, so the window's bar and text agree.
std::pair<std::int64_t, std::string> progressNotice(std::int64_t total, std::int64_t remaining) {
  const std::int64_t kbDone = (total - remaining) / 1024;
  const std::int64_t kbTotal = (total + 1023) / 1024;
  const std::int64_t percent = kbDone * 100 / kbTotal;
  return {percent,
          GString::format(">> Downloading({0:lld}%): {1:lld}(KB) / {2:lld}(KB)", percent, kbDone, kbTotal).str()};
}

}  // namespace

// Reads the whole file from the response that request has open, block by block, storing the blocks the prefetch
// did not bring; false when a block did not arrive whole or could not be stored.
bool HttpStream::downloadBlocks(ThreadData& data, Request& request) {
  const std::int64_t total = data.totalLength;
  const std::int64_t firstToStore = blocksFor(data.prefetchedLength);
  std::vector<std::uint8_t> buffer(kBlockSize);
  std::int64_t remaining = total;
  for (std::int64_t i = 0; !data.cancel && remaining > 0 && i < blocksFor(total); ++i) {
    data.currentBlock = static_cast<int>(i);
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, remaining));
    const std::span<std::uint8_t> piece = std::span(buffer).first(want);
    if (request.Read(piece) != static_cast<std::int64_t>(want)) return false;
    if (i >= firstToStore && data.shared->writer->writeAt(piece, i * kBlockSize) != static_cast<std::int64_t>(want)) {
      request.setError(Request::kErrFailed, "ERROR: Cannot store the download");
      return false;
    }
    remaining -= static_cast<std::int64_t>(want);
    auto [percent, text] = progressNotice(total, remaining);
    data.post(DownloadNotice::Progress, percent, std::move(text));
    std::this_thread::yield();
  }
  return remaining == 0 || data.cancel;
}

void HttpStream::downloadThread(ThreadData& data) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority);
  data.started = true;
  data.setError(0, {});
  {
    std::unique_lock lock(data.wakeMutex);
    data.wake.wait_for(lock, kStartDelay, [&] { return data.cancel.load(); });
  }
  bool failed = false;
  if (!data.cancel) {
    WebRequest request(data.abort);
    // A refused or broken start is a failed download like a broken middle.
    failed = request.SetURL(data.shared->url) <= 0 || request.Send({}, {}) < 1 || !downloadBlocks(data, request);
    if (failed) {
      const int code = request.errorCode();
      data.setError(code != 0 ? code : Request::kErrFailed, code != 0 ? request.errorText() : "Receive Error");
    }
    request.Close();
  }
  // Whoever hears the end may ask for the length at once.
  data.finished = true;
  // A close by the stream's owner ends the download without a word (post() checks).
  if (failed)
    data.post(DownloadNotice::Finished, DownloadNotifyTarget::kDownloadFailed);
  else if (data.shared->completionNotify)
    data.post(DownloadNotice::Finished, DownloadNotifyTarget::kDownloadComplete);
}
