// What both page windows do alike in laying out and painting a book: the update lock, scrolling to a page or a
// page point, the relayout after a resize, the paint of the pages, the slide show and the command chain.

#include <QMetaObject>
#include <QPainter>
#include <algorithm>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/page_window/layer_command_chain.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/page_window_base.h"
#include "app/view/page_window/page_window_host.h"
#include "app/view/page_window/view_modes.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/command/command_router.h"

namespace {

// A slide show's interval when the settings give none.
constexpr int kDefaultSlideInterval = 5000;

}  // namespace

ViewSettings PageWindowBase::settings() const { return windowHost_ ? windowHost_->settings() : settingsAlone(); }

void PageWindowBase::syncModifiedFlag() {
  if (windowHost_ && book_) windowHost_->setDocumentModified(book_->IsModified());
}

void PageWindowBase::switchBook(CPDFBook* next) {
  // The old book's view lets go of this window only while it still names it, so a view that
  // already belongs to another window keeps that one. The new book's view is not touched here.
  CPDFBook* previous = book_;
  if (previous && previous != next && previous->GetView() && previous->GetView()->GetWindow() == this)
    previous->GetView()->SetWindow(nullptr);
  book_ = next;
}

void PageWindowBase::attachParts() {
  // The stickers and layers receive book_ as it stands now, so switchBook has to run before this.
  stickers_->Clear();
  stickers_->Init(this, book_);
  for (const auto& layer : layers_) layer->Attach(book_, this);
}

//----- Commands

void PageWindowBase::makeCommandChain(bool offersTool, std::vector<velto::platform::CommandTarget*> tables) {
  // The window owns the chain through chain_, and the router is given only a plain pointer to it.
  // executeCommand and updateCommand use router_ without a check, so neither may be called before
  // this has run.
  chain_ = std::make_unique<LayerCommandChain>(*this, offersTool, std::move(tables));
  router_ = new velto::platform::CommandRouter(this);
  router_->addTarget(chain_.get());
}

void PageWindowBase::releaseCommandChain() {
  // The chain must leave the router while chain_ still holds it.
  if (router_) router_->removeTarget(chain_.get());
}

velto::platform::CommandTarget& PageWindowBase::commandTarget() { return *chain_; }

bool PageWindowBase::executeCommand(int command) { return router_->execute(command); }

bool PageWindowBase::updateCommand(velto::platform::CommandUpdate& update) { return router_->update(update); }

//----- The update lock

void PageWindowBase::LockUpdate() {
  // Locks nest, and each one needs its own UnlockUpdate. When rotateBy calls relayoutAt, the count
  // goes 1, 2, 1, 0, and only the step to 0 repaints.
  ++updateLock_;
  showLayers(false);
}

void PageWindowBase::UnlockUpdate() {
  showLayers(true);
  if (--updateLock_ > 0) return;
  // An unlock without a matching lock would leave -1 here, and the next LockUpdate would then
  // count only to 0 and not lock.
  updateLock_ = 0;
  viewport()->update();
  // One notice for a burst of relayouts: the frame reads the state when the notice arrives.
  if (windowHost_ && !viewStatePending_) {
    // Further unlocks before the queued call runs find this set and post nothing.
    viewStatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the host is called, so a relayout that the host starts in answer queues
          // a notice of its own.
          viewStatePending_ = false;
          if (windowHost_) windowHost_->viewStateChanged();
        },
        Qt::QueuedConnection);
  }
  // Runs after every outermost unlock, whether or not a notice was queued.
  updateUnlocked();
}

//----- Positions

void PageWindowBase::ScrollToPage(int page, int where) {
  if (!book_) return;
  const QRect r = book_->GetPageWindowRect(page);
  // `where` picks the top (0), middle (1) or bottom (2) of the page. A page at y 1000 with height
  // 800 gives 1000, 1400 or 1800.
  int y = r.y();
  if (where == 1) y = r.y() + r.height() / 2;
  if (where == 2) y = r.y() + r.height();
  moveTo({r.x(), y});
}

