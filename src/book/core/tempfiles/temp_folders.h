#pragma once

#include <QString>

// Where a process and its documents keep their temporary files, and the keys that name documents in caches.

// The program's temporary folder: one per user (mode 0700) under the system's temporary path, made on the first
// call and kept for the process. A folder of that name that is a symbolic link or another user's is never used; a
// fresh, uniquely named one takes its place. Empty when no folder can be made. The first call comes from the GUI
// thread at start-up, before any worker exists.
QString GetAppTempDir();

// For tests: the folder GetAppTempDir finds or makes under `base`.
QString MakeUserTempDir(const QString& base);

// The 32 upper-case hexadecimal digits that name a path or an address in caches: the MD5 digest of its text as
// UTF-16LE. Addresses ("http://", "https://") fold their case; a local path keeps its case (paths are
// case-sensitive) and, when something exists there, is followed by its modification time, so a changed file gets a
// new key.
QString MakeUrlCacheFileName(const QString& pathOrUrl);

// A new folder for one open document inside the temporary folder, named after the key, the process and the thread.
// A file of that name is removed first. Empty when the folder cannot be made.
QString MakeDocumentCacheFolder(const QString& name);
// The same inside `parent`.
QString MakeDocumentCacheFolderIn(const QString& parent, const QString& name);

// Removes everything inside the folder, which itself stays. Symbolic links are removed, never followed. A path of
// four characters or fewer is refused (0), as it would be a root; else 1.
int DeleteFolderTree(const QString& folder);

// A path in the program's temporary folder named after a file path or an address (its cache name), with the suffix
// (may be empty) appended. Nothing is made on disk.
QString GetCacheFilePath(const QString& nameOrUrl, const QString& suffix);

// The path of a new empty file of a unique name in the program's temporary folder, which this call creates; empty
// when no file could be made.
QString MakeTempCopyPath();
