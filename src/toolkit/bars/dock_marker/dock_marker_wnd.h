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

  int MarkerKind() const { return kind_; }
  bool IsHovered() const { return hovered_; }
  // Whether a screen point lies on the marker's opaque pixels.
  bool HitTest(QPoint global) const;
  // Shows the hover picture or the normal one.
  void SetHover(bool hover);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int kind_;
  QImage normal_, hover_;
  QRegion hit_;
  bool hovered_ = false;
};

// Makes the marker windows the themes ask for while a bar is dragged.
class DockMarkerWindows : public DockMarkerWindowMaker {
 public:
  std::unique_ptr<QWidget> create(QWidget* parent, int kind, const QImage& normal, const QImage& hover,
                                  const QRegion& hitRegion, const QRect& placement) override;
};

}  // namespace velto::toolkit
