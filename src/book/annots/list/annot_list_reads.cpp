// The list's reads of entry data: from the engine's record of the entry, or from its dictionary.

#include <algorithm>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/annot_name_index.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"

namespace {

// The object number an indirect value names (a reference or a writer object), else 0.
int objectNumberOf(const Object& value) {
  // A direct value must come out as 0 here. In a PDF, object 0 heads the free list and never names
  // a live object, so 0 is free to mean "no reference".
  const Ref ref = refOf(value);
  return ref.num > 0 ? ref.num : 0;
}

}  // namespace

const GString* CPDFAnnotList::GetSubtype(int i) const {
  const Annot* e = entry(i);
  return e ? e->getType() : nullptr;
}

Ref CPDFAnnotList::GetRef(int i) const {
  const Annot* e = entry(i);
  return e ? e->getRef() : Ref{0, 0};
}

// Absent and non-string NM entries both count as no name, which is not the same as a string that
// is empty.
std::optional<GString> CPDFAnnotList::nameOf(const Annot& entry) const {
  const Object nm = fetchDict(entry).dictLookup("NM");
  return nm.isString() ? std::optional<GString>(nm.getString()) : std::nullopt;
}

// Answers an index only between BeginImport and EndImport, and only with a page list loaded; on
// null the callers scan the list instead. The index is created empty and fills itself at its first
// search or rename.
AnnotNameIndex* CPDFAnnotList::nameIndex() const {
  if (importDepth_ == 0 || !pageList_ || page_ < 1) return nullptr;
  // Taken by reference, so that the index made below stays in the table and the page's next search
  // finds it filled.
  std::unique_ptr<AnnotNameIndex>& index = nameIndexes_[page_];
  if (!index) index = std::make_unique<AnnotNameIndex>();
  return index.get();
}

// Imports may nest, and only the outermost EndImport finishes the work: after two begins, the
// first end takes the depth from 2 to 1 and returns, the second reaches 0.
void CPDFAnnotList::BeginImport() {
  std::lock_guard listLock(lock_);
  ++importDepth_;
}

void CPDFAnnotList::EndImport() {
  std::lock_guard listLock(lock_);
  // The zero test comes first, so an end without a begin returns before the decrement and the
  // depth never goes negative.
  if (importDepth_ == 0 || --importDepth_ > 0) return;
  // The indexes hold plain pointers to the page's entries and are not kept up outside an import,
  // so none may outlast it.
  nameIndexes_.clear();
  // The list lock is taken before the document lock, as in FlattenAnnotation; keep this order,
  // since two threads taking them in opposite orders could deadlock.
  DocumentLock docLock(doc_);
  addPendingAnnots(0);
}

// To be called after an entry's name changes during an import, because the index does not notice a
// changed NM by itself. Outside an import there is nothing to update: the scans read each name
// afresh.
void CPDFAnnotList::noteRenamed(int i) {
  std::lock_guard listLock(lock_);
  if (AnnotNameIndex* index = nameIndex()) {
    DocumentLock docLock(doc_);
    index->Renamed(*pageList_, i, [this](const Annot& e) { return nameOf(e); });
  }
}

// The document lock is needed only on the index's path, where catching up reads names from
// dictionaries; the plain scan uses the object number each entry already carries.
int CPDFAnnotList::FindByObjNum(int num) const {
  if (AnnotNameIndex* index = nameIndex()) {
    DocumentLock docLock(doc_);
    return index->FindObjNum(*pageList_, num, [this](const Annot& e) { return nameOf(e); });
  }
  for (int i = 0; i < GetCount(); ++i) {
    if (entry(i)->getRef().num == num) return i;
  }
  return -1;
}

int CPDFAnnotList::FindByName(std::string_view name) {
  if (name.empty()) return -1;
  // Callers that import notes hold no document lock of their own; the lock is re-entrant for those that do.
  DocumentLock docLock(doc_);
  // Where several entries share a name, both ways answer the lowest index: the scan goes upward
  // and the index keeps its candidates ascending.
  if (AnnotNameIndex* index = nameIndex()) {
    return index->FindName(*pageList_, name, [this](const Annot& e) { return nameOf(e); });
  }
  for (int i = 0; i < GetCount(); ++i) {
    if (const std::optional<GString> nm = nameOf(*entry(i)); nm && nm->view() == name) return i;
  }
  return -1;
}

// Compares decoded text where FindByName compares stored bytes. A PDF text string may be held in
// PDFDocEncoding or in UTF-16, so one name can have two byte forms that match only once decoded.
int CPDFAnnotList::FindByNameText(const QString& name) {
  if (name.isEmpty()) return -1;
  const std::u16string wanted = name.toStdU16String();
  DocumentLock docLock(doc_);
  if (AnnotNameIndex* index = nameIndex()) {
    return index->FindText(*pageList_, wanted, [this](const Annot& e) { return nameOf(e); });
  }
  for (int i = 0; i < GetCount(); ++i) {
    if (const std::optional<GString> nm = nameOf(*entry(i)); nm && textStringToWide(*nm) == wanted) return i;
  }
  return -1;
}

