/*
 * Mirrors in memory the personal bookmarks that the PDF keeps in an array of its catalog, and
 * writes changes to both. Load fills the entries, reading through the writer when there is one;
 * adding, changing and removing need an open document and a writer. An entry remembers its index
 * in the stored array and, if it has one, its own object number, and the changing methods keep
 * these in step with the array. Pages are matched by object number, not by page number.
 */
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"

#include <algorithm>
#include <cmath>

#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr const char* kListKey = "VELTOBookmarks";
constexpr const char* kEntryType = "VELTOBookmark";

Object CatalogRef(XRef& xref) { return Object::ref(xref.getRootNum(), xref.getRootGen()); }

// Rounds first, then clamps: 0.5 gives 127.5 and so 128, 1.2 gives 306 and so 255, and a negative
// value gives 0.
int Component(double v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); }

Object ColorArray(XRef* xref, double r, double g, double b) {
  Object c = Object::array(xref);
  for (const double v : {r, g, b}) c.arrayAdd(Object::real(v));
  return c;
}

}  // namespace

std::uint32_t BookmarkColorOf(double r, double g, double b) {
  return MakeTagColor(Component(r), Component(g), Component(b));
}

bool CPDFUserBookmarkList::IsLoaded() const { return isOpen(doc_) && Writer(); }

XVeltoWriter* CPDFUserBookmarkList::Writer() const { return context_ ? context_->getWriter() : nullptr; }

// The result is 1 on each path, also when no list was found, so it does not tell whether anything
// was read. Earlier entries are dropped in either case.
int CPDFUserBookmarkList::Load(XDocEdit* context, PDFDoc* doc) {
  doc_ = doc;
  context_ = context;
  entries_.clear();
  if (!isOpen(doc_)) return 1;
  DocumentLock lock(doc_);
  XRef* xref = doc_->getXRef();
  XVeltoWriter* writer = Writer();
  const Object catalog = writer ? fetchCurrent(*writer, CatalogRef(*xref)) : CatalogRef(*xref).fetch(xref);
  if (!catalog.isDict()) return 1;
  const Object list = catalog.dictLookup(kListKey);
  if (!list.isArray()) return 1;
  for (int i = 0; i < list.arrayGetLength(); ++i) {
    // Taken unresolved, so that the element's own object number can be kept; a dictionary written
    // directly in the array has none and is found by its position.
    const Object stored = list.arrayGetNF(i);
    const Object dict = writer ? fetchCurrent(*writer, stored) : stored.fetch(xref);
    if (!dict.isDict() || !dict.dictLookup("Type").isName(kEntryType)) continue;
    Entry entry;
    // The index in the stored array, not in entries_: when element 0 is skipped, element 1 becomes
    // entries_[0] with position 1.
    entry.position = i;
    entry.own = refOf(stored);
    entry.page = dict.dictLookupNF("P");
    if (!entry.page.isIndirect()) continue;
    if (const Object title = dict.dictLookup("T"); title.isString()) entry.title = PDFTextToCString(&title.getString());
    if (const Object c = dict.dictLookup("C"); c.isArray() && c.arrayGetLength() == 3) {
      double* parts[] = {&entry.r, &entry.g, &entry.b};
      for (int k = 0; k < 3; ++k) {
        const Object v = c.arrayGet(k);
        if (v.isNum()) *parts[k] = v.getNum();
      }
    }
    entries_.push_back(std::move(entry));
  }
  return 1;
}

void CPDFUserBookmarkList::FreeAll() {
  entries_.clear();
  doc_ = nullptr;
  context_ = nullptr;
}

// The entry holds the page's object, so its page number is searched for at each call and follows
// the page when others are inserted before it. 0 when the document is closed or no page matches.
int CPDFUserBookmarkList::PageOf(const Entry& entry) const {
  if (!isOpen(doc_)) return 0;
  const Ref ref = refOf(entry.page);
  if (ref.num <= 0) return 0;
  Catalog* catalog = doc_->getCatalog();
  // The generation is not compared: a page's number identifies it.
  for (int page = 1; page <= catalog->getNumPages(); ++page) {
    if (catalog->getPageRef(page).num == ref.num) return page;
  }
  return 0;
}

