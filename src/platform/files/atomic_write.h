#pragma once

#include <QByteArray>
#include <QString>

namespace velto::platform {

// Replaces the file at `path` with `bytes` so that a reader sees either the old or the new content, never a mix:
// the bytes go to a file beside the target, reach the disk, and then take its name.
// The engine's FileReplacement does the same for documents; neither can serve the other, because the engine links
// no Qt and the platform does not link the engine.
[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace velto::platform
