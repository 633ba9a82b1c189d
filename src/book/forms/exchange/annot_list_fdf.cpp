// Annotations in and out of FDF files. An FDF annotation names its page by a 0-based "Page", a reply names the
// annotation it answers by that one's NM text in "IRT", and a popup and its parent point at each other by
// references inside the FDF. These members of the list stand here, beside the FDF reader and writer, which come
// after the list in the book's order.

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/direct_copy.h"
#include "book/annots/list/document_lock.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/exchange/fdf_writer.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// The markup kinds that travel; stamps, attachments, links, widgets and the program's own kinds stay.
constexpr std::array<std::string_view, 14> kExported = {"Highlight", "Underline", "Squiggly", "StrikeOut", "Ink",
                                                        "Circle",    "Square",    "Polygon",  "PolyLine",  "Line",
                                                        "Text",      "Caret",     "FreeText", "Redact"};

// Nested values deeper than this are not copied: no annotation needs them, and a hostile file cannot exhaust the
// stack.
constexpr int kMaxCopyDepth = 64;

// Keys that tie an FDF annotation to its page, parent or popup; the document has its own.
constexpr std::array<std::string_view, 4> kLinkKeys = {"Page", "IRT", "Popup", "Parent"};

bool isExported(const Annot& entry) {
  const GString* type = entry.getType();
  return type && std::find(kExported.begin(), kExported.end(), type->view()) != kExported.end();
}

// The kinds that the export leaves out although the user made them; the user is told how many stayed behind.
constexpr std::array<std::string_view, 2> kLeftOut = {"Stamp", "FileAttachment"};

bool isLeftOut(const Annot& entry) {
  const GString* type = entry.getType();
  return type && std::find(kLeftOut.begin(), kLeftOut.end(), type->view()) != kLeftOut.end();
}

bool isLinkKey(std::string_view key) { return std::find(kLinkKeys.begin(), kLinkKeys.end(), key) != kLinkKeys.end(); }

Object copyValue(const Object& value, RefResolver* xref, const std::function<Object(const Object&)>& resolve,
                 std::vector<Ref>& path, int depth) {
  if (depth > kMaxCopyDepth) return Object::null();
  if (value.isIndirect()) {
    const Ref ref = refOf(value);
    const bool onPath = std::any_of(path.begin(), path.end(), [&](const Ref& r) { return r == ref; });
    if (onPath) return Object::null();
    const Object target = resolve(value);
    if (target.isDict() || target.isStream() || target.isIndirect()) return Object::null();
    path.push_back(ref);
    Object copy = copyValue(target, xref, resolve, path, depth + 1);
    path.pop_back();
    return copy;
  }
  if (value.isStream()) return Object::null();
  if (value.isArray()) {
    Object out = Object::array(xref);
    for (const Object& item : *value.getArray()) out.arrayAdd(copyValue(item, xref, resolve, path, depth + 1));
    return out;
  }
  if (value.isDict()) {
    Object out = Object::dict(xref);
    for (int i = 0; i < value.getDict()->getLength(); ++i) {
      Object copy = copyValue(value.getDict()->valueAt(i), xref, resolve, path, depth + 1);
      if (!copy.isNull()) out.dictAdd(value.getDict()->getKey(i), std::move(copy));
    }
    return out;
  }
  return value;
}

// The entry's dictionary copied for the FDF, without the keys that only the document can use.
Object exportCopy(const Object& dict, XRef* fdfXRef, const std::function<Object(const Object&)>& resolve, int page) {
  Object copy = CopyDirectObject(dict, fdfXRef, resolve);
  Dict& d = *copy.getDict();
  d.remove("AP");
  d.remove("P");
  d.set("Page", Object::integer(page - 1));
  return copy;
}

}  // namespace

Object CopyDirectObject(const Object& value, RefResolver* xref, const std::function<Object(const Object&)>& resolve) {
  std::vector<Ref> path;
  return copyValue(value, xref, resolve, path, 0);
}

Annots* CPDFAnnotList::pageAnnots(int page) {
  if (!isOpen(doc_) || page < 1 || page > doc_->getNumPages()) return nullptr;
  Page* p = doc_->getCatalog()->getPage(page);
  return p ? p->getAnnots(true) : nullptr;
}

//----- export

CPDFAnnotList::FDFExportCount CPDFAnnotList::WriteFDF(XVeltoFDFWriter& writer) {
  return isOpen(doc_) ? ExportAllToFDF(writer) : FDFExportCount{};
}

