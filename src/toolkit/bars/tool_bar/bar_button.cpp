#include "toolkit/bars/tool_bar/bar_button.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

#include "toolkit/bars/tool_bar/tool_control_bar.h"

namespace velto::toolkit {

CExtBarButton::CExtBarButton(CExtToolControlBar* bar, int commandId) : m_bar(bar), m_id(commandId) {}

CExtBarButton::~CExtBarButton() {
  if (m_destroyCtrl && m_ctrl) delete m_ctrl.data();
}

void CExtBarButton::SetCmdID(int id) { m_id = id; }

void CExtBarButton::ModifyFlags(std::uint32_t add, std::uint32_t remove) { m_flags = (m_flags & ~remove) | add; }

QRect CExtBarButton::Rect() const {
  if (m_bar == nullptr || m_action == nullptr) return {};
  const QWidget* shown = m_bar->widgetForAction(m_action);
  return shown != nullptr && shown->isVisibleTo(m_bar) ? shown->geometry() : QRect();
}

}  // namespace velto::toolkit
