// Form flattening: every visible widget's appearance is brought up to date and drawn into its page's content, and
// the widget leaves the page's annotations and the form. Page by page, so that a page that cannot be drawn ends the
// run with the pages before it finished whole and itself untouched.

#include <map>
#include <unordered_set>

#include "book/annots/list/annot_change.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/annot/annotation/annot.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_batch.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr int kNotFlattened = Annot::kFlagHidden | Annot::kFlagNoView | Annot::kFlagNotDrawn;

// Whether a push button keeps the appearance it has: one with its caption beside the icon (MK TP 2 and above),
// and an icon-only one whose icon is not this program's image.
bool keepsAppearance(const XFormField& field, const Annot& entry, const Dict& widget) {
  if (!field.isPushButton()) return false;
  const bool has = entry.getAppearance().isIndirect() || entry.getAppearance().isStream();
  const int position = entry.getCaptionPosition();
  return has && (position >= 2 || (position == 1 && !Annot::hasImageKey(widget)));
}

// The array without the first element that names each of the objects.
Object withoutElements(const Object& array, const std::unordered_set<int>& nums) {
  Object kept = Object::array(array.isArray() ? array.getArray()->getXRef() : nullptr);
  std::unordered_set<int> removed;
  for (int i = 0; array.isArray() && i < array.arrayGetLength(); ++i) {
    Object item = array.arrayGetNF(i);
    if (item.isIndirect() && nums.contains(refOf(item).num) && removed.insert(refOf(item).num).second) continue;
    kept.arrayAdd(std::move(item));
  }
  return kept;
}

}  // namespace

int CPDFFormFields::FlattenFields() {
  if (!tree_ || !editContext_ || !editContext_->getFontWriter() || !annots_ || !isOpen(doc_)) return 0;
  // The list's page lock comes before the document lock; held for the run, it keeps the loader off the pages.
  const ScopedPageSelection selection(annots_, 1);
  int result = 1;
  {
    DocumentLock lock(doc_);
    const XFontBatch batch(editContext_);
    std::map<int, std::vector<Annot*>> pages;
    std::unordered_set<int> taken;
    for (int f = 0; f < tree_->getCount(); ++f) {
      const XFormField& field = *tree_->getField(f);
      if (!(field.isType("Tx") || field.isType("Ch") || field.isType("Btn") || field.isType("Pen"))) continue;
      for (int w = 0; w < field.getWidgetCount(); ++w) {
        if (!taken.insert(field.getWidget(w)->ref.num).second) continue;
        if (Annot* entry = field.resolveWidget(w)) pages[entry->getPageNum()].push_back(entry);
      }
    }
    for (const auto& [page, widgets] : pages) {
      if (FlattenPage(page, widgets) <= 0) {
        result = 0;
        break;
      }
    }
    if (!pages.empty()) tree_->purgeDeleted(editContext_);
  }
  return result;
}

