// The frame's "Annotation Properties" tool bar over a real page view: its controls follow the selected annotation
// and change it in the document.
#include "app/shell/frame/annotation_property_bar.h"

#include <gtest/gtest.h>

#include <QFontComboBox>
#include <QTest>
#include <QToolButton>

#include "app/shell/frame/frame_commands.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "frame_fixture.h"
#include "support/pdf_builder.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/window/toolkit_message.h"

namespace {

// Builds one page of 300 by 300 points with a blue-outlined square of line width 2. The square has
// no /IC entry, so it starts unfilled. The numbers of the catalog and the page tree are reserved
// first, because the page names its parent before that object is written.
std::string squarePage() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int square = pdf.object("<< /Type /Annot /Subtype /Square /Rect [50 50 150 150] /C [0 0 1] /BS << /W 2 >> >>");
  const int content = pdf.stream("", "");
  const int page =
      pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 300 300] /Contents " +
                 std::to_string(content) + " 0 R /Annots [" + std::to_string(square) + " 0 R] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST(AnnotationPropertyBar, FollowsTheSelectionAndWritesTheChosenFill) {
  frametest::ShownFrame shown;
  ASSERT_TRUE(shown.created());
  ASSERT_TRUE(shown.openDocument(squarePage()));
  velto::app::CAnnotationPropertyBar* bar = shown.frame().propertyBar();
  ASSERT_NE(bar, nullptr);
  // Before any annotation or notification has set a colour, the button holds the bar's own start
  // colour.
  EXPECT_EQ(bar->fillColor()->m_clrSelected, velto::app::CAnnotationPropertyBar::kStartColor);

  // Nothing selected: every control is off.
  bar->UpdateControls();
  EXPECT_FALSE(bar->fillColor()->isEnabled());
  EXPECT_FALSE(bar->opacity()->isEnabled());

  auto* layer = static_cast<CLayerAnnotation*>(shown.view().findLayer(CLayerAnnotation::kName));
  CVeltoAnnotManager& manager = *shown.book().GetAnnotManager();
  ASSERT_EQ(manager.GetCount(), 1);
  CVeltoAnnotation* square = manager.GetAt(0);
  // Selecting is followed by an explicit UpdateControls, which reads the new selection and
  // switches the controls.
  layer->SelectAnnotation(square, false);
  bar->UpdateControls();
  EXPECT_TRUE(bar->fillColor()->isEnabled());
  EXPECT_TRUE(bar->noFill()->isEnabled());
  EXPECT_TRUE(bar->lineWidth()->isEnabled());
  // The font controls stay off for a square, though the same update turned fill and line width on.
  EXPECT_FALSE(bar->fontName()->isEnabled());
  EXPECT_FALSE(bar->fontSize()->isEnabled());

  // White, chosen on the fill button, reaches the entry of the unfilled square.
  velto::toolkit::ToolkitMessage::Send(bar, "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally", 0xFFFFFF,
                                       annot_property_control::kFillColor);
  CPDFAnnotList& list = *shown.book().GetAnnotList();
  {
    // The list is read with page 1 selected, and the block ends that selection before No Fill
    // changes the document.
    const ScopedPageSelection selected(&list, 1);
    double r = 0, g = 0, b = 0;
    // A positive result means that the entry has a colour; the same call gives 0 once the fill is
    // gone.
    ASSERT_GT(list.GetInteriorColor(list.FindByObjNum(static_cast<int>(square->objectNumber)), r, g, b), 0);
    // The components run from 0 to 1, so white is 1 + 1 + 1 = 3.0, and no other colour reaches
    // that sum.
    EXPECT_EQ(r + g + b, 3.0);
  }
  // No Fill takes it away again.
  bar->noFill()->click();
  const ScopedPageSelection selected(&list, 1);
  double r = 0, g = 0, b = 0;
  EXPECT_EQ(list.GetInteriorColor(list.FindByObjNum(static_cast<int>(square->objectNumber)), r, g, b), 0);
  // The fill is kept in two places, the document's entry and the annotation object; both must lose
  // it, and the object marks no fill by -1.
  EXPECT_EQ(square->fillColor, -1);
}

// The bar starts hidden; what it was told meanwhile, and whether its font box is on, holds the moment it shows.
TEST(AnnotationPropertyBar, ShowsWhatItWasToldWhileHidden) {
  frametest::ShownFrame shown;
  ASSERT_TRUE(shown.created());
  ASSERT_TRUE(shown.openDocument(squarePage()));
  velto::app::CAnnotationPropertyBar* bar = shown.frame().propertyBar();
  ASSERT_NE(bar, nullptr);
  // Hiding comes before the update and the notifications, so that all of them meet a hidden bar.
  bar->hide();
  bar->UpdateControls();
  // The font name and the opacity travel as text, while the colour travels as a number.
  bar->OnBookNotify(BookNotification::kShowAnnotFontName, NotifyArg::object(QStringLiteral("Courier")));
  bar->OnBookNotify(BookNotification::kShowAnnotFillColor, NotifyArg(0x00FF00));
  bar->OnBookNotify(BookNotification::kShowAnnotOpacity, NotifyArg::object(QStringLiteral("80")));
  bar->show();
  auto* box = bar->findChild<QFontComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box, bar->fontName());
  EXPECT_EQ(box->currentText(), "Courier");
  EXPECT_FALSE(box->isEnabled());
  // The first item of the bar holds the same box that fontName() returns, so the box that was told
  // while hidden is the one on display.
  EXPECT_EQ(bar->widgetForAction(bar->actions().value(0)), box);
  EXPECT_EQ(bar->fillColor()->m_clrSelected, 0x00FF00u);
  EXPECT_EQ(bar->opacity()->currentText(), "80");
  // Nothing is selected, so the control shows 80 and yet stays off: the displayed value does not
  // decide whether it is enabled.
  EXPECT_FALSE(bar->opacity()->isEnabled());
  bar->OnBookNotify(BookNotification::kClearAnnotFontName, NotifyArg());
  EXPECT_TRUE(box->currentText().isEmpty());
}

}  // namespace
