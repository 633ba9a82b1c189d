#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/buttons/hover_button.h"
#include "app/shell/buttons/quen_bit_button.h"
#include "platform/command/command_router.h"

using velto::app::CComboButton;
using velto::app::CEditButton;
using velto::app::CQuenBitButton;

namespace {

// A window that records the commands posted to it.
struct CommandWindow {
  QWidget window;
  velto::platform::CommandRouter* router = new velto::platform::CommandRouter(&window);
  velto::platform::CommandHandlers handlers;
  std::vector<int> received;

  explicit CommandWindow(std::initializer_list<int> ids) {
    for (const int id : ids) handlers.on(id, [this](int command) { received.push_back(command); });
    router->addTarget(&handlers);
  }
  ~CommandWindow() { router->removeTarget(&handlers); }
};

constexpr QRgb kMask = 0x232369;

// Three 42 by 46 frames; in each the left half is the mask colour.
QImage strip() {
  QImage image(126, 46, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int i = 0; i < 3; ++i) painter.fillRect(i * 42, 0, 21, 46, QColor(kMask));
  return image;
}

TEST(QuenBitButton, TakesItsShapeFromTheOpaquePixelsOfItsFrame) {
  frametest::ensureFrameApplication();
  CQuenBitButton button;
  ASSERT_TRUE(button.LoadBitmaps(strip(), 42, 46, kMask));
  EXPECT_EQ(button.size(), QSize(42, 46));
  EXPECT_FALSE(button.mask().contains(QPoint(5, 20)));
  EXPECT_TRUE(button.mask().contains(QPoint(30, 20)));
  EXPECT_FALSE(button.LoadBitmaps(QImage(10, 10, QImage::Format_RGB32), 42, 46, kMask));
}

TEST(QuenBitButton, ActsAsACheckBoxOrARadioButton) {
  frametest::ensureFrameApplication();
  CQuenBitButton box(nullptr, CQuenBitButton::Kind::kCheckBox);
  CQuenBitButton radio(nullptr, CQuenBitButton::Kind::kRadio);
  for (CQuenBitButton* button : {&box, &radio}) button->LoadBitmaps(strip(), 42, 46, kMask);
  box.click();
  EXPECT_EQ(box.GetCheck(), 1);
  box.click();
  EXPECT_EQ(box.GetCheck(), 0);
  radio.click();
  radio.click();
  EXPECT_EQ(radio.GetCheck(), 1);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(box.GetCheck(), 1);
}

TEST(HoverButton, DrawsTheFrameOfItsState) {
  frametest::ensureFrameApplication();
  velto::app::CHoverButton button;
  ASSERT_TRUE(button.LoadBitmap(QImage(100, 20, QImage::Format_RGB32)));
  EXPECT_EQ(button.FrameSize(), QSize(20, 20));
  EXPECT_EQ(button.FrameIndex(), 0);
  button.setEnabled(false);
  EXPECT_EQ(button.FrameIndex(), 3);
  button.SetForcedFrame(4);
  EXPECT_EQ(button.FrameIndex(), 4);
  button.ResetState();
  EXPECT_EQ(button.FrameIndex(), 0);
  EXPECT_TRUE(button.isEnabled());
}

TEST(EditButton, EnterPostsTheOwnersCommandAndTheClipboardKeysStayInTheEdit) {
  frametest::ensureFrameApplication();
  CommandWindow owner({32817, 40});
  CEditButton edit(&owner.window, 32817);
  edit.SetAccelerators({{QKeySequence("Ctrl+J"), 40}});
  edit.setText("125 %");
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "125 %");
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClick(&edit, Qt::Key_J, Qt::ControlModifier);
  frametest::settle();
  EXPECT_EQ(owner.received, (std::vector<int>{32817, 40}));
}

TEST(EditButton, CopyKeysWithNothingSelectedGoToTheOwnerWhenAsked) {
  frametest::ensureFrameApplication();
  CommandWindow owner({57634});
  CEditButton edit(&owner.window, 32810);
  edit.SetCopyElsewhere(57634);
  edit.setText("harbour");
  edit.setSelection(0, 4);
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);  // the edit's own selection
  edit.deselect();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
  frametest::settle();
  EXPECT_EQ(owner.received, (std::vector<int>{57634, 57634}));
}

TEST(EditButton, FocusSelectsUpToTheFirstStopCharacter) {
  frametest::ensureFrameApplication();
  CEditButton edit(nullptr, 0);
  edit.SetStopCharacters(" %");
  const struct {
    const char* text;
    int end;
  } cases[] = {{"125 %", 3}, {"80%", 2}, {" 5", 2}, {"none", 4}};
  for (const auto& c : cases) {
    edit.setText(c.text);
    EXPECT_EQ(edit.SelectionEndOnFocus(), c.end) << c.text;
  }
}

TEST(ComboButton, OnlyAChoiceFromTheDroppedListNavigatesAtOnce) {
  frametest::ensureFrameApplication();
  CommandWindow owner({32801});
  CComboButton box(&owner.window, 32801, &owner.window);
  box.addItems({"1", "2", "3"});
  owner.window.show();
  // Stepping with the keyboard changes the text only.
  QTest::keyClick(&box, Qt::Key_Down);
  frametest::settle();
  EXPECT_EQ(box.currentText(), "2");
  EXPECT_TRUE(owner.received.empty());
  QTest::keyClick(&box, Qt::Key_Return);
  frametest::settle();
  EXPECT_EQ(owner.received, std::vector<int>{32801});
  // A pick from the dropped list goes at once.
  owner.received.clear();
  box.showPopup();
  emit box.activated(2);
  frametest::settle();
  EXPECT_EQ(owner.received, std::vector<int>{32801});
  EXPECT_FALSE(box.IsListDropped());
  box.hidePopup();
}

}  // namespace
