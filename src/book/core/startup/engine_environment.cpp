/*
 * Sets up and takes down the engine state that open books share, and gives access to stored
 * settings. A use count drives it: the first InitEngineEnvironment builds the engine parameters
 * from a short-lived configuration file, loads the preferences and starts the script host, and the
 * release that brings the count to zero undoes this. Engine errors arrive through a callback, are
 * formatted as text and go to a sink guarded by a mutex. The settings functions work on the
 * application's store and do not depend on the count.
 */
#include "book/core/startup/engine_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <mutex>

#include "book/core/environment/text_helpers.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/tempfiles/temp_folders.h"
#include "book/forms/script/script_engine.h"
#include "engine/core/file/directory_settings.h"
#include "engine/graphics/font/config/global_params.h"
#include "platform/desktop/desktop_opener.h"
#include "platform/settings/settings_store.h"

namespace {

// Calls to InitEngineEnvironment not yet matched by a release. It is a plain int without a lock,
// so both functions must stay on one thread.
int environmentUsers = 0;

// The mutex and the sink are function statics, created on first use, so an error raised early on
// any thread still finds them constructed.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const QString&)>& sink() {
  static std::function<void(const QString&)> s;
  return s;
}

// Indexed by the numeric value of ErrorCategory, so the order here must follow that enumeration.
// FormatEngineError's bound of 8 is the length of this table and must change with it.
const char* const kCategoryNames[] = {"Syntax Warning",        "Syntax Error",  "Config Error",
                                      "Command Line Error",    "I/O Error",     "Permission Error",
                                      "Unimplemented Feature", "Internal Error"};

QString resourceFolderOf(const QString& dataFolder) {
  QString folder = dataFolder;
  folder.replace('\\', '/');
  return folder + "/Resource";
}

void setUpBaseFonts(const QString& dataFolder, const QString& programFolder) {
  // The archive holds its fonts in "Fonts", and paths are case-sensitive, so that is the name looked for.
  globalParams->setupBaseFonts(QFile::encodeName(resourceFolderOf(dataFolder) + "/Fonts").constData());
  // When both paths lead to the same folder, the second pass would only repeat the first.
  // Canonical paths also catch a symbolic link between them.
  if (!programFolder.isEmpty() && QDir(programFolder).canonicalPath() != QDir(dataFolder).canonicalPath())
    globalParams->setupBaseFonts(QFile::encodeName(resourceFolderOf(programFolder) + "/Fonts").constData());
}

}  // namespace

// Each line is a keyword and its values separated by tabs. The path is quoted so that a space in
// it does not split it: "/my data/Resource" becomes "/my data/Resource/CMap" inside quotes.
std::string BuildEngineConfigText(const QString& resourceFolder) {
  std::string cmap = "\"" + QString(resourceFolder).replace('\\', '/').toStdString() + "/CMap\"";
  std::string text = "toUnicodeDir\t" + cmap + "\n";
  for (const char* collection : {"Adobe-Korea1", "Adobe-Japan1", "Dalmori-HWP2002", "Adobe-CNS1", "Adobe-GB1"})
    text += std::string("cMapDir\t") + collection + "\t" + cmap + "\n";
  text += "minLineWidth\t0.5\n";
  return text;
}

QString EngineConfigFileName(std::int64_t processId) {
  // Pads to at least four hex digits and grows beyond that: process 255 gives "velto-00ff.cfg" and
  // 70000 gives "velto-11170.cfg". The process id keeps two running programs from overwriting each
  // other's file.
  return QString::asprintf("velto-%04llx.cfg", static_cast<unsigned long long>(processId));
}

QString LoginName() {
  // Asks for the effective user. The record belongs to the C library and a later call may
  // overwrite it, so the name is copied into a QString at once.
  const struct passwd* user = ::getpwuid(::geteuid());
  return user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QString();
}

