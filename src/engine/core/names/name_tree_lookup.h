#pragma once

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// The value that key names in the name tree below root (ISO 32000-1, 7.9.6), fetched, or null when it has none.
// Keys compare as the characters of text strings, as trees are sorted. A kid whose "Limits" hold the key is searched
// first; after a miss the other kids are searched too, since trees that mix UTF-16 and byte keys are often sorted
// by bytes, so their limits mislead. Cyclic and very deep trees end the search.
Object lookUpNameTree(const Object& root, const GString& key, RefResolver* xref);
