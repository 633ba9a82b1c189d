/*
 * Plays the clips attached to a book's links inside an owner window and keeps the page in step
 * with them. Requests, player reports and timer ticks arrive as notification codes at
 * OnBookNotify(), which hands them to play(), resume(), pause() or endClip(). Players live in the
 * shared manager and are found by walking its single cursor under a ManagerLock, so code that ends
 * a player or notifies the window lets the lock go first. A clip's key, the object number of its
 * annotation, ties together its player, its timers, its in-page wrapper and its entry in
 * pendingSubtitles_. Draw() paints the read-along highlight from that map and leaves any moving or
 * ending of players to later events.
 */
#include "app/view/link_layer/link_media.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/media/interactive/stickers/zip_animation_player.h"
#include "app/media/players/media_player_manager.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/view/link_layer/link_layer.h"
#include "app/view/link_layer/link_media_lock.h"
#include "app/view/link_layer/link_timers.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/link/link.h"
#include "engine/annot/media/link_rendition.h"

namespace {

// The kind check is what makes the downcast valid; a clip owned by another kind of action, or by
// none, gives null.
LinkRendition* RenditionOf(const MediaRendition& clip) {
  LinkMedia* owner = clip.owner;
  if (owner == nullptr || owner->getKind() != LinkActionKind::Rendition) return nullptr;
  return static_cast<LinkRendition*>(owner);
}

// Zero stands for no animation, so callers test for a number above 0 before they notify.
int AnimationOf(const MediaRendition& clip) {
  const LinkRendition* r = RenditionOf(clip);
  return r != nullptr ? r->getAnimationRef().num : 0;
}

// The clip's key: the object number of the annotation that carries its action.
int ClipKey(MediaRendition& clip) {
  // The key is stored in the record on first use. The owner's annotation comes first and the
  // record's own reference is the fallback; if both are 0 the key stays 0 and the next call looks
  // again.
  if (clip.clipId == 0 && clip.owner != nullptr) clip.clipId = clip.owner->getAnnotRef().num;
  if (clip.clipId == 0) clip.clipId = clip.annotRef.num;
  return clip.clipId;
}

// Left is meant for a y axis pointing up: going right, left is above; going up, left is the
// smaller x. Points exactly on a level or upright edge do not count.
bool IsLeftOfSegment(QPointF a, QPointF b, QPointF q) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // An edge more than ten times as wide as it is high is treated as level at the height of its
  // start: with dx 100 and dy 5 the ratio is 20, so only q's y against a's y decides.
  if (std::abs(dx) > std::abs(dy) && (std::abs(dy) < 0.001 || std::abs(dx) / std::abs(dy) > 10)) {
    return a.x() < b.x() ? q.y() > a.y() : q.y() < a.y();
  }
  if (std::abs(dx) < std::abs(dy) && std::abs(dx) <= 0.001) return a.y() < b.y() ? q.x() < a.x() : q.x() > a.x();
  const double qx = q.x() - a.x(), qy = q.y() - a.y();
  // The sign of the cross product gives the side, with 0.05 as tolerance. For a (0,0), b (10,10)
  // and q (0,5) it is 10*5 - 10*0 = 50, so q is left.
  if (dx * qy - 0.05 > dy * qx) return true;
  // What remains is right of the edge or nearly on its line. A point nearly on the line counts as
  // left only when it lies beyond b, seen from a; one on the segment itself does not.
  return !(dy * qx > dx * qy + 0.05) && dx * qx >= 0 && dy * qy >= 0 && dx * dx + dy * dy < qx * qx + qy * qy;
}

}  // namespace

bool PointInQuadPoints(std::span<const QPointF> points, double x, double y) {
  const QPointF q(x, y);
  // Only complete groups of four are read; leftover points are ignored, and an empty span gives
  // false.
  for (std::size_t i = 0; i + 4 <= points.size(); i += 4) {
    const QPointF p1 = points[i], p2 = points[i + 1], p3 = points[i + 2], p4 = points[i + 3];
    if (std::abs(p2.x() - p1.x()) <= 0.01 || p2.y() - p1.y() <= 0.01) {
      // Points 1 and 4 are opposite corners in this order, so they alone span the box: (10,20) and
      // (50,10) cover x 10 to 50 and y 10 to 20.
      const QRectF box = QRectF(p1, p4).normalized();
      if (box.contains(q)) return true;
      continue;
    }
    // Swapping the last two points turns two parallel edges into a walk around the outline; in the
    // order 1, 2, 3, 4 the sides would cross.
    std::array<QPointF, 4> polygon = {p1, p2, p4, p3};
    // The inside test wants the interior on the left of every edge. If point 3 lies to the right
    // of the edge from 1 to 2, the outline is walked the other way round.
    if (!IsLeftOfSegment(p1, p2, p3)) polygon = {p3, p4, p2, p1};
    bool inside = true;
    for (std::size_t k = 0; k < 4 && inside; ++k) inside = IsLeftOfSegment(polygon[k], polygon[(k + 1) % 4], q);
    if (inside) return true;
  }
  return false;
}