int CPDFFormFields::FlattenPage(int page, const std::vector<Annot*>& widgets) {
  if (!tree_ || !annots_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  // The check marks still to be made name their fields by number, which the fields taken away below shift: every
  // page's are made now, while the numbers still hold.
  RefreshAllCheckMarks();
  Page* p = doc_->getCatalog()->getPage(page);
  if (!p) return 0;
  const Object form = acroForm();
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  struct Detached {
    Ref ref;
    Object parent;
  };
  std::vector<Detached> detached;
  // What is drawn: the whole list but the widgets that have no appearance and whose dictionaries are gone, so
  // that no new one can be made. Those leave the form and the page all the same.
  std::vector<Annot*> drawn;
  for (Annot* entry : widgets) {
    // Hidden widgets are not drawn and stay in the form; the list still takes them off the page.
    if (entry->getFlags() & kNotFlattened) {
      drawn.push_back(entry);
      continue;
    }
    const int owner = tree_->findByWidgetRef(entry->getRef().num, -1);
    const XFormField* field = tree_->getField(owner);
    const Object widgetDict = doc_->getXRef()->fetch(entry->getRef().num, entry->getRef().gen);
    const Object fieldDict = field ? field->fetchDict() : Object::null();
    const bool hasAppearance = entry->getAppearance().isIndirect() || entry->getAppearance().isStream();
    const bool fetched = widgetDict.isDict() && (!field || fieldDict.isDict());
    if (!field && !hasAppearance && fetched) {
      Object copy = copyDict(widgetDict);
      entry->generateAppearance(*copy.getDict(), formDict, false, editContext_, p->getRotate());
    } else if (field && fetched && !keepsAppearance(*field, *entry, *widgetDict.getDict())) {
      entry->generateFieldAppearance(editContext_, *fieldDict.getDict(), *widgetDict.getDict(), formDict, -1);
    }
    if (fetched || hasAppearance) drawn.push_back(entry);
    detached.push_back({entry->getRef(), widgetDict.dictLookupNF("Parent")});
  }
  const int result = annots_->FlattenIntoContent(page, drawn);
  if (result <= 0) return result;
  annots_->RemoveFlattened(page, widgets);
  annots_->AddChange(page, AnnotChange::kLinkLike, 0, 0, 0, 0);
  // What leaves Fields, and the fields left without widgets, go together: one by one, each would copy the whole
  // of Fields or index the whole tree again.
  std::unordered_set<int> topLevel;
  std::unordered_set<const XFormField*> emptied;
  for (const Detached& widget : detached) {
    detachWidget(widget.ref, widget.parent, topLevel);
    XFormField* field = tree_->getField(tree_->findByWidgetRef(widget.ref.num, -1));
    if (!field) continue;
    field->removeWidget(field->findWidget({widget.ref.num, -1}));
    if (field->getWidgetCount() == 0) emptied.insert(field);
  }
  removeFromFields(topLevel);
  tree_->removeFields(emptied);
  return result;
}

int CPDFFormFields::DetachWidget(Ref widget, const Object& parent) {
  std::unordered_set<int> topLevel;
  const int levels = detachWidget(widget, parent, topLevel);
  removeFromFields(topLevel);
  return levels;
}

void CPDFFormFields::removeFromFields(const std::unordered_set<int>& nums) {
  if (nums.empty() || !editContext_) return;
  XEditObj* acroForm = editContext_->getAcroForm();
  if (!acroForm) return;
  const Object fields = withoutElements(acroForm->currentValue().dictLookup("Fields"), nums);
  changeDict(*acroForm, [&](Dict& d) { d.set("Fields", fields); });
  doc_->getCatalog()->setAcroForm(copyDict(acroForm->currentValue()));
}

int CPDFFormFields::detachWidget(Ref widget, const Object& parentValue, std::unordered_set<int>& topLevel) {
  if (!writer_ || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  XRef* xref = doc_->getXRef();
  int levels = 0;
  Ref child = widget;
  Object parent = parentValue;
  std::vector<Ref> emptied;
  std::unordered_set<int> visited;
  while (true) {
    if (!parent.isIndirect()) {
      // Listed at the top: out of the AcroForm's Fields.
      if (!editContext_->getAcroForm()) break;
      topLevel.insert(child.num);
      ++levels;
      break;
    }
    const Ref ref = refOf(parent);
    if (!visited.insert(ref.num).second || levels >= kMaxFormDepth) break;
    const Object node = xref->fetch(ref.num, ref.gen);
    const Object kids = node.dictLookup("Kids");
    XEditObj* editable = kids.isArray() ? writer_->getObject(ref.num, ref.gen) : nullptr;
    if (!editable) break;
    const Object kept = withoutElements(kids, {child.num});
    changeDict(*editable, [&](Dict& d) { d.set("Kids", kept); });
    ++levels;
    if (kept.arrayGetLength() > 0) break;
    // A parent left without kids goes too, after it has left its own parent.
    emptied.push_back(ref);
    child = ref;
    parent = node.dictLookupNF("Parent");
  }
  for (const Ref ref : emptied) writer_->deleteObject(ref.num, ref.gen);
  return levels;
}
