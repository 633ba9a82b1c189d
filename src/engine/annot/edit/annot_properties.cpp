// Annotation properties kept in the dictionary: border, colours, rotation, line endings, texts, appearance state,
// widget captions and the system's image key.

#include <array>
#include <string_view>
#include <utility>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"
#include "engine/graphics/resources/gfx_xobject.h"

namespace {

// The caption characters of check boxes and radio buttons in the symbol font, in the book's order of styles.
constexpr std::array<std::string_view, 8> kCaptionCodes = {"3", "4", "l", "8", "u", "n", "H", "m"};

// One negative component is enough to mean "no colour", so (-1, 0, 0) counts as none; the setters
// below share this convention.
bool anyNegative(double r, double g, double b) { return r < 0 || g < 0 || b < 0; }

// Components are stored as given, neither clamped nor scaled, so their range is up to the caller.
Object rgbArray(RefResolver* xref, double r, double g, double b) {
  Object array = Object::array(xref);
  for (double v : {r, g, b}) array.arrayAdd(Object::real(v));
  return array;
}

// A result of zero or less from annotColorToRGB is reported as "no colour".
bool readColor(const Object& color, double& r, double& g, double& b) { return annotColorToRGB(color, r, g, b) > 0; }

// A right angle of a rotation entry: ((value / 90) remainder 4) × 90, truncating as C does.
int quarterTurns(const Object& value) { return value.isInt() ? (value.getInt() / 90) % 4 * 90 : 0; }

}  // namespace

// Changes just the properties that the arguments carry and keeps the rest of an existing BS. kind
// indexes kStyles, so kind 1 with dash {3} and width 2 gives S = D, D = [3] and W = 2; a kind
// outside 0 to 4, a negative width or an empty dash leaves that entry as it was.
int Annot::setBorderStyle(Dict& dict, int kind, const std::vector<double>& dash, double width) {
  const Object old = dict.lookup("BS");
  // A copy, so that readers holding the old dictionary see it whole.
  Object bs = old.isDict() ? copyDict(old) : Object::dict(xref_);
  if (!old.isDict()) bs.dictAdd("Type", Object::name("Border"));
  static constexpr std::array<const char*, 5> kStyles = {"S", "D", "B", "I", "U"};
  if (kind >= 0 && kind < static_cast<int>(kStyles.size())) {
    bs.dictAdd("S", Object::name(kStyles[static_cast<std::size_t>(kind)]));
  }
  // Zero is a real width and is written; a negative one means "leave W alone".
  if (width >= 0) bs.dictAdd("W", Object::real(width));
  if (!dash.empty()) {
    Object d = Object::array(xref_);
    for (double v : dash) d.arrayAdd(Object::real(v));
    bs.dictAdd("D", std::move(d));
  }
  dict.add("BS", std::move(bs));
  // Comes after the add, because the reload is handed the dictionary and has to find the new BS in
  // it.
  reloadBorderStyle(dict);
  return 1;
}

// A missing or non-numeric CA means fully opaque. The number is returned without clamping.
double Annot::getOpacity(const Dict& dict) {
  const Object ca = dict.lookup("CA");
  return ca.isNum() ? ca.getNum() : 1;
}

namespace {

// MK's entry, when MK is a dictionary.
Object mkEntry(const Dict& dict, std::string_view key) {
  const Object mk = dict.lookup("MK");
  return mk.isDict() ? mk.dictLookup(key) : Object::null();
}

// Writes or (for a negative component) removes an entry of MK, on a copy of MK. makeMK makes MK when it is absent;
// removal always needs an existing MK.
void setMKColor(Dict& dict, RefResolver* xref, std::string_view key, double r, double g, double b, bool makeMK) {
  const Object old = dict.lookup("MK");
  const bool remove = anyNegative(r, g, b);
  // With no MK there is nothing to remove, and leaving here spares the dictionary an empty MK.
  if (!old.isDict() && (remove || !makeMK)) return;
  Object mk = old.isDict() ? copyDict(old) : Object::dict(xref);
  if (remove) {
    // Takes out this one key; the caption, rotation and other entries live on in the copy, and MK
    // itself stays even when this was its last entry.
    mk.getDict()->remove(key);
  } else {
    mk.dictAdd(key, rgbArray(xref, r, g, b));
  }
  dict.add("MK", std::move(mk));
}

// The old entry goes first in either case, so a negative component ends with no entry and any
// other colour with a fresh array.
void setOrRemove(Dict& dict, RefResolver* xref, std::string_view key, double r, double g, double b) {
  dict.remove(key);
  if (!anyNegative(r, g, b)) dict.add(key, rgbArray(xref, r, g, b));
}

// Matches the marker anywhere in the icon name. The answer decides whether a file attachment keeps
// its colour in MK's BC or in C, so getColor and setColor must ask the same question or they would
// work on different entries.
bool isSystemAttachmentIcon(const Dict& dict) {
  const Object name = dict.lookup("Name");
  return name.isName() && name.getName().find("VELTO_") != std::string::npos;
}

}  // namespace

