/*
 * Checks that the painting palette keeps three parties in step: its own buttons and slider, the
 * store that remembers the pen, and the tool that draws with it. open() connects store, tool and
 * owner before creating the window, because creation already passes the starting colour to the
 * tool and marks the palette open in the store. Closing undoes this.
 */
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "app/shell/buttons/hover_button.h"
#include "app/shell/paint_palette/paint_palette_client.h"
#include "app/shell/paint_palette/paint_palette_dlg.h"
#include "app/shell/painting/painting_store.h"

namespace {

// The palette's painting tool and window, as the page window would be.
class RecordingTool : public PaintPaletteTool, public PaintPaletteOwner {
 public:
  // One object plays both roles and records the last value or the number of calls.
  void SetPenColor(QRgb argb) override { colour = argb; }
  void SetPenWidth(float w) override { width = w; }
  void EraseVisiblePages() override { ++erased; }
  void PaletteClosed() override { ++closed; }

  QRgb colour = 0;
  float width = 0;
  int erased = 0;
  int closed = 0;
};

class PaintPaletteTest : public ::testing::Test {
 protected:
  void open() {
    palette_.SetStore(&store_);
    palette_.SetTool(&tool_);
    palette_.SetOwner(&tool_);
    ASSERT_TRUE(palette_.CreatePalette(nullptr));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette_));
  }

  // The palette is declared last and so destroyed first, while the store and tool it points to
  // still exist.
  CPaintingToolData store_{QStringLiteral("/nonexistent")};
  RecordingTool tool_;
  CDlgPaintTool palette_;
};

TEST_F(PaintPaletteTest, TheDefaultColourIsNotOnThePaletteSoTheFirstButtonIsPressed) {
  open();
  EXPECT_EQ(palette_.windowTitle(), QStringLiteral(" Painting Tool"));
  EXPECT_EQ(store_.IsPaletteOpen(), 1);
  EXPECT_EQ(palette_.PressedButton(), 6021);
  EXPECT_EQ(store_.GetColor(), 0x0000FCFFu);
  // The store holds red in the lowest byte and the tool takes ARGB, so 0x0000FCFF becomes
  // 0xFFFFFC00.
  EXPECT_EQ(tool_.colour, 0xFFFFFC00u);
  // The pressed button is disabled until another colour is chosen.
  EXPECT_FALSE(palette_.ColorButton(6021)->isEnabled());
  // Step 3 at seven points a step is the store's default width of 21.
  EXPECT_EQ(palette_.SizeSlider()->value(), 3);
  for (int id = 6021; id <= 6030; ++id) EXPECT_EQ(palette_.ColorButton(id)->Style(), 3) << id;
  EXPECT_EQ(palette_.EraseButton()->Style(), 3);
}

TEST_F(PaintPaletteTest, AColourOnThePaletteIsKeptAndAClickChoosesAnother) {
  store_.SetColor(0x00000000);
  open();
  EXPECT_EQ(palette_.PressedButton(), 6028);
  QTest::mouseClick(palette_.ColorButton(6024), Qt::LeftButton);
  EXPECT_EQ(palette_.PressedButton(), 6024);
  EXPECT_EQ(store_.GetColor(), 0x0033AE2Eu);
  EXPECT_EQ(tool_.colour, 0xFF2EAE33u);
  EXPECT_TRUE(palette_.ColorButton(6028)->isEnabled());
  // The mouse pointer may happen to rest on the released button, so both the plain and the hovered
  // frame are accepted.
  EXPECT_EQ(palette_.ColorButton(6028)->FrameIndex(), palette_.ColorButton(6028)->IsHovered() ? 1 : 0);
  EXPECT_EQ(palette_.ColorButton(6024)->FrameIndex(), 2);
}

TEST_F(PaintPaletteTest, TheSliderGivesSevenPointsAStepByMouseAndByKey) {
  open();
  QSlider& slider = *palette_.SizeSlider();
  // A drag: the width is taken when it lets go.
  slider.setSliderDown(true);
  // While the slider is held the width stays 21; on release step 5 gives 5 * 7 = 35.
  slider.setValue(5);
  EXPECT_EQ(store_.GetWidth(), 21);
  slider.setSliderDown(false);
  EXPECT_EQ(store_.GetWidth(), 35);
  EXPECT_EQ(tool_.width, 35.0f);
  // Keys change it at once.
  slider.setFocus();
  // Left goes to step 4, which gives 28. Home goes to the lowest step, 1 and not 0, so the width
  // never reaches zero here.
  QTest::keyClick(&slider, Qt::Key_Left);
  EXPECT_EQ(store_.GetWidth(), 28);
  EXPECT_EQ(tool_.width, 28.0f);
  QTest::keyClick(&slider, Qt::Key_Home);
  EXPECT_EQ(store_.GetWidth(), 7);
}

TEST_F(PaintPaletteTest, ClearErasesAndClosingForgetsTheToolAndCallsTheHandBack) {
  open();
  QTest::mouseClick(palette_.EraseButton(), Qt::LeftButton);
  EXPECT_EQ(tool_.erased, 1);
  palette_.close();
  EXPECT_EQ(store_.IsPaletteOpen(), 0);
  EXPECT_EQ(tool_.closed, 1);
  EXPECT_EQ(palette_.Tool(), nullptr);
  EXPECT_FALSE(palette_.isVisible());
}

}  // namespace
