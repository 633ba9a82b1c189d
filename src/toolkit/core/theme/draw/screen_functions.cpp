/*
 * Finds the screen nearest to a point, rectangle or widget, pulls rectangles back onto it,
 * measures text and prepares clipping for painters. The monitor lookups share nearestScreen and
 * infoOf, and stat_AlignRectToMonitor builds on them. The wheel setting is kept here, but the flag
 * that says whether it is current lives in the paint manager holder, which clears it when
 * settings, display or theme change.
 */
#include "toolkit/core/theme/draw/screen_functions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include "toolkit/core/theme/holder/paint_manager_holder.h"

namespace velto::toolkit {

namespace {

MonitorInfo infoOf(const QScreen* screen) {
  MonitorInfo info;
  if (screen == nullptr) return info;
  info.monitor = screen->geometry();
  info.workArea = screen->availableGeometry();
  info.primary = screen == QGuiApplication::primaryScreen();
  return info;
}

// The screen whose area is nearest to the rectangle (the one it overlaps most, else the closest one).
const QScreen* nearestScreen(const QRect& rect) {
  const QScreen* best = QGuiApplication::primaryScreen();
  long long bestScore = std::numeric_limits<long long>::min();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    const QRect overlap = g.intersected(rect);
    long long score;
    if (!overlap.isEmpty()) {
      // An overlap scores its area and a gap scores minus its squared distance, so an overlapping
      // screen beats one that is only near: 100 by 50 shared pixels give 5000, a gap of 30 across
      // and 40 down gives -2500.
      score = static_cast<long long>(overlap.width()) * overlap.height();
    } else {
      const int dx = std::max({g.left() - rect.right(), rect.left() - g.right(), 0});
      const int dy = std::max({g.top() - rect.bottom(), rect.top() - g.bottom(), 0});
      score = -(static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy);
    }
    // The strict comparison keeps the first listed screen on a tie.
    if (score > bestScore) {
      bestScore = score;
      best = screen;
    }
  }
  return best;
}

int cachedWheelLines = 3;

}  // namespace

MonitorInfo stat_GetMonitorInfoFromPoint(QPoint point) { return infoOf(nearestScreen(QRect(point, QSize(1, 1)))); }
MonitorInfo stat_GetMonitorInfoFromRect(const QRect& rect) { return infoOf(nearestScreen(rect)); }
MonitorInfo stat_GetMonitorInfoFromWnd(const QWidget* window) {
  if (window == nullptr) return infoOf(QGuiApplication::primaryScreen());
  return infoOf(nearestScreen(QRect(window->mapToGlobal(QPoint(0, 0)), window->size())));
}

QRect alignRectToArea(QRect r, const QRect& area, bool keepWhole) {
  if (r.left() > area.right()) r.moveRight(area.right());
  if (r.top() > area.bottom()) r.moveBottom(area.bottom());
  if (r.right() < area.left()) r.moveLeft(area.left());
  if (r.bottom() < area.top()) r.moveTop(area.top());
  if (keepWhole) {
    // Right and bottom go first so that left and top have the last word: in an area from 0 to 99,
    // a 150 wide rectangle at 20 moves to -50 and then to 0.
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
  }
  return r;
}

QRect stat_AlignRectToMonitor(const QRect& rect, bool useWorkArea, bool keepWhole) {
  const MonitorInfo info = stat_GetMonitorInfoFromRect(rect);
  return alignRectToArea(rect, useWorkArea ? info.workArea : info.monitor, keepWhole);
}

QRect stat_MeasureTextRect(const QFont& font, const QString& text, int flags) {
  if (text.contains(QLatin1Char('\t'))) flags |= Qt::TextExpandTabs;
  // The layout rectangle is huge so that it does not limit ordinary text; only the size is
  // returned, because alignment flags can move the result away from the origin.
  const QRect r = QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 100000), flags, text);
  return QRect(0, 0, r.width(), r.height());
}

int stat_MeasureTextWidth(const QFont& font, const QString& text) {
  return stat_MeasureTextRect(font, text, Qt::TextSingleLine).width();
}

int stat_GetWheelScrollLines() {
  auto& holder = g_PaintManager();
  if (!holder.cachedSettingRead()) {
    const int lines = QApplication::wheelScrollLines();
    // A reported 1 becomes 2, 5 stays 5, and zero or a negative value counts as 3.
    cachedWheelLines = std::max(2, lines > 0 ? lines : 3);
    holder.setCachedSettingRead(true);
  }
  return cachedWheelLines;
}

void stat_ClipOutChildWindows(QPainter& dc, const QWidget* parent, ChildFilter keep) {
  if (parent == nullptr) return;
  // Starts from the clip already set, so the caller's limits hold, and leaves the new clip on the
  // painter, which must be using the parent's coordinates.
  QRegion clip = dc.hasClipping() ? dc.clipRegion() : QRegion(parent->rect());
  for (const QObject* object : parent->children()) {
    const auto* child = qobject_cast<const QWidget*>(object);
    // A child that is a window has its geometry in screen coordinates, so subtracting it would cut
    // out the wrong area.
    if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
    if (keep != nullptr && keep(child)) continue;
    clip -= child->geometry();
  }
  dc.setClipRegion(clip);
}

bool stat_IsChildPaintedOver(const QWidget* child) {
  if (qobject_cast<const QLabel*>(child) || qobject_cast<const QTabBar*>(child) ||
      qobject_cast<const QTabWidget*>(child) || qobject_cast<const QSlider*>(child))
    return true;
  if (qobject_cast<const QAbstractButton*>(child) || qobject_cast<const QGroupBox*>(child)) {
    if (g_PaintManager().taskBandColorsValid()) return true;
    // Without the style's colours, other buttons such as QToolButton answer false.
    return qobject_cast<const QPushButton*>(child) || qobject_cast<const QCheckBox*>(child) ||
           qobject_cast<const QRadioButton*>(child) || qobject_cast<const QGroupBox*>(child);
  }
  return false;
}

void stat_PumpPendingPaintMessages() {
  // The null receiver covers every object of this thread, while the event type leaves queued input
  // and other events waiting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

}  // namespace velto::toolkit