// The place of the main colour depends on the annotation type: DA for free text, MK's BC for the
// types with an MK, OC for redactions and C for the rest. setColor writes by the same choice, so a
// type moved in one has to be moved in the other.
bool Annot::getColor(const Dict& dict, double& r, double& g, double& b) const {
  if (isType("FreeText")) {
    // Free text is coloured by its text: the DA fill colour, black without one.
    if (!defaultAppearance(dict).getFillColor(r, g, b)) r = g = b = 0;
    return true;
  }
  if (isType("Screen") || isType("Stamp") || isType("Widget") ||
      (isType("FileAttachment") && isSystemAttachmentIcon(dict))) {
    return readColor(mkEntry(dict, "BC"), r, g, b);
  }
  if (isRedaction()) return readColor(dict.lookup("OC"), r, g, b);
  return readColor(dict.lookup("C"), r, g, b);
}

int Annot::setColor(Dict& dict, double r, double g, double b) {
  if (isType("FreeText")) {
    // Starts from the DA in force, which may be inherited, and writes the result into this
    // dictionary, so font and size survive and a shared default is not altered.
    DefaultAppearance da = defaultAppearance(dict);
    da.setFillColor(r, g, b);
    writeDefaultAppearance(dict, da);
    return 1;
  }
  if (isType("Screen") || isType("Stamp") || isType("Widget") ||
      (isType("FileAttachment") && isSystemAttachmentIcon(dict))) {
    setMKColor(dict, xref_, "BC", r, g, b, true);
  } else if (isRedaction()) {
    setOrRemove(dict, xref_, "OC", r, g, b);
  } else if (!anyNegative(r, g, b)) {
    // Here a negative component leaves the present C in place, whereas for BC and OC above it
    // removes the entry.
    dict.add("C", rgbArray(xref_, r, g, b));
    reloadBorderStyle(dict);
  }
  return 1;
}

bool Annot::getInteriorColor(const Dict& dict, double& r, double& g, double& b) const {
  // Free text keeps its background in C, because its main colour is that of the text and lives in
  // DA.
  if (isType("FreeText")) return readColor(dict.lookup("C"), r, g, b);
  if (isType("Widget") || isType("Stamp") || isType("FileAttachment")) return readColor(mkEntry(dict, "BG"), r, g, b);
  if (isRedaction()) return readColor(dict.lookup("AFC"), r, g, b);
  return readColor(dict.lookup("IC"), r, g, b);
}

int Annot::setInteriorColor(Dict& dict, double r, double g, double b) {
  if (isType("FreeText")) {
    // The counterpart of reading C as the background: a negative component takes the background
    // away.
    setOrRemove(dict, xref_, "C", r, g, b);
    reloadBorderStyle(dict);
  } else if (isType("Widget") || isType("FileAttachment") || (isType("Stamp") && dict.lookup("MK").isDict())) {
    // MK is made on demand for a real colour, but not for a removal.
    setMKColor(dict, xref_, "BG", r, g, b, true);
  } else if (isRedaction()) {
    setOrRemove(dict, xref_, "AFC", r, g, b);
  } else {
    setOrRemove(dict, xref_, "IC", r, g, b);
  }
  return 1;
}

