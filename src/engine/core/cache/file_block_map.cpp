/*
 * Translates a stream's block numbers into cache block numbers and hands the work to the cache.
 * Reads and in-place writes need an existing mapping, while storeBlock and storeBlockPart create
 * one through mapForStore. The cache's recursive lock is held over both the lookup and the cache
 * call, so a number cannot be discarded or reused in between.
 */
#include "engine/core/cache/file_block_map.h"

#include <algorithm>
#include <mutex>

CFileBlockMap::~CFileBlockMap() {
  // The lock is a local, so it is released before cache_ drops what may be the last reference.
  std::lock_guard lock(*cache_);
  for (int block : entries_)
    if (block > 0) cache_->discardBlock(block);
}

void CFileBlockMap::resize(int count) {
  if (count < 0) count = 0;
  std::lock_guard lock(*cache_);
  for (std::size_t i = count; i < entries_.size(); ++i)
    if (entries_[i] > 0) cache_->discardBlock(entries_[i]);
  // Capacity is asked for in hundreds: 101 entries reserve 200.
  if (static_cast<std::size_t>(count) > entries_.capacity()) entries_.reserve((count + 99) / 100 * 100);
  entries_.resize(count, 0);
}

bool CFileBlockMap::hasBlock(int index) {
  std::lock_guard lock(*cache_);
  return index >= 0 && static_cast<std::size_t>(index) < entries_.size() && entries_[index] > 0 &&
         cache_->hasBlock(entries_[index]);
}

bool CFileBlockMap::getBlock(int index, std::uint8_t* out) {
  std::lock_guard lock(*cache_);
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[index] <= 0) return false;
  return cache_->getBlock(entries_[index], out);
}

bool CFileBlockMap::getBlockIfHeld(int index, std::uint8_t* out) {
  std::lock_guard lock(*cache_);
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[index] <= 0) return false;
  return cache_->getBlockIfHeld(entries_[index], out);
}

int CFileBlockMap::mapForStore(int index, bool& dirty) {
  if (index < 0) return -1;
  if (static_cast<std::size_t>(index) >= entries_.size()) resize(index + 1);
  if (entries_[index] == 0) {
    int block = cache_->takeDiscardedBlock();
    if (block >= 0) {
      // A spill slot left with the reused number holds its former owner's bytes, so the store must
      // not count as clean.
      dirty = true;
    } else {
      // At least 1, because entry 0 means unmapped. The count rises only when the cache stores the
      // block, so the caller must keep the lock until then, or another map could be given the same
      // number.
      block = std::max(cache_->getBlockCount(), 1);
    }
    entries_[index] = block;
  }
  return entries_[index];
}

bool CFileBlockMap::storeBlock(int index, const std::uint8_t* data, bool dirty) {
  std::lock_guard lock(*cache_);
  const int block = mapForStore(index, dirty);
  return block >= 0 && cache_->storeBlock(block, data, dirty);
}

bool CFileBlockMap::storeBlockPart(int index, int offset, const std::uint8_t* data, int n, bool dirty) {
  std::lock_guard lock(*cache_);
  const int block = mapForStore(index, dirty);
  return block >= 0 && cache_->storeBlockPart(block, offset, data, n, dirty);
}

bool CFileBlockMap::writeIntoBlock(int index, int offset, const std::uint8_t* data, int n) {
  std::lock_guard lock(*cache_);
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[index] <= 0) return false;
  return cache_->writeIntoBlock(entries_[index], offset, data, n);
}

bool CFileBlockMap::readFromBlock(int index, int offset, std::uint8_t* out, int n) {
  std::lock_guard lock(*cache_);
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size() || entries_[index] <= 0) return false;
  return cache_->readFromBlock(entries_[index], offset, out, n);
}
