/*
 * Gathers one action's edits in private dictionary copies and hands them to the writer's objects
 * when a step needs them there, or at the end. The constructor selects the page and begins the
 * list's action; the destructor stores what is left, ends the action, frees the locks and only
 * then tells the book and its window.
 */
#include "book/annots/list/annot_edit_scope.h"

#include <algorithm>

#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/notify/book_view.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"

AnnotEditScope::AnnotEditScope(BookContext& book, int page) : AnnotEditScope(book.AnnotList(), page) { book_ = &book; }

AnnotEditScope::AnnotEditScope(CPDFAnnotList* list, int page) : book_(nullptr), list_(list), page_(page) {
  if (!list_) return;
  // The document lock is taken once, inside the list lock, and kept: the action's edits re-enter it.
  selected_ = static_cast<bool>(list_->BeginPage(page, &docLock_));
  // Without a selected page no action is begun, and the destructor skips EndAction to match;
  // EndPage is still called.
  if (!selected_) return;
  list_->BeginAction();
}

AnnotEditScope::~AnnotEditScope() {
  if (selected_) {
    // Stored before the action ends, since the appearances built there must see the final
    // dictionaries.
    storeAll();
    list_->EndAction();
  }
  // The locks are let go in the reverse of the order they were taken.
  docLock_.reset();
  if (list_) list_->EndPage();
  // The window's handlers may paint and wait for workers that read the document: they run with both locks free.
  if (!book_) return;
  if (modified_) book_->SetModified(true);
  CPDFBookView* view = book_->View();
  for (Notice& notice : notices_) {
    if (!view) break;
    if (notice.send) {
      view->SendNotify(notice.code, notice.arg);
    } else {
      view->PostNotify(notice.code, std::move(notice.arg));
    }
  }
}

int AnnotEditScope::count() const { return selected_ ? list_->GetCount() : 0; }

Annot* AnnotEditScope::entry(int objectNumber) const {
  if (!selected_ || objectNumber <= 0) return nullptr;
  return list_->GetEntry(list_->FindByObjNum(objectNumber));
}

int AnnotEditScope::indexOf(int objectNumber) {
  if (!selected_ || objectNumber <= 0) return -1;
  store(objectNumber);
  return list_->FindByObjNum(objectNumber);
}

// The pointer serves until indexOf, editable or buildAppearances stores this entry's copy; after
// that it must be asked for again.
Dict* AnnotEditScope::dict(int objectNumber) {
  const auto held = std::find_if(privates_.begin(), privates_.end(),
                                 [&](const Private& p) { return p.objectNumber == objectNumber; });
  if (held != privates_.end()) return held->dict.getDict();
  Annot* e = entry(objectNumber);
  XEditObj* object = e ? list_->GetEditableDict(e, true) : nullptr;
  const Object current = object ? object->currentValue() : Object::null();
  if (!current.isDict()) return nullptr;
  privates_.push_back({objectNumber, object, copyDict(current)});
  return privates_.back().dict.getDict();
}

XEditObj* AnnotEditScope::editable(int objectNumber) {
  store(objectNumber);
  Annot* e = entry(objectNumber);
  return e ? list_->GetEditableDict(e, true) : nullptr;
}

void AnnotEditScope::rebuildAppearance(int objectNumber, int flag) {
  Annot* e = entry(objectNumber);
  XEditObj* object = e ? list_->GetEditableDict(e, false) : nullptr;
  // Noted now, built at the end from what the action left in the object.
  if (object) list_->RegenerateAppearance(e, *object, flag);
}

void AnnotEditScope::buildAppearances() {
  if (!selected_) return;
  // The builder reads the writer's objects, so the gathered copies must reach them first.
  storeAll();
  list_->BuildDeferredAppearances();
}

void AnnotEditScope::notify(BookNotification code, NotifyArg arg, bool send) {
  const auto asked = std::find_if(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.code == code; });
  if (asked == notices_.end()) {
    notices_.push_back({code, std::move(arg), send});
  } else {
    asked->arg = std::move(arg);
    // A code keeps the position of its first ask, and one ask with send is enough to have it sent
    // rather than posted.
    asked->send = asked->send || send;
  }
}

void AnnotEditScope::store(int objectNumber) {
  const auto held = std::find_if(privates_.begin(), privates_.end(),
                                 [&](const Private& p) { return p.objectNumber == objectNumber; });
  if (held == privates_.end()) return;
  Private gathered = std::move(*held);
  // Forgotten before the checks below, so the copy goes even when nothing can take it; storeAll's
  // loop relies on this to end.
  privates_.erase(held);
  // An entry that the action removed meanwhile has no object left to take it.
  Annot* e = entry(objectNumber);
  XEditObj* object =
      e && list_->GetWriter() ? list_->GetWriter()->getObject(e->getRef().num, e->getRef().gen) : nullptr;
  // The copy is dropped unless the entry still has the very object it was made from.
  if (object != gathered.object) return;
  object->setObject(std::move(gathered.dict));
  // A new object keeps its kNew state instead of being marked as modified.
  if (object->state != XEditObj::kNew) object->markModified();
}

void AnnotEditScope::storeAll() {
  while (!privates_.empty()) store(privates_.front().objectNumber);
}
