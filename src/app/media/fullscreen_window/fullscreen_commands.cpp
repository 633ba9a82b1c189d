/*
 * Fills the full-screen page window's command table: the constructor registers a handler for each
 * command and, where a menu shows a state, an update handler that enables or checks it. Nothing is
 * done at registration; the handlers run later and ask the window for its current book, layers,
 * tool and fit. Work on the view goes back to the window, which scrolls, zooms and lays out, while
 * page-turn mode, selections and saving go to the book. Handlers that use the book test for it
 * first, and do nothing without one. Ending full screen and announcing a page-turn change go
 * through the window's host.
 */
#include "app/media/fullscreen_window/fullscreen_commands.h"

#include <algorithm>

#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/shell/property_dialogs/document/doc_info_dlg.h"
#include "app/view/article_layer/article_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/page_window/window_commands.h"
#include "app/view/widget_layer/widget_layer.h"
#include "app/view/zoom_tool/zoom_tools.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/layout/selection/text_selection.h"
#include "toolkit/core/cursor/wait_cursor.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;
namespace cmd = view_command;

namespace {

// Commands that only the full-screen window and its frame answer.
constexpr CommandId kFullScreen = 32800;
// This number and the one above repeat kReturn and kFullScreen of CFullScreenFrame, so a change
// has to be made in both places.
constexpr CommandId kReturn = 32854;
constexpr CommandId kSave = 57603;
constexpr CommandId kSaveAs = 57604;
constexpr CommandId kAutoPlayBox = 33773;
// The frame lays its tools out again after the page-turn animation changed.
constexpr CommandId kPageTurnChanged = 32879;

}  // namespace

// The handlers capture this and reach the window through the stored reference, so both must stay
// alive and in place as long as commands can arrive.
FullScreenCommands::FullScreenCommands(CFullScreenWnd& window) : window_(window) {
  addTools();
  addZoom();
  addNavigation();
  addModes();
  addPageTurning();
  addEditing();
  addWindowAndDocument();
}

// Asked of the window on each call and not stored, so a handler that runs after the book changed
// sees the new one, or null.
CPDFBook* FullScreenCommands::book() const { return window_.book(); }

// Handlers use this as the guard before they dereference book(), so it may be true only while the
// window has a book.
bool FullScreenCommands::bookOpen() const { return window_.hasOpenBook(); }

//----- Tools

void FullScreenCommands::addTools() {
  on(cmd::kHandTool, [this](CommandId) { window_.selectHandTool(); });
  on(cmd::kZoomInTool, [this](CommandId) {
    // Choosing the tool that is already active keeps the running tool object instead of replacing
    // it with a fresh one.
    if (window_.toolId() != cmd::kZoomInTool)
      window_.SetTool(std::make_unique<CToolZoomIn>(book(), &window_, cmd::kZoomInTool), cmd::kZoomInTool);
  });
  on(cmd::kZoomOutTool, [this](CommandId) {
    if (window_.toolId() != cmd::kZoomOutTool)
      window_.SetTool(std::make_unique<CToolZoomOut>(book(), &window_), cmd::kZoomOutTool);
  });
  for (const CommandId id : {cmd::kHandTool, cmd::kZoomInTool, cmd::kZoomOutTool})
    onUpdate(id, [this](CommandUpdate& u) { u.setChecked(window_.toolId() == u.id()); });
}

//----- Zoom

void FullScreenCommands::addZoom() {
  on(cmd::kZoomIn, [this](CommandId) { zoomStep(true); });
  on(cmd::kZoomOut, [this](CommandId) { zoomStep(false); });
  static constexpr std::pair<CommandId, int> kZooms[] = {
      {cmd::kZoom25, 25},   {cmd::kZoom50, 50},   {cmd::kZoom100, 100}, {cmd::kZoom125, 125},
      {cmd::kZoom150, 150}, {cmd::kZoom200, 200}, {cmd::kZoom400, 400},
  };
  // The percentage is copied into each handler, because the loop variable is gone when the command
  // runs.
  for (const auto& [id, percent] : kZooms) on(id, [this, percent = percent](CommandId) { relativeZoom(percent); });
  static constexpr std::pair<CommandId, FitKind> kFits[] = {
      {cmd::kFitPage, FitKind::kPage}, {cmd::kFitWidth, FitKind::kWidth}, {cmd::kFitHeight, FitKind::kHeight}};
  for (const auto& [id, kind] : kFits) {
    on(id, [this, kind = kind](CommandId) { fitToggle(kind); });
    onUpdate(id, [this, kind = kind](CommandUpdate& u) { u.setChecked(window_.fitKind() == kind); });
  }
}