QPainterPath SubtitleHighlightPath(std::span<const QPoint> points) {
  QPainterPath path;
  // With the default odd-even rule, an area covered by two overlapping boxes would drop out of the
  // tint.
  path.setFillRule(Qt::WindingFill);
  // Eight points make two quadrilaterals, the least that can be merged.
  const bool merge = points.size() > 7;
  std::optional<QRect> pending;
  auto flush = [&] {
    if (pending) path.addRect(*pending);
    pending.reset();
  };
  for (std::size_t i = 0; i + 4 <= points.size(); i += 4) {
    const QPoint p1 = points[i], p2 = points[i + 1], p3 = points[i + 2], p4 = points[i + 3];
    if (merge && p1.y() == p2.y()) {
      const QRect box = QPolygon({p1, p2, p3, p4}).boundingRect();
      if (pending) {
        // Two boxes share a line when the taller is less than twice as high as the lower and each
        // one's centre lies within the other's vertical extent. Heights 20 and 30 differ by 10,
        // less than 20, and pass; 10 and 25 differ by 15 and do not.
        const int small = std::min(box.height(), pending->height());
        const int centre = box.center().y(), other = pending->center().y();
        const bool sameLine = std::abs(box.height() - pending->height()) < small && centre >= pending->top() &&
                              centre <= pending->bottom() && other >= box.top() && other <= box.bottom();
        if (sameLine) {
          // The union also covers the gap between the two boxes, so words of one line get an
          // unbroken band.
          pending = pending->united(box);
          continue;
        }
      }
      flush();
      pending = box;
      continue;
    }
    // A slanted quadrilateral ends the current run, so boxes before and after it are not joined
    // across it.
    flush();
    // Around the edge: the quadrilateral's corners come as two pairs along opposite edges.
    path.addPolygon(QPolygonF(QPolygon({p1, p2, p4, p3})));
    path.closeSubpath();
  }
  // The last run is still pending when the loop ends; without this its line would be missing from
  // the path.
  flush();
  return path;
}

// Timers are installed before anything else because later code, such as OnDestroy(), uses timers_
// without a null check.
LinkMediaLayer::LinkMediaLayer(CLayerLink& layer) : layer_(layer) {
  SetTimers(std::make_unique<QtLinkTimers>());
  MediaPlayerManager::instance().RegisterFactory();
}

// Both ways back into this object are cut: a queued placement checks alive_ before it touches any
// member, and the timers hold a callback that captures this.
LinkMediaLayer::~LinkMediaLayer() {
  *alive_ = false;
  if (timers_) timers_->killAll();
}

// The old set is stopped before it is replaced, so none of its timers can fire into the layer any
// more. The new set must not be null, as it is used at once.
void LinkMediaLayer::SetTimers(std::unique_ptr<LinkTimers> timers) {
  if (timers_) timers_->killAll();
  timers_ = std::move(timers);
  timers_->setFired([this](LinkTimerKind kind, int number) { onTimer(kind, number); });
}

PageWindow* LinkMediaLayer::owner() const { return layer_.owner(); }
CPDFBook* LinkMediaLayer::book() const { return layer_.book(); }
bool LinkMediaLayer::bookOpen() const { return layer_.bookOpen(); }
MediaPlayerManager& LinkMediaLayer::manager() const { return MediaPlayerManager::instance(); }

void LinkMediaLayer::send(BookNotification code, std::int64_t number) {
  if (owner() != nullptr) owner()->sendNotify(code, number);
}

void LinkMediaLayer::post(BookNotification code, std::int64_t number) {
  if (owner() != nullptr) owner()->postNotify(code, number);
}

// The number is the page for auto-play and the clip's key for the media limit and subtitles. No
// work is done here: each kind becomes a code that OnBookNotify() also accepts from other sources,
// so both take the same path.
void LinkMediaLayer::onTimer(LinkTimerKind kind, int number) {
  switch (kind) {
    case LinkTimerKind::kAutoPlayPage:
      send(BookNotification::kTimedLinkStep, number);
      break;
    case LinkTimerKind::kMediaLimit:
      post(BookNotification::kMediaClipEnded, number);
      break;
    case LinkTimerKind::kSubtitle:
      send(BookNotification::kMediaStartPending, number);
      break;
    case LinkTimerKind::kAnimation:
      send(BookNotification::kAnimationEnded, number);
      break;
  }
}

//----- Life

