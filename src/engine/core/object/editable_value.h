#pragma once

class Object;

// An object of the editable model, as values see it: an "editobj" value points at one, and fetching the value gives
// the object's current value. The editable model implements it.
class EditableValue {
 public:
  // A copy of the current value, or null when the object holds none.
  virtual Object currentValue() const = 0;

 protected:
  ~EditableValue() = default;
};
