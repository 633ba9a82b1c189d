/*
 * Gives a dialog a picture as its background, see-through parts and dragging by its client area.
 * SetBitmap and SetTransparency each store their part and then try to build the mask, so they can
 * come in either order. Painting has SkinBackground lay the picture out for the current size. A
 * left press picks one kind of drag; the one that moves a nested parent is carried on by the move
 * and release handlers.
 */
#include "app/shell/skin_dialog/dialog_sk.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "app/shell/buttons/quen_bit_button.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

// One axis of a three-part stretch: source and target spans, in order.
struct Span {
  // from and length are measured in the picture, to and extent in the client.
  int from, length, to, extent;
};

// A split of -1 becomes picture - 2, the last two-pixel strip. A picture of 300 in a client of 400
// with split 190 gives 190 unchanged, 2 stretched to 100, and 110 unchanged, together 400.
std::vector<Span> spansOf(int picture, int client, int split) {
  if (picture >= client) return {{0, picture, 0, picture}};
  const int s = split < 0 ? split + picture - 1 : split;
  // The two-pixel strip at the split is stretched over what the picture lacks.
  return {{0, s, 0, s}, {s, 2, s, client - picture}, {s, picture - s, client - picture + s, picture - s}};
}

}  // namespace

void SkinBackground::paint(QPainter& painter, const QImage& picture, QSize client) const {
  if (picture.isNull()) return;
  const int w = picture.width(), h = picture.height();
  switch (style) {
    case kTile:
      painter.drawTiledPixmap(QRect(QPoint(0, 0), client), QPixmap::fromImage(picture));
      return;
    case kCentre:
      painter.drawImage(QPoint((client.width() - w) / 2, (client.height() - h) / 2), picture);
      return;
    case kStretch:
      painter.drawImage(QRect(QPoint(0, 0), client), picture);
      return;
    default:
      break;
  }
  // One short axis is enough to come here; the other then yields a single unstretched span, which
  // the client edge may cut off.
  if (w < client.width() || h < client.height()) {
    for (const Span& x : spansOf(w, client.width(), splitX))
      for (const Span& y : spansOf(h, client.height(), splitY))
        painter.drawImage(QRect(x.to, y.to, x.extent, y.extent), picture, QRect(x.from, y.from, x.length, y.length));
    return;
  }
  if (cropMode == 2 && splitX >= 0) {
    // The columns up to the split stay; what follows them shows the picture's right end.
    painter.drawImage(QPoint(0, 0), picture, QRect(0, 0, splitX + 1, h));
    // With a picture 400 wide, a client of 300 and split 190, columns 0 to 190 stay and rest is
    // 109, taken from column 291 on.
    const int rest = std::max(0, client.width() - splitX - 1);
    painter.drawImage(QPoint(splitX + 1, 0), picture, QRect(w - rest, 0, rest, h));
    return;
  }
  painter.drawImage(QPoint(0, 0), picture);
}

CDialogSK::CDialogSK(QWidget* parent) : QDialog(parent) {}

CDialogSK::~CDialogSK() = default;

int CDialogSK::SetTransparency(int alpha, std::optional<QRgb> colorKey, bool on) {
  if (!on && alpha == -1) {
    m_colorKey.reset();
    ApplyOpacity(1.0);
    clearMask();
    update();
    return 1;
  }
  // When on is false and alpha is 0 or more, just the opacity changes; key and mask stay.
  if (alpha >= 0) ApplyOpacity(std::clamp(alpha, 0, 255) / 255.0);
  if (on) {
    m_colorKey = colorKey;
    ApplyColorKey();
  }
  return 1;
}

void CDialogSK::ApplyOpacity(qreal opacity) {
  if (isWindow()) {
    setWindowOpacity(opacity);
    return;
  }
  // A window drawn inside another is composed over it with the opacity.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
  if (opacity >= 1.0) {
    // Setting another effect, or none, makes the widget delete the old one.
    if (effect != nullptr) setGraphicsEffect(nullptr);
    return;
  }
  if (effect == nullptr) {
    effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

void CDialogSK::MakeGreenTransparent() { SetTransparency(-1, kGreenKey, true); }

void CDialogSK::ApplyColorKey() {
  // Whichever of key and picture comes first waits here for the other.
  if (!m_colorKey || m_bitmap.isNull()) return;
  QImage keyed = m_bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((row[x] & 0xFFFFFF) == (*m_colorKey & 0xFFFFFF)) row[x] = 0;
  }
  setMask(opaqueRegion(keyed));
}

bool CDialogSK::SetBitmapResource(const QString& resource) {
  return SetBitmap(toolkit::CExtResourceManager::Get().LoadBitmap(resource)) != 0;
}

int CDialogSK::SetBitmap(const QImage& picture) {
  if (picture.isNull()) return 0;
  m_bitmap = picture;
  ApplyColorKey();
  update();
  return 1;
}

void CDialogSK::FitToBitmap() {
  if (!m_bitmap.isNull()) resize(m_bitmap.size());
}

void CDialogSK::SetBackgroundColor(std::optional<QColor> color) {
  m_backgroundColor = color;
  update();
}

void CDialogSK::paintBackground(QPainter& painter) {
  if (m_bitmap.isNull()) {
    if (m_backgroundColor) painter.fillRect(rect(), *m_backgroundColor);
    return;
  }
  m_background.paint(painter, m_bitmap, size());
}

void CDialogSK::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter);
}

// A corner gives two edges at once. In a window 300 wide, x 0 to 3 is the left edge and 296 to 299
// the right one.
Qt::Edges CDialogSK::EdgesAt(QPoint p) const {
  Qt::Edges edges;
  if (p.x() < kResizeBorder) edges |= Qt::LeftEdge;
  if (p.x() >= width() - kResizeBorder) edges |= Qt::RightEdge;
  if (p.y() < kResizeBorder) edges |= Qt::TopEdge;
  if (p.y() >= height() - kResizeBorder) edges |= Qt::BottomEdge;
  return edges;
}

// The first case that applies wins. For a nested parent the distance from its position to the
// pointer is kept: a press at 500 with the parent at 120 stores 380, so a move to 510 puts the
// parent at 130.
void CDialogSK::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const Qt::Edges edges = m_keepResizeBorder ? EdgesAt(event->position().toPoint()) : Qt::Edges();
    QWindow* self = window()->windowHandle();
    QWindow* parentWindow = parentWidget() != nullptr ? parentWidget()->window()->windowHandle() : nullptr;
    if (edges && self != nullptr)
      self->startSystemResize(edges);
    else if (m_dragMovesSelf && self != nullptr)
      self->startSystemMove();
    else if (m_dragMovesParent && parentWidget() != nullptr && !parentWidget()->isWindow())
      m_parentDragFrom = event->globalPosition().toPoint() - parentWidget()->pos();
    else if (m_dragMovesParent && parentWindow != nullptr)
      parentWindow->startSystemMove();
  }
  QDialog::mousePressEvent(event);
}

void CDialogSK::mouseMoveEvent(QMouseEvent* event) {
  // The window system moves only windows: a parent inside another window is moved here.
  if (m_parentDragFrom && parentWidget() != nullptr)
    parentWidget()->move(event->globalPosition().toPoint() - *m_parentDragFrom);
  QDialog::mouseMoveEvent(event);
}

void CDialogSK::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_parentDragFrom.reset();
  QDialog::mouseReleaseEvent(event);
}

void CDialogSK::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The stretched spans depend on the client size, so the whole picture is laid out again.
  if (!m_bitmap.isNull()) update();
}

}  // namespace velto::app
