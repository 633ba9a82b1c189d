#include "app/view/commands/view_command_table.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/shell/property_dialogs/document/doc_info_dlg.h"
#include "app/view/article_layer/article_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/page_window/window_commands.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"
#include "engine/core/file/same_file.h"
#include "toolkit/core/cursor/wait_cursor.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;
namespace cmd = view_command;

namespace {

// Two existing paths that name one file (see SameFileOnDisk).
bool SameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return SameFileOnDisk(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()).value_or(false);
}

// The view's article layer, found by its name.
CLayerArticle* ArticleLayerOf(const CSorvikView& view) {
  for (const auto& layer : view.layers())
    if (layer->name() == QLatin1String(CLayerArticle::kName)) return static_cast<CLayerArticle*>(layer.get());
  return nullptr;
}

}  // namespace

ViewCommands::ViewCommands(CSorvikView& view) : view_(view) {
  addNavigation();
  addZoom();
  addModes();
  addPageTurning();
  addTools();
  addEditing();
  addFindAndWindow();
  addDialogs();
  addFullScreen();
  addSkinAliases();
}

CPDFBook* ViewCommands::book() const { return view_.book(); }

bool ViewCommands::bookOpen() const { return view_.hasOpenBook(); }

//----- Navigation

void ViewCommands::addNavigation() {
  AddPageStepCommands(*this, view_, false);
  on(cmd::kBack, [this](CommandId) {
    if (const CPageViewInfo* entry = view_.history().Back()) view_.RestoreViewInfo(*entry, true);
  });
  onUpdate(cmd::kBack, [this](CommandUpdate& u) { u.enable(bookOpen() && view_.history().CanGoBack()); });
  on(cmd::kForward, [this](CommandId) {
    if (const CPageViewInfo* entry = view_.history().Forward()) view_.RestoreViewInfo(*entry, true);
  });
  onUpdate(cmd::kForward, [this](CommandUpdate& u) { u.enable(bookOpen() && view_.history().CanGoForward()); });

  // The arrows: the tool first, then 20 pixels that way, or a page where the window does not scroll that way.
  struct Arrow {
    CommandId id;
    int key;
    int dx, dy;
    bool forward;
  };
  static constexpr Arrow kArrows[] = {
      {cmd::kScrollLeft, Qt::Key_Left, -20, 0, false},
      {cmd::kScrollRight, Qt::Key_Right, 20, 0, true},
      {cmd::kScrollUp, Qt::Key_Up, 0, -20, false},
      {cmd::kScrollDown, Qt::Key_Down, 0, 20, true},
  };
  for (const Arrow& arrow : kArrows) {
    on(arrow.id, [this, arrow](CommandId) {
      if (view_.tool() && view_.tool()->OnKeyDown(ViewKey{arrow.key, Qt::NoModifier, 1, false, {}})) return;
      if (!bookOpen()) return;
      const bool hasBar = arrow.dx != 0 ? view_.showsHorizontalScrollBar() : view_.showsVerticalScrollBar();
      if (hasBar) {
        view_.OnScrollBy(arrow.dx, arrow.dy, true);
      } else if (arrow.forward) {
        if (book()->Navigation().CanGoNext()) book()->Navigation().GoNextPage();
      } else if (book()->Navigation().CanGoPrev()) {
        book()->Navigation().GoPrevPage();
      }
    });
  }
}

//----- Zoom

void ViewCommands::addZoom() {
  static constexpr std::pair<CommandId, int> kZooms[] = {
      {cmd::kZoom25, 25},   {cmd::kZoom50, 50},   {cmd::kZoom100, 100}, {cmd::kZoom125, 125},
      {cmd::kZoom150, 150}, {cmd::kZoom200, 200}, {cmd::kZoom400, 400},
  };
  for (const auto& [id, percent] : kZooms) on(id, [this, percent = percent](CommandId) { view_.ApplyZoom(percent); });
  on(cmd::kZoomIn, [this](CommandId) { zoomStep(true); });
  on(cmd::kZoomOut, [this](CommandId) { zoomStep(false); });
  static constexpr std::pair<CommandId, FitKind> kFits[] = {
      {cmd::kFitPage, FitKind::kPage}, {cmd::kFitWidth, FitKind::kWidth}, {cmd::kFitHeight, FitKind::kHeight}};
  for (const auto& [id, kind] : kFits) {
    on(id, [this, kind = kind](CommandId) { fitCommand(kind); });
    onUpdate(id, [this, kind = kind](CommandUpdate& u) { u.setChecked(view_.fitKind() == kind); });
  }
}

