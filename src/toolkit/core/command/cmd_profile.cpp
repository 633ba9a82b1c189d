/*
 * Keeps a profile's command items in a map by id and its icons in a separate vector, to which the
 * items refer by index, with -1 for no icon. The menu and tool-bar loaders turn source entries
 * into temporary items and pass them to SetupCommand, which merges them into an item already there
 * or stores a copy. Because icons are found by position, removing one has to renumber the items
 * that point behind it. Saving and loading go to the stream functions, which carry usage figures
 * but no texts or icons.
 */
#include "toolkit/core/command/cmd_profile.h"

#include <QAction>
#include <QToolBar>

#include "toolkit/core/command/profile_archive.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

CExtCmdProfile::~CExtCmdProfile() {
  m_icons.clear();
  cmds_.clear();
}

// True means the command is in the profile afterwards, whether it was there before or not;
// `created` tells the two apart. An existing item is changed in place, so pointers to it stay
// valid.
bool CExtCmdProfile::SetupCommand(const CExtCmdItem& templ, bool updateExisting, bool* created) {
  if (created) *created = false;
  if (!CExtCmdItem::stat_IsCommandId(templ.GetCmdID())) return false;
  if (CExtCmdItem* existing = GetCommand(templ.GetCmdID())) {
    if (updateExisting)
      existing->UpdateFromItem(templ);
    else
      existing->FillMissingFromItem(templ);
    return true;
  }
  auto item = CreateItemCopy(templ);
  if (!item) return false;
  item->SetProfile(this);
  cmds_[templ.GetCmdID()] = std::move(item);
  if (created) *created = true;
  return true;
}

// An index outside the list, such as -1, is ignored, so callers can pass an item's index
// unchecked. Removing icon 1 of four turns index 2 into 1 and 3 into 2, while 0 stays. An item
// that still holds the removed index is not corrected here; the caller must have erased or
// detached it.
void CExtCmdProfile::RemoveIconAt(int index) {
  if (index < 0 || index >= static_cast<int>(m_icons.size())) return;
  m_icons.erase(m_icons.begin() + index);
  for (auto& [id, item] : cmds_)
    if (item->GetIconIndex() > index) item->SetIconIndex(item->GetIconIndex() - 1);
}

bool CExtCmdProfile::RemoveCommand(int id, bool* removed) {
  if (removed) *removed = false;
  if (!CExtCmdItem::stat_IsCommandId(id)) return false;
  const auto found = cmds_.find(id);
  if (found == cmds_.end()) return true;
  // Read before the erase, which destroys the item.
  const int icon = found->second->GetIconIndex();
  cmds_.erase(found);
  if (removed) *removed = true;
  RemoveIconAt(icon);
  return true;
}

void CExtCmdProfile::RemoveAllCommands() {
  m_icons.clear();
  cmds_.clear();
}

// Without `exact` one shared bit is enough; with it all bits of the mask must be set. For mask 6,
// an item with flags 2 goes only when `exact` is false. A zero mask matches nothing.
void CExtCmdProfile::RemoveCommandsByMask(std::uint32_t mask, bool exact) {
  // The ids are collected first because RemoveCommand erases from the map that this loop walks.
  std::vector<int> ids;
  for (const auto& [id, item] : cmds_) {
    const std::uint32_t flags = item->GetStateFlags();
    if ((flags & mask) != 0 && (!exact || (flags & mask) == mask)) ids.push_back(id);
  }
  for (const int id : ids) RemoveCommand(id);
}

// An id of 0 asks for a free one; any other id must be unused, or the result is null.
CExtCmdItem* CExtCmdProfile::AllocCommand(int requestedId) {
  int id = requestedId;
  if (id != 0) {
    if (GetCommand(id)) return nullptr;
  } else {
    // Searches downwards, so with 0xFFFE and 0xFFFD taken the new command gets 0xFFFC.
    id = 0xFFFE;
    while (id >= 1 && cmds_.contains(id)) --id;
    if (id < 1) return nullptr;
  }
  if (!SetupCommand(CExtCmdItem(id))) return nullptr;
  return GetCommand(id);
}

CExtCmdItem* CExtCmdProfile::GetCommand(int id) const {
  if (!CExtCmdItem::stat_IsCommandId(id)) return nullptr;
  const auto found = cmds_.find(id);
  return found == cmds_.end() ? nullptr : found->second.get();
}

