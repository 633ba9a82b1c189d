#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/cache/file_block_cache.h"
#include "engine/core/cache/file_block_map.h"
#include "engine/core/stream/stream.h"

// A readable and writable stream over the blocks of a CFileBlockCache: a document being downloaded, temporary streams
// of the writers, decoded object streams, image caches. Blocks the cache does not hold are asked of the fetch callback
// (the HTTP stream supplies one), which must store exactly the asked bytes through writeAt and answer their count.
//
// Each stream object has a lock of its own for its position, buffers and length; the cache's lock is taken inside it.
// Neither is held while the fetch callback runs, so the callback (or a download thread) may write into the stream
// while a reader waits.
class CachedBlockStream : public BaseStream {
 public:
  using FetchCallback =
      std::function<std::int64_t(CachedBlockStream& stream, std::int64_t position, std::int64_t length)>;

  static constexpr int kDefaultMaxInMemory = 100;
  static constexpr int kDefaultBlockSize = 10240;

  // Over a cache of its own; stream block i is cache block i. maxInMemory and blockSize of 0 or less take the
  // defaults. isOk tells whether the cache came up.
  CachedBlockStream(Object dict, std::int64_t totalLength, std::optional<GString> spillPath, int cipherMode,
                    int maxInMemory, int blockSize, FetchCallback fetch = {});
  // Over a cache that other streams share, through a block map of its own; length 0.
  CachedBlockStream(Object dict, std::shared_ptr<CFileBlockCache> cache);
  ~CachedBlockStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::BlockCached; }
  void reset() override;
  void close() override;
  std::int64_t getPos() const override;
  void setPos(std::int64_t pos, int dir = 0) override;
  std::int64_t getLength() override { return length_; }
  int getErrorCode() const override;
  std::string_view getErrorMessage() const override;
  void setError(int code, std::string_view message) override;

  std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                            Object dict) override;
  std::int64_t getStart() const override { return start_; }
  void moveStart(std::int64_t delta) override;

  // Reads at the position; the count read.
  std::int64_t readBytes(std::span<std::uint8_t> out);
  // Writes at the position, extending the total length unless the window is limited; the count written.
  std::int64_t writeBytes(std::span<const std::uint8_t> data);
  // Writes at an absolute position (-1: at the end) and leaves the read position alone; the count written.
  std::int64_t writeAt(std::span<const std::uint8_t> data, std::int64_t position);
  // Sets the total length; blocks past a shorter end are given back.
  void setSize(std::int64_t length);
  // Fetches the blocks of [start, end) that are not held: in one request when most are missing. The blocks
  // requested, 0 when nothing was to be done, -1 when the callback failed.
  int prefetchRange(std::int64_t end, std::int64_t start);
  bool isOk() const;

  std::int64_t getTotalLength() const;
  const std::shared_ptr<CFileBlockCache>& getCache() const { return cache_; }

 protected:
  // A stream over part of parent's data that shares its cache, block map and fetch callback; for copies and
  // sub-streams, also of derived streams.
  struct SubStreamTag {};
  CachedBlockStream(SubStreamTag, const CachedBlockStream& parent, Object dict, std::int64_t start, bool limited,
                    std::int64_t length);
  bool isLimited() const { return limited_; }

  bool fillBuffer() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  int blockOf(std::int64_t position) const { return static_cast<int>(position / blockSize_); }
  std::int64_t windowEnd() const;  // the end of readable data: the window's end or the total length
  std::int64_t currentPos() const;
  void dropWindow();
  void seek(std::int64_t pos);
  void setLength(std::int64_t length);
  bool holds(int block);
  bool load(int block, std::uint8_t* out);
  bool loadIfHeld(int block, std::uint8_t* out);
  bool readHeldPart(int block, int offset, std::uint8_t* out, int n);
  enum class Obtained { Loaded, Missing, FetchFailed };
  // Loads the block into out, asking the callback for it when it is not held. Other readers may push it out of
  // memory before it is read, so a block that vanished is asked for again a few times.
  Obtained obtain(std::unique_lock<std::mutex>& lock, int block, std::uint8_t* out);
  // Lends buffer_, which holds block, as the read window from pos_.
  void lendBuffer(int block);
  bool store(int block, const std::uint8_t* data, bool dirty);
  // Asks the callback for one block with the stream lock released; false when it answers another length.
  bool fetchBlock(std::unique_lock<std::mutex>& lock, int block);
  bool fetch(std::unique_lock<std::mutex>& lock, std::int64_t position, std::int64_t length);
  std::int64_t writeLocked(std::span<const std::uint8_t> data, std::int64_t position, std::vector<std::uint8_t>& work);

  mutable std::mutex mutex_;
  std::shared_ptr<CFileBlockCache> cache_;
  std::shared_ptr<CFileBlockMap> map_;  // null when the stream owns its cache
  std::int64_t start_ = 0;
  bool limited_ = false;
  std::int64_t length_ = 0;
  std::int64_t totalLength_ = 0;
  int blockSize_;
  // The read window lends buffer_; pos_ is the stream position of the window's first byte.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::vector<std::uint8_t> writeBuffer_;  // a spilled block read back to be written into
  const std::uint8_t* windowBegin_ = nullptr;
  const std::uint8_t* windowStop_ = nullptr;
  std::int64_t pos_ = 0;
  bool positioned_ = false;  // positioned since the last read: the block there is read on the next
  std::int64_t savedPos_ = 0;
  bool resetActive_ = false;
  FetchCallback fetch_;
  int errorCode_ = 0;
  std::optional<std::string> errorMessage_;
  bool ok_ = false;
};
