#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/cache/spill_cipher.h"
#include "engine/core/file/file_open.h"

// A pool of fixed-size blocks: a bounded number stay in memory in least-recently-used order, the others are spilled
// to a temporary file, enciphered when a cipher mode is chosen, or dropped when there is no spill-file path. Shared
// by the streams over it (through std::shared_ptr) and used from several threads: one recursive mutex guards every
// table, the memory and the spill file. Streams and maps hold it across compound steps through lock() and unlock().
class CFileBlockCache {
 public:
  // Error codes, each reported as "File Block Cache Error(code)".
  static constexpr int kErrBlockOutOfRange = -1;
  static constexpr int kErrNoFileSlot = -2;
  static constexpr int kErrCannotCreate = -3;
  static constexpr int kErrCannotReopen = -4;
  static constexpr int kErrNoSpillFile = -5;
  static constexpr int kErrShortWrite = -6;
  static constexpr int kErrShortRead = -7;
  static constexpr int kErrNoChunk = -8;
  static constexpr int kErrNoMemory = -9;

  // maxInMemory of 0 or less keeps about 1 MiB of blocks. The spill file is made at the path on the first spill
  // (beside it when the name is taken); without a path, evicted blocks are forgotten.
  CFileBlockCache(std::optional<GString> spillPath, std::int64_t totalLength, int maxInMemory, int cipherMode,
                  int blockSize);
  ~CFileBlockCache();
  CFileBlockCache(const CFileBlockCache&) = delete;
  CFileBlockCache& operator=(const CFileBlockCache&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  // Whether the block is in memory or stored in the spill file.
  bool hasBlock(int block);
  // Copies the block into out (blockSize bytes); false, with the error set, when it cannot be had.
  bool getBlock(int block, std::uint8_t* out);
  // As getBlock for a held block; false, with no error, for one that is not held.
  bool getBlockIfHeld(int block, std::uint8_t* out);
  // Stores blockSize bytes as the block's content. dirty: the content differs from a copy the spill file may hold.
  bool storeBlock(int block, const std::uint8_t* data, bool dirty);
  // As storeBlock of a block holding n bytes at offset and zeros around them, without a block-sized copy.
  bool storeBlockPart(int block, int offset, const std::uint8_t* data, int n, bool dirty);
  // Copies n bytes into a block held in memory, from offset, as storeBlock of the changed block would, without
  // copying the rest; false, changing nothing, when the block is not in memory.
  bool writeIntoBlock(int block, int offset, const std::uint8_t* data, int n);
  // Copies n bytes from offset of a block held in memory into out, without the rest of the block; false, with no
  // error, when the block is not in memory.
  bool readFromBlock(int block, int offset, std::uint8_t* out, int n);
  // Gives a held block back: its number heads the chain of numbers to reuse. The block, or -1 when not held.
  int discardBlock(int block);
  // Takes the head of the discarded chain, or -1 when it is empty.
  int takeDiscardedBlock();
  // Raises the number of blocks kept in memory, in steps of a chunk, to at least blocks. The new maximum, or -1.
  int growMemoryBudget(int blocks);

  // Stores the code and reports it through error().
  void setError(int code);
  int getErrorCode();
  int getBlockSize() const { return blockSize_; }
  int getBlockCount();
  int getMaxInMemory();
  bool hasSpillPath() const { return spillPath_.has_value(); }
  // The spill file's name once it exists.
  std::optional<GString> getSpillFileName();

 private:
  bool growTables(int block);
  // The memory that will hold block, in a slot taken for it when it has none; null on failure.
  std::uint8_t* slotToStore(int block, bool dirty);
  bool reserveTables(int blocks);
  int takeMemorySlot();
  bool evictLeastRecent();
  void moveToFront(int block);
  void removeFromRecency(int block);
  std::uint8_t* slotMemory(int slot);
  bool writeToSpill(int block, const std::uint8_t* data);
  bool readFromSpill(int block, std::uint8_t* out);
  bool openSpillFile();

  std::recursive_mutex mutex_;
  const int blockSize_;
  std::optional<GString> spillPath_;
  UniqueFile spillFile_;
  std::vector<std::uint8_t> block0_;
  int blockCount_ = 0;
  int discardedCount_ = 0;
  int discardedHead_ = 0;  // block + 1, 0 for none
  int nextFileSlot_ = 0;
  int inMemory_ = 0;
  // Per block: 0 no slot in the file; k > 0 stored in slot k - 1 and current; k < 0 slot -k - 1 reserved, stale.
  // Block 0 uses the block-0 buffer instead of a slot, marked by 1.
  std::vector<int> fileSlot_;
  // Per block: k > 0 in memory slot k - 1; 0 stored in the file only; -1 not held; below -1, a discarded link
  // (the complement of the previous head).
  std::vector<int> memSlot_;
  std::vector<std::uint64_t> slotNonce_;  // per file slot: the number its current copy was enciphered with
  std::uint64_t nextNonce_ = 1;
  // First inMemory_ entries: block + 1, most recent first; the rest: free memory slots as complements.
  std::vector<int> recency_;
  int maxInMemory_;
  int chunkSize_;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::optional<SpillCipher> cipher_;
  std::vector<std::uint8_t> cipherBuffer_;
  int error_ = 0;
  bool ok_ = false;  // false when construction failed
};
