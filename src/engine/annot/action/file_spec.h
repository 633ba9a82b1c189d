#pragma once

#include <optional>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// The file name of a file specification (ISO 32000-1, 7.11): a string, or the first string of a dictionary's "DOS",
// "UF" and "F". The name is the document's text and is never opened here. Nothing, after a warning, for anything
// else.
std::optional<GString> getFileSpecName(const Object& fileSpec);
