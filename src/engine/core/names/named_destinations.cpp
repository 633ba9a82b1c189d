#include "engine/core/names/named_destinations.h"

#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/names/name_tree_lookup.h"

NamedDestinations::NamedDestinations(Object dests, Object nameTree, RefResolver* xref)
    : dests_(std::move(dests)), nameTree_(std::move(nameTree)), xref_(xref) {}

Object NamedDestinations::lookUp(const GString& name) const {
  if (dests_.isDict()) {
    Object value = dests_.dictLookup(name.view());
    if (!value.isNull()) return value;
  }
  if (nameTree_.isDict()) return lookUpNameTree(nameTree_, name, xref_);
  return Object::null();
}

Object NamedDestinations::find(const GString& name) const {
  Object value = lookUp(name);
  if (value.isArray()) return value;
  if (value.isDict()) {
    Object dest = value.dictLookup("D");
    if (dest.isArray()) return dest;
  }
  error(errSyntaxWarning, -1, "Bad named destination value");
  return Object::null();
}
