#include "engine/core/cache/cached_block_stream.h"

#include <algorithm>
#include <cstring>

CachedBlockStream::CachedBlockStream(Object dict, std::int64_t totalLength, std::optional<GString> spillPath,
                                     int cipherMode, int maxInMemory, int blockSize, FetchCallback fetch)
    : BaseStream(std::move(dict)),
      length_(std::max<std::int64_t>(totalLength, 0)),
      totalLength_(length_),
      blockSize_(blockSize > 0 ? blockSize : kDefaultBlockSize),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(blockSize_))),
      fetch_(std::move(fetch)) {
  cache_ = std::make_shared<CFileBlockCache>(
      std::move(spillPath), totalLength_, maxInMemory > 0 ? maxInMemory : kDefaultMaxInMemory, cipherMode, blockSize_);
  ok_ = cache_->getErrorCode() == 0;
  seek(0);
}

CachedBlockStream::CachedBlockStream(Object dict, std::shared_ptr<CFileBlockCache> cache)
    : BaseStream(std::move(dict)),
      cache_(std::move(cache)),
      blockSize_(cache_->getBlockSize()),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(blockSize_))) {
  map_ = std::make_shared<CFileBlockMap>(cache_);
  ok_ = true;
  seek(0);
}

CachedBlockStream::CachedBlockStream(SubStreamTag, const CachedBlockStream& parent, Object dict, std::int64_t start,
                                     bool limited, std::int64_t length)
    : BaseStream(std::move(dict)),
      cache_(parent.cache_),
      map_(parent.map_),
      start_(std::max<std::int64_t>(start, 0)),
      limited_(limited),
      blockSize_(parent.blockSize_),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(blockSize_))),
      fetch_(parent.fetch_),
      ok_(parent.ok_) {
  {
    std::lock_guard lock(parent.mutex_);
    totalLength_ = parent.totalLength_;
  }
  length_ = limited ? std::max<std::int64_t>(length, 0) : std::max<std::int64_t>(totalLength_ - start_, 0);
  seek(start_);
}

CachedBlockStream::~CachedBlockStream() { close(); }

std::unique_ptr<Stream> CachedBlockStream::copy() const {
  return std::unique_ptr<Stream>(new CachedBlockStream(SubStreamTag{}, *this, dict_, start_, limited_, length_));
}

std::unique_ptr<BaseStream> CachedBlockStream::makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                                             Object dict) {
  return std::unique_ptr<BaseStream>(
      new CachedBlockStream(SubStreamTag{}, *this, std::move(dict), start, limited, length));
}

std::int64_t CachedBlockStream::getTotalLength() const {
  std::lock_guard lock(mutex_);
  return totalLength_;
}

int CachedBlockStream::getErrorCode() const {
  std::lock_guard lock(mutex_);
  return errorCode_;
}

std::string_view CachedBlockStream::getErrorMessage() const {
  std::lock_guard lock(mutex_);
  return errorMessage_ ? std::string_view(*errorMessage_) : std::string_view();
}

void CachedBlockStream::setError(int code, std::string_view message) {
  std::lock_guard lock(mutex_);
  errorCode_ = code;
  if (message.data())
    errorMessage_ = std::string(message);
  else
    errorMessage_.reset();
}

bool CachedBlockStream::isOk() const { return ok_ && cache_ && cache_->getErrorCode() == 0; }

std::int64_t CachedBlockStream::windowEnd() const {
  return limited_ ? std::min(start_ + length_, totalLength_) : totalLength_;
}

std::int64_t CachedBlockStream::currentPos() const {
  if (!windowBegin_) return pos_;
  // The base class clears a used-up window before it asks for the next one.
  if (!windowNext()) return pos_ + (windowStop_ - windowBegin_);
  return pos_ + (windowNext() - windowBegin_);
}

std::int64_t CachedBlockStream::getPos() const { return currentPos(); }

void CachedBlockStream::dropWindow() {
  positioned_ = false;
  pos_ = currentPos();
  windowBegin_ = windowStop_ = nullptr;
  clearWindow();
}

bool CachedBlockStream::holds(int block) { return map_ ? map_->hasBlock(block) : cache_->hasBlock(block); }

bool CachedBlockStream::load(int block, std::uint8_t* out) {
  if (map_ ? map_->getBlock(block, out) : cache_->getBlock(block, out)) return true;
  if (const int code = cache_->getErrorCode()) errorCode_ = code;
  return false;
}

bool CachedBlockStream::readHeldPart(int block, int offset, std::uint8_t* out, int n) {
  return map_ ? map_->readFromBlock(block, offset, out, n) : cache_->readFromBlock(block, offset, out, n);
}

bool CachedBlockStream::loadIfHeld(int block, std::uint8_t* out) {
  return map_ ? map_->getBlockIfHeld(block, out) : cache_->getBlockIfHeld(block, out);
}

