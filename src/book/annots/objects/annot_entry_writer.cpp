// Writing annotation objects back into their document entries: the entry of a new object, and the update of an
// existing one from its object.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/net/notes/talk.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/annot_icons.h"
#include "engine/core/object/dict.h"
#include "engine/core/unicode/ansi_code_page.h"
#include "engine/core/xref/xref.h"

namespace {

// Colours use the low 24 bits, so white is 0x00FFFFFF and this value cannot clash with a real
// colour.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// The -1 defaults are what componentsOf gives for no colour; callers hand them on to the setters
// unchanged.
struct Components {
  double r = -1, g = -1, b = -1;
};

// An object colour (red in the low byte) as components from 0 to 1; -1 each for none.
Components componentsOf(std::uint32_t color) {
  if (color == kNoColor) return {};
  // For example 0x000080FF gives r = 255/255 = 1, g = 128/255, about 0.502, and b = 0.
  return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0};
}

// The colour's bytes for the creation operations; -1 each for none.
std::array<int, 3> bytesOf(std::uint32_t color) {
  if (color == kNoColor) return {-1, -1, -1};
  // The same colour 0x000080FF gives 255, 128, 0 here.
  return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
          static_cast<int>((color >> 16) & 0xFF)};
}

// Null tells createEntry and detachedDict that the kind does not go the common markup way, and
// they go on to their own cases for notes, attachments and stamps.
const char* markupSubtype(int type) {
  switch (type) {
    case annot_type::kHighlight:
      return "Highlight";
    case annot_type::kLine:
      return "Line";
    case annot_type::kPolyline:
      return "PolyLine";
    case annot_type::kUnderline:
      return "Underline";
    case annot_type::kRectangle:
      return "Square";
    case annot_type::kEllipse:
      return "Circle";
    case annot_type::kInk:
      return "Ink";
    case annot_type::kStrikeOut:
      return "StrikeOut";
    case annot_type::kFreeText:
      return "FreeText";
    case annot_type::kRedaction:
      return "Redact";
    default:
      return nullptr;
  }
}

// Makes the entry for the object's type on the selected page; its object number, or 0.
int createEntry(CPDFAnnotList& list, CVeltoAnnotation& object, int imageId, int formObjNum) {
  const auto [r, g, b] = bytesOf(object.color);
  const QString* contents = &object.contents;
  const QString* subject = &object.subject;
  // Objects keep the opacity in percent and entries as a fraction: 40 becomes 0.4.
  const double opacity = object.opacity / 100.0;
  const DRect& rect = object.rect;
  if (const char* subtype = markupSubtype(object.type)) {
    return list.AddMarkupAnnot(subtype, r, g, b, contents, subject, rect.x1, rect.y1, rect.x2, rect.y2, opacity);
  }
  switch (object.type) {
    case annot_type::kStickyNote: {
      auto& note = static_cast<CVeltoStickyNoteAnnot&>(object);
      const int num = list.AddTextNote(r, g, b, contents, subject, note.anchorX, note.anchorY, opacity);
      double x1, y1, x2, y2;
      // The list chooses the size of the icon, so the object takes it back from the rectangle of
      // the new entry. Fractions are cut off: a width of 24.6 becomes 24. If no entry was made,
      // the object keeps the size it had.
      if (num > 0 && list.GetRect(list.FindByObjNum(num), x1, y1, x2, y2, false)) {
        note.iconWidth = static_cast<int>(x2 - x1);
        note.iconHeight = static_cast<int>(y2 - y1);
      }
      return num;
    }
    case annot_type::kStamp:
      // An image goes before a form: formObjNum counts only when no image id above 0 is given.
      if (imageId > 0)
        return list.AddImageStamp(imageId, contents, subject, rect.x1, rect.y1, rect.x2, rect.y2, opacity);
      if (!list.GetDocument()) return 0;
      return list.AddFormStamp(contents, subject, rect.x1, rect.y1, rect.x2, rect.y2, opacity, formObjNum);
    case annot_type::kFileAttachment: {
      auto& attachment = static_cast<CVeltoFileAttachAnnot&>(object);
      // The byte name is for readers of old: the legacy code page, or UTF-8 where it cannot say the name.
      const std::string utf8 = attachment.fileName.toStdString();
      const GString fileName(utf8ToAnsi(utf8).value_or(utf8));
      return list.AddFileAttachment(imageId, fileName, attachment.fileName, attachment.fileNote, r, g, b, contents,
                                    subject, rect.x1, rect.y1, opacity);
    }
    default:
      return 0;
  }
}

