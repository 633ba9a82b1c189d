/*
 * Walks the actions of a menu, menu bar or tool bar and hides the commands for which the router's
 * update answers false. Menus are handled depth first: a popup's own items are settled before the
 * popup itself is shown or hidden, and its answer counts towards its parent's.
 */
#include "app/shell/frame/missing_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/command/command_router.h"

namespace velto::app {

namespace {

// Command actions carry their id; separators, popups and hosted controls carry none.
bool showCommand(QAction& action, platform::CommandRouter& router) {
  const int id = action.data().toInt();
  // An action without an id is left as it is and counts as shown, so one hosted control keeps its
  // popup visible.
  if (id <= 0) return true;
  platform::CommandUpdate update(id);
  const bool exists = router.update(update);
  action.setVisible(exists);
  return exists;
}

}  // namespace

bool hideMissingCommands(QMenu& menu, platform::CommandRouter& router) {
  bool anyShown = false;
  for (QAction* action : menu.actions()) {
    if (QMenu* popup = action->menu()) {
      const bool shown = hideMissingCommands(*popup, router);
      action->setVisible(shown);
      anyShown |= shown;
    } else if (!action->isSeparator()) {
      anyShown |= showCommand(*action, router);
    }
  }
  // Separators took no part in the count above, so a menu holding nothing else answers false.
  menu.setSeparatorsCollapsible(true);
  return anyShown;
}

void hideMissingCommands(QMenuBar& bar, platform::CommandRouter& router) {
  for (QAction* action : bar.actions()) {
    if (QMenu* popup = action->menu())
      action->setVisible(hideMissingCommands(*popup, router));
    else if (!action->isSeparator())
      showCommand(*action, router);
  }
}

void hideMissingCommands(QToolBar& bar, platform::CommandRouter& router) {
  for (QAction* action : bar.actions())
    if (!action->isSeparator() && action->menu() == nullptr) showCommand(*action, router);
}

}  // namespace velto::app