// Gives an index into entries_, not a position in the stored array; -1 when the page is out of
// range or has no entry.
int CPDFUserBookmarkList::FindByPage(int page) const {
  if (entries_.empty() || !isOpen(doc_) || page < 1 || page > doc_->getNumPages()) return -1;
  const int num = doc_->getCatalog()->getPageRef(page).num;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (refOf(entries_[i].page).num == num) return static_cast<int>(i);
  }
  return -1;
}

// An array the catalog refers to is resolved through the writer. One written directly in the
// catalog is copied into a new object, a missing one starts empty, and the catalog then refers to
// that object.
XEditObj* CPDFUserBookmarkList::GetEditableArray() {
  if (!IsLoaded()) return nullptr;
  XVeltoWriter& writer = *Writer();
  XRef* xref = doc_->getXRef();
  const Object catalogRef = CatalogRef(*xref);
  const Object catalog = fetchCurrent(writer, catalogRef);
  if (!catalog.isDict()) return nullptr;
  const Object stored = catalog.dictLookupNF(kListKey);
  if (stored.isIndirect()) return writer.resolve(stored);
  XEditObj* array = writer.newObject(stored.isArray() ? copyArray(stored) : Object::array(xref));
  const Object named = Object::editObj(array);
  // When the catalog cannot take the reference, nothing would point at the new object, so it is
  // deleted again.
  if (!changeDictAt(writer, ValueLocation::of(catalogRef), [&](Dict& d) { d.set(kListKey, named); })) {
    writer.deleteObject(named);
    return nullptr;
  }
  return array;
}

// An entry with an object number is fetched by it. One written directly in the array is first
// moved into an object of its own, so that it can be changed alone. Takes no lock itself: SetTitle
// and SetColor hold the document lock around it.
XEditObj* CPDFUserBookmarkList::GetEditableEntry(int index) {
  if (!IsLoaded() || index < 0 || index >= GetCount()) return nullptr;
  Entry& entry = entries_[static_cast<std::size_t>(index)];
  XVeltoWriter& writer = *Writer();
  if (entry.own.num > 0) return writer.getObject(entry.own.num, entry.own.gen);
  XEditObj* array = GetEditableArray();
  if (!array) return nullptr;
  const Object list = array->currentValue();
  if (!list.isArray() || entry.position >= list.arrayGetLength()) return nullptr;
  XEditObj* object = writer.newObject(copyDict(list.arrayGetNF(entry.position)));
  // The element itself becomes the new object's reference.
  Object changed = Object::array(list.getArray()->getXRef());
  // The order and length stay the same: with position 1, [a b c] becomes [a ref c], so the
  // positions of the other entries remain valid.
  for (int i = 0; i < list.arrayGetLength(); ++i)
    changed.arrayAdd(i == entry.position ? Object::editObj(object) : list.arrayGetNF(i));
  array->setObject(std::move(changed));
  array->markModified();
  // From now on the entry is reached by number, and a second call does not move it again.
  entry.own = {object->num, object->gen};
  return object;
}

// Gives the new object's number, or 0 when nothing was added, as when the page already has an
// entry. A negative colour component means no colour, and C is left out.
int CPDFUserBookmarkList::AddEntry(int page, const QString* title, double r, double g, double b) {
  if (!IsLoaded()) return 0;
  // A page outside the document is stored on page 1, and so must not give page 1 a second entry.
  if (page < 1 || page > doc_->getNumPages()) page = 1;
  if (FindByPage(page) >= 0) return 0;
  DocumentLock lock(doc_);
  XRef* xref = doc_->getXRef();
  const Ref pageRef = doc_->getCatalog()->getPageRef(page);
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name(kEntryType));
  dict.dictAdd("P", xref->makeRef(pageRef.num, pageRef.gen));
  if (title) dict.dictAdd("T", Object::string(toTextString(*title)));
  if (r >= 0 && g >= 0 && b >= 0) dict.dictAdd("C", ColorArray(xref, r, g, b));
  // Obtained before the entry's object is made, so that giving up here leaves no entry object
  // without a reference.
  XEditObj* array = GetEditableArray();
  if (!array || !array->currentValue().isArray()) return 0;
  XEditObj* object = Writer()->newObject(std::move(dict));
  Object list = copyArray(array->currentValue());
  list.arrayAdd(Object::editObj(object));
  const int position = list.arrayGetLength() - 1;
  array->setObject(std::move(list));
  array->markModified();
  Entry entry;
  if (title) entry.title = *title;
  if (r >= 0 && g >= 0 && b >= 0) entry.r = r, entry.g = g, entry.b = b;
  entry.own = {object->num, object->gen};
  entry.page = xref->makeRef(pageRef.num, pageRef.gen);
  entry.position = position;
  entries_.push_back(std::move(entry));
  return object->num;
}

