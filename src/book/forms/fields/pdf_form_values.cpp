// The writes of the field table: values, check states, choice selections and option lists, flags. Each goes
// through the field's editable object, then every widget it touches shows the change.

#include <algorithm>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Ff bits whose change alters how a widget is drawn (ISO 32000-1, 12.7.4.3): multiline, password, file select and
// comb, counted from 1 as the standard numbers them.
constexpr int kLayoutFlags = (1 << 12) | (1 << 13) | (1 << 19) | (1 << 25);

}  // namespace

XEditObj* CPDFFormFields::editableField(const XFormField& f) const {
  if (!writer_) return nullptr;
  XEditObj* object = writer_->getObject(f.getRef().num, f.getRef().gen);
  return object && object->currentValue().isDict() ? object : nullptr;
}

void CPDFFormFields::refreshWidget(const XFormField& f, int w) {
  Annot* entry = f.resolveWidget(w);
  XEditObj* editable = entry ? annots_->GetEditableDict(entry, false) : nullptr;
  if (!editable) return;
  const Object fieldDict = f.fetchDict();
  const Object widgetDict = editable->currentValue();
  if (!fieldDict.isDict() || !widgetDict.isDict()) return;
  const Object form = acroForm();
  annots_->RecordChange(entry, false);
  entry->generateFieldAppearance(editContext_, *fieldDict.getDict(), *widgetDict.getDict(),
                                 form.isDict() ? form.getDict() : nullptr, -1);
  annots_->EnsureAppearanceStream(*widgetDict.getDict(), entry, false);
  annots_->RecordChange(entry, false);
}

void CPDFFormFields::refreshWidgets(const XFormField& f, bool dropText) {
  for (int w = 0; w < f.getWidgetCount(); ++w) {
    if (dropText) {
      if (Annot* entry = f.resolveWidget(w)) entry->setValueText(nullptr, 0);
    }
    refreshWidget(f, w);
  }
}

void CPDFFormFields::alignStates(const XFormField& f, const std::optional<GString>& wanted) {
  for (int w = 0; w < f.getWidgetCount(); ++w) {
    Annot* entry = f.resolveWidget(w);
    if (!entry) continue;
    const std::optional<GString> on = f.getWidgetOnState(w);
    const GString state = on && wanted && *on == *wanted ? *on : GString("Off");
    if (entry->getAppearanceStateName() != state) {
      if (XEditObj* editable = annots_->GetEditableDict(entry, false)) {
        changeDict(*editable, [&](Dict& d) { entry->setAppearanceState(d, state.view()); });
      }
    }
    if (!(entry->getFlags() & Annot::kFlagDrawnByBook)) annots_->RecordChange(entry, false);
  }
}

int CPDFFormFields::SetValue(int f, const QString* text) {
  XFormField* found = field(f);
  if (!found || !annots_) return 0;
  if (text && FieldValueTooLong(static_cast<std::size_t>(text->size()))) return 0;
  DocumentLock lock(doc_);
  XEditObj* editable = editableField(*found);
  if (!editable) return 0;
  const Object before = found->fetchDict();
  const std::optional<GString> old = before.isDict() ? found->getValue(*before.getDict()) : std::nullopt;
  int result = 0;
  changeDict(*editable, [&](Dict& d) { result = found->setValue(d, text); });
  if (!result) return 0;
  if (found->isStateButton()) {
    const Object now = found->fetchDict();
    const Object value = now.isDict() ? fieldLookup(*now.getDict(), kNoForm, "V") : Object::null();
    const bool on = value.isName() && !value.isName("Off");
    alignStates(*found, on ? std::optional<GString>(GString(value.getName())) : std::nullopt);
  } else if (found->isType("Tx") || found->isType("Ch")) {
    // A display text belongs to the value it was made for: any other value shows as itself.
    const std::optional<GString> wanted = text ? std::optional<GString>(toTextString(*text)) : std::nullopt;
    const bool empty = !text || text->isEmpty();
    refreshWidgets(*found, empty || wanted != old);
  }
  return result;
}

int CPDFFormFields::SetWidgetText(int f, int w, const QString& text, int number) {
  XFormField* found = field(f);
  if (!found || !(found->isType("Tx") || found->isType("Ch"))) return 0;
  DocumentLock lock(doc_);
  Annot* entry = found->resolveWidget(w);
  if (!entry) return 0;
  const GString shown = toTextString(text);
  entry->setValueText(&shown, number);
  refreshWidget(*found, w);
  return 1;
}