void CSorvikView::ApplyZoom(int percent) { zoomKeepingTopLeft(percent); }

void ViewCommands::zoomStep(bool zoomIn) {
  view_.fitKind_ = FitKind::kNone;
  if (!bookOpen()) return;
  CPDFBook& b = *book();
  const FitZooms fits = CurrentPageFitZooms(b);
  const int zoom = SteppedZoom(b, zoomIn, 1);
  view_.ApplyZoom(zoom);
  view_.fitKind_ = FitOfZoom(zoom, fits.width, fits.height);
}

void ViewCommands::fitCommand(FitKind kind) { view_.chooseFit(kind, kind != FitKind::kPage); }

//----- View modes and rotation

void ViewCommands::addModes() {
  static constexpr std::pair<CommandId, ViewMode> kModes[] = {{cmd::kSinglePage, ViewMode::kSinglePage},
                                                              {cmd::kTwoPages, ViewMode::kTwoPages},
                                                              {cmd::kOneColumn, ViewMode::kOneColumn},
                                                              {cmd::kTwoColumns, ViewMode::kTwoColumns}};
  for (const auto& [id, mode] : kModes) {
    const int number = static_cast<int>(mode);
    on(id, [this, number](CommandId) { viewModeCommand(number); });
    onUpdate(id, [this, number](CommandUpdate& u) { u.setChecked(book() && book()->GetViewMode() == number); });
  }
  on(cmd::kRotateClockwise, [this](CommandId) { view_.rotateBy(90); });
  on(cmd::kRotateCounterClockwise, [this](CommandId) { view_.rotateBy(-90); });
  onUpdateRange(cmd::kRotateClockwise, cmd::kRotateCounterClockwise,
                [this](CommandUpdate& u) { u.enable(bookOpen()); });
  on(cmd::kReadArticle, [this](CommandId) {
    if (CLayerArticle* articles = ArticleLayerOf(view_)) articles->ToggleArticleMode();
  });
  onUpdate(cmd::kReadArticle, [this](CommandUpdate& u) {
    const CLayerArticle* articles = ArticleLayerOf(view_);
    u.enable(articles && articles->HasBeadToShow());
    u.setChecked(book() && book()->GetViewMode() == static_cast<int>(ViewMode::kArticle));
  });
}

void ViewCommands::viewModeCommand(int mode) {
  if (!book() || book()->GetViewMode() == mode) return;
  CPDFBook& b = *book();
  const int current = b.Navigation().CurrentPage();
  const PagePoint point = view_.pagePointAtScroll(current);
  constexpr int kSinglePage = static_cast<int>(ViewMode::kSinglePage);
  if (b.GetViewMode() == static_cast<int>(ViewMode::kTwoPages) && mode == kSinglePage &&
      current != b.Navigation().SpreadStart()) {
    // The right-hand page of the spread stays shown.
    b.SetViewMode(kSinglePage);
    b.Navigation().GoToPage(current, true);
  } else {
    b.SetViewMode(mode);
  }
  view_.fitViewMode(mode, point);
}

//----- Page turning and the slide show

