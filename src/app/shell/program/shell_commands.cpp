#include "app/shell/program/shell_commands.h"

#include "toolkit/core/resource/id_names.h"

namespace shell_command {

void RegisterNames() {
  using velto::toolkit::IdNames;
  IdNames::Register("ID_FILE_NEW", kFileNew);
  IdNames::Register("ID_FILE_OPEN", kFileOpen);
  IdNames::Register("ID_FILE_CLOSE", kFileClose);
  IdNames::Register("ID_FILE_SAVE", kFileSave);
  IdNames::Register("ID_FILE_SAVE_AS", kFileSaveAs);
  IdNames::Register("ID_FILE_PRINT_SETUP", kFilePrintSetup);
  IdNames::Register("ID_FILE_PRINT", kFilePrint);
  IdNames::Register("ID_APP_ABOUT", kAppAbout);
  IdNames::Register("ID_APP_EXIT", kAppExit);
  for (int i = 0; i < kRecentFileCount; ++i) {
    IdNames::Register(QStringLiteral("ID_FILE_MRU_FILE%1").arg(i + 1), kRecentFile1 + i);
  }
  IdNames::Register("ID_FILE_OPEN2", kFileOpenAlternate);
  IdNames::Register("ID_FILE_SAVE2", kFileSaveAlternate);
  IdNames::Register("ID_FILE_RELOAD", kFileReload);
  IdNames::Register("ID_FILE_REVERT", kFileRevert);
  IdNames::Register("ID_FILE_SAVE_COPY_REOPEN", kFileSaveCopyAndReopen);
  IdNames::Register("ID_FILE_ADD_SECURITY", kFileAddSecurity);
  IdNames::Register("ID_FILE_REMOVE_SECURITY", kFileRemoveSecurity);
  IdNames::Register("ID_FILE_EXPORT_TIFF", kFileExportTiff);
}

}  // namespace shell_command
