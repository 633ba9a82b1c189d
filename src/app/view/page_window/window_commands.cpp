/*
 * Fills a window's command table with paired handlers, one that carries a command out and one that
 * sets its enabled or checked state, and applies the preferences after their dialog. The handlers
 * hold the window by reference, so it must outlive the table. They ask it for its book at each
 * call, so switching books needs no new registration.
 */
#include "app/view/page_window/window_commands.h"

#include "app/shell/property_dialogs/preferences/preferences_dlg.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "app/view/commands/page_steps.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_window_base.h"
#include "app/view/page_window/page_window_host.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/navigation/book_navigation.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;
namespace cmd = view_command;

void AddPageStepCommands(velto::platform::CommandHandlers& table, PageWindowBase& window, bool onlyWhileEnabled) {
  // hasOpenBook is tested before the book is dereferenced, so the order of these conditions
  // matters. The handlers copy this check, since they run after this function has returned.
  const auto canStep = [&window, onlyWhileEnabled](const PageStep& step) {
    return (!onlyWhileEnabled || window.isEnabled()) && window.hasOpenBook() &&
           (window.book()->Navigation().*step.can)();
  };
  for (const PageStep& step : kPageSteps) {
    table.on(step.command, [&window, canStep, step](CommandId) {
      // The focus moves even when the step turns out to be impossible.
      window.giveFocus();
      if (canStep(step)) (window.book()->Navigation().*step.go)();
    });
    table.onUpdate(step.command, [canStep, step](CommandUpdate& u) { u.enable(canStep(step)); });
  }
}

void AddTurnDirectionCommands(velto::platform::CommandHandlers& table, PageWindowBase& window) {
  static constexpr std::pair<CommandId, int> kDirections[] = {
      {cmd::kAutomaticTurnDirection, 0}, {cmd::kHorizontalTurn, 1}, {cmd::kVerticalTurn, 2}};
  for (const auto& [id, direction] : kDirections) {
    // The handler outlives the loop, so it keeps its own copy of the direction.
    table.on(id, [&window, direction = direction](CommandId) {
      if (!window.book()) return;
      window.book()->SetPageTurnDirection(direction);
      window.relayout(-1);
    });
    table.onUpdate(id, [&window, direction = direction](CommandUpdate& u) {
      u.enable(window.book() != nullptr);
      u.setChecked(window.book() && window.book()->GetPageTurnDirection() == direction);
    });
  }
}

void AddSlideShowCommand(velto::platform::CommandHandlers& table, PageWindowBase& window) {
  table.on(cmd::kSlideShow, [&window](CommandId) {
    if (window.isSlideShowRunning()) {
      window.stopSlideShow();
    } else {
      window.startSlideShow();
    }
  });
  table.onUpdate(cmd::kSlideShow, [&window](CommandUpdate& u) { u.setChecked(window.isSlideShowRunning()); });
}

bool RunPreferencesDialog(PageWindowBase& window) {
  CPreferencesDlg dialog(&window);
  if (dialog.exec() != QDialog::Accepted) return false;
  const ViewPreferences& prefs = ViewPreferences::instance();
  if (PageWindowHost* host = window.windowHost())
    host->postFrameCommand(prefs.drawBookmarkTags ? bookmark_command::kShowAll : bookmark_command::kHideAll);
  // Fetched after the dialog has closed, so it is the book the window holds then.
  CPDFBook* book = window.book();
  if (book && book->IsOpen()) {
    // Remembered first, because the initial layout may change the current page.
    const int page = book->Navigation().CurrentPage();
    book->ApplyInitialLayout();
    book->Navigation().GoToPage(page, true);
  }
  // A book that is not open takes the colour too.
  if (book) book->SetBackgroundColor(prefs.backgroundColor);
  return true;
}
