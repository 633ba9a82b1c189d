/*
 * Leads the reader through a document's article threads, one bead at a time. While a bead is
 * current in article mode, the layer takes over the page navigation commands: previous and next
 * step through beads, first and last step through threads. These paths, like the slide show, set
 * thread_ and bead_ and then call ShowCurrentBead(), which sets up the book's layout and tells the
 * view what to show. The bead's key is stored in the book, so the position can be found again when
 * full screen starts or ends.
 */
#include "app/view/article_layer/article_layer.h"

#include "app/view/commands/view_commands.h"
#include "app/view/notify/view_notification_codes.h"
#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/articles/articles.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;
namespace cmd = view_command;

namespace {

// The pause between beads when the preferences hold none.
constexpr int kDefaultSlideShowMilliseconds = 5000;

// The skinned tool windows' first, previous, next and last page.
constexpr CommandId kSkinFirstPage = 312;
constexpr CommandId kSkinPreviousPage = 313;
constexpr CommandId kSkinNextPage = 314;
constexpr CommandId kSkinLastPage = 315;

// handlesCommand() lets only these ids through, so a handler registered in addCommands() for an id
// not listed here would never run.
constexpr CommandId kNavigationCommands[] = {cmd::kPreviousPage, kSkinPreviousPage, cmd::kNextPage,
                                             kSkinNextPage,      cmd::kFirstPage,   kSkinFirstPage,
                                             cmd::kLastPage,     kSkinLastPage,     cmd::kSlideShow};

bool IsNavigationCommand(CommandId id) {
  for (CommandId c : kNavigationCommands)
    if (c == id) return true;
  return false;
}

// The view-mode command that returns to a mode; any mode but two pages and the continuous ones is single page.
int ViewModeCommand(int mode) {
  switch (mode) {
    case 2:
      return cmd::kTwoPages;
    case 3:
      return cmd::kOneColumn;
    case 4:
      return cmd::kTwoColumns;
    default:
      return cmd::kSinglePage;
  }
}

// Without a book the mode counts as 1, which ViewModeCommand() turns into single page.
int ViewModeOf(const CPDFBook* book) { return book ? book->GetViewMode() : 1; }

}  // namespace

CLayerArticle::CLayerArticle(CPDFBook* book, PageWindow* owner) : CLayerBase(kName, book, owner) {
  previousMode_ = ViewModeOf(book);
  addCommands();
}

CLayerArticle::~CLayerArticle() {
  if (slideShowRunning_ && owner()) owner()->stopWindowTimer(kSlideShowTimer);
}

void CLayerArticle::Attach(CPDFBook* book, PageWindow* owner) {
  // The timer belongs to the old window, so it is stopped before the base class takes the new
  // owner; the parameter hides the member function, hence this->.
  if (slideShowRunning_ && this->owner()) this->owner()->stopWindowTimer(kSlideShowTimer);
  slideShowRunning_ = false;
  CLayerBase::Attach(book, owner);
  // The indexes refer to the previous book's threads and mean nothing in the new one.
  thread_ = bead_ = -1;
  previousMode_ = ViewModeOf(book);
}

void CLayerArticle::Reset() {
  thread_ = bead_ = -1;
  stopSlideShow();
}

void CLayerArticle::OnEditDeselect() { stopSlideShow(); }

//----- The threads

bool CLayerArticle::hasArticles() const {
  return book() && book()->IsOpen() && book()->GetArticles() && book()->GetArticles()->getNumArticles() > 0;
}

bool CLayerArticle::inArticleMode() const {
  return book() && book()->GetViewMode() == static_cast<int>(ViewMode::kArticle);
}

bool CLayerArticle::hasCurrentBead() const { return inArticleMode() && thread_ >= 0 && bead_ >= 0; }

const Article* CLayerArticle::thread(int index) const {
  return hasArticles() ? book()->GetArticles()->getArticle(index) : nullptr;
}

// Returns the bead only if its page exists in the book and its rectangle has a positive width and
// height; otherwise null. Page numbers start at 1.
const ArticleBead* CLayerArticle::showableBead(int threadIndex, int beadIndex) const {
  const Article* article = thread(threadIndex);
  const ArticleBead* bead = article ? article->getBead(beadIndex) : nullptr;
  if (!bead) return nullptr;
  const DRect& r = bead->getRect();
  const bool onAPage = bead->getPage() >= 1 && bead->getPage() <= book()->GetPageCount();
  return onAPage && r.x2 > r.x1 && r.y2 > r.y1 ? bead : nullptr;
}

// The search begins one step beyond from, so -1 with step 1 starts at bead 0. If bead 2 cannot be
// shown, going forward from 1 gives 3; running off either end gives -1.
int CLayerArticle::nextShowableBead(int threadIndex, int from, int step) const {
  const Article* article = thread(threadIndex);
  if (!article) return -1;
  for (int i = from + step; i >= 0 && i < article->getNumBeads(); i += step)
    if (showableBead(threadIndex, i)) return i;
  return -1;
}

