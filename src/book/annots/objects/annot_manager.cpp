/*
 * Keeps one book's annotation objects in an owning array whose order is the drawing order, so hit
 * tests and index lookups walk it from the back and painting from the front. Objects come in
 * through Add, which also registers their author, and leave through RemoveAtLocked, which tells
 * the removal listeners first. The author and type filters meet in IsShown, which hit testing,
 * counting and painting consult. A window point goes through PagesAt to the pages in view, then to
 * HitTest or HitTestPopup. CreateAnnotation makes empty objects by type code, and CreateFromRecord
 * fills them from XML.
 */
#include "book/annots/objects/annot_manager.h"

#include <QPainter>
#include <algorithm>
#include <limits>

#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/context/annotation_book.h"
#include "book/core/environment/resource_strings.h"
#include "book/core/xml/xml_doc.h"
#include "book/layout/geometry/view_mode.h"
#include "book/net/notes/talk_client.h"

std::unique_ptr<CVeltoAnnotManager> CVeltoAnnotManager::Create() { return std::make_unique<CVeltoAnnotManager>(); }

CVeltoAnnotManager::CVeltoAnnotManager() { LoadDefaults(); }

// Destroys the objects without telling the removal listeners; RemoveAll is what tells them.
CVeltoAnnotManager::~CVeltoAnnotManager() = default;

//----- Objects

