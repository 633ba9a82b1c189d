#pragma once

#include <zlib.h>

#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/encode/encoder.h"

// A deflate stream and its output block, kept for a run of compressions one after another (the object streams of a
// save): reset, it writes the same bytes as a fresh stream, without allocating and clearing its tables for each.
// One chain at a time uses it.
class DeflateState {
 public:
  // levelKind as for CFlateEncoder.
  explicit DeflateState(int levelKind);
  ~DeflateState();
  DeflateState(const DeflateState&) = delete;
  DeflateState& operator=(const DeflateState&) = delete;

  // The stream, reset for a new compression; null when it could not be set up.
  z_stream* restart();
  std::vector<std::uint8_t>& block() { return block_; }

 private:
  z_stream zs_{};
  bool ready_ = false;
  bool used_ = false;
  std::vector<std::uint8_t> block_;
};

// Deflate states at the default level lent to chains that may be open side by side (the new streams of an edit
// session): each chain takes one as it begins and gives it back as it ends, so a run of small streams sets up the
// tables once. A few states are kept for the next chains; any thread may borrow.
class DeflatePool {
 public:
  static constexpr std::size_t kKept = 4;

  // A state of its own for the caller; null when none could be set up.
  std::unique_ptr<DeflateState> take();
  void giveBack(std::unique_ptr<DeflateState> state);

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<DeflateState>> free_;
};

// Compresses into the zlib format (RFC 1950, 1951), handing the next link 10,240 bytes at a time.
class CFlateEncoder : public CEncoder {
 public:
  static constexpr std::size_t kBlockSize = 10240;
  // Error codes.
  static constexpr int kErrShortBlock = 1;
  static constexpr int kErrDeflate = 2;
  static constexpr int kErrShortLastBlock = 3;
  static constexpr int kErrFinish = 4;

  // levelKind 0, 1 and 9 are used as they are; anything else is the library's default.
  CFlateEncoder(std::unique_ptr<CEncoder> next, int levelKind);
  // Through a deflate state that outlives the chain; its level is the one it was made with.
  CFlateEncoder(std::unique_ptr<CEncoder> next, DeflateState& shared);
  // At the default level, through a state borrowed from the pool while the chain is begun.
  CFlateEncoder(std::unique_ptr<CEncoder> next, std::shared_ptr<DeflatePool> pool);
  ~CFlateEncoder() override;

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

  static int levelOf(int levelKind) {
    return levelKind == 0 || levelKind == 1 || levelKind == 9 ? levelKind : Z_DEFAULT_COMPRESSION;
  }

 private:
  void release();

  DeflateState* shared_ = nullptr;
  std::shared_ptr<DeflatePool> pool_;
  std::unique_ptr<DeflateState> borrowed_;
  z_stream own_{};
  z_stream* zs_ = nullptr;  // own_ while begun, or the shared state's stream
  std::vector<std::uint8_t> ownBlock_;
  std::vector<std::uint8_t>* block_ = &ownBlock_;
  int level_;
};
