// Where generated appearances go: the missing ones of a page being shown, the rebuilt ones after an edit, and push
// button icons. Appearance objects may be shared between annotations (a file may give many the same stream), so
// the list rewrites only objects it made itself for the annotation at hand and stores anything else anew.

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"

namespace {

constexpr int kPushButtonFlag = 0x10000;  // Ff bit 17 (ISO 32000-1, 12.7.4.2)

// Check boxes and radio buttons keep one appearance per state under AP N.
bool isStateButton(const Dict& dict, const Object& acroForm) {
  if (!fieldLookup(dict, acroForm, "FT").isName("Btn")) return false;
  const Object ff = fieldLookup(dict, acroForm, "Ff");
  return !(ff.isInt() && (ff.getInt() & kPushButtonFlag));
}

void storeValue(XEditObj& object, Object value) {
  object.setObject(std::move(value));
  if (object.state != XEditObj::kNew) object.markModified();
}

bool meets(const PDFRectangle& crop, double x1, double y1, double x2, double y2) {
  const double cx1 = std::min(crop.x1, crop.x2), cx2 = std::max(crop.x1, crop.x2);
  const double cy1 = std::min(crop.y1, crop.y2), cy2 = std::max(crop.y1, crop.y2);
  return !(x1 > cx2 || x2 < cx1 || y1 > cy2 || y2 < cy1);
}

bool sameNumbers(const Object& a, const Object& b) {
  if (!a.isArray() || !b.isArray() || a.arrayGetLength() != b.arrayGetLength()) return false;
  for (int i = 0; i < a.arrayGetLength(); ++i) {
    if (a.arrayGet(i).getNum() != b.arrayGet(i).getNum()) return false;
  }
  return true;
}

Object numbers(RefResolver* xref, std::initializer_list<double> values) {
  Object array = Object::array(xref);
  for (double v : values) array.arrayAdd(Object::real(v));
  return array;
}

// Copies value into out when it is an array of exactly out.size() numbers.
void readNumbers(const Object& value, std::span<double> out) {
  if (!value.isArray() || value.arrayGetLength() != static_cast<int>(out.size())) return;
  for (int k = 0; k < value.arrayGetLength(); ++k) {
    if (!value.arrayGet(k).isNum()) return;
  }
  for (int k = 0; k < value.arrayGetLength(); ++k) out[static_cast<std::size_t>(k)] = value.arrayGet(k).getNum();
}

// What a form icon covers: its box (the entry's size when it has none) through its matrix, bounded by all four
// turned corners, as x1, y1, x2, y2.
std::array<double, 4> formIconBounds(const Annot& entry, const Dict& iconDict) {
  std::array<double, 4> box = {0, 0, entry.getXMax() - entry.getXMin(), entry.getYMax() - entry.getYMin()};
  std::array<double, 6> m = {1, 0, 0, 1, 0, 0};
  readNumbers(iconDict.lookup("BBox"), box);
  readNumbers(iconDict.lookup("Matrix"), m);
  std::array<double, 4> bounds{};
  bool first = true;
  for (const auto& [x, y] :
       {std::pair{box[0], box[1]}, std::pair{box[2], box[1]}, std::pair{box[2], box[3]}, std::pair{box[0], box[3]}}) {
    const double tx = m[0] * x + m[2] * y + m[4], ty = m[1] * x + m[3] * y + m[5];
    bounds = first ? std::array{tx, ty, tx, ty}
                   : std::array{std::min(bounds[0], tx), std::min(bounds[1], ty), std::max(bounds[2], tx),
                                std::max(bounds[3], ty)};
    first = false;
  }
  return bounds;
}

}  // namespace

