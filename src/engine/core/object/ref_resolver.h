#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/object/ref.h"

class Object;

// What values need of the cross-reference table: the object that a reference names. The table implements it (so
// can a test). recursionDepth counts the fetches in progress, so that a chain of references that leads back to
// itself ends.
class RefResolver {
 public:
  // The object, or null when it is missing or damaged.
  virtual Object fetch(Ref ref, int recursionDepth) = 0;

  // Where the first "endstream" at or after streamStart begins, when the table knows it (a rebuilt table records
  // them); the parser then trusts it over the stream's Length.
  virtual std::optional<std::int64_t> streamEnd(std::int64_t streamStart) const {
    (void)streamStart;
    return std::nullopt;
  }

 protected:
  ~RefResolver() = default;
};
