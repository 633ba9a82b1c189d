/*
 * Builds Qt menus, tool bars and shortcuts whose entries are the command manager's actions. The
 * menu and tool-bar builders first enter the resource's commands into the profile and then ask for
 * the actions, so that order must stay. LoadAccelerators enters no new commands beforehand, so it
 * belongs after them. Menus refresh command states when they open, a tool bar once when it is
 * built.
 */
#include "toolkit/core/command/command_ui.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

QMenu* BuildMenu(QWidget* window, const QString& profile, const QString& title, const std::vector<MenuEntry>& entries,
                 QWidget* parent) {
  CExtCmdManager& manager = g_CmdManager();
  manager.LoadMenuHandleIntoProfile(profile, MenuResource{entries}, false, true, true);
  auto* menu = new QMenu(title, parent);
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::kSeparator:
        menu->addSeparator();
        break;
      case MenuEntry::Kind::kPopup:
        // The submenu is a child of this menu and is deleted with it. It has its own update
        // connection from the recursive call.
        menu->addMenu(BuildMenu(window, profile, entry.text, entry.children, menu));
        break;
      case MenuEntry::Kind::kItem:
        if (QAction* action = manager.Action(profile, entry.id)) menu->addAction(action);
        break;
    }
  }
  // The guarded pointer turns null if the window is destroyed before the menu, and the update is
  // then skipped.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [target = QPointer<QWidget>(window)] {
    if (target) g_CmdManager().UpdateCommands(target);
  });
  return menu;
}

QMenuBar* BuildMenuBar(QWidget* window, const QString& profile, const MenuResource& resource, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  for (const MenuEntry& entry : resource.entries) {
    if (entry.kind == MenuEntry::Kind::kPopup) {
      bar->addMenu(BuildMenu(window, profile, entry.text, entry.children, bar));
    } else if (entry.kind == MenuEntry::Kind::kItem) {
      // A command directly on the bar is loaded as a menu of one entry. Top-level separators are
      // dropped.
      g_CmdManager().LoadMenuHandleIntoProfile(profile, MenuResource{{entry}});
      if (QAction* action = g_CmdManager().Action(profile, entry.id)) bar->addAction(action);
    }
  }
  return bar;
}

QToolBar* BuildToolBar(QWidget* window, const QString& profile, const QString& resource, QWidget* parent,
                       std::optional<unsigned> transparent) {
  std::vector<int> ids;
  if (!g_CmdManager().LoadToolBarResourceIntoProfile(profile, resource, &ids, false, true,
                                                     transparent ? std::optional<QRgb>(*transparent) : std::nullopt))
    return nullptr;
  auto* bar = new QToolBar(parent);
  // QMainWindow's saveState and restoreState recognise a tool bar by its object name.
  bar->setObjectName(resource);
  if (const auto description = CExtResourceManager::Get().LoadToolBar(resource))
    bar->setIconSize(QSize(description->imageWidth, description->imageHeight));
  for (const int id : ids) {
    if (id == 0) {
      bar->addSeparator();
    } else if (QAction* action = g_CmdManager().Action(profile, id)) {
      bar->addAction(action);
    }
  }
  // A tool bar has no counterpart to a menu's aboutToShow here, so its states are set now.
  g_CmdManager().UpdateCommands(window);
  return bar;
}

bool LoadAccelerators(QWidget* window, const QString& profile, const QString& resource) {
  const auto table = CExtResourceManager::Get().LoadAccelerators(resource);
  if (!table || !window) return false;
  bool all = true;
  for (const Accelerator& accelerator : *table) {
    QAction* action = g_CmdManager().Action(profile, accelerator.id);
    if (!action) {
      all = false;
      continue;
    }
    QList<QKeySequence> keys = action->shortcuts();
    // Shortcuts add up: a command listed with two key sequences keeps both, and loading the same
    // table again adds none twice.
    if (!keys.contains(accelerator.keys)) keys.append(accelerator.keys);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt honours a shortcut only for an action that belongs to some widget, so the window gets it
    // even if no menu or bar shows it.
    window->addAction(action);
    // The menu shows the real shortcut now, not the text after the tab.
    g_CmdManager().SetupCommand(profile, CExtCmdItem(accelerator.id));
  }
  return all;
}

}  // namespace velto::toolkit
