#pragma once

#include <QString>

// True for a name that stays inside the skin folder: not empty, no path separator, not "." or "..". Names from an
// address or from a downloaded settings file are used only when they pass.
bool IsPlainSkinFileName(const QString& name);

// Downloads the skin settings file at the address into the skin folder, unless it is there already, then every
// image it and its sub-skins name. With makeCurrent, a complete skin becomes the current one. 1 when the settings
// file and every image it names are present and valid, else 0; files fetched before a failure stay.
int LoadSkinFromUrl(const QString& address, bool makeCurrent);

// Makes sure the skin folder holds the named image, valid: an existing file named by its own digest is kept,
// anything else is fetched from baseAddress + name. 1 when the file is present and valid (also for an empty name),
// else 0.
int FetchSkinFile(const QString& name, const QString& baseAddress);
