/*
 * Holds the outline as a tree in memory: the top level is read when the outline is built, a lower
 * level when its kids are first needed, both by the same walk along "Next". The lists own their
 * items, while parent_ only points back. Inserting or removing a kid refreshes the ends and the
 * count of that one parent, so the caller has to carry a changed count further up with
 * updateCount(). Dictionaries are only read here, not written.
 */
#include "engine/core/edit/outline/outline.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/core/base/error.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"

namespace {

// The items of one level, from first along "Next". An item must name parent as its "Parent" (by number); a broken
// chain ends the list quietly, one that comes back, or leads to an ancestor, ends it with a warning.
OutlineItemList readItemList(XRef* xref, const Object& first, const Object& last, int parent,
                             const std::vector<Ref>& ancestors) {
  OutlineItemList items;
  // last only decides whether there is a list at all; the walk stops where "Next" stops, not at
  // last.
  if (!first.isIndirect() || !last.isIndirect()) return items;
  std::unordered_set<Ref> seen;
  Object current = first;
  for (;;) {
    const Ref ref = refOf(current);
    if (std::find(ancestors.begin(), ancestors.end(), ref) != ancestors.end()) {
      error(errSyntaxError, -1, "Loop detected in outline item list");
      break;
    }
    const Object dict = current.fetch(xref);
    if (!dict.isDict()) break;
    const Object parentValue = dict.dictLookupNF("Parent");
    if (!parentValue.isIndirect() || refOf(parentValue).num != parent) break;
    items.push_back(std::make_unique<OutlineItem>(xref, ref, dict));
    seen.insert(ref);
    Object next = dict.dictLookupNF("Next");
    if (!next.isIndirect()) break;
    // With A, B and then A again, the list keeps A and B and ends here, before A is added twice.
    if (seen.contains(refOf(next))) {
      error(errSyntaxError, -1, "Loop detected in outline item list");
      break;
    }
    current = std::move(next);
  }
  return items;
}

}  // namespace

int indexOfItem(const OutlineItemList& list, const OutlineItem* item) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

OutlineItem::OutlineItem(XRef* xref, Ref ref, const Object& dict) : xref_(xref), ref_(ref) {
  if (const Object title = dict.dictLookup("Title"); title.isString()) title_ = title.getString();
  if (dict.isDict()) action_ = readAction(*dict.getDict());
  first_ = dict.dictLookupNF("First");
  last_ = dict.dictLookupNF("Last");
  // hasKids() looks at first_ alone, so a direct or missing "First" must become none here.
  if (!first_.isIndirect()) first_ = Object();
  if (!last_.isIndirect()) last_ = Object();
  if (const Object count = dict.dictLookup("Count"); count.isInt()) {
    count_ = count.getInt();
    // A "Count" of 3 gives an open item; -3, 0 or no integer "Count" leaves it closed.
    open_ = count_ > 0;
  }
}

void OutlineItem::open() {
  // An empty list counts as read too, so a later call cannot replace a list that has been edited
  // since.
  if (kids_) return;
  std::vector<Ref> ancestors;
  for (const OutlineItem* item = this; item; item = item->parent_) ancestors.push_back(item->ref_);
  kids_ = readItemList(xref_, first_, last_, ref_.num, ancestors);
  for (auto& kid : *kids_) kid->parent_ = this;
}

OutlineItemList& OutlineItem::kids() {
  open();
  return *kids_;
}

const OutlineItemList& OutlineItem::getKids() { return kids(); }

// Opens this item's kids if needed, but takes each kid's stored count as it is, so deeper changes
// must be counted from the bottom up. Two kids, one of them open with count 3, give 1 + 1 + 3 = 5,
// or -5 when this item is closed.
int OutlineItem::updateCount() {
  int count = 0;
  for (const auto& kid : kids()) {
    ++count;
    if (kid->hasKids() && kid->open_) count += kid->count_;
  }
  count_ = open_ ? count : -count;
  return count_;
}

// Needs kids_ to have been read; both callers go through kids() first.
void OutlineItem::setEnds() {
  if (kids_->empty()) {
    first_ = last_ = Object();
    return;
  }
  const Ref head = kids_->front()->ref_, tail = kids_->back()->ref_;
  first_ = xref_->makeRef(head.num, head.gen);
  last_ = xref_->makeRef(tail.num, tail.gen);
}

int OutlineItem::insertKid(int index, std::unique_ptr<OutlineItem> kid) {
  OutlineItemList& list = kids();
  OutlineItem* added = kid.get();
  if (list.empty()) {
    index = 0;
    // Set before updateCount(), which takes the sign from open_: the first kid gives a count of 1,
    // not -1.
    open_ = true;
  } else {
    index = std::clamp(index, 0, static_cast<int>(list.size()));
  }
  list.insert(list.begin() + index, std::move(kid));
  setEnds();
  added->parent_ = this;
  updateCount();
  return index;
}

std::unique_ptr<OutlineItem> OutlineItem::removeKid(OutlineItem* kid) {
  OutlineItemList& list = kids();
  const int at = indexOfItem(list, kid);
  if (at < 0) return nullptr;
  std::unique_ptr<OutlineItem> removed = std::move(list[static_cast<std::size_t>(at)]);
  list.erase(list.begin() + at);
  // Without kids left, "First" and "Last" name nothing, so the item no longer counts as having kids.
  setEnds();
  removed->parent_ = nullptr;
  updateCount();
  return removed;
}

Outline::Outline(const Object& outlines, XRef* xref) {
  if (!outlines.isDict() || !xref) return;
  const Object stored = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookupNF("Outlines");
  if (stored.isIndirect()) ref_ = refOf(stored);
  items_ = readItemList(xref, outlines.dictLookupNF("First"), outlines.dictLookupNF("Last"), ref_.num, {});
}

// Leaves the item's parent_ alone. It must be null already, as it is for a new item or one from
// removeKid(), because a null parent is what marks the top level.
int Outline::insertItem(int index, std::unique_ptr<OutlineItem> item) {
  index = std::clamp(index, 0, static_cast<int>(items_.size()));
  items_.insert(items_.begin() + index, std::move(item));
  return index;
}

std::unique_ptr<OutlineItem> Outline::removeItem(OutlineItem* item) {
  const int at = indexOfItem(items_, item);
  if (at < 0) return nullptr;
  std::unique_ptr<OutlineItem> removed = std::move(items_[static_cast<std::size_t>(at)]);
  items_.erase(items_.begin() + at);
  return removed;
}

int Outline::getTotalCount() const {
  int total = static_cast<int>(items_.size());
  for (const auto& item : items_) {
    // The negative count of a closed item stands for hidden items and is left out: three items,
    // one open with 2 and one closed with -4, give 5.
    if (item->isOpen()) total += item->getCount();
  }
  return total;
}