void LinkMediaLayer::Attach() {
  // Players and timers of the previous book end before its state is reset; passing false leaves
  // the manager's temporary files alone.
  OnDestroy(false);
  spreadFirst_ = spreadLast_ = visibleFirst_ = visibleLast_ = 0;
  pendingSubtitles_.clear();
  highlightColor_ = kDefaultHighlight;
  highlightAlpha_ = kDefaultHighlightAlpha;
  lastClip_ = nullptr;
  if (bookOpen()) {
    const int alpha = book()->GetSubtitleHighlightAlpha();
    // An opacity outside 1 to 100 percent leaves the default of 80 in force.
    if (alpha >= 1 && alpha <= 100) highlightAlpha_ = alpha;
    // The -1 values fail the range check below, so a component that was not filled in cannot pass
    // as a colour.
    int rgb[3] = {-1, -1, -1};
    // The count is asked for first, since the array has room for just three components.
    if (book()->GetSubtitleHighlightColor(nullptr) == 3 && book()->GetSubtitleHighlightColor(rgb) == 3 &&
        std::all_of(rgb, rgb + 3, [](int c) { return c >= 0 && c <= 255; })) {
      highlightColor_ = QColor(rgb[0], rgb[1], rgb[2]);
    }
  }
  autoPlayOff();
}

void LinkMediaLayer::OnDestroy(bool final) {
  autoPlayOff();
  // Wrappers go before the players: each was built around a player's pointer, and their clip ids
  // are read from the live players.
  removeWrappers();
  if (owner() != nullptr) {
    manager().DestroyAll(owner());
    if (final) manager().DeleteTempFiles(owner());
  }
  // The records went with their players; nothing may read them any more.
  pendingSubtitles_.clear();
  lastClip_ = nullptr;
  menuMediaAnnot_ = 0;
  timers_->killAll();
}

//----- Geometry

QRect LinkMediaLayer::clipWindowRect(const MediaRendition& clip) const {
  // Without an open book the rectangle is empty. The result is normalized so that callers can
  // widen it or use it as a region whichever way the page's axes map to the window's.
  if (!bookOpen()) return {};
  return book()
      ->Coords()
      .PageToWindowRect(clip.page, clip.pageRect[0], clip.pageRect[2], clip.pageRect[1], clip.pageRect[3])
      .normalized();
}

void LinkMediaLayer::invalidateClip(const MediaRendition& clip) const {
  if (!bookOpen() || owner() == nullptr || !book()->Navigation().IsPageVisible(clip.page)) return;
  owner()->invalidateClient(clipWindowRect(clip).adjusted(-4, -4, 4, 4));
}

bool LinkMediaLayer::pageTurning() const { return book() != nullptr && book()->PageTurn().Tool() != nullptr; }

void LinkMediaLayer::setAnnotHidden(const MediaRendition& clip, bool hidden) {
  CPDFAnnotList* list = bookOpen() ? book()->GetAnnotList() : nullptr;
  if (list == nullptr) return;
  {
    // The annotation's index is looked up while the clip's page is open for editing, and the
    // braces close that scope before the changed annotations are redrawn. The lookup uses clipId,
    // so ClipKey() must have filled it in.
    const AnnotEditScope selection = book()->Annotations().EditPage(clip.page);
    const int i = selection ? list->FindByObjNum(clip.clipId) : -1;
    if (i >= 0) list->SetHiddenFlag(i, hidden);
  }
  book()->Actions().InvalidateChangedAnnots();
}

bool LinkMediaLayer::removeWrapper(int clipId) {
  CStickerAnimationManager* stickers = layer_.stickerManager();
  // The id must be positive before the cast, because a negative number would turn into a large
  // unsigned key.
  if (stickers == nullptr || clipId <= 0) return false;
  // The wrapper is owned by this local and destroyed on return, so the player it draws may be
  // ended right after the call.
  std::unique_ptr<CStickerAnimationPlayer> wrapper = stickers->Remove(static_cast<std::uint32_t>(clipId));
  return wrapper != nullptr;
}

void LinkMediaLayer::removeWrappers() {
  if (layer_.stickerManager() == nullptr || owner() == nullptr) return;
  // Records are collected under the lock and handled after it. Showing annotations and
  // invalidating the window call into the book and the window, which should not happen in the
  // middle of a walk over the shared cursor.
  std::vector<MediaRendition*> unwrapped;
  {
    ManagerLock lock(manager());
    if (!lock.first) return;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (removeWrapper(p->clip()->clipId)) unwrapped.push_back(p->clip());
    }
  }
  for (MediaRendition* clip : unwrapped) {
    setAnnotHidden(*clip, false);
    invalidateClip(*clip);
  }
}

//----- Drawing

void LinkMediaLayer::OnShow() {
  if (layer_.showCount() > 0) placeInPagePlayers(true);
}

