#pragma once

class QWidget;

// What a painter needs to know about the window it paints for. The toolkit's bars, menus and tabs are thin classes
// over Qt's widgets, so the questions are asked of those.
namespace velto::toolkit::owner {

bool isPopupMenu(const QWidget* w);
bool isMenuBar(const QWidget* w);
// Tool bars and the menu bar.
bool isToolBar(const QWidget* w);
bool isStatusBar(const QWidget* w);
bool isDockWidget(const QWidget* w);
bool isControlBar(const QWidget* w);
// A button that sits on a tool bar or menu bar.
bool isBarButton(const QWidget* w);
bool isTabWindow(const QWidget* w);
bool isComboBox(const QWidget* w);
bool isEdit(const QWidget* w);
// A bar that floats in its own window.
bool isFloating(const QWidget* w);
// A bar docked in a main window (or not in one at all, as the toolkit's docked test says).
bool isDocked(const QWidget* w);
bool isDockedHorizontally(const QWidget* w);
bool isRightToLeft(const QWidget* w);

}  // namespace velto::toolkit::owner