bool CExtCmdProfile::SetCommandIcon(int id, std::unique_ptr<CExtCmdIcon> icon) {
  CExtCmdItem* item = GetCommand(id);
  if (!item) return false;
  if (icon && icon->IsEmpty()) icon.reset();
  if (!icon) {
    const int index = item->GetIconIndex();
    // RemoveIconAt lowers only greater indexes. Left as it was, this one would point at the icon
    // that slides into the freed slot.
    item->SetIconIndex(-1);
    RemoveIconAt(index);
    return true;
  }
  if (item->GetIconIndex() < 0) {
    m_icons.push_back(std::move(icon));
    item->SetIconIndex(static_cast<int>(m_icons.size()) - 1);
  } else {
    // Replacing the icon in its slot leaves the other items' indexes valid, but ends the life of
    // the old icon object.
    m_icons[item->GetIconIndex()] = std::move(icon);
  }
  return true;
}

bool CExtCmdProfile::SetCommandIcon(int id, const CExtCmdIcon* icon) {
  CExtCmdItem* item = GetCommand(id);
  if (!item) return false;
  // The typed empty pointer selects the adopting overload. A plain nullptr would choose this
  // overload again and recurse without end.
  if (!icon || icon->IsEmpty()) return SetCommandIcon(id, std::unique_ptr<CExtCmdIcon>());
  if (item->GetIconIndex() >= 0) {
    *m_icons[item->GetIconIndex()] = *icon;
    return true;
  }
  return SetCommandIcon(id, std::make_unique<CExtCmdIcon>(*icon));
}

// The icon stays the profile's; the pointer must not be kept across a call that removes or
// replaces it.
CExtCmdIcon* CExtCmdProfile::GetCommandIcon(int id) const {
  const CExtCmdItem* item = GetCommand(id);
  if (!item || item->GetIconIndex() < 0 || item->GetIconIndex() >= static_cast<int>(m_icons.size())) return nullptr;
  return m_icons[item->GetIconIndex()].get();
}

bool CExtCmdProfile::LoadMenuResource(const QString& name, bool updateExisting, bool loadTips) {
  const auto menu = CExtResourceManager::Get().LoadMenu(name);
  if (!menu) return false;
  return LoadMenuHandle(*menu, updateExisting, true, loadTips);
}

namespace {

// A menu text without line breaks: the name before the last tab, the shortcut after it.
void splitMenuText(QString text, QString& name, QString& accelerator) {
  text.remove(u'\n');
  text.remove(u'\r');
  // Trimming comes before the search, so a trailing tab does not count: "Save" followed by a tab
  // has no shortcut. "Open", a tab and "Ctrl+O" give the name "Open" and the shortcut "Ctrl+O".
  text = text.trimmed();
  const qsizetype tab = text.lastIndexOf(u'\t');
  if (tab < 0) {
    name = text;
    accelerator.clear();
  } else {
    name = text.left(tab).trimmed();
    accelerator = text.mid(tab + 1).trimmed();
  }
}

}  // namespace

// Popups add no command of their own, and entries whose id is not a command id are passed over
// without making the result false.
bool CExtCmdProfile::LoadMenuHandle(const MenuResource& menu, bool updateExisting, bool recurse, bool loadTips) {
  for (const MenuEntry& entry : menu.entries) {
    if (entry.kind == MenuEntry::Kind::kSeparator) continue;
    if (entry.kind == MenuEntry::Kind::kPopup) {
      if (recurse) LoadMenuHandle(MenuResource{entry.children}, updateExisting, true, true);
      continue;
    }
    if (!CExtCmdItem::stat_IsCommandId(entry.id)) continue;
    CExtCmdItem item(entry.id);
    QString menuText;
    QString accelText;
    splitMenuText(entry.text, menuText, accelText);
    item.SetMenuText(menuText);
    item.SetAccelText(accelText);
    if (loadTips) item.LoadTipsFromResource();
    SetupCommand(item, updateExisting);
  }
  return true;
}

