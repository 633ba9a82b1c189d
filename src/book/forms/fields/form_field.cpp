/*
 * Models one form field of a PDF: its type, flags, widgets, actions and options, and the reading
 * and writing of its value. The value is not cached; getters read the field dictionary passed in
 * and setters change that dictionary, which is why several setters are const. The options are held
 * in memory by parseOptions, which has to run before choice values, or button states named by
 * option index, can be resolved. The type string selects the branch: "Tx" and "Pen" hold text,
 * "Ch" a selection and "Btn" a state name.
 */
#include "book/forms/fields/form_field.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "book/annots/list/pdf_text_string.h"
#include "engine/annot/action/link_action.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"

namespace {

// The view points into the string's own buffer, so it may be used only while the string lives
// unchanged.
std::u16string_view wide(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A name read as a decimal option index, when it is one.
std::optional<int> optionIndex(std::string_view name) {
  int index = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name must be digits with at most a minus sign: "3" gives 3, "3a" and an empty name
  // give none. "-1" gives -1, so callers check the range themselves.
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
  return index;
}

}  // namespace

XFormField::XFormField(PDFDoc* doc, Ref ref, GString type, int flags, GString fullName)
    : doc_(doc), ref_(ref), type_(std::move(type)), flags_(flags), fullName_(std::move(fullName)) {}

// Defined where LinkAction is a complete type, which std::unique_ptr needs in order to delete the
// actions.
XFormField::~XFormField() = default;

// The radio flag wins when both are set. The field type is not tested here; isStateButton adds
// that.
bool XFormField::isPushButton() const { return (flags_ & field_flags::kPushButton) && !(flags_ & field_flags::kRadio); }

bool XFormField::isStateButton() const { return isType("Btn") && !isPushButton(); }

// The pointer goes into the widget vector, so adding or removing a widget can invalidate it. An
// index out of range gives null, which lets hasWidget pass on the -1 of findWidget.
const FieldWidget* XFormField::getWidget(int j) const {
  if (j < 0 || j >= getWidgetCount()) return nullptr;
  return &widgets_[static_cast<std::size_t>(j)];
}

int XFormField::addWidget(FieldWidget widget) {
  widgets_.push_back(widget);
  // This is the new count; the added widget's index is one less.
  return getWidgetCount();
}

int XFormField::findWidget(Ref ref) const {
  for (int j = 0; j < getWidgetCount(); ++j) {
    if (Ref::matches(ref, widgets_[static_cast<std::size_t>(j)].ref)) return j;
  }
  return -1;
}

const FieldWidget* XFormField::hasWidget(Ref ref) const { return getWidget(findWidget(ref)); }

void XFormField::removeWidget(int j) {
  // Later widgets move down by one, so indexes above j that a caller holds are off by one
  // afterwards.
  if (j >= 0 && j < getWidgetCount()) widgets_.erase(widgets_.begin() + j);
}

Annot* XFormField::resolveWidget(int j) const {
  const FieldWidget* widget = getWidget(j);
  if (!widget || !doc_ || !doc_->getCatalog() || widget->page < 1 || widget->page > doc_->getNumPages()) {
    return nullptr;
  }
  Page* page = doc_->getCatalog()->getPage(widget->page);
  Annots* list = page ? page->getAnnots(true) : nullptr;
  for (int i = 0; list && i < list->getNumAnnots(); ++i) {
    Annot* entry = list->getAnnot(i);
    // Only the object number is compared, not the generation.
    if (entry->getRef().num == widget->ref.num) return entry;
  }
  return nullptr;
}

std::optional<GString> XFormField::getWidgetOnState(int j) const {
  const FieldWidget* widget = getWidget(j);
  if (!widget || !doc_) return std::nullopt;
  const Object dict = doc_->getXRef()->fetch(widget->ref.num, widget->ref.gen);
  const Object normal = dict.dictLookup("AP").dictLookup("N");
  if (!normal.isDict()) return std::nullopt;
  for (int i = 0; i < normal.dictGetLength(); ++i) {
    // The first key other than "Off" is taken as the on-state: an N dictionary with "Off" and
    // "Yes" gives "Yes".
    if (normal.dictGetKey(i) != "Off") return GString(normal.dictGetKey(i));
  }
  return std::nullopt;
}

void XFormField::setActions(GHash<std::unique_ptr<LinkAction>> actions) { actions_ = std::move(actions); }

LinkAction* XFormField::getAction(std::string_view trigger) const {
  const std::unique_ptr<LinkAction>* action = actions_.find(trigger);
  // The field keeps ownership; the caller must not delete the action.
  return action ? action->get() : nullptr;
}

Object XFormField::fetchDict() const {
  if (!doc_) return Object::null();
  Object dict = doc_->getXRef()->fetch(ref_.num, ref_.gen);
  return dict.isDict() ? dict : Object::null();
}

Object XFormField::lookupKey(std::string_view key, int formFlag) const {
  const Object dict = fetchDict();
  // fetchDict answers null without a document, so past this check doc_ is set.
  if (!dict.isDict()) return Object::null();
  Object acroForm = Object::null();
  // Only a formFlag above 1 brings the AcroForm dictionary into the lookup; otherwise null is
  // passed in its place.
  if (formFlag > 1 && doc_->getCatalog()) acroForm = doc_->getCatalog()->getAcroForm().fetch(doc_->getXRef());
  return fieldLookup(*dict.getDict(), acroForm.isDict() ? acroForm : Object::null(), key);
}

//----- the value

std::optional<GString> XFormField::getValue(const Dict& fieldDict) const {
  if (isType("Tx") || isType("Ch") || isType("Pen")) {
    const Object value = fieldLookup(fieldDict, kNoForm, "V");
    // An array, as setSelectedIndices writes for several choices, gives no value here;
    // getSelectedIndices reads it.
    if (value.isString()) return value.getString();
    return std::nullopt;
  }
  if (!isType("Btn") || isPushButton()) return std::nullopt;
  const Object value = fieldLookup(fieldDict, kNoForm, "V");
  // A missing value and "Off" both answer none, meaning that no button is on.
  if (!value.isName() || value.isName("Off")) return std::nullopt;
  // Check boxes whose options are plain strings name their on-states by option index (ISO 32000-1, 12.7.4.2.3).
  if (!optionPairs_ && !options_.empty()) {
    // With the options "red" and "blue", the state name "1" gives "blue". An index without an
    // option falls through and the name itself is returned.
    if (const std::optional<int> k = optionIndex(value.getName()); k && *k >= 0 && *k < getOptionCount()) {
      return options_[static_cast<std::size_t>(*k)].exportValue;
    }
  }
  return GString(value.getName());
}

int XFormField::setValue(Dict& fieldDict, const QString* text) const {
  if (isType("Tx") || isType("Pen")) {
    // A null text leaves the field without V, while an empty text stores an empty string.
    fieldDict.remove("V");
    if (text) fieldDict.set("V", Object::string(toTextString(*text)));
    return 1;
  }
  if (isType("Ch")) {
    const bool hasText = text && !text->isEmpty();
    if (hasText) {
      const Object current = fieldDict.lookup("V");
      if (current.isString() && textStringCompareWide(current.getString(), wide(*text)) == 0) return 1;
    }
    fieldDict.remove("V");
    if (text) fieldDict.set("V", Object::string(toTextString(*text)));
    fieldDict.remove("I");
    if (hasText) {
      if (const int k = findOptionByExport(*text); k >= 0) {
        Object selected = Object::array(fieldDict.getXRef());
        selected.arrayAdd(Object::integer(k));
        fieldDict.set("I", std::move(selected));
      }
    }
    return 1;
  }
  if (!isType("Btn") || isPushButton()) return 0;
  std::optional<GString> found;
  // The first widget whose on-state stands for the text ends the search. A null text skips the
  // loop and clears V below.
  for (int j = 0; text && j < getWidgetCount() && !found; ++j) {
    const std::optional<GString> on = getWidgetOnState(j);
    if (!on) continue;
    // The state names what getValue reads for it: its option, when the name is an option's index, else itself.
    const std::optional<int> k = !optionPairs_ && !options_.empty() ? optionIndex(on->view()) : std::nullopt;
    if (k && *k >= 0 && *k < getOptionCount()) {
      if (textStringCompareWide(options_[static_cast<std::size_t>(*k)].exportValue, wide(*text)) == 0) found = on;
    } else if (QString::fromUtf8(on->data(), on->getLength()) == *text) {
      found = on;
    }
  }
  // A text that matches no widget also clears V and still returns 1. Only this dictionary changes;
  // the widgets' own appearance states are not touched.
  fieldDict.remove("V");
  if (found && !found->empty()) fieldDict.set("V", Object::name(found->view()));
  return 1;
}

//----- choice fields

int XFormField::getSelectedIndices(const Dict& fieldDict, std::span<int> out) const {
  if (!isType("Ch")) return 0;
  const Object selected = fieldLookup(fieldDict, kNoForm, "I");
  std::vector<int> indices;
  if (selected.isArray()) {
    for (int i = 0; i < selected.arrayGetLength(); ++i) {
      const Object item = selected.arrayGet(i);
      // An entry that is not an integer keeps its place as -1, so the count still equals the
      // length of I.
      indices.push_back(item.isInt() ? item.getInt() : -1);
    }
  } else {
    // Most lists keep their selection only in V: the options whose export values it names.
    const Object value = fieldLookup(fieldDict, kNoForm, "V");
    // Compared as text: V and Opt may be written in different encodings of the same characters.
    const auto select = [&](const Object& v) {
      if (!v.isString()) return;
      const std::u16string named = textStringToWide(v.getString());
      for (int k = 0; k < getOptionCount(); ++k) {
        if (textStringCompareWide(options_[static_cast<std::size_t>(k)].exportValue, named) == 0) {
          // Each value selects the first option that matches it, and an option named twice is
          // listed once.
          if (std::find(indices.begin(), indices.end(), k) == indices.end()) indices.push_back(k);
          break;
        }
      }
    };
    if (value.isArray()) {
      for (int i = 0; i < value.arrayGetLength(); ++i) select(value.arrayGet(i));
    } else {
      select(value);
    }
    std::sort(indices.begin(), indices.end());
  }
  // An empty span asks for the count alone, so a caller can size its buffer first. Otherwise the
  // result is capped at the span: three indices and two slots give 2.
  if (out.empty()) return static_cast<int>(indices.size());
  const std::size_t n = std::min(out.size(), indices.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The slot of a -1 entry is left as the caller had it, so out needs to be filled beforehand.
    if (indices[i] >= 0) out[i] = indices[i];
  }
  return static_cast<int>(n);
}

int XFormField::setSelectedIndices(int topIndex, Dict& fieldDict, std::span<const int> indices) const {
  if (!isType("Ch")) return 0;
  // One sorted list without duplicates or missing options feeds both I and V, so the two always agree.
  std::vector<int> chosen;
  for (int k : indices) {
    // With three options, 2, 0, 2, 9 ends up as 0, 2 after the sorting below.
    if (k >= 0 && k < getOptionCount()) chosen.push_back(k);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  RefResolver* xref = fieldDict.getXRef();
  fieldDict.remove("TI");
  // A negative topIndex just removes TI.
  if (topIndex >= 0) fieldDict.set("TI", Object::integer(topIndex));
  fieldDict.remove("I");
  fieldDict.remove("V");
  if (chosen.empty()) return 1;
  Object selected = Object::array(xref);
  for (int k : chosen) selected.arrayAdd(Object::integer(k));
  fieldDict.set("I", std::move(selected));
  // A single choice is stored as a plain string, the form getValue reads; only several make an
  // array.
  if (chosen.size() == 1) {
    fieldDict.set("V", Object::string(options_[static_cast<std::size_t>(chosen[0])].exportValue));
  } else {
    Object values = Object::array(xref);
    for (int k : chosen) values.arrayAdd(Object::string(options_[static_cast<std::size_t>(k)].exportValue));
    fieldDict.set("V", std::move(values));
  }
  return 1;
}

//----- options

void XFormField::parseOptions(const Object& opt) {
  // Clearing comes before the type check, so anything but an array leaves the field without
  // options.
  options_.clear();
  optionPairs_ = false;
  if (!opt.isArray()) return;
  // A list that mixes pairs and plain strings is held as pairs, each plain string as (string, string).
  for (int i = 0; i < opt.arrayGetLength(); ++i) {
    const Object item = opt.arrayGet(i);
    if (item.isArray() && item.arrayGetLength() == 2) {
      const Object exportValue = item.arrayGet(0), display = item.arrayGet(1);
      if (exportValue.isString() && display.isString()) {
        options_.push_back({exportValue.getString(), display.getString()});
        // One pair is enough to switch off the reading of button state names as option indexes.
        optionPairs_ = true;
      }
    } else if (item.isString()) {
      options_.push_back({item.getString(), item.getString()});
    }
  }
}

// The pointer is valid only until parseOptions or setOptions rebuilds the list.
const GString* XFormField::getOptionExport(int k) const {
  if (k < 0 || k >= getOptionCount()) return nullptr;
  return &options_[static_cast<std::size_t>(k)].exportValue;
}

const GString* XFormField::getOptionDisplay(int k) const {
  if (k < 0 || k >= getOptionCount()) return nullptr;
  return &options_[static_cast<std::size_t>(k)].display;
}

int XFormField::getOptions(std::vector<GString>* exports, std::vector<GString>* displays) const {
  for (const Option& option : options_) {
    // Values are appended; the vectors are not cleared first. Either pointer may be null, and the
    // full count is returned regardless.
    if (exports) exports->push_back(option.exportValue);
    if (displays) displays->push_back(option.display);
  }
  return getOptionCount();
}

int XFormField::setOptions(Dict& fieldDict, const std::vector<GString>* exports, const std::vector<GString>* displays) {
  RefResolver* xref = fieldDict.getXRef();
  Object opt = Object::array(xref);
  for (std::size_t k = 0; exports && k < exports->size(); ++k) {
    if (displays) {
      Object pair = Object::array(xref);
      pair.arrayAdd(Object::string((*exports)[k]));
      // When displays is shorter than exports, the remaining options show their export value. Null
      // exports write an empty Opt.
      pair.arrayAdd(Object::string(k < displays->size() ? (*displays)[k] : (*exports)[k]));
      opt.arrayAdd(std::move(pair));
    } else {
      opt.arrayAdd(Object::string((*exports)[k]));
    }
  }
  fieldDict.set("Opt", opt);
  parseOptions(opt);
  return getOptionCount();
}

int XFormField::findOptionByExport(const QString& text) const {
  // Empty text finds nothing, even if an option has an empty export value. Among equal export
  // values the lowest index wins.
  if (text.isEmpty()) return -1;
  for (int k = 0; k < getOptionCount(); ++k) {
    if (textStringCompareWide(options_[static_cast<std::size_t>(k)].exportValue, wide(text)) == 0) return k;
  }
  return -1;
}
