/*
 * Answers false for an empty path before the file system is asked.
 */
#include "app/view/text_tool/file_exists.h"

#include <QFileInfo>

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }
