/*
 * Builds the column of side panes in a container and follows one book through it: bound, moved to
 * another page, its outline edited as text, and unbound. The container decides which pane is in
 * front, while the side panes object hands the book, its notices and the frame's commands on to
 * the panes. Notices are passed in by hand here, as no frame does it.
 */
#include "app/shell/panes/side_panes/side_panes.h"

#include <gtest/gtest.h>

#include <QTest>

#include "../pane_documents.h"
#include "app/shell/pane_container/pane_container.h"
#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "app/shell/panes/layers/layers_view.h"
#include "app/shell/panes/outline/outline_model.h"
#include "app/shell/panes/outline/outline_view.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"

using namespace velto::app;

namespace {

TEST(SidePanes, FillTheColumnFollowTheBookAndAnswerTheFramesCommands) {
  // Six pages with two outline entries, "One" for page 1 and "Four" for page 4.
  panetest::OpenBook book(panetest::outlineDocument(6, {{"One", 1}, {"Four", 4}}));
  CMainPaneWnd container;
  container.resize(300, 600);
  CSidePanes panes(container);
  // Constructing the side panes has already put them in the container; the indexes below depend on
  // the count and on this order.
  ASSERT_EQ(container.panes().size(), 5u);
  EXPECT_EQ(container.panes()[0]->command(), pane_command::kOutline);
  EXPECT_EQ(container.panes()[0]->GetTitle(), "Contents");
  EXPECT_EQ(container.panes()[1]->command(), pane_command::kThumbnails);
  EXPECT_EQ(container.panes()[2]->command(), pane_command::kAttachments);
  EXPECT_EQ(container.panes()[3]->command(), pane_command::kLayers);
  EXPECT_EQ(container.panes()[4]->command(), CAnnotationViewEx::kPaneCommand);
  // Panes sit inside the column rather than in windows of their own.
  EXPECT_FALSE(panes.outline()->isWindow());

  panes.Bind(&book.book());
  EXPECT_EQ(panes.outline()->model()->rowCount(), 2);
  EXPECT_EQ(panes.thumbnails()->list()->book(), &book.book());
  EXPECT_EQ(panes.layers()->book(), &book.book());
  EXPECT_EQ(panes.annotations()->book(), &book.book());

  container.show();
  container.OnPaneCommand(pane_command::kThumbnails);
  EXPECT_TRUE(panes.thumbnails()->isVisible());
  // Moving the book doesn't by itself mark the page in the thumbnails, so the notice follows by
  // hand.
  book.book().Navigation().GoToPage(4, false);
  panes.OnBookNotify(BookNotification::kCurrentPage, 4);
  EXPECT_EQ(panes.thumbnails()->list()->shownCurrentPage(), 4);

  // Editing the outline as text brings the outline forward before its dialog opens.
  std::optional<QString> shownText;
  // Replaces the dialog. It keeps the text it is given and returns no value, so no edited text
  // comes back.
  panes.outline()->setTextEditor([&](const QString& text) {
    shownText = text;
    return std::optional<QString>();
  });
  velto::platform::CommandUpdate update(outline_command::kEditAsText);
  EXPECT_TRUE(panes.updateCommand(update));
  EXPECT_TRUE(update.enabled());
  panes.runCommand(outline_command::kEditAsText);
  EXPECT_EQ(container.current(), pane_command::kOutline);
  // The pane comes forward within the command, but the editor opens later from the event loop,
  // which has to turn before the text can be checked.
  QTest::qWait(10);
  // One line per entry: the title, five spaces, the page number and a newline.
  EXPECT_EQ(shownText, QString("One     1\nFour     4\n"));

  // Unbinding empties the outline and disables its command, and happens while the book is still
  // alive.
  panes.Bind(nullptr);
  EXPECT_EQ(panes.outline()->model()->rowCount(), 0);
  velto::platform::CommandUpdate closed(outline_command::kEditAsText);
  panes.updateCommand(closed);
  EXPECT_FALSE(closed.enabled());
}

}  // namespace
