// Flattening: each annotation's appearance becomes a form XObject of its page, drawn by content added above the
// page's own, and the annotation with its popup, replies and old appearance leaves the document.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_batch.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr int kNotFlattened = Annot::kFlagHidden | Annot::kFlagNoView | Annot::kFlagNotDrawn;

// The six numbers of an array of exactly count numbers, or none.
std::optional<std::vector<double>> numbersOf(const Object& array, int count, bool numbersOnly) {
  if (!array.isArray() || array.arrayGetLength() != count) return std::nullopt;
  std::vector<double> out;
  for (int k = 0; k < count; ++k) {
    const Object n = array.arrayGet(k);
    if (!n.isNum() && numbersOnly) return std::nullopt;
    out.push_back(n.isNum() ? n.getNum() : std::nan(""));
  }
  return out;
}

struct Placement {
  std::array<double, 4> box;
  std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
};

// The form's box (missing numbers from the rectangle's size) and matrix; none without a four-entry BBox.
std::optional<Placement> placementOf(const Dict& form, double w, double h) {
  const std::optional<std::vector<double>> bbox = numbersOf(form.lookup("BBox"), 4, false);
  if (!bbox) return std::nullopt;
  Placement p{{0, 0, w, h}};
  for (int k = 0; k < 4; ++k) {
    if (!std::isnan((*bbox)[k])) p.box[k] = (*bbox)[k];
  }
  if (const auto m = numbersOf(form.lookup("Matrix"), 6, true)) std::copy(m->begin(), m->end(), p.matrix.begin());
  return p;
}

// The matrix that maps the form's transformed box onto the rectangle: the bounds of all four transformed corners,
// so that a form turned by any angle lands where its annotation showed.
std::array<double, 6> fittingMatrix(const Placement& p, double rx1, double ry1, double rx2, double ry2) {
  const auto [a, b, c, d, e, f] = p.matrix;
  double tx1 = HUGE_VAL, ty1 = HUGE_VAL, tx2 = -HUGE_VAL, ty2 = -HUGE_VAL;
  for (const auto& [x, y] : {std::pair{p.box[0], p.box[1]}, std::pair{p.box[2], p.box[1]},
                             std::pair{p.box[0], p.box[3]}, std::pair{p.box[2], p.box[3]}}) {
    const double tx = a * x + c * y + e, ty = b * x + d * y + f;
    tx1 = std::min(tx1, tx);
    tx2 = std::max(tx2, tx);
    ty1 = std::min(ty1, ty);
    ty2 = std::max(ty2, ty);
  }
  const double sx = tx1 == tx2 ? 1 : (rx2 - rx1) / (tx2 - tx1);
  const double sy = ty1 == ty2 ? 1 : (ry2 - ry1) / (ty2 - ty1);
  return {sx, 0, 0, sy, rx1 - sx * tx1, ry1 - sy * ty1};
}

// A widget's appearance that fills its rectangle as it stands, so that moving it to the corner places it.
bool fitsAsIs(const std::optional<Placement>& p, double w, double h) {
  if (!p) return true;
  constexpr double kSlack = 0.01;
  const std::array<double, 6> identity{1, 0, 0, 1, 0, 0};
  return p->matrix == identity && std::abs(p->box[0]) < kSlack && std::abs(p->box[1]) < kSlack &&
         std::abs(p->box[2] - p->box[0] - w) < kSlack && std::abs(p->box[3] - p->box[1] - h) < kSlack;
}

GString placementText(const Annot& entry, const Dict& form) {
  const double rx1 = std::min(entry.getXMin(), entry.getXMax()), rx2 = std::max(entry.getXMin(), entry.getXMax());
  const double ry1 = std::min(entry.getYMin(), entry.getYMax()), ry2 = std::max(entry.getYMin(), entry.getYMax());
  const std::optional<Placement> p = placementOf(form, rx2 - rx1, ry2 - ry1);
  if (entry.isType("Widget") && fitsAsIs(p, rx2 - rx1, ry2 - ry1)) {
    return GString::format("q 1 0 0 1 {0:.4f} {1:.4f} cm ", rx1, ry1);
  }
  const std::array<double, 6> m = p ? fittingMatrix(*p, rx1, ry1, rx2, ry2) : std::array<double, 6>{1, 0, 0, 1, 0, 0};
  return GString::format("q {0:.4f} {1:.4f} {2:.4f} {3:.4f} {4:.4f} {5:.4f} cm ", m[0], m[1], m[2], m[3], m[4], m[5]);
}

