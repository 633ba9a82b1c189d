// The layer's in-page clips: players that play inside their page, placed, shown and hidden as the pages move and
// ended with their page.
#include <QWidget>
#include <algorithm>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/media/interactive/stickers/zip_animation_player.h"
#include "app/media/players/media_player_manager.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/link_layer/link_media.h"
#include "app/view/link_layer/link_media_lock.h"
#include "app/view/link_layer/link_timers.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_rendition.h"

// Keeps the media manager's players in step with the pages on view. The walks over the players run
// under a ManagerLock and give up when it was not the first, since the manager holds a single
// iteration position. Clips of window type 3 are placed, shown and hidden here, while
// EndPagePlayers ends a page's players of whatever type, or all of them for page 0 or below. The
// last two methods compare the stored visible range and spread with the current ones, run the
// annotation events for what changed, and move auto-play along.
void LinkMediaLayer::EndPagePlayers(int page) {
  if (page <= 0) {
    // Every record goes, also those that no player holds any more.
    pendingSubtitles_.clear();
    lastClip_ = nullptr;
  }
  if (owner() == nullptr) return;
  // Each pass removes one player and searches again from the start, because the lock is given up
  // before the player is destroyed and the iteration cannot outlive it.
  for (;;) {
    ManagerLock lock(manager());
    if (!lock.first) return;
    IMediaPlayer* found = nullptr;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (page <= 0 || p->clip()->page == page) {
        found = p;
        break;
      }
    }
    if (found == nullptr) return;
    const int key = found->clip()->clipId;
    if (removeWrapper(key)) setAnnotHidden(*found->clip(), false);
    pendingSubtitles_.erase(key);
    if (lastClip_ == found->clip()) lastClip_ = nullptr;
    timers_->kill(LinkTimerKind::kMediaLimit, key);
    timers_->kill(LinkTimerKind::kSubtitle, key);
    // Takes the player at which the iteration stopped, so Next must not be called between finding
    // it and this line. Its destructor then runs outside the lock.
    std::unique_ptr<IMediaPlayer> taken = manager().TakeCurrent();
    lock.release();
    taken.reset();
  }
}

// With moveOnly, the players of visible pages are only moved (the layer is shown again after a relayout); otherwise
// they are also shown there and hidden elsewhere, as every paint places them.
void LinkMediaLayer::placeInPagePlayers(bool moveOnly) {
  if (!bookOpen() || owner() == nullptr) return;
  // While the layer is hidden or a page is turning no clip counts as visible: a full placement
  // hides them all, a move-only one leaves them alone.
  const bool active = layer_.showCount() > 0 && !pageTurning();
  ManagerLock lock(manager());
  if (!lock.first) return;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    const MediaRendition& clip = *p->clip();
    if (clip.windowType != 3) continue;
    if (active && book()->Navigation().IsPageVisible(clip.page)) {
      p->Move(clipWindowRect(clip));
      if (!moveOnly) p->Show(true, true);
    } else if (!moveOnly) {
      p->Show(false, true);
    }
  }
}

void LinkMediaLayer::hideInPagePlayers() {
  if (owner() == nullptr) return;
  // The clips are only gathered under the lock; their annotations are changed and repainted once
  // it is released.
  std::vector<MediaRendition*> unwrapped;
  {
    ManagerLock lock(manager());
    if (!lock.first) return;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (p->clip()->windowType != 3) continue;
      p->Show(false, true);
      if (layer_.stickerManager() != nullptr && layer_.stickerManager()->Find(p->clip()->clipId) != nullptr)
        unwrapped.push_back(p->clip());
    }
  }
  for (MediaRendition* clip : unwrapped) {
    // A clip with a sticker player has its annotation hidden while it shows, so the annotation
    // comes back when the player is hidden.
    setAnnotHidden(*clip, false);
    invalidateClip(*clip);
  }
}

void LinkMediaLayer::showInPagePlayers() {
  if (owner() == nullptr || !bookOpen()) return;
  std::vector<MediaRendition*> wrapped;
  {
    ManagerLock lock(manager());
    if (!lock.first) return;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (p->clip()->windowType != 3 || !book()->Navigation().IsPageVisible(p->clip()->page)) continue;
      p->Show(true, true);
      if (layer_.stickerManager() != nullptr && layer_.stickerManager()->Find(p->clip()->clipId) != nullptr)
        wrapped.push_back(p->clip());
    }
  }
  for (MediaRendition* clip : wrapped) {
    setAnnotHidden(*clip, true);
    invalidateClip(*clip);
  }
}

void LinkMediaLayer::visibleRangeChanged() {
  if (!bookOpen()) return;
  CPDFBook& b = *book();
  const auto [first, last] = b.Navigation().GetVisiblePageRange();
  if (first == visibleFirst_ && last == visibleLast_) return;
  const int oldFirst = visibleFirst_, oldLast = visibleLast_;
  // Stored before the actions run, so a call made from within them with the same range returns
  // early.
  visibleFirst_ = first;
  visibleLast_ = last;
  // Going from pages 2-3 to 3-4 runs PI for page 2 and PV for page 4; page 3 stays visible and
  // gets neither. A range that starts at 0 runs nothing.
  for (int page = oldFirst; page > 0 && page <= oldLast; ++page) {
    if (page < first || page > last) b.ExecuteAnnotEventActions(page, "PI");
  }
  for (int page = first; page > 0 && page <= last; ++page) {
    if (page < oldFirst || page > oldLast) b.ExecuteAnnotEventActions(page, "PV");
  }
}

void LinkMediaLayer::spreadChanged() {
  if (!bookOpen() || !autoPlaying()) return;
  CPDFBook& b = *book();
  const auto [first, last] = b.Navigation().GetCurrentSpread();
  if (first != spreadFirst_ || last != spreadLast_) {
    // The events run only when the spreads share no page: from 4-5 to 6-7, PC runs for page 4 and
    // PO for page 6.
    if (first > spreadLast_ || last < spreadFirst_) {
      if (spreadFirst_ > 0) b.ExecuteAnnotEventActions(spreadFirst_, "PC");
      b.ExecuteAnnotEventActions(first, "PO");
    }
    spreadFirst_ = first;
    spreadLast_ = last;
  }
  // The book has moved away from the auto-play page, so the playing clip is ended and auto-play
  // goes on from the first page of the new spread, never below 1.
  if (autoPlayPage_ < first || autoPlayPage_ > last) {
    const int entry = takePlayingEntry();
    autoPlayPage_ = std::max(1, first);
    if (entry > 0) send(BookNotification::kAnimationEnded, entry);
    buildAutoPlayList();
    post(BookNotification::kTimedLinkStep, autoPlayPage_);
  }
}