int InitEngineEnvironment(const QString& dataFolder, const QString& programFolder, double screenDpi,
                          const QString& startupScript) {
  // The engine's own temporary files (spill files, object streams of a save, encryption) go to our private folder,
  // and its home is the data folder; both are refreshed by every caller.
  setTempDir(CStringToUtf8(GetAppTempDir()));
  setHomeDir(CStringToUtf8(dataFolder));
  // Engine parameters that already exist are kept, and then the configuration, fonts and
  // preferences below are skipped.
  if (environmentUsers == 0 && !globalParams) {
    QString path = dataFolder + "/" + EngineConfigFileName(::getpid());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::string text = BuildEngineConfigText(resourceFolderOf(dataFolder));
      file.write(text.data(), static_cast<qint64>(text.size()));
      file.close();
    }
    // The file must be closed by now, so that its buffered text is on disk when the constructor is
    // given the path. If it could not be written, the parameters are still created, with a path
    // that may name no file.
    globalParams = new GlobalParams(QFile::encodeName(path).constData());
    QFile::remove(path);
    setErrorCallback(&ReportEngineError);
    setUpBaseFonts(dataFolder, programFolder);
    LoadViewPreferences(ViewPreferences::instance(), velto::platform::SettingsStore::application(), screenDpi);
  }
  // Tested apart from the block above, because the script host has to start even when the engine
  // parameters were there before.
  if (environmentUsers == 0) {
    InitScriptEngine(startupScript);
    ConfigureScriptEngine(QString(), QString(), LoginName(), QString());
  }
  // Raised last, since both tests above rely on the count still being zero for the first caller.
  ++environmentUsers;
  return 1;
}

void ReleaseEngineEnvironment() {
  if (--environmentUsers > 0) return;
  // Preferences are written and synced before the engine parameters and the script host go away.
  SaveViewPreferences(ViewPreferences::instance(), velto::platform::SettingsStore::application());
  (void)velto::platform::SettingsStore::application().sync();
  delete globalParams;
  globalParams = nullptr;
  ShutdownScriptEngine();
}

int EnvironmentUserCount() { return environmentUsers; }

// Category index 1, position 120 and message "bad token" give "Syntax Error (120): bad token" and
// a line break. A negative position leaves out the parentheses, and an index outside the table
// reads "Error".
std::string FormatEngineError(ErrorCategory category, std::int64_t position, std::string_view message) {
  int index = static_cast<int>(category);
  std::string text = index >= 0 && index < 8 ? kCategoryNames[index] : "Error";
  if (position >= 0) text += " (" + std::to_string(position) + ")";
  text += ": ";
  text += message;
  text += "\n";
  return text;
}

void ReportEngineError(ErrorCategory category, std::int64_t position, std::string_view message) {
  if (category != ErrorCategory::Internal) return;
  std::string text = FormatEngineError(category, position, message);
  std::lock_guard lock(sinkMutex());
  // The sink runs on the raising thread with the mutex held. It must not install another sink or
  // raise an internal error itself, as the mutex is not recursive.
  if (sink()) sink()(QString::fromStdString(text));
}

void SetEngineErrorSink(std::function<void(const QString&)> s) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(s);
}

bool ReadSettingInt(const QString& name, int& value) {
  std::optional<velto::platform::SettingValue> v =
      velto::platform::SettingsStore::application().value(SettingsKeyPath, name);
  if (!v) return false;
  // A value of another kind leaves the caller's variable untouched although the result is true, so
  // the variable needs a default beforehand.
  if (const std::uint32_t* n = std::get_if<std::uint32_t>(&*v)) value = static_cast<int>(*n);
  return true;
}

std::optional<QString> ReadSettingString(const QString& name) {
  std::optional<velto::platform::SettingValue> v =
      velto::platform::SettingsStore::application().value(SettingsKeyPath, name);
  if (!v) return std::nullopt;
  const QString* text = std::get_if<QString>(&*v);
  return text ? *text : QString();
}

bool WriteSettingInt(const QString& name, int value) {
  // The store holds unsigned numbers. A negative value survives the round trip: -1 is stored as
  // 4294967295 and ReadSettingInt casts it back to -1.
  velto::platform::SettingsStore::application().setValue(SettingsKeyPath, name, static_cast<std::uint32_t>(value));
  return true;
}

bool WriteLanguageSetting(const QString& language) {
  velto::platform::SettingsStore::application().setValue(SettingsKeyPath, "Lang", language);
  return true;
}

int OpenUrlInHtmlBrowser(const QString& url) { return velto::platform::DesktopOpener::open(url) ? 1 : 0; }