// AddAnnotation calls this once the entry exists, as AddMarkupAnnot takes none of these values.
// The font size is cut to a whole number, so 10.7 is written as 10.
void completeRedaction(CPDFAnnotList& list, int i, const CVeltoRedactAnnot& redact) {
  list.SetBoolEntry(i, "Repeat", redact.repeat);
  list.SetTextEntry(i, "OverlayText", &redact.overlayText);
  list.SetFontSize(i, std::trunc(redact.markFontSize));
  const Components text = componentsOf(redact.markTextColor);
  list.SetTextColor(i, text.r, text.g, text.b);
  const Components fill = componentsOf(static_cast<std::uint32_t>(redact.markColor));
  list.SetICColor(i, fill.r, fill.g, fill.b);
}

// Each box has an origin and two edge vectors, h along the word and v across it, so turned words
// keep their slant. Its corners go out in the order origin+v, origin+v+h, origin, origin+h. Origin
// (10, 20), h (30, 0) and v (0, 12) give 10 32, 40 32, 10 20, 40 20: eight numbers a word.
std::vector<double> wordBoxPoints(const std::vector<TWordBox>& boxes) {
  std::vector<double> points;
  for (const TWordBox& w : boxes) {
    const double ox = w.x, oy = w.y;
    for (const auto& [x, y] : {std::pair{ox + w.vx, oy + w.vy}, std::pair{ox + w.vx + w.hx, oy + w.vy + w.hy},
                               std::pair{ox, oy}, std::pair{ox + w.hx, oy + w.hy}}) {
      points.push_back(x);
      points.push_back(y);
    }
  }
  return points;
}

