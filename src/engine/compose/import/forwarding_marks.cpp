/*
 * Keeps, for each source table, the marks of copied objects, a flag that its pages were all
 * marked, and a cache of page-tree nodes. The three share one lifetime, and reset clears them
 * together.
 */
#include "engine/compose/import/forwarding_marks.h"

#include "engine/core/object/editable_value.h"
#include "engine/core/xref/xref.h"

ForwardingMarks::Mark ForwardingMarks::get(const XRef* source, int num) const {
  const auto table = marks_.find(source);
  if (table == marks_.end()) return {};
  const auto it = table->second.find(num);
  return it == table->second.end() ? Mark{} : it->second;
}

void ForwardingMarks::set(const XRef* source, int num, Mark mark) {
  if (mark.num == 0) {
    if (auto table = marks_.find(source); table != marks_.end()) table->second.erase(num);
    return;
  }
  marks_[source][num] = mark;
}

void ForwardingMarks::reset(const XRef* source) {
  if (source) {
    marks_.erase(source);
    // A flag left behind without its marks would make dropUnforwardedPages return early and leave
    // the pages unmarked.
    pagesMarked_.erase(source);
    nodes_.erase(source);
  } else {
    marks_.clear();
    pagesMarked_.clear();
    nodes_.clear();
  }
}

const Object& ForwardingMarks::node(XRef* source, const Object& ref) {
  int num = 0;
  if (ref.isRef()) {
    num = ref.getRefNum();
  } else if (const EditableValue* edited = ref.getEditObj()) {
    num = edited->getRef().num;
  }
  if (num <= 0) return Object::nullObject();
  auto& table = nodes_[source];
  auto it = table.find(num);
  // The value is fetched on the first request only; references to map elements survive rehashing,
  // so the result holds until reset.
  if (it == table.end()) it = table.emplace(num, ref.fetch(source)).first;
  return it->second;
}
