#include "app/media/fullscreen_window/fullscreen_wnd.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "app/media/edge_buttons/player_auto_dlg.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_window/fullscreen_commands.h"
#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/article_layer/article_layer.h"
#include "app/view/bookmark_layer/bookmark_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/page_window/layer_command_chain.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/paint_layer/paint_layer.h"
#include "app/view/tap_reveal_layer/tap_reveal_layer.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/command/command_router.h"

namespace cmd = view_command;

namespace {

// The edge buttons' colour key: pure green is cut out of their pictures.
constexpr QRgb kEdgeKey = 0xff00ff00;
// Used as the x offset of the left and right buttons and as the y offset of the top and bottom
// ones; the other offset is 0.
constexpr int kEdgeInset = 4;

// A function-local static, so it is constructed on first use and a maker may be installed even
// during static initialisation. It stays empty until SetMaker is called.
CFullScreenWnd::Maker& InstalledMaker() {
  static CFullScreenWnd::Maker maker;
  return maker;
}

}  // namespace

// With no maker installed this builds the plain window. The caller owns the result even when a
// parent is given, so it must destroy the window, or give up the pointer, before the parent
// deletes its children.
std::unique_ptr<CFullScreenWnd> CFullScreenWnd::Make(bool fullScreen, QWidget* parent) {
  if (const Maker& maker = InstalledMaker()) return maker(fullScreen, parent);
  return std::make_unique<CFullScreenWnd>(fullScreen, parent);
}

// Replaces the previous maker for later calls of Make; an empty maker brings back the plain
// window.
void CFullScreenWnd::SetMaker(Maker maker) { InstalledMaker() = std::move(maker); }

CFullScreenWnd::CFullScreenWnd(bool fullScreen, QWidget* parent) : PageWindowBase(parent), fullScreen_(fullScreen) {
  setScrollBarsShown(false);
  const ViewPreferences& prefs = ViewPreferences::instance();
  background_ = prefs.backgroundColor;
  edgeButtonsWanted_ = prefs.fullScreenScroller;
  commands_ = std::make_unique<FullScreenCommands>(*this);
  // While a book is bound the layers from the last to the first, then the window's own table; never the tool.
  makeCommandChain(false, {commands_.get()});
  showCursor(Qt::ArrowCursor);
}

// The order matters. Layers hear OnDestroy while book and tool are still in place, and the timers
// stop before the things they repaint go away. The command chain is released before the layers it
// runs through are deleted, and the book's view lets go of this window before the window is gone.
CFullScreenWnd::~CFullScreenWnd() {
  for (const auto& layer : layers()) layer->OnDestroy(false);
  stopWindowTimer(kSlideShowTimer);
  stopWindowTimer(kRepaintTimer);
  edgeButtons_.clear();
  // The box is a tool window of this one; it goes with it and sends nothing.
  delete autoPlayBox_.data();
  releaseCommandChain();
  if (showsBook()) book()->GetView()->SetWindow(nullptr);
  SetTool(nullptr, 0);
  deleteLayers();
}

velto::app::CPlayerAutoDlg* CFullScreenWnd::autoPlayBox() const {
  // The only box the window opens.
  return static_cast<velto::app::CPlayerAutoDlg*>(autoPlayBox_.data());
}

// Only the two slide show values come from the preferences; the other fields keep the defaults of
// ViewSettings.
ViewSettings CFullScreenWnd::settingsAlone() const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  ViewSettings alone;
  alone.slideShowInterval = prefs.slideShowInterval;
  alone.slideShowRepeat = prefs.slideShowRepeat;
  return alone;
}

// At least 1, because the wheel code multiplies its lines by this: a preference of 0 would stop
// wheel scrolling and a negative one would reverse it.
int CFullScreenWnd::scrollStep() const { return std::max(1, ViewPreferences::instance().scrollSize); }

//----- Creation

bool CFullScreenWnd::Create() {
  // A second call succeeds without building the tool, buttons and layers again.
  if (created_) return true;
  if (!createWindow()) return false;
  selectHandTool();
  ScrollTo(0, 0);
  if (edgeButtonsWanted_) createEdgeButtons();
  // Must precede createLayers, which decides by these flags whether the annotation and bookmark
  // layers exist.
  readBookProperties();
  stickers().Init(this, book());
  createLayers();
  // Set before SetBook, which otherwise returns early and leaves a book that was given before
  // creation without view, fit or layout.
  created_ = true;
  if (book()) SetBook(book());
  return true;
}

