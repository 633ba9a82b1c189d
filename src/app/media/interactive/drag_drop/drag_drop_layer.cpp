/*
 * Lets the reader drag exercise pieces onto drop zones, and puts pages of such exercises back to
 * their start. A press finds the piece and either creates a dragger or toggles the animation;
 * moves feed the dragger; the release copies its results, ends it, and edits the page's entries
 * inside an edit scope. A piece exists as annotation object, list entry and sticker player, joined
 * by the object number, and a drop has to keep the three in step. Resets and animations arrive as
 * book notifications. Without a sticker manager the handlers leave the exercises alone.
 */
#include "app/media/interactive/drag_drop/drag_drop_layer.h"

#include <QWidget>
#include <algorithm>
#include <charconv>
#include <string>

#include "app/media/interactive/drag_drop/annotation_dragger.h"
#include "app/media/interactive/drag_drop/drop_placement.h"
#include "app/media/interactive/stickers/sticker_keys.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "toolkit/core/cursor/wait_cursor.h"

namespace {

// A missing entry and an empty one both give an empty string, so callers test just for empty.
std::string NameOf(CPDFAnnotList& list, int i, std::string_view key) {
  const std::optional<GString> value = list.GetNameEntry(i, key);
  return value ? std::string(value->view()) : std::string();
}

// The corners are put in order, since an entry may store them either way round and the containment
// test for zones relies on it.
DRect EntryRect(CPDFAnnotList& list, int i) {
  DRect r;
  list.GetRect(i, r.x1, r.y1, r.x2, r.y2, false);
  DRectNormalize(r);
  return r;
}

// Moves the piece, its drawn shape and its entry i by (dx, dy) page points.
void OffsetPiece(CVeltoStampAnnot& piece, CPDFAnnotList& list, int i, double dx, double dy) {
  DRectOffset(piece.rect, dx, dy);
  DRect shape = piece.GetShapeRect();
  DRectOffset(shape, dx, dy);
  piece.SetShapeRect(shape.x1, shape.y1, shape.x2, shape.y2);
  list.OffsetPoints(i, dx, dy);
}

}  // namespace

// Replaces the number after the first '#': "a#2" with delta 1 gives "a#3", and a negative delta
// gives "a#0" whatever the number was. Without '#' the value comes back unchanged. Text that is no
// number counts as 0, so "a#x" with delta 1 gives "a#1". The result stops at 2147483647.
std::string StepValue(std::string_view value, int delta) {
  const int hash = CLayerDragDrop::FindHashSuffix(value);
  if (hash < 0) return std::string(value);
  long long step = 0;
  const std::string_view digits = value.substr(static_cast<std::size_t>(hash) + 1);
  std::from_chars(digits.data(), digits.data() + digits.size(), step);
  step = delta < 0 ? 0 : std::min<long long>(step + delta, 2147483647);
  return std::string(value.substr(0, static_cast<std::size_t>(hash) + 1)) + std::to_string(step);
}

// The commands post a notification instead of resetting at once, so the work is done in
// OnBookNotify. Its argument is the page, with 0 for all pages. In the lambdas this-> is needed,
// as the constructor's parameter hides the method book().
CLayerDragDrop::CLayerDragDrop(CPDFBook* book, PageWindow* owner) : CLayerBase(kName, book, owner) {
  on(drag_drop_command::kResetPage, [this](int) {
    if (bookView() && this->book())
      bookView()->PostNotify(BookNotification::kResetExercises, this->book()->Navigation().CurrentPage());
  });
  on(drag_drop_command::kResetAllPages, [this](int) {
    if (bookView()) bookView()->PostNotify(BookNotification::kResetExercises, 0);
  });
  onUpdate(drag_drop_command::kResetPage, [](velto::platform::CommandUpdate& update) { update.enable(true); });
  onUpdate(drag_drop_command::kResetAllPages, [](velto::platform::CommandUpdate& update) { update.enable(true); });
}

CLayerDragDrop::~CLayerDragDrop() { stickerManager_ = nullptr; }

bool CLayerDragDrop::BookOpen() const { return book() != nullptr && book()->IsOpen(); }

void CLayerDragDrop::EndDrag() { activeDragger_.reset(); }

// The drag ends before the manager is forgotten, because the dragger's destructor looks up its
// player through the layer's manager in order to stop it.
void CLayerDragDrop::ResetState() {
  EndDrag();
  stickerManager_ = nullptr;
}

