// What the fuzzers of the book's readers share: Qt started once without a display, and a scratch folder for the
// readers that take a file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace fuzz {

inline void StartQt() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// The scratch folder, removed when the fuzzer ends.
inline QString ScratchFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// Writes the bytes to the path, replacing what was there.
inline bool WriteFile(const QString& path, std::string_view bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline std::string_view View(const std::uint8_t* bytes, std::size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// The input's first line, as UTF-8 text, and the bytes after it; none without a line break.
inline std::optional<std::pair<QString, std::string_view>> SplitFirstLine(std::string_view input) {
  const std::size_t end = input.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  return std::pair(QString::fromUtf8(input.data(), static_cast<qsizetype>(end)), input.substr(end + 1));
}

}  // namespace fuzz
