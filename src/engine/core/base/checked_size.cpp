/*
 * Decides what a failed allocation becomes, an exception or the end of the process, from a
 * per-thread count of live boundaries that the new-handler consults.
 */
#include "engine/core/base/checked_size.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/base/error.h"

namespace {

// A count and not a flag, so leaving an inner boundary keeps the outer one active.
thread_local int boundaryDepth = 0;

void allocationFailed() {
  if (boundaryDepth > 0) throw std::bad_alloc();
  constexpr const char* kMessage = "Out of memory";
  std::set_new_handler(nullptr);  // a failure while reporting ends the process at once
  error(errInternal, -1, kMessage);
  std::fputs(kMessage, stderr);
  std::fputc('\n', stderr);
  std::_Exit(1);
}

}  // namespace

void installAllocationFailureHandler() { std::set_new_handler(allocationFailed); }

AllocationBoundary::AllocationBoundary() { ++boundaryDepth; }

AllocationBoundary::~AllocationBoundary() { --boundaryDepth; }

bool AllocationBoundary::active() { return boundaryDepth > 0; }