void CLayerDragDrop::Attach(CPDFBook* book, PageWindow* owner) {
  CLayerBase::Attach(book, owner);
  EndDrag();
}

int CLayerDragDrop::FindHashSuffix(std::string_view value) {
  const std::size_t at = value.find('#');
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Gives the first zone in list order with this id, or -1. A capacity below 1 means no limit;
// otherwise a zone with capacity 2 is passed over once its count is 2. With a rectangle, its
// centre has to lie in the zone, however much of the rest sticks out; a null rectangle accepts the
// zone anywhere on the page. The page must be selected in the list.
int CLayerDragDrop::FindDropTarget(CPDFAnnotList& list, std::string_view id, const DRect* rect) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!IsExerciseKind(list, i, "Drop")) continue;
    const int capacity = list.GetIntEntryOr(i, sticker_key::kCapacity, 0);
    if (capacity >= 1 && list.GetIntEntryOr(i, sticker_key::kNumDropped, 0) >= capacity) continue;
    if (NameOf(list, i, sticker_key::kId) != id) continue;
    if (rect) {
      const DRect zone = EntryRect(list, i);
      if (!zone.Contains((rect->x1 + rect->x2) / 2, (rect->y1 + rect->y2) / 2)) continue;
    }
    return i;
  }
  return -1;
}

// Searches from the last annotation to the first, so the later one wins where two overlap.
// Read-only pieces and pieces whose sticker is hidden or not loaded cannot be hit. Callers check
// the book and the sticker manager first, as both are used here untested.
CVeltoStampAnnot* CLayerDragDrop::PieceAt(QPoint point) const {
  CVeltoAnnotManager* manager = book()->GetAnnotManager();
  if (manager == nullptr) return nullptr;
  int page = -1;
  book()->Coords().WindowToPagePoint(&page, point);
  if (page < 1) return nullptr;
  for (int i = manager->GetCount() - 1; i >= 0; --i) {
    auto* piece = dynamic_cast<CVeltoStampAnnot*>(manager->GetAt(i));
    if (piece == nullptr || !piece->dragPiece || piece->page != page || (piece->flags & annot_flag::kReadOnly))
      continue;
    CStickerAnimationPlayer* player = stickerManager_->Find(piece->objectNumber);
    if (player == nullptr || player->hidden) continue;
    // The hit test comes after this, so that the piece carries the turn its sticker currently
    // rests at.
    piece->pieceAngle = player->restRotation;
    if (piece->HitTest(book()->GetAnnotationContext(), point) >= 0) return piece;
  }
  return nullptr;
}

// A page of 0 or less accepts the piece on whatever page it is. Null when the number belongs to no
// drag piece.
CVeltoStampAnnot* CLayerDragDrop::PieceOf(int page, int objectNumber) const {
  CVeltoAnnotManager* manager = book()->GetAnnotManager();
  const int index = manager ? manager->FindByObjNum(static_cast<std::uint32_t>(objectNumber)) : -1;
  auto* piece = index >= 0 ? dynamic_cast<CVeltoStampAnnot*>(manager->GetAt(index)) : nullptr;
  return piece && piece->dragPiece && (page <= 0 || piece->page == page) ? piece : nullptr;
}

void CLayerDragDrop::Redraw(const QRect& area) {
  if (stickerManager_) stickerManager_->Redraw(area);
}

// The area is taken before the state changes, so what the sticker covered until now is redrawn. A
// sticker whose type is 0 or less can be stopped but not started.
void CLayerDragDrop::ToggleAnimation(CVeltoStampAnnot& piece) {
  CStickerAnimationPlayer* player = stickerManager_->Find(piece.objectNumber);
  if (player == nullptr) return;
  const QRect area = stickerManager_->AreaOf(*player);
  if (player->state != sticker_state::kIdle) {
    player->Stop();
  } else if (player->type > 0) {
    player->Start();
  }
  Redraw(area);
}

