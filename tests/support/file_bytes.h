#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <string>

// The whole file's bytes; empty when it cannot be read.
inline std::string readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Writes the bytes as the whole file; a failure fails the test.
inline void writeAll(const QString& path, const std::string& bytes) {
  QFile file(path);
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  if (!written) ADD_FAILURE() << "cannot write " << path.toStdString();
}