// Tests the same three flags that make planFlatten pass over an entry, so one reported as not
// visible is not drawn into the page either. A bad index counts as not visible.
bool CPDFAnnotList::IsVisible(int i) const {
  const Annot* e = entry(i);
  return e && !(e->getFlags() & (Annot::kFlagHidden | Annot::kFlagNoView | Annot::kFlagNotDrawn));
}

int CPDFAnnotList::GetFlags(int i) const {
  const Annot* e = entry(i);
  return e ? e->getFlags() & kFileFlags : 0;
}

// Without an entry the outputs stay untouched. With fromPoints they are first set to the stored
// rectangle and replaced only if the points give a box, so an answer of 0 can still come with a
// filled rectangle.
int CPDFAnnotList::GetRect(int i, double& x1, double& y1, double& x2, double& y2, bool fromPoints) {
  const Annot* e = entry(i);
  if (!e) return 0;
  x1 = e->getXMin();
  y1 = e->getYMin();
  x2 = e->getXMax();
  y2 = e->getYMax();
  if (!fromPoints) return 1;
  int answer = 0;
  withDict(i, [&](Annot& a, const Dict& d) {
    // Worked out in locals, so that a failed computation cannot disturb the rectangle already in
    // the outputs.
    double b[4];
    answer = a.getPointsBBox(d, b[0], b[1], b[2], b[3]);
    if (answer > 0) {
      x1 = b[0];
      y1 = b[1];
      x2 = b[2];
      y2 = b[3];
    }
  });
  return answer;
}

int CPDFAnnotList::GetBorderStyle(int i) const {
  const Annot* e = entry(i);
  // Shifted by one to keep 0 for a missing entry: a style of type 0 is answered as 1.
  return e ? e->getBorderStyle().type + 1 : 0;
}

double CPDFAnnotList::GetBorderWidth(int i) const {
  const Annot* e = entry(i);
  return e ? e->getBorderStyle().width : 0.0;
}

int CPDFAnnotList::GetBorderDash(int i, std::vector<double>* dashes) const {
  const Annot* e = entry(i);
  if (!e) return 0;
  const std::vector<double>& dash = e->getBorderStyle().dash;
  // The vector is optional, so a caller may ask for the count alone.
  if (dashes) *dashes = dash;
  return static_cast<int>(dash.size());
}

LinkAction* CPDFAnnotList::GetAction(std::string_view key, int i) {
  Annot* e = entry(i);
  if (!e) return nullptr;
  return e->getAdditionalAction(key == "/" ? std::string_view() : key);
}

// Writes object numbers, not list indexes, and returns how many replies exist even when out is too
// short: with three replies and room for two, two are written and 3 is returned. An empty span
// therefore just counts. Replies to a reply are not followed.
int CPDFAnnotList::GetReplies(int i, std::span<int> out) {
  const Annot* e = entry(i);
  if (!e) return 0;
  const int target = e->getRef().num;
  DocumentLock docLock(doc_);
  int found = 0;
  for (int k = 0; k < GetCount(); ++k) {
    const Annot* reply = entry(k);
    // The flag is tested first because it spares fetching the dictionary of every entry that is no
    // reply.
    if (!(reply->getFlags() & Annot::kFlagReplyComment)) continue;
    const Object dict = fetchDict(*reply);
    // IRT is read without following the reference, since the object number is what gets compared
    // and the fetched dictionary would not give it.
    if (objectNumberOf(dict.dictLookupNF("IRT")) != target) continue;
    if (static_cast<std::size_t>(found) < out.size()) out[static_cast<std::size_t>(found)] = reply->getRef().num;
    ++found;
  }
  return found;
}

//----- dictionary reads

std::optional<GString> CPDFAnnotList::GetStringEntry(int i, std::string_view key) {
  // Stays empty for a missing entry, an absent key and a value of another type alike; the caller
  // cannot tell these apart.
  std::optional<GString> out;
  withDict(i, [&](Annot&, const Dict& d) {
    if (const Object v = d.lookup(key); v.isString()) out = v.getString();
  });
  return out;
}

std::optional<GString> CPDFAnnotList::GetNameEntry(int i, std::string_view key) {
  std::optional<GString> out;
  withDict(i, [&](Annot&, const Dict& d) {
    if (const Object v = d.lookup(key); v.isName()) out = GString(v.getName());
  });
  return out;
}

int CPDFAnnotList::GetBoolEntry(int i, std::string_view key) {
  // Three answers: 1 and 0 for a stored boolean, -1 when there is none, so an absent key is not
  // taken for false.
  int out = -1;
  withDict(i, [&](Annot&, const Dict& d) {
    if (const Object v = d.lookup(key); v.isBool()) out = v.getBool() ? 1 : 0;
  });
  return out;
}