PagePoint PageWindowBase::pagePointAtScroll(int page) {
  // Without a book a positive page number is kept and any other becomes -1, with no offset.
  if (!book_) return PagePoint{page > 0 ? page : -1, 0, 0};
  return PagePointAtClient(*book_, QPoint(0, 0), page);
}

void PageWindowBase::scrollToPagePoint(const PagePoint& point) {
  if (book_) moveTo(ScrollForPagePoint(*book_, point));
}

void PageWindowBase::chooseFit(FitKind kind, bool keepPoint) {
  // Choosing the fit already in force switches it off. The zoom stays as it is, but later
  // relayouts no longer refit.
  if (fitKind_ == kind) {
    fitKind_ = FitKind::kNone;
    return;
  }
  // Remembered even when no book is open, so a later relayoutAt can apply it.
  fitKind_ = kind;
  if (!bookIsOpen()) return;
  CPDFBook& b = *book_;
  LockUpdate();
  const int page = std::max(1, b.Navigation().SpreadStart());
  // Taken before ZoomFit, because the scroll position names a different spot once the layout has
  // changed.
  const PagePoint point = keepPoint ? pagePointAtScroll(page) : PagePoint{};
  b.ZoomFit(static_cast<int>(kind), page);
  followLayoutSize();
  if (keepPoint) {
    scrollToPagePoint(point);
  } else {
    ScrollToPage(page, 0);
  }
  UnlockUpdate();
}

void PageWindowBase::relayoutAt(int page, bool keepPoint) {
  if (!bookIsOpen()) {
    viewport()->update();
    return;
  }
  CPDFBook& b = *book_;
  // The steps below use point.page, the page this lookup settled on, and not the argument.
  const PagePoint point = pagePointAtScroll(page);
  LockUpdate();
  // With a fit in force the zoom is worked out anew; otherwise the pages are laid out again at the
  // zoom they have.
  if (fitKind_ != FitKind::kNone) {
    b.ZoomFit(static_cast<int>(fitKind_), point.page);
  } else {
    b.RecalcLayout();
  }
  followLayoutSize();
  if (keepPoint) {
    scrollToPagePoint(point);
  } else {
    ScrollToPage(point.page, 0);
  }
  UnlockUpdate();
}

void PageWindowBase::zoomKeepingTopLeft(int percent) {
  // A zoom chosen as a percentage ends any fit. If the fit stayed, the next relayoutAt would call
  // ZoomFit and replace the percentage.
  fitKind_ = FitKind::kNone;
  if (!bookIsOpen()) return;
  LockUpdate();
  const PagePoint point = pagePointAtScroll(0);
  book_->SetZoomPercent(percent);
  followLayoutSize();
  scrollToPagePoint(point);
  UnlockUpdate();
}

void PageWindowBase::fitViewMode(int mode, const PagePoint& point) {
  LockUpdate();
  // book_ is used below without a check, so the caller must have a book.
  const ViewSettings s = settings();
  // Odd modes read the single setting, even ones the double. In mode 4 a double setting of 150 is
  // no fit kind, so the width fit is taken.
  const int setting = mode % 2 != 0 ? s.initialFitSingle : s.initialFitDouble;
  if (setting >= static_cast<int>(FitKind::kPage) && setting <= static_cast<int>(FitKind::kSpreadPage)) {
    fitKind_ = static_cast<FitKind>(setting);
  } else {
    // Spreads fit whole pages; the scrolling modes fit the width.
    fitKind_ = mode <= 2 ? FitKind::kPage : FitKind::kWidth;
  }
  book_->ZoomFit(static_cast<int>(fitKind_), point.page);
  followLayoutSize();
  scrollToPagePoint(point);
  UnlockUpdate();
}