int CPDFFormFields::CheckBox(int f, int w, bool on) {
  XFormField* found = fieldOfType(f, "Btn");
  if (!found || !found->getWidget(w)) return 0;
  if (found->isPushButton()) return 1;
  // A radio button goes off only when another one of its group comes on.
  if (!on && (found->getFlags() & field_flags::kRadio)) return 1;
  DocumentLock lock(doc_);
  XEditObj* editable = editableField(*found);
  if (!editable) return 0;
  const std::optional<GString> state = on ? found->getWidgetOnState(w) : std::optional<GString>(GString("Off"));
  const Object dict = editable->currentValue();
  const Object current = fieldLookup(*dict.getDict(), kNoForm, "V");
  if (!state || state->empty()) {
    changeDict(*editable, [](Dict& d) { d.remove("V"); });
  } else if (!current.isName(state->view())) {
    changeDict(*editable, [&](Dict& d) { d.set("V", Object::name(state->view())); });
  }
  alignStates(*found, state && !state->view().empty() && state->view() != "Off" ? state : std::nullopt);
  return 1;
}

int CPDFFormFields::SetSelectedIndices(int f, std::span<const int> indices, int topIndex) {
  XFormField* found = fieldOfType(f, "Ch");
  if (!found || !annots_) return 0;
  DocumentLock lock(doc_);
  XEditObj* editable = editableField(*found);
  if (!editable) return 0;
  int result = 0;
  changeDict(*editable, [&](Dict& d) { result = found->setSelectedIndices(topIndex, d, indices); });
  refreshWidgets(*found, true);
  return result;
}

int CPDFFormFields::SetSelectedIndex(int f, int index) {
  if (index < 0) return SetSelectedIndices(f, {}, -1);
  return SetSelectedIndices(f, std::span<const int>(&index, 1), -1);
}

void CPDFFormFields::storeOptions(XFormField& f, const std::vector<GString>& exports,
                                  const std::vector<GString>* displays) {
  XEditObj* editable = editableField(f);
  if (!editable) return;
  changeDict(*editable, [&](Dict& d) { f.setOptions(d, &exports, displays); });
  for (int w = 0; w < f.getWidgetCount(); ++w) refreshWidget(f, w);
}

int CPDFFormFields::DeleteOption(int f, int option) {
  XFormField* found = fieldOfType(f, "Ch");
  if (!found || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  std::vector<GString> exports, displays;
  const bool pairs = found->hasOptionPairs();
  found->getOptions(&exports, pairs ? &displays : nullptr);
  if (option < 0 || option >= static_cast<int>(exports.size())) {
    exports.clear();
    displays.clear();
  } else {
    exports.erase(exports.begin() + option);
    if (pairs) displays.erase(displays.begin() + option);
  }
  storeOptions(*found, exports, pairs ? &displays : nullptr);
  return 0;
}

int CPDFFormFields::InsertOption(int f, const QString& display, const QString* exportValue, int position) {
  XFormField* found = fieldOfType(f, "Ch");
  if (!found || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  // Every old option keeps its own text as display text, so a list of plain strings turns into matching pairs.
  std::vector<GString> exports, displays;
  found->getOptions(&exports, &displays);
  const bool pairs = exportValue || found->hasOptionPairs();
  const GString shown = toTextString(display);
  const std::size_t at =
      position < 0 || static_cast<std::size_t>(position) > exports.size() ? exports.size() : position;
  if (pairs) {
    exports.insert(exports.begin() + static_cast<std::ptrdiff_t>(at), exportValue ? toTextString(*exportValue) : shown);
    displays.insert(displays.begin() + static_cast<std::ptrdiff_t>(at), shown);
  } else {
    exports.insert(exports.begin() + static_cast<std::ptrdiff_t>(at), shown);
  }
  storeOptions(*found, exports, pairs ? &displays : nullptr);
  return 0;
}

int CPDFFormFields::SetOptions(int f, std::span<const QString> displays,
                               const std::vector<std::optional<QString>>* exportValues) {
  XFormField* found = fieldOfType(f, "Ch");
  if (!found || !editContext_ || !isOpen(doc_)) return 0;
  DocumentLock lock(doc_);
  std::vector<GString> exports, shown;
  for (std::size_t k = 0; k < displays.size(); ++k) {
    shown.push_back(toTextString(displays[k]));
    const bool given = exportValues && k < exportValues->size() && (*exportValues)[k];
    exports.push_back(given ? toTextString(*(*exportValues)[k]) : shown.back());
  }
  storeOptions(*found, exportValues ? exports : shown, exportValues ? &shown : nullptr);
  return 0;
}

bool CPDFFormFields::SetFieldFlags(int f, int flags) {
  XFormField* found = field(f);
  if (!found || !editContext_ || !isOpen(doc_)) return false;
  DocumentLock lock(doc_);
  XEditObj* editable = editableField(*found);
  if (!editable) return false;
  const int old = found->getFlags();
  changeDict(*editable, [&](Dict& d) { d.set("Ff", Object::integer(flags)); });
  found->setFlags(flags);
  const bool relayout = ((old ^ flags) & kLayoutFlags) != 0;
  for (int w = 0; w < found->getWidgetCount(); ++w) {
    Annot* entry = found->resolveWidget(w);
    if (!entry) continue;
    if (!relayout) {
      annots_->RecordChange(entry, true);
      continue;
    }
    if (XEditObj* widget = annots_->GetEditableDict(entry, false)) annots_->RegenerateAppearance(entry, *widget, 0);
  }
  return true;
}
