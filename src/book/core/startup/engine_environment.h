#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "book/core/prefs/view_preferences.h"
#include "engine/core/base/error.h"

// The process-wide set-up that every book needs: the engine's settings, pointed at the per-user CMap folder and
// base fonts, and its error reports. Built by the first caller of InitEngineEnvironment and taken down when the
// last one calls ReleaseEngineEnvironment. Both run on the GUI thread.

// dataFolder: the per-user data folder, parent of the "Resource" folder the archive was unpacked into;
// programFolder: the folder of the program; screenDpi: the screen's horizontal resolution; startupScript: the
// script host's start-up script, which the program carries. The first call also loads the view preferences and
// starts the script host; the last release saves the preferences and shuts the host down. Always 1.
int InitEngineEnvironment(const QString& dataFolder, const QString& programFolder, double screenDpi = 96.0,
                          const QString& startupScript = {});
void ReleaseEngineEnvironment();
int EnvironmentUserCount();

// The configuration text that points the engine at the resource folder.
std::string BuildEngineConfigText(const QString& resourceFolder);
// The user's login name, as the script host's identity gives it to scripts.
QString LoginName();
// The name of the configuration file written while the engine reads it: "velto-<pid in hex>.cfg".
QString EngineConfigFileName(std::int64_t processId);

// "<category>: <message>\n", or "<category> (<position>): <message>\n" for a position of 0 or more.
std::string FormatEngineError(ErrorCategory category, std::int64_t position, std::string_view message);
// Shows an internal error to the user, from whichever thread raised it; other categories are dropped.
void ReportEngineError(ErrorCategory category, std::int64_t position, std::string_view message);
// Where internal errors are shown; the program installs its message box here.
void SetEngineErrorSink(std::function<void(const QString&)> sink);

// The library's own settings values under SettingsKeyPath.
bool ReadSettingInt(const QString& name, int& value);
// The text, or nothing when the value is absent; a value of another kind reads as empty.
std::optional<QString> ReadSettingString(const QString& name);
bool WriteSettingInt(const QString& name, int value);
bool WriteLanguageSetting(const QString& language);

// Shows a web page in the user's browser, through the desktop's opener; the address is one argument, never
// parsed by a shell. Non-zero when the opener started.
int OpenUrlInHtmlBrowser(const QString& url);
