/*
 * Draws the controls of a skinned window as painted rectangles and turns mouse input on them into
 * commands. The map owns the elements, lends them its strips as they join, and tracks the one
 * element that is hovered or pressed. Moves, presses and releases find that element by hit test,
 * the mouse is grabbed while it is current, and a release inside it posts its message. Strips have
 * to be set before the elements join, since an empty strip is not linked.
 */
#include "app/shell/skin_buttons/image_command.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "app/shell/skin_dialog/dialog_sk.h"
#include "platform/command/command_event.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {
constexpr QRgb kPlainFrame = 0xC8C8C8;
}

// The number is registered on the first call and kept, so sender and receiver compare the same
// type.
QEvent::Type ImageCommandEvent::type() {
  static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
  return registered;
}

CImageCommandButton::~CImageCommandButton() = default;

std::unique_ptr<CImageCommandButton> CImageCommandButton::Create(const QRect& rect, CDialogSK* owner, int message,
                                                                 int command) {
  auto element = std::make_unique<CImageCommandButton>();
  element->m_rect = rect;
  element->m_owner = owner;
  element->m_target = owner;
  element->m_message = message;
  element->m_command = command;
  return element;
}

// Tests the placed rectangle, so hits follow the layout. In mode 2 the point must also lie at or
// right of the map's width; the starting width of -1 drops that test.
bool CImageCommandButton::contains(QPoint p) const {
  if (!placed().contains(p)) return false;
  return m_anchorMode != kAnchorRightOfWidth || m_mapWidth < 0 || p.x() >= m_mapWidth;
}

void CImageCommandButton::SetText(const QString& text, CImageCommandButton& element) {
  element.m_caption = text;
  Redraw(element);
}

int CImageCommandButton::SetImage(CImageCommandButton& element, const QImage& picture) {
  element.m_image = picture;
  Redraw(element);
  return picture.isNull() ? 0 : 1;
}

// With a caption the picture sits at the left edge and the text follows it; without one it is
// centred. A 20-pixel picture in a rectangle from x = 10 puts left-aligned text at 10 + 20 + 2 =
// 32.
void CImageCommandButton::PaintFace(QPainter& painter, const QRect& at) const {
  if (!m_image.isNull()) {
    const int y = at.top() + (at.height() - m_image.height()) / 2;
    const int x = m_caption.isEmpty() ? at.left() + (at.width() - m_image.width()) / 2 : at.left();
    painter.drawImage(QPoint(x, y), m_image);
  }
  if (m_caption.isEmpty()) return;
  painter.save();
  if (m_owner) painter.setFont(m_font ? *m_font : m_owner->font());
  if (m_textColor) painter.setPen(*m_textColor);
  QRect text = at.adjusted(m_image.isNull() ? 0 : m_image.width(), 0, 0, 0);
  // Intersecting keeps the clip that Draw may have set for mode 2; replacing it would let text
  // into the hidden part.
  if (m_textClip) painter.setClipRect(*m_textClip, Qt::IntersectClip);
  int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  if (m_alignment == kRight) {
    flags |= Qt::AlignRight;
  } else if (m_alignment == kCentred) {
    flags |= Qt::AlignHCenter;
  } else {
    flags |= Qt::AlignLeft;
    text.setLeft(text.left() + 2);
  }
  painter.drawText(text, flags, m_caption);
  painter.restore();
}

void CImageCommandButton::Draw(CImageCommandButton& element, QPainter& painter) {
  const QRect at = element.placed();
  // The third strip is for an element that is hidden but still enabled; a hidden and disabled one
  // is painted by its face.
  if (element.m_visible || !element.m_enabled) {
    painter.save();
    // For a rectangle over x 100 to 149, a map width of 120 leaves 120 to 149 to paint, and a
    // width of 160 leaves nothing.
    if (element.m_anchorMode == kAnchorRightOfWidth && element.m_mapWidth >= 0 && element.m_mapWidth > at.left()) {
      if (element.m_mapWidth >= at.right()) {
        painter.restore();
        return;
      }
      painter.setClipRect(QRect(QPoint(element.m_mapWidth, at.top()), at.bottomRight()), Qt::IntersectClip);
    }
    element.PaintFace(painter, at);
    painter.restore();
  } else if (element.m_third != nullptr && !element.m_third->isNull()) {
    // The placed rectangle is also the source rectangle, so strips are pictures in the window's
    // coordinates.
    painter.drawImage(at.topLeft(), *element.m_third, at);
  }
}

