#include "app/shell/settings/app_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/shell/program/launch_options.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/startup/engine_environment.h"
#include "support/book/book_documents.h"

TEST(AppSettingsTest, StoredValuesReplaceOnlyWhatIsThere) {
  booktest::BookSurroundings surroundings;
  ViewPreferences prefs;
  prefs.backgroundColor = 0x332211;
  prefs.slideShowInterval = 1234;
  LaunchOptions options;
  WriteSettingInt("BKColorR", 300);  // only the low byte counts
  WriteSettingInt("ScrollSize", 0);
  WriteSettingInt("ScrollDelay", -5);
  WriteSettingInt("AutoSaveBookmark", 7);
  WriteSettingInt("InitialFitSingle", 2);
  LoadAppSettings(options, prefs);
  EXPECT_EQ(prefs.backgroundColor, 0x33222Cu);  // red 44, green and blue kept
  EXPECT_EQ(prefs.scrollSize, 10);
  EXPECT_EQ(prefs.scrollDelay, 100);
  EXPECT_EQ(prefs.slideShowInterval, 1234);  // missing: the library's value stays
  EXPECT_TRUE(options.autoSaveBookmarksOnClose);
  EXPECT_EQ(options.initialFitSingle, 2);

  for (const int stored : {0, -1}) {
    WriteSettingInt("SlideShowInterval", stored);
    LoadAppSettings(options, prefs);
    EXPECT_EQ(prefs.slideShowInterval, 5000) << stored;
  }
}

TEST(AppSettingsTest, ColoursTravelAsThreeBytes) {
  booktest::BookSurroundings surroundings;
  WriteColorSetting("Mark", 0x0A0B0C);
  int red = 0, green = 0, blue = 0;
  ASSERT_TRUE(ReadSettingInt("MarkR", red) && ReadSettingInt("MarkG", green) && ReadSettingInt("MarkB", blue));
  EXPECT_EQ(red, 0x0C);
  EXPECT_EQ(green, 0x0B);
  EXPECT_EQ(blue, 0x0A);
  EXPECT_EQ(ReadColorSetting("Mark", 0), 0x0A0B0Cu);
}

TEST(AppSettingsTest, ASkinChangesPreferencesButNeverWhetherSkinsApply) {
  booktest::BookSurroundings surroundings;
  const QString folder = SkinLocation::folder();
  const QString file = SkinLocation::fileName();
  SkinLocation::folder() = surroundings.folder();
  SkinLocation::fileName() = "Test.skn";
  QFile skin(surroundings.path("Test.skn"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write("[Preferences]\nAutoSaveBookmark=2\nInitialFitDouble=3\nApplySkin=0\n");
  skin.close();
  LaunchOptions options;
  options.applySkin = true;
  ViewPreferences prefs;
  ApplySkinStartupSettings(options, prefs);
  EXPECT_TRUE(options.autoSaveBookmarksOnClose);
  EXPECT_EQ(options.initialFitDouble, 3);
  EXPECT_TRUE(options.applySkin);
  SkinLocation::folder() = folder;
  SkinLocation::fileName() = file;
}

TEST(AppSettingsTest, ExitWritesApplySkinUnlessASwitchChoseIt) {
  booktest::BookSurroundings surroundings;
  LaunchOptions options;
  options.applySkin = true;
  options.skinChosenOnCommandLine = true;
  SaveAppSettingsAtExit(options);
  int value = -1;
  EXPECT_FALSE(ReadSettingInt("ApplySkin", value));
  ASSERT_TRUE(ReadSettingInt("UITheme", value));
  EXPECT_EQ(value, 2);
  options.skinChosenOnCommandLine = false;
  SaveAppSettingsAtExit(options);
  ASSERT_TRUE(ReadSettingInt("ApplySkin", value));
  EXPECT_EQ(value, 1);
}