// Steps the zoom once, then works out which fit, if any, the new zoom amounts to, so that the fit
// commands show the right check mark.
void FullScreenCommands::zoomStep(bool zoomIn) {
  if (!bookOpen()) return;
  window_.fitKind_ = FitKind::kNone;
  CPDFBook& b = *book();
  // The fit zooms are measured before the zoom changes; the result is compared with these values
  // at the end.
  const FitZooms fits = CurrentPageFitZooms(b);
  const int zoom = SteppedZoom(b, zoomIn, 1);
  window_.ZoomKeepingOrigin(zoom);
  window_.fitKind_ = FitOfZoom(zoom, fits.width, fits.height);
}

// Takes the percentage relative to the whole-page fit, not to the page's real size. With fit zooms
// of 150 for width and 75 for height, the page fit is 75: 100 percent gives 75 and chooses the
// page fit, 200 percent gives 150 and chooses the width fit, and 50 percent gives 37, a plain
// zoom.
void FullScreenCommands::relativeZoom(int percent) {
  if (!book()) return;
  const FitZooms fits = CurrentPageFitZooms(*book());
  window_.fitKind_ = FitKind::kNone;
  // The whole page is visible only at the smaller of the two zooms.
  const int page = std::min(fits.width, fits.height);
  // Integer division drops the fraction, so 125 percent of 75 becomes 93.
  const int target = percent * page / 100;
  // Tested first because the page fit equals the width or the height fit; at 100 percent the page
  // fit has to win.
  if (target == page) {
    fitToggle(FitKind::kPage);
  } else if (target == fits.width) {
    fitToggle(FitKind::kWidth);
  } else if (target == fits.height) {
    fitToggle(FitKind::kHeight);
  } else {
    window_.ZoomKeepingOrigin(target);
  }
}

void FullScreenCommands::fitToggle(FitKind kind) { window_.chooseFit(kind, kind == FitKind::kWidth); }

//----- Navigation and scrolling

void FullScreenCommands::addNavigation() {
  AddPageStepCommands(*this, window_, true);
  // The scroll commands move by "ScrollSize" where the layout is larger that way, else turn a page.
  struct Arrow {
    CommandId id;
    int dx, dy;
    bool forward;
  };
  static constexpr Arrow kArrows[] = {
      {cmd::kScrollLeft, -1, 0, false},
      {cmd::kScrollRight, 1, 0, true},
      {cmd::kScrollUp, 0, -1, false},
      {cmd::kScrollDown, 0, 1, true},
  };
  for (const Arrow& arrow : kArrows) {
    on(arrow.id, [this, arrow](CommandId) {
      if (!bookOpen()) return;
      // Each arrow looks only at its own axis: a page taller than the window but not wider scrolls
      // on up and down, yet turns on left and right.
      const bool larger = arrow.dx != 0 ? window_.widerThanClient() : window_.tallerThanClient();
      if (larger) {
        const QPoint at = window_.scrollPosition();
        const int step = window_.scrollStep();
        // From (120, 300) with a step of 40, scrolling down asks for (120, 340) and scrolling left
        // for (80, 300).
        window_.ScrollTo(at.x() + arrow.dx * step, at.y() + arrow.dy * step);
      } else if (arrow.forward) {
        window_.goNext();
      } else {
        window_.goPrevious();
      }
    });
  }
}

//----- View modes and rotation

