#pragma once

#include <QAction>
#include <QPointer>
#include <QRect>
#include <cstdint>

class QAction;
class QMenu;
class QWidget;

namespace velto::toolkit {

class CExtToolControlBar;

// One button of a tool bar: a command (0 for a separator), its flags, and what it may carry, a drop-down menu or a
// control that takes its place.
class CExtBarButton {
 public:
  // Drop-down behaviour: the menu opens from an arrow part of its own, and the face still runs the command.
  static constexpr std::uint32_t kSeparateDropDown = 0x04;
  // Drop-down behaviour: the menu opens at once when the button is pressed.
  static constexpr std::uint32_t kInstantDropDown = 0x08;
  static constexpr std::uint32_t kHasMenu = 0x20;
  // The hosted control counts as the button (for its command and its state).
  static constexpr std::uint32_t kCtrlOption = 0x40;

  CExtBarButton(CExtToolControlBar* bar, int commandId);
  virtual ~CExtBarButton();

  CExtToolControlBar* GetBar() const { return bar_; }
  int GetCmdID() const { return id_; }
  void SetCmdID(int id);
  bool IsSeparator() const { return id_ == 0; }

  std::uint32_t GetFlags() const { return flags_; }
  void ModifyFlags(std::uint32_t add, std::uint32_t remove);
  // Whether bit 2 of the flags is set.
  bool IsStateFlag() const { return (flags_ & kSeparateDropDown) != 0; }

  // The drop-down menu, or null.
  QMenu* GetPopupMenu() const;
  QWidget* CtrlGet() const;
  // The button's rectangle in the bar; empty while the bar does not show it.
  QRect Rect() const;
  // What the bar shows for the button.
  QAction* Action() const { return action_; }

 private:
  friend class CExtToolControlBar;

  CExtToolControlBar* bar_;
  int id_;
  std::uint32_t flags_ = 0;
  QPointer<QMenu> menu_;
  QPointer<QWidget> ctrl_;
  bool destroyCtrl_ = false;
  // Command actions belong to the command manager, which may drop them before the bar goes.
  QPointer<QAction> action_;
};

}  // namespace velto::toolkit
