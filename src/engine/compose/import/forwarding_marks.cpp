#include "engine/compose/import/forwarding_marks.h"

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
  } else {
    marks_.clear();
  }
}
