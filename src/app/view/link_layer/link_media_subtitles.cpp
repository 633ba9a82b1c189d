// The layer's read-along: a clip's subtitle entries highlighted in turn as its time runs, and the animations they
// start.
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

// Runs a clip's subtitle entries by a cursor kept in its LinkRendition: 2i waits for entry i to
// begin, 2i + 1 for it to end, and -1 or twice the count means that nothing is left. followFrom
// sets the cursor from a given time and arms the first timer; subtitleStep carries it on, reading
// the player's position anew and arming the next one. Notifications are posted, or sent only after
// the manager's lock is released.
LinkRendition* LinkMediaLayer::pendingSubtitles(int clipId) const {
  auto it = pendingSubtitles_.find(clipId);
  return it != pendingSubtitles_.end() ? it->second : nullptr;
}

void LinkMediaLayer::startEntryAnimation(const MediaSubtitleInfo& entry, bool posted) {
  if (entry.animation <= 0) return;
  if (posted) {
    post(BookNotification::kAnimationStarted, entry.animation);
  } else {
    send(BookNotification::kAnimationStarted, entry.animation);
  }
  // A duration of 1 is no time but a mark: subtitleStep ends such an animation together with its
  // entry. Longer ones get a timer of their own.
  if (entry.animationDuration > 1) timers_->arm(LinkTimerKind::kAnimation, entry.animation, entry.animationDuration);
}

// With entries at 1000-2000 and 3000-4000 ms, 1.5 s falls in the first: cursor 1, timer 500. At
// 2.5 s it falls in the gap: cursor 2, timer 500. Past the last entry no timer is armed and the
// cursor stays as it was.
void LinkMediaLayer::followFrom(LinkRendition& rendition, const MediaRendition& clip, double seconds) {
  const int pos = static_cast<int>(seconds * 1000);
  int previousEnd = 0;
  for (int i = 0; i < rendition.getNumSubtitles(); ++i) {
    const MediaSubtitleInfo& entry = *rendition.getSubtitle(i);
    if (previousEnd <= pos && pos < entry.begin) {
      rendition.currentSubtitle = -1;
      rendition.subtitleCursor = 2 * i;
      timers_->arm(LinkTimerKind::kSubtitle, clip.clipId, entry.begin - pos);
      return;
    }
    if (entry.begin <= pos && pos < entry.end) {
      rendition.currentSubtitle = i;
      rendition.subtitleCursor = 2 * i + 1;
      timers_->arm(LinkTimerKind::kSubtitle, clip.clipId, entry.end - pos);
      startEntryAnimation(entry, true);
      return;
    }
    previousEnd = entry.end;
  }
}

void LinkMediaLayer::subtitleStep(int clipId) {
  // Auto-play brings its page back first, as the step below gives up when the clip's page is not
  // visible.
  if (autoPlaying() && !book()->Navigation().IsPageVisible(autoPlayPage_))
    book()->Navigation().TurnToPage(autoPlayPage_);
  for (;;) {
    ManagerLock lock(manager());
    if (!lock.first || owner() == nullptr) return;
    IMediaPlayer* player = nullptr;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (p->clip()->clipId == clipId) {
        player = p;
        break;
      }
    }
    LinkRendition* r = pendingSubtitles(clipId);
    if (player == nullptr || r == nullptr || !book()->Navigation().IsPageVisible(player->clip()->page)) return;
    MediaRendition& clip = *player->clip();
    const int oldEntry = r->currentSubtitle;
    const int count = r->getNumSubtitles();
    bool again = false;
    bool unlocked = false;
    while (r->subtitleCursor >= 0 && r->subtitleCursor < 2 * count) {
      const int c = r->subtitleCursor;
      const int i = c / 2;
      const MediaSubtitleInfo& entry = *r->getSubtitle(i);
      if (c % 2 == 0) {
        const int pos = static_cast<int>(player->GetPosition() * 1000);
        // A paused clip keeps its cursor and is looked at again later.
        if (!player->IsPlaying()) {
          timers_->arm(LinkTimerKind::kSubtitle, clipId, kNotPlayingMs);
          return;
        }
        // An entry closer than kNotPlayingMs counts as begun. Longer waits are cut to
        // kLookAgainMs, so that the position is read again on the way.
        if (pos < entry.begin && entry.begin - pos >= kNotPlayingMs) {
          timers_->arm(LinkTimerKind::kSubtitle, clipId, std::min(entry.begin - pos, kLookAgainMs));
          return;
        }
        r->subtitleCursor = c + 1;
        r->currentSubtitle = i;
        // An entry whose end has already passed arms no timer; the loop goes straight to its end
        // step.
        if (entry.end - pos > 0) {
          timers_->arm(LinkTimerKind::kSubtitle, clipId, entry.end - pos);
          if (entry.animation > 0) {
            lock.release();
            unlocked = true;
            startEntryAnimation(entry, false);
          }
          break;
        }
        continue;
      }
      // The last entry is not held to the clip's position: its end step closes it at once. For the
      // others, less than 5 ms before the end counts as the end.
      if (i != count - 1) {
        const int pos = static_cast<int>(player->GetPosition() * 1000);
        if (pos < entry.end && entry.end - pos >= 5) {
          timers_->arm(LinkTimerKind::kSubtitle, clipId, std::min(entry.end - pos, kLookAgainMs));
          return;
        }
      }
      r->currentSubtitle = -1;
      // Moved on before the lock is released, so the next pass starts at the following entry and
      // does not end this animation twice.
      r->subtitleCursor = c + 1;
      if (entry.animation > 0 && entry.animationDuration == 1) {
        lock.release();
        send(BookNotification::kAnimationEnded, entry.animation);
        again = true;
        break;
      }
    }
    // The player and the rendition may have gone while the lock was open, so both are looked up
    // again from the start.
    if (again) continue;
    if (!unlocked && (r->subtitleCursor < 0 || r->subtitleCursor >= 2 * count)) {
      r->subtitleCursor = -1;
      r->currentSubtitle = -1;
    }
    // The entries' areas change: the old one is drawn away, the new one drawn.
    if (unlocked) {
      // The animation's start was sent without the lock, and its handlers may have ended the clip:
      // the rendition is fetched again and the clip's record checked before use.
      r = pendingSubtitles(clipId);
      if (r == nullptr || !liveRecord(&clip)) return;
    }
    const MediaSubtitleInfo* before = r->getSubtitle(oldEntry);
    const MediaSubtitleInfo* now = r->getSubtitle(r->currentSubtitle);
    if ((before != nullptr && !before->points.empty()) || (now != nullptr && !now->points.empty())) {
      invalidateClip(clip);
    }
    return;
  }
}
