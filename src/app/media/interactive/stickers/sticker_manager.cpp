/*
 * Keeps one player for each sticker it has taken over, drives the players by window timers and
 * draws them over the page. Init binds a window and a book and takes the objects already read;
 * LoadPage and LoadReadPages add those of further pages. Paint keeps a copy of the page before the
 * stickers go on it, and Redraw composes moving stickers over that copy without painting the page
 * again. players_, order_ and timers_ share the object number as key and have to change together.
 */
#include "app/media/interactive/stickers/sticker_manager.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>

#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"

namespace {

constexpr const char* kStickerStampName = "Velto_Sticker_Stamp";

}  // namespace

CStickerAnimationManager::CStickerAnimationManager(PageWindow* owner, CPDFBook* book) { Init(owner, book); }

CStickerAnimationManager::~CStickerAnimationManager() { Clear(); }

bool CStickerAnimationManager::IsSticker(const CVeltoAnnotation& object) const {
  const auto* stamp = dynamic_cast<const CVeltoStampAnnot*>(&object);
  if (stamp == nullptr || stamp->stampName != kStickerStampName) return false;
  // The program's own books read such stamps as stickers; the manager draws them once it has a player, so the
  // draws-itself mark alone does not survive a second binding.
  return stamp->dragPiece || stamp->drawsItself || (book_ && book_->GetBookType() == QLatin1String(book_type::kReader));
}

void CStickerAnimationManager::Init(PageWindow* owner, CPDFBook* book) {
  // The old players go before owner_ and book_ change, as they were made with the previous ones.
  Clear();
  ++generation_;
  owner_ = owner;
  book_ = book;
  nextTimer_ = kFirstTimer;
  lastRedraw_ = std::chrono::steady_clock::now();
  cached_ = {};
  background_ = QImage();
  composed_ = QImage();
  // A missing or closed book leaves the manager bound but empty.
  if (book_ == nullptr || !book_->IsOpen() || book_->GetAnnotManager() == nullptr) return;
  CVeltoAnnotManager& annotations = *book_->GetAnnotManager();
  for (int i = 0; i < annotations.GetCount(); ++i) {
    CVeltoAnnotation* object = annotations.GetAt(i);
    if (object == nullptr) continue;
    // Any object marks its page, sticker or not, so LoadPage won't go through that page again.
    loadedPages_.insert(object->page);
    if (IsSticker(*object)) GetOrCreatePlayer(*object);
  }
}

void CStickerAnimationManager::Clear() {
  // Each player kills its own timer as it goes.
  players_.clear();
  order_.clear();
  timers_.clear();
  loadedPages_.clear();
  // Makes Redraw return early until the next Paint has kept a page again.
  cached_.page = -1;
}

CStickerAnimationPlayer* CStickerAnimationManager::GetOrCreatePlayer(const CVeltoAnnotation& object) {
  if (CStickerAnimationPlayer* existing = Find(object.objectNumber)) return existing;
  const auto* stamp = dynamic_cast<const CVeltoStampAnnot*>(&object);
  // The object number is the key of all three containers, so an object without one gets no player.
  if (stamp == nullptr || object.objectNumber == 0) return nullptr;
  // Counted up before use: the first player gets kFirstTimer + 1, and an id isn't given out twice
  // until Init starts over.
  const int timer = ++nextTimer_;
  auto player = std::make_unique<CStickerAnimationPlayer>(owner_, book_, stamp, timer);
  CStickerAnimationPlayer* made = player.get();
  players_[object.objectNumber] = std::move(player);
  order_.push_back(object.objectNumber);
  timers_[timer] = object.objectNumber;
  // The manager draws the sticker from now on.
  const_cast<CVeltoAnnotation&>(object).drawsItself = false;
  // The kept page may still show the sticker as it drew itself; this makes the next Paint copy the
  // whole page.
  cached_.page = -1;
  return made;
}

