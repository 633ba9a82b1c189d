#include "book/forms/fields/pdf_form_fields.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/annot/annotation/annot.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/config/global_params.h"

namespace {

// Quiz fields draw their own check marks and keep the file's looks.
constexpr std::u16string_view kQuizPrefix = u"DADAVUDED_";

// The name as the tree holds it: FE FF and UTF-16 big-endian units.
GString encodeName(const QString& name) {
  return unicodeToTextString(
      std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), static_cast<std::size_t>(name.size())),
      "UCS-2");
}

}  // namespace

CPDFFormFields::CPDFFormFields(CPDFAnnotList* annots, bool checkMarkFont)
    : annots_(annots), checkMarkFont_(checkMarkFont) {}

CPDFFormFields::~CPDFFormFields() = default;

int CPDFFormFields::Init(PDFDoc* doc, XDocEdit* editContext) {
  doc_ = doc;
  editContext_ = editContext;
  writer_ = editContext ? editContext->getWriter() : nullptr;
  DocumentLock lock(doc_);
  tree_ = std::make_unique<XFormFields>(doc_);
  pendingCheckMarks_.clear();
  widgetPages_.clear();
  for (int f = 0; f < tree_->getCount(); ++f) {
    const XFormField& field = *tree_->getField(f);
    for (int w = 0; w < field.getWidgetCount(); ++w) widgetPages_.insert(field.getWidget(w)->page);
  }
  if (!checkMarkFont_) listCheckMarks();
  return 1;
}

void CPDFFormFields::Reset() {
  {
    DocumentLock lock(doc_);
    pendingCheckMarks_.clear();
  }
  widgetPages_.clear();
  tree_.reset();
  doc_ = nullptr;
  editContext_ = nullptr;
  writer_ = nullptr;
}

void CPDFFormFields::listCheckMarks() {
  if (!writer_ || !tree_) return;
  for (int f = 0; f < tree_->getCount(); ++f) {
    const XFormField& field = *tree_->getField(f);
    if (!field.isStateButton() || textStringToWide(field.getFullName()).starts_with(kQuizPrefix)) continue;
    for (int w = 0; w < field.getWidgetCount(); ++w) pendingCheckMarks_[field.getWidget(w)->page].emplace_back(f, w);
  }
}

void CPDFFormFields::RefreshCheckMarksOf(int page) {
  DocumentLock lock(doc_);
  const auto pending = pendingCheckMarks_.find(page);
  if (pending == pendingCheckMarks_.end()) return;
  const std::vector<std::pair<int, int>> widgets = std::move(pending->second);
  pendingCheckMarks_.erase(pending);
  if (!writer_ || !tree_) return;
  const Object form = acroForm();
  const Dict* formDict = form.isDict() ? form.getDict() : nullptr;
  for (const auto& [f, w] : widgets) {
    if (const XFormField* field = tree_->getField(f)) refreshCheckMark(*field, w, formDict);
  }
}

void CPDFFormFields::RefreshAllCheckMarks() {
  DocumentLock lock(doc_);
  while (!pendingCheckMarks_.empty()) RefreshCheckMarksOf(pendingCheckMarks_.begin()->first);
}

void CPDFFormFields::refreshCheckMark(const XFormField& field, int w, const Dict* formDict) {
  const Object fieldDict = field.fetchDict();
  if (!fieldDict.isDict()) return;
  const std::optional<GString> on = field.getWidgetOnState(w);
  Annot* entry = on ? field.resolveWidget(w) : nullptr;
  if (!entry) return;
  const Object widgetDict = doc_->getXRef()->fetch(entry->getRef().num, entry->getRef().gen);
  if (!widgetDict.isDict()) return;
  const Object stored = widgetDict.dictLookup("AP").dictLookup("N").dictLookupNF(on->view());
  XEditObj* look = stored.isIndirect() ? writer_->resolve(stored) : nullptr;
  if (look && entry->generateFieldAppearance(editContext_, *fieldDict.getDict(), *widgetDict.getDict(), formDict, 1) &&
      entry->getAppearance().isStream()) {
    look->setObject(entry->getAppearance());
    if (look->state != XEditObj::kNew) look->markModified();
  }
  entry->generateFieldAppearance(editContext_, *fieldDict.getDict(), *widgetDict.getDict(), formDict, -1);
}

//----- lookups and plain accessors

XFormField* CPDFFormFields::field(int f) const { return tree_ ? tree_->getField(f) : nullptr; }

XFormField* CPDFFormFields::fieldOfType(int f, std::string_view type) const {
  XFormField* found = field(f);
  return found && found->isType(type) ? found : nullptr;
}

int CPDFFormFields::GetCount() const { return tree_ ? tree_->getCount() : 0; }

