/*
 * Moves block contents between memory slots and a spill file, keeping recency_, memSlot_ and
 * fileSlot_ in step under one lock. Stores and reads of spilled blocks both go through
 * slotToStore, which reuses the block's slot or takes a free one; a full pool first evicts its
 * last entry. An eviction writes only when the file has no current copy, so whatever changes a
 * block in memory must also mark its file slot stale. A failed constructor leaves ok_ false, which
 * makes later stores and reads fail.
 */
#include "engine/core/cache/file_block_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/file/temp_file.h"

namespace {
constexpr int kChunkBytes = 1048576;
}

CFileBlockCache::CFileBlockCache(std::optional<GString> spillPath, std::int64_t totalLength, int maxInMemory,
                                 int cipherMode, int blockSize)
    : blockSize_(std::max(blockSize, 1)), spillPath_(std::move(spillPath)) {
  // With 10240-byte blocks a chunk is 1048576 / 10240 = 102 blocks; a limit of 100 then lowers it
  // to 100, so one chunk serves the whole pool.
  chunkSize_ = std::max(kChunkBytes / blockSize_, 1);
  if (maxInMemory <= 0) maxInMemory = chunkSize_;
  if (maxInMemory < chunkSize_) chunkSize_ = maxInMemory;
  maxInMemory_ = maxInMemory;
  cipher_ = SpillCipher::make(cipherMode);
  const std::int64_t blocks = totalLength > 0 ? (totalLength + blockSize_ - 1) / blockSize_ : 0;
  // Rounding up makes 25000 bytes of 10240 three blocks. The limit leaves a chunk of headroom, so
  // rounding the tables up to whole chunks stays within int.
  if (!cipher_ || blocks > INT32_MAX - chunkSize_) {
    setError(kErrNoMemory);
    return;
  }
  try {
    recency_.resize(maxInMemory_);
    // Every slot starts free; the complement keeps slot 0 (~0 = -1) apart from block entries,
    // which are positive.
    for (int i = 0; i < maxInMemory_; ++i) recency_[i] = ~i;
    chunks_.resize((maxInMemory_ + chunkSize_ - 1) / chunkSize_);
    block0_.assign(blockSize_, 0);
    cipherBuffer_.assign(cipher_->slotSize(blockSize_), 0);
  } catch (const std::bad_alloc&) {
    setError(kErrNoMemory);
    return;
  }
  if (!reserveTables(static_cast<int>(blocks))) return;
  blockCount_ = static_cast<int>(blocks);
  ok_ = true;
}

CFileBlockCache::~CFileBlockCache() {
  if (spillFile_) {
    spillFile_.reset();
    deleteFileW(spillPath_->str());
  }
}

bool CFileBlockCache::growTables(int block) {
  if (!reserveTables(block + 1)) return false;
  blockCount_ = std::max(blockCount_, block + 1);
  return true;
}

// Table entries for blocks 0 to blocks - 1, in steps of the chunk size (at least one step).
bool CFileBlockCache::reserveTables(int blocks) {
  // The empty check makes the first call allocate a step even for zero blocks. With chunks of 100,
  // 101 blocks give room for 200.
  if (blocks <= static_cast<int>(memSlot_.size()) && !memSlot_.empty()) return true;
  const std::int64_t steps =
      std::max<std::int64_t>((static_cast<std::int64_t>(blocks) + chunkSize_ - 1) / chunkSize_, 1);
  const std::int64_t capacity = steps * chunkSize_;
  if (capacity > INT32_MAX) {
    setError(kErrNoMemory);
    return false;
  }
  try {
    memSlot_.resize(capacity, -1);
    fileSlot_.resize(capacity, 0);
  } catch (const std::bad_alloc&) {
    setError(kErrNoMemory);
    return false;
  }
  return true;
}

bool CFileBlockCache::hasBlock(int block) {
  std::lock_guard lock(mutex_);
  return block >= 0 && block < blockCount_ && memSlot_[block] >= 0;
}

int CFileBlockCache::getBlockCount() {
  std::lock_guard lock(mutex_);
  return blockCount_;
}