// A rectangle may have been dragged in any direction: (90, 50)-(10, 80) comes out as 10, 50, 90,
// 80, lower left corner first.
std::vector<double> orderedCorners(const DRect& r) {
  return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

// Works through the list's setters by entry index. WriteEntry sends only sticky notes here; the
// points of other kinds reach their entries through geometryOf and writeIntoDict.
void writeGeometry(CPDFAnnotList& list, int i, CVeltoAnnotation& object) {
  switch (object.type) {
    case annot_type::kHighlight:
    case annot_type::kUnderline:
    case annot_type::kStrikeOut:
      list.SetPoints(i, wordBoxPoints(static_cast<CVeltoTextMarkupAnnot&>(object).wordBoxes), true);
      break;
    case annot_type::kStickyNote: {
      const auto& note = static_cast<CVeltoStickyNoteAnnot&>(object);
      double x1, y1, x2, y2;
      if (!list.GetRect(i, x1, y1, x2, y2, false)) break;
      DRect r{x1, y1, x2, y2};
      // The icon keeps its size and is moved until its upper left corner lies on the anchor. A box
      // 100, 200, 120, 220 with the anchor (150, 300) moves by 50 and 80, to 150, 280, 170, 300.
      DRectOffset(r, note.anchorX - x1, note.anchorY - y2);
      list.SetRect(i, false, r.x1, r.y1, r.x2, r.y2);
      break;
    }
    case annot_type::kLine: {
      const DRect& l = static_cast<CVeltoLineAnnot&>(object).linePoints;
      list.SetPoints(i, {l.x1, l.y1, l.x2, l.y2}, true);
      break;
    }
    case annot_type::kPolyline: {
      std::vector<double> points;
      for (const TFPoint& p : static_cast<CVeltoPolylineAnnot&>(object).vertices) {
        points.push_back(p.x);
        points.push_back(p.y);
      }
      list.SetPoints(i, points, true);
      break;
    }
    case annot_type::kInk: {
      std::vector<std::vector<double>> strokes;
      for (const auto& stroke : static_cast<CVeltoInkAnnot&>(object).strokes) {
        std::vector<double>& points = strokes.emplace_back();
        for (const TFPoint& p : stroke) {
          points.push_back(p.x);
          points.push_back(p.y);
        }
      }
      list.SetStrokes(i, strokes);
      break;
    }
    case annot_type::kRectangle:
    case annot_type::kEllipse:
    case annot_type::kFreeText:
    case annot_type::kStamp:
    case annot_type::kFileAttachment:
    case annot_type::kRedaction:
      list.SetPoints(i, orderedCorners(static_cast<CVeltoShapeAnnot&>(object).shapeRect), true);
      break;
    default:
      break;
  }
}

// The object's position is the upper left corner of the pop-up and y grows upwards, so the height
// is taken off: position (10, 700) with size 200 by 100 gives 10, 600, 210, 700. An object without
// a positive size leaves the entry's pop-up alone.
void writePopup(CPDFAnnotList& list, int i, const CVeltoAnnotation& object) {
  if (object.popupWidth <= 0 || object.popupHeight <= 0) return;
  // Pop-up sizes are kept as the figures records and exchanged files carry, and written as they stand.
  const double x1 = object.popupX, y1 = object.popupY - object.popupHeight;
  const double x2 = object.popupX + object.popupWidth, y2 = object.popupY;
  const int popup = list.FindByObjNum(list.GetRefEntry(i, "Popup"));
  // A pop-up that the entry refers to and the list can find is moved in place. With no reference,
  // or one that leads to no entry of the list, SetPopup is asked instead.
  if (list.GetRefEntry(i, "Popup") > 0 && popup >= 0) {
    list.SetRect(popup, false, x1, y1, x2, y2);
    list.SetBoolEntry(popup, "Open", object.popupOpen);
  } else {
    list.SetPopup(i, object.popupOpen, x1, y1, x2, y2);
  }
}

// The points that writeGeometry gives the entry of the object, or none for kinds whose rectangle says it all.
std::vector<std::vector<double>> geometryOf(const CVeltoAnnotation& object) {
  // Ink gives one inner list for each stroke, the other kinds a single list. The numbers must stay
  // in step with those of writeGeometry.
  switch (object.type) {
    case annot_type::kHighlight:
    case annot_type::kUnderline:
    case annot_type::kStrikeOut:
      return {wordBoxPoints(static_cast<const CVeltoTextMarkupAnnot&>(object).wordBoxes)};
    case annot_type::kLine: {
      const DRect& l = static_cast<const CVeltoLineAnnot&>(object).linePoints;
      return {{l.x1, l.y1, l.x2, l.y2}};
    }
    case annot_type::kPolyline: {
      std::vector<double> points;
      for (const TFPoint& p : static_cast<const CVeltoPolylineAnnot&>(object).vertices) {
        points.push_back(p.x);
        points.push_back(p.y);
      }
      return {points};
    }
    case annot_type::kInk: {
      std::vector<std::vector<double>> strokes;
      for (const auto& stroke : static_cast<const CVeltoInkAnnot&>(object).strokes) {
        std::vector<double>& points = strokes.emplace_back();
        for (const TFPoint& p : stroke) {
          points.push_back(p.x);
          points.push_back(p.y);
        }
      }
      // An ink without strokes gives no list at all, so its callers make no setPoints call; a
      // polyline without points still gives one empty list.
      return strokes;
    }
    case annot_type::kRectangle:
    case annot_type::kEllipse:
    case annot_type::kFreeText:
    case annot_type::kStamp:
    case annot_type::kFileAttachment:
    case annot_type::kRedaction:
      // All six kinds must derive from CVeltoShapeAnnot, since the static_cast checks nothing.
      return {orderedCorners(static_cast<const CVeltoShapeAnnot&>(object).shapeRect)};
    default:
      return {};
  }
}

// The creation operations' dictionary of the object's kind (createEntry), with the completions that AddAnnotation
// and UpdatePDFEntry write into the entry afterwards. Null for a kind that has no entry of its own.
Object detachedDict(PDFDoc& doc, const CVeltoAnnotation& object) {
  constexpr int kIconFlags = Annot::kFlagPrint | Annot::kFlagNoZoom | Annot::kFlagNoRotate;
  XRef* xref = doc.getXRef();
  const Components c = componentsOf(object.color);
  // The spec below keeps only a pointer to the author, so the string needs a variable that lives
  // until BuildAnnotDict has read it.
  const GString author = toTextString(object.author);
  CPDFAnnotList::NewAnnot spec{{},
                               Annot::kFlagPrint,
                               &object.contents,
                               &object.subject,
                               &author,
                               object.rect.x1,
                               object.rect.y1,
                               object.rect.x2,
                               object.rect.y2,
                               c.r,
                               c.g,
                               c.b,
                               object.opacity / 100.0};
  std::string_view name;
  if (const char* subtype = markupSubtype(object.type)) {
    spec.subtype = subtype;
  } else if (object.type == annot_type::kStickyNote) {
    // As AddTextNote: the icon's box hangs from the note's anchor.
    const auto& note = static_cast<const CVeltoStickyNoteAnnot&>(object);
    double box[4];
    getAnnotIconBBox("Comment", box);
    // The right side builds a whole new value before it is assigned, so contents, subject, author
    // and opacity are still read from the old spec. With a box of 0, 0, 24, 24 and the anchor
    // (100, 700) the rectangle is 100, 676, 124, 700.
    spec = {"Text",
            kIconFlags,
            spec.contents,
            spec.subject,
            spec.author,
            note.anchorX,
            note.anchorY - box[3],
            note.anchorX + box[2],
            note.anchorY,
            c.r,
            c.g,
            c.b,
            spec.opacity};
    name = "Comment";
  } else if (object.type == annot_type::kFileAttachment) {
    double box[4];
    getAnnotIconBBox("Paperclip", box);
    // The icon's box hangs from the upper left corner of the object's rectangle; only the icon
    // decides its width and height.
    spec = {"FileAttachment",
            kIconFlags,
            spec.contents,
            spec.subject,
            spec.author,
            object.rect.x1,
            object.rect.y2 - box[3],
            object.rect.x1 + box[2],
            object.rect.y2,
            c.r,
            c.g,
            c.b,
            spec.opacity};
    name = "Paperclip";
  } else {
    // A stamp draws an image or a form that only writer objects can hold.
    return Object::null();
  }
  // From here on the kind is known to have a dictionary, and what follows adds to it in place.
  Object dict = CPDFAnnotList::BuildAnnotDict(xref, spec);
  if (!name.empty()) dict.dictAdd("Name", Object::name(name));
  // These two kinds show text, which has to stand upright on a turned page. A page without
  // rotation gets no Rotate key.
  if (spec.subtype == std::string_view("FreeText") || spec.subtype == std::string_view("Redact")) {
    if (const int rotation = doc.getCatalog()->getPageRotate(object.page); rotation != 0)
      dict.dictAdd("Rotate", Object::integer(rotation));
  }
  dict.dictAdd("NM", Object::string(toTextString(object.name)));
  // The completions go through the engine's editors of a dictionary, as the list's setters do for an entry.
  Annot editor(Ref{0, -1}, &doc, *dict.getDict(), object.page, true);
  Dict& d = *dict.getDict();
  // A border style is added only when the object's width differs from the one the editor reads, so
  // an equal width leaves the dictionary as it was built.
  if (object.GetLineWidth() != editor.getBorderStyle().width) editor.setBorderStyle(d, 0, {}, object.GetLineWidth());
  if (object.HasFillColor()) {
    const Components fill = componentsOf(static_cast<std::uint32_t>(object.fillColor));
    editor.setInteriorColor(d, fill.r, fill.g, fill.b);
  }
  if (object.type == annot_type::kFreeText) {
    const auto& text = static_cast<const CVeltoFreeTextAnnot&>(object);
    if (text.typewriter) d.set("IT", Object::name("FreeTextTypeWriter"));
    const Components color = componentsOf(text.textColor);
    editor.setTextColor(d, color.r, color.g, color.b);
    editor.setFontSize(d, text.fontSize);
  }
  const std::vector<std::vector<double>> geometry = geometryOf(object);
  // The last argument is true for the first list alone: an ink of three strokes makes three calls,
  // with true, false and false.
  for (std::size_t k = 0; k < geometry.size(); ++k) editor.setPoints(d, geometry[k], k == 0);
  return dict;
}

}  // namespace

