#pragma once

#include <QString>

// Whether a file or a folder of that name exists, for the File Open command's check of a typed name.
bool FileExists(const QString& path);