CachedBlockStream::Obtained CachedBlockStream::obtain(std::unique_lock<std::mutex>& lock, int block,
                                                      std::uint8_t* out) {
  constexpr int kFetchAttempts = 3;
  if (!fetch_) return load(block, out) ? Obtained::Loaded : Obtained::Missing;
  for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
    if (loadIfHeld(block, out)) return Obtained::Loaded;
    if (!fetchBlock(lock, block)) return Obtained::FetchFailed;
  }
  return loadIfHeld(block, out) ? Obtained::Loaded : Obtained::Missing;
}

void CachedBlockStream::lendBuffer(int block) {
  const std::int64_t blockStart = static_cast<std::int64_t>(block) * blockSize_;
  const std::int64_t stop = std::min(blockStart + blockSize_, windowEnd());
  windowBegin_ = buffer_.get() + (pos_ - blockStart);
  windowStop_ = buffer_.get() + (stop - blockStart);
  setWindow(windowBegin_, windowStop_);
}

bool CachedBlockStream::store(int block, const std::uint8_t* data, bool dirty) {
  if (map_ ? map_->storeBlock(block, data, dirty) : cache_->storeBlock(block, data, dirty)) return true;
  if (const int code = cache_->getErrorCode()) errorCode_ = code;
  return false;
}

void CachedBlockStream::setLength(std::int64_t length) {
  totalLength_ = length;
  length_ = std::max<std::int64_t>(length - start_, 0);
  if (map_) map_->resize(static_cast<int>((length + blockSize_ - 1) / blockSize_));
}

// Positions at pos. The block there is read on the first read: a stream is often positioned several times (emptied,
// rewound, restored after a copy) between reads, and each would copy a whole block. Called with the stream lock held,
// or from a constructor.
void CachedBlockStream::seek(std::int64_t pos) {
  pos = std::max<std::int64_t>(pos, 0);
  if (limited_) pos = std::min(pos, start_ + length_);
  if (pos > totalLength_) setLength(pos);
  windowBegin_ = windowStop_ = nullptr;
  clearWindow();
  pos_ = pos;
  positioned_ = true;
}

void CachedBlockStream::setPos(std::int64_t pos, int dir) {
  std::lock_guard lock(mutex_);
  if (dir < 0) pos = std::max<std::int64_t>(totalLength_ - pos, 0);
  seek(pos);
}

void CachedBlockStream::moveStart(std::int64_t delta) {
  std::lock_guard lock(mutex_);
  start_ += delta;
  seek(start_);
}

void CachedBlockStream::reset() {
  savedPos_ = currentPos();
  if (getKind() == StreamKind::Http && limited_ && length_ > 0 && fetch_) prefetchRange(start_ + length_, start_);
  {
    std::lock_guard lock(mutex_);
    seek(start_);
  }
  resetActive_ = true;
}

void CachedBlockStream::close() {
  if (!resetActive_) return;
  std::lock_guard lock(mutex_);
  seek(savedPos_);
  resetActive_ = false;
}

bool CachedBlockStream::fetch(std::unique_lock<std::mutex>& lock, std::int64_t position, std::int64_t length) {
  if (!fetch_) return true;
  lock.unlock();
  const std::int64_t delivered = fetch_(*this, position, length);
  lock.lock();
  return delivered == length;
}

bool CachedBlockStream::fetchBlock(std::unique_lock<std::mutex>& lock, int block) {
  const std::int64_t position = static_cast<std::int64_t>(block) * blockSize_;
  return fetch(lock, position, std::min<std::int64_t>(blockSize_, totalLength_ - position));
}

bool CachedBlockStream::fillBuffer() {
  std::unique_lock lock(mutex_);
  const bool positioned = positioned_;
  dropWindow();
  // The first read after positioning takes a held block whatever error an earlier read met, as a window lent at the
  // positioning would have been.
  if (positioned && pos_ < windowEnd() && loadIfHeld(blockOf(pos_), buffer_.get())) {
    lendBuffer(blockOf(pos_));
    return windowBegin_ < windowStop_;
  }
  if (errorCode_ != 0 || pos_ >= windowEnd()) return false;
  const int block = blockOf(pos_);
  if (obtain(lock, block, buffer_.get()) != Obtained::Loaded) return false;
  lendBuffer(block);
  return windowBegin_ < windowStop_;
}

std::size_t CachedBlockStream::readBlock(std::span<std::uint8_t> out) {
  const std::int64_t n = readBytes(out);
  return static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
}

