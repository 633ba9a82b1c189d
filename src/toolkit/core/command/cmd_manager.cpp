/*
 * Binds windows to command profiles and keeps the shared QActions in step with the command items.
 * Input events reach CommandUpdateFilter, which leads to UpdateCommands: the update handlers write
 * their answer into an item, and SyncAction copies the item onto its action. A triggered action
 * goes the other way: WindowForAction picks a window, and RunCommand updates, checks and delivers
 * the command. Bindings and actions refer to a profile by its address, so both must be dropped
 * when the profile is deleted. The lock is recursive because methods call one another, and
 * handlers may call back, while it is held.
 */
#include "toolkit/core/command/cmd_manager.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/command/command_router.h"
#include "toolkit/core/look/installed_look.h"

namespace velto::toolkit {

using Guard = std::lock_guard<std::recursive_mutex>;

// Runs update handlers where the user is about to see or use a command: before a shortcut is looked up, and once
// after each click or key release in a bound window.
class CommandUpdateFilter : public QObject {
 public:
  explicit CommandUpdateFilter(CExtCmdManager& manager) : m_manager(manager) {}

 protected:
  // Only watches: the result is false for every event, so each one continues to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Updates at once instead of through RequestUpdate, because a queued pass would come after
      // the shortcut has been matched against the old enabled state.
      case QEvent::ShortcutOverride:
        if (QWidget* window = windowOf(watched)) m_manager.UpdateCommands(window);
        break;
      case QEvent::ThemeChange:
        // Every window hears of a new desktop look; the relay passes it on once per frame.
        if (watched->isWidgetType()) CExtCmdManagerHolder::OnThemeChanged(static_cast<QWidget*>(watched));
        break;
      // The filter sees the release before its receiver does, so the pass is queued to run after
      // the receiver's handlers have changed things.
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
        if (QWidget* window = windowOf(watched)) m_manager.RequestUpdate(window);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Events also arrive at objects that are not widgets, such as a QWindow; the active window
  // stands for those, and with none active the result is null.
  QWidget* windowOf(QObject* watched) const {
    QWidget* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : QApplication::activeWindow();
    if (!widget) return nullptr;
    // A popup menu speaks for the window that opened it.
    QWidget* window = widget->window();
    // Qt::Popup includes the Window bit, so testing for a non-zero result would match every
    // top-level window; the whole pattern must be present. Qt::Tool and Qt::ToolTip contain that
    // pattern and climb as well. The loop carries a submenu through its parent menus up to the
    // window behind them.
    while (window && (window->windowFlags() & Qt::Popup) == Qt::Popup && window->parentWidget())
      window = window->parentWidget()->window();
    return m_manager.FindProfileOfWindow(window) ? window : nullptr;
  }