void LinkMediaLayer::Draw(QPainter& painter) {
  if (!bookOpen() || owner() == nullptr) return;
  CPDFBook& b = *book();
  const bool active = layer_.showCount() > 0 && !pageTurning();
  if (active) {
    const auto [first, last] = b.Navigation().GetVisiblePageRange();
    // A changed page range is only reported from here; the notification is posted so that ending
    // clips on pages out of view does not happen during painting.
    if (first != visibleFirst_ || last != visibleLast_) post(BookNotification::kStopOffpageMedia, 0);
  }
  ManagerLock lock(manager());
  if (!lock.first) return;
  bool inPage = false;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    const MediaRendition& clip = *p->clip();
    if (clip.windowType == 3) inPage = true;
    const LinkRendition* rendition = pendingSubtitles(clip.clipId);
    // The highlight is left out while a page turns, since active is false then.
    if (active && rendition != nullptr && b.Navigation().IsPageVisible(clip.page))
      drawHighlight(painter, clip, *rendition);
  }
  lock.release();
  // Players are child windows: moving them inside a paint would paint again, so it waits for the event loop.
  if (inPage && !placementQueued_) {
    // The flag lets several paints before the next turn of the event loop share one queued
    // placement; the queued call clears it before placing, so a later paint can queue again.
    placementQueued_ = true;
    // The queued call can outlive the layer, so it holds a weak reference and gives up when the
    // layer is gone.
    std::weak_ptr<bool> alive = alive_;
    QMetaObject::invokeMethod(
        owner()->widget(),
        [this, alive] {
          const auto live = alive.lock();
          if (!live || !*live) return;
          placementQueued_ = false;
          placeInPagePlayers(false);
        },
        Qt::QueuedConnection);
  }
}

void LinkMediaLayer::drawHighlight(QPainter& painter, const MediaRendition& clip,
                                   const LinkRendition& rendition) const {
  // With no current entry, the area is the rendition's own points; with one, it is just that
  // entry's.
  const std::vector<DPoint>* area = &rendition.getPoints();
  if (rendition.currentSubtitle >= 0) {
    const MediaSubtitleInfo* entry = rendition.getSubtitle(rendition.currentSubtitle);
    if (entry == nullptr) return;
    area = &entry->points;
  }
  if (area->size() < 4) return;
  std::vector<double> xy;
  // The conversion takes flat x, y pairs, so four points become eight numbers, while the window
  // result keeps one point for each input point.
  xy.reserve(area->size() * 2);
  for (const DPoint& p : *area) xy.insert(xy.end(), {p.x, p.y});
  std::vector<QPoint> window(area->size());
  book()->Coords().PageToWindowPoints(clip.page, xy, window);
  const QPainterPath path = SubtitleHighlightPath(window);
  const QRect bounds = path.boundingRect().toAlignedRect();
  if (bounds.isEmpty()) return;
  // The tint is filled into white and then combined with the page by AND, as a marker pen darkens what it covers.
  QImage band(bounds.size(), QImage::Format_RGB32);
  // White has all bits set, so under AND the band's corners outside the path leave the page
  // unchanged.
  band.fill(Qt::white);
  {
    QPainter p(&band);
    QColor colour = highlightColor_;
    // Percent becomes the 0 to 255 scale: 80 gives 80 * 255 / 100 = 204. The default tint 200,
    // 255, 0 over white then comes out near 211, 255, 51.
    colour.setAlpha(highlightAlpha_ * 255 / 100);
    // The path is in window coordinates while the band starts at 0,0, so it is shifted by the
    // corner of its bounds.
    p.translate(-bounds.topLeft());
    p.fillPath(path, colour);
  }
  painter.save();
  // Black text is 0 and stays 0 under AND, while white paper takes the band's colour. The save and
  // restore around it keep this mode from reaching whatever is painted next.
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.drawImage(bounds.topLeft(), band);
  painter.restore();
}

//----- Notifications

bool LinkMediaLayer::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // The argument holds a pointer to a record pointer; a notification without such an object gives
  // null, and the cases below then consume it.
  auto record = [&arg]() -> MediaRendition* {
    MediaRendition* const* held = arg.object<MediaRendition*>();
    return held != nullptr ? *held : nullptr;
  };
  const int number = static_cast<int>(arg.number());
  switch (code) {
    case BookNotification::kVisibleRange:
    case BookNotification::kBookShown:
      menuMediaAnnot_ = 0;
      spreadChanged();
      return false;
    case BookNotification::kBeforeChange:
      hideInPagePlayers();
      return false;
    case BookNotification::kLinksResetting:
      EndPagePlayers(0);
      return false;
    case BookNotification::kAfterChange:
      if (arg.number() == 0) showInPagePlayers();
      return false;
    case BookNotification::kAnimationStarted:
      animationStarted(number);
      return false;
    case BookNotification::kAnimationEnded:
    case BookNotification::kMediaClipEnded:
      // Clip keys are positive, so no player can match another number and the code is consumed.
      if (number <= 0) return true;
      endClip(code, number, nullptr);
      return false;
    case BookNotification::kTimedLinkStep:
      autoPlayStep();
      return false;
    case BookNotification::kMediaStartPending:
      if (number > 0) subtitleStep(number);
      return false;
    case BookNotification::kMediaStop: {
      MediaRendition* r = record();
      if (r == nullptr) return true;
      // A player posts its record when its clip ends; by then the record may have gone with its page.
      if (!liveRecord(r)) return true;
      endClip(code, r->clipId, r);
      return false;
    }
    case BookNotification::kMediaResume:
      if (record() == nullptr) return true;
      resume(record());
      return false;
    case BookNotification::kMediaPause:
      if (record() == nullptr) return true;
      pause(record());
      return false;
    case BookNotification::kMediaPlayResume:
    case BookNotification::kMediaPlay:
      // Kept even if play() ends up without a player, so the auto-play commands ask liveRecord()
      // before they use it.
      lastClip_ = record();
      if (lastClip_ == nullptr) return true;
      play(code, lastClip_);
      return false;
    case BookNotification::kAnimationEvent:
      redrawClip(record());
      return false;
    case BookNotification::kStopOffpageMedia:
      visibleRangeChanged();
      return false;
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
    case BookNotification::kFullscreenStarting:
    case BookNotification::kFullscreenEnding:
      removeWrappers();
      if (owner() != nullptr) manager().DestroyAll(owner());
      pendingSubtitles_.clear();
      lastClip_ = nullptr;
      // Auto-play outlives a fullscreen switch, and fullScreenEnded() picks it up again on the
      // current page. With the document gone there is nothing left to read.
      if (code == BookNotification::kDocumentClosing || code == BookNotification::kDocumentReplaced) autoPlayOff();
      return false;
    case BookNotification::kFullscreenStarted:
      fullScreenStarted();
      return false;
    case BookNotification::kFullscreenEnded:
      fullScreenEnded(number);
      return false;
    default:
      return false;
  }
}

