#pragma once

#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/object/object.h"

class XRef;

// Where the objects of a source document went while they are copied into another one, by source table and object
// number: not copied yet (0), copied as the destination's object num (generation -1 for an object of its writer),
// mapped onto a destination page, or dropped, which imports references to it as null. Reset before and after a
// copy out of the destination's own document.
class ForwardingMarks {
 public:
  struct Mark {
    int num = 0;
    int gen = 0;
    bool copied() const { return num > 0; }
    bool dropped() const { return num == kDropped && gen == -1; }
  };

  static constexpr int kDropped = INT_MAX;
  static constexpr Mark kDroppedMark{kDropped, -1};

  Mark get(const XRef* source, int num) const;
  void set(const XRef* source, int num, Mark mark);
  // Whether every page of the source was marked since its marks were last reset, so that a copy of many pages
  // marks them once.
  bool pagesMarked(const XRef* source) const { return pagesMarked_.contains(source); }
  void setPagesMarked(const XRef* source) { pagesMarked_.insert(source); }
  // The source's page-tree node that ref names, fetched once while the marks last: copies of many pages walk the
  // same ancestors for every page.
  const Object& node(XRef* source, const Object& ref);
  // Forgets the marks of one source; of every source when null.
  void reset(const XRef* source = nullptr);

 private:
  std::unordered_map<const XRef*, std::unordered_map<int, Mark>> marks_;
  std::unordered_set<const XRef*> pagesMarked_;
  std::unordered_map<const XRef*, std::unordered_map<int, Object>> nodes_;
};
