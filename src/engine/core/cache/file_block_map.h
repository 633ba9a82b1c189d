#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/cache/file_block_cache.h"

// Maps the block numbers of one stream family (a stream, its copies and sub-streams) onto blocks of a cache that
// many streams share. Entry 0 means unmapped, so a map never uses cache block 0. Its entries are guarded by the
// cache's lock; the family shares it through std::shared_ptr, and destroying it gives its blocks back to the cache.
class CFileBlockMap {
 public:
  explicit CFileBlockMap(std::shared_ptr<CFileBlockCache> cache) : cache_(std::move(cache)) {}
  ~CFileBlockMap();
  CFileBlockMap(const CFileBlockMap&) = delete;
  CFileBlockMap& operator=(const CFileBlockMap&) = delete;

  // Growing adds unmapped entries; shrinking discards the cache blocks of the entries dropped.
  void resize(int count);
  // Whether the stream block is mapped and its cache block is held.
  bool hasBlock(int index);
  bool getBlock(int index, std::uint8_t* out);
  // False, with no error, when the block is not held.
  bool getBlockIfHeld(int index, std::uint8_t* out);
  // Maps an unmapped index to a discarded cache block when there is one, else to a new block, and stores there.
  bool storeBlock(int index, const std::uint8_t* data, bool dirty);
  // CFileBlockCache::storeBlockPart, mapping the index as storeBlock does.
  bool storeBlockPart(int index, int offset, const std::uint8_t* data, int n, bool dirty);
  // CFileBlockCache::writeIntoBlock for a mapped index; false for an unmapped one.
  bool writeIntoBlock(int index, int offset, const std::uint8_t* data, int n);
  // CFileBlockCache::readFromBlock for a mapped index; false for an unmapped one.
  bool readFromBlock(int index, int offset, std::uint8_t* out, int n);

 private:
  // The cache block of index, mapped as storeBlock says; -1 for a negative index. Called with the cache locked.
  int mapForStore(int index, bool& dirty);

  std::shared_ptr<CFileBlockCache> cache_;
  std::vector<int> entries_;
};
