#include "book/net/whole_download.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "book/core/prompts/book_prompts.h"
#include "book/core/strings/book_strings.h"
#include "book/net/request.h"
#include "engine/core/cache/cached_block_stream.h"

namespace {

constexpr int kProgressText = 3806;  // ">> Downloading(%d%%): %ld(KB) / %ld(KB)"
constexpr int kUnknownLengthPosition = 50;

QString progressFormat() {
  QString format = BookString(kProgressText);
  return format.isEmpty() ? QStringLiteral(">> Downloading(%d%%): %ld(KB) / %ld(KB)") : format;
}

// The progress text without the percentage and the total: what is known of a body of unknown length.
QString unknownLengthFormat() {
  QString format = progressFormat();
  format.remove(QLatin1String("(%d%%)"));
  format.remove(QLatin1String("%ld(KB)"));
  qsizetype end = format.size();
  while (end > 0 && (format[end - 1] == ':' || format[end - 1] == '/' || format[end - 1].isSpace())) --end;
  return format.left(end) + QLatin1String(": %ld(KB)");
}

// The format's %d and %ld conversions filled in order with the numbers, and %% as a percent sign. The format comes
// from the string resources, so anything else in it stays as written.
QString fillNumbers(const QString& format, std::initializer_list<long long> numbers) {
  QString out;
  auto next = numbers.begin();
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QStringView rest = QStringView(format).mid(i);
    if (rest.startsWith(QLatin1String("%%"))) {
      out += '%';
      ++i;
    } else if ((rest.startsWith(QLatin1String("%d")) || rest.startsWith(QLatin1String("%ld"))) &&
               next != numbers.end()) {
      out += QString::number(*next++);
      i += rest.startsWith(QLatin1String("%d")) ? 1 : 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

// A short read that the transport did not explain still has to read as a failure.
int shortRead(Request& request) {
  if (request.errorCode() == 0) request.setError(Request::kErrFailed, "Receive Error");
  return whole_download::kFailed;
}

int downloadKnownLength(BookProgress* progress, Request& request, CachedBlockStream& stream, std::int64_t length,
                        std::vector<std::uint8_t>& buffer) {
  const auto blockSize = static_cast<std::int64_t>(buffer.size());
  const std::int64_t blocks = (length + blockSize - 1) / blockSize;
  const std::int64_t totalKb = (length + 1023) / 1024;
  const QString format = progressFormat();
  std::int64_t remaining = length;
  for (std::int64_t k = 0; k < blocks && remaining > 0; ++k) {
    const auto want = static_cast<std::size_t>(std::min(remaining, blockSize));
    const std::span<std::uint8_t> piece = std::span(buffer).first(want);
    if (request.Read(piece) != static_cast<std::int64_t>(want)) return shortRead(request);
    if (stream.writeAt(piece, k * blockSize) != static_cast<std::int64_t>(want)) {
      request.setError(Request::kErrFailed, "ERROR: Cannot store the download");
      return whole_download::kFailed;
    }
    remaining -= static_cast<std::int64_t>(want);
    if (!progress) continue;
    // The bar and the text show the same count, so they never disagree by the block in hand. The text goes first:
    // moving the bar is what repaints the window.
    const std::int64_t doneKb = (length - remaining) / 1024;
    const std::int64_t percent = doneKb * 100 / totalKb;
    progress->setMessage(fillNumbers(format, {percent, doneKb, totalKb}));
    progress->setProgress(percent, 100);
    if (progress->isCancelled()) return whole_download::kCancelled;
  }
  return whole_download::kComplete;
}

int downloadToEnd(BookProgress* progress, Request& request, CachedBlockStream& stream,
                  std::vector<std::uint8_t>& buffer) {
  const QString format = unknownLengthFormat();
  std::int64_t done = 0;
  for (;;) {
    const std::int64_t got = request.Read(buffer);
    // Only the body's clean end completes the file; a transport error is a failure like any short read.
    if (got < 0) return shortRead(request);
    if (got == 0) return whole_download::kComplete;
    const std::span<const std::uint8_t> piece = std::span(buffer).first(static_cast<std::size_t>(got));
    if (stream.writeAt(piece, -1) != got) {
      request.setError(Request::kErrFailed, "ERROR: Cannot store the download");
      return whole_download::kFailed;
    }
    done += got;
    if (!progress) continue;
    progress->setProgress(kUnknownLengthPosition, 100);
    progress->setMessage(fillNumbers(format, {done / 1024}));
    if (progress->isCancelled()) return whole_download::kCancelled;
  }
}

}  // namespace

int DownloadWholeFile(BookProgress* progress, Request& request, CachedBlockStream& stream) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stream.getCache()->getBlockSize()));
  const std::int64_t length = request.contentLength();
  const int result = length > 0 ? downloadKnownLength(progress, request, stream, length, buffer)
                                : downloadToEnd(progress, request, stream, buffer);
  stream.setPos(0);
  return result;
}
