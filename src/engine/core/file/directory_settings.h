#pragma once

#include <string_view>

#include "engine/core/base/gstring.h"

// The two process-wide folders of the engine: the home folder (the program's own, set at start-up) and the folder
// for temporary files (set at start-up and by the configuration's "tempDir"). They are written before documents open
// and only read afterwards; a mutex keeps a late write from tearing a read.

// The home setting when set, else $HOME when set, else ".".
GString getHomeDir();
// An empty text changes nothing.
void setHomeDir(std::string_view path);

// An empty text changes nothing.
void setTempDir(std::string_view path);
// The temporary-folder setting; empty when unset.
GString getTempDir();
