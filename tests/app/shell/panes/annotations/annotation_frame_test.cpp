// The annotation pane in the real main frame: Side Panes shows it with the frame's book, the page window's
// notifications reach it, and the talk-server button follows the document's notes.
#include <gtest/gtest.h>

#include <QMenu>

#include "../../frame/frame_fixture.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/shell/pane_container/pane_container.h"
#include "app/shell/panes/annotations/annotation_tool_bar.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"

using frametest::ShownFrame;
using velto::app::CAnnotationViewEx;

namespace {

// Command numbers in bar order, so two states of a bar compare as plain vectors. A separator
// counts as a button with command 0, so one left behind shows up as a difference too.
std::vector<int> buttonsOf(const velto::toolkit::CExtToolControlBar& bar) {
  std::vector<int> ids;
  for (int i = 0; i < bar.GetButtonsCount(); ++i) ids.push_back(bar.GetButtonAt(i)->GetCmdID());
  return ids;
}

TEST(AnnotationPaneInFrame, SidePanesShowsItWithTheBookAndANewAnnotationIsListed) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  velto::app::CMainFrame& frame = shown.frame();
  frame.router().execute(CAnnotationViewEx::kPaneCommand);
  frametest::settle();
  // The cast proves the container's pane for this command is the annotation pane, and the
  // visibility check below that the command has shown it.
  auto* pane = dynamic_cast<CAnnotationViewEx*>(frame.paneContainer()->MakePane(CAnnotationViewEx::kPaneCommand));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->book(), &shown.book());

  // An annotation the page window announces arrives through the frame.
  CVeltoAnnotManager& manager = *shown.book().GetAnnotManager();
  auto added = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  added->page = 1;
  // Taken before the move: the manager owns the annotation from then on, and the pane's items are
  // looked up by this pointer.
  CVeltoAnnotation* rectangle = added.get();
  const int index = manager.Add(std::move(added));
  // Sent through the book's view instead of calling the pane directly, so the check fails if the
  // frame stops passing notifications on. The argument packs the reason with the index that Add
  // returned.
  shown.book().GetView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kAdded, index));
  EXPECT_NE(pane->itemOf(rectangle), nullptr);
}

TEST(AnnotationPaneInFrame, TheTalkServerButtonFollowsTheNotesServer) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(1, false)));
  velto::toolkit::CExtToolControlBar& bar = *shown.frame().toolBar();
  const std::vector<int> before = buttonsOf(bar);
  CTalkClient notes;
  notes.serverUrl = "http://127.0.0.1:9/notes";
  notes.docId = "doc";
  velto::app::UpdateTalkServerButton(bar, &notes);
  // Called twice on purpose, as a repeat must not add a second button. With n buttons before, the
  // bar ends at n + 2: a separator at n and the talk-server button at n + 1.
  velto::app::UpdateTalkServerButton(bar, &notes);
  const int at = bar.FindButtonByCommand(annot_command::kTalkServer);
  ASSERT_EQ(at, bar.GetButtonsCount() - 1);
  EXPECT_EQ(bar.GetButtonsCount(), static_cast<int>(before.size()) + 2);
  EXPECT_EQ(bar.GetButtonAt(at - 1)->GetCmdID(), 0);
  ASSERT_NE(bar.GetButtonMenu(at), nullptr);
  EXPECT_FALSE(bar.GetButtonMenu(at)->actions().isEmpty());

  // An empty address alone takes the button away, as docId is still set. Comparing with the whole
  // earlier list shows that the separator went with it.
  notes.serverUrl.clear();
  velto::app::UpdateTalkServerButton(bar, &notes);
  EXPECT_EQ(buttonsOf(bar), before);

  // The frame shows the button with a document that has a notes server, and takes it away when that document
  // closes, which forgets its server.
  CTalkClient& own = *shown.book().GetTalkClient();
  // Set on the book's own client, since the notification carries none.
  own.serverUrl = "http://127.0.0.1:9/notes";
  own.docId = "doc";
  shown.book().GetView()->SendNotify(BookNotification::kDocumentShown);
  EXPECT_GE(bar.FindButtonByCommand(annot_command::kTalkServer), 0);
  // The closing is only announced here, so the test empties the client itself, and does so before
  // the notification.
  own.serverUrl.clear();
  own.docId.clear();
  shown.book().GetView()->SendNotify(BookNotification::kDocumentClosing);
  EXPECT_EQ(buttonsOf(bar), before);
}

TEST(AnnotationPaneInFrame, TheFramesAnnotationsMenuNamesTheReviewers) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(1, false)));
  CVeltoAnnotManager& manager = *shown.book().GetAnnotManager();
  manager.AddReviewer(QStringLiteral("Kim"));
  manager.AddReviewer(QStringLiteral("Lee"));
  QMenu* annotations = nullptr;
  // Found by its reviewer submenu, not by title or position, so neither wording nor menu order
  // matters.
  for (QAction* top : shown.frame().menuControlBar()->actions())
    if (top->menu() != nullptr && velto::app::FindReviewerSubmenu(*top->menu()) != nullptr) annotations = top->menu();
  ASSERT_NE(annotations, nullptr);
  // Emitted by hand, this runs what a real opening would trigger without putting a menu on the
  // screen. The names are read only afterwards.
  emit annotations->aboutToShow();
  QStringList names;
  for (QAction* item : velto::app::FindReviewerSubmenu(*annotations)->actions())
    if (item->isVisible()) names.push_back(item->text());
  EXPECT_TRUE(names.contains("Kim"));
  EXPECT_TRUE(names.contains("Lee"));
}

}  // namespace
