#pragma once

#include <cstddef>

namespace velto::platform {

// The bytes the process has taken from its allocator and not yet given back, for watching how fast a piece of
// work grows the heap. Safe to call from any thread.
std::size_t AllocatedHeapBytes();

}  // namespace velto::platform
