// One user action over the selected page: its appearances are built, its entries dated and its change records
// made once, at its end, however many edits it made.

#include <algorithm>
#include <utility>

#include "book/annots/list/annot_list.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/writer/velto_writer.h"

namespace {

// An area of no size stands for the whole page and never merges.
bool hasArea(const AnnotChange& c) { return c.x1 != c.x2 && c.y1 != c.y2; }

}  // namespace

void CPDFAnnotList::BeginAction() {
  ++actionDepth_;
  BeginDeferredAppearances();
}

void CPDFAnnotList::EndAction() {
  if (actionDepth_ == 0) return;
  // The appearances are built while the action still gathers, so their records join those of the edits.
  EndDeferredAppearances();
  if (actionDepth_ > 1) {
    --actionDepth_;
    return;
  }
  actionDated_.clear();
  actionDateWritten_.clear();
  actionDepth_ = 0;
  std::vector<ActionChange> gathered;
  gathered.swap(actionChanges_);
  for (const ActionChange& c : gathered) {
    AddChange(c.change.page, c.change.kind, c.change.x1, c.change.y1, c.change.x2, c.change.y2);
  }
}

void CPDFAnnotList::NoteDateWritten(Ref ref) {
  if (actionDepth_ == 0) return;
  if (std::find(actionDateWritten_.begin(), actionDateWritten_.end(), ref) == actionDateWritten_.end()) {
    actionDateWritten_.push_back(ref);
  }
}

bool CPDFAnnotList::gatherChange(const Annot& entry, const AnnotChange& change) {
  if (actionDepth_ == 0 || !hasArea(change) || entry.getRef().num <= 0) return false;
  const Ref ref = entry.getRef();
  const auto same = std::find_if(actionChanges_.begin(), actionChanges_.end(), [&](const ActionChange& c) {
    return c.ref == ref && c.change.kind == change.kind && c.change.page == change.page;
  });
  if (same == actionChanges_.end()) {
    actionChanges_.push_back({ref, change});
    return true;
  }
  AnnotChange& c = same->change;
  c.x1 = std::min(c.x1, change.x1);
  c.y1 = std::min(c.y1, change.y1);
  c.x2 = std::max(c.x2, change.x2);
  c.y2 = std::max(c.y2, change.y2);
  return true;
}

void CPDFAnnotList::forgetPending(const Annot& entry) {
  std::erase_if(deferred_, [&](const DeferredAppearance& d) { return d.entry == &entry; });
}
