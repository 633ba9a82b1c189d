/*
 * Changes dictionaries by replacement: the value of an indirect object is copied along the path to
 * the dictionary, the copy is changed and then put in the object's place. Whoever still holds the
 * old value sees no change. A ValueLocation says where a value lies, the fetch functions read
 * through the writer first and the document second, and changeDict() and changeDictAt() share one
 * recursive copy that reports a wrong path as none.
 */
#include "engine/core/edit/writable/writable_value.h"

#include <span>
#include <utility>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// value with change applied to the dictionary that path leads to; none when the path leads elsewhere.
Object changedCopy(const Object& value, std::span<const ValueStep> path, const std::function<void(Dict&)>& change) {
  if (path.empty()) {
    if (!value.isDict()) return Object();
    Object copy = copyDict(value);
    change(*copy.getDict());
    return copy;
  }
  if (const auto* key = std::get_if<std::string>(&path.front())) {
    if (!value.isDict()) return Object();
    // Goes down before copying anything, so the change runs once, at the end of the path, and not
    // at all when a step fails. Only the containers on the path are copied; their other entries
    // are shared. A path may not cross a reference: the value is looked up unfetched, so a
    // reference is neither dictionary nor array and gives none.
    Object child = changedCopy(value.dictLookupNF(*key), path.subspan(1), change);
    if (child.isNone()) return child;
    Object copy = copyDict(value);
    copy.getDict()->set(*key, std::move(child));
    return copy;
  }
  const int index = std::get<int>(path.front());
  if (!value.isArray() || index < 0 || index >= value.arrayGetLength()) return Object();
  Object child = changedCopy(value.arrayGetNF(index), path.subspan(1), change);
  if (child.isNone()) return child;
  Object copy = copyArray(value);
  // Removing and inserting at the same index keeps the order and length of the array.
  copy.getArray()->remove(index);
  copy.getArray()->insert(index, std::move(child));
  return copy;
}

// Marking would turn a new object into a changed one, which the writers number differently.
void replaceValue(XEditObj& object, Object value) {
  object.setObject(std::move(value));
  // The value is replaced in either case; only the mark is left out for a new object.
  if (object.state != XEditObj::kNew) object.markModified();
}

}  // namespace

ValueLocation ValueLocation::inside(const Object& stored, ValueStep step) const {
  // Steps start afresh at an indirect value. Under holder 5 with path "A", a direct value at "D"
  // gives holder 5 with "A", "D", while a reference to 9 gives holder 9 with no steps.
  if (stored.isIndirect()) return of(stored);
  ValueLocation location{holder, path};
  location.path.push_back(std::move(step));
  return location;
}

bool ValueLocation::operator==(const ValueLocation& other) const {
  // The holders must be indirect to be equal, so two locations without a holder do not match.
  return sameObject(holder, other.holder) && path == other.path;
}

Ref refOf(const Object& value) {
  if (value.isRef()) return value.getRef();
  if (const EditableValue* edited = value.getEditObj()) return edited->getRef();
  return Ref::none();
}

bool sameObject(const Object& a, const Object& b) {
  // Settled by identity first, so an editobj matches itself whatever its number; below, numbers of
  // 0 or less match nothing.
  if (a.isEditObj() && b.isEditObj() && a.getEditObj() == b.getEditObj()) return true;
  if (!a.isIndirect() || !b.isIndirect()) return false;
  const int numA = refOf(a).num, numB = refOf(b).num;
  return numA > 0 && numA == numB;
}

Object fetchCurrent(XVeltoWriter& writer, const Object& stored) {
  // The writer is asked first, because the document would still give the value from before the
  // edit.
  if (stored.isRef() && writer.findObject(stored.getRefNum())) return writer.getObjectValue(stored.getRef());
  PDFDoc* doc = writer.getDoc();
  return stored.fetch(doc ? doc->getXRef() : nullptr);
}

Object fetchAt(XVeltoWriter& writer, const ValueLocation& location) {
  Object value = fetchCurrent(writer, location.holder);
  for (const ValueStep& step : location.path) {
    if (const auto* key = std::get_if<std::string>(&step)) {
      value = value.dictLookupNF(*key);
    } else {
      value = value.arrayGetNF(std::get<int>(step));
    }
  }
  return value;
}

Object copyDict(const Object& dict) {
  Object copy = Object::dict(dict.isDict() ? dict.getDict()->getXRef() : nullptr);
  // A value that is no dictionary gives an empty one, not none, so changedCopy() tests the type
  // before it copies.
  if (!dict.isDict()) return copy;
  for (const auto& [key, value] : *dict.getDict()) copy.dictAdd(key, value);
  return copy;
}

Object copyArray(const Object& array) {
  Object copy = Object::array(array.isArray() ? array.getArray()->getXRef() : nullptr);
  if (!array.isArray()) return copy;
  for (const Object& item : *array.getArray()) copy.arrayAdd(item);
  return copy;
}

bool changeDict(XEditObj& object, const std::function<void(Dict&)>& change) {
  Object copy = changedCopy(object.currentValue(), {}, change);
  // The object has not been replaced or marked yet, so a false answer leaves it as it was.
  if (copy.isNone()) return false;
  replaceValue(object, std::move(copy));
  return true;
}

bool changeDictAt(XVeltoWriter& writer, const ValueLocation& location, const std::function<void(Dict&)>& change) {
  // Any step on the path lies inside the holder's value, so the holder is the one object that must
  // be made modifiable.
  XEditObj* object = writer.resolve(location.holder);
  if (!object) return false;
  Object copy = changedCopy(object->currentValue(), location.path, change);
  if (copy.isNone()) return false;
  replaceValue(*object, std::move(copy));
  return true;
}