void CVeltoAnnotManager::RemoveAtLocked(std::size_t index) {
  // The object is still whole and at its index while the listeners run; erasing first would hand
  // them a dangling pointer.
  for (const auto& [owner, listener] : removalListeners_) listener(objects[index].get());
  // Later objects move down by one, so indexes answered earlier go stale: after removing 2 of
  // five, the objects at 3 and 4 are at 2 and 3.
  objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void CVeltoAnnotManager::AddRemovalListener(const void* owner, RemovalListener listener) {
  const std::lock_guard guard(objectsLock_);
  for (auto& entry : removalListeners_) {
    if (entry.first == owner) {
      // The new listener takes over the owner's old slot, so listeners keep being called in the
      // order of first registration.
      entry.second = std::move(listener);
      return;
    }
  }
  removalListeners_.emplace_back(owner, std::move(listener));
}

// An owner that goes away before the manager must call this, or the next deletion still runs its
// listener.
void CVeltoAnnotManager::RemoveRemovalListener(const void* owner) {
  const std::lock_guard guard(objectsLock_);
  std::erase_if(removalListeners_, [owner](const auto& entry) { return entry.first == owner; });
}

int CVeltoAnnotManager::RemoveAll() {
  Delete(-1, false);
  // Delete sets the mark when it removes anything, so clearing it has to come afterwards.
  unsavedChanges_ = false;
  // Delete has released objectsLock_ by now. Taking lock while holding it would reverse the order
  // of the two locks and could deadlock with a reader that is adding objects.
  const std::lock_guard guard(lock);
  loadedPages.clear();
  return 1;
}

bool CVeltoAnnotManager::HasReadPage(int page) const {
  // The lock is recursive, so a caller that holds it already is not turned away by its own hold.
  const std::unique_lock guard(lock, std::try_to_lock);
  return guard.owns_lock() && loadedPages.contains(page);
}

int CVeltoAnnotManager::Add(std::unique_ptr<CVeltoAnnotation> annotation) {
  if (!annotation) return -1;
  const std::lock_guard guard(objectsLock_);
  // The author is read while annotation still owns the object; after the move below the pointer is
  // null. The Locked variant is needed because objectsLock_ is not recursive and is held here.
  AddReviewerLocked(annotation->author);
  objects.push_back(std::move(annotation));
  return static_cast<int>(objects.size()) - 1;
}

int CVeltoAnnotManager::Delete(int index, bool keep) {
  const std::lock_guard guard(objectsLock_);
  // keep has no say for a single index: even a toggle layer or a redaction is deleted.
  if (index >= 0) {
    if (index >= static_cast<int>(objects.size())) return -1;
    RemoveAtLocked(static_cast<std::size_t>(index));
    unsavedChanges_ = true;
    return index;
  }
  bool removed = false;
  // Going down from the end keeps the indexes still to be visited right while objects are erased.
  // The test reads i before decrementing it, so an empty array ends the loop at once.
  for (std::size_t i = objects.size(); i-- > 0;) {
    const CVeltoAnnotation& annotation = *objects[i];
    if (keep && (annotation.toggleLayer || annotation.dragPiece || annotation.type == annot_type::kRedaction)) {
      continue;
    }
    RemoveAtLocked(i);
    removed = true;
  }
  // Removing nothing leaves unsaved changes marked as they were.
  if (removed) unsavedChanges_ = true;
  return 0;
}

int CVeltoAnnotManager::GetCount() const {
  const std::lock_guard guard(objectsLock_);
  return static_cast<int>(objects.size());
}

CVeltoAnnotation* CVeltoAnnotManager::GetAt(int index) const {
  const std::lock_guard guard(objectsLock_);
  if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
  // The lock covers just the lookup. The pointer stays good until the GUI thread deletes the
  // object, so it must not be kept beyond that without a removal listener.
  return objects[static_cast<std::size_t>(index)].get();
}

int CVeltoAnnotManager::IndexOf(const CVeltoAnnotation* annotation) const {
  const std::lock_guard guard(objectsLock_);
  for (std::size_t i = objects.size(); i-- > 0;) {
    // Compares addresses without reading through the argument; null finds nothing, since Add
    // refuses null.
    if (objects[i].get() == annotation) return static_cast<int>(i);
  }
  return -1;
}

// Objects without a document entry share number 0, so asking for 0 can answer the last of those
// rather than -1.
int CVeltoAnnotManager::FindByObjNum(std::uint32_t objectNumber) const {
  const std::lock_guard guard(objectsLock_);
  for (std::size_t i = objects.size(); i-- > 0;) {
    if (objects[i]->objectNumber == objectNumber) return static_cast<int>(i);
  }
  return -1;
}

//----- Reviewers and filters

int CVeltoAnnotManager::AddReviewer(const QString& reviewer) {
  const std::lock_guard guard(objectsLock_);
  return AddReviewerLocked(reviewer);
}

// The list gives the name for an index and the hash the index for a name, so both must grow
// together. A known name answers its old index: A, B, A added to an empty list give 0, 1, 0 and
// two entries. The caller holds objectsLock_.
int CVeltoAnnotManager::AddReviewerLocked(const QString& reviewer) {
  const auto found = reviewerIndex.constFind(reviewer);
  if (found != reviewerIndex.constEnd()) return found.value();
  reviewers.push_back(reviewer);
  const int index = static_cast<int>(reviewers.size()) - 1;
  reviewerIndex.insert(reviewer, index);
  return index;
}

int CVeltoAnnotManager::AddReviewer(int stringId) { return AddReviewer(LoadResString(stringId)); }

QString CVeltoAnnotManager::GetReviewer(int index) const {
  const std::lock_guard guard(objectsLock_);
  // An empty answer can also be a real entry, because Add registers an empty author like any
  // other.
  return index >= 0 && index < reviewers.size() ? reviewers[index] : QString();
}

int CVeltoAnnotManager::GetReviewerCount() const {
  const std::lock_guard guard(objectsLock_);
  return static_cast<int>(reviewers.size());
}

// With showAll, IsShown ignores the set. Without it, the emptied set hides every object until
// ShowAuthor adds names.
void CVeltoAnnotManager::ResetAuthorFilter(bool showAll) {
  shownAuthors.clear();
  showAllAuthors = showAll;
}

void CVeltoAnnotManager::ResetTypeFilter(bool showAll) {
  shownTypes.clear();
  showAllTypes = showAll;
}

int CVeltoAnnotManager::ShowAuthor(const QString& reviewer) {
  shownAuthors.insert(reviewer);
  return static_cast<int>(shownAuthors.size());
}

int CVeltoAnnotManager::ShowType(int type) {
  shownTypes.insert(type);
  return static_cast<int>(shownTypes.size());
}

// Takes no lock, so that the walks over the array can call it while they hold objectsLock_.
bool CVeltoAnnotManager::IsShown(const CVeltoAnnotation* annotation, int page) const {
  if (!annotation) return false;
  if (page >= 0 && page != annotation->page) return false;
  // The author is worked out only when the filter is on, which spares the lookup in the notes
  // client for each object otherwise.
  if (!showAllAuthors && !shownAuthors.contains(FilteredAuthor(*annotation))) return false;
  if (!showAllTypes && !shownTypes.contains(annotation->type)) return false;
  return true;
}

QString CVeltoAnnotManager::FilteredAuthor(const CVeltoAnnotation& annotation) const {
  if (!talkClient || !talkClient->IsEnabled() || talkClient->loginMode == 0) return annotation.author;
  // Notes are found by the object's name, which MakeTalks sets to the note's id. A found note
  // without a talker filters under the empty name, not under the object's own author.
  const CTalk* talk = talkClient->FindTalk(annotation.name);
  if (!talk) return annotation.author;
  // The name that the author menu lists for the talker.
  return talk->talker ? talk->talker->GetProperty(QStringLiteral("nm")) : QString();
}

// Replies hang under the note that belongs to an object, so climbing to the root leads from a
// reply at any depth to that object.
CVeltoAnnotation* CVeltoAnnotManager::FindByName(const CTalk* talk) const {
  if (!talk) return nullptr;
  // The client's linking never lets parent links form a cycle.
  const CTalk* root = talk;
  while (root->GetParent()) root = root->GetParent();
  const std::lock_guard guard(objectsLock_);
  // Walks from the front, so the earliest of several objects with the same name is the answer.
  for (const auto& annotation : objects) {
    if (annotation->name.compare(root->talkId, Qt::CaseInsensitive) == 0) return annotation.get();
  }
  return nullptr;
}

int CVeltoAnnotManager::CountShown() const {
  const std::lock_guard guard(objectsLock_);
  int count = 0;
  for (const auto& annotation : objects) count += IsShown(annotation.get(), -1) ? 1 : 0;
  return count;
}

//----- The page window

int CVeltoAnnotManager::HitTest(AnnotationBook& book, int page, QPoint point) const {
  const std::lock_guard guard(objectsLock_);
  for (std::size_t i = objects.size(); i-- > 0;) {
    CVeltoAnnotation& annotation = *objects[i];
    if (annotation.toggleLayer || annotation.dragPiece || !IsShown(&annotation, page)) continue;
    // Runs under objectsLock_, so an object's own HitTest must not call a manager method that
    // takes that lock.
    if (annotation.HitTest(book, point) >= 0) return static_cast<int>(i);
  }
  return -1;
}

int CVeltoAnnotManager::HitTestPopup(AnnotationBook& book, int page, QPoint point) const {
  const std::lock_guard guard(objectsLock_);
  for (std::size_t i = objects.size(); i-- > 0;) {
    const CVeltoAnnotation& annotation = *objects[i];
    if (!annotation.popupOpen || !IsShown(&annotation, page)) continue;
    // Just the corner is converted from page to window. Width and height count as window units
    // whatever the zoom: a width of 150 from x = 100 covers 100 to 249.
    const QPoint corner = book.PageToWindowPoint(annotation.page, static_cast<float>(annotation.popupX),
                                                 static_cast<float>(annotation.popupY));
    if (QRect(corner, QSize(annotation.popupWidth, annotation.popupHeight)).contains(point)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<int> CVeltoAnnotManager::PagesAt(AnnotationBook& book, QPoint point, bool rightFirst) const {
  const int mode = book.ViewMode();
  const int start = book.SpreadStart();
  if (view_mode::Is(mode, ViewMode::kSinglePage)) return {start};
  // The callers stop at the first page with a hit, so the order decides who wins. For a spread
  // starting at 4, objects are tried on 4 then 5, pop-ups on 5 then 4.
  if (view_mode::Is(mode, ViewMode::kTwoPages))
    return rightFirst ? std::vector{start + 1, start} : std::vector{start, start + 1};
  // GetCount takes objectsLock_, so PagesAt must be called without it; the callers leave locking
  // to the test of each page.
  if (view_mode::IsScroll(mode) && GetCount() > 0) {
    int page = -1;
    book.WindowToPagePoint(&page, point);
    return {page};
  }
  return {};
}

int CVeltoAnnotManager::HitTestAt(AnnotationBook& book, QPoint point) const {
  for (int page : PagesAt(book, point, false)) {
    if (const int index = HitTest(book, page, point); index >= 0) return index;
  }
  return -1;
}

int CVeltoAnnotManager::HitTestPopupAt(AnnotationBook& book, QPoint point) const {
  for (int page : PagesAt(book, point, true)) {
    if (const int index = HitTestPopup(book, page, point); index >= 0) return index;
  }
  return -1;
}

// Page 0 draws nothing, because ShownOnPages refuses a first page below 1.
void CVeltoAnnotManager::DrawPage(AnnotationBook& book, int page, QPainter& painter) const {
  if (!annotationsVisible) return;
  // A negative page stands for every page, in the array's order.
  DrawShown(book, page < 0 ? ShownOnPages(1, std::numeric_limits<int>::max(), false) : ShownOnPages(page, page),
            painter);
}

std::vector<CVeltoAnnotation*> CVeltoAnnotManager::ShownOnPages(int first, int last, bool byPage) const {
  std::vector<CVeltoAnnotation*> shown;
  if (first < 1 || last < first) return shown;
  {
    const std::lock_guard guard(objectsLock_);
    for (const auto& annotation : objects) {
      const int page = annotation->page;
      // The object's own page is passed, so IsShown is left to apply just the two filters.
      if (page >= first && page <= last && IsShown(annotation.get(), page)) shown.push_back(annotation.get());
    }
  }
  // The sort must be stable to keep the drawing order within a page: A, B, C, D on pages 3, 2, 3,
  // 2 become B, D, A, C. A single page needs no sort.
  if (byPage && last > first) {
    std::stable_sort(shown.begin(), shown.end(),
                     [](const CVeltoAnnotation* a, const CVeltoAnnotation* b) { return a->page < b->page; });
  }
  return shown;
}

std::vector<CVeltoAnnotation*> CVeltoAnnotManager::WithPopupsOpen() const {
  std::vector<CVeltoAnnotation*> open;
  const std::lock_guard guard(objectsLock_);
  for (const auto& annotation : objects) {
    if (annotation->popupOpen) open.push_back(annotation.get());
  }
  return open;
}

void CVeltoAnnotManager::DrawShown(AnnotationBook& book, const std::vector<CVeltoAnnotation*>& shown,
                                   QPainter& painter) const {
  // Tested here as well, because a caller may bring its own list from ShownOnPages without going
  // through DrawPage.
  if (!annotationsVisible) return;
  // Drawing may render appearances under the document's locks, which the loader of page annotations may hold while
  // it adds; so the objects are drawn outside the objects' lock. Only this thread deletes them: the pointers hold.
  for (CVeltoAnnotation* annotation : shown) {
    // Objects without drawsItself appear through the page rendering of their entries; an object without an entry
    // (a stored note merged at open) has none to appear through and draws itself from its own record.
    const bool drawn = annotation->drawsItself || annotation->objectNumber == 0;
    // Zero opacity or the no-view flag suppresses the object alone; its open pop-up is still drawn
    // below.
    if (drawn && annotation->opacity > 0 && !(annotation->flags & annot_flag::kNoView)) {
      annotation->Draw(book, painter, nullptr, 0, false);
    }
    if (annotation->popupOpen) annotation->DrawPopup(book, painter, nullptr, 0, false);
  }
}

//----- New objects

std::unique_ptr<CVeltoAnnotation> CVeltoAnnotManager::CreateAnnotation(int code) {
  // Code 1010 splits into type 10, the free text, and a thousands part of 1, the typewriter; code
  // 10 gives the plain free text. The other types drop the thousands.
  switch (code % 1000) {
    case annot_type::kHighlight:
      return std::make_unique<CVeltoHighlightAnnot>(1);
    case annot_type::kStickyNote:
      return CVeltoStickyNoteAnnot::Create(0, 0);
    case annot_type::kLine:
      return CVeltoLineAnnot::Create(0, 0, 0, 0, 0);
    case annot_type::kPolyline:
      return std::make_unique<CVeltoPolylineAnnot>(std::span<const TFPoint>());
    case annot_type::kUnderline:
      return std::make_unique<CVeltoUnderlineAnnot>(1);
    case annot_type::kRectangle:
      return CVeltoRectangleAnnot::Create(0, 0, 0, 0, 0);
    case annot_type::kEllipse:
      return CVeltoEllipseAnnot::Create(0, 0, 0, 0, 0);
    case annot_type::kInk:
      return CVeltoInkAnnot::Create({});
    case annot_type::kStrikeOut:
      return std::make_unique<CVeltoStrikeOutAnnot>(1);
    case annot_type::kFreeText:
      return CVeltoFreeTextAnnot::Create(code / 1000 != 0, 0, 0, 0, 0, 1.0);
    case annot_type::kStamp:
      return CVeltoStampAnnot::Create(0, 0, 0, 0, 0);
    case annot_type::kFileAttachment:
      return CVeltoFileAttachAnnot::Create(0, 0, 0, 0);
    case annot_type::kRedaction:
      return newRedactAnnot(0, 0, 0, 0);
    default:
      return nullptr;
  }
}

std::unique_ptr<CVeltoAnnotation> CVeltoAnnotManager::CreateFromXML(const QString& text) {
  CXMLDoc xml;
  return CreateFromRecord(xml.LoadXMLWide(text));
}

std::unique_ptr<CVeltoAnnotation> CVeltoAnnotManager::CreateFromXMLBytes(std::string_view bytes) {
  CXMLDoc xml;
  return CreateFromRecord(xml.LoadXML(bytes, true));
}

// Answers null when there is no document, no Annotation element, or a type that CreateAnnotation
// does not make. The class is chosen from the type first, since ReadXML is then called on the
// finished object.
std::unique_ptr<CVeltoAnnotation> CVeltoAnnotManager::CreateFromRecord(const XmlNode& document) {
  if (!document) return nullptr;
  // The path matches at any depth, so a record wrapped in other elements is read like a bare one.
  const XmlNode element = document.SelectSingleNode("//Annotation");
  if (!element) return nullptr;
  const CXMLElement record(element);
  int type = static_cast<int>(record.GetAttrInt("type"));
  // Records of the time when code 4 meant ink; compared as text, so "10" and an empty version count too.
  if (type == annot_type::kPolyline && record.GetAttrString("version").compare(u"2") <= 0) type = annot_type::kInk;
  std::unique_ptr<CVeltoAnnotation> annotation = CreateAnnotation(type);
  if (annotation) annotation->ReadXML(element);
  return annotation;
}

//----- Pages read from the document

bool CVeltoAnnotManager::IsPageLoaded(int page) const {
  // Waits for a running reader, unlike HasReadPage, and so never mistakes a page being read for an
  // unread one.
  const std::lock_guard guard(lock);
  return loadedPages.contains(page);
}