void CFullScreenWnd::createEdgeButtons() {
  using velto::app::CreateScrollerButton;
  namespace bitmaps = velto::app::edge_bitmaps;
  CreateScrollerButton(u"LM", *this, cmd::kScrollLeft, bitmaps::kScrollLeft, kEdgeInset, 0, true, false, kEdgeKey);
  CreateScrollerButton(u"RM", *this, cmd::kScrollRight, bitmaps::kScrollRight, kEdgeInset, 0, true, false, kEdgeKey);
  CreateScrollerButton(u"CT", *this, cmd::kScrollUp, bitmaps::kScrollUp, 0, kEdgeInset, true, false, kEdgeKey);
  CreateScrollerButton(u"CB", *this, cmd::kScrollDown, bitmaps::kScrollDown, 0, kEdgeInset, true, false, kEdgeKey);
}

void CFullScreenWnd::CreatePopupButtons(const QString& skin) {
  velto::app::CreateSkinPopupButtons(skin, *this);
  UpdateScrollerButtons();
}

// A key the book does not hold leaves its flag as it was; a present key clears the flag with 0 and
// sets it with any other number.
void CFullScreenWnd::readBookProperties() {
  CPropertyMap* properties = book() ? book()->GetProperties() : nullptr;
  if (!properties) return;
  auto read = [properties](const char* key, bool& flag) {
    if (properties->HasKey(key)) flag = properties->GetInt(key) != 0;
  };
  read("EnableAnnotation", annotationsEnabled_);
  read("EnableBookmark", bookmarksEnabled_);
  read("HideContextMenu", contextMenuHidden_);
}

void CFullScreenWnd::createLayers() {
  // In dispatch order: input goes to the first layer first, and the last one is drawn first.
  if (articleWanted_) appendLayer(std::make_unique<CLayerArticle>(book(), this));
  if (dragDropWanted_) {
    auto dragDrop = std::make_unique<CLayerDragDrop>(book(), this);
    dragDrop->SetStickerManager(&stickers());
    appendLayer(std::move(dragDrop));
  }
  if (tapRevealWanted_) appendLayer(std::make_unique<CLayerTapReveal>(book(), this));
  const ViewSettings options = settings();
  if (annotationsEnabled_) {
    auto annotations = std::make_unique<CLayerAnnotation>(book(), this);
    // The setting is copied when the layer is made, so a later change of it does not reach this
    // layer. The bookmark layer below works the same way.
    annotations->setAutoSave([autoSave = options.autoSaveAnnotations] { return autoSave; });
    appendLayer(std::move(annotations));
  }
  if (bookmarksEnabled_) {
    auto bookmarks = std::make_unique<CLayerBookmark>(book(), this);
    bookmarks->setAutoSave([autoSave = options.autoSaveBookmarks] { return autoSave; });
    appendLayer(std::move(bookmarks));
  }
  auto widgets = std::make_unique<CLayerWidget>(book(), this);
  // Taken before the move: appendLayer receives ownership, but the widget layer itself stays at
  // the same address, so the pointer remains valid for the paint layer.
  QuizPageWindow* quizInput = &widgets->QuizInput();
  appendLayer(std::move(widgets));
  auto link = std::make_unique<CLayerLink>(book(), this);
  link->SetStickerManager(&stickers());
  appendLayer(std::move(link));
  if (store_) {
    auto paint = std::make_unique<CLayerPaint>(book(), this, store_);
    // Both layers live as long as the window, so the paint layer may keep the widget layer's quiz input.
    paint->SetQuizWindow(quizInput);
    appendLayer(std::move(paint));
  }
}

//----- Binding a book