// Builds an entry that belongs to no page list and gives it to the caller. Null comes back for a
// closed document, a page outside 1 to the page count, a stamp, or an appearance that cannot be
// made. The list's lock is taken before the document's; taking them the other way round elsewhere
// could leave two threads waiting for each other.
std::unique_ptr<Annot> CPDFAnnotList::MakeDetachedEntry(const CVeltoAnnotation& object) {
  std::lock_guard listLock(lock_);
  if (!isOpen(doc_) || object.page < 1 || object.page > doc_->getNumPages()) return nullptr;
  DocumentLock docLock(doc_);
  Object dict = detachedDict(*doc_, object);
  if (!dict.isDict()) return nullptr;
  // The entry is made anew from the finished dictionary, after the editor in detachedDict has
  // written all its values.
  auto entry = std::make_unique<Annot>(Ref{0, -1}, doc_, *dict.getDict(), object.page, true);
  if (!entry->isOk()) return nullptr;
  // A document without a form dictionary is normal; the appearance is then generated with a null
  // form.
  const Object form = acroForm();
  // No edit context: the appearance is a memory stream that nothing writes.
  if (!entry->generateAppearance(*dict.getDict(), form.isDict() ? form.getDict() : nullptr, true, nullptr,
                                 doc_->getCatalog()->getPageRotate(object.page))) {
    return nullptr;
  }
  return entry;
}