CStickerAnimationPlayer* CStickerAnimationManager::Find(std::uint32_t key) const {
  const auto it = players_.find(key);
  return it == players_.end() ? nullptr : it->second.get();
}

CStickerAnimationPlayer* CStickerAnimationManager::FindByTimer(int id) const {
  const auto it = timers_.find(id);
  return it == timers_.end() ? nullptr : Find(it->second);
}

void CStickerAnimationManager::Add(std::unique_ptr<CStickerAnimationPlayer> player, std::uint32_t key) {
  if (!player) return;
  const int type = player->type;
  // Has to come before the search, or a replaced key would stand in order_ twice. The replaced
  // player is destroyed here.
  Remove(key);
  // Puts the player before the first one of a lower type, behind those of its own: adding type 2
  // to 3, 2, 1 gives 3, 2, 2, 1.
  auto at = std::find_if(order_.begin(), order_.end(), [&](std::uint32_t k) { return Find(k)->type < type; });
  order_.insert(at, key);
  const int timer = ++nextTimer_;
  player->SetTimerId(timer);
  timers_[timer] = key;
  players_[key] = std::move(player);
  cached_.page = -1;
}

// Hands the player to the caller, or null for an unknown key; a caller that ignores the result
// destroys it.
std::unique_ptr<CStickerAnimationPlayer> CStickerAnimationManager::Remove(std::uint32_t key) {
  const auto it = players_.find(key);
  if (it == players_.end()) return nullptr;
  std::unique_ptr<CStickerAnimationPlayer> player = std::move(it->second);
  players_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  std::erase_if(timers_, [&](const auto& entry) { return entry.second == key; });
  cached_.page = -1;
  return player;
}

// A copy of the list in drawing order. The pointers last until their player is removed or replaced
// or the manager is cleared.
std::vector<CStickerAnimationPlayer*> CStickerAnimationManager::Players() const {
  std::vector<CStickerAnimationPlayer*> list;
  list.reserve(order_.size());
  for (std::uint32_t key : order_) list.push_back(Find(key));
  return list;
}

void CStickerAnimationManager::DropOrphans() {
  if (book_ == nullptr) return;
  // Collected first, because Remove changes order_ during the loop.
  std::vector<std::uint32_t> gone;
  for (std::uint32_t key : order_) {
    // A sticker read anew (an import reads every object again) draws itself until a player of its own takes it.
    if (Find(key)->IsOrphan()) gone.push_back(key);
  }
  for (std::uint32_t key : gone) {
    std::unique_ptr<CStickerAnimationPlayer> player = Remove(key);
    // Forgetting the page lets the next LoadPage visit it again and give the newly read objects
    // players.
    loadedPages_.erase(player->Page());
  }
}

int CStickerAnimationManager::LoadPage(int page) {
  if (book_ == nullptr || !book_->IsOpen()) return 0;
  // Runs before the test below because it can unmark this very page.
  DropOrphans();
  if (loadedPages_.count(page) > 0) return 0;
  loadedPages_.insert(page);
  CVeltoAnnotManager* annotations = book_->GetAnnotManager();
  if (annotations == nullptr) return 0;
  const int before = annotations->GetCount();
  book_->Annotations().LoadPageAnnotations(page);
  bool others = false;
  int made = 0;
  // Goes through all objects, not just the new ones, since a sticker of this page may have been
  // read earlier without getting a player.
  for (int i = 0; i < annotations->GetCount(); ++i) {
    CVeltoAnnotation* object = annotations->GetAt(i);
    if (object == nullptr || object->page != page) continue;
    if (IsSticker(*object)) {
      if (Find(object->objectNumber) == nullptr && GetOrCreatePlayer(*object)) ++made;
    } else if (i >= before && !object->toggleLayer) {
      others = true;
    }
  }
  // Tells the window about ordinary annotations that came in with the stickers.
  if (others && owner_) owner_->postNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kAdded));
  return made;
}