// Only addresses are compared and the record is never read, so a pointer whose record is already
// gone may be passed. If the manager's lock is not obtained the answer is false.
bool LinkMediaLayer::liveRecord(const MediaRendition* record) {
  if (owner() == nullptr || record == nullptr) return false;
  ManagerLock lock(manager());
  if (!lock.first) return false;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    if (p->clip() == record) return true;
  }
  return false;
}

void LinkMediaLayer::endClip(BookNotification code, int clipId, const MediaRendition* record) {
  // The wrapper draws the player's frames, so it goes before any player is ended.
  bool unwrapped = removeWrapper(clipId);
  // Each round takes the lock afresh and ends one match, then searches from the start:
  // endCurrentPlayer() releases the lock and sends notifications that can change the list of
  // players.
  while (owner() != nullptr) {
    ManagerLock lock(manager());
    if (!lock.first) break;
    IMediaPlayer* found = nullptr;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (p->clip()->clipId == clipId || (record != nullptr && p->clip() == record)) {
        found = p;
        break;
      }
    }
    if (found == nullptr) break;
    // This has to happen before the player ends, while its record is known to be held; clearing
    // the flag keeps later rounds from repeating it.
    if (unwrapped) {
      // The annotation's own appearance shows again.
      setAnnotHidden(*found->clip(), false);
      unwrapped = false;
    }
    if (code == BookNotification::kMediaClipEnded && !found->IsPlaying()) {
      // The play-time limit of a paused clip ends only its subtitle following.
      pendingSubtitles_.erase(clipId);
      break;
    }
    endCurrentPlayer(lock, found);
  }
  // Auto-play moves on only when the clip that ended is the entry being read. With the list {12,
  // 15} and index 1, the end of 15 posts the next step and the end of 12 does not. The range test
  // covers the index -1 and an index past the list.
  if (autoPlaying() && autoPlayIndex_ >= 0 && autoPlayIndex_ < static_cast<int>(autoPlayList_.size()) &&
      autoPlayList_[static_cast<std::size_t>(autoPlayIndex_)] == clipId) {
    post(BookNotification::kTimedLinkStep, autoPlayPage_);
  }
}

// All that is needed from the record and its subtitles is read before the player is destroyed, and
// the notifications go out last, from copied numbers.
void LinkMediaLayer::endCurrentPlayer(ManagerLock& lock, IMediaPlayer* player) {
  MediaRendition& clip = *player->clip();
  int entryAnimation = 0;
  if (LinkRendition* r = pendingSubtitles(clip.clipId)) {
    if (const MediaSubtitleInfo* entry = r->getSubtitle(r->currentSubtitle)) {
      // An entry's animation is stopped along with it only when its animationDuration is 1.
      if (entry->animationDuration == 1) entryAnimation = entry->animation;
    }
    // Back to no entry, so that a later play() starts following from the first one instead of
    // keeping an old choice.
    r->currentSubtitle = r->subtitleCursor = -1;
    pendingSubtitles_.erase(clip.clipId);
  }
  invalidateClip(clip);
  const int clipAnimation = AnimationOf(clip);
  timers_->kill(LinkTimerKind::kMediaLimit, clip.clipId);
  timers_->kill(LinkTimerKind::kSubtitle, clip.clipId);
  if (lastClip_ == &clip) lastClip_ = nullptr;
  // The player is taken at the manager's cursor, so the caller must not move the cursor between
  // finding the player and this call.
  std::unique_ptr<IMediaPlayer> taken = manager().TakeCurrent();
  // Destroying the player and sending the codes below can lead back into methods that take the
  // lock themselves, such as endClip().
  lock.release();
  taken.reset();
  if (entryAnimation > 0) send(BookNotification::kAnimationEnded, entryAnimation);
  if (clipAnimation > 0) send(BookNotification::kAnimationEnded, clipAnimation);
}

