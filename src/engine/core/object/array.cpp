#include "engine/core/object/array.h"

#include <algorithm>

void Array::insert(int i, Object item) {
  const int at = std::clamp(i, 0, getLength());
  items_.insert(items_.begin() + at, std::move(item));
}

void Array::remove(int i) {
  if (i >= 0 && i < getLength()) items_.erase(items_.begin() + i);
}

Object Array::get(int i, int recursionDepth) const { return at(i).fetch(xref_, recursionDepth); }

const Object& Array::at(int i) const {
  if (i < 0 || i >= getLength()) return Object::nullObject();
  return items_[static_cast<std::size_t>(i)];
}