void ViewCommands::addPageTurning() {
  on(cmd::kPageTurnAnimation, [this](CommandId) {
    if (!book() || !IsPageMode(book()->GetViewMode())) return;
    book()->SetPageTurnMode(book()->GetPageTurnMode() == kNoPageTurn ? kDefaultPageTurn : kNoPageTurn);
    view_.viewport()->update();
    if (view_.host_) view_.host_->pageTurnModeChanged();
  });
  onUpdate(cmd::kPageTurnAnimation, [this](CommandUpdate& u) {
    u.enable(book() && IsPageMode(book()->GetViewMode()));
    u.setChecked(book() && book()->GetPageTurnMode() != kNoPageTurn);
  });
  on(cmd::kNoPageTurnAnimation, [this](CommandId) {
    if (!book()) return;
    book()->SetPageTurnMode(kNoPageTurn);
    if (IsScrollMode(book()->GetViewMode())) {
      view_.RelayoutKeepPage(-1);
    } else {
      view_.viewport()->update();
    }
    if (view_.host_) view_.host_->pageTurnModeChanged();
  });
  onUpdate(cmd::kNoPageTurnAnimation, [this](CommandUpdate& u) {
    u.enable(book() != nullptr);
    u.setChecked(book() && book()->GetPageTurnMode() == kNoPageTurn);
  });
  AddTurnDirectionCommands(*this, view_);
  on(cmd::kFirstPageAlone, [this](CommandId) {
    if (!book()) return;
    book()->SetStartsAtLeft(!book()->StartsAtLeft());
    book()->RecalcLayout();
    book()->Navigation().GoToPage(book()->Navigation().CurrentPage(), true);
  });
  onUpdate(cmd::kFirstPageAlone, [this](CommandUpdate& u) { u.setChecked(book() && !book()->StartsAtLeft()); });
  on(cmd::kRightToLeft, [this](CommandId) {
    if (!book()) return;
    book()->SetRightToLeft(!book()->IsRightToLeft());
    book()->RecalcLayout();
    book()->Navigation().GoToPage(book()->Navigation().CurrentPage(), true);
  });
  onUpdate(cmd::kRightToLeft, [this](CommandUpdate& u) { u.setChecked(book() && book()->IsRightToLeft()); });
  AddSlideShowCommand(*this, view_);
}

//----- Tools

void ViewCommands::setToolFactory(int command, CSorvikView::ToolFactory factory) {
  const bool known = toolFactories_.count(command) != 0;
  toolFactories_[command] = std::move(factory);
  if (known) return;
  on(command, [this](CommandId id) { chooseTool(id); });
  onUpdate(command, [this](CommandUpdate& u) {
    u.enable(true);
    u.setChecked(view_.toolId() == u.id());
  });
}

void ViewCommands::addTools() {
  on(cmd::kHandTool, [this](CommandId) {
    view_.selectHandTool();
    view_.giveFocus();
  });
  onUpdate(cmd::kHandTool, [this](CommandUpdate& u) { u.setChecked(view_.toolId() == cmd::kHandTool); });
  // The link layer edits links while this tool is current; like the hand, it has no tool object.
  on(cmd::kLinkEditTool, [this](CommandId) {
    if (!view_.hasOpenBook()) return;
    view_.SetTool(nullptr, cmd::kLinkEditTool, QCursor(Qt::ArrowCursor));
    view_.giveFocus();
  });
  onUpdate(cmd::kLinkEditTool, [this](CommandUpdate& u) {
    u.enable(view_.hasOpenBook());
    u.setChecked(view_.toolId() == cmd::kLinkEditTool);
  });
}

void ViewCommands::chooseTool(int command) {
  if (view_.toolId() == command) return;
  auto factory = toolFactories_.find(command);
  if (factory == toolFactories_.end()) return;
  if (std::unique_ptr<CToolBase> tool = factory->second(book(), view_)) view_.SetTool(std::move(tool), command);
}

//----- Editing

