#pragma once

class QMenu;
class QMenuBar;
class QToolBar;

namespace velto::platform {
class CommandRouter;
}

namespace velto::app {

// The frame's menus and bars list every command a reader expects; a command that nothing in the window's command
// chain carries out or decides is not part of this program yet, so its items and buttons are hidden rather than left
// dead. A popup with nothing left to show is hidden too. Answers whether anything in the menu is still shown.
bool hideMissingCommands(QMenu& menu, platform::CommandRouter& router);
void hideMissingCommands(QMenuBar& bar, platform::CommandRouter& router);
void hideMissingCommands(QToolBar& bar, platform::CommandRouter& router);

}  // namespace velto::app