int CPDFAnnotList::PrepareMissingAppearances(int page) {
  if (!isOpen(doc_) || page < 1 || page > doc_->getNumPages()) return 0;
  // The document lock is let go after each slice of entries, so that the GUI thread, which reads the document to
  // paint and to run page actions, never waits for a whole page of generated appearances. An entry that has its
  // appearance is passed over, so a page whose list changed meanwhile is simply walked again from the start.
  constexpr int kEntriesPerSlice = 32;
  std::optional<DocumentLock> docLock(std::in_place, doc_);
  Page* p = doc_->getCatalog()->getPage(page);
  Annots* list = p ? p->getAnnots(true) : nullptr;
  if (doc_->getBaseStream() && doc_->getBaseStream()->getErrorCode() != 0) return 0;
  if (!list) return 0;
  const Object form = acroForm();
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  int answer = 0;
  for (int i = 0; i < list->getNumAnnots(); ++i) {
    if (i > 0 && i % kEntriesPerSlice == 0) {
      const int count = list->getNumAnnots();
      docLock.reset();
      docLock.emplace(doc_);
      // The document may have closed, or its pages changed, in between.
      if (!isOpen(doc_) || page > doc_->getNumPages()) return answer;
      Page* now = doc_->getCatalog()->getPage(page);
      Annots* again = now ? now->getAnnots(true) : nullptr;
      if (again == nullptr) return answer;
      if (now != p || again != list || again->getNumAnnots() != count) {
        p = now;
        list = again;
        answer = 0;
        i = -1;
        continue;
      }
    }
    Annot* e = list->getAnnot(i);
    const int flags = e->getFlags();
    if (flags & (Annot::kFlagHidden | Annot::kFlagNoView)) continue;
    if (flags & (Annot::kFlagLinkKind | Annot::kFlagNotDrawn)) continue;
    // The objects that draw themselves show pictures rendered from their entries, so they need appearances too.
    const bool onPage = meets(p->getCropBox(), e->getXMin() - 2, e->getYMin() - 2, e->getXMax() + 2, e->getYMax() + 2);
    if (onPage && !(flags & Annot::kFlagDrawnByBook)) answer = 1;
    const Object& appearance = e->getAppearance();
    if (e->isType("Link") || appearance.isIndirect() || appearance.isStream()) continue;
    const Object fetched = fetchDict(*e);
    if (!fetched.isDict()) continue;
    // The generators may write a grown Rect back; a copy keeps that out of the document's own dictionary.
    Object dict = copyDict(fetched);
    if (e->isType("Widget")) {
      e->generateFieldAppearance(editContext_, *dict.getDict(), *dict.getDict(), formDict);
      continue;
    }
    // Showing a page is no edit: the stored appearance leaves the annotation's modification date alone.
    if (!e->generateAppearance(*dict.getDict(), formDict, false, editContext_, p->getRotate())) continue;
    if (!EnsureAppearanceStream(*fetched.getDict(), e, false)) continue;
    // A generator that grew the rectangle (line endings reach past it) drew for the grown one; the stored Rect
    // must match, or the appearance is squeezed into the old one when the file is read again.
    if (const Object rect = dict.dictLookup("Rect"); !sameNumbers(rect, fetched.dictLookup("Rect"))) {
      if (XEditObj* editable = GetEditableDict(e, false)) {
        changeDict(*editable, [&](Dict& d) { d.set("Rect", rect); });
      }
    }
  }
  return answer;
}

int CPDFAnnotList::RegenerateAppearance(Annot* entry, XEditObj& dict, int flag) {
  if (!entry) return 0;
  if (deferDepth_ == 0) return rebuildAppearance(entry, dict, flag);
  // The area it covers now is repainted, as the rebuild would have it.
  RecordChange(entry, false);
  const auto noted = std::find_if(deferred_.begin(), deferred_.end(),
                                  [entry](const DeferredAppearance& d) { return d.entry == entry; });
  if (noted == deferred_.end()) {
    deferred_.push_back({entry, &dict, flag});
  } else {
    noted->dict = &dict;
    noted->flag = noted->flag != 0 || flag != 0 ? 1 : 0;
  }
  return 1;
}

void CPDFAnnotList::BeginDeferredAppearances() { ++deferDepth_; }

