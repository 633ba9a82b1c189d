#include "toolkit/core/command/cmd_item.h"

#include <QCursor>
#include <QWidget>

#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_profile.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

using namespace command_range;

bool CExtCmdItem::stat_IsAlwaysBasic(int id) {
  return (id >= kRecentFirst && id <= kRecentLast) || (id >= kVerbFirst && id <= kVerbLast) ||
         stat_IsSystemCommand(id) || (id >= kWindowListFirst && id <= kWindowListLast);
}

void CExtCmdItem::AssignFrom(const CExtCmdItem& other) {
  if (&other == this) return;
  m_pProfile = other.m_pProfile;
  m_nCmdID = other.m_nCmdID;
  m_dwStateFlags = other.m_dwStateFlags;
  m_nIconIdx = other.m_nIconIdx;
  m_sMenuText = other.m_sMenuText;
  m_sMenuTextAlt = other.m_sMenuTextAlt;
  m_sTipTool = other.m_sTipTool;
  m_sTipStatus = other.m_sTipStatus;
  m_sAccelText = other.m_sAccelText;
  m_nUsageTickCount = other.m_nUsageTickCount;
  m_barValues = other.m_barValues;
}

void CExtCmdItem::UpdateFromItem(const CExtCmdItem& other) {
  if (other.m_nIconIdx >= 0) m_nIconIdx = other.m_nIconIdx;
  auto take = [](QString& mine, const QString& theirs) {
    if (!theirs.isEmpty()) mine = theirs;
  };
  take(m_sMenuText, other.m_sMenuText);
  take(m_sMenuTextAlt, other.m_sMenuTextAlt);
  take(m_sTipTool, other.m_sTipTool);
  take(m_sTipStatus, other.m_sTipStatus);
  take(m_sAccelText, other.m_sAccelText);
}

void CExtCmdItem::FillMissingFromItem(const CExtCmdItem& other) {
  if (m_nIconIdx < 0) m_nIconIdx = other.m_nIconIdx;
  auto fill = [](QString& mine, const QString& theirs) {
    if (mine.isEmpty()) mine = theirs;
  };
  fill(m_sMenuText, other.m_sMenuText);
  fill(m_sTipTool, other.m_sTipTool);
  fill(m_sTipStatus, other.m_sTipStatus);
  fill(m_sAccelText, other.m_sAccelText);
}

void CExtCmdItem::HalveUsageOnOverflow() {
  if (!m_pProfile || m_pProfile->m_nTotalTickCount < 0xFFFFFFFEu) return;
  m_pProfile->m_nTotalTickCount >>= 1;
  for (const auto& [id, item] : m_pProfile->cmds_) item->m_nUsageTickCount >>= 1;
}

void CExtCmdItem::EmptyTips() {
  m_sTipTool.clear();
  m_sTipStatus.clear();
}

bool CExtCmdItem::LoadTipsFromResource() {
  EmptyTips();
  if (!stat_IsCommandId(m_nCmdID)) return false;
  QString text;
  if (!CExtResourceManager::Get().LoadString(text, m_nCmdID) || text.isEmpty()) return false;
  text.replace(u'\t', u' ');
  text.remove(u'\r');
  text = text.trimmed();
  if (text.isEmpty()) return false;
  const qsizetype feed = text.lastIndexOf(u'\n');
  if (feed < 0) {
    m_sTipStatus = text;
  } else {
    m_sTipTool = text.mid(feed + 1).trimmed();
    m_sTipStatus = text.left(feed).trimmed();
  }
  return true;
}

void CExtCmdItem::SetMode(std::uint32_t pattern, bool on) {
  m_dwStateFlags &= ~kCmdModeMask;
  if (on) m_dwStateFlags |= pattern;
}

void CExtCmdItem::SetCheckLike(std::uint32_t bit, bool on) {
  m_dwStateFlags &= ~(kCmdChecked | kCmdRadio | kCmdIndeterminate);
  if (on) m_dwStateFlags |= bit;
}

