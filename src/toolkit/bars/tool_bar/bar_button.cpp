/*
 * Keeps the state of one tool-bar button, whose action, menu and control are filled in by the
 * owning bar. Guarded pointers to these turn null when the objects are deleted elsewhere.
 */
#include "toolkit/bars/tool_bar/bar_button.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "toolkit/bars/tool_bar/tool_control_bar.h"

namespace velto::toolkit {

CExtBarButton::CExtBarButton(CExtToolControlBar* bar, int commandId) : bar_(bar), id_(commandId) {}

CExtBarButton::~CExtBarButton() {
  if (destroyCtrl_ && ctrl_) delete ctrl_.data();
}

void CExtBarButton::SetCmdID(int id) { id_ = id; }

// Out of line: a pointer guard converts to its type only where the type is complete.
QMenu* CExtBarButton::GetPopupMenu() const { return menu_; }

QWidget* CExtBarButton::CtrlGet() const { return ctrl_; }

// Removal comes before addition, so a bit named in both ends up set.
void CExtBarButton::ModifyFlags(std::uint32_t add, std::uint32_t remove) { flags_ = (flags_ & ~remove) | add; }

QRect CExtBarButton::Rect() const {
  if (bar_ == nullptr || action_ == nullptr) return {};
  const QWidget* shown = bar_->widgetForAction(action_);
  return shown != nullptr && shown->isVisibleTo(bar_) ? shown->geometry() : QRect();
}

}  // namespace velto::toolkit