namespace {

void drawState(QPainter& painter, CImageCommandButton& element, const QImage* strip, bool sunken) {
  const QRect at = element.placed();
  if (strip != nullptr && !strip->isNull()) {
    // The strip goes first, as it would otherwise cover the picture and caption.
    painter.drawImage(at.topLeft(), *strip, at);
    CImageCommandButton::Draw(element, painter);
    return;
  }
  CImageCommandButton::Draw(element, painter);
  painter.save();
  painter.setPen(QColor(kPlainFrame));
  // drawRect outlines one pixel beyond the given size, so the rectangle is one smaller to stay
  // inside the element.
  painter.drawRect(at.adjusted(0, 0, -1, -1));
  painter.setPen(sunken ? QColor(Qt::white) : QColor(Qt::gray));
  painter.drawLine(at.bottomLeft(), at.bottomRight());
  painter.drawLine(at.topRight(), at.bottomRight());
  painter.restore();
}

}  // namespace

void CImageCommandButton::DrawHighlighted(QPainter& painter, CImageCommandButton& element) {
  drawState(painter, element, element.m_highlight, false);
}

void CImageCommandButton::DrawPressed(QPainter& painter, CImageCommandButton& element) {
  drawState(painter, element, element.m_pressed, true);
}

// Unlike update, repaint paints before it returns.
void CImageCommandButton::Redraw(CImageCommandButton& element) {
  if (element.m_owner) element.m_owner->repaint(element.placed().adjusted(-2, -2, 2, 2));
}

// Takes ownership of the element. The strip pointers lead to the map's members, so they last as
// long as the map and show a picture that later replaces the linked one.
int CImageCommandButton::InitFromMap(std::unique_ptr<CImageCommandButton> element, CImageCommandMap& map) {
  element->m_owner = map.m_owner;
  if (!map.m_highlightStrip.isNull()) element->m_highlight = &map.m_highlightStrip;
  if (!map.m_pressedStrip.isNull()) element->m_pressed = &map.m_pressedStrip;
  if (!map.m_thirdStrip.isNull()) element->m_third = &map.m_thirdStrip;
  map.m_elements.push_back(std::move(element));
  return static_cast<int>(map.m_elements.size());
}

std::unique_ptr<CImageCommandMap> CImageCommandMap::CreateFor(CDialogSK* dialog) {
  return std::make_unique<CImageCommandMap>(dialog);
}

CImageCommandMap::CImageCommandMap(CDialogSK* dialog) : m_owner(dialog), m_target(dialog) {}

QFont& CImageCommandMap::CreateButtonFont(const CDialogSK& owner, CImageCommandButton& element) {
  // The font is made once, so later changes to face, style or height do not reach it.
  if (element.m_font) return *element.m_font;
  QFont font = owner.font();
  const int baseHeight = QFontMetrics(font).height();
  if (!element.m_fontFace.isEmpty()) {
    for (const QString& family : QFontDatabase::families()) {
      // The whole family name must match, in either case, and be scalable; otherwise the owner's
      // family stays.
      if (family.compare(element.m_fontFace, Qt::CaseInsensitive) != 0 || !QFontDatabase::isScalable(family)) continue;
      font.setFamily(family);
      break;
    }
  }
  // The height the element offers, in proportion to the owner font's height for a line of digits.
  const int digits = QFontMetrics(owner.font()).boundingRect("1234").height();
  // An element 24 high, with an owner font 15 high whose digits take 18, gets 24 * 15 / 18 = 20
  // pixels. The lower bound keeps the size valid for a flat rectangle.
  if (digits > 0) font.setPixelSize(std::max(1, element.m_rect.height() * baseHeight / digits));
  font.setBold(element.m_bold);
  font.setItalic(element.m_italic);
  element.m_font = std::make_unique<QFont>(font);
  return *element.m_font;
}

void CImageCommandMap::RemoveAll() {
  m_elements.clear();
  // The pointer leads into the list just emptied.
  m_current = nullptr;
}

// Fills the strip that DrawHighlighted uses, while SetHighlightStrip fills the one for
// DrawPressed.
bool CImageCommandMap::SetNormalStrip(const QString& resource) {
  m_highlightStrip = toolkit::CExtResourceManager::Get().LoadBitmap(resource);
  return !m_highlightStrip.isNull();
}

bool CImageCommandMap::SetHighlightStrip(const QString& resource) {
  m_pressedStrip = toolkit::CExtResourceManager::Get().LoadBitmap(resource);
  return !m_pressedStrip.isNull();
}

void CImageCommandMap::SetStrips(QImage highlight, QImage pressed, QImage third) {
  m_highlightStrip = std::move(highlight);
  m_pressedStrip = std::move(pressed);
  m_thirdStrip = std::move(third);
}

// Where two elements overlap, the one that joined first wins.
CImageCommandButton* CImageCommandMap::HitTest(QPoint p) const {
  for (const auto& element : m_elements)
    if (element->m_visible && element->m_enabled && element->contains(p)) return element.get();
  return nullptr;
}

