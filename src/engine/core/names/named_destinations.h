#pragma once

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// The document's named destinations (ISO 32000-1, 12.3.2.3): the catalog's "Dests" dictionary and the "Dests" name
// tree of its "Names" dictionary. Answers the explicit destination a name stands for; turning it into a link target
// is the annotation layer's work. Reads the document only, so threads may share it under the document lock.
class NamedDestinations {
 public:
  // dests: the catalog's "Dests" value, fetched; nameTree: the "Dests" entry of its "Names" dictionary, fetched.
  // Either may be null. References resolve through xref.
  NamedDestinations(Object dests, Object nameTree, RefResolver* xref);

  // The destination array that name stands for (a dictionary's "D" array is taken), or null after a warning when
  // the name is missing or its value is no destination.
  Object find(const GString& name) const;

 private:
  Object lookUp(const GString& name) const;

  Object dests_;
  Object nameTree_;
  RefResolver* xref_;
};