// Takes pages already read at once and queues the rest from the first unread one: for 4 to 7 with
// 5 and 7 unread, 4 and 6 are loaded and 5 to 7 queued. Unread pages stay unmarked, so a later
// call picks them up.
void CStickerAnimationManager::LoadReadPages(int first, int last) {
  if (book_ == nullptr || !book_->IsOpen() || first < 1) return;
  DropOrphans();
  int unread = 0;
  for (int page = first; page <= last; ++page) {
    if (loadedPages_.count(page) > 0) continue;
    if (book_->Annotations().HasReadPageAnnotations(page)) {
      LoadPage(page);
    } else if (unread == 0) {
      unread = page;
    }
  }
  if (unread > 0) book_->Annotations().QueuePageAnnotationReading(unread, last);
}

// Needs a non-null book_, which the callers check.
bool CStickerAnimationManager::PageVisible(int page) const {
  const auto [first, last] = book_->Navigation().GetVisiblePageRange();
  return page >= first && page <= last && first >= 1;
}

// Mode 1 plays while the player's page is the current one, mode 2 while it is visible. Players
// with another mode that were started elsewhere are left running.
int CStickerAnimationManager::UpdateAutoPlay() {
  if (book_ == nullptr || !book_->IsOpen()) return 0;
  const int current = book_->Navigation().CurrentPage();
  int changed = 0;
  for (CStickerAnimationPlayer* player : Players()) {
    if (player->type <= 0) continue;
    const bool follows =
        (player->autoPlay == 1 && player->Page() == current) || (player->autoPlay == 2 && PageVisible(player->Page()));
    if (player->state != sticker_state::kIdle) {
      if ((player->autoPlay == 1 || player->autoPlay == 2) && !follows) {
        player->Stop();
        ++changed;
      }
    } else if (follows) {
      player->Start();
      ++changed;
    }
  }
  return changed;
}

void CStickerAnimationManager::DrawPlayers(QPainter& painter) {
  if (book_ == nullptr || !book_->IsOpen()) return;
  CStickerAnimationPlayer* dragged = nullptr;
  for (CStickerAnimationPlayer* player : Players()) {
    if (!PageVisible(player->Page())) continue;
    if (player->state == sticker_state::kDragged) {
      dragged = player;
      continue;
    }
    player->Draw(painter);
  }
  // Drawn last so that the dragged piece lies over all other stickers.
  if (dragged) dragged->Draw(painter);
}

CStickerAnimationManager::ViewState CStickerAnimationManager::CurrentState() const {
  ViewState state;
  if (owner_ == nullptr || book_ == nullptr) return state;
  state.client = QRect(QPoint(0, 0), owner_->clientSize());
  int page = -1;
  state.pageRect = book_->Coords().WindowRectToPageRect(state.client, &page);
  state.mode = book_->GetViewMode();
  state.page = book_->Navigation().CurrentPage();
  return state;
}

// Scrolling or zooming changes the page rectangle, so equal states mean the kept page still
// matches the window.
bool CStickerAnimationManager::SameState(const ViewState& a, const ViewState& b) {
  return a.client == b.client && a.mode == b.mode && a.page == b.page && a.pageRect.page == b.pageRect.page &&
         a.pageRect.x1 == b.pageRect.x1 && a.pageRect.y1 == b.pageRect.y1 && a.pageRect.x2 == b.pageRect.x2 &&
         a.pageRect.y2 == b.pageRect.y2;
}

