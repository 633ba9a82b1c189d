#pragma once

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/command/cmd_profile.h"

class QAction;
class QObject;
class QWidget;

namespace velto::toolkit {

// The one place where every window that shows commands finds their descriptions. It keeps named command profiles,
// binds windows to them (a window finds its profile through its parents), and owns one QAction per command of a
// profile, shared by every menu, bar and shortcut that shows the command. A command runs only after the update
// handlers of its window's command chain have enabled it; update handlers run before a menu shows, before a shortcut
// fires, after input and on request, never on a timer. One re-entrant lock guards the tables; in practice only the
// GUI thread calls.
class CExtCmdManager {
 public:
  static inline const QString kDefaultProfile = QStringLiteral("default");

  CExtCmdManager();
  virtual ~CExtCmdManager();
  CExtCmdManager(const CExtCmdManager&) = delete;
  CExtCmdManager& operator=(const CExtCmdManager&) = delete;

  virtual void RemoveAllCommands(const QString& profile);
  virtual void OnSysColorChange();
  virtual void OnSettingChange();
  virtual void OnDisplayChange();
  virtual void OnThemeChanged();

  // A null name means the default profile.
  bool CreateProfile(const QString& name, QWidget* window = nullptr);
  bool BindWindowToProfile(const QString& name, QWidget* window);
  bool UnbindWindowFromProfile(QWidget* window, bool deleteOrphaned = false, bool* deleted = nullptr);
  bool DestroyProfile(const QString& name, bool unbindWindows = false);
  CExtCmdProfile* FindProfileOfWindow(const QWidget* window) const;
  CExtCmdProfile* FindProfileByName(const QString& name = QString()) const;
  // The windows bound to a profile.
  std::vector<QWidget*> WindowsOfProfile(const QString& name) const;

  bool SetupCommand(const QString& profile, const CExtCmdItem& templ, bool updateExisting = false,
                    bool* created = nullptr);
  bool RemoveCommand(const QString& profile, int id, bool* removed = nullptr);
  bool RemoveCommandsByMask(const QString& profile, std::uint32_t mask, bool exact);
  CExtCmdItem* AllocCommand(const QString& profile, int requestedId = 0);
  CExtCmdItem* GetCommand(const QString& profile, int id) const;
  // A null image removes the icon.
  bool SetCommandIcon(const QString& profile, int id, const QImage& icon);
  CExtCmdIcon* GetCommandIcon(const QString& profile, int id) const;
  bool LoadMenuResourceIntoProfile(const QString& profile, const QString& menu, bool updateExisting = false,
                                   bool loadTips = true);
  bool LoadMenuHandleIntoProfile(const QString& profile, const MenuResource& menu, bool updateExisting = false,
                                 bool recurse = true, bool loadTips = true);
  bool LoadToolBarResourceIntoProfile(const QString& profile, const QString& toolBar, std::vector<int>* ids = nullptr,
                                      bool updateExisting = false, bool loadTips = true,
                                      std::optional<QRgb> transparent = std::nullopt);
  bool UpdateFromToolBarResource(const QString& profile, const QString& toolBar, std::vector<int>* ids = nullptr,
                                 bool updateExisting = false, bool loadTips = true,
                                 std::optional<QRgb> transparent = std::nullopt);
  bool SetBasicCommands(const QString& profile, const std::vector<int>& ids, bool basic = true);
  bool SaveOrLoadProfileState(const QString& profile, const QString& registryKey, const QString& registryProfile,
                              bool save);

  // The action of a command, made on first use; null when the profile has no such command.
  QAction* Action(const QString& profile, int id);
  // Runs the update handlers of the window's chain for the window's commands (or one of them) and shows the result
  // on their actions.
  void UpdateCommands(QWidget* window);
  bool UpdateCommand(QWidget* window, int id);
  // Asks for an update pass of the window's commands once the current event is done (after a notification).
  void RequestUpdate(QWidget* window);
  // Carries a command out in a window: updates it, and sends it to the window when it is enabled.
  bool RunCommand(QWidget* window, int id);

  std::recursive_mutex& Lock() const { return m_lock; }
  // Deletes every action; the application object calls it as it ends.
  void DropActions();

 private:
  struct Binding {
    CExtCmdProfile* profile = nullptr;
    QMetaObject::Connection destroyed;
  };
  struct ProfileActions {
    std::unique_ptr<QObject> owner;
    std::map<int, QAction*> actions;
  };

  QString Resolve(const QString& name) const { return name.isNull() ? kDefaultProfile : name; }
  void DropBinding(const QObject* window);
  void DeleteProfile(const QString& name);
  void SyncAction(CExtCmdProfile& profile, int id);
  QWidget* WindowForAction(const QString& profile) const;
  void InstallUpdateFilter();
  friend class CommandUpdateFilter;

  std::map<QString, std::unique_ptr<CExtCmdProfile>> m_profiles;
  QHash<const QObject*, Binding> m_bindings;
  std::map<const CExtCmdProfile*, ProfileActions> m_actions;
  std::vector<QPointer<QWidget>> m_pendingUpdates;
  mutable std::recursive_mutex m_lock;
  bool m_filterInstalled = false;
  QPointer<QObject> m_filter;
};

// The process-wide command manager, made when the toolkit starts and deleted when the process ends.
class CExtCmdManagerHolder {
 public:
  static CExtCmdManager* Get();

  // Relays of system changes, taken from the window that speaks for its frame, so once per frame.
  static void OnSysColorChange(QWidget* window);
  static void OnSettingChange(QWidget* window);
  static void OnDisplayChange(QWidget* window);
  static void OnThemeChanged(QWidget* window);
};

inline CExtCmdManager& g_CmdManager() { return *CExtCmdManagerHolder::Get(); }

}  // namespace velto::toolkit
