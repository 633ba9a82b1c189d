#pragma once

#include <cstdint>

#include "toolkit/core/archive/archive.h"

namespace velto::toolkit {

// Results of the stream and cell operations, with their system numbers.
using HResult = std::int32_t;
namespace hr {
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kNotImpl = static_cast<HResult>(0x80004001u);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005u);
inline constexpr HResult kOverflow = static_cast<HResult>(0x8002000Au);
inline constexpr HResult kBadVarType = static_cast<HResult>(0x80020008u);
inline constexpr HResult kAccessDenied = static_cast<HResult>(0x80030005u);
inline constexpr HResult kInvalidFunction = static_cast<HResult>(0x80030001u);
inline constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154u);
inline bool failed(HResult value) { return value < 0; }
}  // namespace hr

// What Stat reports of a stream: its kind (2, a stream), its mode and its length.
struct StreamStat {
  int type = 0;
  unsigned mode = 0;
  std::uint64_t size = 0;
};

// A byte stream over an archive's buffer: reads from a loading archive, writes to a storing one. The archive's
// file is its buffer, so seeking moves in it and Stat answers its length.
class CExtArchiveIStream {
 public:
  enum Origin { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

  explicit CExtArchiveIStream(ArchiveReader* loading) : reader_(loading) {}
  explicit CExtArchiveIStream(ArchiveWriter* storing) : writer_(storing) {}
  virtual ~CExtArchiveIStream() = default;

  virtual HResult Read(void* buffer, std::uint32_t count, std::uint32_t* read);
  virtual HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written);
  virtual HResult Seek(std::int64_t offset, int origin, std::uint64_t* position);
  virtual HResult SetSize(std::uint64_t) { return hr::kOk; }
  virtual HResult CopyTo(CExtArchiveIStream* target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written);
  virtual HResult Commit(unsigned flags);
  virtual HResult Revert() { return hr::kNotImpl; }
  virtual HResult LockRegion(std::uint64_t, std::uint64_t, unsigned) { return hr::kInvalidFunction; }
  virtual HResult UnlockRegion(std::uint64_t, std::uint64_t, unsigned) { return hr::kInvalidFunction; }
  virtual HResult Stat(StreamStat* out, unsigned flags);
  virtual HResult Clone(CExtArchiveIStream** out);

 private:
  ArchiveReader* reader_ = nullptr;
  ArchiveWriter* writer_ = nullptr;
  // Where the next write goes in a storing archive's buffer.
  qsizetype writePos_ = -1;
};

}  // namespace velto::toolkit
