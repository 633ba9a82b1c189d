/*
 * Opens the view's modal dialogs through its commands and checks what then reaches the book, the
 * host and the screen. A command does not return while its dialog is up, so each test first arms a
 * polling timer that works on the dialog from inside the modal loop and closes it. Changes are
 * checked once the command has returned.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "../shell/property_dialogs/property_dialog_support.h"
#include "app/shell/property_dialogs/document/doc_info_dlg.h"
#include "app/shell/property_dialogs/preferences/preferences_dlg.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"
#include "platform/command/command_router.h"
#include "toolkit/grids/cells/choice_cells.h"
#include "view_fixture.h"

namespace {

namespace cmd = view_command;
using velto::platform::CommandUpdate;

// Runs `act` on the modal dialog of that type once it is up, then closes it with OK (or Cancel).
template <class Dialog, class Act>
void whenShown(Act act, bool ok = true) {
  // On the heap because it must outlive this function, which returns before the dialog is opened.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act, ok] {
    // Null while no modal window is up or when it has another type; the timer then tries again 20
    // ms later.
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // Stopped before acting, since key events sent by the action could let another tick in. The
    // deletion is deferred because this lambda belongs to the timer's own connection.
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    if (ok)
      dialog->accept();
    else
      dialog->reject();
  });
  timer->start();
}

TEST(ViewDialogs, PreferencesOkRepaintsThePageBackgroundAndShowsOrHidesTheBookmarkTags) {
  viewtest::ShownView shown(viewtest::wordPages(2, 300, 300));
  CSorvikView& view = shown.view();
  CommandUpdate update(cmd::kPreferences);
  ASSERT_TRUE(view.commandTarget().updateCommand(update));
  EXPECT_TRUE(update.enabled());

  whenShown<CPreferencesDlg>([](CPreferencesDlg& dialog) {
    auto* colour = static_cast<velto::toolkit::CExtGridCellColor*>(
        FindPropertyValue(*dialog.store(), MakePropertyPath(3101, 3103), PropertyText(3105))->GetValueCell());
    colour->SetColor(QColor(200, 0, 0));
    // A failed assertion here leaves only the lambda; the dialog is still accepted, so the test
    // cannot hang in it.
    ASSERT_TRUE(propertytest::focusRow(*dialog.grid(), MakePropertyPath(3101, 3109), 3117));
    QTest::keyClick(&propertytest::visibleView(*dialog.grid()), Qt::Key_Space);
  });
  view.executeCommand(cmd::kPreferences);
  // The book keeps red in the lowest byte: 200 is 0xC8, giving 0x0000C8, where Qt's own order
  // would give 0xC80000.
  EXPECT_EQ(shown.book().GetBackgroundColor(), 0x0000C8u);
  ASSERT_FALSE(shown.host().frameCommands.empty());
  EXPECT_EQ(shown.host().frameCommands.back(), bookmark_command::kHideAll);
  shown.paint();
  const QImage screen = view.viewport()->grab().toImage();
  EXPECT_EQ(screen.pixelColor(1, 1), QColor(200, 0, 0));

  // Cancel leaves everything as it is.
  shown.host().frameCommands.clear();
  whenShown<CPreferencesDlg>([](CPreferencesDlg&) {}, false);
  view.executeCommand(cmd::kPreferences);
  EXPECT_TRUE(shown.host().frameCommands.empty());
  EXPECT_EQ(shown.book().GetBackgroundColor(), 0x0000C8u);
}

TEST(ViewDialogs, DocumentPropertiesShowsTheOpenBook) {
  viewtest::ShownView shown(viewtest::wordPages(3, 300, 300));
  CSorvikView& view = shown.view();
  CommandUpdate update(cmd::kDocumentProperties);
  ASSERT_TRUE(view.commandTarget().updateCommand(update));
  EXPECT_TRUE(update.enabled());
  QString pages;
  // The value is read while the dialog is still up and kept in a string outside it, for the check
  // after the command returns.
  whenShown<CDocInfoDlg>([&pages](CDocInfoDlg& dialog) {
    pages = propertytest::shownValue(*dialog.grid(), MakePropertyPath(3005), 3030);
  });
  view.executeCommand(cmd::kDocumentProperties);
  EXPECT_EQ(pages, "3");
}

}  // namespace