int CFileBlockCache::getMaxInMemory() {
  std::lock_guard lock(mutex_);
  return maxInMemory_;
}

int CFileBlockCache::getErrorCode() {
  std::lock_guard lock(mutex_);
  return error_;
}

std::optional<GString> CFileBlockCache::getSpillFileName() {
  std::lock_guard lock(mutex_);
  if (!spillFile_) return std::nullopt;
  return spillPath_;
}

void CFileBlockCache::setError(int code) {
  {
    std::lock_guard lock(mutex_);
    error_ = code;
  }
  error(errIO, -1, "File Block Cache Error({0:d})", code);
}

std::uint8_t* CFileBlockCache::slotMemory(int slot) {
  auto& chunk = chunks_[slot / chunkSize_];
  // Chunks are allocated on first use and then kept, so a slot's address does not change. With
  // chunks of 100, slot 250 lies 50 blocks into chunk 2.
  if (!chunk) {
    chunk.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(chunkSize_) * blockSize_]);
    if (!chunk) {
      setError(kErrNoChunk);
      return nullptr;
    }
  }
  return chunk.get() + static_cast<std::size_t>(slot % chunkSize_) * blockSize_;
}

void CFileBlockCache::moveToFront(int block) {
  auto end = recency_.begin() + inMemory_;
  auto it = std::find(recency_.begin(), end, block + 1);
  if (it == end) return;
  // Rotating one entry keeps the order of those it passes: for block 4, the entries 3, 7, 5 become
  // 5, 3, 7.
  std::rotate(recency_.begin(), it, it + 1);
}

void CFileBlockCache::removeFromRecency(int block) {
  auto end = recency_.begin() + inMemory_;
  auto it = std::find(recency_.begin(), end, block + 1);
  if (it == end) return;
  const int slot = memSlot_[block] - 1;
  // Closing the gap frees the last used position, where the slot's complement joins the free
  // entries. memSlot_ still names the slot until the caller overwrites it.
  std::rotate(it, it + 1, end);
  --inMemory_;
  recency_[inMemory_] = ~slot;
}

// Spills (or forgets) the least recently used block; its memory slot becomes the first free entry.
bool CFileBlockCache::evictLeastRecent() {
  const int victim = recency_[inMemory_ - 1] - 1;
  const int slot = memSlot_[victim] - 1;
  if (spillPath_) {
    // A positive file slot means the copy there is current, so the write is skipped. A failed
    // write returns before the block leaves memory.
    if (fileSlot_[victim] <= 0 && !writeToSpill(victim, slotMemory(slot))) return false;
    memSlot_[victim] = 0;
  } else {
    memSlot_[victim] = -1;
  }
  --inMemory_;
  recency_[inMemory_] = ~slot;
  return true;
}

// A free memory slot, now at the front of the recency list (the caller enters its block there); -1 on failure.
int CFileBlockCache::takeMemorySlot() {
  if (inMemory_ == maxInMemory_ && !evictLeastRecent()) return -1;
  const int slot = ~recency_[inMemory_];
  // The memory is obtained before the lists change, so a failed allocation leaves the slot free.
  // After the rotation recency_[0] holds the complement until the caller replaces it.
  if (!slotMemory(slot)) return -1;
  std::rotate(recency_.begin(), recency_.begin() + inMemory_, recency_.begin() + inMemory_ + 1);
  ++inMemory_;
  return slot;
}

std::uint8_t* CFileBlockCache::slotToStore(int block, bool dirty) {
  // INT32_MAX is refused because block + 1 would overflow.
  if (!ok_ || block < 0 || block == INT32_MAX || !growTables(block)) return nullptr;
  int slot;
  if (memSlot_[block] > 0) {
    slot = memSlot_[block] - 1;
    moveToFront(block);
  } else {
    slot = takeMemorySlot();
    if (slot < 0) return nullptr;
    recency_[0] = block + 1;
    memSlot_[block] = slot + 1;
  }
  // The sign flip marks the copy stale but keeps its place: 5 becomes -5, and the next spill
  // rewrites slot 4.
  if (dirty && fileSlot_[block] > 0) fileSlot_[block] = -fileSlot_[block];
  return slotMemory(slot);
}

