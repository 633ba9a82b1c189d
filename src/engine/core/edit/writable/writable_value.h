#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object/object.h"

class XEditObj;
class XVeltoWriter;

// One step from a value down into a direct value inside it: a dictionary key or an array index.
using ValueStep = std::variant<std::string, int>;

// Where a value lives: the nearest indirect object that holds it (a reference or an editobj value) and the steps
// from that object's value down to it. Only indirect objects can be replaced in the writer, so a direct value is
// changed by replacing the object that holds it.
struct ValueLocation {
  Object holder;
  std::vector<ValueStep> path;

  // The location of an indirect value: itself, no steps.
  static ValueLocation of(const Object& indirect) { return {indirect, {}}; }
  // The location of the value stored at step inside the value at this location; an indirect one is its own holder.
  ValueLocation inside(const Object& stored, ValueStep step) const;
  bool operator==(const ValueLocation& other) const;
};

// Whether two values name the same object: the same editobj, or object numbers above 0 that are equal (a
// reference's number, an editobj's num); generations are not compared.
bool sameObject(const Object& a, const Object& b);
// The number and generation that an indirect value names; none for any other value.
Ref refOf(const Object& value);

// The value that stored stands for as the writer sees it now: the writer's value for an object it holds, else the
// document's.
Object fetchCurrent(XVeltoWriter& writer, const Object& stored);

// The value at location as it stands now, following the steps from the holder's current value.
Object fetchAt(XVeltoWriter& writer, const ValueLocation& location);

// Copies sharing the items: a change to the copy leaves the original whole for readers that still hold it.
Object copyDict(const Object& dict);
Object copyArray(const Object& array);

// Replaces the object's dictionary by a changed copy and marks the object modified; false when it holds none.
bool changeDict(XEditObj& object, const std::function<void(Dict&)>& change);
// The same for the dictionary at location, rebuilding the direct values on the way down; false when the holder
// cannot be made modifiable or the steps lead to no dictionary.
bool changeDictAt(XVeltoWriter& writer, const ValueLocation& location, const std::function<void(Dict&)>& change);