bool CExtCmdProfile::LoadToolBarResource(const QString& name, std::vector<int>* ids, bool updateExisting, bool loadTips,
                                         std::optional<QRgb> transparent) {
  if (name.isEmpty()) return false;
  const CExtResourceManager& resources = CExtResourceManager::Get();
  const auto bar = resources.LoadToolBar(name);
  if (!bar) return false;
  const QImage bitmap = resources.LoadBitmap(bar->bitmap.isEmpty() ? name : bar->bitmap);
  if (bitmap.isNull()) return false;
  int image = 0;
  for (const int id : bar->buttons) {
    if (id == 0) continue;
    // The pictures lie side by side, and a separator uses none, so the counter moves only for real
    // buttons. With 16-pixel pictures, the buttons 100, 0, 101 take the cells at x = 0 and x = 16.
    const QRect cell(image++ * bar->imageWidth, 0, bar->imageWidth, bar->imageHeight);
    auto icon = std::make_unique<CExtCmdIcon>();
    if (bitmap.rect().contains(cell)) icon->AssignFromBitmap(bitmap, transparent, &cell);
    CExtCmdItem item(id);
    if (icon->IsEmpty()) continue;
    if (loadTips) item.LoadTipsFromResource();
    if (SetupCommand(item, updateExisting)) SetCommandIcon(id, std::move(icon));
  }
  // Filled only on success; after a failure the caller's list is as it was.
  if (ids) *ids = bar->buttons;
  return true;
}

bool CExtCmdProfile::LoadToolBarWindow(const QToolBar* bar, bool updateExisting, bool loadTips) {
  if (!bar) return false;
  for (QAction* action : bar->actions()) {
    // An action without a number in its data gives 0 and is skipped like a separator.
    const int id = action->data().toInt();
    if (action->isSeparator() || id == 0) continue;
    CExtCmdItem item(id);
    item.SetMenuText(action->text());
    if (loadTips) item.LoadTipsFromResource();
    if (!SetupCommand(item, updateExisting)) continue;
    if (!action->icon().isNull() && !GetCommandIcon(id)) {
      const QSize size = bar->iconSize();
      SetCommandIcon(id, std::make_unique<CExtCmdIcon>(action->icon().pixmap(size).toImage()));
    }
  }
  return true;
}

bool CExtCmdProfile::SetBasicCommands(const std::vector<int>& ids, bool basic) {
  bool all = true;
  for (const int id : ids) {
    // A system command counts as missing even if the profile holds it. A bad id does not stop the
    // loop, and an empty list gives true.
    CExtCmdItem* item = CExtCmdItem::stat_IsSystemCommand(id) ? nullptr : GetCommand(id);
    if (!item) {
      all = false;
      continue;
    }
    item->SetBasic(basic);
  }
  return all;
}

bool CExtCmdProfile::SerializeState(ArchiveWriter& out) const { return writeProfileStream(*this, out); }

bool CExtCmdProfile::SerializeState(ArchiveReader& in) { return readProfileStream(*this, in); }

bool CExtCmdProfile::SaveOrLoadState(const QString& registryKey, const QString& registryProfile, bool save) {
  return saveOrLoadProfileState(*this, registryKey, registryProfile, save);
}

void CExtCmdProfile::OnSysColorChange() {
  for (auto& [id, item] : cmds_) item->OnSysColorChange();
}
void CExtCmdProfile::OnSettingChange() {
  for (auto& [id, item] : cmds_) item->OnSettingChange();
}
void CExtCmdProfile::OnDisplayChange() {
  for (auto& [id, item] : cmds_) item->OnDisplayChange();
}
void CExtCmdProfile::OnThemeChanged() {
  for (auto& [id, item] : cmds_) item->OnThemeChanged();
}

void CExtCmdProfile::ResetUsageStatistics() {
  for (auto& [id, item] : cmds_) item->ResetUsage();
  m_nTotalTickCount = 0;
}

void CExtCmdProfile::AssignFrom(const CExtCmdProfile& other) {
  // Assigning a profile to itself would otherwise clear the very items about to be copied.
  if (&other == this) return;
  m_sName = other.m_sName;
  m_nRarelyPercent = other.m_nRarelyPercent;
  m_nTotalTickCount = other.m_nTotalTickCount;
  m_nOptions = other.m_nOptions;
  cmds_.clear();
  for (const auto& [id, item] : other.cmds_) {
    auto copy = CreateItemCopy(*item);
    copy->SetProfile(this);
    cmds_[id] = std::move(copy);
  }
  m_icons.clear();
  // Copied in the same order, so an icon index means the same picture in both profiles.
  for (const auto& icon : other.m_icons) m_icons.push_back(std::make_unique<CExtCmdIcon>(*icon));
}

// SetupCommand and AssignFrom both create their items here, so an override decides the item type
// for the whole profile.
std::unique_ptr<CExtCmdItem> CExtCmdProfile::CreateItemCopy(const CExtCmdItem& item) const {
  return std::make_unique<CExtCmdItem>(item);
}

}  // namespace velto::toolkit