bool CFileBlockCache::storeBlock(int block, const std::uint8_t* data, bool dirty) {
  std::lock_guard lock(mutex_);
  std::uint8_t* memory = slotToStore(block, dirty);
  if (!memory) return false;
  std::memcpy(memory, data, blockSize_);
  return true;
}

bool CFileBlockCache::storeBlockPart(int block, int offset, const std::uint8_t* data, int n, bool dirty) {
  if (offset < 0 || n < 0 || n > blockSize_ - offset) return false;
  std::lock_guard lock(mutex_);
  std::uint8_t* memory = slotToStore(block, dirty);
  if (!memory) return false;
  // The slot may still hold another block's bytes, so both sides are cleared.
  std::memset(memory, 0, static_cast<std::size_t>(offset));
  std::memcpy(memory + offset, data, static_cast<std::size_t>(n));
  std::memset(memory + offset + n, 0, static_cast<std::size_t>(blockSize_ - offset - n));
  return true;
}

bool CFileBlockCache::writeIntoBlock(int block, int offset, const std::uint8_t* data, int n) {
  std::lock_guard lock(mutex_);
  // Comparing n with blockSize_ - offset avoids the overflow that offset + n could cause. A
  // spilled block has memSlot_ 0 and is refused, so it must be loaded first.
  if (!ok_ || block < 0 || block >= blockCount_ || memSlot_[block] <= 0 || offset < 0 || n < 0 ||
      n > blockSize_ - offset) {
    return false;
  }
  moveToFront(block);
  std::memcpy(slotMemory(memSlot_[block] - 1) + offset, data, static_cast<std::size_t>(n));
  // Without this, eviction would take the old file copy as current and drop the change.
  if (fileSlot_[block] > 0) fileSlot_[block] = -fileSlot_[block];
  return true;
}

bool CFileBlockCache::readFromBlock(int block, int offset, std::uint8_t* out, int n) {
  std::lock_guard lock(mutex_);
  if (!ok_ || block < 0 || block >= blockCount_ || memSlot_[block] <= 0 || offset < 0 || n < 0 ||
      n > blockSize_ - offset) {
    return false;
  }
  std::memcpy(out, slotMemory(memSlot_[block] - 1) + offset, static_cast<std::size_t>(n));
  moveToFront(block);
  return true;
}

bool CFileBlockCache::getBlock(int block, std::uint8_t* out) {
  std::lock_guard lock(mutex_);
  if (!ok_) return false;
  if (block >= 0 && block < blockCount_ && memSlot_[block] > 0) {
    std::memcpy(out, slotMemory(memSlot_[block] - 1), blockSize_);
    moveToFront(block);
    return true;
  }
  // The block returns to memory as clean, so a later eviction needs no write. out is filled first
  // because the store may evict another block and reuse cipherBuffer_.
  if (!readFromSpill(block, out)) return false;
  return storeBlock(block, out, false);
}

bool CFileBlockCache::getBlockIfHeld(int block, std::uint8_t* out) {
  std::lock_guard lock(mutex_);
  // Both calls run under one lock, so the block cannot be evicted or discarded between them.
  return hasBlock(block) && getBlock(block, out);
}

int CFileBlockCache::discardBlock(int block) {
  std::lock_guard lock(mutex_);
  if (block < 0 || block >= blockCount_ || memSlot_[block] < 0) return -1;
  if (memSlot_[block] > 0) removeFromRecency(block);
  if (fileSlot_[block] > 0) fileSlot_[block] = -fileSlot_[block];
  // From an empty chain, discarding 5 stores ~0 = -1 and sets the head to 6; discarding 7 then
  // stores ~6 = -7 and sets it to 8. Taking gives 7, then 5.
  memSlot_[block] = ~discardedHead_;
  discardedHead_ = block + 1;
  ++discardedCount_;
  return block;
}

int CFileBlockCache::takeDiscardedBlock() {
  std::lock_guard lock(mutex_);
  if (discardedHead_ == 0) return -1;
  const int block = discardedHead_ - 1;
  discardedHead_ = ~memSlot_[block];
  memSlot_[block] = -1;
  --discardedCount_;
  return block;
}

