#include "app/view/page_view/sorvik_view.h"

#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/article_layer/article_layer.h"
#include "app/view/bookmark_layer/bookmark_layer.h"
#include "app/view/commands/view_command_table.h"
#include "app/view/commands/view_commands.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/page_view/full_screen_mode.h"
#include "app/view/page_window/layer_command_chain.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/paint_layer/paint_layer.h"
#include "app/view/printing/view_printing.h"
#include "app/view/scrap_layer/scrap_layer.h"
#include "app/view/tap_reveal_layer/tap_reveal_layer.h"
#include "app/view/text_tool/text_layer.h"
#include "app/view/text_tool/text_select_tool.h"
#include "app/view/widget_layer/widget_layer.h"
#include "app/view/zoom_tool/zoom_tools.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/command/command_router.h"
#include "toolkit/core/resource/resource_string.h"

namespace {

constexpr int kLineStep = 20;
// Shown when the full-screen window cannot be made.
constexpr int kFullScreenFailed = 4984;

}  // namespace

CSorvikView::CSorvikView(QWidget* parent) : PageWindowBase(parent) {
  commands_ = std::make_unique<ViewCommands>(*this);
  printing_ = std::make_unique<CViewPrinting>(*this, [this] { return book(); });
  // While a book is attached the layers from the last to the first, then the tool; then the view's own tables.
  makeCommandChain(true, {commands_.get(), printing_.get()});
  showCursor(Qt::ArrowCursor);
  createLayers();
  setToolFactory(view_command::kTextSelectTool, &CToolTextSelect::create);
  setToolFactory(view_command::kZoomInTool, &CToolZoomIn::create);
  setToolFactory(view_command::kZoomOutTool, &CToolZoomOut::create);
}

void CSorvikView::createLayers() {
  // In dispatch order: input goes to the first layer first, and the last one is drawn first.
  appendLayer(std::make_unique<CLayerText>(book(), this));
  appendLayer(std::make_unique<CLayerArticle>(book(), this));
  auto dragDrop = std::make_unique<CLayerDragDrop>(book(), this);
  dragDrop->SetStickerManager(&stickers());
  appendLayer(std::move(dragDrop));
  appendLayer(std::make_unique<CLayerTapReveal>(book(), this));
  auto annotations = std::make_unique<CLayerAnnotation>(book(), this);
  annotations->setAutoSave([this] { return settings().autoSaveAnnotations; });
  appendLayer(std::move(annotations));
  auto bookmarks = std::make_unique<CLayerBookmark>(book(), this);
  bookmarks->setAutoSave([this] { return settings().autoSaveBookmarks; });
  appendLayer(std::move(bookmarks));
  auto widgets = std::make_unique<CLayerWidget>(book(), this);
  auto paint = std::make_unique<CLayerPaint>(book(), this);
  // Both layers live as long as the window, so the paint layer may keep the widget layer's quiz input.
  paint->SetQuizWindow(&widgets->QuizInput());
  appendLayer(std::move(widgets));
  auto link = std::make_unique<CLayerLink>(book(), this);
  link->SetStickerManager(&stickers());
  appendLayer(std::move(link));
  appendLayer(std::make_unique<CLayerScrap>(book(), this));
  appendLayer(std::move(paint));
}

void CSorvikView::SetPaintingStore(CPaintingToolData* store) {
  paintingStore_ = store;
  if (auto* paint = dynamic_cast<CLayerPaint*>(findLayer(QString::fromLatin1(CLayerPaint::kName)))) {
    paint->SetStore(store);
    viewport()->update();
  }
}

CSorvikView::~CSorvikView() {
  if (fullScreen_) fullScreen_->Leave();
  delete autoPlayBox_.data();
  for (const auto& layer : layers()) layer->OnDestroy(true);
  releaseCommandChain();
  stopWindowTimer(kSlideShowTimer);
  stopWindowTimer(kRepaintTimer);
  if (CPDFBook* current = book(); current && current->GetView() && current->GetView()->GetWindow() == this) {
    current->GetView()->SetWindow(nullptr);
  }
  SetTool(nullptr, 0);
  deleteLayers();
}

