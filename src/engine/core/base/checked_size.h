#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// Sizes, counts and offsets that come from a file are checked here, in 64 bits, before anything is allocated or
// indexed: a bad size fails the one object that carries it, never the process. Only real exhaustion of memory is
// fatal (see installAllocationFailureHandler).

// The largest single buffer that data from a file may ask for.
inline constexpr std::int64_t kMaxBufferBytes = std::int64_t{1} << 31;

// The memory that one image may take while it is decoded and drawn. The buffers that grow with an image's width are
// made from one row of its samples, at most about 16 bytes a sample (the unpacked samples, their colours, a scaler's
// sums and weights), so a row holds at most a sixteenth of the budget in samples.
inline constexpr std::int64_t kMaxImageBytes = std::int64_t{256} << 20;
inline constexpr std::int64_t kMaxImageRowSamples = kMaxImageBytes / 16;

[[nodiscard]] inline std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

[[nodiscard]] inline std::optional<std::int64_t> checkedMul(std::int64_t a, std::int64_t b) {
  std::int64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// count times elementSize in bytes, or nothing when count is negative, elementSize is not positive, or the product
// overflows or exceeds limit.
[[nodiscard]] inline std::optional<std::size_t> checkedByteSize(std::int64_t count, std::int64_t elementSize,
                                                                std::int64_t limit = kMaxBufferBytes) {
  if (count < 0 || elementSize <= 0) return std::nullopt;
  const auto bytes = checkedMul(count, elementSize);
  if (!bytes || *bytes > limit) return std::nullopt;
  return static_cast<std::size_t>(*bytes);
}

// Whether offset + length stays inside a range of size bytes (all from a file, so any of them may be hostile).
[[nodiscard]] inline bool fitsInside(std::int64_t offset, std::int64_t length, std::int64_t size) {
  if (offset < 0 || length < 0 || size < 0) return false;
  const auto end = checkedAdd(offset, length);
  return end && *end <= size;
}

// Resizes buffer to count elements when checkedByteSize allows it; false, leaving buffer alone, otherwise.
template <typename T>
[[nodiscard]] bool checkedResize(std::vector<T>& buffer, std::int64_t count, std::int64_t limit = kMaxBufferBytes) {
  if (!checkedByteSize(count, static_cast<std::int64_t>(sizeof(T)), limit)) return false;
  buffer.resize(static_cast<std::size_t>(count));
  return true;
}

// Makes a failed allocation outside every AllocationBoundary report "Out of memory" (Internal Error) through error()
// and on standard error, then end the process with status 1. Inside a boundary the allocation throws
// std::bad_alloc, which the boundary's owner catches. Programs install it once at start-up.
void installAllocationFailureHandler();

// Marks, on this thread, work that can fail as a whole when memory runs out (opening a document, drawing a page, a
// job): while one lives, a failed allocation throws std::bad_alloc instead of ending the process. Made inside the
// try block that catches it.
class AllocationBoundary {
 public:
  AllocationBoundary();
  ~AllocationBoundary();
  AllocationBoundary(const AllocationBoundary&) = delete;
  AllocationBoundary& operator=(const AllocationBoundary&) = delete;

  // Whether the calling thread is inside a boundary.
  static bool active();
};
