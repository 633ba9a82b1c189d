#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QMimeData;
class QPainter;

namespace velto::toolkit {

// Drop effects, as drop targets answer them.
namespace drop_effect {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kCopy = 1;
inline constexpr unsigned kMove = 2;
inline constexpr unsigned kLink = 4;
inline constexpr unsigned kScroll = 0x80000000u;
}  // namespace drop_effect

// The key state handed to drop targets: mouse buttons and modifier keys.
namespace drop_keys {
inline constexpr unsigned kLeftButton = 0x01;
inline constexpr unsigned kRightButton = 0x02;
inline constexpr unsigned kShift = 0x04;
inline constexpr unsigned kControl = 0x08;
inline constexpr unsigned kMiddleButton = 0x10;
inline constexpr unsigned kAlt = 0x20;
}  // namespace drop_keys

unsigned dropKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// What a window that takes drops answers while something is dragged over it. The window named is the one the drag
// is over (or the one a redirecting target speaks for); points are in that window's coordinates.
class OleDropTarget {
 public:
  virtual ~OleDropTarget() = default;
  virtual unsigned OnDragEnter(QWidget* window, const QMimeData* data, unsigned keyState, QPoint point);
  virtual unsigned OnDragOver(QWidget* window, const QMimeData* data, unsigned keyState, QPoint point);
  virtual bool OnDrop(QWidget* window, const QMimeData* data, unsigned dropEffect, QPoint point);
  // -1: not handled here, OnDrop decides.
  virtual int OnDropEx(QWidget* window, const QMimeData* data, unsigned defaultEffect, unsigned allowedEffects,
                       QPoint point);
  virtual void OnDragLeave(QWidget* window);
  virtual unsigned OnDragScroll(QWidget* window, unsigned keyState, QPoint point);
};

// Takes the drops of one window and hands every callback to another target, naming a chosen window instead of the
// one the drag is over.
class CExtRedirectOleDropTarget : public QObject, public OleDropTarget {
 public:
  CExtRedirectOleDropTarget(OleDropTarget* target, QWidget* redirect, QWidget* registered);
  ~CExtRedirectOleDropTarget() override;

  OleDropTarget* target() const { return target_; }
  QWidget* redirectWindow() const { return redirect_; }
  QWidget* registeredWindow() const { return registered_; }

  unsigned OnDragEnter(QWidget* window, const QMimeData* data, unsigned keyState, QPoint point) override;
  unsigned OnDragOver(QWidget* window, const QMimeData* data, unsigned keyState, QPoint point) override;
  bool OnDrop(QWidget* window, const QMimeData* data, unsigned dropEffect, QPoint point) override;
  int OnDropEx(QWidget* window, const QMimeData* data, unsigned defaultEffect, unsigned allowedEffects,
               QPoint point) override;
  void OnDragLeave(QWidget* window) override;
  unsigned OnDragScroll(QWidget* window, unsigned keyState, QPoint point) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* named(QWidget* window) const { return redirect_ ? redirect_.data() : window; }

  OleDropTarget* target_;
  QPointer<QWidget> redirect_;
  QPointer<QWidget> registered_;
};

// The request to paint an item's content into a popup: the painter and the rectangle, in the painter's coordinates.
struct ItemContentPaintRequest {
  QPainter* dc = nullptr;
  QRect rect;
};

// Carries a paint request to the window that owns the item; the window sets `painted` when it drew the content.
class ItemContentPaintEvent : public QEvent {
 public:
  explicit ItemContentPaintEvent(ItemContentPaintRequest* request);
  static QEvent::Type eventType();
  ItemContentPaintRequest* request;
  bool painted = false;
};

// Asks the window to paint the content; true when it did, or when there is nothing to paint (an empty rectangle or
// one the painter cannot show). A caller that gets false fills the area itself.
bool SendItemContentPaintRequest(QWidget* window, QPainter& dc, const QRect& rect);

}  // namespace velto::toolkit
