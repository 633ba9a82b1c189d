#pragma once

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace velto::app {

class CDialogSK;
class CImageCommandMap;

// The message an element posts when it is clicked: a command, or any other message with a value.
inline constexpr int kCommandMessage = 0x0111;

// The event an element posts for a message other than a command.
class ImageCommandEvent : public QEvent {
 public:
  ImageCommandEvent(int message, int command, long long value)
      : QEvent(type()), m_message(message), m_command(command), m_value(value) {}
  static QEvent::Type type();
  int message() const { return m_message; }
  int command() const { return m_command; }
  long long value() const { return m_value; }

 private:
  int m_message, m_command;
  long long m_value;
};

// One control of a skinned window, painted over its background instead of being a window of its own: a rectangle
// with a picture, a caption and the message it posts when clicked. Owned by its window's map.
class CImageCommandButton {
 public:
  enum Alignment { kLeft = 0, kRight = 2, kCentred = 6 };
  // Anchor mode 2: the part left of the map's width is hidden.
  static constexpr int kAnchorRightOfWidth = 2;

  virtual ~CImageCommandButton();

  static std::unique_ptr<CImageCommandButton> Create(const QRect& rect, CDialogSK* owner, int message, int command);
  static void SetText(const QString& text, CImageCommandButton& element);
  // 0 for an empty picture; the element then has none.
  static int SetImage(CImageCommandButton& element, const QImage& picture);
  static void Draw(CImageCommandButton& element, QPainter& painter);
  static void DrawHighlighted(QPainter& painter, CImageCommandButton& element);
  static void DrawPressed(QPainter& painter, CImageCommandButton& element);
  static void Redraw(CImageCommandButton& element);
  // Joins the map: its owner and its state strips; answers the map's element count.
  static int InitFromMap(std::unique_ptr<CImageCommandButton> element, CImageCommandMap& map);

  // The rectangle with the layout's offset.
  QRect placed() const { return m_rect.translated(m_offsetX, m_offsetY); }
  bool contains(QPoint p) const;

  QRect m_rect;
  int m_offsetX = 0, m_offsetY = 0;
  bool m_visible = true, m_enabled = true;
  QString m_caption;
  int m_alignment = kLeft;
  QImage m_image;
  // The map's strips, shared.
  const QImage* m_highlight = nullptr;
  const QImage* m_pressed = nullptr;
  const QImage* m_third = nullptr;
  std::unique_ptr<QFont> m_font;
  QPointer<CDialogSK> m_owner, m_target;
  int m_message = kCommandMessage;
  int m_command = 0;
  long long m_value = 0;
  std::optional<QRect> m_textClip;
  bool m_bold = false, m_italic = false;
  std::optional<QColor> m_textColor;
  QString m_fontFace;
  int m_anchorMode = 0;
  int m_mapWidth = -1, m_mapOriginX = -1, m_mapOriginY = -1;

 private:
  void PaintFace(QPainter& painter, const QRect& at) const;
};

// The controls of one skinned window: it draws them, finds the one under the mouse, follows hover and press with the
// mouse grabbed, and moves those anchored to the right or bottom when the window is resized.
class CImageCommandMap {
 public:
  static std::unique_ptr<CImageCommandMap> CreateFor(CDialogSK* dialog);
  explicit CImageCommandMap(CDialogSK* dialog);

  // The element's font, made on first use from the owner's, in the element's face when one is installed, scaled
  // to the element's height.
  static QFont& CreateButtonFont(const CDialogSK& owner, CImageCommandButton& element);

  void RemoveAll();
  bool SetNormalStrip(const QString& resource);
  bool SetHighlightStrip(const QString& resource);
  void SetStrips(QImage highlight, QImage pressed, QImage third);

  CImageCommandButton* HitTest(QPoint p) const;
  CImageCommandButton* FindButton(int message, int command) const;
  void Layout(int width, int originX, int originY, int shiftX, int shiftY);
  void Draw(QPainter& painter);

  bool OnMouseMove(QPoint p);
  bool OnLButtonDown(QPoint p);
  bool OnLButtonUp(QPoint p);

  CDialogSK* owner() const { return m_owner; }
  const std::vector<std::unique_ptr<CImageCommandButton>>& elements() const { return m_elements; }
  CImageCommandButton* current() const { return m_current; }
  const QImage& background() const { return m_background; }
  void SetBackground(QImage picture) { m_background = std::move(picture); }

 private:
  friend class CImageCommandButton;

  void EndHover();
  void Post(const CImageCommandButton& element) const;

  QPointer<CDialogSK> m_owner, m_target;
  std::vector<std::unique_ptr<CImageCommandButton>> m_elements;
  CImageCommandButton* m_current = nullptr;
  bool m_pressed = false;
  bool m_hover = false;
  QImage m_background, m_highlightStrip, m_pressedStrip, m_thirdStrip;
  int m_width = -1, m_originX = -1, m_originY = -1;
};

}  // namespace velto::app
