#pragma once

#include <QString>
#include <cstdint>

struct LaunchOptions;
struct ViewPreferences;

// The program's own values under the library's settings key, read at start-up and written at exit. A missing value
// keeps what the caller had; booleans read as true when not 0.
int ReadSettingBool(const QString& name, int fallback);
int ReadSettingIntOr(const QString& name, int fallback);
// A colour stored as three values, name + "R", "G" and "B", each a byte; red in the low byte of the result.
std::uint32_t ReadColorSetting(const QString& name, std::uint32_t fallback);
void WriteColorSetting(const QString& name, std::uint32_t rgb);

// Fills the launch values and part of the view preferences from the stored settings.
void LoadAppSettings(LaunchOptions& options, ViewPreferences& prefs);
// The current skin's "Preferences" section overrides the same values; the skin never changes applySkin.
void ApplySkinStartupSettings(LaunchOptions& options, ViewPreferences& prefs);
// At exit: "ApplySkin" unless a switch chose the skin for this run, and "UITheme".
void SaveAppSettingsAtExit(const LaunchOptions& options);
