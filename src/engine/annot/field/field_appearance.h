#pragma once

#include <optional>

#include "engine/annot/appearance/annot_appearance.h"
#include "engine/core/base/gstring.h"

class Dict;
class XDocEdit;

// What the generation of a widget's appearance needs besides the field and widget dictionaries.
struct FieldAppearanceRequest {
  const Dict* acroForm = nullptr;    // DR fonts, DA and Q fallbacks; may be null
  XDocEdit* editContext = nullptr;   // new streams and fonts go into the document through it; null: memory stream
  int checkState = -1;               // check boxes and radio buttons: -1 from V and AS, 0 off, 1 or more on
  std::optional<GString> valueText;  // shown instead of a text or choice value
  bool valueTextAlert = false;       // draws the value text in red
};

// The normal appearance of a form field's widget (ISO 32000-1, 12.7.3.3 and 12.5.6.19): background, border and the
// field's content: text, comb cells, a password's asterisks, the chosen item, the list's rows, the check mark, or
// a push button's icon and caption. Text needs the edit context's font writer; without one only the background,
// border, check marks and icons are drawn. Nothing for a dictionary that is not a Widget. A memory stream owns its
// bytes, so drawings that still hold an older appearance keep reading it whole. Callers hold the document lock.
std::optional<GeneratedAppearance> generateFieldAppearance(const Dict& field, const Dict& widget,
                                                           const FieldAppearanceRequest& request);
