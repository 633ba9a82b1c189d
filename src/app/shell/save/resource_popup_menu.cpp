#include "app/shell/save/resource_popup_menu.h"

#include "toolkit/controls/popup_menu/popup_menu_wnd.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

// Aligns the menu with the point as context menus are, and lets either button choose.
constexpr std::uint32_t kTrackingFlags = 0x800;

}  // namespace

bool trackPopupMenuFromResource(QWidget* window, int menuId, int x, int y) {
  auto popup = std::make_unique<velto::toolkit::CExtPopupMenuWnd>();
  if (!popup->LoadMenu(window, velto::toolkit::CExtResourceManager::ResourceName(menuId), true, true)) return false;
  // A shown menu deletes itself when it closes; one that could not be shown is deleted here.
  if (popup->TrackPopupMenu(kTrackingFlags, {x, y})) (void)popup.release();
  return true;
}
