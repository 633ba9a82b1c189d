#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Screen geometry, text measurement and the few desktop settings the themes and toolkit windows ask for.
namespace velto::toolkit {

struct MonitorInfo {
  QRect monitor;
  QRect workArea;
  bool primary = false;
};

// The screen nearest to the point, rectangle or window; the primary screen when there is no better answer.
MonitorInfo stat_GetMonitorInfoFromPoint(QPoint point);
MonitorInfo stat_GetMonitorInfoFromRect(const QRect& rect);
MonitorInfo stat_GetMonitorInfoFromWnd(const QWidget* window);

// Brings a rectangle that lies wholly beyond an edge of the area back to that edge; with keepWhole, also moves a
// rectangle that sticks out inside, the left and top edges winning for one larger than the area.
QRect alignRectToArea(QRect rect, const QRect& area, bool keepWhole);
QRect stat_AlignRectToMonitor(const QRect& rect, bool useWorkArea, bool keepWhole);

// The text's extent at the origin; tabs are expanded when the text holds one.
QRect stat_MeasureTextRect(const QFont& font, const QString& text, int flags);
int stat_MeasureTextWidth(const QFont& font, const QString& text);

// Lines per wheel step, at least 2; read once and kept until the holder's cached setting is reset.
int stat_GetWheelScrollLines();

// Leaves every visible child of the parent out of the painter's clip region, unless the filter keeps it.
using ChildFilter = bool (*)(const QWidget* child);
void stat_ClipOutChildWindows(QPainter& dc, const QWidget* parent, ChildFilter keep = nullptr);
// True for the children that are painted over their parent's background: labels, tab bars, sliders, and push,
// check and radio buttons and group boxes (every button while the visual style's colours are in use).
bool stat_IsChildPaintedOver(const QWidget* child);

// Delivers the repaints that are already queued, so that a window is drawn before a long operation starts.
void stat_PumpPendingPaintMessages();

}  // namespace velto::toolkit
