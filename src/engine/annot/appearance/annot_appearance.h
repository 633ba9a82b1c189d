#pragma once

#include <optional>
#include <string_view>

#include "engine/annot/appearance/appearance_content.h"
#include "engine/core/object/object.h"

class Dict;
class XDocEdit;

// What one generation of an annotation's normal appearance (or a redaction's overlay) needs besides the
// annotation dictionary.
struct AppearanceRequest {
  const Dict* acroForm = nullptr;   // DR fonts and the DA fallback; may be null
  bool recomputeRect = false;       // free text and ink may resize the Rect
  XDocEdit* editContext = nullptr;  // new streams go into the document through it; null builds memory streams
  int pageRotation = 0;             // degrees
  std::string_view appearanceName;  // empty or "N": the normal appearance; any other name: the redaction overlay
  bool toggleLayer = false;         // the book's toggle-layer entries draw highlights flat
  AppearanceRect pageBox;           // the page's box, which a typewriter's text may reach
};

// A generated appearance: a Form XObject stream, and the rectangle it was drawn for.
struct GeneratedAppearance {
  Object stream;
  AppearanceRect rect;
  bool rectChanged = false;
};

// Draws the appearance of a markup annotation from its dictionary (ISO 32000-1, 12.5.6) and writes a changed Rect
// back into it. Nothing for subtypes that are not generated here, popups and replies, free text without an
// editing context, and stamps with neither an image nor an MK dictionary. A memory stream owns its bytes.
std::optional<GeneratedAppearance> generateAnnotAppearance(Dict& annotDict, const AppearanceRequest& request);

// A generated form with that content and stream dictionary: a new stream of the document through the edit
// context (compressed unless it is tiny), or, without one, a memory stream that owns its bytes, so a drawing that
// still reads it outlives the next generation. Null when the stream cannot be made.
Object appearanceFormStream(XDocEdit* context, std::string_view content, Object dict);
// The Rect of an annotation dictionary, normalised; empty when it is not an array of four (non-numbers count as 0,
// and coordinates are held within kMaxDocumentCoordinate).
AppearanceRect readAppearanceRect(const Dict& annotDict);
// The border of an annotation dictionary: BS, else Border, and the colour C.
AppearanceBorder readAppearanceBorder(const Dict& annotDict);
