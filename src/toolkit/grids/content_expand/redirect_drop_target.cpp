#include "toolkit/grids/content_expand/redirect_drop_target.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>

#include "toolkit/core/globals/registered_messages.h"
#include "toolkit/grids/scroll/dc_visibility.h"

namespace velto::toolkit {

unsigned dropKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned state = 0;
  if (buttons & Qt::LeftButton) state |= drop_keys::kLeftButton;
  if (buttons & Qt::RightButton) state |= drop_keys::kRightButton;
  if (buttons & Qt::MiddleButton) state |= drop_keys::kMiddleButton;
  if (modifiers & Qt::ShiftModifier) state |= drop_keys::kShift;
  if (modifiers & Qt::ControlModifier) state |= drop_keys::kControl;
  if (modifiers & Qt::AltModifier) state |= drop_keys::kAlt;
  return state;
}

namespace {

unsigned effectsOf(Qt::DropActions actions) {
  unsigned effects = 0;
  if (actions & Qt::CopyAction) effects |= drop_effect::kCopy;
  if (actions & Qt::MoveAction) effects |= drop_effect::kMove;
  if (actions & Qt::LinkAction) effects |= drop_effect::kLink;
  return effects;
}

Qt::DropAction actionOf(unsigned effect) {
  if (effect & drop_effect::kMove) return Qt::MoveAction;
  if (effect & drop_effect::kCopy) return Qt::CopyAction;
  if (effect & drop_effect::kLink) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

void answer(QDropEvent* event, unsigned effect) {
  const Qt::DropAction action = actionOf(effect);
  if (action == Qt::IgnoreAction) {
    event->ignore();
  } else {
    event->setDropAction(action);
    event->accept();
  }
}

}  // namespace

unsigned OleDropTarget::OnDragEnter(QWidget*, const QMimeData*, unsigned, QPoint) { return drop_effect::kNone; }
unsigned OleDropTarget::OnDragOver(QWidget*, const QMimeData*, unsigned, QPoint) { return drop_effect::kNone; }
bool OleDropTarget::OnDrop(QWidget*, const QMimeData*, unsigned, QPoint) { return false; }
int OleDropTarget::OnDropEx(QWidget*, const QMimeData*, unsigned, unsigned, QPoint) { return -1; }
void OleDropTarget::OnDragLeave(QWidget*) {}
unsigned OleDropTarget::OnDragScroll(QWidget*, unsigned, QPoint) { return drop_effect::kNone; }

CExtRedirectOleDropTarget::CExtRedirectOleDropTarget(OleDropTarget* target, QWidget* redirect, QWidget* registered)
    : target_(target), redirect_(redirect), registered_(registered) {
  if (registered) {
    registered->setAcceptDrops(true);
    registered->installEventFilter(this);
  }
}

CExtRedirectOleDropTarget::~CExtRedirectOleDropTarget() {
  if (registered_) {
    registered_->removeEventFilter(this);
    registered_->setAcceptDrops(false);
  }
}

unsigned CExtRedirectOleDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, unsigned keyState,
                                                QPoint point) {
  return target_ ? target_->OnDragEnter(named(window), data, keyState, point) : drop_effect::kNone;
}

unsigned CExtRedirectOleDropTarget::OnDragOver(QWidget* window, const QMimeData* data, unsigned keyState,
                                               QPoint point) {
  return target_ ? target_->OnDragOver(named(window), data, keyState, point) : drop_effect::kNone;
}

bool CExtRedirectOleDropTarget::OnDrop(QWidget* window, const QMimeData* data, unsigned dropEffect, QPoint point) {
  return target_ && target_->OnDrop(named(window), data, dropEffect, point);
}

int CExtRedirectOleDropTarget::OnDropEx(QWidget* window, const QMimeData* data, unsigned defaultEffect,
                                        unsigned allowedEffects, QPoint point) {
  return target_ ? target_->OnDropEx(named(window), data, defaultEffect, allowedEffects, point) : -1;
}

void CExtRedirectOleDropTarget::OnDragLeave(QWidget* window) {
  if (target_) target_->OnDragLeave(named(window));
}

unsigned CExtRedirectOleDropTarget::OnDragScroll(QWidget* window, unsigned keyState, QPoint point) {
  return target_ ? target_->OnDragScroll(named(window), keyState, point) : drop_effect::kNone;
}

bool CExtRedirectOleDropTarget::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  if (!window || window != registered_) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      answer(e,
             OnDragEnter(window, e->mimeData(), dropKeyState(e->buttons(), e->modifiers()), e->position().toPoint()));
      return true;
    }
    case QEvent::DragMove: {
      // There is no separate scroll question during a drag: it is asked before every move.
      auto* e = static_cast<QDragMoveEvent*>(event);
      const unsigned keys = dropKeyState(e->buttons(), e->modifiers());
      OnDragScroll(window, keys, e->position().toPoint());
      answer(e, OnDragOver(window, e->mimeData(), keys, e->position().toPoint()));
      return true;
    }
    case QEvent::DragLeave:
      OnDragLeave(window);
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      const unsigned effect = effectsOf(e->dropAction());
      const int done =
          OnDropEx(window, e->mimeData(), effect, effectsOf(e->possibleActions()), e->position().toPoint());
      if (done != -1) {
        answer(e, static_cast<unsigned>(done));
      } else if (OnDrop(window, e->mimeData(), effect, e->position().toPoint())) {
        e->acceptProposedAction();
      } else {
        e->ignore();
      }
      return true;
    }
    default:
      return false;
  }
}

ItemContentPaintEvent::ItemContentPaintEvent(ItemContentPaintRequest* r) : QEvent(eventType()), request(r) {}

QEvent::Type ItemContentPaintEvent::eventType() {
  static const QEvent::Type type = RegisteredMessages::Id("CExtContentExpandWnd::g_nMsgPaintItemContent");
  return type;
}

bool SendItemContentPaintRequest(QWidget* window, QPainter& dc, const QRect& rect) {
  if (rect.left() >= rect.right() + 1 || rect.top() >= rect.bottom() + 1 || !dcRectVisible(dc, rect)) return true;
  if (!window) return false;
  ItemContentPaintRequest request{&dc, rect};
  ItemContentPaintEvent event(&request);
  QApplication::sendEvent(window, &event);
  return event.painted;
}

}  // namespace velto::toolkit
