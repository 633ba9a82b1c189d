#pragma once

#include <QString>
#include <QStringList>

class CTalkClient;
class CVeltoAnnotManager;
class QMenu;

namespace velto::app {

// The reviewers that a "Show by Reviewers" submenu can list: its items take the commands after "All Reviewers" up
// to the one before "All Types", so a longer list is cut there.
inline constexpr int kMaxListedReviewers = 49;

// Refills the "Show by Reviewers" submenu of menu (found by its text): after its first item, which must be "All
// Reviewers", one item per name with the reviewer commands in order, each command of the profile named after its
// reviewer; the submenu's other items stay after them. The number of items listed; -1 when the menu has no such
// submenu.
int FillReviewerItems(QMenu& menu, const QStringList& reviewers, const QString& profile);

// The names the reviewer submenus show: the shared notes' talkers when the notes client is enabled and logs in,
// else the annotation manager's reviewers. notes may be null.
QStringList ReviewerNames(const CVeltoAnnotManager& manager, CTalkClient* notes);
int FillReviewerMenu(QMenu& menu, const CVeltoAnnotManager& manager, CTalkClient* notes, const QString& profile);

}  // namespace velto::app