// Makes the entry and fills in what creation does not take, all within one edit scope. The result
// is the new object number, or 0 when the scope cannot be opened or no entry was made; the
// object's number is set only after that point.
int CPDFAnnotList::AddAnnotation(CVeltoAnnotation& object, int imageId, int formObjNum) {
  AnnotEditScope scope(this, object.page);
  if (!scope) return 0;
  const int num = createEntry(*this, object, imageId, formObjNum);
  if (num <= 0 || !scope.entry(num)) return 0;
  const int i = scope.indexOf(num);
  // WriteEntry finds the entry by this number, so it must be set before the call at the end.
  object.objectNumber = static_cast<std::uint32_t>(num);
  if (object.type == annot_type::kRedaction) completeRedaction(*this, i, static_cast<CVeltoRedactAnnot&>(object));
  if (object.drawsItself) MarkDrawnByObjects(i);
  object.flags = GetFlags(i);
  if (object.HasFillColor()) {
    const Components fill = componentsOf(static_cast<std::uint32_t>(object.fillColor));
    SetInteriorColor(i, fill.r, fill.g, fill.b);
  }
  if (object.type == annot_type::kFreeText) {
    const auto& text = static_cast<CVeltoFreeTextAnnot&>(object);
    if (text.typewriter) SetNameEntry(i, "IT", "FreeTextTypeWriter");
    const Components color = componentsOf(text.textColor);
    SetTextColor(i, color.r, color.g, color.b);
    SetFontSize(i, text.fontSize);
  }
  // Style is true to write the geometry, border and pop-up. Contents is false because createEntry
  // has already passed the text on.
  CVeltoAnnotManager::WriteEntry(object, scope, true, false);
  return num;
}

std::uint32_t CVeltoAnnotManager::UpdatePDFEntry(CVeltoAnnotation& object, CPDFAnnotList& list, bool style,
                                                 bool contents) {
  // A scope that fails to open is not tested here: WriteEntry does so and returns 0.
  AnnotEditScope scope(&list, object.page);
  return WriteEntry(object, scope, style, contents);
}

