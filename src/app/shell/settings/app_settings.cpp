/*
 * Moves settings between the store and the launch options and view preferences. The readers take a
 * fallback, and the loaders pass the current value as that fallback, so the structures must hold
 * their defaults before loading. LoadAppSettings and ApplySkinStartupSettings fill some of the
 * same fields, and for a key that both sources hold, the later call wins. At exit only two
 * settings are written back.
 */
#include "app/shell/settings/app_settings.h"

#include "app/shell/program/launch_options.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/core/startup/engine_environment.h"

// A stored number becomes 0 or 1, while the fallback is returned just as it was given.
int ReadSettingBool(const QString& name, int fallback) {
  int value = 0;
  if (!ReadSettingInt(name, value)) return fallback;
  return value != 0 ? 1 : 0;
}

int ReadSettingIntOr(const QString& name, int fallback) {
  int value = 0;
  return ReadSettingInt(name, value) ? value : fallback;
}

// Each channel has its own key and falls back on its own. With the fallback 0x00FF8040 and only
// the "G" key stored as 300, green becomes 300 & 0xff = 0x2C and the result is 0x00FF2C40.
std::uint32_t ReadColorSetting(const QString& name, std::uint32_t fallback) {
  const auto channel = [&](const char* suffix, int shift) {
    const int value = ReadSettingIntOr(name + QLatin1String(suffix), static_cast<int>((fallback >> shift) & 0xff));
    return (static_cast<std::uint32_t>(value) & 0xff) << shift;
  };
  return channel("R", 0) | channel("G", 8) | channel("B", 16);
}

// Writes the three keys that ReadColorSetting reads: 0x00FF8040 is stored as R 64, G 128 and B
// 255. The top byte is not kept.
void WriteColorSetting(const QString& name, std::uint32_t rgb) {
  WriteSettingInt(name + QLatin1String("R"), static_cast<int>(rgb & 0xff));
  WriteSettingInt(name + QLatin1String("G"), static_cast<int>((rgb >> 8) & 0xff));
  WriteSettingInt(name + QLatin1String("B"), static_cast<int>((rgb >> 16) & 0xff));
}

namespace {

bool Bool(const char* name, bool current) { return ReadSettingBool(QLatin1String(name), current ? 1 : 0) != 0; }
int Int(const char* name, int current) { return ReadSettingIntOr(QLatin1String(name), current); }
// A stored value of 0 or less is no usable step or delay: these stand in for it.
constexpr int kScrollSizeForNone = 10;
constexpr int kScrollDelayForNone = 100;         // milliseconds
constexpr int kSlideShowIntervalForNone = 5000;  // milliseconds

// Also replaces a current value of 0 or less when the key is missing, since Int hands that value
// back unchanged.
int Positive(int value, int fallback) { return value <= 0 ? fallback : value; }

// Written at every exit whatever theme is shown: what the setting has always held after a run.
constexpr int kRecordedUiTheme = 2;

}  // namespace

void LoadAppSettings(LaunchOptions& options, ViewPreferences& prefs) {
  // Reads the keys "BKColorR", "BKColorG" and "BKColorB"; a missing one keeps that channel of the
  // current colour.
  prefs.backgroundColor = ReadColorSetting(QStringLiteral("BKColor"), prefs.backgroundColor);
  options.fullScreenToolBar = Bool("FullScreenToolBar", options.fullScreenToolBar);
  prefs.fullScreenScroller = Bool("FullScreenScroller", prefs.fullScreenScroller);
  prefs.showSplash = Bool("ShowSplash", prefs.showSplash);
  // A stored -5 or 0 becomes 10, and a stored 3 stays 3; there is no upper limit.
  prefs.scrollSize = Positive(Int("ScrollSize", prefs.scrollSize), kScrollSizeForNone);
  prefs.scrollDelay = Positive(Int("ScrollDelay", prefs.scrollDelay), kScrollDelayForNone);
  options.pageTurnByScroller = Int("PageTurnByScroller", options.pageTurnByScroller ? 1 : 0) != 0;
  prefs.slideShowInterval = Positive(Int("SlideShowInterval", prefs.slideShowInterval), kSlideShowIntervalForNone);
  prefs.slideShowRepeat = Bool("SlideShowRepeat", prefs.slideShowRepeat);
  options.applySkin = Bool("ApplySkin", options.applySkin);
  options.autoSaveBookmarksOnClose = Bool("AutoSaveBookmark", options.autoSaveBookmarksOnClose);
  options.autoSaveAnnotationsOnClose = Bool("AutoSaveAnnotation", options.autoSaveAnnotationsOnClose);
  // The two fit numbers are taken as stored, without a range check.
  options.initialFitSingle = Int("InitialFitSingle", options.initialFitSingle);
  options.initialFitDouble = Int("InitialFitDouble", options.initialFitDouble);
}

void ApplySkinStartupSettings(LaunchOptions& options, ViewPreferences& prefs) {
  // With no skin file named, or a profile that does not open, both structures stay as they were.
  if (SkinLocation::fileName().isEmpty()) return;
  const std::unique_ptr<SkinProfile> profile = OpenSkinProfile(SkinLocation::fileName());
  if (!profile) return;
  // The skin may change how pages look, never whether skins are applied.
  const bool applySkin = options.applySkin;
  LoadViewPreferencesFromProfile(prefs, *profile);
  options.applySkin = applySkin;
  const QString section = QStringLiteral("Preferences");
  // The value in force is the fallback, so a skin that lacks a key leaves the user's setting
  // alone. The same holds for the three reads that follow.
  options.autoSaveBookmarksOnClose =
      ReadProfileInt(*profile, section, "AutoSaveBookmark", options.autoSaveBookmarksOnClose ? 1 : 0) != 0;
  options.autoSaveAnnotationsOnClose =
      ReadProfileInt(*profile, section, "AutoSaveAnnotation", options.autoSaveAnnotationsOnClose ? 1 : 0) != 0;
  options.initialFitSingle = ReadProfileInt(*profile, section, "InitialFitSingle", options.initialFitSingle);
  options.initialFitDouble = ReadProfileInt(*profile, section, "InitialFitDouble", options.initialFitDouble);
}

void SaveAppSettingsAtExit(const LaunchOptions& options) {
  // A skin chosen on the command line counts for that run only: the stored "ApplySkin" is left as
  // it was, so the next start finds the earlier choice.
  if (!options.skinChosenOnCommandLine) WriteSettingInt(QStringLiteral("ApplySkin"), options.applySkin ? 1 : 0);
  WriteSettingInt(QStringLiteral("UITheme"), kRecordedUiTheme);
}
