#pragma once

#include <QString>

// The name of the skin settings file.
inline const QString SkinFileName = QStringLiteral("VeltoReader.skn");

// Where skins live and which one is current. A skin is one settings file in the per-user skin folder plus the
// bitmaps it names, in the same folder. The state is the process's and is used on the GUI thread only.
class SkinLocation {
 public:
  // The per-user skin folder; empty until the program sets it at start-up.
  static QString& folder();
  // The current skin's settings file name inside the folder; empty for no skin.
  static QString& fileName();
  // folder() + "/" + name.
  static QString pathOf(const QString& name);
};

// The per-user skin folder below the user's data folder, created when missing and filled from the shared and the
// program's skin folders (UpdateUserSkinFolder). Empty when the user's data folder cannot be determined.
QString GetUserSkinFolder(const QString& programFolder);

// Copies the skin files of every user's data folder, then of the program's "Resource/Image" folder, into the user's
// skin folder. Only one process at a time fills it: one that finds another at work copies nothing. The number of
// files copied.
int UpdateUserSkinFolder(const QString& programFolder, const QString& userSkinFolder);

// Copies each file of the source folder (not its subfolders) that the destination lacks, holds empty or holds in an
// older version. The number of files copied; 0 when both name the same folder.
int CopyNewerSkinFiles(const QString& sourceFolder, const QString& destinationFolder);

// An "http://" or "https://" address downloads the skin it names and makes it current; any other text, an empty
// one too, becomes the current settings file name.
void SetSkinLocation(const QString& location);
void SetSkinLocation(int stringId);
