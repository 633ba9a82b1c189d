#include "toolkit/core/globals/registered_messages.h"

namespace velto::toolkit {

namespace {

constexpr std::array<std::string_view, RegisteredMessages::kCount> kNames = {
    "CExtPopupMenuWnd::g_nMsgPrepareMenu",
    "CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel",
    "CExtPopupMenuWnd::g_nMsgPrepareDesktopBk",
    "CExtPopupMenuWnd::g_nMsgPopupNext",
    "CExtPopupMenuWnd::g_nMsgPopupPrev",
    "CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded",
    "CExtPopupMenuWnd::g_nMsgNotifyMenuClosed",
    "CExtPopupMenuWnd::g_nMsgPopupDrawItem",
    "CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea",
    "CExtPopupMenuWnd::g_nMsgCreateInplaceEdit",
    "CExtPopupMenuWnd::g_nMsgMeasureItem",
    "CExtPopupMenuWnd::g_nMsgItemCoveringNotification",
    "CExtPopupColorMenuWnd::g_nMsgNotifyColorChanged",
    "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally",
    "CExtPopupColorMenuWnd::g_nMsgNotifyCustColor",
    "CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection",
    "CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll",
    "CExtPropertyGridCtrl::g_nMsgInitPropertyGridCtrl",
    "CExtToolControlBar::g_nMsgTrackButtonMenu",
    "CExtToolControlBar::g_nMsgContinueTrackMenu",
    "CExtColorCtrl::g_nMsgColorChanged",
    "CExtControlBar::g_nMsgQueryRepositionCalcEffect",
    "CExtControlBar::g_nMsgQueryIcon",
    "CExtControlBar::g_nMsgPutToPopupMenu",
    "CExtControlBar::g_nMsgConstructPopupMenu",
    "CExtControlBar::g_nMsgCreateTabbedBar",
    "CExtControlBar::g_nMsgDrawTackedArea",
    "CExtMenuControlBar::g_nMsgPrepareSystemMenu",
    "CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxInitContent",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxItemMeasure",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxItemDraw",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndOK",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndCancel",
    "CExtPopupInplaceListBox::g_nMsgPopupListBoxSelChange",
    "CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent",
    "CExtContentExpandWnd::g_nMsgPaintItemContent",
    "CExtDatePickerWnd::g_nMsgSelectionNotification",
};

const std::array<QEvent::Type, RegisteredMessages::kCount>& types() {
  static const auto registered = [] {
    std::array<QEvent::Type, RegisteredMessages::kCount> out{};
    for (auto& type : out) type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return out;
  }();
  return registered;
}

}  // namespace

const std::array<std::string_view, RegisteredMessages::kCount>& RegisteredMessages::Names() { return kNames; }

QEvent::Type RegisteredMessages::Id(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return types()[i];
  return QEvent::None;
}

}  // namespace velto::toolkit