CPDFAnnotList::FDFExportCount CPDFAnnotList::ExportAllToFDF(XVeltoFDFWriter& writer) {
  if (!isOpen(doc_)) return {};
  std::lock_guard listLock(lock_);
  DocumentLock docLock(doc_);
  std::vector<Annot*> entries;
  FDFExportCount count;
  for (int page = 1; page <= doc_->getNumPages(); ++page) {
    // Each page's selection ends by giving back the one that was there before.
    const ScopedPageSelection selection(this, page);
    for (int i = 0; selection && i < GetCount(); ++i) {
      Annot* e = entry(i);
      if (e->isType("Popup") || (e->getFlags() & Annot::kFlagReplyComment)) continue;
      if (isExported(*e)) {
        entries.push_back(e);
      } else if (isLeftOut(*e)) {
        ++count.leftOut;
      }
    }
  }
  count.written = ExportAnnotsToFDF(entries, writer);
  return count;
}

int CPDFAnnotList::ExportAnnotsToFDF(std::vector<Annot*>& entries, XVeltoFDFWriter& writer) {
  const FDFDoc* fdf = writer.getDoc();
  if (!isOpen(doc_) || !fdf) return 0;
  XRef* fdfXRef = fdf->getXRef();
  const auto resolve = [this](const Object& v) {
    return writer_ ? fetchCurrent(*writer_, v) : v.fetch(doc_->getXRef());
  };
  Annots* const startList = pageList_;
  const int startPage = page_;
  std::set<const Annot*> exported;
  int count = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    Annot* e = entries[k];
    if (!exported.insert(e).second) continue;
    const int page = e->getPageNum();
    if (page != page_) {
      pageList_ = pageAnnots(page);
      page_ = pageList_ ? page : 0;
    }
    const Object dict = fetchDict(*e);
    if (!dict.isDict()) continue;
    const int num = e->getRef().num;

    if (!(e->getFlags() & Annot::kFlagReplyComment)) {
      Object copy = exportCopy(dict, fdfXRef, resolve, page);
      copy.getDict()->remove("IRT");
      copy.getDict()->remove("Popup");
      XEditObj* annot = writer.addAnnot(std::move(copy));
      if (!annot) continue;
      ++count;
      const Object popupRef = dict.dictLookupNF("Popup");
      const int popupNum = popupRef.isIndirect() ? refOf(popupRef).num : 0;
      for (int j = 0; popupNum > 0 && j < GetCount(); ++j) {
        Annot* popup = entry(j);
        if (!popup->isType("Popup") || popup->getRef().num != popupNum) continue;
        const Object popupDict = fetchDict(*popup);
        if (popupDict.isDict() && refOf(popupDict.dictLookupNF("Parent")).num == num) {
          Object popupCopy = exportCopy(popupDict, fdfXRef, resolve, page);
          popupCopy.getDict()->set("Parent", Object::editObj(annot));
          if (XEditObj* fdfPopup = writer.addAnnot(std::move(popupCopy))) {
            ++count;
            changeDict(*annot, [&](Dict& d) { d.set("Popup", Object::editObj(fdfPopup)); });
          }
        }
        break;
      }
    }

    // Replies go by the NM text of what they answer; an annotation without one takes its replies nowhere.
    const Object nm = dict.dictLookup("NM");
    if (!nm.isString()) continue;
    for (int j = 0; j < GetCount(); ++j) {
      Annot* reply = entry(j);
      if (!(reply->getFlags() & Annot::kFlagReplyComment)) continue;
      const Object replyDict = fetchDict(*reply);
      if (!replyDict.isDict() || refOf(replyDict.dictLookupNF("IRT")).num != num) continue;
      Object replyCopy = exportCopy(replyDict, fdfXRef, resolve, page);
      replyCopy.getDict()->set("IRT", Object::string(nm.getString()));
      if (!writer.addAnnot(std::move(replyCopy))) continue;
      ++count;
      entries.push_back(reply);
    }
  }
  pageList_ = startList;
  page_ = startPage;
  return count;
}

//----- import

int CPDFAnnotList::ImportAnnotations(const FDFAnnotList& records) {
  if (!isOpen(doc_)) return 0;
  std::lock_guard listLock(lock_);
  DocumentLock docLock(doc_);
  const ScopedImport importing(*this);
  Annots* const startList = pageList_;
  const int startPage = page_;
  const int pages = doc_->getNumPages();
  const auto isPopup = [](const FDFAnnot& r) { return r.subtype.view() == "Popup"; };
  const auto isReply = [](const FDFAnnot& r) { return r.subtype.view() == "Text" && r.irt && !r.irt->empty(); };

  // Parents first, then popups, then replies level by level behind what they answer.
  std::vector<const FDFAnnot*> order;
  for (const FDFAnnot& r : records.annots()) {
    if (r.page >= 1 && r.page <= pages && !isPopup(r) && !isReply(r)) order.push_back(&r);
  }
  for (const FDFAnnot& r : records.annots()) {
    if (isPopup(r)) order.push_back(&r);
  }
  // The record each reply answers is the first one bearing its IRT as NM; its replies follow it in file order.
  std::map<std::string_view, const FDFAnnot*> firstByName;
  for (const FDFAnnot& r : records.annots()) {
    if (r.nm) firstByName.emplace(r.nm->view(), &r);
  }
  std::map<const FDFAnnot*, std::vector<const FDFAnnot*>> replies;
  for (const FDFAnnot& r : records.annots()) {
    if (!isReply(r)) continue;
    if (const auto parent = firstByName.find(r.irt->view()); parent != firstByName.end()) {
      replies[parent->second].push_back(&r);
    }
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (const auto found = replies.find(order[k]); found != replies.end()) {
      order.insert(order.end(), found->second.begin(), found->second.end());
    }
  }

  int count = 0;
  for (const FDFAnnot* r : order) {
    if (ImportFDFAnnot(*r, -1) > 0) ++count;
  }
  pageList_ = startList;
  page_ = startPage;
  return count;
}