namespace {

// The object's style, geometry and texts written into the entry's one dictionary of the action, as the list's
// setters would write them one by one; whether the appearance needs the markup builder's flag (a new width, new
// points), or none when it needs no rebuild.
std::optional<int> writeIntoDict(CVeltoAnnotation& object, Annot& entry, Dict& d, bool style, bool contents) {
  // An empty value and 0 differ: empty means that the appearance may stay, 0 that it is rebuilt
  // without the markup builder's flag.
  std::optional<int> rebuild;
  // Keeps the strongest demand: the colour asks for 0 and a new width for 1, so both together give
  // 1, whatever their order.
  const auto ask = [&](int flag) { rebuild = std::max(rebuild.value_or(0), flag); };
  if (style) {
    const Components c = componentsOf(object.color);
    entry.setColor(d, c.r, c.g, c.b);
    ask(0);
    const AnnotBorderStyle& border = entry.getBorderStyle();
    if (object.GetLineWidth() != border.width) {
      // The entry keeps its own style and dashes; only the width changes, and with it the rectangle needed.
      const std::vector<double> dashes = border.dash;
      // The dashes were copied above because border refers into the entry that this call changes.
      // A negative type is raised to 0.
      entry.setBorderStyle(d, std::max(0, border.type), dashes, object.GetLineWidth());
      ask(1);
    }
    // Needs no request of its own, since the colour above has already asked for a rebuild.
    if (object.opacity / 100.0 != Annot::getOpacity(d)) d.set("CA", Object::real(object.opacity / 100.0));
    // WriteEntry has already moved the note's icon through writeGeometry.
    if (object.type != annot_type::kStickyNote) {
      const std::vector<std::vector<double>> geometry = geometryOf(object);
      int written = 0;
      // The results are added up, so one changed stroke among many is enough to ask for the
      // rebuild, and unchanged points ask for none.
      for (std::size_t k = 0; k < geometry.size(); ++k) written += entry.setPoints(d, geometry[k], k == 0);
      if (written > 0) ask(1);
    }
  }
  if (contents) {
    entry.setContents(d, toTextString(object.contents));
    // Free text shows its contents on the page, so new text needs a new appearance; the other
    // kinds only store it.
    if (entry.isType("FreeText")) ask(1);
  }
  // The dates go last and stay as written: the action dates no entry over them.
  for (const auto& [key, time] :
       {std::pair{"CreationDate", object.creationTime}, std::pair{"M", object.modifiedTime}}) {
    GString date = FormatPDFDate(time);
    // The old date goes first, so that a time which formats to nothing leaves no date behind
    // instead of a stale one.
    d.remove(key);
    if (!date.empty()) d.set(key, Object::string(std::move(date)));
  }
  return rebuild;
}

}  // namespace

// Writes the object into the entry that bears its number and reads back the rectangle and flags.
// The author and name are written on every call, the rest as style and contents ask, and the dates
// each time. Returns the object's number, or 0 when the entry cannot be reached.
std::uint32_t CVeltoAnnotManager::WriteEntry(CVeltoAnnotation& object, AnnotEditScope& scope, bool style,
                                             bool contents) {
  const int num = static_cast<int>(object.objectNumber);
  if (!scope || !scope.entry(num)) return 0;
  CPDFAnnotList& list = *scope.list();
  list.SetStringEntries(scope.indexOf(num), {{"T", toTextString(object.author)}, {"NM", toTextString(object.name)}});
  if (style) {
    // Indices are asked for anew at each step, by object number, because an index may move when
    // the list changes while the number stays.
    if (object.type == annot_type::kStickyNote) writeGeometry(list, scope.indexOf(num), object);
    writePopup(list, scope.indexOf(num), object);
  }
  // The entry and its dictionary are fetched only after the list's setters have run, so that
  // writeIntoDict starts from what they left.
  Annot* entry = scope.entry(num);
  Dict* d = scope.dict(num);
  if (!entry || !d) return 0;
  const std::optional<int> rebuild = writeIntoDict(object, *entry, *d, style, contents);
  // Tells the list about the date just written, so that the end of the action does not put its own
  // over it.
  list.NoteDateWritten(entry->getRef());
  if (rebuild) scope.rebuildAppearance(num, *rebuild);
  // The object takes the rectangle that the new appearance needs.
  scope.buildAppearances();
  double x1, y1, x2, y2;
  const int i = scope.indexOf(num);
  // This must follow buildAppearances: a thicker line, for instance, can need a larger rectangle
  // than the one the entry had before.
  if (list.GetRect(i, x1, y1, x2, y2, false)) object.rect = {x1, y1, x2, y2};
  object.flags = list.GetFlags(i);
  return object.objectNumber;
}

// Brings the hidden flags of the page's entries in line with what IsShown says of their objects,
// and returns the sum of what SetHiddenFlag reports.
int CVeltoAnnotManager::SyncHiddenFlags(CPDFAnnotList& list, int page) {
  // The page's objects and whether each shows, gathered once. A page without objects has no marks to change:
  // selecting it would build its list for nothing, which for every page of a large form is longer than its opening.
  std::vector<std::pair<std::uint32_t, bool>> onPage;
  {
    // Held only while the pairs are gathered. The list is worked on from the copies, after the
    // lock is released, so the two are not held together through this function.
    const std::lock_guard guard(objectsLock_);
    for (const auto& annotation : objects) {
      if (annotation->page == page) onPage.emplace_back(annotation->objectNumber, IsShown(annotation.get(), page));
    }
  }
  if (onPage.empty()) return 0;
  AnnotEditScope scope(&list, page);
  if (!scope) return 0;
  int changed = 0;
  for (const auto& [num, shown] : onPage) {
    // An object whose number has no entry on the page is passed over.
    const int i = scope.indexOf(static_cast<int>(num));
    if (i >= 0) changed += list.SetHiddenFlag(i, !shown);
  }
  return changed;
}