// An element with a value other than 0 is not found, even when message and command agree.
CImageCommandButton* CImageCommandMap::FindButton(int message, int command) const {
  for (const auto& element : m_elements)
    if (element->m_message == message && element->m_command == command && element->m_value == 0) return element.get();
  return nullptr;
}

// Offsets come from the unchanged m_rect, so repeated calls do not add up. With originX 200 and
// shiftX 50, an element at 208 is placed at 258 and one at 12 stays.
void CImageCommandMap::Layout(int width, int originX, int originY, int shiftX, int shiftY) {
  m_width = width;
  m_originX = originX;
  m_originY = originY;
  for (const auto& element : m_elements) {
    element->m_offsetX = shiftX != 0 && element->m_rect.left() >= originX ? shiftX : 0;
    element->m_offsetY = shiftY != 0 && element->m_rect.top() < originY ? 0 : shiftY;
    element->m_mapWidth = width;
    element->m_mapOriginX = originX;
    element->m_mapOriginY = originY;
  }
}

void CImageCommandMap::Draw(QPainter& painter) {
  // Hidden elements are painted first, so that they cannot cover visible ones.
  for (const bool visible : {false, true})
    for (const auto& element : m_elements)
      if (element->m_visible == visible) CImageCommandButton::Draw(*element, painter);
  // The element under the mouse shows its state over the rest.
  if (m_current != nullptr && m_hover) {
    if (m_pressed)
      CImageCommandButton::DrawPressed(painter, *m_current);
    else
      CImageCommandButton::DrawHighlighted(painter, *m_current);
  }
}

void CImageCommandMap::EndHover() {
  if (m_current != nullptr) CImageCommandButton::Redraw(*m_current);
  if (m_owner) m_owner->releaseMouse();
  m_hover = false;
  m_current = nullptr;
}

// While m_pressed is set, the pressed element stays current wherever the pointer goes. Otherwise
// one move can end the hover on one element and start it on the next.
bool CImageCommandMap::OnMouseMove(QPoint p) {
  if (m_pressed) {
    if (m_current == nullptr) return false;
    // Off the pressed element it looks normal; back on it, pressed again.
    if (!m_current->contains(p)) {
      CImageCommandButton::Redraw(*m_current);
      m_hover = false;
    } else {
      m_hover = true;
      CImageCommandButton::Redraw(*m_current);
    }
    return true;
  }
  if (m_current != nullptr && !m_current->contains(p)) EndHover();
  if (m_current == nullptr) {
    if (CImageCommandButton* under = HitTest(p)) {
      m_current = under;
      m_hover = true;
      CImageCommandButton::Redraw(*under);
      // The grab also brings moves from outside the window, without which leaving it would not end
      // the hover.
      if (m_owner) m_owner->grabMouse();
    }
  }
  return m_current != nullptr;
}

bool CImageCommandMap::OnLButtonDown(QPoint p) {
  // The press may fall on another element or on none, so the old hover and its grab end first.
  if (m_hover && !m_pressed) EndHover();
  CImageCommandButton* under = HitTest(p);
  if (under == nullptr) return false;
  m_current = under;
  m_pressed = true;
  m_hover = true;
  CImageCommandButton::Redraw(*under);
  if (m_owner) m_owner->grabMouse();
  return true;
}

// A release away from the element drops the click but still counts as handled. State and grab are
// cleared before Post, so the command finds the map at rest.
bool CImageCommandMap::OnLButtonUp(QPoint p) {
  m_pressed = false;
  CImageCommandButton* element = m_current;
  if (element == nullptr) return false;
  if (m_owner) m_owner->releaseMouse();
  m_current = nullptr;
  m_hover = false;
  CImageCommandButton::Redraw(*element);
  if (element->m_anchorMode == CImageCommandButton::kAnchorRightOfWidth && element->m_mapWidth >= 0 &&
      p.x() < element->m_mapWidth)
    return true;
  if (element->contains(p)) Post(*element);
  return true;
}

// The element's own target comes before the map's. Both pointers turn null when their window is
// destroyed, and with neither left the message is dropped.
void CImageCommandMap::Post(const CImageCommandButton& element) const {
  QObject* target = element.m_target ? static_cast<QObject*>(element.m_target) : static_cast<QObject*>(m_target);
  if (target == nullptr) return;
  // A command with a value needs ImageCommandEvent to carry it. postEvent takes ownership, so the
  // event is made on the heap.
  if (element.m_message == kCommandMessage && element.m_value == 0)
    platform::deliverCommand(target, element.m_command, false);
  else
    QCoreApplication::postEvent(target, new ImageCommandEvent(element.m_message, element.m_command, element.m_value));
}

}  // namespace velto::app
