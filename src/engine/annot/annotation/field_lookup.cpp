#include <set>

#include "engine/annot/annotation/annot.h"

namespace {

// No real form nests its fields this deep; a deeper chain is damage.
constexpr int kMaxFieldDepth = 100;

}  // namespace

Object fieldLookup(const Dict& field, const Object& acroForm, std::string_view key) {
  return fieldLookup(field, acroForm.isDict() ? acroForm.getDict() : nullptr, key);
}

Object fieldLookup(const Dict& field, const Dict* acroForm, std::string_view key) {
  const Dict* current = &field;
  Object parent;  // keeps the dictionary that current points into alive
  std::set<Ref> visited;
  for (int depth = 0; depth < kMaxFieldDepth; ++depth) {
    if (Object value = current->lookup(key); !value.isNull()) return value;
    const Object parentRef = current->lookupNF("Parent");
    if (parentRef.isIndirect()) {
      const Ref ref = parentRef.isRef() ? parentRef.getRef() : parentRef.getEditObj()->getRef();
      if (!visited.insert(ref).second) break;
    }
    Object next = current->lookup("Parent");
    if (!next.isDict()) break;
    parent = std::move(next);
    current = parent.getDict();
  }
  return acroForm ? acroForm->lookup(key) : Object::null();
}