void PageWindowBase::rotateBy(int delta) {
  if (!bookIsOpen()) return;
  CPDFBook& b = *book_;
  LockUpdate();
  // The turn is relative: delta is added to the rotation the document has now, or to 0 when there
  // is no document.
  b.SetRotation((b.GetMyPDF() ? b.GetMyPDF()->GetViewRotation() : 0) + delta);
  // The scrolling modes return to the top of the current page. The lock held here spans
  // relayoutAt's own pair, so that call does not repaint by itself.
  if (IsScrollMode(b.GetViewMode())) {
    relayoutAt(b.Navigation().CurrentPage(), false);
  } else {
    relayout(-1);
  }
  UnlockUpdate();
}

void PageWindowBase::relayoutAfterResize() {
  if (!bookIsOpen()) return;
  // A resize inside a relayout (a scroll bar came or went) is laid out again once that relayout is over.
  if (isUpdateLocked()) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Checked again because the book may have closed, or a new lock may have begun, before
          // the queued call runs.
          if (bookIsOpen() && !isUpdateLocked()) relayout(-1);
        },
        Qt::QueuedConnection);
    return;
  }
  relayout(-1);
}

//----- Painting

bool PageWindowBase::paintBook(QPainter& painter, const QRect& clip, bool mayStandIn) {
  // While a relayout runs the window shows what it showed before.
  if (isUpdateLocked()) return false;
  // The caller must have a book here. A false answer means that nothing was drawn, so the caller
  // decides what the window shows.
  CPDFBook& b = *book_;
  const QSize client = clientSize();
  if (StreamedPagesChangedSize(b, scrollPosition(), client)) {
    // Never lay out inside a paint: the relayout comes next and repaints.
    QMetaObject::invokeMethod(
        this, [this] { relayout(-1); }, Qt::QueuedConnection);
    return false;
  }
  // The current page is brought up to date from the visible area before the visible range is asked
  // for and its stickers are loaded.
  b.Navigation().UpdateCurrentPage(QRect(QPoint(0, 0), client));
  {
    const auto [first, last] = b.Navigation().GetVisiblePageRange();
    stickers_->LoadReadPages(first, last);
  }
  BookPageDrawing& drawing = b.PageDrawing();
  // Existing images may stand in only when they are current and the caller allows it.
  drawing.SetPlaceholderCount(drawing.AreImagesCurrent() && mayStandIn ? kMayStandIn : kRenderWhatIsMissing);
  drawBookPages(painter, clip);
  // Painted from last to first, so the layer at index 0 ends up on top. It is also the first layer
  // that offerNotification asks. The tool is drawn above the layers, and the stickers above both.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) (*it)->Draw(painter);
  if (tool_) tool_->Draw(painter);
  if (!b.SuppressesStickers()) stickers_->Paint(painter, clip);
  return true;
}

//----- The slide show

void PageWindowBase::startSlideShow() {
  // slideShowTick comes back here after each page, so a changed interval takes effect from the
  // next page on.
  const int interval = settings().slideShowInterval;
  startWindowTimer(kSlideShowTimer, interval > 0 ? interval : kDefaultSlideInterval);
  slideShowRunning_ = true;
}

void PageWindowBase::stopSlideShow() {
  stopWindowTimer(kSlideShowTimer);
  slideShowRunning_ = false;
}

void PageWindowBase::slideShowTick() {
  // Each tick stops the timer and startSlideShow sets it again, so the time spent turning the page
  // does not shorten the next interval.
  stopWindowTimer(kSlideShowTimer);
  // A tick that arrives after stopSlideShow, or after the book has gone, ends here without turning
  // a page.
  if (!slideShowRunning_ || !book_) {
    slideShowRunning_ = false;
    return;
  }
  if (TurnSlideShowPage(*book_, settings().slideShowRepeat)) {
    startSlideShow();
  } else {
    // No further page was turned, so the timer stays off and the show counts as ended.
    slideShowRunning_ = false;
  }
}
