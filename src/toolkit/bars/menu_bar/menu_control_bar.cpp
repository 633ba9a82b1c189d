/*
 * Builds the top-level menus from a menu resource, taking the actions from the command profile of
 * the target window, or from the default profile when it has none. While one of the popups is
 * open, the shared menu-tracking flag is raised.
 */
#include "toolkit/bars/menu_bar/menu_control_bar.h"

#include <QMenu>

#include "toolkit/controls/popup_menu/menu_tracking_flag.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/command/command_ui.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

CExtMenuControlBar::CExtMenuControlBar(QWidget* parent) : QMenuBar(parent) {}

bool CExtMenuControlBar::LoadMenuBar(const QString& resource, QWidget* receiver) {
  const auto menu = CExtResourceManager::Get().LoadMenu(resource);
  if (!menu) return false;
  QWidget* target = receiver != nullptr ? receiver : window();
  const CExtCmdProfile* profile = g_CmdManager().FindProfileOfWindow(target);
  const QString profileName = profile != nullptr ? profile->m_sName : CExtCmdManager::kDefaultProfile;
  // Cleared only after the resource has loaded, so a failed load leaves the old menus in place.
  clear();
  for (const MenuEntry& entry : menu->entries) {
    if (entry.kind == MenuEntry::Kind::kPopup) {
      QMenu* popup = BuildMenu(target, profileName, entry.text, entry.children, this);
      connect(popup, &QMenu::aboutToShow, this, [] { SetMenuTrackingFlag(true); });
      connect(popup, &QMenu::aboutToHide, this, [] { SetMenuTrackingFlag(false); });
      addMenu(popup);
    } else if (entry.kind == MenuEntry::Kind::kItem) {
      g_CmdManager().LoadMenuHandleIntoProfile(profileName, MenuResource{{entry}});
      if (QAction* action = g_CmdManager().Action(profileName, entry.id)) addAction(action);
    }
  }
  return true;
}

void CExtMenuControlBar::SetTemporaryHidden(bool hidden) {
  temporaryHidden_ = hidden;
  // Calls the base class so that wanted_ keeps the last request: setVisible(true) during temporary
  // hiding takes effect when the hiding ends.
  QMenuBar::setVisible(!hidden && wanted_);
}

void CExtMenuControlBar::setVisible(bool visible) {
  wanted_ = visible;
  QMenuBar::setVisible(visible && !temporaryHidden_);
}

}  // namespace velto::toolkit
