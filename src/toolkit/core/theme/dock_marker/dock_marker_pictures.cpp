// The dock-marker pictures: light rounded buttons with a blue arrow or cross, drawn once and kept as BMP files.
#include <QPainter>
#include <QPolygon>
#include <array>
#include <vector>

#include "toolkit/core/theme/dock_marker/dock_marker.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"

namespace velto::toolkit {

namespace {

const QColor kFace(246, 246, 246), kEdge(128, 128, 128), kShade(214, 214, 214), kArrow(40, 92, 170),
    kPane(160, 192, 232);

QImage blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kDockMarkerKey);
  return image;
}

// A rounded button face: a one-pixel frame with cut corners and a lighter inside.
void button(QPainter& p, const QRect& r) {
  p.fillRect(r.adjusted(2, 0, -2, 0), kEdge);
  p.fillRect(r.adjusted(0, 2, 0, -2), kEdge);
  p.fillRect(r.adjusted(1, 1, -1, -1), kEdge);
  p.fillRect(r.adjusted(2, 1, -2, -1), kFace);
  p.fillRect(r.adjusted(1, 2, -1, -2), kFace);
  p.fillRect(QRect(r.x() + 2, r.bottom() - 2, r.width() - 4, 1), kShade);
}

// A filled arrow pointing up inside the box, then turned.
void arrow(QPainter& p, const QRect& box, int quarterTurns) {
  p.save();
  p.translate(box.center().x() + 0.5, box.center().y() + 0.5);
  p.rotate(90.0 * quarterTurns);
  const int s = std::min(box.width(), box.height()) / 2 - 1;
  // Head: rows growing by one pixel on each side; stem below it.
  for (int row = 0; row < s; ++row) p.fillRect(QRect(-row, -s + row, 2 * row + 1, 1), kArrow);
  p.fillRect(QRect(-s / 3, 0, 2 * (s / 3) + 1, s), kArrow);
  p.restore();
}

QImage arrowPicture(int kind) {
  const bool vertical = kind == dock_marker_kind::kTop || kind == dock_marker_kind::kBottom;
  QImage image = vertical ? blank(43, 30) : blank(30, 43);
  QPainter p(&image);
  const QRect face = image.rect().adjusted(vertical ? 6 : 0, vertical ? 0 : 6, vertical ? -6 : 0, vertical ? 0 : -6);
  button(p, face);
  // A small pane on the edge the bar would dock to, and the arrow pointing at it.
  const QRect inner = face.adjusted(5, 5, -5, -5);
  static constexpr int kTurns[] = {0, 2, 3, 1};
  arrow(p, inner, kTurns[kind]);
  return image;
}

QImage centrePicture() {
  QImage image = blank(83, 83);
  QPainter p(&image);
  const QRect cross[] = {QRect(26, 0, 31, 83), QRect(0, 26, 83, 31)};
  for (const QRect& r : cross) button(p, r);
  p.fillRect(QRect(27, 27, 29, 29), kFace);
  const QRect pane(32, 32, 19, 19);
  p.fillRect(pane, kEdge);
  p.fillRect(pane.adjusted(1, 1, -1, -1), kPane);
  p.fillRect(QRect(pane.x() + 1, pane.y() + 1, pane.width() - 2, 3), kArrow);
  return image;
}

QImage tabPicture() {
  QImage image = blank(33, 33);
  QPainter p(&image);
  button(p, image.rect());
  const QRect page(8, 11, 17, 13);
  p.fillRect(page, kEdge);
  p.fillRect(page.adjusted(1, 1, -1, -1), kPane);
  p.fillRect(QRect(8, 8, 7, 4), kEdge);
  p.fillRect(QRect(9, 9, 5, 3), kArrow);
  return image;
}

struct Pictures {
  std::array<std::vector<std::uint8_t>, 6> files;

  Pictures() {
    const QImage images[] = {arrowPicture(0), arrowPicture(1), arrowPicture(2),
                             arrowPicture(3), centrePicture(), tabPicture()};
    for (std::size_t i = 0; i < files.size(); ++i) {
      const QByteArray bmp = stat_SaveBmp(images[i]);
      files[i].assign(bmp.begin(), bmp.end());
    }
  }
};

}  // namespace

std::span<const std::uint8_t> dockMarkerPicture(int kind) {
  static const Pictures pictures;
  switch (kind) {
    case dock_marker_kind::kTop:
    case dock_marker_kind::kBottom:
    case dock_marker_kind::kLeft:
    case dock_marker_kind::kRight:
      return pictures.files[static_cast<std::size_t>(kind)];
    case dock_marker_kind::kCentre:
      return pictures.files[4];
    case dock_marker_kind::kTab:
      return pictures.files[5];
    default:
      return {};
  }
}

}  // namespace velto::toolkit
