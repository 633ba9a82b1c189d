#pragma once

class QWidget;

// Shows the first popup of a menu resource at a screen point; its commands go to the window, whose update handlers
// decide their state first. False when the menu resource does not load.
bool trackPopupMenuFromResource(QWidget* window, int menuId, int x, int y);
