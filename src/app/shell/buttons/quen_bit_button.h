#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <optional>

namespace velto::app {

// A button painted from a strip of frames (normal, hover, pressed), shaped to the strip's opaque pixels, with hover,
// pressed, disabled and focus looks. It may act as a push button, a check box or a radio button; the side-pane strip
// and its collapse button are made of these.
class CQuenBitButton : public QAbstractButton {
 public:
  enum class Kind { kPush = 0, kCheckBox = 2, kRadio = 4 };

  explicit CQuenBitButton(QWidget* parent = nullptr, Kind kind = Kind::kPush);

  // Cuts the frames out of a strip: normal at x 0, hover at x w, pressed at x 2w; the disabled and focus looks are
  // the normal frame. Pixels of the transparent colour are left out of the button's shape, and the button takes the
  // frame's size. The strip's device pixel ratio is kept, so a strip drawn for a dense screen stays sharp. False when
  // the strip is smaller than one frame.
  bool LoadBitmaps(const QImage& strip, int frameWidth, int frameHeight, QRgb transparent);
  // The same from a bitmap resource of the program.
  bool LoadBitmaps(const QString& resource, int frameWidth, int frameHeight, QRgb transparent);

  void SetToolTipText(const QString& text);
  void SetCheck(int state);
  int GetCheck() const { return m_checked; }
  Kind kind() const { return m_kind; }

  void SetTextColor(const QColor& color) { m_textColor = color; }
  // Draws a raised or sunken edge around the picture.
  void SetEdge(bool on) { m_edge = on; }
  // Draws a focus rectangle this far inside the button; 0 draws none.
  void SetFocusInset(int inset) { m_focusInset = inset; }

  bool IsHovered() const { return m_hover; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  const QImage& FrameToDraw() const;
  void DrawCaption(QPainter& painter, const QColor& color, bool bold, QPoint offset) const;

  Kind m_kind;
  int m_checked = 0;
  bool m_hover = false;
  bool m_edge = false;
  int m_focusInset = 0;
  QColor m_textColor;
  QImage m_normal, m_pressed, m_disabled, m_hoverImage, m_focus;
};

// The shape of a picture: the union of the runs of pixels, row by row, that are not fully transparent, in logical
// pixels of the picture.
QRegion opaqueRegion(const QImage& picture);

}  // namespace velto::app