bool CLayerDragDrop::OnLButtonDown(const ViewMouse& mouse) {
  if (!BookOpen()) return true;
  if (stickerManager_ == nullptr) return false;
  CVeltoStampAnnot* piece = PieceAt(mouse.point);
  if (piece == nullptr) return false;
  bool draggable = !(piece->flags & annot_flag::kLocked);
  CPDFAnnotList* list = book()->GetAnnotList();
  if (ScopedPageSelection selection(draggable ? list : nullptr, piece->page); selection) {
    const int i = list->FindByObjNum(static_cast<int>(piece->objectNumber));
    const std::string target = i >= 0 ? NameOf(*list, i, sticker_key::kTarget) : std::string();
    if (!target.empty()) {
      const DRect rect = OrderedDRect(piece->GetRect());
      const int home = FindDropTarget(*list, target, &rect);
      // A piece with a target stays put when no zone of that name has room, or when it already
      // lies in such a zone that aligns its pieces. The press then toggles the animation, as it
      // does for a locked piece.
      if (FindDropTarget(*list, target, nullptr) < 0 ||
          (home >= 0 && AlignFromName(NameOf(*list, home, sticker_key::kAlign)) != DropAlign::kNone)) {
        draggable = false;
      }
    }
  }
  if (draggable) {
    // The capture comes first: moves and the release treat a drag without it as cancelled, and the
    // dragger's destructor gives it back.
    owner()->captureMouse();
    activeDragger_ = std::make_unique<CAnnotationDragger>(*this, *piece, mouse.point);
  } else {
    ToggleAnimation(*piece);
  }
  return true;
}

bool CLayerDragDrop::OnMouseMove(const ViewMouse& mouse) {
  if (!BookOpen() || stickerManager_ == nullptr) return false;
  if (activeDragger_) {
    // When the capture was lost during the drag, the drag ends without a drop and the document
    // stays as it was.
    if (owner()->hasMouseCapture()) {
      activeDragger_->OnChangedRect(mouse.point);
    } else {
      EndDrag();
    }
    return true;
  }
  if (PieceAt(mouse.point) == nullptr) return false;
  book()->PageTurn().SetCursor(BookCursor::kSystemHand);
  return true;
}

// Collects the pieces whose source name equals the given one. Entries without a drag piece object
// on this page are left out, so the result can be shorter than the number of matching entries.
std::vector<CVeltoStampAnnot*> CLayerDragDrop::PiecesWithSource(CPDFAnnotList& list, int page,
                                                                std::string_view source) const {
  std::vector<CVeltoStampAnnot*> pieces;
  for (int k = 0; k < list.GetCount(); ++k) {
    if (!IsExerciseKind(list, k, "Drag") || NameOf(list, k, sticker_key::kSource) != source) continue;
    if (CVeltoStampAnnot* piece = PieceOf(page, list.GetRef(k).num)) pieces.push_back(piece);
  }
  return pieces;
}

// Puts the piece into the zone and returns the number of changes, which is at least 1. Passing the
// piece's present zone as from keeps the drop count, while -1 makes the piece count as new. The
// piece's rectangle is still the one from before the drag; the dragged distance comes separately
// as ddx and ddy, in page points.
int CLayerDragDrop::PlaceDrop(CPDFAnnotList& list, CVeltoStampAnnot& piece, int i, int zone, int from,
                              const std::vector<CVeltoStampAnnot*>& occupants, double ddx, double ddy) {
  int changes = 0;
  // The placement gets the count from before this piece: with 2 pieces in the zone, 3 is stored
  // but drop.dropped is 2.
  const int dropped = list.GetIntEntryOr(zone, sticker_key::kNumDropped, 0);
  if (zone != from) {
    list.SetDropCount(zone, dropped + 1);
    ++changes;
  }
  DropPlacement drop;
  drop.zone = EntryRect(list, zone);
  drop.piece = OrderedDRect(piece.GetRect());
  drop.align = AlignFromName(NameOf(list, zone, sticker_key::kAlign));
  drop.fit = FitFromName(NameOf(list, zone, sticker_key::kFit));
  drop.pageRotation = book()->GetPageRotation(piece.page);
  drop.dropped = dropped;
  drop.ddx = ddx;
  drop.ddy = ddy;
  drop.random = [this] { return NextRandom(); };
  for (const CVeltoStampAnnot* other : occupants) {
    if (other != &piece) drop.occupants.push_back(OrderedDRect(other->GetRect()));
  }
  if (CStickerAnimationPlayer* player = stickerManager_->Find(piece.objectNumber)) {
    player->restRotation = list.GetIntEntryOr(zone, sticker_key::kRotate, 0);
    piece.pieceAngle = player->restRotation;
  }
  const PlacedPiece placed = PlacePiece(drop);
  const DRect& r = placed.rect;
  // A new size replaces the rectangle outright and releases the appearance first. With the size
  // kept, the piece is shifted by the difference of the left and top values, so its points move
  // along: from x1 100 to 120 is a shift of 20.
  if (placed.resized) {
    piece.ReleaseAppearance(&book()->GetAnnotationContext());
    piece.rect = OrderedDRect(r);
    piece.SetShapeRect(r.x1, r.y1, r.x2, r.y2);
    list.SetRect(i, false, r.x1, r.y1, r.x2, r.y2);
  } else {
    const double dx = r.x1 - drop.piece.x1, dy = r.y1 - drop.piece.y1;
    if (dx != 0 || dy != 0) OffsetPiece(piece, list, i, dx, dy);
  }
  return changes + 1;
}

