#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <optional>

namespace velto::app {

// How a skinned window lays its background picture over a client area.
struct SkinBackground {
  enum Style { kThreePart = 0, kTile = 1, kCentre = 2, kStretch = 3, kThreePartAlt = 4 };

  int style = kThreePart;
  // The column and row that a three-part stretch repeats; a negative value counts from the far edge.
  int splitX = -1, splitY = -1;
  // 2: a picture that covers the client keeps its columns up to the split and is cut off right-aligned after it.
  int cropMode = 0;

  void paint(QPainter& painter, const QImage& picture, QSize client) const;
};

// A dialog that paints a picture as its background, may be see-through (a colour key and an overall opacity), and
// moves when dragged anywhere in its client area. The progress window and the program's skinned windows derive from
// it.
class CDialogSK : public QDialog {
 public:
  // The resize edges a press within this many pixels of the client edge starts.
  static constexpr int kResizeBorder = 4;
  static constexpr QRgb kGreenKey = 0x00FF00;

  explicit CDialogSK(QWidget* parent = nullptr);
  ~CDialogSK() override;

  // alpha -1 keeps the opacity; a colour key leaves out the background pixels of that colour. Off with alpha -1
  // makes the window plain again. 1, as the window system always offers both. A window drawn inside another is
  // composed over it with that opacity.
  int SetTransparency(int alpha, std::optional<QRgb> colorKey, bool on);
  void MakeGreenTransparent();
  // The background from a bitmap resource of the program.
  bool SetBitmapResource(const QString& resource);
  // 0 for an empty picture, which leaves the background as it was.
  int SetBitmap(const QImage& picture);
  // The window takes the picture's size.
  void FitToBitmap();
  void SetBackgroundColor(std::optional<QColor> color);

  const QImage& bitmap() const { return m_bitmap; }
  SkinBackground& background() { return m_background; }

  // A drag moves this window, else the parent window (within its own parent when it lies inside another window),
  // and from the border resizes it.
  bool m_dragMovesSelf = true;
  bool m_dragMovesParent = false;
  bool m_keepResizeBorder = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Paints the background; derived windows paint their elements over it.
  virtual void paintBackground(QPainter& painter);

 private:
  void ApplyColorKey();
  void ApplyOpacity(qreal opacity);
  Qt::Edges EdgesAt(QPoint client) const;

  QImage m_bitmap;
  std::optional<QColor> m_backgroundColor;
  std::optional<QRgb> m_colorKey;
  SkinBackground m_background;
  // While a drag moves a parent that lies inside another window: the pointer's place in that parent.
  std::optional<QPoint> m_parentDragFrom;
};

}  // namespace velto::app
