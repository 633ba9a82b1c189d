// The annotation buttons of the standard tool bar in a real frame: the Annotations menu on "Show/Hide
// Annotations", its reviewer submenu, and the annotation tool group.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <functional>

#include "app/shell/frame/frame_commands.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "frame_fixture.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"

using frametest::ShownFrame;
namespace frame_id = velto::app::frame_id;

namespace {

// Goes from the command to its button and from there to the button's menu, and gives null if the
// button or its menu is absent. The caller must assert the result before using it.
QMenu* reviewerMenu(ShownFrame& shown) {
  velto::toolkit::CExtToolControlBar& bar = *shown.frame().toolBar();
  const int button = bar.FindButtonByCommand(annot_command::kShowHideAnnotations);
  if (button < 0 || bar.GetButtonMenu(button) == nullptr) return nullptr;
  return velto::app::FindReviewerSubmenu(*bar.GetButtonMenu(button));
}

TEST(AnnotationToolBar, TheReviewerMenuListsFortyNineOfFiftyReviewers) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  QMenu* reviewers = reviewerMenu(shown);
  ASSERT_NE(reviewers, nullptr) << "the button opens the Annotations menu";
  CVeltoAnnotManager& manager = *shown.book().GetAnnotManager();
  // Counting on from the present number gives exactly 50 reviewers even if the manager already has
  // some. The "&" in each added name puts the escaping to the test.
  for (int k = manager.GetReviewerCount(); k < 50; ++k) manager.AddReviewer(QStringLiteral("Reviewer & %1").arg(k));
  ASSERT_EQ(manager.GetReviewerCount(), 50);

  // The frame is told of the change directly. The submenu found earlier is read again afterwards,
  // so the update has to fill that same menu object and not replace it.
  shown.frame().OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kAdded));
  QList<QAction*> items;
  for (QAction* item : reviewers->actions()) {
    const int id = item->data().toInt();
    // The range runs up to kAllTypes and not just to kLastReviewer, so a name that spilled over
    // into that id would be counted and make 51 items.
    if (id == annot_command::kAllReviewers || (id >= annot_command::kFirstReviewer && id <= annot_command::kAllTypes))
      items.push_back(item);
  }
  ASSERT_EQ(items.size(), 50) << "All Reviewers and 49 names; a 50th would take the id of All Types";
  EXPECT_EQ(items.front()->data().toInt(), annot_command::kAllReviewers);
  EXPECT_EQ(items[1]->data().toInt(), annot_command::kFirstReviewer);
  EXPECT_EQ(items.back()->data().toInt(), annot_command::kLastReviewer);
  // Item 0 is All Reviewers, so item 49 is the reviewer with index 48. Qt takes a single "&" in a
  // menu text as the mark of a mnemonic, hence the doubling.
  EXPECT_EQ(items.back()->text(), manager.GetReviewer(48).replace("&", "&&"));
}

TEST(AnnotationToolBar, TheAnnotationGroupBringsTheToolsAndTheyChooseTheirTool) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  velto::toolkit::CExtToolControlBar& bar = *shown.frame().toolBar();
  // A negative index means that the bar has no button for the command.
  ASSERT_LT(bar.FindButtonByCommand(337), 0);
  // The group command works as a toggle: this run brings in 333 and 337, and the second run at the
  // end takes 333 away again.
  shown.frame().router().execute(frame_id::kGroupAnnotations);
  const int rectangle = bar.FindButtonByCommand(333);
  ASSERT_GE(rectangle, 0);
  EXPECT_GE(bar.FindButtonByCommand(337), 0);
  // The redaction button makes the redaction tool current, which carries its own id, and shows it checked.
  shown.frame().router().execute(337);
  EXPECT_EQ(shown.view().toolId(), 33361);
  velto::platform::CommandUpdate update(337);
  // The router has to find someone who answers the update; only then do the enabled and checked
  // states say something about the tool.
  ASSERT_TRUE(shown.frame().router().update(update));
  EXPECT_TRUE(update.enabled());
  EXPECT_EQ(update.check(), velto::platform::CommandUpdate::Check::kChecked);
  shown.frame().router().execute(frame_id::kGroupAnnotations);
  EXPECT_LT(bar.FindButtonByCommand(333), 0);
}

TEST(AnnotationToolBar, AddTalkListsTheTalkServersClassesByTheirCommands) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(1, false)));
  CTalkClient& client = *shown.book().GetTalkClient();
  // The second name holds an "&" to show that class names are escaped as well.
  for (const char* name : {"Question", "Answer & note"}) {
    auto cls = std::make_unique<CTalkClass>(false);
    cls->nm = name;
    client.AddClass(std::move(cls));
  }
  QMenu* addTalk = nullptr;
  // Finds the submenu by the id of its first item, not by its title, so it must hold an item with
  // kFirstTalkClass even before it is filled. The walk is a std::function because it calls itself
  // for nested menus.
  const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* item : menu->actions()) {
      if (item->menu() == nullptr) continue;
      if (!item->menu()->actions().isEmpty() &&
          item->menu()->actions().front()->data().toInt() == annot_command::kFirstTalkClass)
        addTalk = item->menu();
      walk(item->menu());
    }
  };
  for (QAction* top : shown.frame().menuControlBar()->actions())
    if (top->menu()) walk(top->menu());
  ASSERT_NE(addTalk, nullptr);
  // Emitting the signal by hand makes the menu fill itself without being opened on the screen.
  emit addTalk->aboutToShow();
  const QList<QAction*> items = addTalk->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Question");
  // The ids follow the order in which the classes were added: index 1 gets kFirstTalkClass + 1.
  EXPECT_EQ(items[1]->data().toInt(), annot_command::kFirstTalkClass + 1);
  EXPECT_EQ(items[1]->text(), "Answer && note");

  // A document without classes lists none of the document before.
  client.Reset();
  ASSERT_EQ(client.GetClassCount(), 0);
  // The second signal reaches the same menu, which must drop its two old items and not merely add
  // to them. The pointer is kept from before, since the walk could not recognise an empty menu.
  emit addTalk->aboutToShow();
  EXPECT_TRUE(addTalk->actions().isEmpty());
}

}  // namespace
