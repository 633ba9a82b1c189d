// A frame built from the toolkit's menus, bars and controls, with the colour popup open, in the default theme and in
// Office 2003. With VELTO_THEME_SCREENSHOTS set to a folder the pictures are kept there for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "../controls/test_frame.h"
#include "../core/theme/theme_fixture.h"
#include "toolkit/bars/control_bar/control_bar.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/status_bar/status_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/colour/popup_color_menu_wnd.h"
#include "toolkit/controls/combo/ext_combo_box.h"
#include "toolkit/controls/edit/ext_edit.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/controls/tab/tab_wnd.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::toolkit::testing {
namespace {

class BarsScreenshotTest : public ThemeTest {};

struct Frame {
  Frame() : frame("bars-shot") {
    CExtControlBar::stat_EnableFrameDocking(&frame);
    auto* menu = new CExtMenuControlBar;
    frame.setMenuBar(menu);
    EXPECT_TRUE(menu->LoadMenuBar("IDR_TEST", &frame));
    auto* tools = new CExtToolControlBar;
    EXPECT_TRUE(tools->Create("Standard", &frame, 0xE900));
    EXPECT_TRUE(tools->LoadToolBarResource("IDR_TEST", 0xF2F2F2));

    auto* pane = new CExtControlBar;
    EXPECT_TRUE(pane->Create("Bookmarks", &frame, 0xE901, bar_style::kAlignLeft));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    tabs = new CExtTabWnd;
    tabs->ItemInsert("Outline");
    tabs->ItemInsert("Pages");
    tabs->ItemInsert("Notes");
    layout->addWidget(tabs);
    auto* combo = new CExtComboBox;
    combo->addItems({"100%", "200%"});
    layout->addWidget(combo);
    auto* edit = new CExtEdit;
    edit->setText("Chapter 1");
    layout->addWidget(edit);
    auto* row = new QHBoxLayout;
    row->addWidget(new CExtLabel("Colour:"));
    colour = new CExtColorButton;
    colour->SetColor(0x0000C0);
    row->addWidget(colour);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    pane->setWidget(body);

    auto* page = new QLabel("Page");
    page->setAlignment(Qt::AlignCenter);
    frame.setCentralWidget(page);
    auto* status = new CExtStatusControlBar;
    status->Create(&frame);
    status->showMessage("Ready");
    frame.resize(640, 420);
  }

  // The frame with the popup drawn over it where it lies on the screen.
  QImage composite() {
    QImage image = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (popup != nullptr && popup->isVisible()) {
      QPainter p(&image);
      p.drawImage(frame.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    return image;
  }

  void openPopup() {
    popup = new CExtPopupColorMenuWnd;
    popup->m_clrInitial = QColor(192, 0, 0);
    ASSERT_TRUE(popup->CreatePopupMenu(colour));
    const QRect face(colour->mapToGlobal(QPoint(0, 0)), colour->size());
    ASSERT_TRUE(popup->TrackPopupMenu(CExtPopupMenuWnd::kAlignLeftToRight, face.bottomLeft() + QPoint(0, 1), face));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  }

  CountingFrame frame;
  CExtTabWnd* tabs = nullptr;
  CExtColorButton* colour = nullptr;
  QPointer<CExtPopupColorMenuWnd> popup;
};

TEST_F(BarsScreenshotTest, TheFrameWithItsBarsAndTheColourPopup) {
  Frame f;
  f.frame.showActive();
  const QString folder = qEnvironmentVariable("VELTO_THEME_SCREENSHOTS");
  QList<QImage> shots;
  for (const char* name : {"CExtPaintManagerXP", "CExtPaintManagerOffice2003"}) {
    ASSERT_TRUE(ThemeStyle::applyTheme(name));
    // The new theme's metrics lay the frame out again before the popup is placed.
    QTest::qWait(20);
    f.openPopup();
    // The popup lies wholly inside the frame, below the button that opened it.
    const QRect frameArea(f.frame.mapToGlobal(QPoint(0, 0)), f.frame.size());
    EXPECT_TRUE(frameArea.contains(f.popup->geometry())) << name;
    EXPECT_GT(f.popup->geometry().top(), f.colour->mapToGlobal(QPoint(0, f.colour->height() - 1)).y());
    const QImage shot = f.composite();
    if (!folder.isEmpty()) shot.save(QDir(folder).filePath(QStringLiteral("bars-%1.png").arg(name)));
    for (const QImage& earlier : shots) EXPECT_NE(earlier, shot) << name;
    shots.push_back(shot);
    f.popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.popup.isNull());
  }
}

}  // namespace
}  // namespace velto::toolkit::testing
