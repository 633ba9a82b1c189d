/*
 * Each helper returns a finished Object. Containers are given the address of one Objects table,
 * which hands out a reference for a stored value and resolves it when the font code follows it.
 * Direct values nest in a single expression; a test that needs an indirect object stores it with
 * add and wraps the returned Ref.
 */
#pragma once

// Builds font dictionaries and their streams as values, for the font tests.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ref_resolver.h"
#include "engine/core/stream/mem_stream.h"

namespace fontobj {

// The objects of a test document by reference.
class Objects final : public RefResolver {
 public:
  // An unknown reference gives null, as PDF defines for a missing object. The depth argument is
  // ignored because nothing is followed here.
  Object fetch(Ref ref, int) override {
    auto it = objects_.find(ref);
    return it == objects_.end() ? Object::null() : it->second;
  }
  // Numbers start at 1 because PDF reserves object 0. Equal values added twice get two references.
  Ref add(Object value) {
    const Ref ref{next_++, 0};
    objects_[ref] = std::move(value);
    return ref;
  }

 private:
  std::map<Ref, Object> objects_;
  int next_ = 1;
};

using Entry = std::pair<const char*, Object>;

inline Object dict(Objects& xref, std::initializer_list<Entry> entries) {
  Object d = Object::dict(&xref);
  for (const Entry& e : entries) d.dictAdd(e.first, e.second);
  return d;
}

inline Object array(Objects& xref, std::initializer_list<Object> items) {
  Object a = Object::array(&xref);
  for (const Object& item : items) a.arrayAdd(item);
  return a;
}

inline Object name(const char* n) { return Object::name(n); }
inline Object num(int v) { return Object::integer(v); }
inline Object real(double v) { return Object::real(v); }
inline Object str(const char* s) { return Object::string(GString(s)); }

// The length is read from shared because bytes has been moved from. No Length key is added: the
// extent is passed to the MemStream itself.
inline Object stream(Objects& xref, std::vector<std::uint8_t> bytes, std::initializer_list<Entry> entries = {}) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  const auto length = static_cast<std::int64_t>(shared->size());
  return Object::stream(std::make_unique<MemStream>(shared, 0, length, dict(xref, entries)));
}

inline Object stream(Objects& xref, std::string_view text, std::initializer_list<Entry> entries = {}) {
  return stream(xref, std::vector<std::uint8_t>(text.begin(), text.end()), entries);
}

}  // namespace fontobj
