#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

namespace velto::app {

// A button drawn from a strip of equal frames (normal, hover, pressed, disabled, and one spare), with a colour of
// the strip that is not drawn. The full-screen tools are made of these.
class CHoverButton : public QAbstractButton {
 public:
  static constexpr int kFrameCount = 5;
  static constexpr QRgb kTransparent = 0x00FF00;

  explicit CHoverButton(QWidget* parent = nullptr);

  // The strip's greys become the current button colours and pure green is left out; the button takes one frame's
  // size. False for an empty strip.
  bool LoadBitmap(const QImage& strip);
  bool LoadBitmap(const QString& resource);
  // Drawn with one frame whatever the state; -1 goes back to the state's own.
  void SetForcedFrame(int frame);
  // Back to the state's own frame, enabled.
  void ResetState();
  // The style value its owner gives the button before loading its strip; 0 until then.
  void SetStyle(int style) { style_ = style; }
  int Style() const { return style_; }

  int FrameIndex() const;
  QSize FrameSize() const { return {m_frameWidth, m_frameHeight}; }
  bool IsHovered() const { return m_hover; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QImage m_strip;
  int m_frameWidth = 0, m_frameHeight = 0;
  int m_forcedFrame = -1;
  bool m_hover = false;
  int style_ = 0;
};

}  // namespace velto::app
