#pragma once

#include <QString>

namespace velto::platform {
class IniFile;
}

// What the print dialog offers and how it starts, from the program's settings and then the current skin's print
// settings file (named by key "Print" of section "Skin" in the skin's settings file), which may narrow or widen it.
struct PrintDialogOptions {
  bool printToFileEnabled = true;
  bool fitEnabled = true;
  bool fitApply = true;
  bool autoRotateEnabled = true;
  bool autoRotateApply = true;
  bool rangeEnabled = true;
  bool asImageEnabled = true;
  bool asImageApply = false;
  int asImageDpi = 600;
  bool duplexEnabled = false;
  int duplexDirection = 2;  // the duplex value that "on" means: 2 long edge, 3 short edge
  int duplexDefault = 1;    // 1 on, 0 off when a printer is chosen; below 0 the printer's own choice stays
  bool copiesEnabled = true;
  int copiesMaximum = -1;  // 0 or less: as many as the printer takes
  QString infoMessage;     // shown under the dialog's controls

  // The settings and the skin of this run.
  static PrintDialogOptions Load();
  // The program's settings values ("PrintToFile_Enable", "PrintAutoFit_Apply", ...).
  void ReadSettings();
  // A skin's print settings file.
  void ReadSkinPrintFile(const velto::platform::IniFile& file);
  // Apply flags are off where their feature is not offered.
  void Settle();
};
