#include "book/annots/list/annot_list.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "book/annots/list/annot_name_index.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/text/pdf_date.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// What each BeginPage of this thread did, newest last, so that an EndPage undoes exactly its own BeginPage: one
// that took no lock must not end a selection that another thread, or an outer caller, holds.
struct Selection {
  const CPDFAnnotList* list;
  bool locked;
  // The selection this one nested in, given back at its end.
  Annots* outerList = nullptr;
  int outerPage = 0;
};
thread_local std::vector<Selection> threadSelections;

}  // namespace

CPDFAnnotList::CPDFAnnotList() = default;

CPDFAnnotList::~CPDFAnnotList() = default;

int CPDFAnnotList::Attach(XDocEdit* editContext, PDFDoc* doc) {
  std::lock_guard listLock(lock_);
  doc_ = doc;
  editContext_ = editContext;
  writer_ = editContext ? editContext->getWriter() : nullptr;
  std::lock_guard lock(changesLock_);
  recording_ = true;
  return 1;
}

void CPDFAnnotList::Detach() {
  std::lock_guard listLock(lock_);
  doc_ = nullptr;
  editContext_ = nullptr;
  writer_ = nullptr;
  pageList_ = nullptr;
  page_ = 0;
  made_.clear();
  nameIndexes_.clear();
  pendingAnnots_.clear();
  std::lock_guard lock(changesLock_);
  recording_ = false;
  changes_.clear();
}

PageSelection CPDFAnnotList::BeginPage(int page, std::optional<DocumentLock>* holdDocument) {
  if (!isOpen(doc_) || page < 1 || page > doc_->getNumPages()) {
    threadSelections.push_back({this, false});
    return {};
  }
  ++waiting_;
  lock_.lock();
  --waiting_;
  // Holding the lock, this thread owns the current selection, if any: keep it for the matching EndPage.
  threadSelections.push_back({this, true, pageList_, page_});
  Catalog* catalog = doc_->getCatalog();
  Annots* list = nullptr;
  {
    // Loading a page and building its list read the document, so they take its lock; a page already loaded with
    // its list needs none.
    const bool loaded = catalog->isPageLoaded(page);
    Page* p = loaded ? catalog->getPage(page) : nullptr;
    list = p ? p->getAnnots(false) : nullptr;
    if (holdDocument) holdDocument->emplace(doc_);
    if (!list) {
      DocumentLock docLock(doc_);
      if (!p) p = catalog->getPage(page);
      list = p ? p->getAnnots(true) : nullptr;
    }
  }
  pageList_ = list;
  page_ = page;
  return {true, GetCount()};
}

int CPDFAnnotList::EndPage() {
  auto it = std::find_if(threadSelections.rbegin(), threadSelections.rend(),
                         [this](const Selection& s) { return s.list == this; });
  if (it == threadSelections.rend()) return 0;
  const Selection ended = *it;
  threadSelections.erase(std::next(it).base());
  if (!ended.locked) return 0;
  pageList_ = ended.outerList;
  page_ = ended.outerPage;
  lock_.unlock();
  return isOpen(doc_) ? 1 : 0;
}

void CPDFAnnotList::LetWaitersIn() const {
  // Bounded, as new waiters may keep coming; each one that got in holds the lock, and BeginPage then waits for it.
  constexpr int kYields = 1000;
  for (int k = 0; k < kYields && waiting_.load() > 0; ++k) std::this_thread::yield();
}

int CPDFAnnotList::GetCount() const { return pageList_ ? pageList_->getNumAnnots() : 0; }

std::uint64_t CPDFAnnotList::GetPageStamp() const { return pageList_ ? pageList_->stamp() : 0; }

Annot* CPDFAnnotList::GetEntry(int i) const { return entry(i); }

Annot* CPDFAnnotList::entry(int i) const { return pageList_ ? pageList_->getAnnot(i) : nullptr; }

int CPDFAnnotList::CountAllAnnots(const std::function<bool()>& stopped) {
  int count = 0;
  for (int page = 1;; ++page) {
    if (stopped && stopped()) break;
    // Detach may close the document between two pages: whether it is still open, and how many pages it has, is
    // read under the list's lock, as Detach writes them.
    std::lock_guard listLock(lock_);
    if (!isOpen(doc_) || page > doc_->getNumPages()) break;
    DocumentLock docLock(doc_);
    Page* p = doc_->getCatalog()->getPage(page);
    if (Annots* list = p ? p->getAnnots(true) : nullptr) count += list->getNumAnnots();
  }
  return count;
}