void CSorvikView::setToolFactory(int command, ToolFactory factory) {
  commands_->setToolFactory(command, std::move(factory));
}

int CSorvikView::initialFitSetting(int viewMode) const {
  const ViewSettings s = settings();
  return viewMode % 2 != 0 ? s.initialFitSingle : s.initialFitDouble;
}

//----- Attaching

void CSorvikView::AttachBook(CPDFBook* next) {
  switchBook(next);
  if (isFullScreen()) {
    // The full-screen window shows the book, from the page asked for at start-up when there is one; the main frame
    // stays out of sight.
    if (const int requested = host_ ? host_->takeStartPage() : 0; requested > 0 && next && next->IsOpen())
      next->AttachView(nullptr, requested);
    window()->hide();
    fullScreen_->BookAttached();
    return;
  }
  attachParts();
  // A document may switch the bookmark layer off from the start.
  readLayerProperties(nullptr);
  LockUpdate();
  history_.Clear();
  if (next) takeBookView();
  if (hasOpenBook()) {
    const int setting = initialFitSetting(next->GetViewMode());
    if (setting >= 1 && setting <= 4) {
      fitKind_ = static_cast<FitKind>(setting);
    } else if (setting > 10) {
      fitKind_ = FitKind::kNone;
    } else {
      fitKind_ = next->GetViewMode() <= 2 ? FitKind::kPage : FitKind::kWidth;
    }
    const int requested = host_ ? host_->takeStartPage() : 0;
    const int start = requested > 0 ? requested : next->Navigation().CurrentPage();
    next->AttachView(nullptr, start);
    if (fitKind_ != FitKind::kNone) {
      next->ZoomFit(static_cast<int>(fitKind_), start);
    } else if (setting > 10) {
      next->SetZoomPercent(setting);
    } else {
      next->RecalcLayout();
    }
    UpdateScrollSizes();
    ScrollToPage(start, 0);
  } else {
    UpdateScrollSizes();
    ScrollTo(0, 0);
  }
  selectHandTool();
  UnlockUpdate();
  if (hasOpenBook()) postNotify(BookNotification::kBookShown, 0);
  shownOnce_ = false;
  repaintArmed_ = false;
  stopWindowTimer(kRepaintTimer);
  if (hasOpenBook() && next->GetSourceName().isEmpty()) next->RegisterOpenFile(next->GetFilePath());
  viewport()->update();
}

void CSorvikView::PrepareForDocumentChange() { selectHandTool(); }

//----- Full screen

bool CSorvikView::isFullScreen() const { return fullScreen_ && fullScreen_->IsOn(); }

namespace {

// The layout the skin gives the full-screen window: its settings file's "FullScreen" entry, or the skin itself when
// it has no settings file.
QString FullScreenLayout() {
  if (auto profile = OpenSkinProfile(SkinLocation::fileName())) return profile->valueOr("Skin", "FullScreen");
  return SkinLocation::fileName();
}

}  // namespace

void CSorvikView::EnterFullScreen() {
  if (!fullScreen_ || fullScreen_->IsOn()) return;
  sendNotify(BookNotification::kFullscreenStarting, 0);
  const QString layout = FullScreenLayout();
  // The full-screen window gets the view's own edge buttons instead.
  ViewPreferences::instance().fullScreenScroller = false;
  if (!fullScreen_->Enter(*this, layout)) {
    // The main frame, which hid itself for full screen, comes back before the message.
    sendNotify(BookNotification::kFullscreenEnding, 0);
    QMessageBox::warning(this, QString(),
                         velto::toolkit::ResourceString(kFullScreenFailed, "Failed to Create Full Screen Window)"));
    return;
  }
  window()->hide();
  if (isSlideShowRunning()) {
    stopSlideShow();
    fullScreen_->TakeSlideShow();
  }
  sendNotify(BookNotification::kFullscreenStarted, 0);
}