void CPDFAnnotList::EndDeferredAppearances() {
  if (deferDepth_ == 0 || --deferDepth_ > 0) return;
  BuildDeferredAppearances();
}

void CPDFAnnotList::BuildDeferredAppearances() {
  std::vector<DeferredAppearance> noted;
  noted.swap(deferred_);
  if (noted.empty() || !isOpen(doc_)) return;
  DocumentLock docLock(doc_);
  for (const DeferredAppearance& d : noted) rebuildAppearance(d.entry, *d.dict, d.flag);
}

int CPDFAnnotList::rebuildAppearance(Annot* entry, XEditObj& dict, int flag) {
  ++tally_.appearanceBuilds;
  RecordChange(entry, false);
  const Object form = acroForm();
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  const Object current = dict.currentValue();
  if (!current.isDict()) return 0;
  const auto markup = [&](std::string_view mode) {
    bool made = false;
    changeDict(dict, [&](Dict& d) {
      made = entry->generateAppearance(d, formDict, flag != 0, editContext_, pageRotation(*entry), mode);
    });
    return made;
  };
  if (entry->isType("Widget")) {
    if (isStateButton(*current.getDict(), form)) return regenerateCheckBox(*entry, dict, form);
    entry->generateFieldAppearance(editContext_, *current.getDict(), *current.getDict(), formDict);
  } else if (entry->isType("Redact")) {
    regenerateOverlay(*entry, dict, formDict, flag);
    markup({});
  } else {
    markup({});
  }
  const Object now = dict.currentValue();
  const int result = now.isDict() ? EnsureAppearanceStream(*now.getDict(), entry, true) : 0;
  RecordChange(entry, false);
  return result;
}

int CPDFAnnotList::regenerateCheckBox(Annot& entry, XEditObj& dict, const Object& form) {
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  const std::optional<GString> onState = entry.getAppearanceState(false);
  const std::string on = onState ? onState->str() : std::string("Yes");
  const Object current = dict.currentValue();
  const Object states = current.dictLookup("AP").dictLookup("N");
  const Object storedOn = states.isDict() ? states.getDict()->lookupNF(on) : Object::null();
  const Object storedOff = states.isDict() ? states.getDict()->lookupNF("Off") : Object::null();

  // Both looks are made before anything is stored, so a failure leaves the widget as it was.
  Object looks[2];
  for (int state : {1, 0}) {
    if (!entry.generateFieldAppearance(editContext_, *current.getDict(), *current.getDict(), formDict, state) ||
        !entry.getAppearance().isStream()) {
      return 0;
    }
    looks[state] = entry.getAppearance();
  }
  XEditObj* onObject = objectFor(entry, storedOn);
  XEditObj* offObject = objectFor(entry, storedOff);
  if (!onObject || !offObject) return 0;
  storeValue(*onObject, looks[1]);
  storeValue(*offObject, looks[0]);
  RefResolver* xref = doc_->getXRef();
  changeDict(dict, [&](Dict& d) {
    Object normal = Object::dict(xref);
    normal.dictAdd(on, Object::editObj(onObject));
    normal.dictAdd("Off", Object::editObj(offObject));
    Object ap = Object::dict(xref);
    ap.dictAdd("N", std::move(normal));
    d.set("AP", std::move(ap));
  });
  const std::optional<GString> shown = entry.getAppearanceState(true);
  entry.setAppearance(Object::editObj(shown && shown->view() == on ? onObject : offObject));
  RecordChange(&entry, false);
  return 1;
}

