#pragma once

#include <QSize>
#include <QString>

class BookPages;
class QMainWindow;
class QMenu;
class QWidget;

namespace velto::toolkit {
class CExtLabel;
class CExtToolControlBar;
}  // namespace velto::toolkit

namespace velto::app {

class CComboButton;

// Putting controls and menus on tool-bar buttons, and sizing and filling the page box and the page-count label.

// The box takes the place of button 1099; the frame keeps owning it, so taking the button away only hides it.
bool AttachPageBox(toolkit::CExtToolControlBar& bar, CComboButton& box);
// A new button 32914 right after button 1099 shows the label; the label stays the frame's.
bool AttachPageCountLabel(toolkit::CExtToolControlBar& bar, toolkit::CExtLabel& label);
// The control takes the place of the button with that command, its text emptied. False when there is no button.
bool AttachToolBarControl(toolkit::CExtToolControlBar& bar, int command, QWidget& control);
// The button at the index gets the first popup of the menu resource as its drop-down; `separateArrow` lets its face
// still run its command, `instant` opens the menu on any press. The index, or -1 when the menu cannot be loaded.
int AttachButtonMenu(toolkit::CExtToolControlBar& bar, int menuResource, bool instant, bool separateArrow, int index);
// Makes a tool bar in the frame and loads its buttons; false when either fails.
bool CreateToolBar(int titleString, toolkit::CExtToolControlBar& bar, QMainWindow& frame, int toolBarResource,
                   int barId);
// The submenu whose item text holds the "by reviewers" text, or null.
QMenu* FindReviewerSubmenu(QMenu& menu);

// The text's extent in the window's font, with a border's width on each side.
QSize MeasureText(const QWidget& window, const QString& text);
// Gives the window that size; true when its size differed.
bool ResizeIfNeeded(QWidget& window, int width, int height);
bool ResizeIfNeeded(QWidget& window, QSize size);

// Refills the box with one item per page: its label, or its number. Answers the page count.
int FillPageBox(CComboButton& box, BookPages& book);
// Wide enough for the sample and every item, with room for the drop-down arrow.
QSize MeasurePageBox(const CComboButton& box, const QString& sample);
// Wide enough for the position text of the book's page count.
QSize MeasurePageCountLabel(const BookPages& book, const toolkit::CExtLabel& label);
// Wide enough for the position text of a 9999-page document.
QSize MeasureInitialPageCountLabel(const toolkit::CExtLabel& label);

}  // namespace velto::app