const GString* CPDFFormFields::GetFieldName(int f) const {
  const XFormField* found = field(f);
  return found ? &found->getFullName() : nullptr;
}

const GString* CPDFFormFields::GetFieldType(int f) const {
  const XFormField* found = field(f);
  return found ? &found->getType() : nullptr;
}

int CPDFFormFields::GetFieldFlags(int f) const {
  const XFormField* found = field(f);
  return found ? found->getFlags() : 0;
}

int CPDFFormFields::FindByName(const QString& name) const { return tree_ ? tree_->findByName(encodeName(name)) : -1; }

int CPDFFormFields::FindByRef(int widgetNum) const { return tree_ ? tree_->findByWidgetRef(widgetNum, -1) : -1; }

int CPDFFormFields::FindByFieldRef(int fieldNum) const { return tree_ ? tree_->findByRef(fieldNum, -100) : -1; }

int CPDFFormFields::FindWidgetByRef(int f, int widgetNum) const {
  const XFormField* found = field(f);
  return found ? found->findWidget({widgetNum, -1}) : -1;
}

int CPDFFormFields::GetWidgetCount(int f) const {
  const XFormField* found = field(f);
  return found ? found->getWidgetCount() : 0;
}

int CPDFFormFields::GetWidgetPage(int f, int w) const {
  const XFormField* found = field(f);
  const FieldWidget* widget = found ? found->getWidget(w) : nullptr;
  return widget ? widget->page : 0;
}

int CPDFFormFields::GetWidgetObjNum(int f, int w) const {
  const XFormField* found = field(f);
  const FieldWidget* widget = found ? found->getWidget(w) : nullptr;
  return widget ? widget->ref.num : 0;
}

LinkAction* CPDFFormFields::GetFieldAction(std::string_view trigger, int f) const {
  const XFormField* found = field(f);
  return found ? found->getAction(trigger) : nullptr;
}

int CPDFFormFields::GetOptionCount(int f) const {
  const XFormField* found = fieldOfType(f, "Ch");
  return found ? found->getOptionCount() : 0;
}

std::optional<GString> CPDFFormFields::GetOptionText(int f, int option) const {
  const XFormField* found = fieldOfType(f, "Ch");
  const GString* text = found ? found->getOptionDisplay(option) : nullptr;
  return text ? std::optional<GString>(*text) : std::nullopt;
}

std::optional<GString> CPDFFormFields::GetOptionExportValue(int f, int option) const {
  const XFormField* found = fieldOfType(f, "Ch");
  const GString* text = found ? found->getOptionExport(option) : nullptr;
  return text ? std::optional<GString>(*text) : std::nullopt;
}

bool CPDFFormFields::IsHidden(int f) const {
  const XFormField* found = field(f);
  if (!found) return false;
  DocumentLock lock(doc_);
  for (int w = 0; w < found->getWidgetCount(); ++w) {
    const Annot* entry = found->resolveWidget(w);
    if (entry && (entry->getFlags() & (Annot::kFlagHidden | Annot::kFlagNoView))) return true;
  }
  return false;
}

//----- reads under the document lock

Object CPDFFormFields::acroForm() const {
  if (!doc_ || !doc_->getCatalog()) return Object::null();
  Object form = doc_->getCatalog()->getAcroForm().fetch(doc_->getXRef());
  return form.isDict() ? form : Object::null();
}

Annot* CPDFFormFields::widgetEntry(int f, int w) const {
  const XFormField* found = field(f);
  return found ? found->resolveWidget(w) : nullptr;
}

std::optional<GString> CPDFFormFields::GetValue(int f) const {
  const XFormField* found = field(f);
  if (!found) return std::nullopt;
  DocumentLock lock(doc_);
  const Object dict = found->fetchDict();
  return dict.isDict() ? found->getValue(*dict.getDict()) : std::nullopt;
}

bool CPDFFormFields::IsBoxChecked(int f, int w) const {
  const XFormField* found = fieldOfType(f, "Btn");
  if (!found) return false;
  DocumentLock lock(doc_);
  const FieldWidget* widget = found->getWidget(w);
  if (!widget) return false;
  const Object as = doc_->getXRef()->fetch(widget->ref.num, widget->ref.gen).dictLookup("AS");
  return as.isName() && !as.isName("Off");
}

int CPDFFormFields::GetSelectedIndices(int f, std::span<int> out) const {
  const XFormField* found = fieldOfType(f, "Ch");
  if (!found) return 0;
  DocumentLock lock(doc_);
  const Object dict = found->fetchDict();
  return dict.isDict() ? found->getSelectedIndices(*dict.getDict(), out) : 0;
}

int CPDFFormFields::GetSelectedIndex(int f) const {
  int first = -1;
  return GetSelectedIndices(f, std::span<int>(&first, 1)) > 0 ? first : -1;
}

