#pragma once

#include "engine/core/object/ref.h"

class Object;

// What values need of the cross-reference table: the object that a reference names. The table implements it (so
// can a test). recursionDepth counts the fetches in progress, so that a chain of references that leads back to
// itself ends.
class RefResolver {
 public:
  // The object, or null when it is missing or damaged.
  virtual Object fetch(Ref ref, int recursionDepth) = 0;

 protected:
  ~RefResolver() = default;
};