void CFullScreenWnd::SetBook(CPDFBook* next) {
  switchBook(next);
  if (!created_) return;
  if (next) background_ = next->GetBackgroundColor();
  attachParts();
  if (!next) {
    viewport()->update();
    return;
  }
  // Held until fit, scroll range and position are all set, so the steps between do not show one by
  // one.
  LockUpdate();
  takeBookView();
  // Pages count from 1, so a current page of 0 becomes page 1.
  const int start = std::max(1, next->Navigation().CurrentPage());
  next->AttachView(nullptr, start);
  if (next->IsOpen()) {
    applyInitialFit(start);
  } else {
    next->RecalcLayout();
  }
  updateScrollRange();
  // View modes below 3 start at the layout's origin; from 3 upwards the window scrolls to the
  // start page.
  if (next->GetViewMode() < 3) {
    ScrollTo(0, 0);
  } else {
    ScrollToPage(start, 0);
  }
  // A repaint still pending for the previous book must not count as the new book's second stage.
  timerRepaint_ = false;
  stopWindowTimer(kRepaintTimer);
  UnlockUpdate();
  viewport()->update();
}

// Reads one number in three ways. 1 to 4 is a FitKind; any other value below 11, such as 0 or 7,
// picks the default fit, width in scroll modes and whole page otherwise; 11 and above is a zoom
// percentage, so 75 sets 75% with no fit. Modes 1 and 3 read the single-page setting, the others
// the double-page one.
void CFullScreenWnd::applyInitialFit(int start) {
  CPDFBook& b = *book();
  const int mode = b.GetViewMode();
  const ViewSettings s = settings();
  const int setting = mode == 1 || mode == 3 ? s.initialFitSingle : s.initialFitDouble;
  if (setting >= 1 && setting <= 4) {
    fitKind_ = static_cast<FitKind>(setting);
  } else if (setting < 11) {
    fitKind_ = IsScrollMode(mode) ? FitKind::kWidth : FitKind::kPage;
  } else {
    fitKind_ = FitKind::kNone;
    b.SetZoomPercent(setting);
    return;
  }
  b.ZoomFit(static_cast<int>(fitKind_), start);
}

void CFullScreenWnd::selectHandTool() { SetTool(nullptr, cmd::kHandTool, QCursor(Qt::OpenHandCursor)); }

//----- Layout and scrolling

void CFullScreenWnd::updateUnlocked() {
  UpdateScrollerButtons();
  // The window takes the keys again, but an in-place editor in it keeps them.
  QWidget* focus = QApplication::focusWidget();
  // Focus on the viewport itself is not enough, so the window takes it over; only a widget inside
  // the window other than the viewport keeps it.
  if (!focus || (focus != viewport() && !isAncestorOf(focus))) giveFocus();
}

void CFullScreenWnd::updateScrollRange() {
  if (hasOpenBook()) {
    SetScrollSizes({book()->GetLayoutWidth(), book()->GetLayoutHeight()}, {scrollStep(), scrollStep()});
  } else {
    SetScrollSizes({0, 0}, {0, 0});
  }
}

bool CFullScreenWnd::widerThanClient() const {
  return hasOpenBook() && book()->GetLayoutWidth() > clientSize().width();
}

bool CFullScreenWnd::tallerThanClient() const {
  return hasOpenBook() && book()->GetLayoutHeight() > clientSize().height();
}

// Clamps both axes to the layout: with a layout 1500 wide and a client 1000 wide, x runs from 0 to
// 500, so 700 becomes 500. An axis that fits the client is always 0, as is everything without an
// open book. Callers compare scrollPosition before and after to learn whether anything moved.
void CFullScreenWnd::ScrollTo(int x, int y) {
  updateScrollRange();
  const QSize client = clientSize();
  const int layoutWidth = hasOpenBook() ? book()->GetLayoutWidth() : 0;
  const int layoutHeight = hasOpenBook() ? book()->GetLayoutHeight() : 0;
  const int newX = client.width() < layoutWidth ? std::clamp(x, 0, layoutWidth - client.width()) : 0;
  const int newY = client.height() < layoutHeight ? std::clamp(y, 0, layoutHeight - client.height()) : 0;
  const QPoint old = scrollPosition();
  if (newX == old.x() && newY == old.y()) return;
  const bool unlocked = !isUpdateLocked();
  // Layers and tool get the distance, not the target, and get it before the position changes;
  // going from x 100 to 500 passes 400. The last argument is false while updates are locked.
  for (const auto& layer : layers()) layer->OnScrollBy(newX - old.x(), newY - old.y(), unlocked);
  if (tool()) tool()->OnScrollBy(newX - old.x(), newY - old.y(), unlocked);
  PageWindowBase::ScrollTo(newX, newY);
}