void ViewCommands::addEditing() {
  auto firstLayer = [this](EditKind kind) -> CLayerBase* {
    for (const auto& layer : view_.layers())
      if (layer->CanEdit(kind)) return layer.get();
    return nullptr;
  };
  auto selectionHasWords = [this] {
    if (!book()) return false;
    const CTextSelection* selection = book()->Selections().LockFirst();
    const bool words = selection && !selection->GetWords().empty();
    book()->Selections().Lock().unlock();
    return words;
  };
  on(cmd::kCopy, [this, firstLayer](CommandId) {
    velto::toolkit::WaitCursor wait;
    if (CLayerBase* layer = firstLayer(EditKind::kCopy)) {
      layer->OnEditCopy();
    } else if (book() && book()->CanCopy()) {
      book()->CopySelectionToClipboard();
    }
  });
  onUpdate(cmd::kCopy, [this, firstLayer, selectionHasWords](CommandUpdate& u) {
    u.enable(firstLayer(EditKind::kCopy) || (book() && book()->CanCopy() && selectionHasWords()));
  });
  on(cmd::kPaste, [firstLayer](CommandId) {
    velto::toolkit::WaitCursor wait;
    if (CLayerBase* layer = firstLayer(EditKind::kPaste)) layer->OnEditPaste();
  });
  onUpdate(cmd::kPaste, [firstLayer](CommandUpdate& u) { u.enable(firstLayer(EditKind::kPaste) != nullptr); });
  on(cmd::kSelectAll, [this, firstLayer](CommandId) {
    if (CLayerBase* layer = firstLayer(EditKind::kSelectAll)) {
      layer->OnEditSelectAll();
    } else {
      selectAllText();
    }
  });
  on(cmd::kDeselect, [this](CommandId) {
    for (const auto& layer : view_.layers()) layer->OnEditDeselect();
    view_.syncModifiedFlag();
  });
  onUpdate(cmd::kDeselect, [firstLayer, selectionHasWords](CommandUpdate& u) {
    u.enable(firstLayer(EditKind::kDeleteOrDeselect) || selectionHasWords());
  });
  on(cmd::kDelete, [this](CommandId) {
    for (const auto& layer : view_.layers()) layer->OnEditDelete();
    view_.syncModifiedFlag();
  });
  onUpdate(cmd::kDelete,
           [this, firstLayer](CommandUpdate& u) { u.enable(book() && firstLayer(EditKind::kDeleteOrDeselect)); });
  on(cmd::kEscape, [this](CommandId) {
    runCommand(cmd::kDeselect);
    if (view_.isSlideShowRunning()) view_.stopSlideShow();
    if (view_.toolId() != cmd::kHandTool && view_.toolId() != cmd::kTextSelectTool) view_.selectHandTool();
  });
}

void ViewCommands::selectAllText() {
  if (!bookOpen()) return;
  chooseTool(cmd::kTextSelectTool);
  CPDFBook& b = *book();
  int first = 1, last = b.GetPageCount();
  if (!IsScrollMode(b.GetViewMode())) {
    first = last = std::max(1, b.Navigation().SpreadStart());
    if (b.GetViewMode() == static_cast<int>(ViewMode::kTwoPages)) {
      while (last + 1 <= b.GetPageCount() && b.Navigation().IsPageVisible(last + 1)) ++last;
      while (first - 1 >= 1 && b.Navigation().IsPageVisible(first - 1)) --first;
    }
  }
  b.SelectText(first, 0, 0, last, 0x7fffffff, 0x7fffffff, false);
  view_.viewport()->update();
}

//----- Find options, the window and the document

void ViewCommands::addFindAndWindow() {
  on(cmd::kFindMatchCase, [this](CommandId) {
    if (CTextFindTool* find = book() ? book()->GetFindTool() : nullptr) {
      find->SetMatchCase(!find->GetOptions().matchCase);
      find->Reset();
    }
  });
  onUpdate(cmd::kFindMatchCase, [this](CommandUpdate& u) {
    CTextFindTool* find = bookOpen() ? book()->GetFindTool() : nullptr;
    u.enable(find != nullptr);
    u.setChecked(find && find->GetOptions().matchCase);
  });
  on(cmd::kFindWholeWords, [this](CommandId) {
    if (CTextFindTool* find = book() ? book()->GetFindTool() : nullptr) {
      find->SetWholeWords(!find->GetOptions().wholeWords);
      find->Reset();
    }
  });
  onUpdate(cmd::kFindWholeWords, [this](CommandUpdate& u) {
    CTextFindTool* find = bookOpen() ? book()->GetFindTool() : nullptr;
    u.enable(find != nullptr);
    u.setChecked(find && find->GetOptions().wholeWords);
  });
  on(cmd::kRefresh, [this](CommandId) {
    if (view_.host_) view_.host_->relayoutBars();
    view_.viewport()->update();
  });
  for (CommandId id : {cmd::kDirectDrawing, cmd::kUsePageCache}) on(id, [](CommandId) {});
  onUpdate(cmd::kDirectDrawing, [this](CommandUpdate& u) {
    u.enable(book() != nullptr);
    u.setChecked(book() && book()->PageDrawing().AreImagesCurrent());
  });
  onUpdate(cmd::kUsePageCache, [this](CommandUpdate& u) {
    u.enable(book() != nullptr);
    u.setChecked(book() && !book()->PageDrawing().AreImagesCurrent());
  });
  on(cmd::kEditorFocusNotice, [this](CommandId) { view_.postNotify(BookNotification::kEditorFocus, 0); });
  on(cmd::kEditorBlurNotice, [this](CommandId) { view_.postNotify(BookNotification::kEditorBlur, 0); });
  on(cmd::kSaveCopy, [this](CommandId) { saveCopy(); });
  onUpdate(cmd::kSaveCopy, [this](CommandUpdate& u) {
    u.enable(bookOpen() && book()->GetHttpStreamState() == HttpStreamState::kNone && book()->CanSave(true));
  });
}

