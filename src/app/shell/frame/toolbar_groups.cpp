/*
 * Switches whole groups of tool bar buttons on and off from one table that gives each group its
 * command, marker and buttons. No on/off flag is kept: a group's state is read from the bar by
 * looking for its marker. A toggle finds the group by command, then either removes it or inserts
 * it after an anchor button chosen from the groups that are on at that moment. Insertion puts the
 * buttons in first and only then attaches the hosted controls and drop-down menus to them.
 */
#include "app/shell/frame/toolbar_groups.h"

#include <array>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"

namespace velto::app {

namespace {

// The tool buttons that open a menu: zoom tools, zoom, page turn and rotation. The flags are (instant, separate
// arrow).
struct ButtonMenu {
  int button, menu;
  bool instant, separateArrow;
};
constexpr std::array kGroupMenus = {
    ButtonMenu{306, frame_id::kZoomToolsMenu, true, true},
    ButtonMenu{309, frame_id::kZoomMenu, false, true},
    ButtonMenu{323, frame_id::kPageTurnMenu, false, true},
    ButtonMenu{324, frame_id::kRotateMenu, true, true},
};
// The menus creation attaches, each with the first option off and the second on.
constexpr std::array kCreationMenus = {
    ButtonMenu{306, frame_id::kZoomToolsMenu, false, true},
    ButtonMenu{309, frame_id::kZoomMenu, false, true},
    ButtonMenu{323, frame_id::kPageTurnMenu, false, true},
    ButtonMenu{324, frame_id::kRotateMenu, false, true},
};

// The button that a group follows when none of the groups it looks for is on the bar.
constexpr int kAnchor = 305;

// Built on first use and never changed, so the pointers and spans handed out stay valid. Each
// marker is the first button of its group, and removal relies on this to find the group's leading
// separator just before the marker.
const std::vector<ToolBarGroup>& groups() {
  static const std::vector<ToolBarGroup> table = {
      {frame_id::kGroupZoom, 306, {306, 307, frame_id::kZoomBox, 309, 310, 311}},
      {frame_id::kGroupPages, 312, {312, 313, 314, 315, frame_id::kPageBox}},
      {frame_id::kGroupHistory, 317, {317, 318}},
      {frame_id::kGroupViewModes, 319, {319, 320, 321, 322}},
      {frame_id::kGroupTurnRotate, 323, {323, 324}},
      {frame_id::kGroupAnnotations, 325, {325, 326, 327, 328, 329, 331, 330, 332, 333, 334, 335, 336, 0, 337}},
  };
  return table;
}

bool isOn(const toolkit::CExtToolControlBar& bar, int group) {
  const ToolBarGroup* found = findToolBarGroup(group);
  return found != nullptr && IsToolBarGroupOn(bar, *found);
}

// The button after which a group goes, from the groups before it that are on.
int anchorOf(const toolkit::CExtToolControlBar& bar, int group) {
  using namespace frame_id;
  // With the pages group on, the anchor is the page count label, which is not in that group's
  // button list: it is attached and removed separately. Otherwise the anchor is 311, the last zoom
  // button, or kAnchor.
  const auto afterPagesOrZoom = [&] {
    if (isOn(bar, kGroupPages)) return static_cast<int>(kPageCount);
    return isOn(bar, kGroupZoom) ? 311 : kAnchor;
  };
  switch (group) {
    case kGroupZoom:
      return kAnchor;
    case kGroupPages:
      return isOn(bar, kGroupZoom) ? 311 : kAnchor;
    case kGroupViewModes:
    case kGroupHistory:
      return afterPagesOrZoom();
    // The nearest group that is on wins. With view modes on, the group goes after 322; with only
    // zoom on, it goes after 311; with neither of these nor pages, after 305.
    case kGroupTurnRotate:
      return isOn(bar, kGroupViewModes) ? 322 : afterPagesOrZoom();
    case kGroupAnnotations:
      if (isOn(bar, kGroupTurnRotate)) return 324;
      return isOn(bar, kGroupViewModes) ? 322 : afterPagesOrZoom();
    default:
      return kAnchor;
  }
}

}  // namespace

std::span<const ToolBarGroup> toolBarGroups() { return groups(); }

const ToolBarGroup* findToolBarGroup(int command) {
  for (const ToolBarGroup& group : groups())
    if (group.command == command) return &group;
  return nullptr;
}

bool IsToolBarGroupOn(const toolkit::CExtToolControlBar& bar, const ToolBarGroup& group) {
  return bar.FindButtonByCommand(group.marker) >= 0;
}

void AttachGroupMenus(toolkit::CExtToolControlBar& bar, std::span<const int> buttons, bool atCreation) {
  for (const ButtonMenu& menu :
       atCreation ? std::span<const ButtonMenu>(kCreationMenus) : std::span<const ButtonMenu>(kGroupMenus)) {
    // Buttons the caller did not name are skipped, and so, below, are named ones that are not on
    // the bar.
    if (std::find(buttons.begin(), buttons.end(), menu.button) == buttons.end()) continue;
    const int index = bar.FindButtonByCommand(menu.button);
    if (index >= 0) AttachButtonMenu(bar, menu.menu, menu.instant, menu.separateArrow, index);
  }
}

void InsertToolBarGroup(toolkit::CExtToolControlBar& bar, const ToolBarGroup& group, const GroupControls& controls) {
  if (IsToolBarGroupOn(bar, group)) return;
  // The position just after the anchor. With the anchor at index 7, the separator goes in at 8 and
  // the group's first button at 9.
  int at = bar.FindButtonByCommand(anchorOf(bar, group.command)) + 1;
  bar.InsertButton(at++, 0, false);
  for (const int button : group.buttons) {
    // Separators and the two box placeholders are inserted as button objects. For an ordinary
    // button the position moves on only when InsertButton succeeds, so a refused button leaves no
    // gap and the next one takes its place.
    if (button == 0 || button == frame_id::kZoomBox || button == frame_id::kPageBox)
      bar.InsertButtonObject(at++, std::make_unique<toolkit::CExtBarButton>(&bar, button), false);
    else if (bar.InsertButton(at, button, false))
      ++at;
  }
  if (group.command == frame_id::kGroupZoom && controls.zoomBox != nullptr)
    AttachToolBarControl(bar, frame_id::kZoomBox, *controls.zoomBox);
  if (group.command == frame_id::kGroupPages) {
    if (controls.pageBox != nullptr) AttachPageBox(bar, *controls.pageBox);
    if (controls.pageCount != nullptr) AttachPageCountLabel(bar, *controls.pageCount);
  }
  // Passing false picks kGroupMenus, where 306 and 324 have the instant flag set, unlike in
  // kCreationMenus.
  AttachGroupMenus(bar, group.buttons, false);
  bar.update();
}

void RemoveToolBarGroup(toolkit::CExtToolControlBar& bar, const ToolBarGroup& group, const GroupControls& controls) {
  const int marker = bar.FindButtonByCommand(group.marker);
  if (marker < 0) return;
  // The separator just before the marker belongs to the group.
  if (marker > 0 && bar.GetButtonAt(marker - 1)->IsSeparator()) bar.RemoveButton(marker - 1, false);
  // Each button's index is looked up afresh, because every removal shifts the buttons behind it.
  for (const int button : group.buttons) {
    if (button == 0) continue;
    // The 0 in the annotation list has no id of its own to search for, so its separator is found
    // as the item just before 337. This has to happen while 337 is still on the bar.
    if (group.command == frame_id::kGroupAnnotations && button == 337) {
      const int last = bar.FindButtonByCommand(337);
      if (last > 0 && bar.GetButtonAt(last - 1)->IsSeparator()) bar.RemoveButton(last - 1, false);
    }
    const int index = bar.FindButtonByCommand(button);
    if (index >= 0) bar.RemoveButton(index, false);
  }
  if (group.command == frame_id::kGroupZoom && controls.zoomBox != nullptr) controls.zoomBox->hide();
  if (group.command == frame_id::kGroupPages) {
    const int label = bar.FindButtonByCommand(frame_id::kPageCount);
    if (label >= 0) bar.RemoveButton(label, false);
    if (controls.pageBox != nullptr) controls.pageBox->hide();
    if (controls.pageCount != nullptr) controls.pageCount->hide();
  }
  bar.update();
}

bool ToggleToolBarGroup(toolkit::CExtToolControlBar& bar, int command, const GroupControls& controls) {
  const ToolBarGroup* group = findToolBarGroup(command);
  if (group == nullptr) return false;
  if (IsToolBarGroupOn(bar, *group))
    RemoveToolBarGroup(bar, *group, controls);
  else
    InsertToolBarGroup(bar, *group, controls);
  return true;
}

}  // namespace velto::app
