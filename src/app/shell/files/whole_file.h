#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A whole file's bytes, or none when it cannot be read; and the bytes written as the file's whole content, beside
// the file first and then in its place.
std::optional<QByteArray> ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