void LinkMediaLayer::play(BookNotification code, MediaRendition* record) {
  if (owner() == nullptr || !bookOpen()) return;
  const int key = ClipKey(*record);
  {
    // The lock covers the search and the end of an earlier player, but not GetPlayer(), which may
    // wait on a dialog.
    ManagerLock lock(manager());
    if (!lock.first) return;
    IMediaPlayer* existing = nullptr;
    for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
      if (p->clip() == record || p->clip()->clipId == key) {
        existing = p;
        break;
      }
    }
    // A play-or-resume request keeps an existing player: a paused one goes on from its position. A
    // plain play request falls through, ends the player and starts the clip anew.
    if (existing != nullptr && code == BookNotification::kMediaPlayResume) {
      if (!existing->IsPlaying()) {
        // Released first because resume() takes the manager's lock itself.
        lock.release();
        resume(existing->clip());
      } else {
        existing->Play();
      }
      return;
    }
    if (existing != nullptr) {
      const int animation = AnimationOf(*existing->clip());
      if (animation > 0) post(BookNotification::kAnimationEnded, animation);
      if (removeWrapper(key)) setAnnotHidden(*existing->clip(), false);
      pendingSubtitles_.erase(key);
      // The search stopped at this player, so the cursor still stands on it.
      std::unique_ptr<IMediaPlayer> taken = manager().TakeCurrent();
      lock.release();
      taken.reset();
    }
  }
  const QRect rect = clipWindowRect(*record);
  IMediaPlayer* player = manager().GetPlayer(record, owner(), &rect);
  // The trust dialog ran its own event loop: the document may have closed meanwhile.
  if (player == nullptr || !bookOpen()) return;
  CStickerAnimationManager* stickers = layer_.stickerManager();
  // An in-page player gets one wrapper per key; a second one would draw the same clip twice.
  if (player->IsInPage(-1) && stickers != nullptr && stickers->Find(static_cast<std::uint32_t>(key)) == nullptr) {
    // The clip's frames stand in for the annotation's appearance, drawn among the stickers.
    setAnnotHidden(*record, true);
    stickers->Add(std::make_unique<CZipAnimationPlayer>(player, owner(), book()), static_cast<std::uint32_t>(key));
    invalidateClip(*record);
  }
  player->Start();
  // The limit is given in seconds and armed in milliseconds, so 2.5 becomes 2500. While auto-play
  // runs no limit is armed.
  if (!autoPlaying() && record->subtitleDuration > 0) {
    timers_->arm(LinkTimerKind::kMediaLimit, key, static_cast<int>(record->subtitleDuration * 1000));
  }
  LinkRendition* rendition = RenditionOf(*record);
  if (rendition == nullptr) return;
  if (rendition->getAnimationRef().num > 0) post(BookNotification::kAnimationStarted, rendition->getAnimationRef().num);
  if (rendition->getNumSubtitles() == 0 && rendition->getPoints().empty()) return;
  pendingSubtitles_[key] = rendition;
  // Following starts at the first entry during auto-play or when no entry was chosen by a click,
  // and the timer waits for that entry's begin. Otherwise the entry set by BeforeLinkAction()
  // stays current and only its animation is started.
  if ((autoPlaying() || rendition->currentSubtitle < 0) && rendition->getNumSubtitles() > 0) {
    rendition->subtitleCursor = 0;
    timers_->arm(LinkTimerKind::kSubtitle, key, rendition->getSubtitle(0)->begin);
  } else if (const MediaSubtitleInfo* entry = rendition->getSubtitle(rendition->currentSubtitle)) {
    startEntryAnimation(*entry, true);
  }
  invalidateClip(*record);
}

void LinkMediaLayer::resume(MediaRendition* record) {
  if (owner() == nullptr) return;
  ManagerLock lock(manager());
  if (!lock.first) return;
  IMediaPlayer* player = nullptr;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    if (p->clip() == record || p->clip()->clipId == record->clipId) {
      player = p;
      break;
    }
  }
  if (player == nullptr || player->IsPlaying()) return;
  MediaRendition& clip = *player->clip();
  // Read before Play(), so the limit and the subtitles are worked out from the point where the
  // clip was paused.
  const double position = player->GetPosition();
  player->Play();
  if (clip.subtitleDuration > 0) {
    // What is left of the limit: with a start of 10, a duration of 5 and a position of 12 seconds,
    // 10 + 5 - 12 = 3, so 3000 ms are armed.
    timers_->arm(LinkTimerKind::kMediaLimit, clip.clipId,
                 static_cast<int>((clip.startTime + clip.subtitleDuration - position) * 1000));
  }
  if (AnimationOf(clip) > 0) post(BookNotification::kAnimationStarted, AnimationOf(clip));
  if (LinkRendition* rendition = pendingSubtitles(clip.clipId)) followFrom(*rendition, clip, position);
  invalidateClip(clip);
}

