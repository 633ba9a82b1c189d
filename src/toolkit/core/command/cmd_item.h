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
  explicit CExtCmdItem(int id = 0) : m_nCmdID(id) {}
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
  bool IsBasic() const { return stat_IsAlwaysBasic(m_nCmdID) || (m_dwStateFlags & kCmdBasic) != 0; }
  virtual bool IsRarelyUsed() const;
  void SetUsageFrozen(bool on) { SetStateFlag(kCmdUsageFrozen, on); }
  bool IsUsageFrozen() const { return !stat_IsAlwaysBasic(m_nCmdID) && (m_dwStateFlags & kCmdUsageFrozen) != 0; }
  void SetEnabled(bool on) { SetStateFlag(kCmdDisabled, !on); }
  bool IsEnabled() const { return (m_dwStateFlags & kCmdDisabled) == 0; }
  void SetCheck(bool on) { SetCheckLike(kCmdChecked, on); }
  bool IsChecked() const { return (m_dwStateFlags & kCmdChecked) != 0; }
  void SetRadio(bool on) { SetCheckLike(kCmdRadio, on); }
  bool IsRadio() const { return (m_dwStateFlags & kCmdRadio) != 0; }
  void SetIndeterminate(bool on) { SetCheckLike(kCmdIndeterminate, on); }
  bool IsIndeterminate() const { return (m_dwStateFlags & kCmdIndeterminate) != 0; }
  void SetNoSaveUsage(bool on) { SetStateFlag(kCmdNoSaveUsage, on); }
  bool IsNoSaveUsage() const { return (m_dwStateFlags & kCmdNoSaveUsage) != 0; }
  // One of the three exclusive modes (kCmdModeFirst, kCmdModeSecond, kCmdModeThird).
  void SetMode(std::uint32_t pattern, bool on);
  bool IsMode(std::uint32_t pattern) const { return (m_dwStateFlags & pattern) == pattern; }
  // Any other single bit.
  void SetStateFlag(std::uint32_t bit, bool on) {
    m_dwStateFlags = on ? (m_dwStateFlags | bit) : (m_dwStateFlags & ~bit);
  }
  bool GetStateFlag(std::uint32_t bit) const { return (m_dwStateFlags & bit) != 0; }

  // Runs the update handlers of a window's command chain for this command and writes the answer into the item.
  // True when a handler decided; window operations and the window list are simply enabled.
  virtual bool DoUpdateCmdUI(platform::CommandRouter* target);
  // Carries the command out: counts one use, then sends (or posts) it to the window. A window operation carries the
  // cursor position.
  virtual bool Deliver(QObject* window, bool send = false);
  virtual bool DeliverToWindow(QObject* window, bool send = false) { return Deliver(window, send); }
  // To the window that owns the bar: its parent.
  virtual bool DeliverToBarOwner(QWidget* bar, bool send = false);

  std::uint32_t GetUsageCount() const { return m_nUsageTickCount; }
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
  const QString& GetStatusTip() const { return m_sTipStatus; }
  bool IsUsageSaved() const;

  CExtCmdProfile* m_pProfile = nullptr;
  int m_nCmdID = 0;
  int m_nIconIdx = -1;
  std::uint32_t m_dwStateFlags = 0;
  QString m_sMenuText, m_sMenuTextAlt, m_sTipTool, m_sTipStatus, m_sAccelText;
  // Kept and copied for the menus and bars, which give them meaning.
  std::array<int, 4> m_barValues{0, 100, -2, 250};
  std::uint32_t m_nUsageTickCount = 0;

 private:
  void SetCheckLike(std::uint32_t bit, bool on);
};

}  // namespace velto::toolkit
