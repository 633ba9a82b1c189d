/*
 * Builds the dialog's starting options in layers: member defaults, then the program's settings,
 * then the skin's print file when both skin files open. The skin's image, fitting and
 * print-to-file keys fall back to the value already held, so ReadSettings has to run before
 * ReadSkinPrintFile.
 */
#include "app/shell/print_dialog/print_dialog_options.h"

#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/core/startup/engine_environment.h"
#include "platform/ini/ini_file.h"

namespace {

// The variable is used only after a successful read, so whatever a failed read leaves in it cannot
// replace the fallback.
int settingOr(const char* name, int fallback) {
  int value = fallback;
  return ReadSettingInt(QString::fromLatin1(name), value) ? value : fallback;
}

bool flag(const velto::platform::IniFile& file, const char* section, const char* key, bool fallback) {
  return file.intOr(section, key, fallback ? 1 : 0) != 0;
}

}  // namespace

PrintDialogOptions PrintDialogOptions::Load() {
  PrintDialogOptions options;
  options.ReadSettings();
  if (std::unique_ptr<SkinProfile> skin = OpenSkinProfile(SkinFileName)) {
    const QString printFile = skin->valueOr("Skin", "Print");
    if (!printFile.isEmpty()) {
      if (std::unique_ptr<SkinProfile> print = OpenSkinProfile(printFile)) options.ReadSkinPrintFile(*print);
    }
  }
  // The skin can switch a feature off after the settings switched its use on: with fitEnabled read
  // as 0 and no "Apply" key, fitApply is still true until this call clears it.
  options.Settle();
  return options;
}

void PrintDialogOptions::ReadSettings() {
  printToFileEnabled = settingOr("PrintToFile_Enable", 1) != 0;
  fitEnabled = settingOr("PrintAutoFit_Enable", 1) != 0;
  fitApply = settingOr("PrintAutoFit_Apply", 1) != 0;
  autoRotateEnabled = settingOr("PrintAutoRotate_Enable", 1) != 0;
  autoRotateApply = settingOr("PrintAutoRotate_Apply", 1) != 0;
  rangeEnabled = settingOr("PrintRange_Enable", 1) != 0;
  asImageEnabled = settingOr("PrintAsImage_Enable", 1) != 0;
  asImageApply = settingOr("PrintAsImage_Apply", 0) != 0;
  asImageDpi = settingOr("PrintAsImage_DPI", 600);
  // Settling here also shapes the skin's fallbacks: if the settings disable image printing, a skin
  // that enables it without an "Apply" key starts with it off.
  Settle();
}

void PrintDialogOptions::ReadSkinPrintFile(const velto::platform::IniFile& file) {
  duplexEnabled = flag(file, "Duplex", "Enable", false);
  if (duplexEnabled) {
    duplexDirection = file.intOr("Duplex", "Direction", 2);
    // Values other than 2 and 3 become 2, so 1 or 7 in the file means the long edge.
    if (duplexDirection != 2 && duplexDirection != 3) duplexDirection = 2;
    duplexDefault = file.intOr("Duplex", "AutoSet", 1);
  }
  copiesEnabled = flag(file, "Copies", "Enable", true);
  copiesMaximum = file.intOr("Copies", "Max", -1);
  infoMessage = file.valueOr("InfoMessage", "Msg");
  // The file spells a line break as a backslash followed by n; this turns the pair into a real
  // one.
  infoMessage.replace("\\n", "\n");
  asImageEnabled = flag(file, "PrintAsImage", "Enable", asImageEnabled);
  asImageApply = asImageEnabled && flag(file, "PrintAsImage", "Apply", asImageApply);
  asImageDpi = file.intOr("PrintAsImage", "DPI", asImageDpi);
  fitEnabled = flag(file, "PrintAutoFit", "Enable", fitEnabled);
  fitApply = flag(file, "PrintAutoFit", "Apply", fitApply);
  printToFileEnabled = flag(file, "PrintToFile", "Enable", printToFileEnabled);
}

void PrintDialogOptions::Settle() {
  if (!asImageEnabled) asImageApply = false;
  if (!fitEnabled) fitApply = false;
}
