#pragma once

#include <zlib.h>

#include <vector>

#include "engine/core/encode/encoder.h"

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
  ~CFlateEncoder() override;

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

 private:
  void release();

  z_stream zs_{};
  bool zsReady_ = false;
  std::vector<std::uint8_t> block_;
  int level_;
};
