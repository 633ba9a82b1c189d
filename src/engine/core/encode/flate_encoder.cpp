/*
 * Compresses what the chain passes in and hands the result on in full blocks of kBlockSize, with a
 * shorter one at the end. begin picks where the zlib stream comes from (borrowed from a pool,
 * shared by the caller, or set up here), and from then on zs_ and block_ point at the chosen
 * stream and its buffer. put fills the block, finish drains what zlib still holds, and release
 * lets go of the stream. The calls must come in the order begin, put, finish; the first error
 * stops further compression.
 */
#include "engine/core/encode/flate_encoder.h"

#include <algorithm>

DeflateState::DeflateState(int levelKind) : block_(CFlateEncoder::kBlockSize) {
  ready_ = deflateInit(&zs_, CFlateEncoder::levelOf(levelKind)) == Z_OK;
}

DeflateState::~DeflateState() {
  if (ready_) deflateEnd(&zs_);
}

z_stream* DeflateState::restart() {
  if (!ready_) return nullptr;
  // A stream fresh from deflateInit is ready as it stands, so only later uses pay for a reset.
  if (used_ && deflateReset(&zs_) != Z_OK) return nullptr;
  used_ = true;
  return &zs_;
}

std::unique_ptr<DeflateState> DeflatePool::take() {
  {
    // The lock covers the list alone: a new state is set up after it is released, so a slow
    // deflateInit holds up no other thread.
    const std::lock_guard guard(lock_);
    if (!free_.empty()) {
      std::unique_ptr<DeflateState> state = std::move(free_.back());
      free_.pop_back();
      return state;
    }
  }
  // -1 is none of the levels that levelOf lets through, so it gives the default level.
  return std::make_unique<DeflateState>(-1);
}

void DeflatePool::giveBack(std::unique_ptr<DeflateState> state) {
  if (!state) return;
  const std::lock_guard guard(lock_);
  if (free_.size() < kKept) free_.push_back(std::move(state));
}

CFlateEncoder::CFlateEncoder(std::unique_ptr<CEncoder> next, int levelKind)
    : CEncoder(std::move(next)), level_(levelOf(levelKind)) {}

CFlateEncoder::CFlateEncoder(std::unique_ptr<CEncoder> next, DeflateState& shared)
    : CEncoder(std::move(next)), shared_(&shared), block_(&shared.block()), level_(Z_DEFAULT_COMPRESSION) {}

CFlateEncoder::CFlateEncoder(std::unique_ptr<CEncoder> next, std::shared_ptr<DeflatePool> pool)
    : CEncoder(std::move(next)), pool_(std::move(pool)), level_(Z_DEFAULT_COMPRESSION) {}

CFlateEncoder::~CFlateEncoder() { release(); }

// Runs from finish and again from the destructor; clearing zs_ and borrowed_ makes the second run
// do nothing.
void CFlateEncoder::release() {
  // A shared or borrowed stream is ended by its DeflateState, so only own_ is ended here.
  if (zs_ == &own_) deflateEnd(&own_);
  zs_ = nullptr;
  if (borrowed_) {
    // Both pointers leave the state before it goes back, since another thread may take it at once.
    shared_ = nullptr;
    block_ = &ownBlock_;
    pool_->giveBack(std::move(borrowed_));
  }
  ownBlock_.clear();
  ownBlock_.shrink_to_fit();
}

int CFlateEncoder::begin() {
  if (begun_) return 0;
  begun_ = true;
  beginNext();
  if (pool_) {
    borrowed_ = pool_->take();
    if (borrowed_) {
      shared_ = borrowed_.get();
      block_ = &borrowed_->block();
    }
  }
  if (shared_) {
    zs_ = shared_->restart();
  } else {
    ownBlock_.assign(kBlockSize, 0);
    // Zeroed allocator fields make zlib use its own default allocation.
    own_ = z_stream{};
    if (deflateInit(&own_, level_) == Z_OK) zs_ = &own_;
  }
  if (!zs_) {
    error_ = kErrDeflate;
    return 1;
  }
  zs_->next_out = block_->data();
  zs_->avail_out = static_cast<uInt>(kBlockSize);
  return 1;
}

std::int64_t CFlateEncoder::put(std::span<const std::uint8_t> data) {
  if (!begun_ || error_) return 0;
  // zlib counts in 32 bits, so large inputs go in slices.
  std::size_t done = 0;
  while (done < data.size() && !error_) {
    const std::size_t slice = std::min<std::size_t>(data.size() - done, 1u << 30);
    // zlib declares next_in without const by default, but deflate only reads through it.
    zs_->next_in = const_cast<Bytef*>(data.data() + done);
    zs_->avail_in = static_cast<uInt>(slice);
    while (zs_->avail_in > 0 && !error_) {
      if (deflate(zs_, Z_NO_FLUSH) == Z_STREAM_ERROR) {
        error_ = kErrDeflate;
        break;
      }
      // A block that is only partly full stays where it is for the next put or for finish.
      if (zs_->avail_out == 0) {
        if (passOn(*block_) < static_cast<std::int64_t>(kBlockSize)) error_ = kErrShortBlock;
        zs_->next_out = block_->data();
        zs_->avail_out = static_cast<uInt>(kBlockSize);
      }
    }
    done += slice;
  }
  return error_ ? 0 : static_cast<std::int64_t>(data.size());
}

int CFlateEncoder::finish() {
  if (!begun_) return 0;
  while (zs_ && !error_) {
    zs_->next_in = nullptr;
    zs_->avail_in = 0;
    // Z_FINISH is repeated until the stream ends: with 25,000 bytes left and an empty block, the
    // turns pass on 10,240, 10,240 and 4,520 bytes.
    const int result = deflate(zs_, Z_FINISH);
    const std::size_t filled = kBlockSize - zs_->avail_out;
    if (filled > 0 && passOn(std::span(block_->data(), filled)) < static_cast<std::int64_t>(filled)) {
      error_ = kErrShortLastBlock;
    }
    zs_->next_out = block_->data();
    zs_->avail_out = static_cast<uInt>(kBlockSize);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK && !(result == Z_BUF_ERROR && filled == 0)) error_ = kErrFinish;
    if (result == Z_BUF_ERROR && filled == 0) break;
  }
  release();
  begun_ = false;
  // The next link is finished even after an error here, so the rest of the chain still closes.
  const int nextResult = finishNext();
  return error_ ? 0 : nextResult;
}
