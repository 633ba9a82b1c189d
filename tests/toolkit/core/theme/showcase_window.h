#pragma once

#include <QImage>
#include <memory>

class QMainWindow;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;

namespace velto::toolkit::testing {

// A main window with the widgets the themes paint: menu bar, tool bar, tabs, edits, combos, buttons, a dock
// window and a status bar with a size grip.
struct ShowcaseWindow {
  std::unique_ptr<QMainWindow> window;
  QMenu* fileMenu = nullptr;
  QToolBar* toolBar = nullptr;
  QToolButton* openButton = nullptr;
  QTabBar* tabBar = nullptr;

  ShowcaseWindow();
  ~ShowcaseWindow();
  // Opens the File menu under its menu-bar item, with its second item selected.
  void openFileMenu();
  void closeMenus();
  // Shows the hovered and focused looks of a push button, an edit, a combo box and a tool button at once.
  void showStates();
  // The window with the open menu drawn over it where it lies on the screen.
  QImage composite() const;
};

}  // namespace velto::toolkit::testing