void CPDFAnnotList::regenerateOverlay(Annot& entry, XEditObj& dict, const Dict* acroForm, int flag) {
  const Object current = dict.currentValue();
  const Object ap = current.dictLookup("AP");
  Object stored = current.dictLookupNF("RO");
  if (!stored.isIndirect()) stored = ap.dictLookupNF("R");
  if (!stored.isIndirect()) stored = ap.dictLookupNF("D");
  bool made = false;
  changeDict(dict, [&](Dict& d) {
    made = entry.generateAppearance(d, acroForm, flag != 0, editContext_, pageRotation(entry), "R");
  });
  if (!made || !entry.getAppearance().isStream()) return;
  XEditObj* overlay = objectFor(entry, stored);
  if (!overlay) return;
  storeValue(*overlay, entry.getAppearance());
  const Object named = Object::editObj(overlay);
  RefResolver* xref = doc_->getXRef();
  changeDict(dict, [&](Dict& d) {
    const Object old = d.lookup("AP");
    Object apNow = old.isDict() ? copyDict(old) : Object::dict(xref);
    apNow.dictAdd("R", named);
    apNow.dictAdd("D", named);
    d.set("AP", std::move(apNow));
    d.set("RO", named);
  });
}

int CPDFAnnotList::EnsureAppearanceStream(const Dict& dict, Annot* entry, bool withDate) {
  // Only a stream that a generator has just made is stored; anything else would leave AP N naming an object
  // without an appearance.
  if (!entry || !writer_ || (entry->getFlags() & Annot::kFlagNotDrawn)) return 0;
  if (!entry->getAppearance().isStream()) return 0;
  if (entry->isType("Widget") && isStateButton(dict, acroForm())) return 0;
  const Object ap = dict.lookup("AP");
  const Object normal = ap.isDict() ? ap.dictLookupNF("N") : Object::null();
  const int owner = entry->getRef().num;
  XEditObj* target = nullptr;
  if (normal.isIndirect() && made_.isMadeFor(refOf(normal).num, owner)) {
    entry->invalidateFormXObject(dict);
    dropCachedResources(normal);
    target = writer_->resolve(normal);
  }
  if (!target) {
    XEditObj* editable = GetEditableDict(entry, withDate);
    if (!editable || !editable->currentValue().isDict()) return 0;
    target = writer_->newObject(Object::null());
    made_.madeFor(target->num, owner);
    const Object named = Object::editObj(target);
    RefResolver* xref = doc_->getXRef();
    changeDict(*editable, [&](Dict& d) {
      const Object old = d.lookup("AP");
      Object apNow = old.isDict() ? copyDict(old) : Object::dict(xref);
      apNow.dictAdd("N", named);
      d.set("AP", std::move(apNow));
    });
  }
  storeValue(*target, entry->getAppearance());
  return 1;
}

XEditObj* CPDFAnnotList::objectFor(const Annot& entry, const Object& stored) {
  const int owner = entry.getRef().num;
  if (stored.isIndirect() && made_.isMadeFor(refOf(stored).num, owner)) {
    if (XEditObj* object = writer_->resolve(stored)) {
      dropCachedResources(stored);
      return object;
    }
  }
  XEditObj* object = writer_->newObject(Object::null());
  if (object) made_.madeFor(object->num, owner);
  return object;
}

void CPDFAnnotList::dropCachedResources(const Object& value) const {
  if (!doc_) return;
  GfxDocCaches* caches = GfxDocCaches::of(doc_->getXRef());
  if (!caches) return;
  const Ref key = gfxObjectKey(value);
  caches->xObjects.remove(key);
  caches->opLists.remove(key);
}

//----- push button icons

int CPDFAnnotList::SetWidgetIcon(Annot* entry, const Object* icon) {
  if (!entry || !writer_) return 0;
  XEditObj* editable = GetEditableDict(entry, true);
  const Object current = editable ? editable->currentValue() : Object::null();
  if (!current.isDict()) return 0;
  RefResolver* xref = doc_->getXRef();
  const Object oldMk = current.dictLookup("MK");
  Object mk = oldMk.isDict() ? copyDict(oldMk) : Object::dict(xref);
  bool isImage = false;
  if (icon && icon->fetch(xref).isStream()) {
    // Without a stream for the icon form the old icon stays; the rest goes on.
    if (Object form = makeIconForm(*entry, *icon, isImage); !form.isNull()) mk.dictAdd("I", std::move(form));
  } else {
    mk.getDict()->remove("I");
  }
  const int iconNum = icon && icon->isIndirect() ? refOf(*icon).num : 0;
  deletePreviousIcon(*entry, *current.getDict(), iconNum);
  const bool keepImage = isImage && iconNum > 0;
  changeDict(*editable, [&](Dict& d) {
    d.set("MK", mk);
    Annot::setImageKey(d, keepImage ? icon : nullptr);
  });
  if (keepImage) made_.giveImage(iconNum, entry->getRef().num);
  RegenerateAppearance(entry, *editable, 1);
  return 1;
}

