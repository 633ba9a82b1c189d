#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "toolkit/core/theme/dock_marker/dock_marker.h"

namespace velto::toolkit {

// The window of one dock marker shown while a bar is dragged: a frameless window over the frame, shaped by the
// marker's opaque pixels, that shows the hover picture while the pointer is over it.
class CExtDynDockMarkerWnd : public QWidget {
 public:
  CExtDynDockMarkerWnd(QWidget* parent, int kind, QImage normal, QImage hover, const QRegion& hitRegion,
                       const QRect& placement);

  int MarkerKind() const { return m_kind; }
  bool IsHovered() const { return m_hovered; }
  // Whether a screen point lies on the marker's opaque pixels.
  bool HitTest(QPoint global) const;
  // Shows the hover picture or the normal one.
  void SetHover(bool hover);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int m_kind;
  QImage m_normal, m_hover;
  QRegion m_hit;
  bool m_hovered = false;
};

// Makes the marker windows the themes ask for while a bar is dragged.
class DockMarkerWindows : public DockMarkerWindowMaker {
 public:
  std::unique_ptr<QWidget> create(QWidget* parent, int kind, const QImage& normal, const QImage& hover,
                                  const QRegion& hitRegion, const QRect& placement) override;
};

}  // namespace velto::toolkit