// Free text and widgets are reduced to quarter turns: 450 / 90 is 5, remainder 1, so 90; 100 also
// gives 90, and -90 stays -90. A stamp may stand at any angle, so its value is returned as stored.
int Annot::getRotation(const Dict& dict) const {
  if (isType("FreeText")) return quarterTurns(dict.lookup("Rotate"));
  if (isType("Stamp")) {
    const Object rotate = dict.lookup("Rotate");
    return rotate.isInt() ? rotate.getInt() : 0;
  }
  if (isType("Widget")) return quarterTurns(mkEntry(dict, "R"));
  return 0;
}

std::optional<GString> Annot::getLineEnding(const Dict& dict, bool end) const {
  if (!isType("Line") && !isType("PolyLine")) return std::nullopt;
  const Object le = dict.lookup("LE");
  // LE holds the pair of start and end names; an array of any other length is treated as having no
  // line endings at all.
  if (!le.isArray() || le.arrayGetLength() != 2) return std::nullopt;
  const Object name = le.arrayGet(end ? 1 : 0);
  if (!name.isName()) return std::nullopt;
  return GString(name.getName());
}

int Annot::setLineEndings(Dict& dict, const GString* start, const GString* end) {
  // Removed before the type is checked, so a type without line endings loses a stray LE even
  // though the call then returns 0. With just one of the two names given, LE stays removed and the
  // result is 1.
  dict.remove("LE");
  if (!isType("Line") && !isType("PolyLine")) return 0;
  if (start && end) {
    Object le = Object::array(xref_);
    le.arrayAdd(Object::name(start->view()));
    le.arrayAdd(Object::name(end->view()));
    dict.add("LE", std::move(le));
  }
  return 1;
}

int Annot::setContents(Dict& dict, const GString& text) {
  dict.remove("Contents");
  if (!text.view().empty()) dict.add("Contents", Object::string(text));
  // RC is the rich-text form of the same text; left in place, it would go on showing the old
  // wording.
  dict.remove("RC");
  return 1;
}

int Annot::setOverlayText(Dict& dict, const GString& text) {
  dict.remove("OverlayText");
  if (!text.view().empty()) dict.add("OverlayText", Object::string(text));
  return 1;
}

void Annot::setAppearance(const Object& value) {
  // A null or none value leaves the present appearance as it is; this method cannot be used to
  // clear it.
  if (value.isNull() || value.isNone()) return;
  appearance_ = value;
}

Object Annot::fetchOwnDict() const {
  // Without an object number the annotation has no dictionary of its own to fetch. Callers get
  // null and must test for it.
  if (!xref_ || ref_.num <= 0) return Object::null();
  return xref_->fetch(ref_.num, ref_.gen);
}

// Follows AP's N to its XObject resource MWFOForm, and from there to that form's own XObject named
// Form, then deletes both objects. The result sums what deleteObject returned and is 0 when any
// link of the chain is missing. AP itself is not changed.
int Annot::invalidateFormXObject(const Dict& dict) {
  const Object ap = dict.lookup("AP");
  // Looked up without resolving, since an N that is not a reference ends the work here.
  const Object normal = ap.isDict() ? ap.dictLookupNF("N") : Object::null();
  if (!normal.isIndirect() || !xref_) return 0;
  const Object stream = normal.fetch(xref_);
  const Dict* streamDict = stream.streamGetDict();
  if (!streamDict) return 0;
  const Object resources = streamDict->lookup("Resources");
  const Object xObjects = resources.isDict() ? resources.dictLookup("XObject") : Object::null();
  if (!xObjects.isDict() || !xObjects.dictLookup("MWFOForm").isStream()) return 0;
  // The cast also yields null for no writer or one of another kind, and then nothing is deleted.
  auto* writer = dynamic_cast<XVeltoWriter*>(xref_->getWriter());
  if (!writer) return 0;
  // Deleted objects leave the parsed-form cache too, so nothing draws them again from there.
  GfxDocCaches* caches = GfxDocCaches::of(xref_);
  const auto drop = [&](const Object& value) {
    if (caches) caches->xObjects.remove(gfxObjectKey(value));
    return writer->deleteObject(value);
  };
  int deleted = 0;
  // The inner form can be reached only through the outer one, so the outer is read and the inner
  // dropped before the outer is deleted.
  const Object form = xObjects.dictLookup("MWFOForm");
  const Object formXObjects = form.streamGetDict() ? form.streamGetDict()->lookup("Resources") : Object::null();
  if (formXObjects.isDict()) {
    if (const Object x = formXObjects.dictLookup("XObject"); x.isDict()) {
      if (const Object inner = x.dictLookupNF("Form"); inner.isIndirect()) deleted += drop(inner);
    }
  }
  if (const Object outer = xObjects.dictLookupNF("MWFOForm"); outer.isIndirect()) deleted += drop(outer);
  return deleted;
}

