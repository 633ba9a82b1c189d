#include "engine/core/names/name_tree_lookup.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/text/text_string.h"

namespace {

// Real trees are a few levels deep; a chain of nodes beyond this is damage or an attack.
constexpr int kMaxTreeDepth = 256;

class NameTreeSearch {
 public:
  NameTreeSearch(const GString& key, RefResolver* xref) : xref_(xref) { key_.init(key); }

  Object search(const Object& node, int depth) {
    if (!node.isDict() || depth > kMaxTreeDepth) return Object::null();
    Object names = node.dictLookup("Names");
    if (names.isArray()) return searchLeaf(names);
    Object kids = node.dictLookup("Kids");
    if (!kids.isArray()) return Object::null();
    return searchKids(kids, depth);
  }

 private:
  Object searchLeaf(const Object& names) const {
    const int length = names.arrayGetLength();
    for (int i = 0; i + 1 < length; i += 2) {
      Object name = names.arrayGet(i);
      if (name.isString() && compareKeyWithTextString(key_, name.getString()) == 0) return names.arrayGet(i + 1);
    }
    return Object::null();
  }

  Object searchKids(const Object& kids, int depth) {
    std::vector<Object> fitting, others;
    for (int i = 0; i < kids.arrayGetLength(); ++i) {
      Object kidRef = kids.arrayGetNF(i);
      if (kidRef.isRef() && !visited_.insert(kidRef.getRef()).second) continue;
      Object kid = kidRef.fetch(xref_);
      if (!kid.isDict()) continue;
      (limitsHoldKey(kid) ? fitting : others).push_back(std::move(kid));
    }
    for (auto* group : {&fitting, &others}) {
      for (const Object& kid : *group) {
        Object found = search(kid, depth + 1);
        if (!found.isNull()) return found;
      }
    }
    return Object::null();
  }

  bool limitsHoldKey(const Object& kid) const {
    Object limits = kid.dictLookup("Limits");
    if (!limits.isArray() || limits.arrayGetLength() < 2) return false;
    Object low = limits.arrayGet(0), high = limits.arrayGet(1);
    return low.isString() && high.isString() && compareKeyWithTextString(key_, low.getString()) >= 0 &&
           compareKeyWithTextString(key_, high.getString()) <= 0;
  }

  TextStringReader key_;
  RefResolver* xref_;
  std::unordered_set<Ref> visited_;
};

}  // namespace

Object lookUpNameTree(const Object& root, const GString& key, RefResolver* xref) {
  return NameTreeSearch(key, xref).search(root, 0);
}
