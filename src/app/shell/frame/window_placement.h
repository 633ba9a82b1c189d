#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace velto::app {

// A window's place on the screen as it is stored between runs: its show state, and its rectangle while neither
// maximised nor minimised. The stored form is 44 bytes in a fixed order (little-endian 32-bit fields: length,
// flags, show state, minimised position, maximised position, normal rectangle as left, top, right, bottom), written
// as 88 upper-case hexadecimal digits.
struct WindowPlacement {
  static constexpr int kSize = 44;
  static constexpr std::uint32_t kShowNormal = 1;
  static constexpr std::uint32_t kShowMinimized = 2;
  static constexpr std::uint32_t kShowMaximized = 3;

  std::uint32_t flags = 0;
  std::uint32_t showCmd = kShowMaximized;
  QPoint minPosition{-1, -1};
  QPoint maxPosition{-1, -1};
  QRect normal;

  QByteArray toBytes() const;
  // None unless there are exactly 44 bytes.
  static std::optional<WindowPlacement> fromBytes(const QByteArray& bytes);
  QString toHex() const;
  // None unless the text decodes to exactly 44 bytes; an odd last digit is dropped.
  static std::optional<WindowPlacement> fromHex(const QString& text);

  // The window's state and normal rectangle now.
  static WindowPlacement of(const QWidget& window);
  // Moves the window to the normal rectangle, then shows it in the stored state.
  void applyTo(QWidget& window) const;
};

// The frame's placement under "<profile>/WindowPalcement" (spelled so: stored records use the name), value
// "MainFrame".
bool SaveWindowPlacement(const QString& profileKey, const WindowPlacement& placement);
std::optional<WindowPlacement> LoadWindowPlacement(const QString& profileKey);

}  // namespace velto::app
