// The layer's auto-play: the clips of every page in order, a pause on pages without any, and the end reported.
#include <algorithm>

#include "app/media/players/media_player_manager.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/link_layer/link_media.h"
#include "app/view/link_layer/link_timers.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_rendition.h"

// Steps auto-play through the book by three shared fields: the page, the object numbers of its
// clips, and the index of the clip playing. startAutoPlay sets page 1 and sends the first step.
// Each autoPlayStep then announces the next clip, or moves one page on when the list is used up,
// and past the last page it clears the state and reports the end. An index of -1 means that no
// clip of the list has started.
void LinkMediaLayer::autoPlayOff() {
  autoPlayIndex_ = -1;
  autoPlayPage_ = 0;
  autoPlayList_.clear();
}

// Gives the object number of the clip now playing, or 0 when none has started. The number is read
// before the list is cleared, and autoPlayPage_ is left for the caller to set.
int LinkMediaLayer::takePlayingEntry() {
  const int entry = autoPlayIndex_ >= 0 && autoPlayIndex_ < static_cast<int>(autoPlayList_.size())
                        ? autoPlayList_[static_cast<std::size_t>(autoPlayIndex_)]
                        : 0;
  autoPlayIndex_ = -1;
  autoPlayList_.clear();
  return entry;
}

void LinkMediaLayer::buildAutoPlayList() {
  autoPlayIndex_ = -1;
  autoPlayList_.clear();
  if (!bookOpen() || autoPlayPage_ < 1 || autoPlayPage_ > book()->GetPageCount()) return;
  CPDFBook& b = *book();
  std::vector<int> screens;
  if (CPDFAnnotList* list = b.GetAnnotList()) {
    ScopedPageSelection selection(list, autoPlayPage_);
    for (int i = 0; selection && i < selection.count(); ++i) {
      const GString* subtype = list->GetSubtype(i);
      if (subtype == nullptr || subtype->view() != "Screen") continue;
      // A missing key counts as 0, so a clip takes part unless its entry opts out.
      if (list->GetIntEntryOr(i, "VELTO_DISABLE_AUTOPLAY", 0) >= 1) continue;
      screens.push_back(list->GetRef(i).num);
    }
  }
  // The links are read after the list has let its page go.
  for (int number : screens) {
    Link* link = b.Actions().FindLinkByObjNum(autoPlayPage_, number);
    LinkAction* action = link != nullptr ? link->getAction() : nullptr;
    if (action == nullptr || action->getKind() != LinkActionKind::Rendition) continue;
    const MultimediaFile* file = static_cast<LinkRendition*>(action)->getMediaFile();
    const GString* mime = file != nullptr ? file->getMimeType() : nullptr;
    // A clip of another type, or without a MIME type, stays out, so a page holding only such clips
    // counts as empty.
    if (mime != nullptr && mime->view().find("audio") != std::string_view::npos) autoPlayList_.push_back(number);
  }
}

void LinkMediaLayer::autoPlayStep() {
  if (!bookOpen() || autoPlayPage_ <= 0) return;
  CPDFBook& b = *book();
  if (b.GetViewMode() == 0) {
    autoPlayOff();
    return;
  }
  if (!b.Navigation().IsPageVisible(autoPlayPage_)) b.Navigation().TurnToPage(autoPlayPage_);
  // Read before buildAutoPlayList replaces the list: the page being left decides below whether the
  // next step is posted at once or waits for the timer.
  const bool hadList = !autoPlayList_.empty();
  if (hadList) {
    // With two clips the index goes from -1 to 0, then 1; at 2 it fails the test and the page
    // moves on.
    ++autoPlayIndex_;
    if (autoPlayIndex_ < static_cast<int>(autoPlayList_.size())) {
      post(BookNotification::kAnimationStarted, autoPlayList_[static_cast<std::size_t>(autoPlayIndex_)]);
      return;
    }
  }
  if (autoPlayPage_ < b.GetPageCount()) {
    ++autoPlayPage_;
    buildAutoPlayList();
    if (hadList) {
      post(BookNotification::kTimedLinkStep, autoPlayPage_);
    } else {
      timers_->arm(LinkTimerKind::kAutoPlayPage, autoPlayPage_, kEmptyPageMs);
    }
    if (b.Navigation().GetCurrentSpread().first != autoPlayPage_) b.Navigation().GoToPage(autoPlayPage_, true);
    return;
  }
  autoPlayOff();
  send(BookNotification::kAutoplayEnded, 0);
}

void LinkMediaLayer::startAutoPlay() {
  autoPlayIndex_ = -1;
  autoPlayPage_ = 1;
  buildAutoPlayList();
  send(BookNotification::kTimedLinkStep, 1);
}

void LinkMediaLayer::stopAutoPlay() {
  if (!autoPlaying()) return;
  const int entry = takePlayingEntry();
  // The state is cleared before the notification goes out, so whoever handles it finds no page and
  // no list.
  autoPlayPage_ = 0;
  if (entry > 0) send(BookNotification::kAnimationEnded, entry);
}