// The clip stays in pendingSubtitles_, which is how resume() finds the rendition again and picks
// up the following.
void LinkMediaLayer::pause(MediaRendition* record) {
  if (owner() == nullptr) return;
  ManagerLock lock(manager());
  if (!lock.first) return;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    if (p->clip() != record && p->clip()->clipId != record->clipId) continue;
    p->Pause();
    MediaRendition& clip = *p->clip();
    LinkRendition* rendition = pendingSubtitles(clip.clipId);
    if (rendition != nullptr && rendition->currentSubtitle >= 0) {
      // The entry is fetched before the index is reset, since its animation still has to be ended
      // afterwards.
      const MediaSubtitleInfo* entry = rendition->getSubtitle(rendition->currentSubtitle);
      rendition->currentSubtitle = rendition->subtitleCursor = -1;
      if (entry != nullptr && entry->animationDuration == 1 && entry->animation > 0)
        post(BookNotification::kAnimationEnded, entry->animation);
      invalidateClip(clip);
    }
    if (AnimationOf(clip) > 0) post(BookNotification::kAnimationEnded, AnimationOf(clip));
    return;
  }
}

void LinkMediaLayer::redrawClip(const MediaRendition* record) {
  if (record == nullptr || layer_.showCount() <= 0 || !bookOpen() || pageTurning() || owner() == nullptr) return;
  CStickerAnimationManager* stickers = layer_.stickerManager();
  ManagerLock lock(manager());
  if (!lock.first) return;
  for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
    // The order of these tests matters: the record's page is read only once a live player is known
    // to hold the record.
    if (p->clip() != record || !book()->Navigation().IsPageVisible(record->page) || !p->IsInPage(-1)) continue;
    if (stickers != nullptr) stickers->Redraw(clipWindowRect(*record));
    return;
  }
}

void LinkMediaLayer::animationStarted(int number) {
  if (number <= 0 || !bookOpen()) return;
  CPDFBook& b = *book();
  const auto [first, last] = b.Navigation().GetVisiblePageRange();
  // Pages count from 1, so a first page below 1 means there is nothing to search. The first
  // visible page with the annotation settles it, even if its action is no rendition.
  for (int page = first; page >= 1 && page <= last; ++page) {
    Annot* annot = b.Actions().FindAnnotByRef(number, -1, page);
    if (annot == nullptr) continue;
    LinkAction* action = annot->getAdditionalAction();
    if (action != nullptr && action->getKind() == LinkActionKind::Rendition) {
      auto* rendition = static_cast<LinkRendition*>(action);
      // Drops an entry left from an earlier click, so the clip is read from its first subtitle.
      if (rendition->getNumSubtitles() > 0) rendition->currentSubtitle = -1;
      b.Actions().ExecuteAction(action, annot);
    }
    return;
  }
}

bool LinkMediaLayer::OnContextMenu(QPoint client, int annotNumber, bool screen, LinkRendition* rendition) {
  // Cleared at the start so that the media menu's commands cannot act on the annotation of an
  // earlier click.
  menuMediaAnnot_ = 0;
  if (!screen || owner() == nullptr) return false;
  menuMediaAnnot_ = annotNumber;
  const QPoint global = owner()->clientToGlobal(client);
  {
    ManagerLock lock(manager());
    if (lock.first) {
      for (IMediaPlayer* p = manager().First(owner()); p != nullptr; p = manager().Next()) {
        // A player's own menu takes precedence; the resource menu is shown only if no player of
        // this clip handled the click.
        if (p->clip()->clipId == annotNumber && p->OnContextMenu(global.x(), global.y())) return true;
      }
    }
  }
  if (rendition == nullptr) return false;
  QWidget* frame = owner()->widget() != nullptr ? owner()->widget()->window() : nullptr;
  trackPopupMenuFromResource(frame, kMediaMenu, global.x(), global.y());
  return true;
}