int CPDFFormFields::GetTopIndex(int f) const {
  const Object ti = fieldOfType(f, "Ch") ? LookupOwnKey(f, "TI") : Object::null();
  return ti.isInt() ? ti.getInt() : -1;
}

int CPDFFormFields::GetMaxLen(int f) const {
  const Object maxLen = fieldOfType(f, "Tx") ? LookupKey(f, "MaxLen", 0) : Object::null();
  return maxLen.isInt() ? maxLen.getInt() : 0;
}

int CPDFFormFields::GetCalculationOrder(std::span<int> out) const {
  if (!annots_ || !doc_) return 0;
  DocumentLock lock(doc_);
  const Object order = acroForm().dictLookup("CO");
  int count = 0;
  for (int i = 0; order.isArray() && i < order.arrayGetLength(); ++i) {
    const Object item = order.arrayGetNF(i);
    if (!item.isIndirect()) continue;
    if (static_cast<std::size_t>(count) < out.size()) out[static_cast<std::size_t>(count)] = refOf(item).num;
    ++count;
  }
  return count;
}

bool CPDFFormFields::IsSigned(int f) const { return fieldOfType(f, "Sig") && LookupKey(f, "V", 0).isDict(); }

std::optional<GString> CPDFFormFields::GetSignatureFilter(int f) const {
  const Object filter = fieldOfType(f, "Sig") ? LookupKey(f, "V", 0).dictLookup("Filter") : Object::null();
  return filter.isName() ? std::optional<GString>(GString(filter.getName())) : std::nullopt;
}

std::optional<GString> CPDFFormFields::GetSignatureSubFilter(int f) const {
  const Object filter = fieldOfType(f, "Sig") ? LookupKey(f, "V", 0).dictLookup("SubFilter") : Object::null();
  return filter.isName() ? std::optional<GString>(GString(filter.getName())) : std::nullopt;
}

int CPDFFormFields::GetButtonIconRef(int f, std::string_view key) const {
  const XFormField* found = fieldOfType(f, "Btn");
  const FieldWidget* widget = found ? found->getWidget(0) : nullptr;
  if (!widget) return 0;
  DocumentLock lock(doc_);
  const Object mk = doc_->getXRef()->fetch(widget->ref.num, widget->ref.gen).dictLookup("MK");
  const Object icon = mk.isDict() ? mk.dictLookupNF(key) : Object::null();
  return icon.isIndirect() ? refOf(icon).num : 0;
}

Object CPDFFormFields::LookupKey(int f, std::string_view key, int formFlag) const {
  const XFormField* found = field(f);
  if (!found) return Object::null();
  DocumentLock lock(doc_);
  return found->lookupKey(key, formFlag);
}

Object CPDFFormFields::LookupOwnKey(int f, std::string_view key) const {
  const XFormField* found = field(f);
  if (!found) return Object::null();
  DocumentLock lock(doc_);
  return found->fetchDict().dictLookup(key);
}

std::optional<GString> CPDFFormFields::GetWidgetOnState(int f, int w) const {
  const XFormField* found = fieldOfType(f, "Btn");
  if (!found) return std::nullopt;
  DocumentLock lock(doc_);
  return found->getWidgetOnState(w);
}

//----- targets of actions

bool CPDFFormFields::CheckMarkFontInstalled() { return globalParams && globalParams->isZapfDingbatsUsable(); }

std::vector<int> CPDFFormFields::FindTargets(const Object& target) const {
  std::vector<int> found;
  if (!tree_) return found;
  if (target.isString()) {
    // A node's name stands for its own field and every field whose name continues it after a full stop.
    const GString name = encodeName(PDFTextToCString(&target.getString()));
    GString below = name;
    below.append(std::string_view("\0.", 2));
    for (int f = 0; f < tree_->getCount(); ++f) {
      const GString& full = tree_->getField(f)->getFullName();
      if (full == name || (!name.empty() && full.view().starts_with(below.view()))) found.push_back(f);
    }
    return found;
  }
  if (!target.isIndirect()) return found;
  const int num = refOf(target).num;
  if (const int f = FindByRef(num); f >= 0) return {f};
  if (const int f = FindByFieldRef(num); f >= 0) return {f};
  // A node above fields: every field whose Parent chain reaches it.
  DocumentLock lock(doc_);
  for (int f = 0; f < tree_->getCount(); ++f) {
    Object node = tree_->getField(f)->fetchDict();
    std::unordered_set<int> visited;
    for (int depth = 0; node.isDict() && depth < kMaxFormDepth; ++depth) {
      const Object parent = node.dictLookupNF("Parent");
      if (!parent.isIndirect() || !visited.insert(refOf(parent).num).second) break;
      if (refOf(parent).num == num) {
        found.push_back(f);
        break;
      }
      node = parent.fetch(doc_->getXRef());
    }
  }
  return found;
}
