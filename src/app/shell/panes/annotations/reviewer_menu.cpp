#include "app/shell/panes/annotations/reviewer_menu.h"

#include <QMenu>
#include <algorithm>

#include "app/shell/page_box/toolbar_controls.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/command/cmd_manager.h"

namespace velto::app {

static_assert(annot_command::kFirstReviewer + kMaxListedReviewers - 1 == annot_command::kLastReviewer);
static_assert(annot_command::kLastReviewer < annot_command::kAllTypes);

int FillReviewerItems(QMenu& menu, const QStringList& reviewers, const QString& profile) {
  QMenu* submenu = FindReviewerSubmenu(menu);
  if (submenu == nullptr) return -1;
  const QList<QAction*> items = submenu->actions();
  if (items.isEmpty() || items.front()->data().toInt() != annot_command::kAllReviewers) return -1;
  // The reviewers of the last filling go; what else the menu offers there (such as "My Annotations Only") stays,
  // after the new ones.
  QAction* after = nullptr;
  for (qsizetype k = 1; k < items.size(); ++k) {
    const int id = items[k]->data().toInt();
    if (id >= annot_command::kFirstReviewer && id <= annot_command::kLastReviewer) {
      submenu->removeAction(items[k]);
    } else if (after == nullptr) {
      after = items[k];
    }
  }
  toolkit::CExtCmdManager& commands = toolkit::g_CmdManager();
  const int listed = std::min(static_cast<int>(reviewers.size()), kMaxListedReviewers);
  for (int k = 0; k < listed; ++k) {
    const int id = annot_command::kFirstReviewer + k;
    toolkit::CExtCmdItem item(id);
    // A name is shown as it is: an ampersand in it marks no mnemonic.
    QString text = reviewers[k];
    item.SetMenuText(text.replace(u'&', QStringLiteral("&&")));
    item.SetToolTip(reviewers[k]);
    commands.SetupCommand(profile, item, true);
    QAction* action = commands.Action(profile, id);
    if (action == nullptr) {
      action = new QAction(text, submenu);
      action->setData(id);
    }
    submenu->insertAction(after, action);
  }
  return listed;
}

QStringList ReviewerNames(const CVeltoAnnotManager& manager, CTalkClient* notes) {
  QStringList names;
  // The same choice as the annotation layer's reviewer commands make, so that an item filters by its own name.
  if (notes != nullptr && notes->IsEnabled() && notes->loginMode > 0) {
    notes->RebuildTalkerList();
    for (int k = 0; k < notes->GetTalkerCount(); ++k) {
      const CTalker* talker = notes->GetTalker(k);
      names.push_back(talker != nullptr ? talker->GetProperty(QStringLiteral("nm")) : QString());
    }
    return names;
  }
  for (int k = 0; k < manager.GetReviewerCount(); ++k) names.push_back(manager.GetReviewer(k));
  return names;
}

int FillReviewerMenu(QMenu& menu, const CVeltoAnnotManager& manager, CTalkClient* notes, const QString& profile) {
  return FillReviewerItems(menu, ReviewerNames(manager, notes), profile);
}

}  // namespace velto::app
