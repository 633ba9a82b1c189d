#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/ini/ini_file.h"

// The settings file of a skin, read fresh by every look-up: no settings file stays open.
using SkinProfile = velto::platform::IniFile;

// The named settings file of the skin folder; null when it does not exist.
std::unique_ptr<SkinProfile> OpenSkinProfile(const QString& name);
std::unique_ptr<SkinProfile> OpenSkinProfile(int stringId);

// A bitmap of the skin folder. Null for an empty name, a load failure, or a file whose name is not the digest of
// its content: a skin carries only the images it was built with.
QImage LoadSkinImageFile(const QString& name);
QImage LoadSkinImageFile(int stringId);

// The logo of a window ("Splash", "FullScreen", ...) in the current skin, or null.
QImage LoadSkinLogoImage(const QString& windowName);

// The current skin's home page address, accepted only when the skin also holds the digest of it; else empty.
QString GetSkinHomePageUrls();

// The current skin's replacement for a user-interface text; empty without a skin or replacement.
QString GetSkinString(const QString& name);

// The numbers 1 to count, ascending, for which prefix followed by the number in two or more digits ("01") is among
// the names (compared without case). A count read from a settings file can be far larger than what the file
// defines; only what it defines is visited.
std::vector<int> NumbersNamedUpTo(const QStringList& names, const QString& prefix, int count);