void CLayerDragDrop::AfterChange() {
  book()->Actions().InvalidateChangedAnnots();
  book()->Annotations().MarkChanged();
}

bool CLayerDragDrop::OnLButtonUp(const ViewMouse& mouse) {
  (void)mouse;
  if (!BookOpen()) return true;
  if (stickerManager_ == nullptr || !activeDragger_) return false;
  if (!owner()->hasMouseCapture()) {
    EndDrag();
    return true;
  }
  CAnnotationDragger& dragger = *activeDragger_;
  // The dragger's results are copied here because EndDrag destroys it before they are used.
  const std::uint32_t key = dragger.Key();
  const int page = dragger.Page();
  const bool started = dragger.Started();
  const bool wasAnimating = dragger.WasAnimating();
  const QPoint end = dragger.End();
  const int dx = started ? dragger.Dx() : 0, dy = started ? dragger.Dy() : 0;
  QRect area;
  // Measured while the player still shows the dragged pose, as ending the drag stops it. The
  // trail's bounds grow by the pen width plus one pixel: with a width of 3, a trail from x 10 to
  // 60 is redrawn from 7 to 63.
  if (CStickerAnimationPlayer* player = dragger.Player()) {
    area = stickerManager_->AreaOf(*player);
    if (player->pathDraw && player->trail && !player->trail->IsEmpty()) {
      const DRect t = player->trail->GetBounds();
      const int width = static_cast<int>(book()->PointsToPixels(static_cast<float>(player->pathWidth))) + 1;
      area = area.united(QRect(QPoint(static_cast<int>(t.x1), static_cast<int>(t.y1)),
                               QPoint(static_cast<int>(t.x2), static_cast<int>(t.y2)))
                             .adjusted(-width, -width, width, width));
    }
  }
  owner()->releaseMouseCapture();
  EndDrag();
  // Piece and player are looked up afresh by key, and the drop is given up when either has gone.
  CVeltoStampAnnot* piece = PieceOf(page, static_cast<int>(key));
  CStickerAnimationPlayer* player = stickerManager_->Find(key);
  if (piece == nullptr || player == nullptr) return true;
  // A click without a real move toggles the animation: the press already stopped a running one, so
  // only a sticker that was at rest is started.
  if (!started || (dx == 0 && dy == 0)) {
    if (!wasAnimating && player->type > 0) player->Start();
    Redraw(area);
    return true;
  }
  // A distance cannot be converted like a point, so the origin is converted too and subtracted. If
  // (0, 0) maps to (-20, 800) and (30, 10) to (10, 790), the piece moves by (30, -10). The page
  // variable is set again before each call, as the call receives its address.
  int p = page;
  const QPointF moved = book()->Coords().WindowToPagePoint(&p, QPoint(dx, dy));
  p = page;
  const QPointF origin = book()->Coords().WindowToPagePoint(&p, QPoint(0, 0));
  const double ddx = moved.x() - origin.x(), ddy = moved.y() - origin.y();
  p = page;
  const QPointF dropAt = book()->Coords().WindowToPagePoint(&p, end);
  std::vector<int> animations;
  int changes = 0;
  CPDFAnnotList* list = book()->GetAnnotList();
  if (AnnotEditScope selection = book()->Annotations().EditPage(page); selection) {
    const int i = list->FindByObjNum(static_cast<int>(key));
    const std::string target = i >= 0 ? NameOf(*list, i, sticker_key::kTarget) : std::string();
    if (i < 0) {
      // The entry went meanwhile: nothing to change.
    } else if (target.empty()) {
      // A piece without a target is free and stays where it was let go.
      OffsetPiece(*piece, *list, i, ddx, ddy);
      ++changes;
    } else {
      const DRect before = OrderedDRect(piece->GetRect());
      int from = FindDropTarget(*list, target, &before);
      // The zone search tests a rectangle's centre, so this small square makes the release point
      // decide, not the middle of the piece. A release at (200, 300) gives 199 to 201 by 299 to
      // 301, with its centre on the point.
      const DRect square{dropAt.x() - 1, dropAt.y() - 1, dropAt.x() + 1, dropAt.y() + 1};
      int zone = FindDropTarget(*list, target, &square);
      if (zone < 0) {
        // On a miss no entry is touched, so the piece shows at its old place again once the drag
        // pose is gone.
        if (const int fail = list->GetRefEntry(i, sticker_key::kFailAnimation); fail > 0) animations.push_back(fail);
      } else {
        std::string placeTarget = target;
        // Entering another zone moves numbered names on by one step: a target "b#1" becomes "b#2",
        // so the next drag looks for a zone with that id. Names without '#' stay, and a drop back
        // into the same zone changes none of them.
        if (zone != from) {
          const std::string source = NameOf(*list, i, sticker_key::kSource);
          bool pathChanged = false;
          for (std::string_view key : {sticker_key::kTarget, sticker_key::kSource, sticker_key::kPath}) {
            const std::string value = NameOf(*list, i, key);
            if (value.empty() || FindHashSuffix(value) < 0) continue;
            list->SetNameEntry(i, key, StepValue(value, 1));
            ++changes;
            if (key == sticker_key::kPath) pathChanged = true;
          }
          // The frames are rebuilt after the path's name was written, because they are made from
          // the entry.
          if (pathChanged) player->BuildPathFrames(*list, i);
          if (const int a = list->GetRefEntry(zone, sticker_key::kAnimation); a > 0) animations.push_back(a);
          if (const int a = list->GetRefEntry(i, sticker_key::kAnimation); a > 0) animations.push_back(a);
          placeTarget = NameOf(*list, i, sticker_key::kTarget);
          const std::string newSource = NameOf(*list, i, sticker_key::kSource);
          // A stepped source gives the piece a new home. If its source went from "a#0" to "a#1"
          // and a zone "a#1" has room, the piece goes there instead of the zone it was dropped on,
          // and from becomes -1 so that it is counted there.
          if (newSource != source) {
            const int home = FindDropTarget(*list, newSource, nullptr);
            if (home >= 0) {
              zone = home;
              from = -1;
              if (const int a = list->GetRefEntry(home, sticker_key::kAnimation); a > 0)
                owner()->postNotify(BookNotification::kAnimationStarted, a);
            }
          }
        }
        const std::vector<CVeltoStampAnnot*> occupants = PiecesWithSource(*list, page, placeTarget);
        changes += PlaceDrop(*list, *piece, i, zone, from, occupants, ddx, ddy);
        if (FitFromName(NameOf(*list, zone, sticker_key::kFit)) != DropFit::kNone)
          book()->PageDrawing().SetImagesCurrent(false);
      }
    }
  }
  if (wasAnimating) player->Start();
  if (changes > 0) {
    AfterChange();
    if (bookView())
      bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kPropertiesChanged));
  }
  // Sent after the edit scope has closed and the changes were announced, since handlers run inside
  // the call. The player is then looked up once more, and the area covers both its old and its new
  // place.
  for (int animation : animations) owner()->sendNotify(BookNotification::kAnimationStarted, animation);
  if (CStickerAnimationPlayer* shown = stickerManager_->Find(key)) area = area.united(stickerManager_->AreaOf(*shown));
  Redraw(area);
  return true;
}

