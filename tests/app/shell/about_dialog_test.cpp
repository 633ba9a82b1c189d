#include "app/shell/about/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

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