// With onState true this is the state now in AS; with false it is the name that would switch the
// button on, the first key of N other than Off. For N with Off and Yes the second answer is Yes,
// whatever AS says.
std::optional<GString> Annot::getAppearanceState(bool onState) const {
  if (!isType("Widget")) return std::nullopt;
  const Object dict = fetchOwnDict();
  if (!dict.isDict()) return std::nullopt;
  if (onState) {
    const Object as = dict.dictLookupNF("AS");
    if (as.isName()) return GString(as.getName());
    return std::nullopt;
  }
  const Object ap = dict.dictLookup("AP");
  const Object normal = ap.isDict() ? ap.dictLookup("N") : Object::null();
  for (int i = 0; i < normal.dictGetLength(); ++i) {
    if (normal.dictGetKey(i) != "Off") return GString(normal.dictGetKey(i));
  }
  return std::nullopt;
}

// Keeps AS, appearanceState_ and appearance_ in step; changing one alone would let the drawn state
// differ from the stored one. If N has just Yes and Off, the name On ends as Off. When N is no
// dictionary, the name is stored as given and the appearance is cleared.
void Annot::setAppearanceState(Dict& dict, std::string_view name) {
  const Object ap = dict.lookup("AP");
  const Object normal = ap.isDict() ? ap.dictLookup("N") : Object::null();
  std::string state(name);
  Object chosen;
  if (normal.isDict()) {
    // Unresolved on purpose: the test below wants a reference, and appearance_ keeps that
    // reference rather than the stream.
    chosen = normal.getDict()->lookupNF(state);
    if (!chosen.isIndirect()) {
      // A state without an appearance of its own shows as off.
      state = "Off";
      chosen = normal.getDict()->lookupNF(state);
    }
  }
  dict.add("AS", Object::name(state));
  appearanceState_ = GString(state);
  appearance_ = normal.isDict() ? chosen : Object();
}

// Gives the index of the caption in kCaptionCodes, so "l" is 2. No widget or no caption is -1,
// while a caption that is not in the table falls back to style 0.
int Annot::getButtonStyle() const {
  if (!isType("Widget")) return -1;
  const Object dict = fetchOwnDict();
  if (!dict.isDict()) return -1;
  const Object mk = dict.dictLookup("MK");
  const Object caption = mk.isDict() ? mk.dictLookup("CA") : Object::null();
  if (!caption.isString() || caption.getString().view().empty()) return -1;
  for (std::size_t i = 0; i < kCaptionCodes.size(); ++i) {
    if (caption.getString().view() == kCaptionCodes[i]) return static_cast<int>(i);
  }
  return 0;
}

int Annot::getCaptionPosition() const {
  if (!isType("Widget")) return 0;
  const Object dict = fetchOwnDict();
  const Object mk = dict.isDict() ? dict.dictLookup("MK") : Object::null();
  const Object tp = mk.isDict() ? mk.dictLookup("TP") : Object::null();
  // The number is passed on unchecked; 0, the caption-only layout, stands for a missing TP.
  return tp.isInt() ? tp.getInt() : 0;
}

// A null text clears the override, but the alert value is stored in both cases.
void Annot::setValueText(const GString* text, int alert) {
  valueText_.reset();
  if (text) valueText_ = *text;
  valueTextAlert_ = alert;
}

// Just a reference counts as a key; a direct value under the same name does not.
bool Annot::hasImageKey(const Dict& dict) { return dict.lookupNF("VELTO_IMAGE").isIndirect(); }

// Returns the reference itself, not the object behind it, so it can be handed back to setImageKey.
Object Annot::getImageKey(const Dict& dict) { return dict.lookupNF("VELTO_IMAGE"); }

void Annot::setImageKey(Dict& dict, const Object* value) {
  if (value) {
    dict.add("VELTO_IMAGE", *value);
  } else {
    dict.remove("VELTO_IMAGE");
  }
}