void FullScreenCommands::addModes() {
  static constexpr std::pair<CommandId, int> kModes[] = {
      {cmd::kSinglePage, 1}, {cmd::kTwoPages, 2}, {cmd::kOneColumn, 3}, {cmd::kTwoColumns, 4}};
  for (const auto& [id, mode] : kModes) {
    on(id, [this, mode = mode](CommandId) { viewModeCommand(mode); });
    onUpdate(id, [this, mode = mode](CommandUpdate& u) { u.setChecked(book() && book()->GetViewMode() == mode); });
  }
  on(cmd::kRotateClockwise, [this](CommandId) { window_.rotateBy(90); });
  on(cmd::kRotateCounterClockwise, [this](CommandId) { window_.rotateBy(-90); });
  onUpdateRange(cmd::kRotateClockwise, cmd::kRotateCounterClockwise,
                [this](CommandUpdate& u) { u.enable(bookOpen()); });
  on(cmd::kReadArticle, [this](CommandId) {
    // The cast gives null when the window has no such layer, and the command then does nothing.
    if (auto* articles = dynamic_cast<CLayerArticle*>(window_.findLayer(QString::fromLatin1(CLayerArticle::kName))))
      articles->ToggleArticleMode();
  });
  onUpdate(cmd::kReadArticle, [this](CommandUpdate& u) {
    const auto* articles =
        dynamic_cast<const CLayerArticle*>(window_.findLayer(QString::fromLatin1(CLayerArticle::kName)));
    u.enable(articles && articles->HasBeadToShow());
    // Article reading is view mode 0, which none of the four mode commands above matches, so they
    // are all unchecked meanwhile.
    u.setChecked(book() && book()->GetViewMode() == 0);
  });
}

void FullScreenCommands::viewModeCommand(int mode) {
  if (!book() || book()->GetViewMode() == mode) return;
  CPDFBook& b = *book();
  // The point must be taken before SetViewMode, while the scroll position still belongs to the old
  // layout; fitViewMode then gets it for the new one.
  const PagePoint point = window_.pagePointAtScroll(b.Navigation().CurrentPage());
  b.SetViewMode(mode);
  window_.fitViewMode(mode, point);
}

//----- Page turning and the slide show

void FullScreenCommands::addPageTurning() {
  AddTurnDirectionCommands(*this, window_);
  on(cmd::kPageTurnAnimation, [this](CommandId) {
    // Modes 3 and 4 are the column layouts, where the command does nothing; the update handler
    // disables it by the same limit.
    if (!book() || book()->GetViewMode() >= 3) return;
    // Switching off forgets the mode in use: switching on again gives kDefaultPageTurn, not the
    // earlier choice.
    book()->SetPageTurnMode(book()->GetPageTurnMode() != kNoPageTurn ? kNoPageTurn : kDefaultPageTurn);
    window_.viewport()->update();
    if (window_.host_) window_.host_->postFrameCommand(kPageTurnChanged);
  });
  onUpdate(cmd::kPageTurnAnimation, [this](CommandUpdate& u) {
    u.enable(book() && book()->GetViewMode() < 3);
    u.setChecked(book() && book()->GetPageTurnMode() != kNoPageTurn);
  });
  AddSlideShowCommand(*this, window_);
}

//----- Deselecting

void FullScreenCommands::addEditing() {
  on(cmd::kDeselect, [this](CommandId) { deselect(); });
  onUpdate(cmd::kDeselect, [this](CommandUpdate& u) {
    bool any = false;
    // Once one layer can deselect, the remaining layers are not asked, and the book's text
    // selection is not looked at either.
    for (const auto& layer : window_.layers()) any = any || layer->CanEdit(EditKind::kDeleteOrDeselect);
    if (!any && book()) {
      const CTextSelection* selection = book()->Selections().LockFirst();
      any = selection && selection->GetPieceCount() > 0;
      book()->Selections().Lock().unlock();
    }
    u.enable(any);
  });
}