// The previous icon image goes only when nobody else can be showing it: it was added since the document opened and
// the list gave it to this widget alone. An image that the file brought, or that another widget shows, stays.
void CPDFAnnotList::deletePreviousIcon(const Annot& entry, const Dict& dict, int iconNum) {
  const Object previous = dict.lookupNF("VELTO_IMAGE");
  const int previousNum = previous.isIndirect() ? refOf(previous).num : 0;
  if (previousNum <= 0 || previousNum == iconNum) return;
  const int widget = entry.getRef().num;
  const XEditObj* object = writer_->findObject(previousNum);
  if (object && object->state == XEditObj::kNew && made_.isImageOnlyOf(previousNum, widget)) {
    dropCachedResources(previous);
    writer_->deleteObject(previous);
  }
  made_.takeImage(previousNum, widget);
}

Object CPDFAnnotList::makeIconForm(const Annot& entry, const Object& icon, bool& isImage) {
  if (!editContext_) return Object::null();
  RefResolver* xref = doc_->getXRef();
  const Object iconStream = icon.fetch(xref);
  const Dict* iconDict = iconStream.streamGetDict();
  Object form = Object::dict(xref);
  form.dictAdd("Type", Object::name("XObject"));
  form.dictAdd("Subtype", Object::name("Form"));
  Object xObjects = Object::dict(xref);
  xObjects.dictAdd("IMG", icon);
  Object procSet = Object::array(xref);
  procSet.arrayAdd(Object::name("PDF"));
  procSet.arrayAdd(Object::name("ImageC"));
  Object resources = Object::dict(xref);
  resources.dictAdd("XObject", std::move(xObjects));
  resources.dictAdd("ProcSet", std::move(procSet));
  form.dictAdd("Resources", std::move(resources));

  const Object subtype = iconDict ? iconDict->lookup("Subtype") : Object::null();
  std::string content;
  if (subtype.isName("Image")) {
    const Object w = iconDict->lookup("Width"), h = iconDict->lookup("Height");
    const int width = w.isInt() ? w.getInt() : 100, height = h.isInt() ? h.getInt() : 100;
    form.dictAdd("BBox", numbers(xref, {0, 0, static_cast<double>(width), static_cast<double>(height)}));
    content = GString::format("q {0:d} 0 0 {1:d} 0 0 cm /IMG Do Q", width, height).str();
    isImage = true;
  } else if (subtype.isName("Form")) {
    // The wrapper's BBox holds all that the turned icon covers, moved to the origin.
    const auto [x1, y1, x2, y2] = formIconBounds(entry, *iconDict);
    form.dictAdd("BBox", numbers(xref, {0, 0, x2 - x1, y2 - y1}));
    content = GString::format("q 1 0 0 1 {0:.4f} {1:.4f} cm /IMG Do Q", -x1, -y1).str();
  }

  std::unique_ptr<CEncoder> chain = editContext_->createCacheWriter(std::move(form), true);
  if (!chain) return Object::null();
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  if (chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) {
    CEncoder::discardChain(std::move(chain));
    return Object::null();
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), editContext_);
  if (!stream) return Object::null();
  XEditObj* object = writer_->newObject(Object::stream(std::move(stream)));
  return object ? Object::editObj(object) : Object::null();
}
