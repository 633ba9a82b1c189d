/*
 * Carries annotations between an annotation list and XFDF records, in both directions. Import
 * selects the record's page, looks for an annotation of the same name or creates one, and then
 * writes the record's properties into it. Collecting walks all pages and fills one record for each
 * visible annotation of a known subtype. The list works on one selected page at a time, so an
 * index means something only while that page stays selected; object numbers serve to find an entry
 * again after one was added.
 */
#include "book/forms/exchange/xfdf_annots.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/annots/list/annot_edit_scope.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/list/pdf_text_string.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/annot/da/rich_text_style.h"
#include "engine/core/document/pdf_doc.h"

namespace {

// The codes held in a record's type. None is 0, which stands for an unknown subtype.
constexpr int kHighlight = 1, kText = 2, kLine = 3, kUnderline = 5, kSquare = 6, kCircle = 7, kInk = 8, kStrikeOut = 9,
              kFreeText = 10, kRectScrap = 15;

struct Kind {
  int type;
  std::string_view subtype;
};
// The subtypes that travel, with their type codes; the rectangle scrap is collected but writes no element.
constexpr std::array<Kind, 10> kKinds = {{{kSquare, "Square"},
                                          {kCircle, "Circle"},
                                          {kLine, "Line"},
                                          {kInk, "Ink"},
                                          {kHighlight, "Highlight"},
                                          {kUnderline, "Underline"},
                                          {kStrikeOut, "StrikeOut"},
                                          {kFreeText, "FreeText"},
                                          {kText, "Text"},
                                          {kRectScrap, "RectScrap"}}};

// Answers an empty text for the rectangle scrap as for an unknown code, which makes create refuse
// both.
std::string_view subtypeOf(int type) {
  for (const Kind& k : kKinds) {
    if (k.type == type && type != kRectScrap) return k.subtype;
  }
  return {};
}

// Unlike subtypeOf this knows the rectangle scrap too. The match is exact in case; 0 makes the
// record invalid.
int typeOf(std::string_view subtype) {
  for (const Kind& k : kKinds) {
    if (k.subtype == subtype) return k.type;
  }
  return 0;
}

// The types whose shape is given by the record's point list.
bool isTextMarkup(int type) { return type == kHighlight || type == kUnderline || type == kStrikeOut; }

// A colour value's components, 0 to 255.
struct Bytes {
  int r, g, b;
};
// Red is the lowest byte: 0x336699 gives r 153, g 102, b 51. Going through unsigned keeps the
// shifts free of the sign.
Bytes bytesOf(int color) {
  const auto c = static_cast<std::uint32_t>(color);
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// Components 0 to 1 packed as a colour value, each cut toward zero.
int packColor(double r, double g, double b) {
  // Clamped first, so that no component spills into its neighbour's byte: 0.5 gives 127, and 1.2
  // gives 255.
  const auto byte = [](double c) { return static_cast<int>(std::clamp(c, 0.0, 1.0) * 255); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// The list takes coordinates in one row: (1,2) and (3,4) become 1, 2, 3, 4. pointsOf is the
// reverse.
std::vector<double> flatten(const std::vector<XFDFPoint>& points) {
  std::vector<double> out;
  out.reserve(points.size() * 2);
  for (const XFDFPoint& p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}

std::vector<XFDFPoint> pointsOf(const std::vector<double>& pairs) {
  std::vector<XFDFPoint> out;
  // A last number without a partner is dropped: five numbers give two points. Writing k + 1 on the
  // left avoids a subtraction that would wrap around for an empty list.
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) out.push_back({pairs[k], pairs[k + 1]});
  return out;
}

QString textOf(const std::optional<GString>& value) {
  return value ? QString::fromStdU16String(textStringToWide(*value)) : QString();
}

// An empty text becomes no value at all, not an empty string.
std::optional<GString> textEntry(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<GString>(toTextString(text));
}

// Whether the default appearance sets a fill colour of its own (rg, g or k), as the parser's fill colour falls back
// on the stroke colour.
bool hasFillOperator(const DefaultAppearance& da) {
  const auto& tokens = da.tokens();
  return std::any_of(tokens.begin(), tokens.end(),
                     [](const GString& t) { return t.view() == "rg" || t.view() == "g" || t.view() == "k"; });
}

// The default style goes first and the default appearance second, so the latter wins where both
// set the text colour: a red style with an appearance of "0 0 1 rg" ends up blue. Properties that
// neither gives are left alone.
void applyFreeTextStyles(const XFDFAnnotRecord& record, CPDFAnnotList& list, int index) {
  if (!record.defaultStyle.isEmpty()) {
    // A named string, because the style is handed only a view of its bytes.
    const std::string text = record.defaultStyle.toStdString();
    RichTextStyle style{std::string_view(text)};
    double r = 0, g = 0, b = 0;
    if (style.getColor(r, g, b)) list.SetTextColor(index, r, g, b);
    // 0 is a real alignment and only a negative answer means none, whereas a font size has to be
    // above 0 to count.
    if (const int align = style.getTextAlign(); align >= 0) list.SetAlignment(index, align);
    if (const double size = style.getFontSize(); size > 0) list.SetFontSize(index, size);
    if (const std::optional<GString> font = style.getFont()) list.SetFontName(index, font->view());
  }
  if (!record.defaultAppearance.isEmpty()) {
    const std::string text = record.defaultAppearance.toStdString();
    const DefaultAppearance da{std::string_view(text)};
    double r = 0, g = 0, b = 0;
    // Without the operator test, an appearance holding only a stroke colour would overwrite the
    // text colour that the style has just set.
    if (hasFillOperator(da) && da.getFillColor(r, g, b)) list.SetTextColor(index, r, g, b);
    if (da.getStrokeColor(r, g, b)) list.SetColor(index, r, g, b);
  }
}

// The record's popup: the annotation's own when it is on the page, moved and opened, else a new one.
void applyPopup(const XFDFAnnotRecord& record, CPDFAnnotList& list, int index) {
  const int popupNum = list.GetRefEntry(index, "Popup");
  // FindByObjNum answers an index on the selected page, so a popup that isn't there counts as
  // missing.
  const int popup = popupNum > 0 ? list.FindByObjNum(popupNum) : -1;
  if (popup >= 0) {
    list.SetRect(popup, false, record.popupX1, record.popupY1, record.popupX2, record.popupY2);
    list.SetBoolEntry(popup, "Open", true);
    return;
  }
  list.SetPopup(index, true, record.popupX1, record.popupY1, record.popupX2, record.popupY2);
}

// A new annotation of the record's type on the selected page; its object number, 0 for a type without one.
int create(const XFDFAnnotRecord& record, CPDFAnnotList& list) {
  // Without a colour a new annotation gets none; free text keeps its colour in DA, where black is the default.
  Bytes c = record.color != -1 ? bytesOf(record.color) : Bytes{-255, -255, -255};
  if (record.color == -1 && record.type == kFreeText) c = {0, 0, 0};
  // A text note is placed by one corner only; x2 and y2 are not passed on.
  if (record.type == kText) {
    return list.AddTextNote(c.r, c.g, c.b, &record.contents, &record.subject, record.x1, record.y1, record.opacity);
  }
  const std::string_view subtype = subtypeOf(record.type);
  if (subtype.empty() || subtype == "Text") return 0;
  return list.AddMarkupAnnot(subtype, c.r, c.g, c.b, &record.contents, &record.subject, record.x1, record.y1, record.x2,
                             record.y2, record.opacity);
}

// Writes the record's properties into entry index of the selected page.
void applyRecord(const XFDFAnnotRecord& record, CPDFAnnotList& list, int index) {
  // The geometry depends on the type; everything after the switch is common to all types.
  switch (record.type) {
    case kHighlight:
    case kUnderline:
    case kStrikeOut:
      // A markup without points keeps the geometry it has. Its rectangle in the record is not used
      // here.
      if (!record.points.empty()) list.SetPoints(index, flatten(record.points), true);
      break;
    case kLine:
      list.SetPoints(index, {record.startX, record.startY, record.endX, record.endY}, true);
      break;
    case kInk:
      if (record.inkStrokes && !record.inkStrokes->empty()) {
        std::vector<std::vector<double>> strokes;
        for (const auto& stroke : *record.inkStrokes) strokes.push_back(flatten(stroke));
        list.SetStrokes(index, strokes);
      }
      break;
    case kFreeText:
      applyFreeTextStyles(record, list, index);
      // Free text passes its rectangle as two points, lower left and upper right, whichever
      // corners the record names: 200, 50, 100, 80 becomes 100, 50, 200, 80.
      list.SetPoints(index,
                     {std::min(record.x1, record.x2), std::min(record.y1, record.y2), std::max(record.x1, record.x2),
                      std::max(record.y1, record.y2)},
                     true);
      break;
    default:
      list.SetRect(index, true, record.x1, record.y1, record.x2, record.y2);
      break;
  }

  // -1 means no colour and cannot clash with a packed one, as these use only the low 24 bits;
  // white is 16777215. A value of 255 becomes 1, 0, 0. Without a colour, -1 is passed for every
  // component, so an earlier interior colour is not silently kept.
  if (record.interiorColor != -1) {
    const Bytes ic = bytesOf(record.interiorColor);
    list.SetInteriorColor(index, ic.r / 255.0, ic.g / 255.0, ic.b / 255.0);
  } else {
    list.SetInteriorColor(index, -1, -1, -1);
  }
  list.SetBorder(index, record.borderStyle, record.dashes, record.borderWidth);
  std::vector<CPDFAnnotList::StringEntry> entries;
  entries.push_back({"T", textEntry(record.title)});
  // The name is stored as a PDF text string, so that one in any script matches the next time.
  entries.push_back({"NM", record.name.isEmpty() ? GString() : toTextString(record.name)});
  entries.push_back({"CreationDate", textEntry(record.creationDate)});
  list.SetStringEntries(index, std::move(entries));
  // An empty intent leaves the entry as it is.
  if (!record.intent.isEmpty()) list.SetNameEntry(index, "IT", record.intent.toStdString());
  list.SetContents(index, record.contents);
  list.SetStringEntry(index, "Subj", textEntry(record.subject));
  // A record whose popup is closed leaves any popup of the annotation untouched.
  if (record.popupOpen) applyPopup(record, list, index);
}

}  // namespace

// Answers the annotation's index on its page, or -1 when the page cannot be selected or the type
// cannot be created. An annotation with the record's name on that page is updated, so importing a
// named record again does not add a second one.
int XFDFImportAnnot(const XFDFAnnotRecord& record, CPDFAnnotList& list) {
  // One action: the annotation is drawn and dated once, with every property of the record in place.
  const AnnotEditScope page(&list, record.page);
  if (!page) return -1;
  int index = list.FindByNameText(record.name);
  if (index < 0) {
    const int num = create(record, list);
    // create answers an object number, not an index, so the new entry has to be looked up before
    // it can be changed.
    index = num > 0 ? list.FindByObjNum(num) : -1;
    if (index < 0) return -1;
  }
  applyRecord(record, list, index);
  return index;
}

// Replaces the records of an earlier run and answers how many were added. Pages count from 1 to
// pageCount inclusive; one that cannot be selected is passed over.
int XFDFCollectAnnots(XFDFContext& context, CPDFAnnotList& list, int pageCount) {
  context.records.emplace();
  int added = 0;
  for (int page = 1; page <= pageCount; ++page) {
    if (const ScopedPageSelection selection(&list, page); selection) {
      for (int i = 0; i < list.GetCount(); ++i) {
        const Annot* e = list.GetEntry(i);
        // Any one of these flags is enough to leave the entry out.
        if (e->getFlags() & (Annot::kFlagHidden | Annot::kFlagReplyComment | Annot::kFlagLinkKind)) continue;
        XFDFAnnotRecord record;
        XFDFRecordFromAnnot(record, list, i, page);
        if (!record.valid) continue;
        context.records->push_back(std::move(record));
        ++added;
      }
    }
  }
  return added;
}

// The page must be selected already, as index refers to it. The record is reset first, so nothing
// of an earlier annotation remains; with an unknown subtype it stays at its defaults with valid
// false.
void XFDFRecordFromAnnot(XFDFAnnotRecord& record, CPDFAnnotList& list, int index, int page) {
  record = XFDFAnnotRecord();
  const GString* subtype = list.GetSubtype(index);
  record.type = subtype ? typeOf(subtype->view()) : 0;
  record.valid = record.type != 0;
  if (!record.valid) return;
  record.page = page;
  double r = 0, g = 0, b = 0;
  // GetColor fills r, g and b only as scratch values here; its answer decides between a packed
  // colour and -1.
  record.color = list.GetColor(index, r, g, b) ? packColor(r, g, b) : -1;
  record.date = textOf(list.GetStringEntry(index, "M"));
  record.flags = list.GetFlags(index);
  record.name = textOf(list.GetStringEntry(index, "NM"));
  const Annot* e = list.GetEntry(index);
  record.x1 = e->getXMin();
  record.y1 = e->getYMin();
  record.x2 = e->getXMax();
  record.y2 = e->getYMax();
  record.title = textOf(list.GetStringEntry(index, "T"));
  record.creationDate = textOf(list.GetStringEntry(index, "CreationDate"));
  record.opacity = list.GetOpacity(index);
  record.subject = textOf(list.GetStringEntry(index, "Subj"));
  record.borderWidth = list.GetBorderWidth(index);
  list.GetBorderDash(index, &record.dashes);
  record.borderStyle = list.GetBorderStyle(index);
  record.interiorColor = list.GetInteriorColor(index, r, g, b) ? packColor(r, g, b) : -1;
  if (record.type == kLine) {
    std::vector<double> points;
    list.GetPoints(index, 0, points);
    // A line needs two whole points; with fewer numbers the ends keep their defaults.
    if (points.size() >= 4) {
      record.startX = points[0];
      record.startY = points[1];
      record.endX = points[2];
      record.endY = points[3];
    }
  }
  // The points are kept in the order the list gives them, as import hands them back the same way.
  if (isTextMarkup(record.type)) {
    std::vector<double> points;
    list.GetPoints(index, 0, points);
    record.points = pointsOf(points);
  }
  if (record.type == kFreeText) record.intent = textOf(list.GetNameEntry(index, "IT"));
  if (record.type == kInk) {
    // Present even when there are no strokes, which is why applyRecord tests both for a value and
    // for emptiness.
    record.inkStrokes.emplace();
    // For ink this count is the number of strokes, and k picks one of them.
    const int strokes = list.GetPointCount(index);
    for (int k = 0; k < strokes; ++k) {
      std::vector<double> points;
      list.GetPoints(index, k, points);
      record.inkStrokes->push_back(pointsOf(points));
    }
  }
  record.contents = textOf(list.GetStringEntry(index, "Contents"));
  if (record.type == kFreeText) {
    record.defaultStyle = textOf(list.GetStringEntry(index, "DS"));
    record.defaultAppearance = textOf(list.GetStringEntry(index, "DA"));
  }
  // Taken from the annotation itself, not from its popup, and set even when there is none.
  record.popupColor = record.color;
  const int popupNum = list.GetRefEntry(index, "Popup");
  const int popup = popupNum != 0 ? list.FindByObjNum(popupNum) : -1;
  // Without a popup on this page, its rectangle and open state keep their defaults.
  if (popup >= 0) {
    // Any answer other than 1 counts as closed, a missing entry included.
    record.popupOpen = list.GetBoolEntry(popup, "Open") == 1;
    if (const Annot* p = list.GetEntry(popup)) {
      record.popupX1 = p->getXMin();
      record.popupY1 = p->getYMin();
      record.popupX2 = p->getXMax();
      record.popupY2 = p->getYMax();
    }
  }
}