void CFullScreenWnd::Relayout(int pageHint) { relayoutAt(pageHint, pageHint < 0); }

void CFullScreenWnd::ZoomKeepingOrigin(int percent) { zoomKeepingTopLeft(percent); }

void CFullScreenWnd::ZoomAtPoint(int percent, int page, double x, double y) { zoomCentredOn(percent, page, {x, y}); }

void CFullScreenWnd::clientResized() {
  updateScrollRange();
  relayoutAfterResize();
}

//----- Edge buttons

void CFullScreenWnd::UpdateScrollerButtons() {
  // A hidden window skips the work; showEvent calls this again once it is visible.
  if (!isVisible() || !book()) return;
  const bool scrollMode = IsScrollMode(book()->GetViewMode());
  const bool fitsWidth = !widerThanClient();
  const bool fitsHeight = !tallerThanClient();
  for (const auto& button : edgeButtons_) {
    // A button with a null horizontal or vertical placement is neither hidden nor placed here.
    if (button->horizontal().isNull() || button->vertical().isNull()) continue;
    bool hidden = false;
    switch (button->command()) {
      case cmd::kPreviousPage:
      case cmd::kNextPage:
        hidden = scrollMode;
        break;
      case cmd::kScrollLeft:
      case cmd::kScrollRight:
        hidden = fitsWidth;
        break;
      case cmd::kScrollUp:
      case cmd::kScrollDown:
        hidden = fitsHeight;
        break;
      default:
        break;
    }
    if (hidden) {
      button->hide();
    } else {
      velto::app::PlaceScrollerButton(*button, *this);
    }
  }
  viewport()->update();
}

// Hides them only until the next UpdateScrollerButtons, which shows those that still apply, for
// instance when the update lock ends.
void CFullScreenWnd::hideEdgeButtons() {
  for (const auto& button : edgeButtons_) button->hide();
}

void CFullScreenWnd::moveEvent(QMoveEvent* event) {
  PageWindowBase::moveEvent(event);
  UpdateScrollerButtons();
}

void CFullScreenWnd::showEvent(QShowEvent* event) {
  PageWindowBase::showEvent(event);
  UpdateScrollerButtons();
}

//----- The auto-play box

void CFullScreenWnd::openAutoPlayBox() {
  // One box at a time, and none without an open book.
  if (autoPlayBox_ || !hasOpenBook()) return;
  auto* box = new velto::app::CPlayerAutoDlg(this);
  autoPlayBox_ = box;
  box->show();
}

//----- Timers

void CFullScreenWnd::onWindowTimer(int id) {
  if (id == kRepaintTimer) {
    // Stopped first, which makes the timer one-shot.
    stopWindowTimer(kRepaintTimer);
    // One more paint for what the last one stood in for; it arms no further timer, as each image that a worker
    // finishes repaints the window by itself.
    if (hasOpenBook() && book()->PageDrawing().AreImagesCurrent()) {
      timerRepaint_ = true;
      viewport()->update();
    }
  }
}

//----- Painting

void CFullScreenWnd::paintClient(QPainter& painter, const QRect& clip) {
  if (!hasOpenBook() || !showsBook()) {
    painter.fillRect(clip, ColourOfStoredRgb(background_));
    return;
  }
  // The paint that the repaint timer asked for renders what is still missing.
  if (paintBook(painter, clip, !timerRepaint_)) finishPaint();
}

void CFullScreenWnd::finishPaint() {
  // The book's flag, not one of the window's own: the book clears it when its changes made the images stale, and the
  // paint after that renders them at once, as the first one did.
  BookPageDrawing& drawing = book()->PageDrawing();
  if (!drawing.AreImagesCurrent()) {
    drawing.SetImagesCurrent(true);
  } else if (timerRepaint_) {
    timerRepaint_ = false;
  } else {
    // Stopping before starting restarts the delay, so a run of quick paints, as in scrolling, puts
    // off the full rendering until they pause. With fewer than kStoodIn placeholders the timer
    // stays off.
    stopWindowTimer(kRepaintTimer);
    if (drawing.GetPlaceholderCount() >= kStoodIn) startWindowTimer(kRepaintTimer, kRepaintDelayMs);
  }
}
