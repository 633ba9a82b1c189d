#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "../frame/frame_fixture.h"
#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/controls/label/ext_label.h"

using frametest::ShownFrame;
using velto::app::CComboButton;

namespace {

CComboButton& romanBox(CComboButton& box) {
  box.addItems({"i", "ii", "iii", "iv", "v"});
  return box;
}

TEST(PageText, ReadsATypedPageByItemPrefixThenByNumber) {
  frametest::ensureFrameApplication();
  CComboButton box(nullptr, 0);
  romanBox(box);
  box.setEditText("typed");  // the user's typing leaves no item chosen
  QTest::keyClicks(box.lineEdit(), "x");
  ASSERT_EQ(box.SelectedIndex(), -1);
  const struct {
    const char* text;
    int page;
  } cases[] = {{"ii", 2}, {"II", 2}, {"  iv", 4}, {"v", 5}, {"12", 12}, {"(7", 7}, {"x", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(velto::app::ParsePageFromBox(c.text, box), c.page) << c.text;
  // A chosen item wins over the text.
  box.SelectItem(2);
  EXPECT_EQ(velto::app::ParsePageFromBox("v", box), 3);
}

TEST(PageText, CutsPositionTextsBeforeTheNumberOrTheCount) {
  const struct {
    const char* text;
    const char* cut;
  } cases[] = {{"12 (xii)", "12 "}, {" 5/120", "5"}, {"(3)", "(3)"}, {"7", "7"}, {"ii (2)/9", "ii "}};
  for (const auto& c : cases) EXPECT_EQ(velto::app::cutPagePositionText(c.text), QString(c.cut)) << c.text;
  frametest::ensureFrameApplication();
  CComboButton box(nullptr, 0);
  romanBox(box);
  // "12 " starts no item, so the number counts.
  EXPECT_EQ(velto::app::ParsePageFromLabelText(box, "12 (xii)"), 12);
  EXPECT_EQ(velto::app::ParsePageFromLabelText(box, " iii/5"), 3);
}

TEST(PageBox, ShowsTheCountOfADocumentWithoutLabels) {
  ShownFrame shown;
  ASSERT_TRUE(shown.created());
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(150, false)));
  velto::app::CMainFrame& frame = shown.frame();
  EXPECT_EQ(frame.pageCountLabel()->text(), " / 150");
  ASSERT_EQ(frame.pageBox()->count(), 150);
  EXPECT_EQ(frame.pageBox()->itemText(149), "150");
  // Sized for "/ 9999": four nines for a three-digit count.
  EXPECT_EQ(frame.pageCountLabel()->width(), velto::app::MeasureText(*frame.pageCountLabel(), "/ 9999").width());
  EXPECT_EQ(frame.pageBox()->currentText(), "1");
}

// The page numbers of a long document are measured by the last of them; in any other order every item is measured.
// Both ways give the box the width of its widest item or the sample.
TEST(PageBox, MeasuresItsWidestPageNumber) {
  QWidget owner;
  QStringList pages;
  for (int page = 1; page <= 12000; ++page) pages << QString::number(page);
  CComboButton numbers(&owner, 0, &owner);
  numbers.setEditable(true);
  numbers.addItems(pages);
  std::reverse(pages.begin(), pages.end());
  CComboButton reversed(&owner, 0, &owner);
  reversed.setEditable(true);
  reversed.addItems(pages);
  for (const QString& sample : {QString("9999 "), QString("9")}) {
    EXPECT_EQ(velto::app::MeasurePageBox(numbers, sample).width(), velto::app::MeasurePageBox(reversed, sample).width())
        << sample.toStdString();
  }
}

TEST(PageBox, FollowsTheCurrentPageByItsLabel) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(120, true)));
  velto::app::CMainFrame& frame = shown.frame();
  shown.view().TurnToPage(5);
  frametest::settle();
  frame.RefreshPageBox();
  EXPECT_EQ(frame.pageBox()->currentText(), "v");
  EXPECT_EQ(frame.pageCountLabel()->text(), " 5/120");
  shown.view().TurnToPage(100);
  frame.RefreshPageBox();
  EXPECT_EQ(frame.pageCountLabel()->text(), "100/120");
  // The full-screen page field's text names a page by its label, else by its number.
  EXPECT_EQ(velto::app::parseGotoPageText(shown.book(), "xii/120"), 12);
  EXPECT_EQ(velto::app::parseGotoPageText(shown.book(), " 30 (xxx)"), 30);
}

TEST(PageBox, TypingALabelAndEnterTurnsToItsPage) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(3, true)));
  CComboButton& box = *shown.frame().pageBox();
  box.lineEdit()->clear();
  // Keys reach the box, which has the focus, as a user's typing does.
  QTest::keyClicks(&box, "ii");
  QTest::keyClick(&box, Qt::Key_Return);
  frametest::settle();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
  EXPECT_EQ(box.currentText(), "ii");
}

TEST(ZoomBox, AppliesATypedZoomAndSelectsItsNumberOnFocus) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(3, false)));
  velto::app::CEditButton& zoom = *shown.frame().zoomBox();
  zoom.setText("150 %");
  QTest::keyClick(&zoom, Qt::Key_Return);
  frametest::settle();
  EXPECT_EQ(shown.book().GetZoomPercent(), 150);
  shown.frame().RefreshZoomBox();
  EXPECT_EQ(zoom.text(), "150 %");
  zoom.clearFocus();
  zoom.setFocus(Qt::TabFocusReason);
  frametest::settle();
  EXPECT_EQ(zoom.selectedText(), "150");
}

}  // namespace
