#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/object.h"

class XEditObj;
class XVeltoWriter;

// A node of a name tree as an edit sees it: the value as its parent stores it (a reference, an editobj value or a
// direct dictionary) and where it lives, so that a direct node is changed through the object that holds it.
struct NameTreeNode {
  Object stored;
  ValueLocation location;

  static NameTreeNode indirect(const Object& value) { return {value, ValueLocation::of(value)}; }
};

// One pair of a leaf: the value as stored, the leaf, and the position of the key in the leaf's "Names".
struct NameTreeEntry {
  Object value;
  NameTreeNode leaf;
  int position = -1;
  GString key;
};

// Reading and editing name trees (ISO 32000-1, 7.9.6) through a writer: the writer's document fetches, and its
// modifiable objects take the changes. Keys are text strings compared as decoded characters; new keys are written
// as UTF-16. Every walk keeps the nodes it entered, so kids that lead back end it.
class NameTree {
 public:
  // Trees nested deeper than this are damage.
  static constexpr int kMaxDepth = 256;

  // The first pair in tree order whose key is key (any key when null) and, when a file name is given as bytes or
  // text, whose value's "UF" or "F" equals it. counter grows by one for every string key passed over.
  static bool findByName(XVeltoWriter& writer, const NameTreeNode& root, const std::u16string* key,
                         const GString* fileName, const std::u16string* fileText, NameTreeEntry& found, int& counter);
  // The pair at index, counting string keys from 0 in tree order; with index -1 nothing is found and counter ends
  // at the number of pairs.
  static bool findByIndex(XVeltoWriter& writer, const NameTreeNode& root, int& counter, int index,
                          NameTreeEntry& found);

  // Inserts the pair into the leaf where key sorts, after an equal key already there, and widens the "Limits" on
  // the way; the value, or null when the leaf cannot be changed.
  static Object insert(XVeltoWriter& writer, const NameTreeNode& root, std::u16string_view key, Object value);
  // Deletes the file specification of the entry with its embedded file and thumbnail, and takes the pair out of its
  // leaf. "Limits" stay as they were, which readers accept. False when the value names no object.
  static bool removeEntry(XVeltoWriter& writer, const NameTreeEntry& entry);

  // A new file specification object; names are written only when given, the description only when not empty.
  static XEditObj* makeFilespec(XVeltoWriter& writer, const GString* fileName, const std::u16string* fileText,
                                const std::u16string* description, Object embeddedFile);

  static bool sameObject(const Object& a, const Object& b) { return ::sameObject(a, b); }
};
