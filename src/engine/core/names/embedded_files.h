#pragma once

#include <optional>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// One file embedded in the document, as the attachments pane lists it.
struct EmbeddedFile {
  GString name;                        // a text string: "UF", else "F", else the name-tree key, else "?"
  std::optional<GString> description;  // "Desc"
  Object streamRef;                    // the reference to the embedded file stream, unfetched
};

// The files of the "EmbeddedFiles" name tree of the catalog's "Names" dictionary (ISO 32000-1, 7.11.4), in tree
// order. Entries that are no file specification, or whose "EF" holds no stream reference, are left out. names is
// the "Names" value, fetched; references resolve through xref.
std::vector<EmbeddedFile> readEmbeddedFiles(const Object& names, RefResolver* xref);