int CFileBlockCache::growMemoryBudget(int blocks) {
  std::lock_guard lock(mutex_);
  if (!ok_) return -1;
  if (blocks <= maxInMemory_) return maxInMemory_;
  // chunkSize_ stays as it is because slot addresses depend on it. With 100 blocks in memory and
  // chunks of 100, asking for 250 gives two steps and a maximum of 300.
  const std::int64_t steps = (static_cast<std::int64_t>(blocks) - maxInMemory_ + chunkSize_ - 1) / chunkSize_;
  const std::int64_t newMax = maxInMemory_ + steps * chunkSize_;
  if (newMax > INT32_MAX) {
    setError(kErrNoMemory);
    return -1;
  }
  try {
    recency_.resize(newMax);
    chunks_.resize((newMax + chunkSize_ - 1) / chunkSize_);
  } catch (const std::bad_alloc&) {
    setError(kErrNoMemory);
    return -1;
  }
  for (int i = maxInMemory_; i < newMax; ++i) recency_[i] = ~i;
  maxInMemory_ = static_cast<int>(newMax);
  return maxInMemory_;
}

bool CFileBlockCache::openSpillFile() {
  if (spillFile_) return true;
  spillFile_ = createExclusiveFile(*spillPath_);
  if (!spillFile_) {
    setError(kErrCannotCreate);
    return false;
  }
  return true;
}

bool CFileBlockCache::writeToSpill(int block, const std::uint8_t* data) {
  if (!data) return false;
  if (block < 0 || block >= blockCount_) {
    setError(kErrBlockOutOfRange);
    return false;
  }
  // This returns before the file is opened, so evicting block 0 alone creates none.
  if (block == 0) {
    std::memcpy(block0_.data(), data, blockSize_);
    fileSlot_[0] = 1;
    return true;
  }
  if (!openSpillFile()) return false;
  int slot = fileSlot_[block] > 0 ? fileSlot_[block] - 1 : fileSlot_[block] < 0 ? -fileSlot_[block] - 1 : -1;
  if (slot < 0) {
    slot = nextFileSlot_;
    if (!checkedResize(slotNonce_, slot + 1)) {
      setError(kErrNoMemory);
      return false;
    }
    ++nextFileSlot_;
  }
  std::memcpy(cipherBuffer_.data(), data, blockSize_);
  // Each write takes a fresh number, even into a reused slot. It is recorded only after a full
  // write, since readFromSpill deciphers the slot with it.
  const std::uint64_t nonce = nextNonce_++;
  cipher_->encrypt(cipherBuffer_, nonce);
  const auto size = static_cast<off_t>(cipherBuffer_.size());
  if (::pwrite(::fileno(spillFile_.get()), cipherBuffer_.data(), cipherBuffer_.size(), slot * size) != size) {
    setError(kErrShortWrite);
    return false;
  }
  slotNonce_[slot] = nonce;
  fileSlot_[block] = slot + 1;
  return true;
}

bool CFileBlockCache::readFromSpill(int block, std::uint8_t* out) {
  if (block < 0 || block >= blockCount_) {
    setError(kErrBlockOutOfRange);
    return false;
  }
  // A stale slot does not count as stored. Block 0 is answered before the file test, as it can be
  // spilled while no file exists.
  const bool stored = memSlot_[block] == 0 && fileSlot_[block] > 0;
  if (block == 0 && stored) {
    std::memcpy(out, block0_.data(), blockSize_);
    return true;
  }
  if (!spillFile_) {
    setError(kErrNoSpillFile);
    return false;
  }
  if (!stored) {
    setError(kErrNoFileSlot);
    return false;
  }
  const int slot = fileSlot_[block] - 1;
  const auto size = static_cast<off_t>(cipherBuffer_.size());
  if (::pread(::fileno(spillFile_.get()), cipherBuffer_.data(), cipherBuffer_.size(), slot * size) != size) {
    setError(kErrShortRead);
    return false;
  }
  cipher_->decrypt(cipherBuffer_, slotNonce_[slot]);
  std::memcpy(out, cipherBuffer_.data(), blockSize_);
  return true;
}
