#include "engine/annot/action/file_spec.h"

#include "engine/core/base/error.h"

std::optional<GString> getFileSpecName(const Object& fileSpec) {
  if (fileSpec.isString()) return fileSpec.getString();
  if (fileSpec.isDict()) {
    for (const char* key : {"DOS", "UF", "F"}) {
      const Object name = fileSpec.dictLookup(key);
      if (name.isString()) return name.getString();
    }
  }
  error(errSyntaxWarning, -1, "Illegal file spec in link");
  return std::nullopt;
}
