#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "platform/command/command_event.h"
#include "platform/command/command_router.h"

class QObject;
class QWidget;

namespace velto::toolkit {

class CExtCmdProfile;

// Id ranges that the toolkit treats specially: recent files, object verbs, window operations and the window list
// are always basic commands.
namespace command_range {
inline constexpr int kRecentFirst = 0xE110, kRecentLast = 0xE11F;
inline constexpr int kVerbFirst = 0xE210, kVerbLast = 0xE21F;
inline constexpr int kSystemFirst = 0xF000, kSystemLast = 0xF1EF;
inline constexpr int kWindowListFirst = 0xFF00, kWindowListLast = 0xFF09;
}  // namespace command_range

// The state bits of a command item. Bits not named here are kept for the menus and bars, which give them meaning.
enum CmdStateBit : std::uint32_t {
  kCmdDisabled = 0x1,
  kCmdChecked = 0x2,
  kCmdRadio = 0x4,
  kCmdIndeterminate = 0x8,
  kCmdBasic = 0x10,
  kCmdUsageFrozen = 0x20,
  kCmdNoSaveUsage = 0x40,
  // Three exclusive modes: each setter first clears all of kCmdModeMask.
  kCmdModeFirst = 0x400,
  kCmdModeSecond = 0x1400,
  kCmdModeThird = 0x10000400,
  kCmdModeMask = 0x10001400,
};

// One command of a profile: the texts that menus, bars, tooltips and the status bar show, the position of its icon
// in the profile's icon list, its state bits and its usage count. Reached under the command manager's lock.
class CExtCmdItem {
 public:
  explicit CExtCmdItem(int id = 0) : id_(id) {}
  CExtCmdItem(const CExtCmdItem& other) { AssignFrom(other); }
  CExtCmdItem& operator=(const CExtCmdItem& other) {
    AssignFrom(other);
    return *this;
  }
  virtual ~CExtCmdItem() = default;

  static bool stat_IsCommandId(int id) { return id > 0; }
  static bool stat_IsSystemCommand(int id) {
    return id >= command_range::kSystemFirst && id <= command_range::kSystemLast;
  }
  static bool stat_IsAlwaysBasic(int id);

  virtual void AssignFrom(const CExtCmdItem& other);
  virtual void UpdateFromItem(const CExtCmdItem& other);
  virtual void FillMissingFromItem(const CExtCmdItem& other);
  virtual void HalveUsageOnOverflow();
  virtual void EmptyTips();
  virtual bool LoadTipsFromResource();

  void SetBasic(bool on) { SetStateFlag(kCmdBasic, on); }
  bool IsBasic() const { return stat_IsAlwaysBasic(id_) || (stateFlags_ & kCmdBasic) != 0; }
  virtual bool IsRarelyUsed() const;
  void SetUsageFrozen(bool on) { SetStateFlag(kCmdUsageFrozen, on); }
  bool IsUsageFrozen() const { return !stat_IsAlwaysBasic(id_) && (stateFlags_ & kCmdUsageFrozen) != 0; }
  void SetEnabled(bool on) { SetStateFlag(kCmdDisabled, !on); }
  bool IsEnabled() const { return (stateFlags_ & kCmdDisabled) == 0; }
  void SetCheck(bool on) { SetCheckLike(kCmdChecked, on); }
  bool IsChecked() const { return (stateFlags_ & kCmdChecked) != 0; }
  void SetRadio(bool on) { SetCheckLike(kCmdRadio, on); }
  bool IsRadio() const { return (stateFlags_ & kCmdRadio) != 0; }
  void SetIndeterminate(bool on) { SetCheckLike(kCmdIndeterminate, on); }
  bool IsIndeterminate() const { return (stateFlags_ & kCmdIndeterminate) != 0; }
  void SetNoSaveUsage(bool on) { SetStateFlag(kCmdNoSaveUsage, on); }
  bool IsNoSaveUsage() const { return (stateFlags_ & kCmdNoSaveUsage) != 0; }
  // One of the three exclusive modes (kCmdModeFirst, kCmdModeSecond, kCmdModeThird).
  void SetMode(std::uint32_t pattern, bool on);
  bool IsMode(std::uint32_t pattern) const { return (stateFlags_ & pattern) == pattern; }
  // Any other single bit.
  void SetStateFlag(std::uint32_t bit, bool on) { stateFlags_ = on ? (stateFlags_ | bit) : (stateFlags_ & ~bit); }
  bool GetStateFlag(std::uint32_t bit) const { return (stateFlags_ & bit) != 0; }

