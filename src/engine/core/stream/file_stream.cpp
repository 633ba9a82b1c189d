/*
 * Reads a file, or a region of one, through a small buffer whose place in the file is bufferPos_
 * and whose content is bufferFill_ bytes long. fillBuffer() moves on by one buffer and lends it as
 * the window, readBlock() bypasses it for large requests, and every change of position goes
 * through rewindTo(). The descriptor sits in the shared file_ record, so replacing it there
 * reaches all copies and sub-streams.
 */
#include "engine/core/stream/file_stream.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/base/error.h"

FileStream::FileStream(int fd, Object dict)
    : FileStream(std::make_shared<SharedFile>(fd), 0, false, 0, std::move(dict)) {}

FileStream::FileStream(std::shared_ptr<SharedFile> file, std::int64_t start, bool limited, std::int64_t length,
                       Object dict)
    : BaseStream(std::move(dict)),
      file_(std::move(file)),
      start_(std::max<std::int64_t>(start, 0)),
      limited_(limited),
      length_(std::max<std::int64_t>(length, 0)),
      bufferPos_(start_) {}

std::unique_ptr<Stream> FileStream::copy() const {
  return std::make_unique<FileStream>(file_, start_, limited_, length_, dict_);
}

void FileStream::rewindTo(std::int64_t pos) {
  clearWindow();
  bufferFill_ = 0;
  bufferPos_ = std::max<std::int64_t>(pos, 0);
}

void FileStream::reset() { rewindTo(start_); }

std::int64_t FileStream::getPos() const {
  // With a window, the position is that of the next unread byte; without one, it is the end of the
  // buffered data, which is the start after a rewind.
  if (windowNext()) return bufferPos_ + (windowNext() - buffer_.get());
  return bufferPos_ + static_cast<std::int64_t>(bufferFill_);
}

void FileStream::setPos(std::int64_t pos, int dir) {
  if (dir >= 0) {
    rewindTo(pos);
    return;
  }
  // A negative dir counts back from the end of the file, not of the region: 200 in a file of 1000
  // bytes gives 800, and more than 1000 gives 0.
  const std::int64_t size = file_->size().value_or(0);
  rewindTo(pos > size ? 0 : size - pos);
}

std::int64_t FileStream::getLength() {
  if (limited_) return length_;
  if (const Dict* dict = getDict()) {
    const Object length = dict->lookup("Length");
    if (length.isInt()) return length.getInt();
  }
  return file_->size().value_or(0);
}

std::size_t FileStream::readableFrom(std::int64_t pos, std::size_t want) const {
  if (!limited_) return want;
  // For a region of 50 bytes from offset 100, a request for 512 at 140 is cut to 10.
  const std::int64_t end = start_ + length_;
  if (pos >= end) return 0;
  return static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(want), end - pos));
}

bool FileStream::fillBuffer() {
  bufferPos_ += static_cast<std::int64_t>(bufferFill_);
  bufferFill_ = 0;
  const std::size_t size = bufferSize_ == 0 ? kFirstFill : kBufferSize;
  const std::size_t n = readableFrom(bufferPos_, size);
  if (n == 0) return false;
  if (bufferSize_ < size) {
    // The old bytes need not be carried over, since bufferPos_ has already moved past them.
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    bufferSize_ = size;
  }
  bufferFill_ = file_->read(bufferPos_, std::span(buffer_.get(), n));
  if (bufferFill_ == 0) return false;
  setWindow(buffer_.get(), buffer_.get() + bufferFill_);
  return true;
}

std::size_t FileStream::readBlock(std::span<std::uint8_t> out) {
  // A request of a buffer or more goes straight from the file into out, unless what is left of a short stream is
  // less: the file's read-ahead windows then serve it without a read of its own.
  const std::int64_t pos = bufferPos_ + static_cast<std::int64_t>(bufferFill_);
  if (out.size() < kBufferSize || readableFrom(pos, out.size()) < kBufferSize) return BaseStream::readBlock(out);
  const std::size_t got = file_->read(pos, out.first(readableFrom(pos, out.size())));
  // Nothing was buffered, so this leaves the state of a seek to just behind the bytes delivered.
  rewindTo(pos + static_cast<std::int64_t>(got));
  return got;
}

std::unique_ptr<BaseStream> FileStream::makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                                      Object dict) {
  // start is an offset in the file, not relative to start_, and this stream's own limit does not
  // bound the new one.
  return std::make_unique<FileStream>(file_, start, limited, length, std::move(dict));
}

void FileStream::moveStart(std::int64_t delta) {
  // length_ stays as it is, so a limited region shifts as a whole.
  start_ = std::max<std::int64_t>(start_ + delta, 0);
  rewindTo(start_);
}

int FileStream::writeUpdateAndReopen(const GString& fileName, std::int64_t offset, Stream& update,
                                     const UpdateWriter& write, std::optional<int> refusal) {
  // The record keeps reading the old file while the update is written beside it; only the swap of the descriptor
  // is done under its lock.
  int result = write(fileName, offset, update);
  if (refusal && result == *refusal) return result;
  // Kept because opening the file may overwrite errno, and the caller should see the reason the
  // write failed.
  const int writeErrno = errno;
  const int fd = ::open(fileName.getCString(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error(errIO, -1, "Couldn't open file '{0:t}'", fileName);
    if (result != 0) errno = writeErrno;
    return 1;
  }
  // Done even after a failed write, whose result is still the answer.
  file_->replace(fd);
  if (result != 0) errno = writeErrno;
  return result;
}

void FileStream::replaceFile(int newFd) { file_->replace(newFd); }
