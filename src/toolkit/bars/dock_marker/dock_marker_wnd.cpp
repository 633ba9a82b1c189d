#include "toolkit/bars/dock_marker/dock_marker_wnd.h"

#include <QPainter>

namespace velto::toolkit {

CExtDynDockMarkerWnd::CExtDynDockMarkerWnd(QWidget* parent, int kind, QImage normal, QImage hover,
                                           const QRegion& hitRegion, const QRect& placement)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_kind(kind),
      m_normal(std::move(normal)),
      m_hover(std::move(hover)),
      m_hit(hitRegion) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(placement);
  if (!m_hit.isEmpty()) setMask(m_hit);
}

bool CExtDynDockMarkerWnd::HitTest(QPoint global) const {
  const QPoint local = mapFromGlobal(global);
  return rect().contains(local) && (m_hit.isEmpty() || m_hit.contains(local));
}

void CExtDynDockMarkerWnd::SetHover(bool hover) {
  if (hover == m_hovered) return;
  m_hovered = hover;
  update();
}

void CExtDynDockMarkerWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& picture = m_hovered && !m_hover.isNull() ? m_hover : m_normal;
  p.drawImage(rect(), picture);
}

void CExtDynDockMarkerWnd::enterEvent(QEnterEvent*) { SetHover(true); }
void CExtDynDockMarkerWnd::leaveEvent(QEvent*) { SetHover(false); }

std::unique_ptr<QWidget> DockMarkerWindows::create(QWidget* parent, int kind, const QImage& normal, const QImage& hover,
                                                   const QRegion& hitRegion, const QRect& placement) {
  if (normal.isNull() || placement.isEmpty()) return nullptr;
  return std::make_unique<CExtDynDockMarkerWnd>(parent, kind, normal, hover, hitRegion, placement);
}

}  // namespace velto::toolkit
