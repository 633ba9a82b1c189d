#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/writer/velto_writer.h"

// A save packs one small batch before each page, so what every batch needs is made once: the stream that takes a
// batch's objects (emptied for the next), the blocks that the compressed streams share (each gives its blocks back
// when it has been written), the deflate state, and the copy buffers.
struct XVeltoWriter::PackingScratch {
  PackingScratch(std::unique_ptr<CachedBlockStream> stream, std::shared_ptr<CFileBlockCache> packed)
      : data(std::move(stream)), dataWriter(*data), packedBlocks(std::move(packed)), block(kTempBlockSize) {
    dataWriter.begin();
    gathered.reserve(kTempBlockSize);
  }

  std::unique_ptr<CachedBlockStream> data;
  CBlockCacheWriter dataWriter;
  std::shared_ptr<CFileBlockCache> packedBlocks;
  DeflateState deflate{-1};
  std::vector<std::uint8_t> gathered;  // the tokens on their way to data
  std::vector<std::uint8_t> block;     // reading data back
};
