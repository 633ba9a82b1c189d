#pragma once

#include <span>
#include <vector>

class QWidget;

namespace velto::toolkit {
class CExtLabel;
class CExtToolControlBar;
}  // namespace velto::toolkit

namespace velto::app {

class CComboButton;
class CEditButton;

// The button groups of the standard tool bar, which the user switches on and off as a whole. A group is on the bar
// while its marker button is; each is inserted after the groups before it that are on.
struct ToolBarGroup {
  int command;
  int marker;
  // The buttons after the group's separator; 0 is a further separator.
  std::vector<int> buttons;
};

// The groups in the order the bar shows them.
std::span<const ToolBarGroup> toolBarGroups();
const ToolBarGroup* findToolBarGroup(int command);

// The frame's controls that some groups carry. The frame owns them; a group that leaves the bar hides them.
struct GroupControls {
  CComboButton* pageBox = nullptr;
  toolkit::CExtLabel* pageCount = nullptr;
  CEditButton* zoomBox = nullptr;
};

bool IsToolBarGroupOn(const toolkit::CExtToolControlBar& bar, const ToolBarGroup& group);
// Inserts the group after the groups before it (the frame's ApplyToolbarLayout); nothing when it is on already.
void InsertToolBarGroup(toolkit::CExtToolControlBar& bar, const ToolBarGroup& group, const GroupControls& controls);
// Takes the group's separator and buttons off the bar and hides its controls.
void RemoveToolBarGroup(toolkit::CExtToolControlBar& bar, const ToolBarGroup& group, const GroupControls& controls);
// Switches a group: off when on, on when off. False for a command of no group.
bool ToggleToolBarGroup(toolkit::CExtToolControlBar& bar, int command, const GroupControls& controls);

// Gives those of the buttons that have one their drop-down menu: at creation each opens from its arrow; a group put
// back on the bar sets the zoom-tool and rotation menus to open on any press.
void AttachGroupMenus(toolkit::CExtToolControlBar& bar, std::span<const int> buttons, bool atCreation);

}  // namespace velto::app