// Threads without a single showable bead are passed over, so a result of 0 or more promises that
// there is something to show.
int CLayerArticle::nextShowableThread(int from, int step) const {
  if (!hasArticles()) return -1;
  const int count = book()->GetArticles()->getNumArticles();
  for (int i = from + step; i >= 0 && i < count; i += step)
    if (nextShowableBead(i, -1, 1) >= 0) return i;
  return -1;
}

int CLayerArticle::showableBeadCount(int threadIndex) const {
  int count = 0;
  for (int i = nextShowableBead(threadIndex, -1, 1); i >= 0; i = nextShowableBead(threadIndex, i, 1)) ++count;
  return count;
}

//----- Showing a bead

bool CLayerArticle::ShowCurrentBead() {
  // Shows the current bead, or a neighbour in the same thread if it cannot be shown, and returns
  // false when the thread has none.
  if (!hasArticles() || thread_ < 0 || bead_ < 0) return false;
  if (!showableBead(thread_, bead_)) {
    // Later beads are tried before earlier ones, and bead_ moves to the one found.
    int other = nextShowableBead(thread_, bead_, 1);
    if (other < 0) other = nextShowableBead(thread_, bead_, -1);
    if (other < 0) return false;
    bead_ = other;
  }
  const ArticleBead& bead = *showableBead(thread_, bead_);
  const DRect& r = bead.getRect();
  CPDFBook& b = *book();
  // The order matters: mode, page and bead are set before the layout is recalculated, and the zoom
  // below is worked out after that.
  b.SetViewMode(static_cast<int>(ViewMode::kArticle));
  b.Navigation().GoToPage(bead.getPage(), false);
  b.SetArticleBead(PageBox{r.x1, r.y1, r.x2, r.y2});
  // restoreBeadByKey() reads this key to find the bead again.
  b.SetArticleBeadKey(bead.getNum());
  b.RecalcLayout();

  CPageViewInfo view;
  view.page = bead.getPage();
  view.zoom = b.CalcZoomForRect(r.x1, r.y1, r.x2, r.y2);
  // The view centres on the middle of the bead: edges at 100 and 300 give 200.
  view.centerX = static_cast<float>((r.x1 + r.x2) / 2);
  view.centerY = static_cast<float>((r.y1 + r.y2) / 2);
  view.zoomMode = 1;
  view.viewMode = static_cast<int>(ViewMode::kArticle);
  if (CPDFBookView* link = bookView()) link->SendNotify(view_notification::kShowPageView, NotifyArg::object(view));
  return true;
}

void CLayerArticle::ToggleArticleMode() {
  if (!hasArticles()) return;
  if (inArticleMode()) {
    leaveTo(previousMode_);
    return;
  }
  // Remembered indexes are reused if their thread is still there, so switching the mode back on
  // returns to the same bead.
  if (thread_ < 0 || bead_ < 0 || !thread(thread_)) {
    // The first time: the first showable bead of the first thread that has one.
    thread_ = nextShowableThread(-1, 1);
    bead_ = thread_ >= 0 ? nextShowableBead(thread_, -1, 1) : -1;
    if (thread_ < 0) return;
  } else if (nextShowableBead(thread_, -1, 1) < 0) {
    return;
  }
  // The mode is read first because ShowCurrentBead() changes it, and it is remembered only if a
  // bead was really shown.
  const int mode = book()->GetViewMode();
  if (ShowCurrentBead()) previousMode_ = mode;
}

void CLayerArticle::stepBead(int step) {
  const int next = nextShowableBead(thread_, bead_, step);
  // At either end of the thread the step does nothing; it does not run on into the next thread.
  if (next < 0) return;
  bead_ = next;
  ShowCurrentBead();
}

void CLayerArticle::stepThread(int step) {
  const int next = nextShowableThread(thread_, step);
  if (next < 0) return;
  thread_ = next;
  // Bead 0 may not be showable itself; ShowCurrentBead() then moves forward to the first one that
  // is.
  bead_ = 0;
  ShowCurrentBead();
}

//----- Commands

void CLayerArticle::addCommands() {
  for (CommandId id : {cmd::kPreviousPage, kSkinPreviousPage}) {
    on(id, [this](CommandId) { stepBead(-1); });
    // The update asks the same search as the step, so the command is enabled just when there is a
    // bead to go to.
    onUpdate(id, [this](CommandUpdate& u) { u.enable(nextShowableBead(thread_, bead_, -1) >= 0); });
  }
  for (CommandId id : {cmd::kNextPage, kSkinNextPage}) {
    on(id, [this](CommandId) { stepBead(1); });
    onUpdate(id, [this](CommandUpdate& u) { u.enable(nextShowableBead(thread_, bead_, 1) >= 0); });
  }
  for (CommandId id : {cmd::kFirstPage, kSkinFirstPage}) {
    on(id, [this](CommandId) { stepThread(-1); });
    onUpdate(id, [this](CommandUpdate& u) { u.enable(nextShowableThread(thread_, -1) >= 0); });
  }
  for (CommandId id : {cmd::kLastPage, kSkinLastPage}) {
    on(id, [this](CommandId) { stepThread(1); });
    onUpdate(id, [this](CommandUpdate& u) { u.enable(nextShowableThread(thread_, 1) >= 0); });
  }
  on(cmd::kSlideShow, [this](CommandId) { toggleSlideShow(); });
  onUpdate(cmd::kSlideShow, [this](CommandUpdate& u) {
    // A show needs at least two showable beads; toggleSlideShow() applies the same condition
    // before starting.
    u.enable(showableBeadCount(thread_) > 1);
    u.setChecked(slideShowRunning_);
  });
}

