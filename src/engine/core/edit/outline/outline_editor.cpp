/*
 * Applies edits to the outline tree in memory and to the dictionaries that store it, keeping the
 * two in step. A structural edit takes the document lock, checks that editing is possible, and is
 * then built from leave(), which detaches an item, and enter(), which attaches one; a move within
 * one level relinks in place. The tree is changed first, and the ends and counts written to the
 * dictionaries are then read back from it. The outline dictionary itself is created with the first
 * top-level item and removed with the last.
 */
#include "engine/core/edit/outline/outline_editor.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/outline/outline.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

Object catalogRef(XRef& xref) { return Object::ref(xref.getRootNum(), xref.getRootGen()); }

// The item's neighbours in list at index.
std::pair<OutlineItem*, OutlineItem*> neighbours(const OutlineItemList& list, int index) {
  const int size = static_cast<int>(list.size());
  // The casts and tests allow an index at either end: index 0 has no prev, and the last index has
  // no next.
  OutlineItem* prev = index > 0 && index - 1 < size ? list[static_cast<std::size_t>(index - 1)].get() : nullptr;
  OutlineItem* next = index + 1 < size ? list[static_cast<std::size_t>(index + 1)].get() : nullptr;
  return {prev, next};
}

}  // namespace

bool OutlineEditor::usable() const { return doc_->isOk() && doc_->getXRef() && writer_; }

Outline* OutlineEditor::outline() const { return doc_->getOutline(); }

XEditObj* OutlineEditor::objectOf(const OutlineItem& item) const {
  return writer_->getObject(item.getRef().num, item.getRef().gen);
}

XEditObj* OutlineEditor::levelObject(const OutlineItem* parent) const {
  if (parent) return objectOf(*parent);
  const Ref ref = outline() ? outline()->getRef() : Ref{0, 0};
  // An outline without a number of its own falls back on the dictionary made by
  // makeOutlinesObject(), which is null until one is made.
  return ref.num > 0 ? writer_->getObject(ref.num, ref.gen) : outlinesObject_;
}

Object OutlineEditor::valueOf(const OutlineItem& item) const {
  // The writer's own object when it holds the item, else a reference: naming an item does not make it part of the
  // update.
  const Ref ref = item.getRef();
  // A negative generation marks an object of the editable model, which is looked up by number
  // alone and named by its editobj value.
  if (ref.gen < 0) {
    XEditObj* object = writer_->findObject(ref.num);
    return object ? Object::editObj(object) : Object::null();
  }
  return doc_->getXRef()->makeRef(ref.num, ref.gen);
}

void OutlineEditor::setEntry(XEditObj* object, std::string_view key, Object value) {
  // The value can be moved out because changeDict() runs the change at most once. A null object is
  // skipped quietly, so callers that must not lose an entry check the object beforehand.
  if (object) changeDict(*object, [&](Dict& dict) { dict.set(key, std::move(value)); });
}

void OutlineEditor::removeEntries(XEditObj* object, std::initializer_list<std::string_view> keys) {
  if (!object) return;
  changeDict(*object, [&](Dict& dict) {
    for (const std::string_view key : keys) dict.remove(key);
  });
}

// Works on the dictionaries only, not on the lists. For A, B, C with B taken out, link(A, C) sets
// A's "Next" to C and C's "Prev" to A; link(null, C) removes C's "Prev".
void OutlineEditor::link(OutlineItem* a, OutlineItem* b) {
  if (a) {
    if (b) {
      setEntry(objectOf(*a), "Next", valueOf(*b));
    } else {
      removeEntries(objectOf(*a), {"Next"});
    }
  }
  if (b) {
    if (a) {
      setEntry(objectOf(*b), "Prev", valueOf(*a));
    } else {
      removeEntries(objectOf(*b), {"Prev"});
    }
  }
}

XEditObj* OutlineEditor::makeOutlinesObject() {
  XRef* xref = doc_->getXRef();
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("Outlines"));
  XEditObj* object = writer_->newObject(std::move(dict));
  const Object value = Object::editObj(object);
  if (!changeDictAt(*writer_, ValueLocation::of(catalogRef(*xref)), [&](Dict& d) { d.set("Outlines", value); })) {
    // The catalog could not be changed, so nothing names the new dictionary and it is taken back.
    writer_->deleteObject(value);
    return nullptr;
  }
  outlinesObject_ = object;
  // Later edits of the top level go to the new dictionary.
  outline()->setRef({object->num, object->gen});
  return object;
}

void OutlineEditor::removeOutlinesObject() {
  XRef* xref = doc_->getXRef();
  changeDictAt(*writer_, ValueLocation::of(catalogRef(*xref)), [](Dict& dict) { dict.remove("Outlines"); });
  doc_->getCatalog()->releaseOutline();
  // The number has to be read before the outline is replaced below, since the fresh Outline starts
  // again with number 0.
  if (const Ref ref = outline()->getRef(); ref.num > 0) {
    writer_->deleteObject(ref.num, ref.gen);
  } else if (outlinesObject_) {
    writer_->deleteObject(Object::editObj(outlinesObject_));
  }
  outlinesObject_ = nullptr;
  doc_->replaceOutline(std::make_unique<Outline>());
}

