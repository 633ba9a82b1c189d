/*
 * Keeps one command's id, texts, state flags and usage count, and delivers the command to a
 * window. Usage is relative: a counted delivery raises both the item's count and its profile's
 * total, and their ratio decides whether the item is rarely used. State and menu text are
 * refreshed by asking a command router.
 */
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
  profile_ = other.profile_;
  id_ = other.id_;
  stateFlags_ = other.stateFlags_;
  iconIndex_ = other.iconIndex_;
  menuText_ = other.menuText_;
  menuTextAlt_ = other.menuTextAlt_;
  toolTip_ = other.toolTip_;
  statusTip_ = other.statusTip_;
  accelText_ = other.accelText_;
  usageCount_ = other.usageCount_;
  barValues_ = other.barValues_;
}

// Values of `other` win where it has them: a set icon index or a non-empty text. Id, profile,
// flags and usage stay.
void CExtCmdItem::UpdateFromItem(const CExtCmdItem& other) {
  if (other.iconIndex_ >= 0) iconIndex_ = other.iconIndex_;
  auto take = [](QString& mine, const QString& theirs) {
    if (!theirs.isEmpty()) mine = theirs;
  };
  take(menuText_, other.menuText_);
  take(menuTextAlt_, other.menuTextAlt_);
  take(toolTip_, other.toolTip_);
  take(statusTip_, other.statusTip_);
  take(accelText_, other.accelText_);
}

// Here own values win and `other` only fills gaps; `menuTextAlt_` is not among the texts filled.
void CExtCmdItem::FillMissingFromItem(const CExtCmdItem& other) {
  if (iconIndex_ < 0) iconIndex_ = other.iconIndex_;
  auto fill = [](QString& mine, const QString& theirs) {
    if (mine.isEmpty()) mine = theirs;
  };
  fill(menuText_, other.menuText_);
  fill(toolTip_, other.toolTip_);
  fill(statusTip_, other.statusTip_);
  fill(accelText_, other.accelText_);
}

void CExtCmdItem::HalveUsageOnOverflow() {
  // Runs after each counted use, so the total is halved before it can wrap. Every item of the
  // profile is halved with it, which keeps the percentages about the same.
  if (!profile_ || profile_->m_nTotalTickCount < 0xFFFFFFFEu) return;
  profile_->m_nTotalTickCount >>= 1;
  for (const auto& [id, item] : profile_->cmds_) item->usageCount_ >>= 1;
}

void CExtCmdItem::EmptyTips() {
  toolTip_.clear();
  statusTip_.clear();
}

bool CExtCmdItem::LoadTipsFromResource() {
  EmptyTips();
  if (!stat_IsCommandId(id_)) return false;
  QString text;
  if (!CExtResourceManager::Get().LoadString(text, id_) || text.isEmpty()) return false;
  text.replace(u'\t', u' ');
  text.remove(u'\r');
  // Trimming before the search drops a trailing line feed. "Open a file\nOpen" then splits at the
  // last feed into status text and tool tip; a text without a feed is status text alone.
  text = text.trimmed();
  if (text.isEmpty()) return false;
  const qsizetype feed = text.lastIndexOf(u'\n');
  if (feed < 0) {
    statusTip_ = text;
  } else {
    toolTip_ = text.mid(feed + 1).trimmed();
    statusTip_ = text.left(feed).trimmed();
  }
  return true;
}

void CExtCmdItem::SetMode(std::uint32_t pattern, bool on) {
  // The whole group is cleared first, so turning one mode off clears whichever was set.
  stateFlags_ &= ~kCmdModeMask;
  if (on) stateFlags_ |= pattern;
}

void CExtCmdItem::SetCheckLike(std::uint32_t bit, bool on) {
  // Check, radio and indeterminate are one choice: setting one drops the others, and switching one
  // off drops all three.
  stateFlags_ &= ~(kCmdChecked | kCmdRadio | kCmdIndeterminate);
  if (on) stateFlags_ |= bit;
}

bool CExtCmdItem::IsRarelyUsed() const {
  if (IsBasic()) return false;
  // At a threshold of 10, an item with 9 percent is rarely used and one with 10 is not.
  return GetUsagePercent() < GetProfileRarelyPercent();
}

bool CExtCmdItem::DoUpdateCmdUI(platform::CommandRouter* target) {
  if (stat_IsSystemCommand(id_) || (id_ >= kWindowListFirst && id_ <= kWindowListLast)) {
    SetEnabled(true);
    return true;
  }
  platform::CommandUpdate update(id_);
  const bool found = target ? target->update(update) : false;
  if (!target) update.enable(false);
  SetEnabled(update.enabled());
  // The item keeps its earlier check state, radio state and text where the update did not set
  // them.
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
  if (update.text()) menuText_ = *update.text();
  return found;
}

bool CExtCmdItem::Deliver(QObject* window, bool send) {
  if (!window) return false;
  // Counted before delivery and whatever its result, but not for a null window.
  IncrementUsage();
  const bool system = stat_IsSystemCommand(id_);
  return platform::deliverCommand(window, id_, send, system, system ? QCursor::pos() : QPoint());
}

bool CExtCmdItem::DeliverToBarOwner(QWidget* bar, bool send) {
  if (!bar || !bar->parentWidget()) return false;
  return Deliver(bar->parentWidget(), send);
}

std::uint32_t CExtCmdItem::GetUsagePercent() const {
  const std::uint32_t total = GetProfileUsageTotal();
  if (total == 0) return 0;
  // Rounds down: 1 use out of 3 gives 33.
  return (usageCount_ * 100u) / total;
}

void CExtCmdItem::IncrementUsage() {
  if (IsBasic() || IsUsageFrozen()) return;
  ++usageCount_;
  if (profile_) ++profile_->m_nTotalTickCount;
  HalveUsageOnOverflow();
}

void CExtCmdItem::ResetUsage() {
  if (IsBasic() || IsUsageFrozen()) return;
  usageCount_ = 0;
}

std::uint32_t CExtCmdItem::GetProfileUsageTotal() const { return profile_ ? profile_->m_nTotalTickCount : 0; }

std::uint32_t CExtCmdItem::GetProfileRarelyPercent() const { return profile_ ? profile_->m_nRarelyPercent : 10; }

void CExtCmdItem::SetProfileRarelyPercent(std::uint32_t percent) {
  // The threshold belongs to the profile, so it changes for all its items; without a profile
  // nothing is stored.
  if (profile_) profile_->m_nRarelyPercent = std::min<std::uint32_t>(percent, 100);
}

void CExtCmdItem::OnSysColorChange() {
  if (CExtCmdIcon* icon = profile_ ? profile_->GetCommandIcon(id_) : nullptr) icon->SyncSysColors();
}
void CExtCmdItem::OnSettingChange() { OnSysColorChange(); }
void CExtCmdItem::OnDisplayChange() { OnSysColorChange(); }
void CExtCmdItem::OnThemeChanged() { OnSysColorChange(); }

QString CExtCmdItem::GetDisplayText() const {
  if (!menuText_.isEmpty()) return menuText_;
  if (!toolTip_.isEmpty()) return toolTip_;
  return menuTextAlt_;
}

bool CExtCmdItem::IsUsageSaved() const {
  return !IsBasic() && !IsUsageFrozen() && !IsNoSaveUsage() && !stat_IsSystemCommand(id_) && usageCount_ != 0;
}

}  // namespace velto::toolkit
