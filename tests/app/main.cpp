#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_strings.h"
#include "platform/settings/settings_store.h"
#include "toolkit/core/globals/toolkit_globals.h"

// The program's widget tests need an application object, and their settings go to a folder of their own.
int main(int argc, char** argv) {
  // As in the program: the HTML player's web engine, loaded later, shares its drawing contexts. Its renderers
  // refuse to run sandboxed for the administrator, as whom tests may run.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  QTemporaryDir settings;
  velto::platform::SettingsStore::setApplication(
      std::make_shared<velto::platform::SettingsStore>(settings.filePath("settings.conf")));
  velto::toolkit::InitToolkitGlobals();
  shell_command::RegisterNames();
  shell_string::RegisterNames();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