bool CLayerDragDrop::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (stickerManager_ == nullptr || !BookOpen()) return false;
  switch (code) {
    case BookNotification::kVisibleRange:
      stickerManager_->UpdateAutoPlay();
      return false;
    case BookNotification::kAnimationStarted:
    case BookNotification::kAnimationEnded: {
      // Object numbers are handled as 32 bits here, so a larger number is refused before the cast
      // could turn it into another sticker's key.
      if (arg.number() <= 0 || arg.number() > 0xFFFFFFFFLL) return false;
      // Only a sticker's own animation is this layer's: a clip drawn among the stickers is the link layer's.
      CStickerAnimationPlayer* player = stickerManager_->Find(static_cast<std::uint32_t>(arg.number()));
      // A sticker in the middle of a drag ignores start and stop, which would otherwise take it
      // out of the dragged pose.
      if (player == nullptr || !player->DrawsStamp() || player->state == sticker_state::kDragged) return false;
      const QRect area = stickerManager_->AreaOf(*player);
      if (code == BookNotification::kAnimationStarted) {
        player->Start();
        Redraw(area.united(stickerManager_->AreaOf(*player)));
      } else {
        player->Stop();
        Redraw(area);
      }
      return true;
    }
    case BookNotification::kResetExercises:
      if (arg.number() <= 0) {
        velto::toolkit::WaitCursor wait;
        ResetAllPages();
      } else {
        ResetPage(static_cast<int>(arg.number()));
      }
      // The reset stopped the stickers; the posted visible range comes back to this method and
      // lets the manager update those that play by themselves.
      owner()->postNotify(BookNotification::kVisibleRange, book()->Navigation().CurrentPage());
      return false;
    default:
      return false;
  }
}

