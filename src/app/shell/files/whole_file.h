#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A whole file's bytes, or none when it cannot be read. Whole files are written by the platform's
// writeFileAtomically.
std::optional<QByteArray> ReadWholeFile(const QString& path);