// "F<number>", or the first free "F<number>_<counter>" when the page's XObject has it already.
std::string formName(const Object& xObjects, int num) {
  auto taken = [&](const std::string& name) {
    const Object value = xObjects.dictLookupNF(name);
    return !value.isNull() && !value.isNone();
  };
  std::string name = "F" + std::to_string(num);
  for (int counter = 0; taken(name); ++counter) name = "F" + std::to_string(num) + "_" + std::to_string(counter);
  return name;
}

}  // namespace

std::optional<CPDFAnnotList::FlattenPlan> CPDFAnnotList::planFlatten(int page, const std::vector<Annot*>& entries) {
  XRef* xref = doc_->getXRef();
  const Object form = acroForm();
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  Page* p = doc_->getCatalog()->getPage(page);
  FlattenPlan plan{page, entries, {}};
  for (Annot* e : entries) {
    if (e->getFlags() & kNotFlattened) continue;
    // A missing appearance is built; a free text's is always rebuilt, a typewriter's with its box recomputed.
    const bool missing = !e->getAppearance().isIndirect() && !e->getAppearance().isStream() && !e->isType("Widget");
    const bool freeText = !missing && e->isType("FreeText");
    if (missing || freeText) {
      const Object fetched = fetchDict(*e);
      if (fetched.isDict()) {
        const Object it = fetched.dictLookup("IT");
        const bool recompute = freeText && (it.isName("FreeTextTypewriter") || it.isName("FreeTextTypeWriter"));
        Object dict = copyDict(fetched);
        e->generateAppearance(*dict.getDict(), formDict, recompute, editContext_, p ? p->getRotate() : 0);
      }
    }
    Object stream = e->getAppearance().fetch(xref);
    if (!stream.isStream()) return std::nullopt;
    if (e->isType("Redact")) {
      const Object dict = fetchDict(*e);
      const Object ap = dict.isDict() ? dict.dictLookup("AP") : Object::null();
      for (const Object& candidate :
           {dict.isDict() ? dict.dictLookup("RO") : Object::null(), ap.isDict() ? ap.dictLookup("R") : Object::null(),
            ap.isDict() ? ap.dictLookup("D") : Object::null()}) {
        if (candidate.isStream()) {
          stream = candidate;
          break;
        }
      }
    }
    plan.items.push_back({e, stream});
  }
  return plan;
}

int CPDFAnnotList::writeFlatten(const FlattenPlan& plan) {
  if (plan.items.empty()) return 1;
  XRef* xref = doc_->getXRef();
  Catalog* catalog = doc_->getCatalog();
  Page* p = catalog->getPage(plan.page);
  const Ref pageRef = catalog->getPageRef(plan.page);
  const Object stored = fetchCurrent(*writer_, Object::ref(pageRef));
  if (!p || !stored.isDict()) return 0;
  Object pageDict = copyDict(stored);
  // A page without resources of its own draws with those it inherits; the forms join a copy of them.
  Object resources = pageDict.dictLookup("Resources");
  if (!resources.isDict()) resources = p->getAttrs().getResources();
  resources = resources.isDict() ? copyDict(resources) : Object::dict(xref);
  Object xObjects = resources.dictLookup("XObject");
  xObjects = xObjects.isDict() ? copyDict(xObjects) : Object::dict(xref);

  std::string content;
  std::vector<XEditObj*> forms;
  for (const FlattenPlan::Item& item : plan.items) {
    // The form is a stream of its own: the appearance, which other annotations may share, keeps its dictionary.
    const Object duplicate = editContext_->duplicateStream(item.stream);
    auto* object = duplicate.isEditObj() ? static_cast<XEditObj*>(duplicate.getEditObj()) : nullptr;
    if (!object) {
      for (XEditObj* made : forms) writer_->deleteObject(Object::editObj(made));
      return 0;
    }
    forms.push_back(object);
    Object copy = object->currentValue();
    Dict* dict = copy.streamGetDict();
    dict->set("Type", Object::name("XObject"));
    dict->set("Subtype", Object::name("Form"));
    dict->set("FormType", Object::integer(1));
    object->setObject(copy);
    const std::string name = formName(xObjects, item.entry->getRef().num);
    xObjects.dictAdd(name, Object::editObj(object));
    content += placementText(*item.entry, *dict).str() + "/" + name + " Do Q\n";
  }
  if (!editContext_->appendPageContent(plan.page, *pageDict.getDict(), GString(content))) {
    for (XEditObj* object : forms) writer_->deleteObject(Object::editObj(object));
    return 0;
  }
  resources.dictAdd("XObject", xObjects);
  pageDict.dictAdd("Resources", resources);
  SetPageResources(*p, resources);
  if (XEditObj* object = writer_->getObject(pageRef.num, pageRef.gen)) {
    object->setObject(pageDict);
    if (object->state != XEditObj::kNew) object->markModified();
  }
  return 1;
}