  CExtCmdManager& m_manager;
};

// The default profile exists from the start, so a null name resolves to a profile without a prior
// CreateProfile.
CExtCmdManager::CExtCmdManager() { m_profiles[kDefaultProfile] = std::make_unique<CExtCmdProfile>(kDefaultProfile); }

CExtCmdManager::~CExtCmdManager() {
  // Each destroyed handler captures this manager; a window that outlives it would otherwise call
  // DropBinding on a dead object.
  for (const Binding& binding : m_bindings) QObject::disconnect(binding.destroyed);
  m_bindings.clear();
  if (QCoreApplication::instance()) delete m_filter.data();
  // Actions belong to the application object: when it is gone they went with it.
  if (!QCoreApplication::instance())
    for (auto& [profile, actions] : m_actions) (void)actions.owner.release();
  m_actions.clear();
  m_profiles.clear();
}

void CExtCmdManager::RemoveAllCommands(const QString& profile) {
  Guard guard(m_lock);
  if (CExtCmdProfile* p = FindProfileByName(profile)) {
    p->RemoveAllCommands();
    // Erasing the entry deletes its owner object and with it the child actions, so pointers
    // obtained earlier from Action() are no longer valid.
    m_actions.erase(p);
  }
}

void CExtCmdManager::OnSysColorChange() {
  Guard guard(m_lock);
  for (auto& [name, profile] : m_profiles) profile->OnSysColorChange();
}
void CExtCmdManager::OnSettingChange() {
  Guard guard(m_lock);
  for (auto& [name, profile] : m_profiles) profile->OnSettingChange();
}
void CExtCmdManager::OnDisplayChange() {
  Guard guard(m_lock);
  for (auto& [name, profile] : m_profiles) profile->OnDisplayChange();
}
void CExtCmdManager::OnThemeChanged() {
  Guard guard(m_lock);
  for (auto& [name, profile] : m_profiles) {
    profile->OnThemeChanged();
    // The new look may bring other icons, so the actions are refreshed too; SyncAction skips items
    // that have no action yet.
    for (const auto& [id, item] : profile->Items()) SyncAction(*profile, id);
  }
}

// An existing profile is kept with its commands and still counts as success, so several windows
// can each call this with the same name.
bool CExtCmdManager::CreateProfile(const QString& name, QWidget* window) {
  Guard guard(m_lock);
  const QString resolved = name.isEmpty() ? kDefaultProfile : name;
  if (!m_profiles.contains(resolved)) m_profiles[resolved] = std::make_unique<CExtCmdProfile>(resolved);
  return window ? BindWindowToProfile(resolved, window) : true;
}

bool CExtCmdManager::BindWindowToProfile(const QString& name, QWidget* window) {
  if (!window) return false;
  Guard guard(m_lock);
  CExtCmdProfile* profile = FindProfileByName(name);
  if (!profile) return false;
  // The first binding wins: a bound window keeps its profile, even if another name is given, and
  // the call still returns true. To move a window, unbind it first.
  if (m_bindings.contains(window)) return true;
  Binding binding;
  binding.profile = profile;
  // A window that goes away takes its binding with it, so that a later window at the same address starts unbound.
  binding.destroyed = QObject::connect(window, &QObject::destroyed, [this](QObject* gone) { DropBinding(gone); });
  m_bindings.insert(window, binding);
  InstallUpdateFilter();
  return true;
}

// The window is being destroyed, so its address serves only as a key and is not dereferenced. Its
// QPointer may already read null by now, which is why null entries are removed as well.
void CExtCmdManager::DropBinding(const QObject* window) {
  Guard guard(m_lock);
  m_bindings.remove(window);
  std::erase_if(m_pendingUpdates, [&](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
}

bool CExtCmdManager::UnbindWindowFromProfile(QWidget* window, bool deleteOrphaned, bool* deleted) {
  if (deleted) *deleted = false;
  if (!window) return false;
  Guard guard(m_lock);
  // Looks at the window itself only; unlike FindProfileOfWindow, it does not accept a child of a
  // bound window.
  const auto found = m_bindings.find(window);
  if (found == m_bindings.end()) return false;
  CExtCmdProfile* profile = found->profile;
  QObject::disconnect(found->destroyed);
  m_bindings.erase(found);
  if (deleteOrphaned) {
    // Counted after this window's binding is erased. With two frames on one profile, unbinding the
    // first leaves the profile in place and unbinding the second deletes it.
    const bool stillUsed =
        std::any_of(m_bindings.begin(), m_bindings.end(), [&](const Binding& b) { return b.profile == profile; });
    if (!stillUsed) {
      if (deleted) *deleted = true;
      DeleteProfile(profile->m_sName);
    }
  }
  return true;
}

// The caller holds the lock and has already removed the profile's bindings, which would otherwise
// point to a deleted profile. The name may be a reference to the profile's own m_sName, so it must
// not be read after the erase. The actions go too, since their key is the profile's address, which
// a later profile could reuse.
void CExtCmdManager::DeleteProfile(const QString& name) {
  const auto found = m_profiles.find(name);
  if (found == m_profiles.end()) return;
  m_actions.erase(found->second.get());
  m_profiles.erase(found);
}

bool CExtCmdManager::DestroyProfile(const QString& name, bool unbindWindows) {
  // A null name is refused here instead of meaning the default profile, so that profile can only
  // be destroyed by its explicit name.
  if (name.isEmpty()) return false;
  Guard guard(m_lock);
  CExtCmdProfile* profile = FindProfileByName(name);
  if (!profile) return false;
  // The windows are collected first because removing entries from the hash would disturb the
  // iteration over it. This also lets the refusal below happen before anything has changed.
  std::vector<const QObject*> bound;
  for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
    if (it->profile == profile) bound.push_back(it.key());
  if (!bound.empty() && !unbindWindows) return false;
  for (const QObject* window : bound) {
    QObject::disconnect(m_bindings[window].destroyed);
    m_bindings.remove(window);
  }
  DeleteProfile(name);
  return true;
}

// The nearest bound ancestor wins, starting with the window itself; a null window gives null.
CExtCmdProfile* CExtCmdManager::FindProfileOfWindow(const QWidget* window) const {
  Guard guard(m_lock);
  // Floating bars and docks keep their main window as parent, so the walk reaches the frame they belong to.
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    const auto found = m_bindings.constFind(w);
    if (found != m_bindings.constEnd()) return found->profile;
  }
  return nullptr;
}

// The manager keeps ownership; the pointer is valid until the profile is deleted.
CExtCmdProfile* CExtCmdManager::FindProfileByName(const QString& name) const {
  Guard guard(m_lock);
  const auto found = m_profiles.find(Resolve(name));
  return found == m_profiles.end() ? nullptr : found->second.get();
}

// The order follows the hash and is unspecified. The downcast holds because BindWindowToProfile,
// which fills the table, accepts only QWidgets.
std::vector<QWidget*> CExtCmdManager::WindowsOfProfile(const QString& name) const {
  Guard guard(m_lock);
  std::vector<QWidget*> windows;
  const CExtCmdProfile* profile = FindProfileByName(name);
  for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
    if (profile && it->profile == profile)
      windows.push_back(const_cast<QWidget*>(static_cast<const QWidget*>(it.key())));
  return windows;
}

// Declares p and guard in the calling method and returns failure from it when the profile is
// unknown. The lock therefore lasts to the end of the method, and the macro must stand as a
// statement of its own, not as the body of an if.
#define VELTO_WITH_PROFILE(name, failure)      \
  CExtCmdProfile* p = FindProfileByName(name); \
  if (!p) return failure;                      \
  Guard guard(m_lock)

bool CExtCmdManager::SetupCommand(const QString& profile, const CExtCmdItem& templ, bool updateExisting,
                                  bool* created) {
  if (created) *created = false;
  VELTO_WITH_PROFILE(profile, false);
  const bool ok = p->SetupCommand(templ, updateExisting, created);
  // Refreshes an action that already exists; a command without one gets it later from Action().
  if (ok) SyncAction(*p, templ.GetCmdID());
  return ok;
}

bool CExtCmdManager::RemoveCommand(const QString& profile, int id, bool* removed) {
  if (removed) *removed = false;
  VELTO_WITH_PROFILE(profile, false);
  const bool ok = p->RemoveCommand(id, removed);
  // The lookup can create an entry without an owner, which is why Action() tests the owner and not
  // whether the entry exists.
  auto& actions = m_actions[p].actions;
  if (const auto found = actions.find(id); found != actions.end()) {
    // A deleted QObject leaves its parent's child list, so the owner will not delete it a second
    // time.
    delete found->second;
    actions.erase(found);
  }
  return ok;
}

bool CExtCmdManager::RemoveCommandsByMask(const QString& profile, std::uint32_t mask, bool exact) {
  VELTO_WITH_PROFILE(profile, false);
  p->RemoveCommandsByMask(mask, exact);
  // True says that the profile exists, not that any command matched the mask.
  return true;
}

CExtCmdItem* CExtCmdManager::AllocCommand(const QString& profile, int requestedId) {
  VELTO_WITH_PROFILE(profile, nullptr);
  return p->AllocCommand(requestedId);
}

CExtCmdItem* CExtCmdManager::GetCommand(const QString& profile, int id) const {
  const CExtCmdProfile* p = FindProfileByName(profile);
  if (!p) return nullptr;
  Guard guard(m_lock);
  return p->GetCommand(id);
}

bool CExtCmdManager::SetCommandIcon(const QString& profile, int id, const QImage& icon) {
  VELTO_WITH_PROFILE(profile, false);
  bool ok = false;
  if (icon.isNull()) {
    ok = p->SetCommandIcon(id, std::unique_ptr<CExtCmdIcon>());
  } else {
    const CExtCmdIcon temporary(icon);
    ok = p->SetCommandIcon(id, &temporary);
  }
  if (ok) SyncAction(*p, id);
  return ok;
}

CExtCmdIcon* CExtCmdManager::GetCommandIcon(const QString& profile, int id) const {
  const CExtCmdProfile* p = FindProfileByName(profile);
  if (!p) return nullptr;
  Guard guard(m_lock);
  return p->GetCommandIcon(id);
}

bool CExtCmdManager::LoadMenuResourceIntoProfile(const QString& profile, const QString& menu, bool updateExisting,
                                                 bool loadTips) {
  VELTO_WITH_PROFILE(profile, false);
  return p->LoadMenuResource(menu, updateExisting, loadTips);
}

bool CExtCmdManager::LoadMenuHandleIntoProfile(const QString& profile, const MenuResource& menu, bool updateExisting,
                                               bool recurse, bool loadTips) {
  VELTO_WITH_PROFILE(profile, false);
  return p->LoadMenuHandle(menu, updateExisting, recurse, loadTips);
}

bool CExtCmdManager::LoadToolBarResourceIntoProfile(const QString& profile, const QString& toolBar,
                                                    std::vector<int>* ids, bool updateExisting, bool loadTips,
                                                    std::optional<QRgb> transparent) {
  VELTO_WITH_PROFILE(profile, false);
  const bool ok = p->LoadToolBarResource(toolBar, ids, updateExisting, loadTips, transparent);
  // Only commands that already have an action need refreshing; the others are synced when Action()
  // makes theirs.
  if (ok)
    for (const auto& [id, action] : m_actions[p].actions) SyncAction(*p, id);
  return ok;
}

bool CExtCmdManager::UpdateFromToolBarResource(const QString& profile, const QString& toolBar, std::vector<int>* ids,
                                               bool updateExisting, bool loadTips, std::optional<QRgb> transparent) {
  return LoadToolBarResourceIntoProfile(profile, toolBar, ids, updateExisting, loadTips, transparent);
}

bool CExtCmdManager::SetBasicCommands(const QString& profile, const std::vector<int>& ids, bool basic) {
  VELTO_WITH_PROFILE(profile, false);
  return p->SetBasicCommands(ids, basic);
}

bool CExtCmdManager::SaveOrLoadProfileState(const QString& profile, const QString& registryKey,
                                            const QString& registryProfile, bool save) {
  VELTO_WITH_PROFILE(profile, false);
  return p->SaveOrLoadState(registryKey, registryProfile, save);
}

#undef VELTO_WITH_PROFILE

namespace {

// Runs while the application object is being destroyed: actions must not outlive it.
void dropAllActions() { CExtCmdManagerHolder::Get()->DropActions(); }

}  // namespace

QAction* CExtCmdManager::Action(const QString& profile, int id) {
  CExtCmdProfile* p = FindProfileByName(profile);
  if (!p || !p->GetCommand(id)) return nullptr;
  Guard guard(m_lock);
  ProfileActions& set = m_actions[p];
  if (!set.owner) {
    // One owner per profile, parent of all its actions, so that dropping the profile's entry
    // deletes them together.
    set.owner = std::make_unique<QObject>();
    static bool registered = false;
    // The routine covers every profile, so it is registered once, however many owners are made.
    if (!registered) {
      registered = true;
      qAddPostRoutine(dropAllActions);
    }
  }
  auto& action = set.actions[id];
  if (!action) {
    action = new QAction(set.owner.get());
    action->setData(id);
    const QString name = p->m_sName;
    // The action is shared by all windows of the profile, so the target window is chosen at the
    // moment of triggering. The name is captured by value, and the profile is looked up again
    // through it.
    QObject::connect(action, &QAction::triggered, [this, name, id] {
      if (QWidget* window = WindowForAction(name)) RunCommand(window, id);
    });
    // Must follow the assignment above: SyncAction finds the action through the table, and action
    // is a reference into it.
    SyncAction(*p, id);
  }
  return action;
}

// Prefers the bound window at or above the active one: with a floating bar active, its main window
// is returned. Otherwise any window of the profile serves. For an unknown profile both sides of
// the comparison can be null; the walk then finds no binding and the result is null.
QWidget* CExtCmdManager::WindowForAction(const QString& profile) const {
  const CExtCmdProfile* p = FindProfileByName(profile);
  QWidget* active = QApplication::activeWindow();
  if (active && FindProfileOfWindow(active) == p) {
    for (QWidget* w = active; w; w = w->parentWidget())
      if (m_bindings.contains(w)) return w;
  }
  const auto windows = WindowsOfProfile(profile);
  return windows.empty() ? nullptr : windows.front();
}

// Copies in one direction, from item to action, and does nothing when either is absent.
void CExtCmdManager::SyncAction(CExtCmdProfile& profile, int id) {
  const auto set = m_actions.find(&profile);
  if (set == m_actions.end()) return;
  const auto found = set->second.actions.find(id);
  const CExtCmdItem* item = profile.GetCommand(id);
  if (found == set->second.actions.end() || !item) return;
  QAction* action = found->second;
  QString text = item->GetDisplayText();
  // The menu shows a shortcut of the menu text that no accelerator gives after a tab.
  if (action->shortcut().isEmpty() && !item->GetAccelText().isEmpty()) text += u'\t' + item->GetAccelText();
  action->setText(text);
  // Without a tooltip of its own the command shows its display text minus the mnemonic marks:
  // "&Open" becomes "Open".
  action->setToolTip(item->GetToolTip().isEmpty() ? item->GetDisplayText().remove(u'&') : item->GetToolTip());
  action->setStatusTip(item->GetStatusTip());
  if (const CExtCmdIcon* icon = profile.GetCommandIcon(id)) action->setIcon(icon->toQIcon());
  action->setEnabled(item->IsEnabled());
  // QAction knows only on and off, so checked, radio and indeterminate all show as checked.
  // Checkable is set on the first mark and not taken back, so a toggle that is switched off stays
  // a toggle and merely shows unchecked.
  const bool marked = item->IsChecked() || item->IsRadio() || item->IsIndeterminate();
  if (marked) action->setCheckable(true);
  // setChecked emits toggled but not triggered, so syncing does not run the command. It also
  // corrects the flip that Qt makes itself when the user clicks a checkable action.
  if (action->isCheckable()) action->setChecked(marked);
}

bool CExtCmdManager::UpdateCommand(QWidget* window, int id) {
  Guard guard(m_lock);
  CExtCmdProfile* profile = FindProfileOfWindow(window);
  CExtCmdItem* item = profile ? profile->GetCommand(id) : nullptr;
  if (!item) return false;
  // The action is synced whether or not a handler decided; the return value reports only the
  // decision.
  const bool decided = item->DoUpdateCmdUI(platform::CommandRouter::of(window));
  SyncAction(*profile, id);
  return decided;
}

void CExtCmdManager::UpdateCommands(QWidget* window) {
  Guard guard(m_lock);
  CExtCmdProfile* profile = FindProfileOfWindow(window);
  if (!profile) return;
  const auto set = m_actions.find(profile);
  if (set == m_actions.end()) return;
  // The ids are copied first because update handlers may add or remove actions, which could
  // invalidate an iterator into the table. An id that disappears meanwhile just makes
  // UpdateCommand return false.
  std::vector<int> ids;
  for (const auto& [id, action] : set->second.actions) ids.push_back(id);
  for (const int id : ids) UpdateCommand(window, id);
}

void CExtCmdManager::RequestUpdate(QWidget* window) {
  if (!window) return;
  // Merges requests: a release event that passes through several widgets of one window leads to a
  // single pass.
  for (const auto& pending : m_pendingUpdates)
    if (pending == window) return;
  m_pendingUpdates.emplace_back(window);
  // With the window as context, the call is cancelled if the window dies first. The entry is
  // removed before the pass runs, so a request made by a handler during the pass queues a new one.
  QTimer::singleShot(0, window, [this, target = QPointer<QWidget>(window)] {
    std::erase_if(m_pendingUpdates, [&](const QPointer<QWidget>& w) { return w.isNull() || w == target; });
    if (target) UpdateCommands(target);
  });
}

bool CExtCmdManager::RunCommand(QWidget* window, int id) {
  Guard guard(m_lock);
  CExtCmdProfile* profile = FindProfileOfWindow(window);
  CExtCmdItem* item = profile ? profile->GetCommand(id) : nullptr;
  if (!item) return false;
  // Asks the handlers again right before the check, so that an outdated enabled state cannot
  // decide. A disabled command returns false without reaching Deliver, so no use is counted.
  UpdateCommand(window, id);
  if (!item->IsEnabled()) return false;
  // Sent, not posted, so the handler's changes are visible to the update that follows. The handler
  // may also unbind the window or remove the command, so item is not used after this call and both
  // are looked up anew.
  const bool done = item->Deliver(window, true);
  // The handler may have changed what its update handler answers (a toggle): show that at once.
  if (FindProfileOfWindow(window) == profile && profile->GetCommand(id)) UpdateCommand(window, id);
  return done;
}

void CExtCmdManager::InstallUpdateFilter() {
  // Every new binding comes through here, but the filter is installed once. Without an application
  // object the flag stays false, and a later binding tries again.
  if (m_filterInstalled || !QCoreApplication::instance()) return;
  m_filterInstalled = true;
  auto* filter = new CommandUpdateFilter(*this);
  // As a child of the application the filter ends with it, and the QPointer then reads null.
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  m_filter = filter;
}

void CExtCmdManager::DropActions() {
  Guard guard(m_lock);
  m_actions.clear();
  // The reset lets a binding made under a later application object install a new filter; the old
  // one is left to its parent to delete.
  m_filterInstalled = false;
  m_filter = nullptr;
}

CExtCmdManager* CExtCmdManagerHolder::Get() {
  // Built on the first call and destroyed at process exit, possibly after the application object,
  // which is why the destructor checks for one.
  static std::unique_ptr<CExtCmdManager> manager = std::make_unique<CExtCmdManager>();
  return manager.get();
}

namespace {

// A null window drops the change. With two frames open, the profiles hear of one change twice.
template <typename F>
void relay(QWidget* window, F call) {
  // Every window hears of the change; only the one that speaks for its frame passes it on, so that profiles hear of
  // it once per frame.
  if (window && InstalledLook::current().speaksForFrame(window)) call(*CExtCmdManagerHolder::Get());
}

}  // namespace

void CExtCmdManagerHolder::OnSysColorChange(QWidget* window) {
  relay(window, [](CExtCmdManager& m) { m.OnSysColorChange(); });
}
void CExtCmdManagerHolder::OnSettingChange(QWidget* window) {
  relay(window, [](CExtCmdManager& m) { m.OnSettingChange(); });
}
void CExtCmdManagerHolder::OnDisplayChange(QWidget* window) {
  relay(window, [](CExtCmdManager& m) { m.OnDisplayChange(); });
}
// The event filter also comes here for ThemeChange; the path ends in SyncAction, which sets the
// icons of existing actions again.
void CExtCmdManagerHolder::OnThemeChanged(QWidget* window) {
  relay(window, [](CExtCmdManager& m) { m.OnThemeChanged(); });
}

}  // namespace velto::toolkit
