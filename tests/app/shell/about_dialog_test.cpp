#include "app/shell/about/about_dialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include "app/shell/about/data_resources.h"

TEST(AboutDialogTest, VersionLineAndNoticesFont) {
  EXPECT_EQ(CAboutDlg::VersionLine("1, 0, 0, 5"), "Velto Player Version 1.0.0.5");
  QFont dialogFont;
  dialogFont.setPixelSize(18);
  EXPECT_EQ(CAboutDlg::NoticesFont(dialogFont, false).pixelSize(), 16);
  EXPECT_EQ(CAboutDlg::NoticesFont(dialogFont, true).family(), "Arial");
}

TEST(AboutDialogTest, BuildsFromItsTemplate) {
  CAboutDlg::RegisterNames();
  CAboutDlg about;
  ASSERT_TRUE(about.Create(CAboutDlg::kTemplate));
  auto* notices = qobject_cast<QPlainTextEdit*>(about.GetDlgItem(CAboutDlg::kNotices));
  ASSERT_NE(notices, nullptr);
  EXPECT_TRUE(notices->isReadOnly());
  auto* version = qobject_cast<QLabel*>(about.GetDlgItem(CAboutDlg::kVersion));
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().startsWith("Velto Player Version"));
}

TEST(AboutDialogTest, AMissingDataResourceIsEmpty) {
  EXPECT_TRUE(loadDataResource(999).isEmpty());
  EXPECT_TRUE(loadDataResourceBytes(999).isEmpty());
}

// On a small or highly scaled screen the template's size does not fit: the dialog must shrink to the screen, the
// notices box giving up the room, and OK must stay inside the dialog below the notices.
TEST(AboutDialogTest, FitsItsScreenAndKeepsOkInside) {
  CAboutDlg::RegisterNames();
  CAboutDlg about;
  ASSERT_TRUE(about.Create(CAboutDlg::kTemplate));
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_LE(about.height(), screen->availableGeometry().height());
  EXPECT_LE(about.width(), screen->availableGeometry().width());

  QWidget* ok = about.GetDlgItem(CAboutDlg::kIdOk);
  QWidget* notices = about.GetDlgItem(CAboutDlg::kNotices);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(notices, nullptr);
  for (const int height : {about.height(), 300}) {
    about.resize(about.width(), height);
    about.ArrangeControls();
    const QRect okPlace(ok->mapTo(&about, QPoint(0, 0)), ok->size());
    const QRect noticesPlace(notices->mapTo(&about, QPoint(0, 0)), notices->size());
    EXPECT_TRUE(about.rect().contains(okPlace)) << height;
    EXPECT_GE(okPlace.top(), noticesPlace.bottom()) << height;
    EXPECT_GT(noticesPlace.height(), 0) << height;
  }
}
