/*
 * Checks the code that sets up the PDF engine for the program, with the text, version, settings
 * and browser helpers around it. Much of the tested state is process-wide: string loader,
 * application version, error sink, settings store, opener program and globalParams. A test that
 * changes one puts the old value back or clears it at its end, so that later tests find what they
 * expect. The engine settings are counted by user: the first InitEngineEnvironment builds them, a
 * later one shares them, and the last release destroys them.
 */
#include "book/core/startup/engine_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "book/core/environment/resource_strings.h"
#include "book/core/environment/text_helpers.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/tempfiles/temp_folders.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/security/book_services.h"
#include "engine/graphics/font/config/global_params.h"
#include "platform/desktop/desktop_opener.h"
#include "platform/settings/settings_store.h"

namespace {

QString decode(std::initializer_list<std::uint8_t> bytes) {
  std::vector<std::uint8_t> v(bytes);
  return DecodeTextBytes(v);
}

TEST(TextHelpers, DecodeTextBytesByMark) {
  EXPECT_EQ(decode({0xfe, 0xff, 0x00, 0x41}), QString("A"));
  // Little-endian this time; the odd last byte 0x42 has no partner and is dropped.
  EXPECT_EQ(decode({0xff, 0xfe, 0x41, 0x00, 0x42}), QString("A"));
  // The text ends at the zero byte, so the A after it is lost.
  EXPECT_EQ(decode({0xef, 0xbb, 0xbf, 0xc3, 0xa9, 0x00, 0x41}), QString::fromUtf8("\xc3\xa9"));
  // Without a mark the bytes are PDFDocEncoding, and both CR LF and a lone CR become a line feed.
  EXPECT_EQ(decode({0x41, 0x0d, 0x0a, 0x42, 0x0d, 0x43}), QString("A\nB\nC"));
  // Two bytes are too few for the UTF-8 mark: they are PDFDocEncoding.
  EXPECT_EQ(decode({0xef, 0xbb}), QString::fromUtf8("\xc3\xaf\xc2\xbb"));
  EXPECT_EQ(decode({0x80, 0xa0, 0x18}), QString::fromUtf16(u"\u2022\u20ac\u02d8"));
  EXPECT_EQ(decode({}), QString());
}

TEST(ResourceStrings, TextsInTheProgramsLanguageAndTheVersion) {
  const ResourceStringLoader previous = setResourceStringLoader(
      [](int id) { return id == 58 ? std::u16string(u"\uac80\uc0c9 \ub05d") : std::u16string(); });
  EXPECT_EQ(LoadResString(58), QString::fromUtf16(u"\uac80\uc0c9 \ub05d"));
  EXPECT_EQ(LoadResString(59), QString());
  setResourceStringLoader(previous);

  const QString saved = QCoreApplication::applicationVersion();
  QCoreApplication::setApplicationVersion(QString());
  EXPECT_EQ(GetModuleVersionText(), QString());
  QCoreApplication::setApplicationVersion("3.1.7");
  // Commas replace the dots, and missing parts are filled with 0 up to four.
  EXPECT_EQ(GetModuleVersionText(), "3,1,7,0");
  QCoreApplication::setApplicationVersion(saved);
}

TEST(TextHelpers, SplitStringAtDelimiters) {
  // Each character of the second argument is a delimiter, and the whole run " = " between the
  // parts is skipped.
  EXPECT_EQ(SplitString("key = value", " ="), std::make_pair(QString("key"), QString("value")));
  EXPECT_EQ(SplitString("alone", " ="), std::make_pair(QString("alone"), QString()));
  EXPECT_EQ(SplitString("", " ="), std::make_pair(QString(), QString()));
}

TEST(EngineEnvironment, ErrorTextsAndConfiguration) {
  EXPECT_EQ(FormatEngineError(ErrorCategory::SyntaxError, 120, "bad"), "Syntax Error (120): bad\n");
  EXPECT_EQ(FormatEngineError(ErrorCategory::Internal, -1, "oops"), "Internal Error: oops\n");

  std::vector<QString> shown;
  SetEngineErrorSink([&](const QString& text) { shown.push_back(text); });
  ReportEngineError(ErrorCategory::SyntaxError, 120, "bad");
  ReportEngineError(ErrorCategory::Internal, -1, "oops");
  SetEngineErrorSink({});
  // Of the two reports just the internal one reaches the sink; the syntax error is dropped before
  // it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Internal Error: oops\n");

  std::string text = BuildEngineConfigText("/home/a/.local/share/velto/Resource");
  EXPECT_EQ(text.substr(0, text.find('\n')), "toUnicodeDir\t\"/home/a/.local/share/velto/Resource/CMap\"");
  EXPECT_NE(text.find("cMapDir\tAdobe-Korea1\t\"/home/a/.local/share/velto/Resource/CMap\"\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "minLineWidth\t0.5\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
  // 172 is 0xac, padded to four hex digits.
  EXPECT_EQ(EngineConfigFileName(172), "velto-00ac.cfg");
}

TEST(EngineEnvironment, BuiltOnceLeavesNoFileAndLastReleaseTearsDown) {
  // The test counts from zero users and ends with none, so it cannot share settings that something
  // else made.
  if (globalParams) GTEST_SKIP() << "the engine settings already exist in this process";
  QTemporaryDir data;
  ASSERT_TRUE(QDir(data.path()).mkpath("Resource/CMap"));
  auto store = std::make_shared<velto::platform::SettingsStore>(data.path() + "/settings");
  // Stored before the first init, so that the 7 can turn up in ViewPreferences further down.
  store->setValue(SettingsKeyPath, "PageMargin", std::uint32_t{7});
  velto::platform::SettingsStore::setApplication(store);
  EXPECT_EQ(InitEngineEnvironment(data.path(), data.path()), 1);
  GlobalParams* built = globalParams;
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(InitEngineEnvironment(data.path(), data.path()), 1);
  EXPECT_EQ(globalParams, built);
  EXPECT_EQ(EnvironmentUserCount(), 2);
  // The settings are read from a file named after the process, which is gone again once they are
  // built.
  EXPECT_FALSE(QFile::exists(data.path() + "/" + EngineConfigFileName(::getpid())));
  ASSERT_FALSE(globalParams->getToUnicodeDirs().empty());
  EXPECT_EQ(std::string(globalParams->getToUnicodeDirs()[0].getCString()),
            (data.path() + "/Resource/CMap").toStdString());
  // The base fonts are looked for where the archive puts them, in the case it uses.
  const std::vector<GString> fontDirs = globalParams->getFontDirs();
  EXPECT_NE(std::find(fontDirs.begin(), fontDirs.end(), GString((data.path() + "/Resource/Fonts").toStdString())),
            fontDirs.end());
  // The engine's temporary files go to the private folder, not to the root of the file system.
  EXPECT_EQ(getTempDir().str(), GetAppTempDir().toStdString());
  EXPECT_EQ(getHomeDir().str(), data.path().toStdString());

  ReleaseEngineEnvironment();
  EXPECT_EQ(globalParams, built);
  EXPECT_EQ(ViewPreferences::instance().pageMargin, 7);
  ReleaseEngineEnvironment();
  EXPECT_EQ(globalParams, nullptr);
  // The last release saves the preferences.
  EXPECT_TRUE(QFile::exists(data.path() + "/settings"));
  velto::platform::SettingsStore::setApplication(nullptr);
}

TEST(EngineEnvironment, SettingsReadBackByKind) {
  QTemporaryDir dir;
  auto store = std::make_shared<velto::platform::SettingsStore>(dir.path() + "/settings");
  velto::platform::SettingsStore::setApplication(store);
  int value = 5;
  EXPECT_FALSE(ReadSettingInt("Zoom", value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(WriteSettingInt("Zoom", 150));
  EXPECT_TRUE(ReadSettingInt("Zoom", value));
  EXPECT_EQ(value, 150);
  // A setting of another kind gives an empty string, a missing one no value at all, so a caller
  // can tell them apart.
  EXPECT_EQ(ReadSettingString("Zoom"), QString());
  EXPECT_EQ(ReadSettingString("Lang"), std::nullopt);
  EXPECT_TRUE(WriteLanguageSetting("ko"));
  EXPECT_EQ(ReadSettingString("Lang"), QString("ko"));
  value = 1;
  EXPECT_TRUE(ReadSettingInt("Lang", value));
  EXPECT_EQ(value, 1);  // another kind leaves it
  velto::platform::SettingsStore::setApplication(nullptr);
}

}  // namespace

namespace {

TEST(EngineEnvironment, BrowserGetsTheAddressAsOneArgument) {
  QTemporaryDir dir;
  QString script = dir.path() + "/opener", record = dir.path() + "/args";
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // printf repeats its format for each argument, so the record holds the argument count and then
  // the arguments, each followed by a bar.
  f.write(("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record + "'\n").toUtf8());
  // Closed before it is run, as Linux refuses to execute a file that is open for writing.
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QString saved = velto::platform::DesktopOpener::program();
  velto::platform::DesktopOpener::setProgram(script);
  // A shell would split this at the space, ; and & and run touch x and id; the check for a file x
  // below shows whether one saw it.
  const QString url = "http://example.org/a?b=1;touch x&c=$(id)";
  EXPECT_NE(OpenUrlInHtmlBrowser(url), 0);
  velto::platform::DesktopOpener::setProgram(saved);
  // The opener is a process of its own, so its record is awaited for about 100 * 20 ms = 2 s at
  // most.
  for (int i = 0; i < 100 && !QFile::exists(record); ++i) ::usleep(20000);
  QFile r(record);
  ASSERT_TRUE(r.open(QIODevice::ReadOnly));
  // One argument, whole (the opener may only normalise the address).
  EXPECT_EQ(r.readAll().toStdString(), ("1|" + velto::platform::DesktopOpener::argumentFor(url) + "|").toStdString());
  EXPECT_FALSE(QFile::exists("x"));
}

}  // namespace
