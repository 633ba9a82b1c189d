#include "platform/memory/heap_usage.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELTO_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef VELTO_HEAP_FROM_SANITIZER
// The sanitizer runtime's own count (every compiler's runtime has it; not every one ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace velto::platform {

std::size_t AllocatedHeapBytes() {
#ifdef VELTO_HEAP_FROM_SANITIZER
  // The sanitizer's allocator serves every malloc, so the C library's arenas know nothing of them.
  return __sanitizer_get_current_allocated_bytes();
#else
  // Small blocks in the arenas and the large ones mapped on their own.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace velto::platform
