// Editing the properties of an entry: each change goes into the entry's editable dictionary with the modification
// date, and most rebuild the appearance, with change records for the old and the new area.

#include <algorithm>
#include <utility>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/annot_icons.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"

namespace {

// A negative mode skips RegenerateAppearance. The other modes are 0, and 1 for changes after which
// the rectangle may have to change as well.
constexpr int kNoRebuild = -1;

// The same value of the same kind: what SetRepeat and its kin leave alone.
bool sameValue(const Object& a, const Object& b) {
  // Values of different kinds are never equal, so a stored integer 1 does not match true. Kinds
  // other than boolean and integer count as different and are written.
  if (a.isBool() && b.isBool()) return a.getBool() == b.getBool();
  if (a.isInt() && b.isInt()) return a.getInt() == b.getInt();
  return false;
}

}  // namespace

// The shared frame of most setters: find the entry, lock the document, change the editable
// dictionary, rebuild. The result is what change returns, or fallback when there is no entry or
// dictionary. The callback gets rebuild by reference and may replace the caller's choice.
int CPDFAnnotList::editEntry(int i, int rebuild, int fallback,
                             const std::function<int(Annot&, Dict&, int& rebuild)>& change) {
  Annot* e = entry(i);
  if (!e) return fallback;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  if (!object || !object->currentValue().isDict()) return fallback;
  int result = 0;
  changeDict(*object, [&](Dict& d) { result = change(*e, d, rebuild); });
  // Runs after changeDict has returned, so the appearance is drawn from the changed dictionary.
  if (rebuild >= 0) RegenerateAppearance(e, *object, rebuild);
  return result;
}

int CPDFAnnotList::SetColor(int i, double r, double g, double b) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) { return a.setColor(d, r, g, b); });
}

int CPDFAnnotList::SetInteriorColor(int i, double r, double g, double b) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) { return a.setInteriorColor(d, r, g, b); });
}

int CPDFAnnotList::SetTextColor(int i, double r, double g, double b) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) { return a.setTextColor(d, r, g, b); });
}

int CPDFAnnotList::SetOpacity(int i, double value) {
  return editEntry(i, 0, 0, [&](Annot&, Dict& d, int&) {
    d.set("CA", Object::real(value));
    return 1;
  });
}

int CPDFAnnotList::SetICColor(int i, double r, double g, double b) {
  return editEntry(i, 0, 0, [&](Annot&, Dict& d, int&) {
    // The old colour goes first, so a negative component clears the interior colour instead of
    // keeping the former one.
    d.remove("IC");
    if (r >= 0 && g >= 0 && b >= 0) {
      Object ic = Object::array(d.getXRef());
      for (double v : {r, g, b}) ic.arrayAdd(Object::real(v));
      d.set("IC", std::move(ic));
    }
    return 1;
  });
}

int CPDFAnnotList::SetBorder(int i, int style, const std::vector<double>& dashes, double width) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int& rebuild) {
    // A new width may change the rectangle the appearance needs.
    rebuild = width != a.getBorderStyle().width ? 1 : 0;
    // The width comparison has to come before this call, which replaces the style it reads.
    // Callers count styles from 1 and the engine from 0, so style 1 is passed as 0.
    return a.setBorderStyle(d, style - 1, dashes, width);
  });
}

int CPDFAnnotList::SetLineEndings(int i, const QString& start, const QString& end) {
  // Both names live outside the callback, because it passes pointers to them. An empty string is
  // passed as a null pointer, not as an empty name.
  const GString startName(start.toStdString()), endName(end.toStdString());
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) {
    return a.setLineEndings(d, start.isEmpty() ? nullptr : &startName, end.isEmpty() ? nullptr : &endName);
  });
}

int CPDFAnnotList::SetFontName(int i, std::string_view name) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) { return a.setFontName(d, name); });
}

int CPDFAnnotList::SetFontSize(int i, double size) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) { return a.setFontSize(d, size); });
}

int CPDFAnnotList::SetAlignment(int i, int quadding) {
  return editEntry(i, 0, 0, [&](Annot& a, Dict& d, int&) {
    a.setAlignment(d, quadding);
    return 1;
  });
}

int CPDFAnnotList::SetPoints(int i, const std::vector<double>& points, bool replace) {
  return editEntry(i, kNoRebuild, 0, [&](Annot& a, Dict& d, int& rebuild) {
    const int written = a.setPoints(d, points, replace);
    // Rebuilds only when points were written; new points may lie outside the old rectangle, hence
    // mode 1.
    if (written > 0) rebuild = 1;
    return written;
  });
}

int CPDFAnnotList::SetStrokes(int i, const std::vector<std::vector<double>>& strokes) {
  return editEntry(i, kNoRebuild, 0, [&](Annot& a, Dict& d, int& rebuild) {
    int written = 0;
    // The first stroke replaces the stored points and the following ones are appended: three
    // strokes pass true, false, false. An empty list makes no call, so the old strokes stay and
    // the result is 0.
    for (std::size_t k = 0; k < strokes.size(); ++k) written += a.setPoints(d, strokes[k], k == 0);
    if (written > 0) rebuild = 1;
    return written;
  });
}