int CStickerAnimationManager::Paint(QPainter& painter, const QRect& clip) {
  if (owner_ == nullptr || book_ == nullptr || !book_->IsOpen()) return 0;
  DropOrphans();
  const ViewState state = CurrentState();
  if (!state.client.isEmpty()) {
    const auto* device = dynamic_cast<const QImage*>(painter.device());
    // Just an image of the full client size can serve as the kept page; on other devices the
    // stickers are drawn and nothing is kept.
    if (device != nullptr && device->size() == state.client.size()) {
      // The page as painted so far: all of it after a change of the view, else the part this paint drew. Without
      // stickers nothing is composed over it, so nothing is kept.
      if (order_.empty()) {
        background_ = QImage();
      } else if (!SameState(state, cached_) || background_.size() != device->size()) {
        if (background_.size() != device->size() || background_.format() != device->format()) {
          background_ = device->copy();
        } else {
          QPainter keep(&background_);
          // Source mode replaces the old pixels, alpha included, instead of blending over them.
          keep.setCompositionMode(QPainter::CompositionMode_Source);
          keep.drawImage(QPoint(0, 0), *device);
        }
      } else {
        QPainter keep(&background_);
        keep.drawImage(clip, *device, clip);
      }
      // Set even when background_ was emptied; Redraw then stops at its size test.
      cached_ = state;
    }
    // Must follow the copying above, or the stickers would become part of the kept page and leave
    // traces when they move.
    DrawPlayers(painter);
  }
  return UpdateAutoPlay();
}

QRect CStickerAnimationManager::AreaOf(CStickerAnimationPlayer& player) const {
  QRect bounds = player.GetBounds();
  // The bounds don't include the drag's shift, so it is added here.
  if (player.state == sticker_state::kDragged) bounds.translate(player.dragOffset);
  return bounds.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void CStickerAnimationManager::Redraw(std::optional<QRect> area) {
  // Set before the early returns, so a hidden window is also tried no more often than the interval
  // allows.
  lastRedraw_ = std::chrono::steady_clock::now();
  if (owner_ == nullptr || book_ == nullptr || !book_->IsOpen()) return;
  QWidget* window = owner_->widget();
  if (window == nullptr || !window->isVisible() || book_->PageTurn().Tool() != nullptr) return;
  // After a change of view the kept page is out of date, and nothing is shown until Paint renews
  // it.
  if (cached_.page < 0 || cached_.client.isEmpty() || !SameState(CurrentState(), cached_)) return;
  if (background_.size() != cached_.client.size()) return;
  std::vector<QRect> areas;
  for (CStickerAnimationPlayer* player : Players()) {
    if (PageVisible(player->Page())) areas.push_back(AreaOf(*player));
  }
  // The players' areas cover where they are now; the extra one lets a caller clear a spot that a
  // sticker has left.
  if (area && !area->isEmpty()) areas.push_back(*area);
  // Only the areas presented are composed: the page as last painted, and the stickers over it.
  if (composed_.size() != background_.size() || composed_.format() != background_.format())
    composed_ = QImage(background_.size(), background_.format());
  QRegion dirty;
  for (const QRect& r : areas) dirty += r.intersected(composed_.rect());
  {
    // The inner block ends the painter before the image is presented.
    QPainter painter(&composed_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : dirty) painter.drawImage(r, background_, r);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Without the clip, stickers would be drawn again over pixels not restored above, and
    // translucent ones would grow denser.
    painter.setClipRegion(dirty);
    DrawPlayers(painter);
  }
  ++redraws_;
  owner_->presentAreas(composed_, areas);
}

bool CStickerAnimationManager::OnTimer(int id) {
  if (id < kFirstTimer || id > kLastTimer || book_ == nullptr || !book_->IsOpen()) return false;
  if (CStickerAnimationPlayer* player = FindByTimer(id)) {
    player->Step();
  } else if (owner_) {
    // The player is gone but its timer still fires, so the timer is stopped.
    owner_->stopWindowTimer(id);
  }
  // Each player steps on its own timer, while one redraw shows them all; the interval keeps many
  // timers from causing a redraw each.
  if (std::chrono::steady_clock::now() - lastRedraw_ > kRedrawInterval) Redraw();
  return true;
}

// Players stay in place, and one whose autoplay condition holds gets Start again at the next
// Paint.
void CStickerAnimationManager::StopAll() {
  for (CStickerAnimationPlayer* player : Players()) {
    if (player->state != sticker_state::kIdle) player->Stop();
  }
}