int CPDFAnnotList::updateFromFDF(int index, const Object& fdfDict, XRef* fdfXRef) {
  Annot* e = entry(index);
  XEditObj* object = e ? GetEditableDict(e, true) : nullptr;
  if (!object || !object->currentValue().isDict()) return 0;
  const auto resolve = [fdfXRef](const Object& v) { return v.fetch(fdfXRef); };
  changeDict(*object, [&](Dict& d) {
    const Dict& from = *fdfDict.getDict();
    for (int k = 0; k < from.getLength(); ++k) {
      const std::string_view key = from.getKey(k);
      if (isLinkKey(key)) continue;
      const Object& value = from.valueAt(k);
      Object copy = CopyDirectObject(value, doc_->getXRef(), resolve);
      // What the FDF holds in an object of its own that cannot travel (a dictionary, a stream) leaves the
      // document's value as it is.
      if (copy.isNull() && value.isIndirect()) continue;
      d.set(key, std::move(copy));
    }
  });
  const Ref ref = e->getRef();
  const Object current = object->currentValue();
  forgetPending(*e);
  Annot* fresh = pageList_->replaceAnnot(index, std::make_unique<Annot>(ref, doc_, *current.getDict(), page_, false));
  noteRenamed(index);
  RegenerateAppearance(fresh, *object, 0);
  return ref.num;
}

int CPDFAnnotList::ImportFDFAnnot(const FDFAnnot& record, int position) {
  if (!isOpen(doc_) || !writer_ || record.page < 1 || record.page > doc_->getNumPages() || !record.xref) return 0;
  // A dictionary standing directly in the FDF's Annots array is as good as one in an object of its own.
  const Object fdfDict = record.fetchDict();
  if (!fdfDict.isDict()) return 0;
  Annots* const startList = pageList_;
  const int startPage = page_;
  if (page_ != record.page) {
    pageList_ = pageAnnots(record.page);
    page_ = pageList_ ? record.page : 0;
  }
  const bool popup = record.subtype.view() == "Popup";

  int index = -1, parent = -1;
  if (record.nm && !record.nm->empty()) index = FindByName(record.nm->view());
  if (index < 0 && popup) {
    const Object parentDict = fdfDict.dictLookup("Parent");
    const Object parentName = parentDict.isDict() ? parentDict.dictLookup("NM") : Object::null();
    if (parentName.isString()) parent = FindByName(parentName.getString().view());
    const int popupNum = parent >= 0 ? GetRefEntry(parent, "Popup") : 0;
    if (popupNum > 0) index = FindByObjNum(popupNum);
  }

  int result = 0;
  if (index >= 0) {
    result = updateFromFDF(index, fdfDict, record.xref);
  } else if (pageList_) {
    const auto resolve = [&record](const Object& v) { return v.fetch(record.xref); };
    Object copy = CopyDirectObject(fdfDict, doc_->getXRef(), resolve);
    for (std::string_view key : kLinkKeys) copy.getDict()->remove(key);
    const auto referenceTo = [this](int i) {
      const Ref ref = GetRef(i);
      return doc_->getXRef()->makeRef(ref.num, ref.gen);
    };
    bool add = true;
    if (record.subtype.view() == "Text" && record.irt && !record.irt->empty()) {
      const int answered = FindByName(record.irt->view());
      add = answered >= 0;
      if (add) copy.getDict()->set("IRT", referenceTo(answered));
    } else if (popup) {
      add = parent >= 0;
      if (add) copy.getDict()->set("Parent", referenceTo(parent));
    }
    XEditObj* made = add ? AddAnnotDict(copy, page_, position) : nullptr;
    if (made) {
      result = made->num;
      if (popup) {
        if (XEditObj* parentObject = GetEditableDict(entry(parent), true)) {
          changeDict(*parentObject, [&](Dict& d) { d.set("Popup", Object::editObj(made)); });
        }
      }
    }
  }
  pageList_ = startList;
  page_ = startPage;
  return result;
}
