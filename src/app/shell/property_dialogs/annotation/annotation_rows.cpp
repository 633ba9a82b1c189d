/*
 * Turns an annotation into the two property stores of its dialog and turns the rows of those
 * stores back into plain values. The build functions add only the rows that suit the annotation's
 * kind, each under a category and a name given by string ids. ReadAnnotationRows looks the rows up
 * by the same pairs of ids and leaves a field empty where no row is found. Builders and reader
 * must therefore agree on the category and name of every row. Nothing here changes the annotation.
 */
#include "app/shell/property_dialogs/annotation/annotation_rows.h"

#include <QDateTime>
#include <QStringList>

#include "app/shell/property_dialogs/property_rows.h"
#include "book/annots/objects/annotation.h"
#include "book/annots/objects/redact_annot.h"
#include "toolkit/core/resource/resource_string.h"
#include "toolkit/grids/cells/choice_cells.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtGridCellComboBox;
using velto::toolkit::CExtPropertyCategory;
using velto::toolkit::CExtPropertyStore;
using velto::toolkit::CExtPropertyValue;

namespace {

namespace row = annot_row;

// The list of line endings, in the order of the objects' ending codes.
constexpr int kLineEndingNames = 888;
// The names of the kinds 1 to 16 follow this id.
constexpr int kTypeNames = 3500;
// A kind above this has no name string, and AnnotationTypeText falls back to its subtype name.
constexpr int kLastNamedType = 16;

constexpr std::uint32_t kWhite = 0xFFFFFF;
// The unsigned form of "no colour", with the same bits as -1 in the fields that hold a colour as
// an int.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// A colour row cannot show "none": it shows white, as it does for a missing fill.
std::uint32_t shownColor(std::uint32_t color) { return color == kNoColor ? kWhite : color; }
// For fields that hold the colour as an int: any negative value, such as the -1 of a switched-off
// fill, shows as white.
std::uint32_t shownColor(int color) { return color < 0 ? kWhite : static_cast<std::uint32_t>(color); }

// A name's position is its ending code: "Closed" is item 2 and is stored as code 2. Each comma
// starts a new item, so a name must not contain one, and reordering the list would change what a
// selection stores.
QStringList lineEndingNames() {
  const QString names = velto::toolkit::ResourceString(
      kLineEndingNames, "None,Open,Closed,Open(Reverse),Closed(Reverse),Butt,Diamon,Round,Square,Slash");
  return names.split(u',');
}

// Takes seconds since 1970 in UTC and shows them in the local time zone, cut to the minute.
QString formatTime(std::int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Stamps have no colour row, and free text has one unless it is a typewriter text. The type is
// tested before the cast, which is valid for free text only.
bool hasColorRow(const CVeltoAnnotation& a) {
  if (a.type == annot_type::kStamp) return false;
  if (a.type == annot_type::kFreeText) return !static_cast<const CVeltoFreeTextAnnot&>(a).typewriter;
  return true;
}

// The colour row is added before the test for a line style, so a kind without a line still gets
// its colour here, in the category Line.
void addLineRows(CExtPropertyCategory& line, const CVeltoAnnotation& a, bool readOnly) {
  if (hasColorRow(a)) line.Add(MakeColorProperty(row::kColor, row::kColor + 1, shownColor(a.color), readOnly));
  if (!a.HasLineStyle()) return;
  // The cast cuts the fraction off: 1.5 shows as 1 and 0.75 as 0. The exact width survives as long
  // as the user leaves the row alone.
  line.Add(MakeIntProperty(row::kThickness, row::kThickness + 1, static_cast<int>(a.GetLineWidth()), readOnly));
  // An ink stroke keeps the dashes it was drawn with: the dialog offers no style for it.
  if (a.type != annot_type::kInk) line.Add(MakeLineStyleProperty(a.GetBorderStyle(), readOnly));
}

// Switch and colour always come as a pair. A fill of -1 shows as an unticked box over white, and
// on OK the dialog joins the two rows into one value again.
void addFillRows(CExtPropertyCategory& fill, const CVeltoAnnotation& a, bool readOnly) {
  if (!a.HasFillColor()) return;
  fill.Add(MakeBoolProperty(row::kUseFill, row::kUseFill + 1, a.fillColor != -1, readOnly));
  fill.Add(MakeColorProperty(row::kFillColor, row::kFillColor + 1, shownColor(a.fillColor), readOnly));
}

// Both tests are needed: the first asks whether the kind has a font, the second makes the cast to
// free text valid.
void addFontRows(CExtPropertyCategory& font, const CVeltoAnnotation& a, bool readOnly) {
  if (!a.HasFont() || a.type != annot_type::kFreeText) return;
  const auto& text = static_cast<const CVeltoFreeTextAnnot&>(a);
  font.Add(MakeColorProperty(row::kTextColor, row::kTextColor + 1, text.textColor, readOnly));
  font.Add(MakeIntProperty(row::kFontSize, row::kFontSize + 1, static_cast<int>(text.fontSize), readOnly));
}

void addBlackmarkRows(CExtPropertyCategory& mark, const CVeltoAnnotation& a, bool readOnly) {
  if (!a.HasBlackmark() || a.type != annot_type::kRedaction) return;
  const auto& redact = static_cast<const CVeltoRedactAnnot&>(a);
  // Despite its name, AddReadOnlyRow locks the row here only when the last argument says so; the
  // dialog stores an edited overlay text.
  mark.Add(AddReadOnlyRow(row::kOverlayText, row::kOverlayText + 1, redact.GetOverlayText(), readOnly));
  mark.Add(MakeColorProperty(row::kMarkTextColor, row::kMarkTextColor + 1, redact.markTextColor, readOnly));
  mark.Add(
      MakeIntProperty(row::kMarkTextSize, row::kMarkTextSize + 1, static_cast<int>(redact.markFontSize), readOnly));
  mark.Add(MakeBoolProperty(row::kUseBackground, row::kUseBackground + 1, redact.markColor != -1, readOnly));
  mark.Add(MakeColorProperty(row::kBackground, row::kBackground + 1, shownColor(redact.markColor), readOnly));
  mark.Add(MakeBoolProperty(row::kRepeat, row::kRepeat + 1, redact.repeat, readOnly));
}

// Both rows use the same list; index 0 is the start of the line and 1 its end.
void addLineEndingRows(CExtPropertyCategory& endings, const CVeltoAnnotation& a, bool readOnly) {
  if (!a.HasLineEndings()) return;
  const QStringList names = lineEndingNames();
  endings.Add(MakeComboProperty(row::kStart, row::kStart + 1, names, a.GetLineEnding(0), readOnly));
  endings.Add(MakeComboProperty(row::kEnd, row::kEnd + 1, names, a.GetLineEnding(1), readOnly));
}

// Reads a row only where it exists.
class RowReader {
 public:
  // Keeps a reference only, so the store must outlive the reader.
  explicit RowReader(const CExtPropertyStore& store) : store_(store) {}

  // The search compares the name's text, not its id, so two rows of one category must not have the
  // same text. Rows in different categories may.
  bool has(int category, int name) const {
    return FindPropertyValue(store_, MakePropertyPath(category), PropertyText(name)) != nullptr;
  }
  // The row is looked up first, so that a missing one comes back empty and not as a number that
  // could be taken for an edit.
  std::optional<int> number(int category, int name) const {
    if (!has(category, name)) return std::nullopt;
    return GetIntProperty(store_, MakePropertyPath(category), name);
  }
  // The selected item, -1 when none is: a border whose dashes match no style selects none, and choosing the
  // first style for it is a change.
  std::optional<int> choice(int category, int name) const {
    const CExtPropertyValue* value = FindPropertyValue(store_, MakePropertyPath(category), PropertyText(name));
    if (value == nullptr) return std::nullopt;
    // A cell that is no combo box also gives -1. Only a missing row gives an empty result, and the
    // dialog stores neither.
    const auto* list = dynamic_cast<const CExtGridCellComboBox*>(value->GetValueCell());
    return list != nullptr ? list->GetCurSel() : -1;
  }
  std::optional<bool> check(int category, int name) const {
    if (!has(category, name)) return std::nullopt;
    return GetBoolProperty(store_, MakePropertyPath(category), name);
  }
  std::optional<std::uint32_t> color(int category, int name) const {
    if (!has(category, name)) return std::nullopt;
    return GetColorProperty(store_, MakePropertyPath(category), name);
  }
  // An empty text is still a value: clearing the author gives an empty string, which gets stored,
  // while a missing row gives nothing.
  std::optional<QString> text(int category, int name) const {
    if (!has(category, name)) return std::nullopt;
    return GetTextProperty(store_, MakePropertyPath(category), name);
  }

 private:
  const CExtPropertyStore& store_;
};

}  // namespace

// Kind 1 takes string 3501 and kind 16 string 3516. An empty string from the resources leads to
// the subtype name too.
QString AnnotationTypeText(const CVeltoAnnotation& annotation) {
  if (annotation.type >= 1 && annotation.type <= kLastNamedType) {
    const QString name = velto::toolkit::ResourceString(kTypeNames + annotation.type);
    if (!name.isEmpty()) return name;
  }
  return annotation.subtypeName;
}

// Each category is added before it is known whether it will get rows, which keeps their order the
// same for every kind. Add returns the category, and the helpers fill it in place.
std::unique_ptr<CExtPropertyStore> BuildAnnotationDisplayStore(const CVeltoAnnotation& a, bool readOnly) {
  auto store = std::make_unique<CExtPropertyStore>(PropertyText(row::kDisplayStore));
  auto* transparency = store->Add(MakeCategory(row::kTransparency));
  transparency->Add(MakeIntProperty(row::kOpacity, row::kOpacity + 1, a.opacity, readOnly));
  addLineRows(*store->Add(MakeCategory(row::kLine)), a, readOnly);
  addFillRows(*store->Add(MakeCategory(row::kFill)), a, readOnly);
  addFontRows(*store->Add(MakeCategory(row::kFont)), a, readOnly);
  addBlackmarkRows(*store->Add(MakeCategory(row::kBlackmark)), a, readOnly);
  addLineEndingRows(*store->Add(MakeCategory(row::kLineEndings)), a, readOnly);
  return store;
}

std::unique_ptr<CExtPropertyStore> BuildAnnotationGeneralStore(const CVeltoAnnotation& a, bool readOnly) {
  auto store = std::make_unique<CExtPropertyStore>(PropertyText(row::kGeneralStore));
  auto* general = store->Add(MakeCategory(row::kGeneral, row::kGeneral + 1));
  // Type and the two times are passed without the flag and no reader fetches them; author and
  // subject pass `readOnly` and can be edited when it is false.
  general->Add(AddReadOnlyRow(row::kType, row::kType + 1, AnnotationTypeText(a)));
  general->Add(AddReadOnlyRow(row::kAuthor, row::kAuthor + 1, a.author, readOnly));
  general->Add(AddReadOnlyRow(row::kSubject, row::kSubject + 1, a.subject, readOnly));
  general->Add(AddReadOnlyRow(row::kCreated, row::kCreated + 1, formatTime(a.creationTime)));
  general->Add(AddReadOnlyRow(row::kModified, row::kModified + 1, formatTime(a.modifiedTime)));
  return store;
}

// Called once when the dialog opens and again on OK. Each pair of ids must match the one its row
// was built with: a row moved to another category would read as absent, and its edits would be
// lost without notice.
AnnotationRowValues ReadAnnotationRows(const CExtPropertyStore& display, const CExtPropertyStore& general) {
  const RowReader shown(display);
  const RowReader about(general);
  AnnotationRowValues v;
  v.author = about.text(row::kGeneral, row::kAuthor);
  v.subject = about.text(row::kGeneral, row::kSubject);
  v.opacity = shown.number(row::kTransparency, row::kOpacity);
  v.color = shown.color(row::kLine, row::kColor);
  v.thickness = shown.number(row::kLine, row::kThickness);
  // Absent for ink, which gets no style row, as well as for kinds without a line style.
  v.borderStyle = shown.choice(row::kLine, row::kStyle);
  v.useFill = shown.check(row::kFill, row::kUseFill);
  v.fillColor = shown.color(row::kFill, row::kFillColor);
  v.textColor = shown.color(row::kFont, row::kTextColor);
  v.fontSize = shown.number(row::kFont, row::kFontSize);
  v.overlayText = shown.text(row::kBlackmark, row::kOverlayText);
  v.markTextColor = shown.color(row::kBlackmark, row::kMarkTextColor);
  v.markTextSize = shown.number(row::kBlackmark, row::kMarkTextSize);
  v.useBackground = shown.check(row::kBlackmark, row::kUseBackground);
  v.background = shown.color(row::kBlackmark, row::kBackground);
  v.repeat = shown.check(row::kBlackmark, row::kRepeat);
  v.startEnding = shown.choice(row::kLineEndings, row::kStart);
  v.endEnding = shown.choice(row::kLineEndings, row::kEnd);
  return v;
}