// The layers drop their own selections even when there is no book; only the book's selections and
// the repaint need one.
void FullScreenCommands::deselect() {
  for (const auto& layer : window_.layers()) layer->OnEditDeselect();
  if (!book()) return;
  // The selections are drawn with the pages: without them the next paint shows the pages bare.
  book()->Selections().Reset();
  window_.viewport()->update();
  window_.syncModifiedFlag();
}

//----- The window, the dialogs and the document

void FullScreenCommands::addWindowAndDocument() {
  on(cmd::kRefresh, [this](CommandId) {
    if (book()) window_.Relayout(-1);
  });
  // Both commands end the frame through the host, whether it is a presentation or a clip; without
  // a host they do nothing.
  for (const CommandId id : {kFullScreen, kReturn}) {
    on(id, [this](CommandId) {
      if (window_.host_) window_.host_->closeFrame();
    });
  }
  on(cmd::kDocumentProperties, [this](CommandId) {
    if (!bookOpen()) return;
    CDocInfoDlg dialog(*book(), &window_);
    dialog.exec();
  });
  onUpdate(cmd::kDocumentProperties, [this](CommandUpdate& u) { u.enable(bookOpen()); });
  on(cmd::kPreferences, [this](CommandId) { editPreferences(); });
  on(kSave, [this](CommandId) { save(); });
  onUpdate(kSave, [this](CommandUpdate& u) { u.enable(canSave()); });
  // Taken and ignored here, though enabled: the window offers no saving under another name.
  on(kSaveAs, [](CommandId) {});
  onUpdate(kSaveAs, [this](CommandUpdate& u) {
    u.enable(bookOpen() && book()->GetHttpStreamState() == HttpStreamState::kNone && book()->CanSave(true));
  });
  on(kAutoPlayBox, [this](CommandId) { window_.openAutoPlayBox(); });
  onUpdate(kAutoPlayBox, [this](CommandUpdate& u) { u.enable(bookOpen()); });
}

void FullScreenCommands::editPreferences() {
  // When the dialog returns false, neither the background nor the layout is touched.
  if (!RunPreferencesDialog(window_)) return;
  // The window keeps its own copy of the colour, so it has to be fetched again before the new
  // layout.
  window_.background_ = ViewPreferences::instance().backgroundColor;
  window_.Relayout(-1);
}

// Null when the window has no layer of that name or it is of another type; callers must test it.
CLayerWidget* FullScreenCommands::fieldLayer() const {
  return dynamic_cast<CLayerWidget*>(window_.findLayer(QString::fromLatin1(CLayerWidget::kName)));
}

// Serves both the menu state and save() itself, so a command that arrives while the item is
// disabled is refused by the same rule. Besides a change, it needs an empty source name, no HTTP
// stream and the book's consent.
bool FullScreenCommands::canSave() const {
  if (!bookOpen()) return false;
  const CPDFBook& b = *book();
  // Text still in a field's editor is a change too: saving commits it first.
  const CLayerWidget* fields = fieldLayer();
  const bool changed = b.IsModified() || (fields && fields->HasUncommittedEdit());
  return changed && b.GetSourceName().isEmpty() && b.GetHttpStreamState() == HttpStreamState::kNone && b.CanSave(true);
}

void FullScreenCommands::save() {
  if (!canSave()) return;
  // The commit comes before the modified test, so that text still in a field's editor reaches the
  // book and is written with it.
  if (CLayerWidget* fields = fieldLayer()) fields->CommitFieldEdit();
  CPDFBook& b = *book();
  // An open edit is enough to pass canSave(), but if committing it leaves the book unmodified, no
  // file is written.
  if (!b.IsModified()) return;
  bool saved = false;
  {
    velto::toolkit::WaitCursor wait;
    // The book tells the user why when the write fails; the changes stay in the open document.
    saved = b.SaveAs(b.GetFilePath()) != 0;
  }
  if (!saved) return;
  // Cleared only after a successful write; a failed one returns above and leaves the book marked
  // as modified, so saving can be tried again.
  b.SetModified(false);
  window_.syncModifiedFlag();
}