int CPDFAnnotList::FlattenIntoContent(int page, const std::vector<Annot*>& entries) {
  if (!isOpen(doc_) || !editContext_ || !writer_) return 0;
  const std::optional<FlattenPlan> plan = planFlatten(page, entries);
  return plan ? writeFlatten(*plan) : 0;
}

int CPDFAnnotList::RemoveFlattened(int page, const std::vector<Annot*>& entries, std::unordered_map<int, int>* uses) {
  if (!isOpen(doc_) || !writer_) return 0;
  std::vector<int> roots;
  for (const Annot* e : entries) roots.push_back(e->getRef().num);
  DeleteAnnotObject(page, roots, false, uses);
  return static_cast<int>(entries.size());
}

int CPDFAnnotList::FlattenAnnotation(int i) {
  std::lock_guard listLock(lock_);
  Annot* e = entry(i);
  if (!editContext_ || !e) return 0;
  DocumentLock docLock(doc_);
  int result = 0;
  {
    XFontBatch batch(editContext_);
    const int page = e->getPageNum();
    const std::vector<Annot*> one{e};
    if (FlattenIntoContent(page, one) > 0) result = RemoveFlattened(page, one);
    AddChange(page, AnnotChange::kLinkLike, 0, 0, 0, 0);
  }
  return result;
}

int CPDFAnnotList::FlattenAll(const GHash<int>& subtypes) {
  if (!isOpen(doc_) || !editContext_ || !writer_) return 0;
  std::lock_guard listLock(lock_);
  DocumentLock docLock(doc_);
  XFontBatch batch(editContext_);
  Catalog* catalog = doc_->getCatalog();
  const int pages = doc_->getNumPages();
  // Every page's streams are found before any page is written, so that a missing one changes nothing.
  std::vector<FlattenPlan> plans;
  for (int page = 1; page <= pages && page <= doc_->getNumPages(); ++page) {
    Page* p = catalog->getPage(page);
    if (!p || (!subtypes.empty() && !p->findAnnot(subtypes))) continue;
    Annots* list = p->getAnnots(true);
    std::vector<Annot*> entries;
    for (int k = 0; list && k < list->getNumAnnots(); ++k) {
      Annot* e = list->getAnnot(k);
      if (e->getFlags() & (Annot::kFlagHidden | Annot::kFlagNoView | Annot::kFlagLinkKind)) continue;
      if (e->isType("Widget") || !e->getType()) continue;
      if (!subtypes.empty() && !subtypes.contains(e->getType()->view())) continue;
      entries.push_back(e);
    }
    if (entries.empty()) continue;
    std::optional<FlattenPlan> plan = planFlatten(page, entries);
    if (!plan) return 0;
    plans.push_back(std::move(*plan));
  }
  std::size_t written = 0;
  for (; written < plans.size(); ++written) {
    if (!writeFlatten(plans[written])) break;
  }
  // The pages drawn so far keep their new content; their annotations must go, or they would show twice. Which
  // appearances other annotations still name is counted once for all pages.
  std::unordered_map<int, int> uses;
  if (written > 0) uses = CountAppearanceUses();
  for (std::size_t k = 0; k < written; ++k) {
    RemoveFlattened(plans[k].page, plans[k].entries, &uses);
    AddChange(plans[k].page, AnnotChange::kLinkLike, 0, 0, 0, 0);
  }
  return written == plans.size() ? 1 : 0;
}
