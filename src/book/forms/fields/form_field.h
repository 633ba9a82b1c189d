#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/base/ghash.h"
#include "engine/core/base/glist.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ref.h"

class Annot;
class Dict;
class LinkAction;
class PDFDoc;

// Bits of a field's Ff entry that this program acts on (ISO 32000-1, 12.7.3.1 and 12.7.4).
namespace field_flags {
inline constexpr int kReadOnly = 0x1;
inline constexpr int kRequired = 0x2;
inline constexpr int kMultiLine = 0x1000;
inline constexpr int kPassword = 0x2000;
inline constexpr int kRadio = 0x8000;
inline constexpr int kPushButton = 0x10000;
inline constexpr int kCombo = 0x20000;
inline constexpr int kEditableCombo = 0x40000;
inline constexpr int kMultiSelect = 0x200000;
}  // namespace field_flags

// Walks up and down a form's Parent and Kids entries end at this depth: no real form nests this deep, so a deeper
// chain is a damaged or hostile file.
inline constexpr int kMaxFormDepth = 64;
// For fieldLookup: the values of the field itself and its ancestors only, without the AcroForm's defaults.
inline constexpr const Dict* kNoForm = nullptr;

// One widget of a field: where it lives, not the engine's entry itself. Pages rebuild their entry lists (imports,
// page edits), so the entry is looked up again on every use.
struct FieldWidget {
  int page = 0;
  Ref ref;
};

// One terminal field of a document's form: a field with several widgets is one record. It caches what the file
// said at load (type, flags, options, actions) and carries the value operations on the field's dictionary; values
// themselves live in the document and are read afresh each time.
//
// Threads: the GUI thread. Callers hold the document lock around every operation that fetches objects or takes a
// dictionary to change.
class XFormField {
 public:
  XFormField(PDFDoc* doc, Ref ref, GString type, int flags, GString fullName);
  ~XFormField();
  XFormField(const XFormField&) = delete;
  XFormField& operator=(const XFormField&) = delete;

  PDFDoc* getDoc() const { return doc_; }
  // The field's own dictionary: the terminal node, or the parent that lists a widget without a name of its own.
  Ref getRef() const { return ref_; }
  // "Tx", "Btn", "Ch", "Sig", "Pen" (this program's own text-like type) or "UNKNOWN".
  const GString& getType() const { return type_; }
  bool isType(std::string_view type) const { return type_.view() == type; }
  int getFlags() const { return flags_; }
  void setFlags(int flags) { flags_ = flags; }
  // A push button: the push-button flag without the radio flag.
  bool isPushButton() const;
  // A check box or a radio group: a button that is not a push button.
  bool isStateButton() const;
  // FE FF, then the partial names in UTF-16 big-endian joined by "."; empty when no node on the path has a name.
  const GString& getFullName() const { return fullName_; }

  //----- widgets, in discovery order
  int getWidgetCount() const { return static_cast<int>(widgets_.size()); }
  // Widget j, or null.
  const FieldWidget* getWidget(int j) const;
  // Appends; the new widget count.
  int addWidget(FieldWidget widget);
  // The index of the widget with that object number (the generation compared unless negative), or -1.
  int findWidget(Ref ref) const;
  const FieldWidget* hasWidget(Ref ref) const;
  void removeWidget(int j);
  // The engine's entry of widget j in its page's annotation list (made when the page has none yet), or null.
  Annot* resolveWidget(int j) const;
  // The first appearance state of widget j's normal appearance other than "Off"; none when it has no such state.
  std::optional<GString> getWidgetOnState(int j) const;

  //----- actions of the field's AA dictionary, by trigger key
  void setActions(GHash<std::unique_ptr<LinkAction>> actions);
  // The action, or null; it stays the record's.
  LinkAction* getAction(std::string_view trigger) const;

  //----- lookups on the field's dictionary
  // The field's dictionary as the document holds it now; null when it cannot be fetched.
  Object fetchDict() const;
  // The key in the field's dictionary or up its Parent chain; with formFlag above 1 then also in the AcroForm
  // dictionary. Null when absent.
  Object lookupKey(std::string_view key, int formFlag) const;

  //----- the value
  // The value as a text string; none for types without one, a push button, a check box that is off.
  std::optional<GString> getValue(const Dict& fieldDict) const;
  // Writes the value (null text: no value) into the field's dictionary, which the caller then stores; 1, or 0 when
  // the type takes no value.
  int setValue(Dict& fieldDict, const QString* text) const;

  //----- choice fields
  // Without out, the number of selected options; with it, the indices copied as far as out reaches and the number
  // copied. The selection is "I"; without one, the options whose export values "V" names.
  int getSelectedIndices(const Dict& fieldDict, std::span<int> out) const;
  // Writes TI, I and V from the indices, sorted, without duplicates and options that do not exist; 1, or 0 for a
  // field that is no choice.
  int setSelectedIndices(int topIndex, Dict& fieldDict, std::span<const int> indices) const;

  //----- the option list: (export value, display text) pairs; a plain string is both
  // Appends each option's export value and display text to the lists given; the number of options.
  int getOptions(std::vector<GString>* exports, std::vector<GString>* displays) const;
  // Writes Opt (pairs when displays is given, else plain strings) into the dictionary and reads it again; the
  // number of options written.
  int setOptions(Dict& fieldDict, const std::vector<GString>* exports, const std::vector<GString>* displays);
  // The index of the first option whose export value is the text, or -1 (also for the empty text).
  int findOptionByExport(const QString& text) const;
  // Reads Opt: pairs give (export, display), plain strings (string, string); anything else is skipped.
  void parseOptions(const Object& opt);
  int getOptionCount() const { return static_cast<int>(options_.size()); }
  // Option k's export value and display text; null when k is out of range.
  const GString* getOptionExport(int k) const;
  const GString* getOptionDisplay(int k) const;
  // Whether Opt held two-element arrays.
  bool hasOptionPairs() const { return optionPairs_; }

 private:
  struct Option {
    GString exportValue;
    GString display;
  };

  PDFDoc* doc_;
  Ref ref_;
  GString type_;
  int flags_;
  GString fullName_;
  std::vector<FieldWidget> widgets_;
  GHash<std::unique_ptr<LinkAction>> actions_;
  std::vector<Option> options_;
  bool optionPairs_ = false;
};
