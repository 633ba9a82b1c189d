#pragma once

#include "engine/core/object/object.h"

// What the table asks of the writer attached to it: the edited value of an object it holds, and the value that
// names such an object. The writers implement it; the book attaches one after opening and detaches it before
// closing, under the document lock.
class XRefWriterView {
 public:
  // A copy of the writer's current value of the object, or null when it holds none.
  virtual Object getObjectValue(Ref ref) = 0;
  // The value that names the writer's object (an "editobj" value), or null.
  virtual Object getRef(Ref ref) = 0;

 protected:
  ~XRefWriterView() = default;
};