int CPDFAnnotList::GetIntEntryOr(int i, std::string_view key, int fallback) {
  // The fallback also covers a value that is not an integer, so choose one that the key cannot
  // validly hold if the difference matters.
  int out = fallback;
  withDict(i, [&](Annot&, const Dict& d) {
    if (const Object v = d.lookup(key); v.isInt()) out = v.getInt();
  });
  return out;
}

int CPDFAnnotList::GetRefEntry(int i, std::string_view key) {
  int out = 0;
  withDict(i, [&](Annot&, const Dict& d) { out = objectNumberOf(d.lookupNF(key)); });
  return out;
}

bool CPDFAnnotList::GetICColor(int i, double& r, double& g, double& b) {
  bool out = false;
  withDict(i, [&](Annot&, const Dict& d) {
    // True needs both an array and a successful conversion; an array that yields no colour answers
    // false.
    if (const Object ic = d.lookup("IC"); ic.isArray()) out = annotColorToRGB(ic, r, g, b) > 0;
  });
  return out;
}

double CPDFAnnotList::GetOpacity(int i) {
  // Two defaults apply: 0.0 when there is no such entry, 1.0 when the entry exists but its
  // dictionary is not read.
  if (!entry(i)) return 0.0;
  double out = 1.0;
  withDict(i, [&](Annot&, const Dict& d) { out = Annot::getOpacity(d); });
  return out;
}

int CPDFAnnotList::GetColor(int i, double& r, double& g, double& b) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getColor(d, r, g, b) ? 1 : 0; });
  return out;
}

int CPDFAnnotList::GetInteriorColor(int i, double& r, double& g, double& b) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getInteriorColor(d, r, g, b) ? 1 : 0; });
  return out;
}

int CPDFAnnotList::GetTextColor(int i, double& r, double& g, double& b) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getTextColor(d, r, g, b) ? 1 : 0; });
  return out;
}

std::optional<GString> CPDFAnnotList::GetLineEnding(int i, int end) {
  std::optional<GString> out;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getLineEnding(d, end != 0); });
  return out;
}

std::optional<GString> CPDFAnnotList::GetFontName(int i) {
  std::optional<GString> out;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getFontName(d); });
  return out;
}

double CPDFAnnotList::GetFontSize(int i) {
  double out = 0.0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getFontSize(d); });
  return out;
}

int CPDFAnnotList::GetAlignment(int i) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getAlignment(d); });
  return out;
}

int CPDFAnnotList::GetRelativeRotation(int i) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) {
    const int page = doc_->getCatalog()->getPageRotate(page_);
    // The remainder keeps the sign of the difference in C++, so a turn is added and the remainder
    // taken again to land in 0 to 359. A page at 0 with an annotation at 90 gives -90, then 270; a
    // page at 90 with one at 0 gives 90 and stays 90.
    out = ((page - a.getRotation(d)) % 360 + 360) % 360;
  });
  return out;
}

int CPDFAnnotList::GetPointCount(int i) {
  int out = 0;
  withDict(i, [&](Annot& a, const Dict& d) { out = a.getPointListCount(d); });
  return out;
}

int CPDFAnnotList::GetPoints(int i, int list, std::vector<double>& out) {
  int count = 0;
  withDict(i, [&](Annot& a, const Dict& d) { count = a.getPoints(d, list, &out); });
  return count;
}

int CPDFAnnotList::GetStampImageObjNum(int i) {
  int out = 0;
  withDict(i, [&](Annot&, const Dict& d) { out = objectNumberOf(d.lookupNF("VELTO_IMAGE")); });
  return out;
}

int CPDFAnnotList::GetStampImageWidth(int i) { return stampImageSize(i, "Width"); }

int CPDFAnnotList::GetStampImageHeight(int i) { return stampImageSize(i, "Height"); }

// The image query answers 0 for anything but an image XObject, else its size where the entry is an integer.
int CPDFAnnotList::stampImageSize(int i, std::string_view key) {
  int out = 0;
  withDict(i, [&](Annot&, const Dict& d) {
    const Object stored = d.lookupNF("VELTO_IMAGE");
    // PDF streams are always indirect objects, so a direct value cannot be an image.
    if (!stored.isIndirect()) return;
    const Object image = stored.fetch(doc_->getXRef());
    const Dict* imageDict = image.streamGetDict();
    if (!imageDict || !imageDict->lookup("Subtype").isName("Image")) return;
    // Once the image is confirmed the answer is at least 1, so a Width that is missing, not an
    // integer or 0 gives 1 and remains distinct from "no image".
    out = 1;
    if (const Object size = imageDict->lookup(key); size.isInt() && size.getInt() > 0) out = size.getInt();
  });
  return out;
}
