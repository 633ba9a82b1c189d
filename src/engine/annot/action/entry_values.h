#pragma once

#include <optional>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// Reading the raw entries of action and annotation dictionaries.

// The object that an unresolved entry names: a reference, or an object of the editable model; nothing for a direct
// value.
std::optional<Ref> referenceOf(const Object& raw);

// The whole decoded content of a stream value (scripts, for instance); empty for anything else.
GString readStreamText(const Object& stream);

// A resolved integer or real truncated to an int, cut into the int range; nothing for another kind or NaN.
std::optional<int> truncatedInt(const Object& number);
