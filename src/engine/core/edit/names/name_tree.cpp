#include "engine/core/edit/names/name_tree.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

struct Kid {
  NameTreeNode node;
  Object dict;
};

// The nodes a walk has entered. Direct nodes cannot lead back, indirect ones are entered once.
class NodeWalk {
 public:
  explicit NodeWalk(XVeltoWriter& writer) : writer_(writer) {}

  bool enter(const Object& stored, int depth) {
    if (depth > NameTree::kMaxDepth) return false;
    return !stored.isIndirect() || visited_.insert(refOf(stored)).second;
  }

  Object fetch(const Object& stored) { return fetchCurrent(writer_, stored); }
  // The node's dictionary as it stands now: a direct node is read again through its holder, since an earlier edit
  // may have replaced the value that its parent stored.
  Object fetchNode(const NameTreeNode& node) {
    return node.stored.isIndirect() ? fetch(node.stored) : fetchAt(writer_, node.location);
  }

  // The kids of the node whose dictionary is dict that are dictionaries, each with its location.
  std::vector<Kid> kidsOf(const NameTreeNode& node, const Object& dict) {
    std::vector<Kid> kids;
    const Object stored = dict.dictLookupNF("Kids");
    const Object array = stored.isIndirect() ? fetch(stored) : stored;
    if (!array.isArray()) return kids;
    const ValueLocation arrayLocation = node.location.inside(stored, std::string("Kids"));
    for (int i = 0; i < array.arrayGetLength(); ++i) {
      Object item = array.arrayGetNF(i);
      Object kid = fetch(item);
      if (!kid.isDict()) continue;
      ValueLocation location = arrayLocation.inside(item, i);
      kids.push_back({{std::move(item), std::move(location)}, std::move(kid)});
    }
    return kids;
  }

  XVeltoWriter& writer() { return writer_; }

 private:
  XVeltoWriter& writer_;
  std::unordered_set<Ref> visited_;
};

class EntrySearch {
 public:
  EntrySearch(XVeltoWriter& writer, NameTreeEntry& found, int& counter)
      : walk_(writer), found_(found), counter_(counter) {}

  // Ends at the first pair that matches answers true; matches sees the key and the value as stored.
  template <typename Matches>
  bool search(const NameTreeNode& node, int depth, const Matches& matches) {
    if (!walk_.enter(node.stored, depth)) return false;
    const Object dict = walk_.fetchNode(node);
    if (!dict.isDict()) return false;
    if (const Object names = dict.dictLookup("Names"); names.isArray()) {
      for (int i = 0; i + 1 < names.arrayGetLength(); i += 2) {
        const Object key = names.arrayGetNF(i);
        if (!key.isString()) continue;
        Object value = names.arrayGetNF(i + 1);
        if (matches(key.getString(), value)) {
          found_ = {std::move(value), node, i, key.getString()};
          return true;
        }
        ++counter_;
      }
    }
    for (const Kid& kid : walk_.kidsOf(node, dict)) {
      if (search(kid.node, depth + 1, matches)) return true;
    }
    return false;
  }

  NodeWalk& walk() { return walk_; }

 private:
  NodeWalk walk_;
  NameTreeEntry& found_;
  int& counter_;
};

bool fileNameMatches(NodeWalk& walk, const Object& value, const GString* fileName, const std::u16string* fileText) {
  if (!fileName && !fileText) return true;
  const Object filespec = walk.fetch(value);
  for (const char* key : {"UF", "F"}) {
    const Object name = filespec.dictLookup(key);
    if (!name.isString()) continue;
    if (fileName && name.getString() == *fileName) return true;
    if (fileText && textStringCompareWide(name.getString(), *fileText) == 0) return true;
  }
  return false;
}

// Where a new key belongs: the last leaf whose range starts at or before it (the first leaf when it sorts before
// everything) and the position of the key after which it goes (-2: it opens the leaf).
class InsertPointSearch {
 public:
  InsertPointSearch(XVeltoWriter& writer, std::u16string_view key) : walk_(writer), key_(key) {}

  void visit(const NameTreeNode& node, const Object& dict, int depth) {
    if (const Object names = dict.dictLookup("Names"); names.isArray()) visitPairs(node, names);
    for (const Kid& kid : walk_.kidsOf(node, dict)) {
      const Object limits = kid.dict.dictLookup("Limits");
      if (!limits.isArray()) continue;
      const Object low = limits.arrayGetLength() > 0 ? limits.arrayGet(0) : Object::null();
      const bool startsAfter = low.isString() && textStringCompareWide(low.getString(), key_) < 0;
      if (startsAfter && leaf) return;
      if (walk_.enter(kid.node.stored, depth + 1)) visit(kid.node, kid.dict, depth + 1);
      if (startsAfter) return;
    }
  }

  std::optional<NameTreeNode> leaf;
  int after = -2;

 private:
  void visitPairs(const NameTreeNode& node, const Object& names) {
    for (int i = 0; i + 1 < names.arrayGetLength(); i += 2) {
      const Object key = names.arrayGetNF(i);
      if (!key.isString()) continue;
      const int order = textStringCompareWide(key.getString(), key_);
      if (order < 0) {
        if (!leaf) leaf = node;
        return;
      }
      leaf = node;
      after = i;
      if (order == 0) return;
    }
  }

  NodeWalk walk_;
  std::u16string_view key_;
};

// Widens the "Limits" of the target leaf and of every node above it whose kid widened, for key.
class LimitsExtension {
 public:
  LimitsExtension(XVeltoWriter& writer, std::u16string_view key, const NameTreeNode& target)
      : walk_(writer), key_(key), target_(target) {}

