#pragma once

#include "platform/command/command_event.h"

// The commands that the application and its document carry out. The numbers are the program's long-standing ones;
// menus, tool bars and shortcuts refer to them through these names.
namespace shell_command {
using velto::platform::CommandId;

inline constexpr CommandId kFileNew = 57600;
inline constexpr CommandId kFileOpen = 57601;
inline constexpr CommandId kFileClose = 57602;
inline constexpr CommandId kFileSave = 57603;
inline constexpr CommandId kFileSaveAs = 57604;
inline constexpr CommandId kFilePrintSetup = 57606;
inline constexpr CommandId kFilePrint = 57608;
inline constexpr CommandId kAppAbout = 57664;
inline constexpr CommandId kAppExit = 57665;
// The first of the four recent-file entries; the others follow it.
inline constexpr CommandId kRecentFile1 = 57616;
inline constexpr int kRecentFileCount = 4;
// A second Open and a second Save, kept for the tool bars that carry them.
inline constexpr CommandId kFileOpenAlternate = 301;
inline constexpr CommandId kFileSaveAlternate = 302;
inline constexpr CommandId kFileReload = 33277;
inline constexpr CommandId kFileRevert = 33502;
inline constexpr CommandId kFileSaveCopyAndReopen = 33501;
inline constexpr CommandId kFileAddSecurity = 33415;
inline constexpr CommandId kFileRemoveSecurity = 33416;
inline constexpr CommandId kFileExportTiff = 33503;

// Registers the names above for the resource files.
void RegisterNames();
}  // namespace shell_command