namespace {

// The time of a note's stamp as a PDF date.
GString talkDate(const CTalk& talk) { return FormatPDFDate(ParseCompactDate(talk.tstamp.toStdString())); }

// The comment replies of entry i whose NM reads as name; -1 when none does.
int replyNamed(CPDFAnnotList& list, const std::vector<int>& replies, const QString& name) {
  // The replies are object numbers while the result is a list index, so each is looked up first; a
  // number that is no longer found is skipped. The first match wins.
  for (int num : replies) {
    const int j = list.FindByObjNum(num);
    const std::optional<GString> nm = j >= 0 ? list.GetStringEntry(j, "NM") : std::nullopt;
    // The names are compared as decoded text, so the same name matches whether it is stored in
    // PDFDocEncoding or in UTF-16.
    if (nm && PDFTextToCString(&*nm) == name) return j;
  }
  return -1;
}

}  // namespace

// Writes the replies of one note below the entry parentNum, then goes down into the replies of
// each. The result counts entries added or updated at all depths; replies that already had a
// number are not counted.
int CVeltoAnnotManager::WriteTalkReplies(CPDFAnnotList& list, const CVeltoAnnotation& annotation, int parentNum,
                                         CTalk& talk) {
  // A reply that got no entry has no replies written either.
  if (parentNum < 1) return 0;
  int count = 0;
  AnnotEditScope scope(&list, annotation.page);
  if (!scope) return 0;
  const int parent = list.FindByObjNum(parentNum);
  if (parent >= 0) {
    // The buffer has one place for each entry of the page, and at least one. With 5 entries of
    // which 2 are replies it starts at 5 and is cut to 2.
    std::vector<int> replies(static_cast<std::size_t>(std::max(list.GetCount(), 1)));
    replies.resize(static_cast<std::size_t>(std::min<int>(list.GetReplies(parent, replies), list.GetCount())));
    // Replies take the colour, subject and opacity of the annotation at the root of the talk, at
    // every depth.
    const auto [r, g, b] = bytesOf(annotation.color);
    for (CTalk* reply : talk.GetReplies()) {
      // A reply that already has an entry is left as it is, though its own replies are still
      // visited at the end.
      if (reply->objectNumber >= 1) continue;
      const QString content = reply->GetContent();
      // An entry that already bears the note's id is taken over and gets the new text and date, so
      // writing the same talk again makes no second one.
      if (const int j = replyNamed(list, replies, reply->talkId); j >= 0) {
        reply->objectNumber = list.GetRef(j).num;
        list.SetContents(j, content);
        list.SetStringEntry(j, "M", talkDate(*reply));
        ++count;
        continue;
      }
      // The parent's index is found again for each reply, as adding the previous one may have
      // changed the list.
      const int num = list.AddReply(list.FindByObjNum(parentNum), r, g, b, &content, &annotation.subject,
                                    annotation.opacity / 100.0);
      const int j = num > 0 ? list.FindByObjNum(num) : -1;
      if (j < 0) continue;
      reply->objectNumber = num;
      // The id is stored as the name, which is how replyNamed finds this entry in a later run.
      list.SetStringEntry(j, "NM", toTextString(reply->talkId));
      // A reply says who wrote it: the note's talker, else the list's author that AddReply wrote.
      const QString talker = reply->talker ? reply->talker->GetProperty(QStringLiteral("nm")) : QString();
      if (!talker.isEmpty()) list.SetStringEntry(j, "T", toTextString(talker));
      list.SetStringEntry(j, "CreationDate", talkDate(*reply));
      list.SetStringEntry(j, "M", talkDate(*reply));
      ++count;
    }
  }
  // Goes down only after the whole level is done, because each reply's number, set above, is the
  // parent number of the next level. A reply still without one ends its branch at the first test.
  for (CTalk* reply : talk.GetReplies()) count += WriteTalkReplies(list, annotation, reply->objectNumber, *reply);
  return count;
}