Object CPDFAnnotList::fetchDict(const Annot& entry) const {
  if (!doc_ || entry.getRef().num <= 0) return Object::null();
  Object dict = doc_->getXRef()->fetch(entry.getRef().num, entry.getRef().gen);
  return dict.isDict() ? dict : Object::null();
}

bool CPDFAnnotList::withDict(int i, const std::function<void(Annot&, const Dict&)>& read) {
  Annot* e = entry(i);
  if (!e) return false;
  DocumentLock docLock(doc_);
  const Object dict = fetchDict(*e);
  if (!dict.isDict()) return false;
  read(*e, *dict.getDict());
  return true;
}

Object CPDFAnnotList::acroForm() const {
  if (!doc_ || !doc_->getCatalog()) return Object::null();
  Object form = doc_->getCatalog()->getAcroForm().fetch(doc_->getXRef());
  return form.isDict() ? form : Object::null();
}

int CPDFAnnotList::pageRotation(const Annot& entry) const {
  return doc_ && doc_->getCatalog() ? doc_->getCatalog()->getPageRotate(entry.getPageNum()) : 0;
}

//----- flags

int CPDFAnnotList::MarkDrawnByObjects(int i) {
  Annot* e = entry(i);
  if (!e) return 0;
  e->setFlags(e->getFlags() | Annot::kFlagDrawnByBook);
  return 1;
}

int CPDFAnnotList::SetHiddenFlag(int i, bool on) {
  Annot* e = entry(i);
  if (!e) return 0;
  const int flags = e->getFlags();
  const int changed = on ? flags | Annot::kFlagFiltered : flags & ~Annot::kFlagFiltered;
  if (changed == flags) return 0;
  e->setFlags(changed);
  // Recorded even though the entry is now filtered: the area it covered must be repainted.
  const int kind = (flags & Annot::kFlagDrawnByBook) ? AnnotChange::kOverlay
                   : (flags & Annot::kFlagLinkKind)  ? AnnotChange::kLinkLike
                                                     : AnnotChange::kPageImage;
  AddChange(e->getPageNum(), kind, e->getXMin(), e->getYMin(), e->getXMax(), e->getYMax());
  return 1;
}

int CPDFAnnotList::SetToggleLayer(int i) {
  Annot* e = entry(i);
  if (!e || (e->getFlags() & Annot::kFlagToggleLayer)) return 0;
  RecordChange(e, false);
  e->setFlags(e->getFlags() | Annot::kFlagToggleLayer);
  RecordChange(e, false);
  if (e->isType("Highlight")) return 1;
  DocumentLock docLock(doc_);
  const Object fetched = fetchDict(*e);
  if (!fetched.isDict()) return 1;
  // The cached appearance alone changes: the generator works on a copy, so the document stays as it was.
  Object dict = copyDict(fetched);
  const Object form = acroForm();
  e->generateAppearance(*dict.getDict(), form.isDict() ? form.getDict() : nullptr, false, editContext_,
                        pageRotation(*e));
  return 1;
}

int CPDFAnnotList::SetFlags(int i, int flags) {
  Annot* e = entry(i);
  if (!e) return 0;
  const int old = e->getFlags();
  const int changed = (old & ~kFileFlags) | (flags & kFileFlags);
  if (changed == old) return 0;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  if (!object || !changeDict(*object, [&](Dict& d) { d.set("F", Object::integer(flags & kFileFlags)); })) return 0;
  e->setFlags(changed);
  const int visibility = Annot::kFlagHidden | Annot::kFlagNoView;
  RecordChange(e, (old & visibility) == (changed & visibility));
  return 1;
}

XEditObj* CPDFAnnotList::GetEditableDict(Annot* entry, bool withDate) {
  if (!entry || !writer_ || entry->getRef().num <= 0) return nullptr;
  XEditObj* object = writer_->getObject(entry->getRef().num, entry->getRef().gen);
  if (!object || !object->currentValue().isDict()) return object;
  if (withDate && !entry->isType("Widget")) {
    const Ref ref = entry->getRef();
    if (actionDepth_ == 0) {
      writeDate(*object);
    } else if (std::find(actionDated_.begin(), actionDated_.end(), ref) == actionDated_.end()) {
      // An action dates the entry once, at its first edit, so that what it reads back within has the new date.
      actionDated_.push_back(ref);
      if (std::find(actionDateWritten_.begin(), actionDateWritten_.end(), ref) == actionDateWritten_.end()) {
        writeDate(*object);
      }
    }
  }
  return object;
}

