#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "engine/core/cache/cached_block_stream.h"

class Request;
class WebRequest;
namespace velto::platform {
class HttpAbort;
}

// What the download of a byte-range stream tells the book's page window.
enum class DownloadNotice : int {
  Finished = 37,  // value: kDownloadComplete, or kDownloadFailed
  Progress = 38,  // value: the percentage done; text: the progress line with it
};

// The book's page window as a byte-range stream sees it. postNotify may be called from the download thread; each
// call owns its text.
class DownloadNotifyTarget {
 public:
  static constexpr std::int64_t kDownloadComplete = 0x7fffffff;
  static constexpr std::int64_t kDownloadFailed = -1;

  virtual ~DownloadNotifyTarget() = default;
  virtual void postNotify(DownloadNotice notice, std::int64_t value, std::string text) = 0;
};

// A progress bar that prefetching moves.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetProgress(int position, int range) = 0;
};

// A remote file read as a block-cached stream of 32 KiB blocks while it downloads: a block that a reader needs and
// that has not arrived is fetched at once by a range request while the reader waits, and a download thread reads
// the whole file from the start and stores every block it gets. Its kind tells the engine that the document is still
// arriving.
//
// Copies and sub-streams share the blocks, the address, the notify target and the shared request, which keeps the
// error of the newest block fetch. Only the stream that was built directly owns the download thread. The thread
// shares its flags with the stream through the thread data, whose flags are atomic; blocks are stored through the
// cache's locks.
class HttpStream : public CachedBlockStream {
 public:
  static constexpr int kBlockSize = 0x8000;

  // The memory budget in megabytes of every byte-range stream built from now on; 0 or less keeps 10 MiB.
  static void setMemoryBudget(int megabytes);

  // spillPath: the file that blocks go to once memory is full, or none (blocks beyond memory are fetched again).
  HttpStream(std::optional<GString> spillPath, std::string url, std::shared_ptr<WebRequest> sharedRequest,
             std::int64_t totalLength, bool sortedHead, Object dict, DownloadNotifyTarget* notifyView, int cipherMode);
  ~HttpStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Http; }
  std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                            Object dict) override;

  // Copies the first n bytes (whole blocks, never past the end) of the response that request has open; the index
  // of the last block copied, 0 when none. Stops at a short read: only whole blocks received count.
  int prefetch(std::int64_t n, Request& request, ProgressSink* progress);
  // Prepares the download thread; 1.
  int createThreadData();
  // Starts the download thread once; 1 when it started now, else 0.
  int startDownload();
  // The bytes the download has completed while it runs, else the stream's length.
  std::int64_t getAvailableLength() const;

  // Stops the download and every block fetch at once, also those that readers on other threads wait in; later
  // fetches fail. For closing the document while its readers may be stuck on a silent server. Any thread.
  void abortTransfers();

  // Reads and stores the bytes [position, position + length) by a range request; the count stored, 0 without a
  // shared request, -1 when the request failed (its error then stands in the shared request).
  std::int64_t fetchRange(std::int64_t position, std::int64_t length);

  // The head probe over the first bytes of a file: -1 when there is no "%PDF-", 0 when they do not describe a
  // sorted layout before "xref", else the offset of that "xref".
  static std::int64_t parseHeader(std::span<const std::uint8_t> head);
  // The number after "/L0 " or "/LN ", or -1 when there is none (or it does not fit).
  static std::int64_t findL0(std::span<const std::uint8_t> head);
  static std::int64_t findLN(std::span<const std::uint8_t> head);

  bool isSortedHead() const { return sortedHead_; }
  void setPrefetchEnabled(bool enabled) { prefetchEnabled_ = enabled; }
  bool completionNotify() const;
  void setCompletionNotify(bool notify);
  std::int64_t getPrefetchedLength() const { return prefetchedLength_; }
  const std::string& url() const;
  const std::shared_ptr<WebRequest>& sharedRequest() const;
  // The error of the download thread's request: code 0 while none.
  std::pair<int, std::string> downloadError() const;
  // Whether the download thread ran to its end.
  bool downloadFinished() const;

 private:
  struct Shared;
  struct ThreadData;

  HttpStream(std::shared_ptr<Shared> shared, std::optional<GString> spillPath, std::int64_t totalLength, Object dict,
             int cipherMode);
  HttpStream(const HttpStream& parent, Object dict, std::int64_t start, bool limited, std::int64_t length);
  static void downloadThread(ThreadData& data);
  static bool downloadBlocks(ThreadData& data, Request& request);

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<ThreadData> threadData_;
  bool root_ = false;  // built directly, not a copy or sub-stream
  bool sortedHead_ = false;
  bool prefetchEnabled_ = true;
  std::int64_t prefetchedLength_ = 0;
};
