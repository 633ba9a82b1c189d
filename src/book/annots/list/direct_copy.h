#pragma once

#include <functional>

#include "engine/core/object/object.h"

class RefResolver;

// A deep copy of value for another file, whose arrays and dictionaries are made with xref. An indirect value is
// copied as what resolve gives for it, unless that is a dictionary or a stream or an object that is being copied
// above it: those copy to null, as streams do. Array elements that copy to null stay as null; dictionary entries
// that copy to null are left out.
Object CopyDirectObject(const Object& value, RefResolver* xref, const std::function<Object(const Object&)>& resolve);