// Expects item's own count to be up to date. The parent's count includes item's only while item is
// open, so the walk ends at the first closed item. A closed parent still gets its new negative
// count written before the walk ends there; above it nothing changes. A null item, the top level,
// does nothing.
void OutlineEditor::updateAncestors(OutlineItem* item) {
  while (item && item->isOpen()) {
    OutlineItem* up = item->getParent();
    if (!up) {
      setEntry(levelObject(nullptr), "Count", Object::integer(outline()->getTotalCount()));
      return;
    }
    setEntry(objectOf(*up), "Count", Object::integer(up->updateCount()));
    item = up;
  }
}

std::unique_ptr<OutlineItem> OutlineEditor::leave(OutlineItem* item) {
  Outline* top = outline();
  OutlineItem* parent = item->getParent();
  const OutlineItemList& list = parent ? parent->getKids() : top->getItems();
  const int at = indexOfItem(list, item);
  if (at < 0) return nullptr;
  // Neighbours and level are taken while the item is still in the list; the pointers stay good
  // after the removal because the list holds its items by pointer.
  auto [prev, next] = neighbours(list, at);
  XEditObj* level = levelObject(parent);
  std::unique_ptr<OutlineItem> owned = parent ? parent->removeKid(item) : top->removeItem(item);
  if (!parent && top->getItems().empty()) {
    removeOutlinesObject();
    // Returns at once: the level's dictionary is gone and the outline has been replaced, so top,
    // list and level must not be used any more.
    return owned;
  }
  if (!list.empty()) {
    setEntry(level, "First", valueOf(*list.front()));
    setEntry(level, "Last", valueOf(*list.back()));
    link(prev, next);
  } else {
    removeEntries(level, {"Count", "First", "Last"});
  }
  // The count is 0 only for a level left empty, whose "Count" was removed just above and must not
  // come back.
  if (const int count = parent ? parent->getCount() : top->getTotalCount(); count != 0) {
    setEntry(level, "Count", Object::integer(count));
  }
  updateAncestors(parent);
  return owned;
}

// The objects are obtained before the tree is touched, so a null answer leaves the tree as it was;
// the item passed in is then destroyed, and its dictionary is left to the caller.
OutlineItem* OutlineEditor::enter(OutlineItem* parent, int index, std::unique_ptr<OutlineItem> owned) {
  OutlineItem* item = owned.get();
  XEditObj* itemObject = objectOf(*item);
  if (!itemObject) return nullptr;
  Outline* top = outline();
  XEditObj* level = parent ? objectOf(*parent) : top->getItems().empty() ? makeOutlinesObject() : levelObject(nullptr);
  if (!level) return nullptr;
  int at;
  if (parent) {
    // The kids are read here if they were not yet, and index is limited to the list, so only the
    // returned place may be used from here on.
    at = parent->insertKid(index, std::move(owned));
    setEntry(level, "Count", Object::integer(parent->getCount()));
    updateAncestors(parent);
  } else {
    at = top->insertItem(index, std::move(owned));
    setEntry(level, "Count", Object::integer(top->getTotalCount()));
  }
  const OutlineItemList& list = parent ? parent->getKids() : top->getItems();
  // An item alone in its level passes both tests and becomes "First" and "Last".
  if (at == 0) setEntry(level, "First", valueOf(*item));
  if (at == static_cast<int>(list.size()) - 1) setEntry(level, "Last", valueOf(*item));
  setEntry(itemObject, "Parent", Object::editObj(level));
  auto [prev, next] = neighbours(list, at);
  // The item may still carry "Prev" and "Next" from its old level. These two calls overwrite both,
  // or remove the one that has no neighbour now.
  link(prev, item);
  link(item, next);
  return item;
}

// Walks with its own stack instead of recursion, so a deep outline does not use up the call stack.
// The raw pointers stay valid because item owns the tree until the function returns. Item number
// 12 leaves the key table as 10012.
void OutlineEditor::deleteTree(std::unique_ptr<OutlineItem> item) {
  std::vector<OutlineItem*> pending{item.get()};
  while (!pending.empty()) {
    OutlineItem* current = pending.back();
    pending.pop_back();
    writer_->deleteObject(current->getRef().num, current->getRef().gen);
    itemKeys_.remove(current->getRef().num + kItemKeyBase);
    if (!current->kidsRead()) continue;
    for (const auto& kid : current->getKids()) pending.push_back(kid.get());
  }
}