std::int64_t CachedBlockStream::readBytes(std::span<std::uint8_t> out) {
  std::unique_lock lock(mutex_);
  dropWindow();
  const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), windowEnd() - pos_);
  if (count <= 0 || errorCode_ != 0) return 0;
  const int first = blockOf(pos_), last = blockOf(pos_ + count - 1);
  std::int64_t done = 0;
  for (int block = first; block <= last && done < count; ++block) {
    const std::int64_t blockStart = static_cast<std::int64_t>(block) * blockSize_;
    const std::int64_t from = pos_ + done - blockStart;
    const std::int64_t n = std::min<std::int64_t>(blockSize_ - from, count - done);
    // A whole block goes straight into the caller's bytes; a part of one through the stream's buffer.
    const bool whole = n == blockSize_;
    if (!whole && readHeldPart(block, static_cast<int>(from), out.data() + done, static_cast<int>(n))) {
      done += n;
      continue;
    }
    const Obtained got = obtain(lock, block, whole ? out.data() + done : buffer_.get());
    if (got == Obtained::FetchFailed) return 0;
    if (got == Obtained::Missing) break;
    if (!whole) std::memcpy(out.data() + done, buffer_.get() + from, n);
    done += n;
  }
  pos_ += done;
  return done;
}

// Writes data at position through the work buffer, block by block. Called with the stream lock held.
std::int64_t CachedBlockStream::writeLocked(std::span<const std::uint8_t> data, std::int64_t position,
                                            std::vector<std::uint8_t>& work) {
  if (position < 0) return 0;
  std::int64_t count = static_cast<std::int64_t>(data.size());
  if (limited_) {
    count = std::min(count, start_ + length_ - position);
  } else if (position + count > totalLength_) {
    setLength(position + count);
  }
  if (count <= 0) return 0;
  std::int64_t done = 0;
  while (done < count) {
    const int block = blockOf(position + done);
    const std::int64_t blockStart = static_cast<std::int64_t>(block) * blockSize_;
    const std::int64_t from = position + done - blockStart;
    const std::int64_t n = std::min<std::int64_t>(blockSize_ - from, count - done);
    const bool held = holds(block);
    if (n == blockSize_) {
      // A whole block replaces what was there: nothing to read back or clear, and no copy through the work buffer.
      if (!store(block, data.data() + done, held)) break;
      done += n;
      continue;
    }
    const auto offset = static_cast<int>(from), length = static_cast<int>(n);
    if (!held) {
      // A new block holds these bytes and zeros.
      if (!(map_ ? map_->storeBlockPart(block, offset, data.data() + done, length, false)
                 : cache_->storeBlockPart(block, offset, data.data() + done, length, false))) {
        if (const int code = cache_->getErrorCode()) errorCode_ = code;
        break;
      }
      done += n;
      continue;
    }
    // A part of a block in memory is written in place; one spilled to the file is read back and stored whole.
    if (map_ ? map_->writeIntoBlock(block, offset, data.data() + done, length)
             : cache_->writeIntoBlock(block, offset, data.data() + done, length)) {
      done += n;
      continue;
    }
    work.resize(blockSize_);
    if (!load(block, work.data())) break;
    std::memcpy(work.data() + from, data.data() + done, n);
    if (!store(block, work.data(), held)) break;
    done += n;
  }
  return done;
}

std::int64_t CachedBlockStream::writeBytes(std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  dropWindow();
  const std::int64_t done = writeLocked(data, pos_, writeBuffer_);
  pos_ += done;
  return done;
}

std::int64_t CachedBlockStream::writeAt(std::span<const std::uint8_t> data, std::int64_t position) {
  std::lock_guard lock(mutex_);
  if (position == -1) position = totalLength_;
  return writeLocked(data, position, writeBuffer_);
}

void CachedBlockStream::setSize(std::int64_t length) {
  std::lock_guard lock(mutex_);
  const std::int64_t pos = currentPos();
  setLength(std::max<std::int64_t>(length, 0));
  seek(std::min(pos, totalLength_));
}

int CachedBlockStream::prefetchRange(std::int64_t end, std::int64_t start) {
  if (!fetch_ || end < start) return 0;
  std::unique_lock lock(mutex_);
  start = std::clamp<std::int64_t>(start, 0, totalLength_);
  end = std::clamp<std::int64_t>(end, 0, totalLength_);
  if (!cache_->hasSpillPath()) {
    const std::int64_t room = static_cast<std::int64_t>(std::max(cache_->getMaxInMemory() - 1, 1)) * blockSize_;
    while (end - start > room) end = start + (end - start) / 2;
  }
  if (end <= start) return 0;
  int first = blockOf(start), last = blockOf(end - 1);
  while (first <= last && holds(first)) ++first;
  while (last >= first && holds(last)) --last;
  const int d = last - first + 1;
  if (d <= 0) return 0;
  int j = 0;
  for (int block = first; block <= last; ++block) j += holds(block) ? 1 : 0;
  const auto failed = [&] {
    dropWindow();
    return -1;
  };
  if (j == 0 || (d > 2 && j < d * 2 / 3)) {
    const std::int64_t position = static_cast<std::int64_t>(first) * blockSize_;
    const std::int64_t length =
        std::min<std::int64_t>(static_cast<std::int64_t>(d) * blockSize_, totalLength_ - position);
    return fetch(lock, position, length) ? d : failed();
  }
  int fetched = 0;
  for (int block = first; block <= last; ++block) {
    if (holds(block)) continue;
    if (!fetchBlock(lock, block)) return failed();
    ++fetched;
  }
  return fetched;
}