  // Runs the update handlers of a window's command chain for this command and writes the answer into the item.
  // True when a handler decided; window operations and the window list are simply enabled.
  virtual bool DoUpdateCmdUI(platform::CommandRouter* target);
  // Carries the command out: counts one use, then sends (or posts) it to the window. A window operation carries the
  // cursor position.
  virtual bool Deliver(QObject* window, bool send = false);
  virtual bool DeliverToWindow(QObject* window, bool send = false) { return Deliver(window, send); }
  // To the window that owns the bar: its parent.
  virtual bool DeliverToBarOwner(QWidget* bar, bool send = false);

  std::uint32_t GetUsageCount() const { return usageCount_; }
  std::uint32_t GetUsagePercent() const;
  virtual void IncrementUsage();
  virtual void ResetUsage();
  std::uint32_t GetProfileUsageTotal() const;
  std::uint32_t GetProfileRarelyPercent() const;
  void SetProfileRarelyPercent(std::uint32_t percent);

  virtual void OnSysColorChange();
  virtual void OnSettingChange();
  virtual void OnDisplayChange();
  virtual void OnThemeChanged();

  QString GetDisplayText() const;
  const QString& GetStatusTip() const { return statusTip_; }
  bool IsUsageSaved() const;

  // The command's id, fixed when the item is made.
  int GetCmdID() const { return id_; }
  // The profile that holds the item; null for a free-standing template.
  CExtCmdProfile* GetProfile() const { return profile_; }
  void SetProfile(CExtCmdProfile* profile) { profile_ = profile; }
  // The position of the icon in the profile's icon list; -1 for none.
  int GetIconIndex() const { return iconIndex_; }
  void SetIconIndex(int index) { iconIndex_ = index; }
  std::uint32_t GetStateFlags() const { return stateFlags_; }
  // The texts of menus (with "&" marks), of the menu's other form, of the tooltip and of the accelerator.
  const QString& GetMenuText() const { return menuText_; }
  void SetMenuText(const QString& text) { menuText_ = text; }
  const QString& GetMenuTextAlt() const { return menuTextAlt_; }
  void SetMenuTextAlt(const QString& text) { menuTextAlt_ = text; }
  const QString& GetToolTip() const { return toolTip_; }
  void SetToolTip(const QString& text) { toolTip_ = text; }
  void SetStatusTip(const QString& text) { statusTip_ = text; }
  const QString& GetAccelText() const { return accelText_; }
  void SetAccelText(const QString& text) { accelText_ = text; }
  // Kept and copied for the menus and bars, which give them meaning.
  std::array<int, 4>& BarValues() { return barValues_; }
  const std::array<int, 4>& BarValues() const { return barValues_; }
  void SetUsageCount(std::uint32_t count) { usageCount_ = count; }

 private:
  void SetCheckLike(std::uint32_t bit, bool on);

  CExtCmdProfile* profile_ = nullptr;
  int id_ = 0;
  int iconIndex_ = -1;
  std::uint32_t stateFlags_ = 0;
  QString menuText_, menuTextAlt_, toolTip_, statusTip_, accelText_;
  std::array<int, 4> barValues_{0, 100, -2, 250};
  std::uint32_t usageCount_ = 0;
};

}  // namespace velto::toolkit
