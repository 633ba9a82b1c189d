/*
 * Values are put into a settings store in a temporary directory or into an ini text, loaded into
 * ViewPreferences, and compared with the limits and defaults that should result. The two sources
 * treat bad numbers differently: a slide interval that is too short is raised to the minimum when
 * it comes from the store, but ignored when it comes from a profile. Saving is checked by loading
 * into a second object. The property map test at the end stands alone.
 */
#include "book/core/prefs/view_preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "book/core/startup/engine_environment.h"
#include "platform/ini/ini_file.h"
#include "platform/settings/settings_store.h"

using velto::platform::IniFile;
using velto::platform::SettingsStore;

namespace {

class ViewPreferencesTest : public ::testing::Test {
 protected:
  void set(const char* name, std::uint32_t value) { store.setValue(SettingsKeyPath, name, value); }
  // Declared before the store, whose path is built from it; members are initialised in this order
  // and destroyed in reverse.
  QTemporaryDir dir;
  SettingsStore store{dir.path() + "/settings"};
  ViewPreferences prefs;
};

TEST_F(ViewPreferencesTest, StoredValuesAreClampedOrRefused) {
  set("BKColorR", 200);
  set("BKColorG", 300);
  set("SlideShowInterval", 40000);
  set("PageMargin", 500);
  set("MaxBitmapGlyph", 0);
  set("TileWidth", 50);
  set("TileHeight", 512);
  set("DeviceResolution", 20);
  set("MaxPageImageSizeMB", 9);
  // The last argument is a resolution from outside the store; it counts once DeviceResolutionType
  // is stored as 0.
  LoadViewPreferences(prefs, store, 120);
  // Red is in the lowest byte. Green 300 does not fit a byte and blue was not stored, so both take
  // the default 40.
  EXPECT_EQ(prefs.backgroundColor, 200u | (40u << 8) | (40u << 16));
  EXPECT_EQ(prefs.slideShowInterval, 30000);
  EXPECT_EQ(prefs.pageMargin, 100);
  EXPECT_EQ(prefs.maxBitmapGlyph, 1);
  // A width of 50 is refused in favour of the default 600, not raised to a minimum, while the
  // interval and the margin above are clamped to the nearest limit.
  EXPECT_EQ(prefs.tileWidth, 600);
  EXPECT_EQ(prefs.tileHeight, 512);
  EXPECT_FLOAT_EQ(prefs.deviceResolution, 36.0f);
  EXPECT_EQ(prefs.maxPageImageSizeMB, 9);

  set("SlideShowInterval", 500);
  set("MaxPageImageSizeMB", 0);
  set("DeviceResolutionType", 0);
  LoadViewPreferences(prefs, store, 120);
  EXPECT_EQ(prefs.slideShowInterval, 1000);
  // The object still held 9 from the first load, so 5 shows that a refused value goes to the
  // default and not to the previous one.
  EXPECT_EQ(prefs.maxPageImageSizeMB, 5);
  // The stored 20 is still there but no longer used.
  EXPECT_FLOAT_EQ(prefs.deviceResolution, 120.0f);
}

TEST_F(ViewPreferencesTest, BoldGlyphTable) {
  set("BoldSmallGlyph", 1);
  // The number in the key counts from 1, so entry 3 lands at index 2; the text is size, then
  // weight.
  store.setValue(SettingsKeyPath, "BoldGlyph_3", QString("9,150"));
  LoadViewPreferences(prefs, store, 96);
  EXPECT_TRUE(prefs.boldGlyphTableInUse);
  // One stored entry replaces the whole built-in table, so the other places are zero.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(prefs.boldGlyphs[i].size, i == 2 ? 9 : 0) << i;
  EXPECT_EQ(prefs.boldGlyphs[2].weight, 150);

  store.removeValue(SettingsKeyPath, "BoldGlyph_3");
  LoadViewPreferences(prefs, store, 96);
  EXPECT_EQ(prefs.boldGlyphs[0].size, 0);
  // With no entry stored the built-in table returns, here from size 8 at index 1 to size 16 at
  // index 5.
  EXPECT_EQ(prefs.boldGlyphs[1].size, 8);
  EXPECT_EQ(prefs.boldGlyphs[1].weight, 200);
  EXPECT_EQ(prefs.boldGlyphs[5].size, 16);
  EXPECT_EQ(prefs.boldGlyphs[6].size, 0);
}

TEST_F(ViewPreferencesTest, ProfileAppliesOnlyValidValues) {
  IniFile profile = IniFile::fromText(
      "[Preferences]\nBKColorR=10\nBKColorB=30\nSlideShowInterval=500\nPageMargin=12\nDefaultViewMode=0\n"
      "ShowSplash=0\nScrollSize=15px\nDeviceResolution=144\n");
  // Set to something other than 0 first, so that the 0 from the profile is seen to be applied.
  prefs.defaultViewMode = 3;
  LoadViewPreferencesFromProfile(prefs, profile);
  // The colour is taken when all three parts are present; otherwise the default 0x28, or 40, stays
  // in each.
  EXPECT_EQ(prefs.backgroundColor, 0x282828u);  // green is missing
  EXPECT_EQ(prefs.slideShowInterval, 5000);
  EXPECT_EQ(prefs.pageMargin, 12);
  EXPECT_EQ(prefs.defaultViewMode, 0);
  EXPECT_FALSE(prefs.showSplash);
  EXPECT_EQ(prefs.scrollSize, 15);  // leading digits count
  EXPECT_FLOAT_EQ(prefs.deviceResolution, 144.0f);
  EXPECT_EQ(ReadProfileInt(profile, "Preferences", "Missing", -7), -7);
}

TEST_F(ViewPreferencesTest, SaveWritesTheUsersValues) {
  prefs.deviceResolution = 110.7f;
  prefs.pageMargin = 9;
  prefs.drawBookmarkTags = false;
  SaveViewPreferences(prefs, store);
  // Saving drops the fraction in the caller's object as well, so the value in use matches the
  // stored one.
  EXPECT_FLOAT_EQ(prefs.deviceResolution, 110.0f);
  ViewPreferences loaded;
  LoadViewPreferences(loaded, store, 96);
  EXPECT_FLOAT_EQ(loaded.deviceResolution, 110.0f);
  EXPECT_EQ(loaded.pageMargin, 9);
  EXPECT_FALSE(loaded.drawBookmarkTags);
  // The tile size is not among the saved values, so it keeps following the default.
  EXPECT_FALSE(store.value(SettingsKeyPath, "TileWidth"));
}

TEST(PropertyMap, LookupsFoldTheKeySoOnlyLowerCaseKeysAreFound) {
  CPropertyMap map;
  map.Set("enableannotation", "1");
  map.Set("Layers", "0");
  QString value;
  EXPECT_TRUE(map.Lookup("EnableAnnotation", value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(map.HasKey("EnableAnnotation"));
  // The key was stored with its capital, but the lookup asks for layers, so the entry cannot be
  // reached by either spelling.
  EXPECT_FALSE(map.HasKey("Layers"));
  EXPECT_FALSE(map.Lookup("Layers", value));
  EXPECT_EQ(map.GetInt("EnableAnnotation"), 1);
  EXPECT_EQ(map.GetInt("Missing"), 0);
}

}  // namespace
