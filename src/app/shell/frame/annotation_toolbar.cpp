#include "app/shell/frame/annotation_toolbar.h"

#include <QAction>
#include <QMenu>

#include "app/shell/frame/frame_commands.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/shell/panes/annotations/reviewer_menu.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/bars/tool_bar/bar_button.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

namespace cmd = annot_command;

bool holds(const toolkit::MenuEntry& entry, int command) {
  if (entry.id == command) return true;
  for (const toolkit::MenuEntry& child : entry.children)
    if (holds(child, command)) return true;
  return false;
}

// Gives the profile's command the text and makes the menu show it; null when the profile lacks the command.
QAction* addNamedItem(QMenu& menu, const QString& profile, int id, const QString& name) {
  toolkit::CExtCmdManager& commands = toolkit::g_CmdManager();
  QString text = name;
  // A name is shown as it stands: an ampersand in it is no mnemonic.
  text.replace(u'&', QStringLiteral("&&"));
  toolkit::MenuEntry entry;
  entry.id = id;
  entry.text = text;
  commands.LoadMenuHandleIntoProfile(profile, toolkit::MenuResource{{entry}}, true);
  if (toolkit::CExtCmdItem* item = commands.GetCommand(profile, id)) {
    item->SetMenuText(text);
    item->SetToolTip(name);
  }
  QAction* action = commands.Action(profile, id);
  if (action == nullptr) return nullptr;
  action->setText(text);
  action->setToolTip(name);
  menu.addAction(action);
  return action;
}

}  // namespace

bool AttachAnnotationsMenu(toolkit::CExtToolControlBar& bar) {
  const int index = bar.FindButtonByCommand(cmd::kShowHideAnnotations);
  if (index < 0) return false;
  const QString name = toolkit::CExtResourceManager::ResourceName(frame_id::kFrameMenu);
  const auto menu = toolkit::CExtResourceManager::Get().LoadMenu(name);
  if (!menu) return false;
  int popup = 0;
  for (const toolkit::MenuEntry& entry : menu->entries) {
    if (entry.kind != toolkit::MenuEntry::Kind::kPopup) continue;
    if (holds(entry, cmd::kAllReviewers)) {
      // The face keeps its command; the arrow opens the menu.
      bar.GetButtonAt(index)->ModifyFlags(toolkit::CExtBarButton::kSeparateDropDown,
                                          toolkit::CExtBarButton::kInstantDropDown);
      return bar.SetButtonMenu(index, name, popup, true);
    }
    ++popup;
  }
  return false;
}

namespace {

// The classes of the document shown now: a document without classes lists none, neither the resource's item nor the
// classes of the document before.
void listTalkClasses(QMenu& menu, const QString& profile, const CTalkClient* client) {
  for (QAction* old : menu.actions()) menu.removeAction(old);
  if (client == nullptr) return;
  const int count = std::min(client->GetClassCount(), cmd::kLastTalkClass - cmd::kFirstTalkClass + 1);
  for (int k = 0; k < count; ++k) {
    const CTalkClass* cls = client->GetClass(k);
    const QString name = cls != nullptr && !cls->nm.isEmpty() ? cls->nm : cls != nullptr ? cls->sq : QString();
    addNamedItem(menu, profile, cmd::kFirstTalkClass + k, name);
  }
}

}  // namespace

void ListTalkClassesOnShow(QMenu& menu, const QString& profile, const std::function<CTalkClient*()>& client) {
  for (QAction* item : menu.actions()) {
    QMenu* sub = item->menu();
    if (sub == nullptr) continue;
    const QList<QAction*> items = sub->actions();
    if (!items.isEmpty() && items.front()->data().toInt() == cmd::kFirstTalkClass) {
      QObject::connect(sub, &QMenu::aboutToShow, sub,
                       [sub, profile, client] { listTalkClasses(*sub, profile, client ? client() : nullptr); });
    } else {
      ListTalkClassesOnShow(*sub, profile, client);
    }
  }
}

void FillReviewerButtonMenu(toolkit::CExtToolControlBar& bar, const QString& profile, const CVeltoAnnotManager& manager,
                            CTalkClient* client) {
  const int index = bar.FindButtonByCommand(cmd::kShowHideAnnotations);
  QMenu* menu = index >= 0 ? bar.GetButtonMenu(index) : nullptr;
  if (menu != nullptr) FillReviewerMenu(*menu, manager, client, profile);
}

}  // namespace velto::app