bool CExtCmdItem::IsRarelyUsed() const {
  if (IsBasic()) return false;
  return GetUsagePercent() < GetProfileRarelyPercent();
}

bool CExtCmdItem::DoUpdateCmdUI(platform::CommandRouter* target) {
  if (stat_IsSystemCommand(m_nCmdID) || (m_nCmdID >= kWindowListFirst && m_nCmdID <= kWindowListLast)) {
    SetEnabled(true);
    return true;
  }
  platform::CommandUpdate update(m_nCmdID);
  const bool found = target ? target->update(update) : false;
  if (!target) update.enable(false);
  SetEnabled(update.enabled());
  if (update.checkSet()) {
    switch (update.check()) {
      case platform::CommandUpdate::Check::kUnchecked:
        SetCheck(false);
        break;
      case platform::CommandUpdate::Check::kChecked:
        SetCheck(true);
        break;
      case platform::CommandUpdate::Check::kIndeterminate:
        SetIndeterminate(true);
        break;
    }
  }
  if (update.radioSet()) SetRadio(update.radio());
  if (update.text()) m_sMenuText = *update.text();
  return found;
}

bool CExtCmdItem::Deliver(QObject* window, bool send) {
  if (!window) return false;
  IncrementUsage();
  const bool system = stat_IsSystemCommand(m_nCmdID);
  return platform::deliverCommand(window, m_nCmdID, send, system, system ? QCursor::pos() : QPoint());
}

bool CExtCmdItem::DeliverToBarOwner(QWidget* bar, bool send) {
  if (!bar || !bar->parentWidget()) return false;
  return Deliver(bar->parentWidget(), send);
}

std::uint32_t CExtCmdItem::GetUsagePercent() const {
  const std::uint32_t total = GetProfileUsageTotal();
  if (total == 0) return 0;
  return (m_nUsageTickCount * 100u) / total;
}

void CExtCmdItem::IncrementUsage() {
  if (IsBasic() || IsUsageFrozen()) return;
  ++m_nUsageTickCount;
  if (m_pProfile) ++m_pProfile->m_nTotalTickCount;
  HalveUsageOnOverflow();
}

void CExtCmdItem::ResetUsage() {
  if (IsBasic() || IsUsageFrozen()) return;
  m_nUsageTickCount = 0;
}

std::uint32_t CExtCmdItem::GetProfileUsageTotal() const { return m_pProfile ? m_pProfile->m_nTotalTickCount : 0; }

std::uint32_t CExtCmdItem::GetProfileRarelyPercent() const { return m_pProfile ? m_pProfile->m_nRarelyPercent : 10; }

void CExtCmdItem::SetProfileRarelyPercent(std::uint32_t percent) {
  if (m_pProfile) m_pProfile->m_nRarelyPercent = std::min<std::uint32_t>(percent, 100);
}

void CExtCmdItem::OnSysColorChange() {
  if (CExtCmdIcon* icon = m_pProfile ? m_pProfile->GetCommandIcon(m_nCmdID) : nullptr) icon->SyncSysColors();
}
void CExtCmdItem::OnSettingChange() { OnSysColorChange(); }
void CExtCmdItem::OnDisplayChange() { OnSysColorChange(); }
void CExtCmdItem::OnThemeChanged() { OnSysColorChange(); }

QString CExtCmdItem::GetDisplayText() const {
  if (!m_sMenuText.isEmpty()) return m_sMenuText;
  if (!m_sTipTool.isEmpty()) return m_sTipTool;
  return m_sMenuTextAlt;
}

bool CExtCmdItem::IsUsageSaved() const {
  return !IsBasic() && !IsUsageFrozen() && !IsNoSaveUsage() && !stat_IsSystemCommand(m_nCmdID) &&
         m_nUsageTickCount != 0;
}

}  // namespace velto::toolkit
