/*
 * Shows a dock marker's picture in a frameless tool window and swaps it for the hover picture
 * while the hover flag is set. The factory at the end builds the window, and its region serves
 * both as the window mask and in the hit test. Enter and leave events and SetHover all change the
 * same flag, so the latest call decides what is painted.
 */
#include "toolkit/bars/dock_marker/dock_marker_wnd.h"

#include <QPainter>

namespace velto::toolkit {

CExtDynDockMarkerWnd::CExtDynDockMarkerWnd(QWidget* parent, int kind, QImage normal, QImage hover,
                                           const QRegion& hitRegion, const QRect& placement)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      kind_(kind),
      normal_(std::move(normal)),
      hover_(std::move(hover)),
      hit_(hitRegion) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(placement);
  if (!hit_.isEmpty()) setMask(hit_);
}

bool CExtDynDockMarkerWnd::HitTest(QPoint global) const {
  const QPoint local = mapFromGlobal(global);
  // An empty region lets the whole rectangle count, matching the constructor, which then sets no
  // mask.
  return rect().contains(local) && (hit_.isEmpty() || hit_.contains(local));
}

void CExtDynDockMarkerWnd::SetHover(bool hover) {
  if (hover == hovered_) return;
  hovered_ = hover;
  update();
}

void CExtDynDockMarkerWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& picture = hovered_ && !hover_.isNull() ? hover_ : normal_;
  p.drawImage(rect(), picture);
}

void CExtDynDockMarkerWnd::enterEvent(QEnterEvent*) { SetHover(true); }
void CExtDynDockMarkerWnd::leaveEvent(QEvent*) { SetHover(false); }

std::unique_ptr<QWidget> DockMarkerWindows::create(QWidget* parent, int kind, const QImage& normal, const QImage& hover,
                                                   const QRegion& hitRegion, const QRect& placement) {
  // Null tells the caller that no marker window was made.
  if (normal.isNull() || placement.isEmpty()) return nullptr;
  return std::make_unique<CExtDynDockMarkerWnd>(parent, kind, normal, hover, hitRegion, placement);
}

}  // namespace velto::toolkit
