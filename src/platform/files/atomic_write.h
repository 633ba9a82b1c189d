#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace velto::platform {

// Writes all `size` bytes to the open file descriptor, going on after short and interrupted writes. False, with
// errno telling why, when a write fails.
[[nodiscard]] bool writeFully(int fd, const void* data, std::size_t size);

// Replaces the file at `path` with `bytes` so that a reader sees either the old or the new content, never a mix:
// the bytes go to a file beside the target, reach the disk, and then take its name. A file that is replaced keeps its
// permissions; a read-only one is refused (errno EACCES) and a new one is readable by its owner alone. False, with
// the target as it was, when anything fails.
// The engine's FileReplacement does the same for documents; neither can serve the other, because the engine links
// no Qt and the platform does not link the engine.
[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Copies the file at `source` over `target` in the same way, block by block. On failure the target is as it was,
// nothing is left beside it, and `error` (when given) holds the system's text of what went wrong. A target that is
// the source itself (the same device and inode) is refused, as copying a file onto itself can only lose it.
[[nodiscard]] bool copyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace velto::platform
