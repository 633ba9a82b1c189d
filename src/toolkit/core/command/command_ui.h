#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "toolkit/core/resource/resource_types.h"

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace velto::toolkit {

// Qt's menus, tool bars and shortcuts for the commands of a window's profile, built from resources. Every entry shows
// the manager's one action for its command; a menu runs the update handlers of its window before it shows.

// A menu bar with a popup per top-level popup of the menu; the commands are entered into the profile first.
QMenuBar* BuildMenuBar(QWidget* window, const QString& profile, const MenuResource& menu, QWidget* parent);
QMenu* BuildMenu(QWidget* window, const QString& profile, const QString& title, const std::vector<MenuEntry>& entries,
                 QWidget* parent);
// A tool bar from a tool-bar resource, whose pictures become the commands' icons. Null when the resource is missing.
QToolBar* BuildToolBar(QWidget* window, const QString& profile, const QString& resource, QWidget* parent,
                       std::optional<unsigned> transparent = std::nullopt);
// Gives the commands of an accelerator resource their shortcuts in the window; false when the resource is missing or
// names a command that the profile does not have.
bool LoadAccelerators(QWidget* window, const QString& profile, const QString& resource);

}  // namespace velto::toolkit
