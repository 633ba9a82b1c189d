// The painting tool colouring a quiz widget's picture: picked by code 22, painted within the widget, its pen set by
// the exercise's colour and width fields, and the picture stored as the widget's icon when the tool goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/painting/painting_store.h"
#include "app/view/commands/view_commands.h"
#include "app/view/paint_layer/paint_layer.h"
#include "app/view/paint_layer/painting_tool.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "book/forms/quiz/quiz_widget.h"
#include "book/layout/images/book_page_images.h"
#include "engine/annot/annotation/annot.h"
#include "support/book/quiz_documents.h"
#include "tool_view.h"
#include "toolkit/core/tracking/widget_tracking_surface.h"

namespace {

using toolstest::ToolView;

// The picture image: its left half red, its right half blue.
constexpr const char* kPictureEntries =
    "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8";

// A colouring exercise at (100, 100, 180, 160) with its colour and width fields below it, and fields of other names
// and values that a pick may name.
std::string ColoringDocument() {
  quiztest::Options options;
  options.streams = {{kPictureEntries, std::string("\xff\0\0\0\0\xff", 6)}};
  const auto text = [](const std::string& name, const std::string& value, int y) {
    return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /V (" + value + ") /Rect [300 " +
           std::to_string(y) + " 380 " + std::to_string(y + 20) + "] /F 4 >>";
  };
  options.widgets = {
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (DADAVUDED_C.1.A) /DADAVUDED_TYPE /Coloring "
      "/Rect [100 100 180 160] /F 4 /MK << >> /VELTO_IMAGE 7 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_C.1.COLOR) /V (00FF00) /Rect [100 60 180 80] /F 4 >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_C.1.WIDTH) /V (4) /Rect [200 60 280 80] /F 4 >>",
      text("X.COLOR", "0000FF", 300),
      text("X.color", "FFFF00", 280),
      text("Y.COLOR", "12345", 260),
      text("Z.COLOR", "GG0000", 240),
      text("X.WIDTH", "0", 220),
      text("Y.WIDTH", "wide", 200),
      text("Z.WIDTH", "9", 180),
  };
  return quiztest::document({}, options);
}

// What the widget layer gives the quiz widgets of the page window.
class QuizInput : public QuizPageWindow {
 public:
  explicit QuizInput(QWidget* window) : surface_(window) {}
  velto::platform::TrackingSurface& Surface() override { return surface_; }
  void SetTrackingCursor(bool) override {}
  void SetPairLineFeedback(std::optional<PairLineFeedback>) override {}
  void InvalidateRect(const QRect&) override {}
  std::unique_ptr<QuizColoringEditor> CreateColoringEditor(const QRect&) override { return nullptr; }

 private:
  WidgetTrackingSurface surface_;
};

bool IsReddish(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool IsBluish(const QColor& c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
// Green at three quarters over the picture.
bool IsGreenOver(const QColor& c) { return c.green() > 170 && c.red() < 90 && c.blue() < 90; }

class WidgetColoringTest : public ::testing::Test {
 protected:
  WidgetColoringTest() : view_(ColoringDocument(), 1, {800, 600}, "VELTOBOOK_LUMRA"), input_(view_.viewport()) {
    layer_ = dynamic_cast<CLayerPaint*>(view_.view().findLayer(CLayerPaint::kName));
    view_.view().SetPaintingStore(&store_);
    store_.Load("doc");
    if (layer_) layer_->SetQuizWindow(&input_);
  }
  ~WidgetColoringTest() override { view_.view().SetPaintingStore(nullptr); }

  int field(const char* name) { return view_.book().GetFormFields()->FindByName(QString::fromLatin1(name)); }
  int widgetOf(const char* name) { return view_.book().GetFormFields()->GetWidgetObjNum(field(name), 0); }
  CToolPainting* tool() { return dynamic_cast<CToolPainting*>(view_.view().tool()); }

  void pick(const char* name) {
    view_.view().sendNotify(BookNotification::kColorPicked, widgetOf(name));
    QApplication::processEvents();
  }
  void startColoring() {
    ASSERT_NE(layer_, nullptr);
    pick("DADAVUDED_C.1.A");
    ASSERT_EQ(view_.view().toolId(), CToolPainting::kCommandId);
    ASSERT_NE(tool(), nullptr);
    ASSERT_NE(tool()->Coloring(), nullptr);
  }
  void press(QPoint point) {
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QApplication::processEvents();
  }
  void stroke(QPoint from, QPoint to) {
    QWidget* port = view_.viewport();
    QTest::mouseMove(port, from);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }
  void endColoring() {
    view_.view().executeCommand(view_command::kHandTool);
    QApplication::processEvents();
  }
  // Whether the widget's own drawing is left out while its picture stands in for it.
  bool widgetHidden() {
    CPDFAnnotList* list = view_.book().GetAnnotList();
    ScopedPageSelection selection(list, 1);
    const Annot* entry = list->GetEntry(list->FindByObjNum(widgetOf("DADAVUDED_C.1.A")));
    return entry && (entry->getFlags() & Annot::kFlagFiltered) != 0;
  }
  // The widget's picture image (its icon once coloured) drawn at 80 x 60 pixels, null without one.
  QImage picture() {
    CPDFAnnotList* list = view_.book().GetAnnotList();
    int image = 0;
    {
      ScopedPageSelection selection(list, 1);
      image = list->GetStampImageObjNum(list->FindByObjNum(widgetOf("DADAVUDED_C.1.A")));
    }
    if (image <= 0) return {};
    const std::unique_ptr<QImage> drawn = view_.book().PageImages().RenderImageXObject(image, 80, 60, 32);
    return drawn ? *drawn : QImage();
  }

  QTemporaryDir root_;
  CPaintingToolData store_{root_.path()};
  ToolView view_;
  QuizInput input_;
  CLayerPaint* layer_ = nullptr;
};

TEST_F(WidgetColoringTest, ThePickedWidgetIsColouredAndKeepsItsPictureUprightAsItsIcon) {
  for (const int turns : {0, 1}) {
    SCOPED_TRACE(turns);
    if (turns) {
      view_.view().executeCommand(view_command::kRotateClockwise);
      QApplication::processEvents();
    }
    startColoring();
    EXPECT_TRUE(layer_->Palette() && layer_->Palette()->isVisible());
    // The picture stands in for the widget, turned as the page is.
    view_.viewport()->repaint();
    EXPECT_TRUE(IsReddish(view_.shownAt(view_.at(1, 110, 150))));
    EXPECT_TRUE(IsBluish(view_.shownAt(view_.at(1, 170, 150))));

    // The colour field beside the widget sets the pen, and the stroke stays within the widget.
    press(view_.at(1, 140, 70));
    EXPECT_EQ(store_.GetColor(), 0x0000FF00u);
    // Begun within the widget, a stroke that leaves it is cut at its edge.
    stroke(view_.at(1, 170, 130), view_.at(1, 60, 130));
    EXPECT_EQ(store_.GetPage(1), nullptr);
    view_.viewport()->repaint();
    EXPECT_TRUE(IsGreenOver(view_.shownAt(view_.at(1, 120, 130))));
    EXPECT_FALSE(IsGreenOver(view_.shownAt(view_.at(1, 90, 130))));
    if (turns == 0) {
      EXPECT_FALSE(view_.book().IsModified());
    }

    endColoring();
    EXPECT_EQ(tool(), nullptr);
    EXPECT_FALSE(layer_->Palette()->isVisible());
    EXPECT_TRUE(view_.book().IsModified());
    const QImage upright = picture();
    ASSERT_FALSE(upright.isNull());
    EXPECT_TRUE(IsReddish(upright.pixelColor(5, 5)));
    EXPECT_TRUE(IsBluish(upright.pixelColor(75, 5)));
    EXPECT_TRUE(IsBluish(upright.pixelColor(75, 55)));
    EXPECT_TRUE(IsGreenOver(upright.pixelColor(20, 30)));
    EXPECT_FALSE(IsGreenOver(upright.pixelColor(20, 5)));
    view_.book().SetModified(false);
  }
}

TEST_F(WidgetColoringTest, AWidgetPickedAndLeftKeepsItsIconAndTheDocument) {
  startColoring();
  EXPECT_TRUE(widgetHidden());
  // Another page shown ends the colouring.
  view_.view().sendNotify(BookNotification::kCurrentPage, 1);
  QApplication::processEvents();
  EXPECT_EQ(view_.view().toolId(), view_command::kHandTool);
  EXPECT_EQ(view_.book().GetFormFields()->GetButtonIconRef(field("DADAVUDED_C.1.A"), "I"), 0);
  EXPECT_FALSE(view_.book().IsModified());
  // The widget's own drawing is back.
  EXPECT_FALSE(widgetHidden());
}

TEST_F(WidgetColoringTest, ColourAndWidthFieldsSetThePenOnlyWithValuesThatFit) {
  // Picked without a widget being coloured, a field sets nothing and is not coloured itself.
  pick("X.COLOR");
  EXPECT_EQ(store_.GetColor(), CPaintingToolData::kDefaultColor);
  EXPECT_EQ(view_.view().toolId(), view_command::kHandTool);
  startColoring();
  const std::uint32_t paletteColour = store_.GetColor();
  const int paletteWidth = store_.GetWidth();
  const struct {
    const char* name;
    std::uint32_t colour;
    int width;
  } cases[] = {
      {"Y.COLOR", paletteColour, paletteWidth},  // five digits
      {"Z.COLOR", paletteColour, paletteWidth},  // not hexadecimal
      {"X.color", paletteColour, paletteWidth},  // the suffix compares with case
      {"X.COLOR", 0x00FF0000u, paletteWidth},    // blue
      {"X.WIDTH", 0x00FF0000u, paletteWidth},    // 0
      {"Y.WIDTH", 0x00FF0000u, paletteWidth},    // no number
      {"DADAVUDED_C.1.WIDTH", 0x00FF0000u, 4},  {"Z.WIDTH", 0x00FF0000u, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pick(c.name);
    EXPECT_EQ(store_.GetColor(), c.colour);
    EXPECT_EQ(store_.GetWidth(), c.width);
  }
  // The pen takes them at the next press.
  stroke(view_.at(1, 110, 130), view_.at(1, 170, 130));
  EXPECT_EQ(tool()->PenColor(), 0xFF0000FFu);
  EXPECT_EQ(tool()->PenWidth(), 9.0f);
}

// Without a stand-in: the page window's own widget layer takes the reader's click with the hand tool and gives the
// painting tool the presses beside the widget.
TEST(WidgetColoringInTheWindowTest, AClickStartsThePaintingToolAndPressesBesideReachTheWidget) {
  ToolView view(ColoringDocument(), 1, {800, 600}, "VELTOBOOK_LUMRA");
  QTemporaryDir root;
  CPaintingToolData store(root.path());
  view.view().SetPaintingStore(&store);
  store.Load("doc");
  CPDFFormFields& form = *view.book().GetFormFields();
  const int area = form.GetWidgetObjNum(form.FindByName(QStringLiteral("DADAVUDED_C.1.A")), 0);
  auto* coloring = dynamic_cast<CColoringWidget*>(view.book().GetQuizManager()->FindWidget(area));
  ASSERT_NE(coloring, nullptr);
  const auto press = [&](QPoint point) {
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QApplication::processEvents();
  };

  press(view.at(1, 140, 130));
  auto* tool = dynamic_cast<CToolPainting*>(view.view().tool());
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->Coloring(), nullptr);
  EXPECT_EQ(tool->Coloring()->ObjNum(), area);
  // The click starts the painting tool alone: no image editor opens over the widget.
  EXPECT_EQ(coloring->Editor(), nullptr);

  // The exercise's colour field, changed meanwhile, sets the pen when it is pressed.
  const QString blue = QStringLiteral("0000FF");
  form.SetValue(form.FindByName(QStringLiteral("DADAVUDED_C.1.COLOR")), &blue);
  press(view.at(1, 140, 70));
  EXPECT_EQ(store.GetColor(), 0x00FF0000u);

  // Reached by the keyboard instead, the widget opens the image editor over itself.
  view.view().executeCommand(view_command::kHandTool);
  QApplication::processEvents();
  auto* widgets = dynamic_cast<CLayerWidget*>(view.view().findLayer(CLayerWidget::kName));
  ASSERT_NE(widgets, nullptr);
  widgets->SetFieldFocus(area);
  EXPECT_NE(coloring->Editor(), nullptr);
  EXPECT_EQ(view.view().toolId(), view_command::kHandTool);
  widgets->EndFieldEdit(false);
  view.view().SetPaintingStore(nullptr);
}

}  // namespace