bool CLayerArticle::handlesCommand(CommandId id) const {
  if (IsNavigationCommand(id)) return hasArticles() && hasCurrentBead();
  return false;
}

void CLayerArticle::runCommand(CommandId id) {
  // The condition is tested here as well, so a command arriving without a current bead runs
  // nothing.
  if (handlesCommand(id)) CommandHandlers::runCommand(id);
}

bool CLayerArticle::updateCommand(CommandUpdate& update) {
  return handlesCommand(update.id()) && CommandHandlers::updateCommand(update);
}

//----- The bead slide show

void CLayerArticle::toggleSlideShow() {
  if (slideShowRunning_) {
    stopSlideShow();
    return;
  }
  if (hasCurrentBead() && showableBeadCount(thread_) > 1) startSlideShowTimer();
}

void CLayerArticle::startSlideShowTimer() {
  if (!owner()) return;
  const int interval = ViewPreferences::instance().slideShowInterval;
  // An interval of zero or less falls back to 5000 milliseconds.
  owner()->startWindowTimer(kSlideShowTimer, interval > 0 ? interval : kDefaultSlideShowMilliseconds);
  slideShowRunning_ = true;
}

void CLayerArticle::stopSlideShow() {
  if (slideShowRunning_ && owner()) owner()->stopWindowTimer(kSlideShowTimer);
  slideShowRunning_ = false;
}

bool CLayerArticle::OnTimer(int id) {
  if (id != kSlideShowTimer || !slideShowRunning_) return false;
  // Each tick ends the timer and a new one starts only after the next bead is shown. The pause is
  // thus counted from that moment, and a changed interval applies from the next bead.
  stopSlideShow();
  if (!hasArticles() || !hasCurrentBead()) return true;
  int next = nextShowableBead(thread_, bead_, 1);
  // The show stays in its thread: after the last bead it starts the thread again, or ends.
  if (next < 0 && ViewPreferences::instance().slideShowRepeat) next = nextShowableBead(thread_, -1, 1);
  // The timer is already stopped here, so returning simply ends the show.
  if (next < 0) return true;
  bead_ = next;
  if (ShowCurrentBead()) startSlideShowTimer();
  return true;
}

//----- Notifications

void CLayerArticle::leaveTo(int viewMode) {
  // The mode change goes through the window as a posted command instead of being made on the book
  // here.
  if (owner()) owner()->postCommand(ViewModeCommand(viewMode));
}

// Finds thread and bead from the key stored in the book. This lets a layer that never showed the
// bead itself, such as the one in the full-screen window, pick up the position.
void CLayerArticle::restoreBeadByKey() {
  thread_ = bead_ = -1;
  const int key = book()->GetArticleBeadKey();
  if (key > 0 && hasArticles()) {
    const Articles& threads = *book()->GetArticles();
    if (const ArticleBead* bead = threads.findBead(key); bead && bead->getArticle()) {
      // The article's number is turned into its index among the threads, and the key into the
      // bead's index within that article.
      thread_ = threads.findArticle(bead->getArticle()->getNum());
      bead_ = thread_ >= 0 ? bead->getArticle()->findBead(key) : -1;
    }
  }
  // If the key leads nowhere or the bead cannot be shown, the position is cleared and the view
  // goes to single page.
  if (thread_ < 0 || bead_ < 0 || !ShowCurrentBead()) {
    thread_ = bead_ = -1;
    leaveTo(1);
  }
}

bool CLayerArticle::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  (void)arg;
  if (!inArticleMode()) return false;
  switch (code) {
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      // The book gets back the mode it had before the articles, with 1 in place of a stored 0.
      book()->SetViewMode(previousMode_ == 0 ? 1 : previousMode_);
      break;
    case BookNotification::kFullscreenStarted: {
      // The main view's layer hears it first, after the full-screen window took the book's link: it passes the
      // code on once more, so that the full-screen window's own article layer shows the same bead there.
      const BookWindow* linked = bookView() ? bookView()->GetWindow() : nullptr;
      if (linked != dynamic_cast<const BookWindow*>(owner())) {
        if (bookView()) bookView()->PostNotify(BookNotification::kFullscreenStarted, 0);
      } else {
        restoreBeadByKey();
      }
      break;
    }
    case BookNotification::kFullscreenEnded:
      restoreBeadByKey();
      break;
    default:
      break;
  }
  // The result is false even when the layer has acted on the code.
  return false;
}