void ViewCommands::addDialogs() {
  on(cmd::kDocumentProperties, [this](CommandId) { showDocumentProperties(); });
  onUpdate(cmd::kDocumentProperties, [this](CommandUpdate& u) { u.enable(bookOpen()); });
  on(cmd::kPreferences, [this](CommandId) { editPreferences(); });
  onUpdate(cmd::kPreferences, [](CommandUpdate& u) { u.enable(true); });
}

void ViewCommands::addFullScreen() {
  on(cmd::kFullScreen, [this](CommandId) {
    if (view_.isFullScreen()) {
      view_.LeaveFullScreen();
    } else {
      view_.EnterFullScreen();
    }
  });
  onUpdate(cmd::kFullScreen, [](CommandUpdate& u) { u.enable(true); });
  on(cmd::kReturn, [this](CommandId) { view_.LeaveFullScreen(); });
  onUpdate(cmd::kReturn, [](CommandUpdate& u) { u.enable(true); });
  on(cmd::kAutoPlayBox, [this](CommandId) { view_.openAutoPlayBox(); });
  onUpdate(cmd::kAutoPlayBox, [this](CommandUpdate& u) { u.enable(bookOpen()); });
}

void ViewCommands::showDocumentProperties() {
  if (!bookOpen()) return;
  CDocInfoDlg dialog(*book(), &view_);
  dialog.exec();
}

void ViewCommands::editPreferences() {
  if (!RunPreferencesDialog(view_)) return;
  view_.viewport()->update();
  view_.RelayoutKeepPage(-1);
}

void ViewCommands::saveCopy() {
  CommandUpdate allowed(cmd::kSaveCopy);
  updateCommand(allowed);
  if (!allowed.enabled() || !view_.host_) return;
  CPDFBook& b = *book();
  const QString path = view_.host_->askSaveCopyPath(b);
  CPDFBookView* bookView = b.GetView();
  if (path.isEmpty()) {
    if (bookView) bookView->SendNotify(BookNotification::kDocumentSaving, 0);
    return;
  }
  int result = 0;
  if (SameFile(path, b.GetFilePath())) {
    // A copy onto the open file itself is the file saved in place; unchanged, there is nothing to write.
    if (!b.IsModified()) return;
    velto::toolkit::WaitCursor wait;
    result = b.SaveAs(path);
  } else {
    velto::toolkit::WaitCursor wait;
    result = b.WriteDocumentTo(path);
  }
  if (bookView) bookView->SendNotify(BookNotification::kDocumentSaving, result);
}

void ViewCommands::addSkinAliases() {
  for (const cmd::Alias& alias : cmd::kSkinAliases) {
    on(alias.id, [this, alias](CommandId) { view_.executeCommand(alias.command); });
    onUpdate(alias.id, [this, alias](CommandUpdate& u) {
      CommandUpdate real(alias.command);
      view_.commandTarget().updateCommand(real);
      if (real.enableSet()) u.enable(real.enabled());
      if (real.checkSet()) u.setCheck(real.check());
    });
  }
}