  // Whether the node's limits changed.
  bool extend(const NameTreeNode& node, int depth) {
    if (!(node.location == target_.location)) {
      if (!walk_.enter(node.stored, depth)) return false;
      bool kidChanged = false;
      for (const Kid& kid : walk_.kidsOf(node, walk_.fetchNode(node))) {
        if (extend(kid.node, depth + 1)) {
          kidChanged = true;
          break;
        }
      }
      if (!kidChanged) return false;
    }
    // The root has no limits.
    return depth > 0 && widen(node);
  }

 private:
  bool widen(const NameTreeNode& node) {
    const Object limits = walk_.fetchNode(node).dictLookup("Limits");
    if (!limits.isArray() || limits.arrayGetLength() < 2) return false;
    const Object low = limits.arrayGet(0), high = limits.arrayGet(1);
    const bool below = low.isString() && textStringCompareWide(low.getString(), key_) < 0;
    const bool above = !below && high.isString() && textStringCompareWide(high.getString(), key_) > 0;
    if (!below && !above) return false;
    const GString key = unicodeToTextString(key_, "UCS-2");
    return changeDictAt(walk_.writer(), node.location, [&](Dict& dict) {
      Object widened = Object::array(dict.getXRef());
      widened.arrayAdd(below ? Object::string(key) : low);
      widened.arrayAdd(below ? high : Object::string(key));
      dict.set("Limits", std::move(widened));
    });
  }

  NodeWalk walk_;
  std::u16string_view key_;
  const NameTreeNode& target_;
};

}  // namespace

bool NameTree::findByName(XVeltoWriter& writer, const NameTreeNode& root, const std::u16string* key,
                          const GString* fileName, const std::u16string* fileText, NameTreeEntry& found, int& counter) {
  EntrySearch search(writer, found, counter);
  return search.search(root, 0, [&](const GString& name, const Object& value) {
    if (key && textStringCompareWide(name, *key) != 0) return false;
    return fileNameMatches(search.walk(), value, fileName, fileText);
  });
}

bool NameTree::findByIndex(XVeltoWriter& writer, const NameTreeNode& root, int& counter, int index,
                           NameTreeEntry& found) {
  EntrySearch search(writer, found, counter);
  return search.search(root, 0, [&](const GString&, const Object&) { return counter == index; });
}

Object NameTree::insert(XVeltoWriter& writer, const NameTreeNode& root, std::u16string_view key, Object value) {
  InsertPointSearch point(writer, key);
  NodeWalk walk(writer);
  if (walk.enter(root.stored, 0)) {
    if (const Object dict = walk.fetchNode(root); dict.isDict()) point.visit(root, dict, 0);
  }
  const NameTreeNode leaf = point.leaf ? *point.leaf : root;
  const int at = point.leaf ? point.after + 2 : 0;
  const GString keyString = unicodeToTextString(key, "UCS-2");
  const bool changed = changeDictAt(writer, leaf.location, [&](Dict& dict) {
    const Object old = dict.lookup("Names");
    Object names = old.isArray() ? copyArray(old) : Object::array(dict.getXRef());
    const int position = std::min(at, names.arrayGetLength() & ~1);
    names.getArray()->insert(position, value);
    names.getArray()->insert(position, Object::string(keyString));
    dict.set("Names", std::move(names));
  });
  if (!changed) return Object::null();
  LimitsExtension(writer, key, leaf).extend(root, 0);
  return value;
}

bool NameTree::removeEntry(XVeltoWriter& writer, const NameTreeEntry& entry) {
  if (!entry.value.isIndirect()) return false;
  const Object filespec = fetchCurrent(writer, entry.value);
  if (filespec.isDict()) {
    if (const Object file = filespec.dictLookup("EF").dictLookupNF("F"); file.isIndirect()) writer.deleteObject(file);
    if (const Object thumb = filespec.dictLookupNF("Thumb"); thumb.isIndirect()) writer.deleteObject(thumb);
  }
  writer.deleteObject(entry.value);
  changeDictAt(writer, entry.leaf.location, [&](Dict& dict) {
    const Object old = dict.lookup("Names");
    if (!old.isArray()) return;
    Object names = copyArray(old);
    int position = entry.position;
    if (position < 0 || !sameObject(names.arrayGetNF(position + 1), entry.value)) {
      // The leaf changed since the entry was found: the first pair naming the object.
      position = -1;
      for (int i = 1; i < names.arrayGetLength() && position < 0; i += 2) {
        if (sameObject(names.arrayGetNF(i), entry.value)) position = i - 1;
      }
    }
    if (position < 0) return;
    names.getArray()->remove(position + 1);
    names.getArray()->remove(position);
    dict.set("Names", std::move(names));
  });
  return true;
}

XEditObj* NameTree::makeFilespec(XVeltoWriter& writer, const GString* fileName, const std::u16string* fileText,
                                 const std::u16string* description, Object embeddedFile) {
  RefResolver* xref = writer.getDoc() ? writer.getDoc()->getXRef() : nullptr;
  Object filespec = Object::dict(xref);
  filespec.dictAdd("Type", Object::name("Filespec"));
  Object files = Object::dict(xref);
  files.dictAdd("F", std::move(embeddedFile));
  filespec.dictAdd("EF", std::move(files));
  if (fileName) filespec.dictAdd("F", Object::string(*fileName));
  if (fileText) filespec.dictAdd("UF", Object::string(unicodeToTextString(*fileText, "UCS-2")));
  if (description && !description->empty()) {
    filespec.dictAdd("Desc", Object::string(unicodeToTextString(*description)));
  }
  return writer.newObject(std::move(filespec));
}
