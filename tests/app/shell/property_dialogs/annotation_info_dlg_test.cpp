// The Annotation Properties dialog on its own, over real annotation objects: which rows each kind shows, what OK
// stores, and a read-only dialog.
#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>

#include "annotation_dialog_driver.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/redact_annot.h"
#include "toolkit/grids/cells/choice_cells.h"

namespace {

using annotdialogtest::Driver;
using velto::toolkit::CExtGridCell;
using velto::toolkit::CExtGridCellColor;
using velto::toolkit::CExtGridCellComboBox;
using velto::toolkit::CExtPropertyGridWnd;
using velto::toolkit::CExtPropertyItem;
using velto::toolkit::CExtPropertyValue;
namespace row = annot_row;

// Both are colour refs with red in the low byte, the order that setColor takes apart, so 0x0000FF
// is red.
constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF;

// An annotation of a kind (type + 1000 for the typewriter) in an open dialog.
struct Shown {
  // Declared before the dialog, which keeps a plain pointer to it: members go in reverse order, so
  // the annotation outlives both the dialog and the driver.
  std::unique_ptr<CVeltoAnnotation> annotation;
  CAnnotationInfoDlg dialog;
  Driver user{dialog};

  // The changes in `prepare` are made before the dialog exists, so its rows start from them. An
  // empty function, the default, is skipped.
  explicit Shown(int kind, const std::function<void(CVeltoAnnotation&)>& prepare = {})
      : annotation(CVeltoAnnotManager::CreateAnnotation(kind)) {
    if (annotation && prepare) prepare(*annotation);
  }
  // The annotation and the read-only flag are set before Create. False comes back when no
  // annotation could be made or the window never shows, so each test asserts on the result before
  // it touches a row.
  bool open(bool readOnly = false) {
    if (!annotation) return false;
    dialog.annotation = annotation.get();
    dialog.readOnly = readOnly;
    return dialog.Create(QString::fromLatin1(CAnnotationInfoDlg::kTemplate)) && QTest::qWaitForWindowExposed(&dialog);
  }
  // What the object would record of itself: any change to it shows here.
  QString record() { return annotation->SaveToXMLString(); }
};

// Walks the tree depth first below `item`, which is not visited itself. A child without a value
// cell, such as a category, is passed over but still descended into.
void forEachValue(const CExtPropertyItem& item, const std::function<void(const CExtPropertyItem&)>& visit) {
  for (int k = 0; k < item.GetChildCount(); ++k) {
    const CExtPropertyItem* child = item.GetChildAt(k);
    if (child->GetValueCell() != nullptr) visit(*child);
    forEachValue(*child, visit);
  }
}

// Writes straight into the cell without going through the grid's editing, so it works on a locked
// row too. The cast is unchecked: the row must hold a colour cell. 0x0000FF becomes QColor(255, 0,
// 0).
void setColor(CExtPropertyValue* value, std::uint32_t colorRef) {
  const QColor color(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
  static_cast<CExtGridCellColor*>(value->GetValueCell())->SetColor(color);
}

// The limits are tried just outside both ends, 0 and 101. OK still closes the dialog as accepted,
// but the object keeps the 100 it was created with and `modified` stays false, while 50 is stored
// and sets it.
TEST(AnnotationInfoDialog, OpacityOutsideOneToAHundredIsIgnored) {
  const struct {
    const char* typed;
    int stored;
    bool modified;
  } cases[] = {{"0", 100, false}, {"101", 100, false}, {"50", 50, true}};
  for (const auto& c : cases) {
    Shown s(annot_type::kRectangle);
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(s.user.type(s.user.row(row::kTransparency, row::kOpacity), c.typed)) << c.typed;
    s.user.pressOk();
    EXPECT_EQ(s.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.annotation->opacity, c.stored) << c.typed;
    EXPECT_EQ(s.dialog.modified, c.modified) << c.typed;
  }
}

// Each flag in the table says whether one sample row of a category must exist. The typewriter
// differs from the plain free text: it has the font row and none of the line or fill rows.
TEST(AnnotationInfoDialog, EachKindShowsTheRowsItHas) {
  const struct {
    int kind;
    bool color, thickness, style, fill, font, blackmark, endings;
  } cases[] = {
      {annot_type::kStamp, false, false, false, false, false, false, false},
      {annot_type::kHighlight, true, false, false, false, false, false, false},
      {annot_type::kInk, true, true, false, false, false, false, false},
      {annot_type::kRectangle, true, true, true, true, false, false, false},
      {annot_type::kLine, true, true, true, false, false, false, true},
      {annot_type::kFreeText, true, true, true, true, true, false, false},
      {annot_type::kFreeText + 1000, false, false, false, false, true, false, false},
      {annot_type::kRedaction, true, true, true, true, false, true, false},
  };
  for (const auto& c : cases) {
    Shown s(c.kind);
    ASSERT_TRUE(s.open()) << c.kind;
    EXPECT_EQ(s.user.row(row::kLine, row::kColor) != nullptr, c.color) << c.kind;
    EXPECT_EQ(s.user.row(row::kLine, row::kThickness) != nullptr, c.thickness) << c.kind;
    EXPECT_EQ(s.user.row(row::kLine, row::kStyle) != nullptr, c.style) << c.kind;
    EXPECT_EQ(s.user.row(row::kFill, row::kUseFill) != nullptr, c.fill) << c.kind;
    EXPECT_EQ(s.user.row(row::kFont, row::kFontSize) != nullptr, c.font) << c.kind;
    EXPECT_EQ(s.user.row(row::kBlackmark, row::kRepeat) != nullptr, c.blackmark) << c.kind;
    EXPECT_EQ(s.user.row(row::kLineEndings, row::kEnd) != nullptr, c.endings) << c.kind;
    // Every category is there, in order; an empty one shows no row.
    EXPECT_EQ(s.dialog.store(0)->GetChildCount(), 6);
    const CExtPropertyItem* line = s.dialog.store(0)->GetChildAt(1);
    // The node is looked up in the view, not in the store: the store keeps the category even when
    // it is empty, as for a stamp, and only the view leaves it out. Colour and thickness are
    // enough to ask about, since no kind in the table has a style without them.
    EXPECT_EQ(s.user.view().FindPropertyNode(line) != nullptr, c.color || c.thickness) << c.kind;
    EXPECT_NE(s.user.row(row::kGeneral, row::kType, 1), nullptr);
  }
}

// The prepared values are ones that a dialog could easily lose by writing back what its rows show:
// fractional widths and font sizes, a dash pattern, and a colour outside the 24-bit range.
TEST(AnnotationInfoDialog, OkWithoutEditsChangesNothing) {
  const std::function<void(CVeltoAnnotation&)> dashedInk = [](CVeltoAnnotation& a) {
    const double dashes[] = {5, 1, 2};
    a.SetDashArray(3, dashes);
    a.dashed = true;
    a.SetLineWidth(2.5);
  };
  const std::function<void(CVeltoAnnotation&)> textBox = [](CVeltoAnnotation& a) {
    static_cast<CVeltoFreeTextAnnot&>(a).fontSize = 10.5;
    a.SetLineWidth(1.5);
  };
  const std::function<void(CVeltoAnnotation&)> colourless = [](CVeltoAnnotation& a) {
    a.color = 0xFFFFFFFF;
    a.SetBorderStyle(3);
  };
  const std::function<void(CVeltoAnnotation&)> redaction = [](CVeltoAnnotation& a) {
    static_cast<CVeltoRedactAnnot&>(a).markFontSize = 9.5;
  };
  // The line and the stamp carry an empty function and are tested just as they are created.
  const std::pair<int, std::function<void(CVeltoAnnotation&)>> cases[] = {
      {annot_type::kInk, dashedInk},       {annot_type::kFreeText, textBox}, {annot_type::kRectangle, colourless},
      {annot_type::kRedaction, redaction}, {annot_type::kLine, {}},          {annot_type::kStamp, {}},
  };
  for (const auto& [kind, prepare] : cases) {
    Shown s(kind, prepare);
    // Taken before the dialog opens, so a change made while the rows are being filled would fail
    // the comparison as well.
    const QString before = s.record();
    ASSERT_TRUE(s.open()) << kind;
    s.user.pressOk();
    EXPECT_FALSE(s.dialog.modified) << kind;
    EXPECT_EQ(s.record(), before) << kind;
  }
  // Left alone, a dashed ink stays dashed and a 10.5-point text stays 10.5 points.
  Shown ink(annot_type::kInk, dashedInk);
  ASSERT_TRUE(ink.open());
  // Ink has no style row, so nothing in the dialog stands for its dashes; OK has to leave them
  // alone instead of storing a style.
  EXPECT_EQ(ink.user.row(row::kLine, row::kStyle), nullptr);
  ink.user.pressOk();
  EXPECT_TRUE(ink.annotation->dashed);
  EXPECT_EQ(ink.annotation->dashCount, 3);
  EXPECT_DOUBLE_EQ(ink.annotation->GetLineWidth(), 2.5);
}

TEST(AnnotationInfoDialog, UseFillOffRemovesTheFillWhateverTheColourRowShows) {
  Shown s(annot_type::kRectangle, [](CVeltoAnnotation& a) { a.fillColor = kGreen; });
  ASSERT_TRUE(s.open());
  CExtPropertyValue* useFill = s.user.row(row::kFill, row::kUseFill);
  ASSERT_TRUE(s.user.checked(useFill));
  // The colour row is changed first and the fill turned off after it. The result must be -1,
  // neither the green the object had nor the red in the row, so the check box wins over an edited
  // colour.
  setColor(s.user.row(row::kFill, row::kFillColor), kRed);
  s.user.space(useFill);
  EXPECT_FALSE(s.user.checked(useFill));
  s.user.pressOk();
  EXPECT_EQ(s.annotation->fillColor, -1);
  EXPECT_TRUE(s.dialog.modified);

  // Turned on, the fill takes the row's colour; a white fill shows when there was none.
  Shown none(annot_type::kEllipse);
  ASSERT_TRUE(none.open());
  // The ellipse starts without a fill, so the box is clear. One Space ticks it, and OK stores the
  // white that the colour row holds, 0xFFFFFF.
  CExtPropertyValue* noneFill = none.user.row(row::kFill, row::kUseFill);
  EXPECT_FALSE(none.user.checked(noneFill));
  none.user.space(noneFill);
  none.user.pressOk();
  EXPECT_EQ(none.annotation->fillColor, 0xFFFFFF);
}

// One edit of each sort goes through OK: typed numbers, typed text and list choices. The line's
// general row is on the second tab's side of the dialog, the others on the first.
TEST(AnnotationInfoDialog, EditedRowsReachTheObject) {
  Shown line(annot_type::kLine);
  ASSERT_TRUE(line.open());
  ASSERT_TRUE(line.user.type(line.user.row(row::kLine, row::kThickness), "4"));
  auto* style = static_cast<CExtGridCellComboBox*>(line.user.row(row::kLine, row::kStyle)->GetValueCell());
  EXPECT_EQ(style->GetCount(), 7);
  // The list position is the stored number: entry 2 comes back as border style 2. The line ending
  // works alike, and entry 2 there is also kept by name, as "ClosedArrow".
  style->SetCurSel(2);
  static_cast<CExtGridCellComboBox*>(line.user.row(row::kLineEndings, row::kEnd)->GetValueCell())->SetCurSel(2);
  ASSERT_TRUE(line.user.type(line.user.row(row::kGeneral, row::kAuthor, 1), "Park", 1));
  line.user.pressOk();
  EXPECT_TRUE(line.dialog.modified);
  EXPECT_DOUBLE_EQ(line.annotation->GetLineWidth(), 4);
  EXPECT_EQ(line.annotation->GetBorderStyle(), 2);
  // Index 1 is the end of the line, the one that the kEnd row edits.
  EXPECT_EQ(line.annotation->GetLineEnding(1), 2);
  EXPECT_EQ(line.annotation->lineEndings[1], "ClosedArrow");
  EXPECT_EQ(line.annotation->author, "Park");

  // Starting from 10.5 shows that the typed 14 replaces a fractional size.
  Shown text(annot_type::kFreeText, [](CVeltoAnnotation& a) { static_cast<CVeltoFreeTextAnnot&>(a).fontSize = 10.5; });
  ASSERT_TRUE(text.open());
  ASSERT_TRUE(text.user.type(text.user.row(row::kFont, row::kFontSize), "14"));
  text.user.pressOk();
  EXPECT_DOUBLE_EQ(static_cast<CVeltoFreeTextAnnot&>(*text.annotation).fontSize, 14);

  // The tabs switch the grid between the two stores.
  Shown tabs(annot_type::kRectangle);
  ASSERT_TRUE(tabs.open());
  EXPECT_EQ(tabs.dialog.grid()->GetStore(), tabs.dialog.store(0));
  tabs.dialog.tabs()->SelectionSet(1);
  EXPECT_EQ(tabs.dialog.grid()->GetStore(), tabs.dialog.store(1));
}

TEST(AnnotationInfoDialog, TheStyleRowShowsTheSampleOfItsStyle) {
  Shown line(annot_type::kLine);
  ASSERT_TRUE(line.open());
  CExtPropertyGridWnd& view = line.user.view();
  // The row number is asked from the view, since it depends on which nodes are shown above it;
  // column 1 below is the value column.
  const int styleRow = view.GetItemRow(view.FindPropertyNode(line.user.row(row::kLine, row::kStyle)));
  QRect outer, cell;
  ASSERT_TRUE(view.CalcCellRects(1, styleRow, 0, 0, &outer, &cell));
  // The items' texts are blank: whatever dark is in the cell is the picture.
  const QImage shown = view.grab(cell).toImage();
  // Counts the pixels with a grey value under 100. Asking for 40 or more tells a drawn sample from
  // a few stray dark pixels without fixing its exact shape.
  int dark = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 100;
  EXPECT_GE(dark, 40);
}

// The lock is tested at two levels: the cells refuse input, and OK stores nothing even when a cell
// was changed all the same.
TEST(AnnotationInfoDialog, AReadOnlyDialogLocksEveryRowAndItsOkChangesNothing) {
  for (const int kind : {annot_type::kLine, annot_type::kRedaction, annot_type::kFreeText}) {
    Shown s(kind, [](CVeltoAnnotation& a) { a.fillColor = kGreen; });
    const QString before = s.record();
    ASSERT_TRUE(s.open(true)) << kind;
    // Counts the rows visited, because a walk over empty stores would pass the lock check without
    // testing anything.
    int rows = 0;
    for (int tab = 0; tab < 2; ++tab) {
      forEachValue(*s.dialog.store(tab), [&rows, kind](const CExtPropertyItem& value) {
        ++rows;
        EXPECT_TRUE(value.GetValueCell()->GetStyle() & CExtGridCell::kLocked)
            << kind << " " << value.GetName().toStdString();
      });
    }
    EXPECT_GE(rows, 8) << kind;
    EXPECT_FALSE(s.dialog.makeDefaultBox()->isEnabled());
    // Neither a typed value nor Space gets through; even a value set behind the grid's back is not stored.
    CExtPropertyValue* opacity = s.user.row(row::kTransparency, row::kOpacity);
    EXPECT_FALSE(s.user.type(opacity, "40"));
    // Read from the store, not from the view, to show that the refused 40 did not reach the
    // property either.
    EXPECT_EQ(GetIntProperty(*s.dialog.store(0), PropertyText(row::kTransparency), row::kOpacity),
              s.annotation->opacity);
    // The line has no fill row, so this part runs just for the redaction and the text box. Both
    // start with a green fill, so the box must still be ticked after Space.
    if (CExtPropertyValue* useFill = s.user.row(row::kFill, row::kUseFill)) {
      s.user.space(useFill);
      EXPECT_TRUE(s.user.checked(useFill));
    }
    setColor(s.user.row(row::kLine, row::kColor), kRed);
    s.user.pressOk();
    // OK in a read-only dialog still closes it as accepted; what tells the caller that nothing
    // happened is `modified`.
    EXPECT_EQ(s.dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(s.dialog.modified) << kind;
    EXPECT_FALSE(s.dialog.makeDefault);
    EXPECT_EQ(s.record(), before) << kind;
  }
}

}  // namespace
