#pragma once

#include <QString>

// Whether two paths name one file: the same device and inode when both exist, else the same absolute path. Paths
// are case-sensitive, so a.pdf and A.pdf are two files unless the file system says otherwise.
bool IsSameFile(const QString& a, const QString& b);