int CPDFAnnotList::SetContents(int i, const QString& text) {
  const GString contents = toTextString(text);
  return editEntry(i, kNoRebuild, 0, [&](Annot& a, Dict& d, int& rebuild) {
    // Only free text shows its contents in its appearance.
    if (a.isType("FreeText")) rebuild = 1;
    return a.setContents(d, contents);
  });
}

int CPDFAnnotList::SetOverlayText(int i, const QString& text) {
  const GString overlay = toTextString(text);
  return editEntry(i, kNoRebuild, 0, [&](Annot& a, Dict& d, int& rebuild) {
    // The overlay text is drawn only by redactions, so other kinds store it without a rebuild.
    if (a.isType("Redact")) rebuild = 1;
    return a.setOverlayText(d, overlay);
  });
}

// Returns 0 when there is no entry or it already holds this value.
int CPDFAnnotList::setEntryUnlessEqual(int i, std::string_view key, Object value, bool rebuildRedaction) {
  Annot* e = entry(i);
  if (!e) return 0;
  DocumentLock docLock(doc_);
  // Compared before GetEditableDict is called, so an equal value leaves the annotation unmodified,
  // its date included.
  if (const Object dict = fetchDict(*e); dict.isDict() && sameValue(dict.dictLookup(key), value)) return 0;
  XEditObj* object = GetEditableDict(e, true);
  if (object && changeDict(*object, [&](Dict& d) { d.set(key, value); }) && rebuildRedaction && e->isType("Redact")) {
    RegenerateAppearance(e, *object, 1);
  }
  return 1;
}

int CPDFAnnotList::SetRepeat(int i, bool value) {
  // Repeat tells whether a redaction's overlay text is repeated to fill the area, so a change
  // redraws redactions.
  return setEntryUnlessEqual(i, "Repeat", Object::boolean(value), true);
}

int CPDFAnnotList::SetBoolEntry(int i, std::string_view key, bool value) {
  return setEntryUnlessEqual(i, key, Object::boolean(value), false);
}

int CPDFAnnotList::SetDropCount(int i, int count) {
  return setEntryUnlessEqual(i, "VELTO_DRAGNDROP.NUMDROPPED", Object::integer(count), false);
}

bool CPDFAnnotList::SetStringEntry(int i, std::string_view key, std::optional<GString> value) {
  std::vector<StringEntry> entries;
  entries.push_back({key, std::move(value)});
  return SetStringEntries(i, std::move(entries));
}

// Writes several strings as one edit. A missing or empty value removes its key. True also covers
// the case where nothing had to change.
bool CPDFAnnotList::SetStringEntries(int i, std::vector<StringEntry> entries) {
  Annot* e = entry(i);
  if (!e) return false;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  const Object current = object ? object->currentValue() : Object::null();
  if (!current.isDict()) return false;
  // Checked before equal values are dropped, so a caller's own M is noted even if it matches the
  // stored one.
  if (std::any_of(entries.begin(), entries.end(), [](const StringEntry& s) { return s.key == "M"; })) {
    NoteDateWritten(e->getRef());
  }
  // A value the entry holds already is not written again; the date is, as for any edit.
  std::erase_if(entries, [&](const StringEntry& s) {
    // The lookup does not follow references, so a string held as a separate object counts as
    // different and is replaced by a direct one.
    const Object held = current.getDict()->lookupNF(s.key);
    if (!s.value || s.value->empty()) return !current.getDict()->contains(s.key);
    return held.isString() && held.getString() == *s.value;
  });
  if (entries.empty()) return true;
  bool renamed = false;
  changeDict(*object, [&](Dict& d) {
    for (StringEntry& s : entries) {
      d.remove(s.key);
      if (s.value && !s.value->empty()) d.set(s.key, Object::string(std::move(*s.value)));
      // The value may have been moved out by now, but the key is still intact.
      renamed = renamed || s.key == "NM";
    }
  });
  // Comes after the change, when the dictionary already holds the new NM.
  if (renamed) noteRenamed(i);
  return true;
}

bool CPDFAnnotList::SetTextEntry(int i, std::string_view key, const QString* text) {
  // A null text becomes nullopt and so removes the key.
  return SetStringEntry(i, key, text ? std::optional<GString>(toTextString(*text)) : std::nullopt);
}

bool CPDFAnnotList::SetNameId(int i, std::string_view name) { return SetStringEntry(i, "NM", GString(name)); }

// An empty name removes the key. Icon changes on notes and attachments take a path of their own,
// because they alter the rectangle and the drawing as well.
bool CPDFAnnotList::SetNameEntry(int i, std::string_view key, std::string_view name) {
  Annot* e = entry(i);
  if (!e) return false;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  if (!object || !object->currentValue().isDict()) return false;
  const bool attachment = e->isType("FileAttachment");
  if (key == "Name" && (e->isType("Text") || attachment)) {
    // An icon change: the entry takes the icon's size and keeps its left and top edges.
    double box[4];
    // An attachment without a name is measured as PushPin, the icon that PDF gives as its default.
    getAnnotIconBBox(name.empty() && attachment ? std::string_view("PushPin") : name, box);
    const double x1 = e->getXMin(), y2 = e->getYMax();
    // An attachment whose name contains VELTO_ keeps its present rectangle.
    const bool resize = !attachment || name.find("VELTO_") == std::string_view::npos;
    // Recorded here for the old area and again at the end for the new one, since the icon may
    // shrink or grow.
    RecordChange(e, false);
    changeDict(*object, [&](Dict& d) {
      d.remove("Name");
      if (!name.empty()) d.set("Name", Object::name(name));
      // With a box of 0 0 20 24, an entry whose left edge is 100 and top edge 700 gets 100 676 120
      // 700.
      if (resize) e->setRect(d, x1, y2 - (box[3] - box[1]), x1 + (box[2] - box[0]), y2);
    });
    const Object form = acroForm();
    changeDict(*object, [&](Dict& d) {
      // A second change, so that drawing starts from the new name and rectangle. Without a form
      // dictionary a null pointer is passed.
      e->generateAppearance(d, form.isDict() ? form.getDict() : nullptr, true, editContext_, pageRotation(*e));
    });
    EnsureAppearanceStream(*object->currentValue().getDict(), e, true);
    RecordChange(e, false);
    return true;
  }
  changeDict(*object, [&](Dict& d) {
    d.remove(key);
    if (!name.empty()) d.set(key, Object::name(name));
    // The book's own stamps keep their faces under MK.
    if (key == "Name" && e->isType("Stamp") && name.starts_with("Velto_") && name != "Velto_Image_Stamp") {
      // An MK dictionary that is already there is kept with its contents; a new one is added only
      // when none is found.
      if (!d.lookup("MK").isDict()) d.set("MK", Object::dict(d.getXRef()));
      if (name == "Velto_Link_Background") e->setFlags(e->getFlags() | Annot::kFlagLinkKind);
    }
  });
  return true;
}

// Fits the entry to a rectangle whose corners may come in any order. With byPoints the rectangle
// is meant for the points' bounding box, not for the annotation's own Rect.
int CPDFAnnotList::SetRect(int i, bool byPoints, double x1, double y1, double x2, double y2) {
  Annot* e = entry(i);
  if (!e) return 0;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  const Object current = object ? object->currentValue() : Object::null();
  if (!current.isDict()) return 0;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  double old[4] = {e->getXMin(), e->getYMin(), e->getXMax(), e->getYMax()};
  if (byPoints) {
    double box[4];
    if (e->getPointsBBox(*current.getDict(), box[0], box[1], box[2], box[3]) > 0) {
      std::copy(box, box + 4, old);
    } else {
      // Without points there is nothing to scale, so the call continues as an ordinary change of
      // Rect, and old still holds the entry's rectangle.
      byPoints = false;
    }
  }
  RecordChange(e, false);
  const auto setRect = [&](double a, double b, double c, double d) {
    changeDict(*object, [&](Dict& dict) { e->setRect(dict, a, b, c, d); });
  };
  if (byPoints) {
    changeDict(*object, [&](Dict& d) { e->scalePointsToRect(d, x1, y1, x2, y2); });
    RegenerateAppearance(e, *object, 0);
  } else if (x2 - x1 == old[2] - old[0] && y2 - y1 == old[3] - old[1]) {
    // An entry with a point list is redrawn even for a move, unlike one without points, whose
    // stored appearance is reused.
    if (e->getPointListCount(*current.getDict()) > 0) {
      setRect(x1, y1, x2, y2);
      RegenerateAppearance(e, *object, 0);
    } else {
      // A move: the stored appearance is drawn at the new place as it is.
      const double dx = x1 - old[0], dy = y1 - old[1];
      setRect(e->getXMin() + dx, e->getYMin() + dy, e->getXMax() + dx, e->getYMax() + dy);
    }
  } else {
    setRect(x1, y1, x2, y2);
    RegenerateAppearance(e, *object, 0);
  }
  RecordChange(e, false);
  return 1;
}

// Shifts the entry through its points and returns what translatePoints reports. The area is
// recorded before and after, so both the old and the new place are covered.
int CPDFAnnotList::OffsetPoints(int i, double dx, double dy) {
  Annot* e = entry(i);
  if (!e) return 0;
  DocumentLock docLock(doc_);
  XEditObj* object = GetEditableDict(e, true);
  if (!object || !object->currentValue().isDict()) return 0;
  RecordChange(e, false);
  int result = 0;
  changeDict(*object, [&](Dict& d) { result = e->translatePoints(d, dx, dy); });
  // The dictionary is read again after the shift. Only an entry with a point list has its
  // appearance rebuilt.
  if (const Object now = object->currentValue(); e->getPointListCount(*now.getDict()) > 0) {
    RegenerateAppearance(e, *object, 0);
  }
  RecordChange(e, false);
  return result;
}
