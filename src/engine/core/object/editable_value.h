#pragma once

#include "engine/core/object/ref.h"

class Object;

// An object of the editable model, as values see it: an "editobj" value points at one, and fetching the value gives
// the object's current value. The editable model implements it.
class EditableValue {
 public:
  // A copy of the current value, or null when the object holds none.
  virtual Object currentValue() const = 0;
  // The object's number and generation in the editable model (the generation is negative for a new object); caches
  // and the optional-content records key such objects by it.
  virtual Ref getRef() const = 0;

 protected:
  ~EditableValue() = default;
};