void LinkMediaLayer::BeforeLinkAction(LinkAction* action, int page, QPointF pagePoint, bool shift) {
  if (action == nullptr) return;
  if (action->getKind() == LinkActionKind::Sound && autoPlaying()) {
    const int entry = takePlayingEntry();
    autoPlayPage_ = page;
    if (entry > 0) send(BookNotification::kAnimationEnded, entry);
    buildAutoPlayList();
    if (!book()->Navigation().IsPageVisible(page)) book()->Navigation().TurnToPage(page);
    autoPlayIndex_ = 0;
    return;
  }
  if (action->getKind() != LinkActionKind::Rendition) return;
  auto* rendition = static_cast<LinkRendition*>(action);
  if (rendition->getNumSubtitles() == 0) return;
  // If this rendition is still being followed, the animation of its current entry must end now,
  // because the index that leads to it is overwritten below.
  if (pendingSubtitles(rendition->getRendition().clipId) == rendition) {
    if (const MediaSubtitleInfo* entry = rendition->getSubtitle(rendition->currentSubtitle)) {
      if (entry->animationDuration == 1 && entry->animation > 0)
        send(BookNotification::kAnimationEnded, entry->animation);
    }
  }
  // With -1, play() follows from the first entry. Shift keeps it that way, and so does a click
  // outside the points of all entries.
  rendition->currentSubtitle = -1;
  if (shift) return;
  for (int i = 0; i < rendition->getNumSubtitles(); ++i) {
    const MediaSubtitleInfo& entry = *rendition->getSubtitle(i);
    std::vector<QPointF> points;
    for (const DPoint& p : entry.points) points.emplace_back(p.x, p.y);
    // Where entries overlap, the first in list order wins.
    if (PointInQuadPoints(points, pagePoint.x(), pagePoint.y())) {
      rendition->currentSubtitle = i;
      break;
    }
  }
}

void LinkMediaLayer::fullScreenStarted() {
  if (!bookOpen()) return;
  book()->Navigation().GoToPage(book()->Navigation().CurrentPage(), true);
}

void LinkMediaLayer::fullScreenEnded(int clipId) {
  if (clipId > 0) endClip(BookNotification::kAnimationEnded, clipId, nullptr);
  if (!bookOpen()) return;
  book()->Navigation().GoToPage(book()->Navigation().CurrentPage(), true);
  // The players ended when leaving fullscreen began, so no clip's end will move auto-play on. The
  // list is rebuilt for the current page and a step is posted to start it again.
  if (autoPlaying()) {
    autoPlayPage_ = book()->Navigation().CurrentPage();
    buildAutoPlayList();
    post(BookNotification::kTimedLinkStep, autoPlayPage_);
  }
}

//----- Commands

void LinkMediaLayer::registerCommands() {
  using velto::platform::CommandId;
  using velto::platform::CommandUpdate;
  layer_.on(kAutoPlay, [this](CommandId) {
    if (!bookOpen() || book()->GetViewMode() == 0) return;
    // One command does both jobs: it starts auto-play, or, when it already runs, resumes the last
    // clip if a player still holds it.
    if (!autoPlaying()) {
      startAutoPlay();
    } else if (lastClip_ != nullptr && liveRecord(lastClip_)) {
      resume(lastClip_);
    }
  });
  layer_.onUpdate(kAutoPlay, [this](CommandUpdate& u) {
    u.enable(bookOpen() && book()->GetViewMode() != 0);
    u.setChecked(autoPlaying());
  });
  layer_.on(kAutoPlayPause, [this](CommandId) {
    // lastClip_ may point to a record that went with its page, so liveRecord() has to come before
    // pause() reads it.
    if (autoPlaying() && lastClip_ != nullptr && liveRecord(lastClip_)) pause(lastClip_);
  });
  layer_.on(kAutoPlayResume, [this](CommandId) {
    if (autoPlaying() && lastClip_ != nullptr && liveRecord(lastClip_)) resume(lastClip_);
  });
  layer_.on(kAutoPlayStop, [this](CommandId) { stopAutoPlay(); });
  layer_.on(kMediaResume, [this](CommandId) {
    if (menuMediaAnnot_ <= 0 || !bookOpen()) return;
    // The annotation is looked up again by number, because it may have gone since the menu was
    // opened.
    Annot* annot = book()->Actions().FindAnnotByRef(menuMediaAnnot_, -1, 0);
    LinkAction* action = annot != nullptr ? annot->getAdditionalAction() : nullptr;
    if (action == nullptr || action->getKind() != LinkActionKind::Rendition) return;
    // The action is run as a whole, without the entry an earlier click had chosen.
    static_cast<LinkRendition*>(action)->currentSubtitle = -1;
    book()->Actions().ExecuteAction(action, annot);
  });
  layer_.onUpdate(kMediaResume, [this](CommandUpdate& u) { u.enable(menuMediaAnnot_ > 0); });
  // Stop ends the clip whether it plays or is paused, through the window like any other ending animation.
  layer_.on(kMediaStop, [this](CommandId) {
    if (menuMediaAnnot_ > 0) send(BookNotification::kAnimationEnded, menuMediaAnnot_);
  });
  // Stop is enabled while any player holds the clip, paused or not; if the lock is not obtained
  // the walk does not start and the command is disabled.
  layer_.onUpdate(kMediaStop, [this](CommandUpdate& u) {
    bool playing = false;
    if (owner() != nullptr && menuMediaAnnot_ > 0) {
      ManagerLock lock(manager());
      for (IMediaPlayer* p = lock.first ? manager().First(owner()) : nullptr; p != nullptr && !playing;
           p = manager().Next())
        playing = p->clip()->clipId == menuMediaAnnot_;
    }
    u.enable(playing);
  });
}
