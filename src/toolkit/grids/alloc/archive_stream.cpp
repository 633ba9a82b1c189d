/*
 * Presents an archive's reader or writer as a seekable stream that answers with result codes. A
 * constructor sets one of the two pointers, and Read and Write answer kFalse when theirs is null.
 * The reader keeps its own position, while for a writer writePos_ holds it, with -1 standing for
 * the end. CopyTo is built on Read and the target's Write.
 */
#include "toolkit/grids/alloc/archive_stream.h"

#include <algorithm>
#include <cstring>

namespace velto::toolkit {

HResult CExtArchiveIStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  if (read) *read = 0;
  if (!reader_) return hr::kFalse;
  if (count == 0) return hr::kOk;
  if (!buffer) return hr::kInvalidArg;
  // Reading near the end gives a short count, not an error: 10 bytes asked with 4 remaining gives
  // 4 and kOk, and at the end 0 and kOk.
  const qsizetype take = std::min<qsizetype>(count, reader_->remaining());
  const QByteArray bytes = reader_->raw(take);
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (read) *read = static_cast<std::uint32_t>(bytes.size());
  return hr::kOk;
}

HResult CExtArchiveIStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* written) {
  if (written) *written = 0;
  if (!writer_) return hr::kFalse;
  if (count == 0) return hr::kOk;
  if (!buffer) return hr::kInvalidArg;
  const QByteArray bytes(static_cast<const char*>(buffer), static_cast<qsizetype>(count));
  // At the end the bytes are appended, and writePos_ goes back to -1 rather than a number, so it
  // follows the end if the archive grows by other means.
  if (writePos_ < 0 || writePos_ == writer_->size()) {
    writer_->raw(bytes);
    writePos_ = -1;
  } else {
    writer_->writeAt(writePos_, bytes);
    writePos_ += bytes.size();
    if (writePos_ >= writer_->size()) writePos_ = -1;
  }
  if (written) *written = count;
  return hr::kOk;
}

HResult CExtArchiveIStream::Seek(std::int64_t offset, int origin, std::uint64_t* position) {
  if (!reader_ && !writer_) return hr::kFalse;
  const qsizetype size = reader_ ? reader_->size() : writer_->size();
  const qsizetype current = reader_ ? reader_->position() : (writePos_ < 0 ? size : writePos_);
  // Any origin other than kSeekSet and kSeekEnd counts from the current position. With a size of
  // 100, kSeekEnd and -10 give 90.
  const std::int64_t base = origin == kSeekSet ? 0 : origin == kSeekEnd ? size : current;
  const std::int64_t target = base + offset;
  if (target < 0) return hr::kAccessDenied;
  if (reader_) {
    // A reader stops at the end: with a size of 100, a target of 150 lands on 100, and that is the
    // position reported.
    if (!reader_->seek(std::min<std::int64_t>(target, size))) return hr::kAccessDenied;
  } else {
    // A position past the end is kept; the next write fills the gap.
    writePos_ = target == size ? -1 : static_cast<qsizetype>(target);
  }
  // All 64 bits of the new position, so a position past 2 GiB does not come back negative.
  if (position) *position = static_cast<std::uint64_t>(reader_ ? reader_->position() : target);
  return hr::kOk;
}

// Copies in chunks, so 10000 bytes go as 4096, 4096 and 1808. The totals are stored after every
// step, so the caller still learns how far the copy came when a later one fails.
HResult CExtArchiveIStream::CopyTo(CExtArchiveIStream* target, std::uint64_t count, std::uint64_t* read,
                                   std::uint64_t* written) {
  if (read) *read = 0;
  if (written) *written = 0;
  if (!target) return hr::kPointer;
  if (count == 0) return hr::kOk;
  std::uint64_t totalRead = 0, totalWritten = 0;
  char chunk[4096];
  while (totalRead < count) {
    const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof(chunk), count - totalRead));
    std::uint32_t got = 0;
    if (const HResult result = Read(chunk, want, &got); hr::failed(result)) return result;
    // Nothing read means the end of the archive, or a stream without a reader, whose kFalse does
    // not count as failed. Both end the copy with kOk.
    if (got == 0) break;
    totalRead += got;
    if (read) *read = totalRead;
    std::uint32_t put = 0;
    if (const HResult result = target->Write(chunk, got, &put); hr::failed(result)) return result;
    totalWritten += put;
    if (written) *written = totalWritten;
    if (put < got) break;
  }
  return hr::kOk;
}

// Nothing is flushed, as Write hands its bytes straight to the archive.
HResult CExtArchiveIStream::Commit(unsigned) {
  if (!reader_ && !writer_) return hr::kAccessDenied;
  return hr::kOk;
}

HResult CExtArchiveIStream::Stat(StreamStat* out, unsigned) {
  if (!out) return hr::kInvalidArg;
  if (!reader_ && !writer_) return hr::kAccessDenied;
  *out = StreamStat{};
  out->type = 2;
  out->mode = 1;
  out->size = static_cast<std::uint64_t>(reader_ ? reader_->size() : writer_->size());
  return hr::kOk;
}

HResult CExtArchiveIStream::Clone(CExtArchiveIStream** out) {
  if (out) *out = nullptr;
  return hr::kNotImpl;
}

}  // namespace velto::toolkit
