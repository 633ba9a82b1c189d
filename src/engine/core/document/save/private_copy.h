#pragma once

#include <cstdint>

#include "engine/core/base/gstring.h"

class Stream;

// A private copy of the bytes of the file open as source, in a file of its own inside folder that has no name there:
// it goes when its descriptor is closed, also when the program is killed. A reflink clone where the file system
// offers one, else the bytes copied. The copy's descriptor, open for reading, or -1.
int makePrivateCopy(int source, const GString& folder);
// The private copy open as copy made to hold what a file holds after update was appended to it at offset: cut to
// offset, then update written there. False when a write fails, the copy then no longer whole.
bool extendPrivateCopy(int copy, std::int64_t offset, Stream& update);