int CPDFUserBookmarkList::AddTag(const CPageViewInfo& tag) {
  return AddEntry(tag.page, &tag.title, TagRed(tag.color) / 255.0, TagGreen(tag.color) / 255.0,
                  TagBlue(tag.color) / 255.0);
}

// Counts what was written, from 0 to 2: the title and the colour, each only if it differs. A page
// without an entry gives 0; none is added.
int CPDFUserBookmarkList::UpdateTag(const CPageViewInfo& tag) {
  const int index = FindByPage(tag.page);
  if (index < 0) return 0;
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  int written = 0;
  if (entry.title != tag.title) written += SetTitle(index, tag.title);
  // Compared as whole bytes: a red of 128 is kept as 128 / 255.0, which Component rounds back to
  // 128, so an unchanged colour is not written again.
  if (BookmarkColorOf(entry.r, entry.g, entry.b) != tag.color) {
    written += SetColor(TagRed(tag.color) / 255.0, TagGreen(tag.color) / 255.0, TagBlue(tag.color) / 255.0, index);
  }
  return written;
}

int CPDFUserBookmarkList::SetTitle(int index, const QString& title) {
  if (!IsLoaded() || index < 0 || index >= GetCount()) return 0;
  DocumentLock lock(doc_);
  XEditObj* object = GetEditableEntry(index);
  if (!object || !changeDict(*object, [&](Dict& d) { d.set("T", Object::string(toTextString(title))); })) return 0;
  // Set only after the stored dictionary has changed, so a failed write leaves the entry with its
  // old title.
  entries_[static_cast<std::size_t>(index)].title = title;
  return 1;
}

int CPDFUserBookmarkList::SetColor(double r, double g, double b, int index) {
  if (!IsLoaded() || index < 0 || index >= GetCount()) return 0;
  DocumentLock lock(doc_);
  XEditObj* object = GetEditableEntry(index);
  XRef* xref = doc_->getXRef();
  const bool colored = r >= 0 && g >= 0 && b >= 0;
  if (!object || !changeDict(*object, [&](Dict& d) {
        // One negative component, as in (-1, 0, 0), is enough to leave the dictionary without a
        // colour.
        d.remove("C");
        if (colored) d.set("C", ColorArray(xref, r, g, b));
      })) {
    return 0;
  }
  if (colored) {
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    entry.r = r, entry.g = g, entry.b = b;
  }
  return 1;
}

int CPDFUserBookmarkList::Remove(int index) {
  if (!IsLoaded() || index < 0 || index >= GetCount()) return 0;
  DocumentLock lock(doc_);
  // A copy, because its position and object number are still needed after the entry is erased.
  const Entry removed = entries_[static_cast<std::size_t>(index)];
  if (XEditObj* array = GetEditableArray(); array && array->currentValue().isArray()) {
    Object list = copyArray(array->currentValue());
    if (removed.position < list.arrayGetLength()) list.getArray()->remove(removed.position);
    array->setObject(std::move(list));
    array->markModified();
  }
  // Deleted after the array has dropped its reference; a dictionary written directly in the array
  // went with its element.
  if (removed.own.num > 0) Writer()->deleteObject(removed.own.num, removed.own.gen);
  entries_.erase(entries_.begin() + index);
  // Removing position 1 turns positions 2 and 3 into 1 and 2. Otherwise GetEditableEntry would
  // take the wrong element for an entry without an object number.
  for (Entry& entry : entries_) {
    if (entry.position > removed.position) --entry.position;
  }
  return 0;
}
