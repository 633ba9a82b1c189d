#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/resource/resource_types.h"

class QToolBar;

namespace velto::toolkit {

class ArchiveReader;
class ArchiveWriter;
class SettingsLocation;

// One named set of command descriptions: an item per command id, the icons of those commands, and the usage
// statistics that decide which commands count as rarely used. Owned by the command manager, which calls every
// operation under its lock.
class CExtCmdProfile {
 public:
  explicit CExtCmdProfile(QString name = {}) : m_sName(std::move(name)) {}
  virtual ~CExtCmdProfile();
  CExtCmdProfile(const CExtCmdProfile&) = delete;
  CExtCmdProfile& operator=(const CExtCmdProfile&) = delete;

  virtual bool SetupCommand(const CExtCmdItem& templ, bool updateExisting = false, bool* created = nullptr);
  virtual bool RemoveCommand(int id, bool* removed = nullptr);
  virtual void RemoveAllCommands();
  virtual void RemoveCommandsByMask(std::uint32_t mask, bool exact);
  virtual CExtCmdItem* AllocCommand(int requestedId = 0);
  virtual CExtCmdItem* GetCommand(int id) const;
  // With null the item's icon goes. An adopted icon becomes the profile's; any other is copied.
  virtual bool SetCommandIcon(int id, std::unique_ptr<CExtCmdIcon> icon);
  virtual bool SetCommandIcon(int id, const CExtCmdIcon* icon);
  virtual CExtCmdIcon* GetCommandIcon(int id) const;
  bool IsCommandRegistered(int id) const { return GetCommand(id) != nullptr; }

  // From a menu resource of the current language; the menu's commands with their texts.
  virtual bool LoadMenuResource(const QString& name, bool updateExisting = false, bool loadTips = true);
  virtual bool LoadMenuHandle(const MenuResource& menu, bool updateExisting = false, bool recurse = true,
                              bool loadTips = true);
  // From a tool-bar resource and its picture: one icon per button. `ids`, when asked, receives every button id in
  // order, 0 for separators.
  virtual bool LoadToolBarResource(const QString& name, std::vector<int>* ids = nullptr, bool updateExisting = false,
                                   bool loadTips = true, std::optional<QRgb> transparent = std::nullopt);
  // From a live tool bar: its actions' texts and icons. Existing icons stay.
  virtual bool LoadToolBarWindow(const QToolBar* bar, bool updateExisting = false, bool loadTips = true);
  // Marks or unmarks basic commands; false when an id is a window operation or unknown (the others are marked).
  virtual bool SetBasicCommands(const std::vector<int>& ids, bool basic = true);

  // The usage stream; false when it cannot be read (the values read before the damage stay).
  virtual bool SerializeState(ArchiveWriter& out) const;
  virtual bool SerializeState(ArchiveReader& in);
  // Moves the usage counters between the profile and the settings.
  virtual bool SaveOrLoadState(const QString& registryKey, const QString& registryProfile, bool save);

  virtual void OnSysColorChange();
  virtual void OnSettingChange();
  virtual void OnDisplayChange();
  virtual void OnThemeChanged();
  virtual void ResetUsageStatistics();
  virtual void AssignFrom(const CExtCmdProfile& other);
  virtual std::unique_ptr<CExtCmdItem> CreateItemCopy(const CExtCmdItem& item) const;

  // The items by id, in id order.
  const std::map<int, std::unique_ptr<CExtCmdItem>>& Items() const { return cmds_; }
  std::size_t IconCount() const { return m_icons.size(); }

  QString m_sName;
  std::uint32_t m_nRarelyPercent = 10;
  std::uint32_t m_nTotalTickCount = 0;
  std::uint32_t m_nOptions = 0;

 private:
  friend class CExtCmdItem;
  void RemoveIconAt(int index);

  std::map<int, std::unique_ptr<CExtCmdItem>> cmds_;
  std::vector<std::unique_ptr<CExtCmdIcon>> m_icons;
};

}  // namespace velto::toolkit
