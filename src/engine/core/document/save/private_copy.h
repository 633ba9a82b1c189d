#pragma once

#include "engine/core/base/gstring.h"

// A private copy of the bytes of the file open as source, in a file of its own inside folder that has no name there:
// it goes when its descriptor is closed, also when the program is killed. A reflink clone where the file system
// offers one, else the bytes copied. The copy's descriptor, open for reading, or -1.
int makePrivateCopy(int source, const GString& folder);
