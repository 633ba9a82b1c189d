#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>

#include "test_frame.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/colour/color_ctrl.h"
#include "toolkit/controls/colour/popup_color_menu_wnd.h"
#include "toolkit/controls/window/toolkit_message.h"
#include "toolkit/core/globals/named_colors.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit::testing {
namespace {

// A parent that keeps every registered message of one name that reaches it.
class MessageSink : public QWidget {
 public:
  explicit MessageSink(const char* name) : name_(name) { resize(300, 200); }
  std::vector<std::pair<std::int64_t, std::int64_t>> received;

 protected:
  bool event(QEvent* event) override {
    if (ToolkitMessage::Is(event, name_)) {
      const auto* message = static_cast<ToolkitMessage*>(event);
      received.emplace_back(message->wParam(), message->lParam());
      return true;
    }
    return QWidget::event(event);
  }

 private:
  const char* name_;
};

QAction* itemWithText(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

void clickItem(QMenu* menu, const QString& text) {
  QAction* item = itemWithText(menu, text);
  ASSERT_NE(item, nullptr) << text.toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Tracks a colour popup for the frame and lets `choose` act on it once it shows; the answer it wrote.
std::int64_t trackPopup(QWidget& owner, const std::function<void(CExtPopupColorMenuWnd*)>& setup,
                        const std::function<void(CExtPopupColorMenuWnd*)>& choose) {
  std::int64_t answer = CExtPopupColorMenuWnd::kCancelled;
  auto* popup = new CExtPopupColorMenuWnd;
  popup->m_pClrValueFinal = &answer;
  setup(popup);
  EXPECT_TRUE(popup->CreatePopupMenu(&owner));
  QTimer::singleShot(50, popup, [popup, choose] { choose(popup); });
  EXPECT_TRUE(popup->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight | CExtPopupMenuWnd::kDoMessageLoop,
                                    owner.mapToGlobal(QPoint(10, 10)), QRect()));
  return answer;
}

TEST(ColourPopupTest, EachItemWritesItsAnswer) {
  MessageSink owner("CExtPopupColorMenuWnd::g_nMsgNotifyCustColor");
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const auto& colours = NamedColors();
  const auto noSetup = [](CExtPopupColorMenuWnd*) {};

  // A swatch answers its colour with red in the low byte.
  const int red = 16;
  ASSERT_EQ(colours[red].color, QColor(255, 0, 0));
  EXPECT_EQ(trackPopup(owner, noSetup,
                       [red](CExtPopupColorMenuWnd* popup) {
                         QTest::mouseClick(popup->ColorGridWidget(), Qt::LeftButton, {},
                                           popup->ColorCellRect(red).center());
                       }),
            0x0000FF);
  const int blue = 13;
  EXPECT_EQ(trackPopup(owner, noSetup,
                       [blue](CExtPopupColorMenuWnd* popup) {
                         QTest::mouseClick(popup->ColorGridWidget(), Qt::LeftButton, {},
                                           popup->ColorCellRect(blue).center());
                       }),
            toColorRef(colours[blue].color));

  // The default-colour item answers the value it was given, under the text it was given.
  EXPECT_EQ(trackPopup(
                owner,
                [](CExtPopupColorMenuWnd* popup) {
                  popup->m_clrDefault = -100;
                  popup->m_sBtnTextColorDefault = "Random Color";
                },
                [](CExtPopupColorMenuWnd* popup) { clickItem(popup, "Random Color"); }),
            -100);
  // The custom-colour item answers -2 and tells the owner.
  EXPECT_EQ(trackPopup(owner, noSetup, [](CExtPopupColorMenuWnd* popup) { clickItem(popup, "More Colors..."); }),
            CExtPopupColorMenuWnd::kCustomColor);
  EXPECT_EQ(owner.received.size(), 1u);
  // Escape cancels.
  EXPECT_EQ(trackPopup(owner, noSetup, [](CExtPopupColorMenuWnd* popup) { QTest::keyClick(popup, Qt::Key_Escape); }),
            CExtPopupColorMenuWnd::kCancelled);
}

TEST(ColourPopupTest, HiddenItemsAreLeftOut) {
  QWidget owner;
  CExtPopupColorMenuWnd popup;
  popup.m_bEnableBtnColorDefault = false;
  popup.m_bEnableBtnColorCustom = false;
  ASSERT_TRUE(popup.CreatePopupMenu(&owner));
  EXPECT_EQ(popup.actions().size(), 1);  // the swatches alone
  EXPECT_EQ(popup.ColorCellRect(40), QRect());
  CExtPopupColorMenuWnd full;
  ASSERT_TRUE(full.CreatePopupMenu(&owner));
  EXPECT_EQ(full.actions().size(), 4);
  EXPECT_NE(itemWithText(&full, "Automatic"), nullptr);
  EXPECT_FALSE(CExtPopupColorMenuWnd().CreatePopupMenu(nullptr));

  // The items' texts come from the string table of the language in force.
  auto& resources = CExtResourceManager::Get();
  const int language = resources.GetLanguage();
  const bool custom = resources.IsCustomLanguageMode();
  resources.SetCustomLanguageMode(true);
  resources.SetLanguage(CExtResourceManager::kKorean);
  CExtPopupColorMenuWnd korean;
  EXPECT_EQ(korean.m_sBtnTextColorDefault, "자동");
  EXPECT_EQ(korean.m_sBtnTextColorCustom, "다른 색...");
  resources.SetLanguage(language);
  resources.SetCustomLanguageMode(custom);
}

// A colour button whose custom colour is decided by the test rather than by a dialog.
class ScriptedColorButton : public CExtColorButton {
 public:
  using CExtColorButton::CExtColorButton;
  std::optional<ColorRef> custom;

 protected:
  std::optional<ColorRef> AskCustomColor() override { return custom; }
};

TEST(ColourButtonTest, AChosenColourIsKeptAndToldToTheParent) {
  MessageSink parent("CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally");
  auto* button = new ScriptedColorButton(&parent);
  button->m_nMenuNotifyID = 1106;
  button->SetColor(0x123456);
  button->setGeometry(10, 10, 60, 24);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

  // A click on the face is a plain click and opens nothing.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 12));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(parent.received.empty());

  // The arrow part opens the popup; a swatch is chosen.
  const int green = 11;
  QTimer::singleShot(50, button, [button, green] {
    CExtPopupColorMenuWnd* popup = button->OpenPopup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->ColorGridWidget(), Qt::LeftButton, {}, popup->ColorCellRect(green).center());
  });
  QTest::mouseClick(button, Qt::LeftButton, {}, button->DropDownRect().center());
  const ColorRef chosen = toColorRef(NamedColors()[green].color);
  EXPECT_EQ(button->m_clrSelected, chosen);
  ASSERT_EQ(parent.received.size(), 1u);
  EXPECT_EQ(parent.received[0], std::make_pair(std::int64_t(chosen), std::int64_t(1106)));
  EXPECT_EQ(clicks, 1);

  // The automatic entry reports -1; without a default colour the colour stays.
  button->OnColorChosen(CExtColorButton::kNoColor);
  EXPECT_EQ(parent.received.back().first, -1);
  EXPECT_EQ(button->m_clrSelected, chosen);
  button->m_clrDefault = 0x00FF00;
  button->OnColorChosen(CExtColorButton::kNoColor);
  EXPECT_EQ(button->m_clrSelected, 0x00FF00u);
  EXPECT_EQ(parent.received.back().first, -1);

  // The custom colour: kept when the user picks one, nothing when the user cancels.
  const std::size_t before = parent.received.size();
  button->custom = std::nullopt;
  button->OnColorChosen(CExtPopupColorMenuWnd::kCustomColor);
  EXPECT_EQ(parent.received.size(), before);
  button->custom = 0x445566;
  button->OnColorChosen(CExtPopupColorMenuWnd::kCustomColor);
  EXPECT_EQ(button->m_clrSelected, 0x445566u);
  EXPECT_EQ(parent.received.back().first, 0x445566);
}

TEST(ColourButtonTest, TheFaceShowsTheColour) {
  CExtColorButton button;
  button.resize(60, 24);
  button.SetColor(0x0000FF);
  const QImage red = button.grab().toImage();
  EXPECT_EQ(red.pixelColor(12, 12), QColor(255, 0, 0));
  button.SetColor(0xFF0000);
  EXPECT_EQ(button.grab().toImage().pixelColor(12, 12), QColor(0, 0, 255));
}

TEST(ColourCtrlTest, AChangedColourIsToldOnce) {
  MessageSink parent("CExtColorCtrl::g_nMsgColorChanged");
  auto* control = new CExtColorCtrl(&parent, 32894);
  control->setGeometry(0, 0, 160, 120);
  control->SetColor(0x00FF00);
  control->SetColor(0x00FF00);
  ASSERT_EQ(parent.received.size(), 1u);
  EXPECT_EQ(parent.received[0], std::make_pair(std::int64_t(0x00FF00), std::int64_t(32894)));
  EXPECT_EQ(control->GetColor(), 0x00FF00u);

  // A click picks the colour under the pointer: the top row is white, the left column red hues.
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(1, 60));
  EXPECT_EQ(control->GetColor(), toColorRef(control->ColorAt(QPoint(1, 60))));
  EXPECT_EQ(control->ColorAt(QPoint(1, 60)).hue(), 0);
  EXPECT_EQ(control->ColorAt(QPoint(80, 1)), QColor(255, 255, 255));
  EXPECT_EQ(parent.received.size(), 2u);
}

}  // namespace
}  // namespace velto::toolkit::testing