bool CLayerDragDrop::OnTimer(int id) { return stickerManager_ != nullptr && stickerManager_->OnTimer(id); }

// Puts the page's exercises back to their start and returns the number of changes. The page's
// stickers are loaded first, as the reset may concern a page not yet shown. Names are reset in a
// first pass and pieces placed in a second, because the placement finds a zone's pieces by the
// source names: a source "a#2" has to be "a#0" again to match the zone "a#0".
int CLayerDragDrop::ResetPage(int page) {
  if (!BookOpen() || stickerManager_ == nullptr) return 0;
  stickerManager_->LoadPage(page);
  CPDFAnnotList* list = book()->GetAnnotList();
  int changes = 0;
  if (AnnotEditScope selection = book()->Annotations().EditPage(page); selection) {
    std::vector<int> zones, pieces;
    for (int i = 0; i < list->GetCount(); ++i) {
      if (IsExerciseKind(*list, i, "Drop")) zones.push_back(i);
      if (IsExerciseKind(*list, i, "Drag")) pieces.push_back(i);
    }
    for (int i : pieces) {
      CStickerAnimationPlayer* player = stickerManager_->Find(static_cast<std::uint32_t>(list->GetRef(i).num));
      bool pathReset = false;
      for (std::string_view key : {sticker_key::kTarget, sticker_key::kSource, sticker_key::kPath}) {
        const std::string value = NameOf(*list, i, key);
        if (FindHashSuffix(value) < 0) continue;
        const std::string reset = StepValue(value, -1);
        // A name already at its start value is not written, so it does not count as a change.
        if (reset == value) continue;
        list->SetNameEntry(i, key, reset);
        ++changes;
        if (key == sticker_key::kPath) pathReset = true;
      }
      if (player) {
        if (pathReset) player->BuildPathFrames(*list, i);
        player->hidden = player->initialHidden;
      }
    }
    for (int z : zones) {
      const std::string id = NameOf(*list, z, sticker_key::kId);
      if (id.empty()) continue;
      // The count is cleared before the pieces go in, as each placement raises it. Three pieces
      // see 0, 1 and 2 as the count before them and leave 3 behind.
      if (list->GetIntEntryOr(z, sticker_key::kNumDropped, 0) != 0) {
        list->SetDropCount(z, 0);
        ++changes;
      }
      const std::vector<CVeltoStampAnnot*> home = PiecesWithSource(*list, page, id);
      for (CVeltoStampAnnot* piece : home) {
        const int i = list->FindByObjNum(static_cast<int>(piece->objectNumber));
        // With from at -1 each piece is counted, and with no distance it is placed from where it
        // lies. The whole list is passed, as PlaceDrop leaves the piece itself out of the
        // occupants.
        if (i >= 0) changes += PlaceDrop(*list, *piece, i, z, -1, home, 0, 0);
      }
    }
  }
  stickerManager_->StopAll();
  book()->Actions().InvalidateChangedAnnots();
  if (changes > 0) {
    AfterChange();
    owner()->invalidateAll();
  }
  return changes;
}

// Pages count from 1. ResetPage also loads each page's stickers, so this takes longer the more
// pages the book has.
int CLayerDragDrop::ResetAllPages() {
  if (!BookOpen()) return 0;
  int changes = 0;
  for (int page = 1; page <= book()->GetPageCount(); ++page) changes += ResetPage(page);
  book()->Actions().InvalidateChangedAnnots();
  if (changes > 0) AfterChange();
  return changes;
}