OutlineItem* OutlineEditor::insertItem(OutlineItem* parent, int index, std::u16string_view title, int page) {
  // Tested before the guard, which dereferences doc_.
  if (!doc_) return nullptr;
  std::lock_guard<PDFDoc> guard(*doc_);
  if (!usable() || !outline()) return nullptr;
  XRef* xref = doc_->getXRef();
  if (page < 1 || page > doc_->getNumPages()) page = 1;
  const Ref pageRef = doc_->getCatalog()->getPageRef(page);
  Object dest = Object::array(xref);
  dest.arrayAdd(pageRef.num > 0 ? xref->makeRef(pageRef.num, pageRef.gen) : Object::null());
  dest.arrayAdd(Object::name("Fit"));
  Object action = Object::dict(xref);
  action.dictAdd("Type", Object::name("Action"));
  action.dictAdd("S", Object::name("GoTo"));
  action.dictAdd("D", std::move(dest));
  const Object actionValue = Object::editObj(writer_->newObject(std::move(action)));
  Object dict = Object::dict(xref);
  dict.dictAdd("A", actionValue);
  dict.dictAdd("Title", Object::string(unicodeToTextString(title)));
  XEditObj* itemObject = writer_->newObject(dict);
  // The dictionary has no "First" and no "Count", so the item starts closed and without kids.
  auto item = std::make_unique<OutlineItem>(xref, Ref{itemObject->num, itemObject->gen}, dict);
  OutlineItem* added = enter(parent, index, std::move(item));
  // The item is already destroyed at this point; its dictionary and action are still with the
  // writer and have to be taken back.
  if (!added) {
    writer_->deleteObject(Object::editObj(itemObject));
    writer_->deleteObject(actionValue);
  }
  return added;
}

int OutlineEditor::deleteItem(OutlineItem* item) {
  if (!doc_ || !item) return 0;
  std::lock_guard<PDFDoc> guard(*doc_);
  if (!usable() || !outline()) return 0;
  // Unlinking comes first, so that the level and the neighbours no longer name the item when its
  // dictionary is deleted.
  std::unique_ptr<OutlineItem> owned = leave(item);
  if (!owned) return 0;
  deleteTree(std::move(owned));
  return 1;
}

int OutlineEditor::moveItem(OutlineItem* item, OutlineItem* newParent, int index) {
  if (!doc_ || !item) return 0;
  std::lock_guard<PDFDoc> guard(*doc_);
  if (!usable() || !outline()) return 0;
  for (const OutlineItem* above = newParent; above; above = above->getParent()) {
    // Starting at newParent itself also refuses the item as its own parent. It also means that the
    // only top-level item cannot move below another, as the others all lie under it.
    if (above == item) return 0;
  }
  OutlineItem* oldParent = item->getParent();
  const OutlineItemList& list = oldParent ? oldParent->getKids() : outline()->getItems();
  const int oldIndex = indexOfItem(list, item);
  if (oldIndex < 0) return 0;
  if (newParent != oldParent) {
    // Checked first, so that the item is never taken out of one level without entering another.
    if (!objectOf(*item) || (newParent && !objectOf(*newParent))) return 0;
    std::unique_ptr<OutlineItem> owned = leave(item);
    return owned && enter(newParent, index, std::move(owned)) ? 1 : 0;
  }
  // Within one level the index counts places before the move: the item goes before the one now at index.
  const int size = static_cast<int>(list.size());
  // Taking the item out shifts later places down by one. In A, B, C, D, moving A to index 2 gives
  // target 1, so B, A, C, D; moving D to index 1 keeps target 1, so A, D, B, C. Index 0 or 1 for A
  // changes nothing.
  const int target = std::clamp(index > oldIndex ? index - 1 : index, 0, size - 1);
  if (target == oldIndex) return 0;
  auto [oldPrev, oldNext] = neighbours(list, oldIndex);
  // Closes the gap while the old neighbours are known. The level has at least two items here, as a
  // single one has target 0 and returned above, so it is never empty in between and a closed
  // parent is not opened by insertKid(). The same items stay in the level, so no count needs
  // writing.
  link(oldPrev, oldNext);
  std::unique_ptr<OutlineItem> owned = oldParent ? oldParent->removeKid(item) : outline()->removeItem(item);
  const int at =
      oldParent ? oldParent->insertKid(target, std::move(owned)) : outline()->insertItem(target, std::move(owned));
  auto [prev, next] = neighbours(list, at);
  link(prev, item);
  link(item, next);
  // A move between inner places, such as from 1 to 3 among five items, leaves both ends as they
  // were.
  if (oldIndex == 0 || oldIndex == size - 1 || at == 0 || at == size - 1) {
    XEditObj* level = levelObject(oldParent);
    setEntry(level, "First", valueOf(*list.front()));
    setEntry(level, "Last", valueOf(*list.back()));
  }
  return 1;
}

int OutlineEditor::setItemTitle(OutlineItem* item, std::u16string_view title) {
  if (!doc_ || !item) return 0;
  std::lock_guard<PDFDoc> guard(*doc_);
  if (!usable()) return 0;
  XEditObj* object = objectOf(*item);
  // Checked before the title changes in memory, so that a refusal leaves tree and dictionary
  // agreeing.
  if (!object) return 0;
  GString text = unicodeToTextString(title);
  item->setTitle(text);
  setEntry(object, "Title", Object::string(std::move(text)));
  return 1;
}
