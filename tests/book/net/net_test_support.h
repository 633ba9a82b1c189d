#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "book/net/http_stream.h"
#include "platform/net/connection_pool.h"
#include "platform/net/http_settings.h"
#include "support/http_test_server.h"
#include "support/pdf_builder.h"

namespace net_test {

// The loopback server, which sees the client's idle connections close before it stops instead of waiting for
// them to time out.
class LoopbackServer : public HttpTestServer {
 public:
  using HttpTestServer::HttpTestServer;
  ~LoopbackServer() { velto::platform::closeIdleHttpConnections(); }
};

inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The content of page 1 of the files below.
inline const std::string kPageContent = "0 0 1 rg 20 20 160 160 re f";

// The note of an annotated file below: a red square over the corner of the page's blue.
inline const std::string kNoteEntries = "/Type /Annot /Subtype /Square /Rect [150 150 190 190] /C [1 0 0] /IC [1 0 0]";

// A one-page file of exactly `length` bytes in the sorted layout: a head that names it, the first page and its
// cross-reference section within the first part, then a large filler object and a last section at the end. An
// annotated file's page carries the note above.
inline std::string sortedFile(std::int64_t length = 100000, std::int64_t firstPart = 40000, bool annotated = false) {
  std::string filler(1000, 'f');
  for (int round = 0; round < 3; ++round) {
    PdfBuilder pdf("1.4");
    pdf.object(1, "<< /Sorted 2 /N 1 /L0 " + std::to_string(firstPart) + " /LN " + std::to_string(length) + " >>");
    const int content = pdf.reserve();
    const int note = annotated ? pdf.reserve() : 0;
    const std::string annots = annotated ? " /Annots [" + std::to_string(note) + " 0 R]" : "";
    const int catalog =
        pdf.catalogWithPages(1, "/MediaBox [0 0 200 200] /Contents " + std::to_string(content) + " 0 R" + annots);
    pdf.stream(content, "", kPageContent);
    if (annotated) {
      const int look = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 40 40]", "1 0 0 rg 0 0 40 40 re f");
      pdf.object(note, "<< " + kNoteEntries + " /AP << /N " + std::to_string(look) + " 0 R >> >>");
    }
    pdf.xrefTable(catalog);
    pdf.stream("", filler);
    pdf.xrefTable(catalog);
    const auto size = static_cast<std::int64_t>(pdf.bytes().size());
    if (size == length) return pdf.bytes();
    filler.resize(static_cast<std::size_t>(static_cast<std::int64_t>(filler.size()) + length - size), 'f');
  }
  return {};
}

// A file of the same shape whose head says nothing of a layout.
inline std::string unsortedFile() {
  PdfBuilder pdf("1.4");
  const int content = pdf.reserve();
  const int catalog = pdf.catalogWithPages(1, "/MediaBox [0 0 200 200] /Contents " + std::to_string(content) + " 0 R");
  pdf.stream(content, "", kPageContent);
  pdf.stream("", std::string(90000, 'u'));
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// What a download posted, in order.
class NoticeRecorder : public DownloadNotifyTarget {
 public:
  struct Notice {
    DownloadNotice notice;
    std::int64_t value;
    std::string text;
  };

  void postNotify(DownloadNotice notice, std::int64_t value, std::string text) override {
    {
      std::lock_guard lock(mutex_);
      notices_.push_back({notice, value, std::move(text)});
    }
    changed_.notify_all();
  }

  // The value of the Finished notice, waiting for it; nothing after the time-out.
  std::optional<std::int64_t> waitFinished(int milliseconds = 10000) {
    std::unique_lock lock(mutex_);
    std::optional<std::int64_t> value;
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
      for (const Notice& n : notices_) {
        if (n.notice == DownloadNotice::Finished) value = n.value;
      }
      return value.has_value();
    });
    return value;
  }

  std::vector<Notice> notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  std::vector<std::string> progressTexts() const {
    std::vector<std::string> texts;
    for (const Notice& n : notices()) {
      if (n.notice == DownloadNotice::Progress) texts.push_back(n.text);
    }
    return texts;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notice> notices_;
};

}  // namespace net_test