void CPDFAnnotList::writeDate(XEditObj& object) {
  ++tally_.datesWritten;
  // Edits within one second leave the date as the first of them wrote it, without another copy of the dictionary.
  GString now = currentPDFDate();
  const Object stored = object.currentValue().dictLookupNF("M");
  if (!stored.isString() || stored.getString() != now) {
    changeDict(object, [&](Dict& d) { d.set("M", Object::string(std::move(now))); });
  }
}

XEditObj* CPDFAnnotList::GetEditablePageAnnots(int page) {
  addPendingAnnots(page);
  return editablePageAnnots(page);
}

void CPDFAnnotList::addPendingAnnots(int page) {
  for (auto pending = pendingAnnots_.begin(); pending != pendingAnnots_.end();) {
    if (page != 0 && pending->first != page) {
      ++pending;
      continue;
    }
    XEditObj* annots = editablePageAnnots(pending->first);
    if (annots && annots->currentValue().isArray()) {
      Object array = copyArray(annots->currentValue());
      for (XEditObj* object : pending->second) array.arrayAdd(Object::editObj(object));
      annots->setObject(array);
      if (annots->state != XEditObj::kNew) annots->markModified();
    }
    pending = pendingAnnots_.erase(pending);
  }
}

XEditObj* CPDFAnnotList::editablePageAnnots(int page) {
  if (!isOpen(doc_) || !writer_ || page < 1 || page > doc_->getNumPages()) return nullptr;
  Catalog* catalog = doc_->getCatalog();
  const Ref pageRef = catalog->getPageRef(page);
  if (pageRef.num <= 0) return nullptr;
  const Object pageValue = Object::ref(pageRef);
  const Object pageDict = fetchCurrent(*writer_, pageValue);
  if (!pageDict.isDict()) return nullptr;
  const Object stored = pageDict.dictLookupNF("Annots");
  XEditObj* annots = nullptr;
  if (stored.isIndirect()) {
    annots = writer_->resolve(stored);
  } else {
    annots = writer_->newObject(stored.isArray() ? copyArray(stored) : Object::array(doc_->getXRef()));
    const Object named = Object::editObj(annots);
    if (!changeDictAt(*writer_, ValueLocation::of(pageValue), [&](Dict& d) { d.set("Annots", named); })) {
      writer_->deleteObject(named);
      return nullptr;
    }
  }
  // The engine reads the page's annotations through this value from now on, so it sees the edited array.
  if (annots) {
    if (Page* p = catalog->getPage(page)) p->setAnnotsObj(Object::editObj(annots));
  }
  return annots;
}

//----- change records

void CPDFAnnotList::AddChange(int page, int kind, double x1, double y1, double x2, double y2) {
  std::lock_guard lock(changesLock_);
  if (!recording_) return;
  changes_.push_back({page, x1, y1, x2, y2, kind});
}

int CPDFAnnotList::RecordChange(const Annot* entry, bool force) {
  if (!entry) return 0;
  const int flags = entry->getFlags();
  if (flags & (Annot::kFlagNotDrawn | Annot::kFlagReplyComment | Annot::kFlagFiltered)) return 0;
  const int kind = force                               ? AnnotChange::kOverlay
                   : (flags & Annot::kFlagLinkKind)    ? AnnotChange::kLinkLike
                   : (flags & Annot::kFlagDrawnByBook) ? AnnotChange::kOverlay
                                                       : AnnotChange::kPageImage;
  const AnnotChange change{entry->getPageNum(), entry->getXMin(), entry->getYMin(),
                           entry->getXMax(),    entry->getYMax(), kind};
  if (!gatherChange(*entry, change)) AddChange(change.page, kind, change.x1, change.y1, change.x2, change.y2);
  return 1;
}

void CPDFAnnotList::ResetChanges() {
  std::lock_guard lock(changesLock_);
  changes_.clear();
}

std::vector<AnnotChange> CPDFAnnotList::GetChanges() const {
  std::lock_guard lock(changesLock_);
  return changes_;
}