void CSorvikView::LeaveFullScreen() {
  if (isFullScreen()) fullScreen_->Leave();
  sendNotify(BookNotification::kFullscreenEnding, 0);
  CPDFBook* b = book();
  if (b && b->GetView()) {
    LockUpdate();
    b->GetView()->SetWindow(this);
    if (hasOpenBook()) {
      const int page = std::max(1, b->Navigation().SpreadStart());
      b->AttachView(nullptr, page);
      if (fitKind_ != FitKind::kNone) {
        b->ZoomFit(static_cast<int>(fitKind_), page);
      } else {
        b->RecalcLayout();
      }
      UpdateScrollSizes();
      ScrollToPage(page, 0);
      b->GetView()->NotifyVisibleRange(b->Navigation().CurrentPage());
    }
    UnlockUpdate();
  }
  sendNotify(BookNotification::kFullscreenEnded, 0);
}

void CSorvikView::openAutoPlayBox() {
  if (autoPlayBox_ || !fullScreen_ || !hasOpenBook()) return;
  autoPlayBox_ = fullScreen_->OpenAutoPlayBox(*this);
}

void CSorvikView::deselectAll() { commands_->runCommand(view_command::kDeselect); }

void CSorvikView::pageChangedForRect() {
  if (host_) host_->refreshPageBox();
}

void CSorvikView::selectHandTool() { SetTool(nullptr, view_command::kHandTool, QCursor(Qt::OpenHandCursor)); }

//----- Layout

void CSorvikView::UpdateScrollSizes() {
  if (hasOpenBook()) {
    SetScrollSizes({book()->GetLayoutWidth(), book()->GetLayoutHeight()}, {kLineStep, kLineStep});
  } else {
    SetScrollSizes({10, 10}, {0, 0});
  }
}

void CSorvikView::RelayoutKeepPage(int n) {
  // Only the sign of n counts: the page point is taken on the current page.
  relayoutAt(book() ? book()->Navigation().CurrentPage() : 0, n < 0);
}

void CSorvikView::clientResized() {
  if (!hasOpenBook()) UpdateScrollSizes();
  relayoutAfterResize();
}

//----- Painting

void CSorvikView::paintClient(QPainter& painter, const QRect& clip) {
  if (!book() || !book()->IsOpen()) {
    const std::uint32_t background =
        book() ? book()->GetBackgroundColor() : ViewPreferences::instance().backgroundColor;
    painter.fillRect(clip, ColourOfStoredRgb(background));
    return;
  }
  if (paintBook(painter, clip, true)) finishPaint();
}

void CSorvikView::finishPaint() {
  CPDFBook& b = *book();
  BookPageDrawing& drawing = b.PageDrawing();
  const QSize client = clientSize();
  const QPoint scroll = scrollPosition();
  if (!drawing.AreImagesCurrent()) {
    RecordHistory(client, scroll);
    drawing.SetImagesCurrent(true);
  } else {
    stopWindowTimer(kRepaintTimer);
    repaintArmed_ = false;
    if (drawing.GetPlaceholderCount() >= kStoodIn) {
      startWindowTimer(kRepaintTimer, kCatchUpDelayMs);
      repaintArmed_ = true;
    } else {
      RecordHistory(client, scroll);
    }
  }
  history_.setNavigating(false);
  if (!shownOnce_ && !repaintArmed_) {
    shownOnce_ = true;
    // A streamed document's download starts, and shows its window, once the document has been shown: right after
    // this paint, since a paint only draws.
    QMetaObject::invokeMethod(
        this,
        [this, shown = &b] {
          if (book() == shown && hasOpenBook()) shown->ShowDownloadProgress();
        },
        Qt::QueuedConnection);
    postNotify(BookNotification::kDocumentShown, 0);
  }
}

void CSorvikView::onWindowTimer(int id) {
  if (id == kRepaintTimer) {
    stopWindowTimer(kRepaintTimer);
    repaintArmed_ = false;
    // Another deferred paint: it queues what is still missing and never renders here; each finished image
    // repaints the window by itself.
    if (hasOpenBook() && book()->PageDrawing().AreImagesCurrent()) viewport()->update();
  }
}
