/*
 * Captures a window's placement, restores it, and converts it to and from the hexadecimal text
 * kept in the settings. Saving runs from the fields to bytes to text; loading runs the other way
 * and ends in fromBytes, whose length check decides whether there is a placement at all. toBytes
 * and fromBytes must therefore agree on the field order.
 */
#include "app/shell/frame/window_placement.h"

#include <QWidget>
#include <QtEndian>

#include "platform/settings/settings_store.h"

namespace velto::app {

namespace {

const QString kSection = QStringLiteral("WindowPalcement");
const QString kValue = QStringLiteral("MainFrame");

void put(QByteArray& out, std::int32_t value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

// Takes a field number, not a byte offset: field 7 starts at byte 28. It checks no bounds, so
// fromBytes tests the size first; the last field, 10, ends exactly at byte 44.
std::int32_t get(const QByteArray& in, int field) {
  return qFromLittleEndian<std::int32_t>(in.constData() + field * 4);
}

int hexDigit(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  // Any other character counts as 0, so such text is not rejected here; only its length can make
  // fromHex answer none.
  return 0;
}

}  // namespace

QByteArray WindowPlacement::toBytes() const {
  QByteArray out;
  put(out, kSize);
  put(out, static_cast<std::int32_t>(flags));
  put(out, static_cast<std::int32_t>(showCmd));
  put(out, minPosition.x());
  put(out, minPosition.y());
  put(out, maxPosition.x());
  put(out, maxPosition.y());
  // The stored rectangle is exclusive at its right and bottom.
  put(out, normal.left());
  put(out, normal.top());
  // QRect::right() is left + width - 1, so the edge is computed from the width instead. A left of
  // 100 and a width of 800 store 900, and fromBytes gets 900 - 100 = 800 back.
  put(out, normal.left() + normal.width());
  put(out, normal.top() + normal.height());
  return out;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray& bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  WindowPlacement placement;
  placement.flags = static_cast<std::uint32_t>(get(bytes, 1));
  placement.showCmd = static_cast<std::uint32_t>(get(bytes, 2));
  placement.minPosition = {get(bytes, 3), get(bytes, 4)};
  placement.maxPosition = {get(bytes, 5), get(bytes, 6)};
  const int left = get(bytes, 7), top = get(bytes, 8);
  placement.normal = QRect(left, top, get(bytes, 9) - left, get(bytes, 10) - top);
  return placement;
}

QString WindowPlacement::toHex() const { return QString::fromLatin1(toBytes().toHex().toUpper()); }

std::optional<WindowPlacement> WindowPlacement::fromHex(const QString& text) {
  QByteArray bytes;
  for (qsizetype i = 0; i + 1 < text.size(); i += 2)
    bytes.append(static_cast<char>(hexDigit(text[i]) * 16 + hexDigit(text[i + 1])));
  return fromBytes(bytes);
}

WindowPlacement WindowPlacement::of(const QWidget& window) {
  WindowPlacement placement;
  placement.showCmd = window.isMaximized() ? kShowMaximized : window.isMinimized() ? kShowMinimized : kShowNormal;
  // For a maximised window geometry() would give the maximised rectangle, so the normal one is
  // preferred whenever it is valid. The flags and the two positions keep their defaults.
  placement.normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  return placement;
}

void WindowPlacement::applyTo(QWidget& window) const {
  // A rectangle that is not valid, such as the default one, leaves the window where it is; the
  // state is still applied.
  if (normal.isValid()) window.setGeometry(normal);
  switch (showCmd) {
    case kShowMaximized:
      window.setWindowState(Qt::WindowMaximized);
      break;
    case kShowMinimized:
      window.setWindowState(Qt::WindowMinimized);
      break;
    // Any stored state other than the two above, known or not, shows the window as normal.
    default:
      window.setWindowState(Qt::WindowNoState);
      break;
  }
}

bool SaveWindowPlacement(const QString& profileKey, const WindowPlacement& placement) {
  platform::SettingsStore& settings = platform::SettingsStore::application();
  settings.setValue(profileKey + "/" + kSection, kValue, placement.toHex());
  return settings.sync();
}

std::optional<WindowPlacement> LoadWindowPlacement(const QString& profileKey) {
  const QString text = platform::SettingsStore::application().textOr(profileKey + "/" + kSection, kValue);
  return WindowPlacement::fromHex(text);
}

}  // namespace velto::app
