/*
 * Turns the pointer's movement into an offset, an angle and a trail on a sticker's player. The
 * constructor records the piece's key and resting pose and stops a running animation,
 * OnChangedRect updates the player at each move, and the destructor stops it and gives back mouse
 * and cursor. Nothing here edits the document: the layer reads the distance and end point on
 * release, and must do so before it destroys the dragger.
 */
#include "app/media/interactive/drag_drop/annotation_dragger.h"

#include <QApplication>
#include <QGuiApplication>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_keys.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/page_window/page_window.h"
#include "app/view/page_window/resource_cursors.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/matrix.h"

namespace {

// Radians to whole degrees, cut towards zero: 1 radian (57.29 degrees) gives 57, and -1 gives -57.
int Degrees(const TAngle& angle) { return static_cast<int>(angle.angle * 180 / std::numbers::pi); }

// Compares subpath, then index, then t, so index 2 with t 0.1 is ahead of index 1 with t 0.9.
// Equal positions are not ahead.
bool Ahead(const PathPosition& a, const PathPosition& b) {
  if (a.subPath != b.subPath) return a.subPath > b.subPath;
  if (a.index != b.index) return a.index > b.index;
  return a.t > b.t;
}

bool CursorsShown() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

CAnnotationDragger::CAnnotationDragger(CLayerDragDrop& layer, CVeltoStampAnnot& piece, QPoint point)
    : layer_(layer),
      owner_(layer.owner()),
      book_(layer.book()),
      manager_(layer.StickerManager()),
      generation_(manager_ ? manager_->Generation() : 0),
      key_(piece.objectNumber),
      page_(piece.page),
      start_(point),
      current_(point),
      sample_(point) {
  // Qt keeps override cursors on a stack, so cursorSet_ makes the destructor undo this push
  // exactly once.
  if (CursorsShown()) {
    QGuiApplication::setOverrideCursor(ResourceCursor(kMoveCursor));
    cursorSet_ = true;
  }
  CStickerAnimationPlayer* player = Player();
  if (player == nullptr) return;
  wasAnimating_ = player->state == sticker_state::kAnimating;
  rotatable_ = player->rotatable;
  dir_ = player->dir;
  restRotation_ = player->restRotation;
  rawHotSpot_ = player->hotSpot;
  // The piece's own hot spot is packed with x in the low byte and y in the next one: 0x3219 gives
  // x 25 and y 50. A negative value means it has none, and the pressed point becomes the grip.
  if (rawHotSpot_ >= 0) {
    hotX_ = rawHotSpot_ & 0xFF;
    hotY_ = (rawHotSpot_ >> 8) & 0xFF;
  } else {
    const QPoint percent = player->WindowPointToPercent(point);
    hotX_ = percent.x();
    hotY_ = percent.y();
    if (restRotation_ != 0) pivotOffset_ = player->HotSpotToWindow(true, hotX_, hotY_) - point;
  }
  // The guiding path, in window pixels.
  CPDFAnnotList* list = book_->GetAnnotList();
  if (ScopedPageSelection selection(list, page_); selection) {
    const int entry = list->FindByObjNum(static_cast<int>(key_));
    const std::optional<GString> id = entry >= 0 ? list->GetNameEntry(entry, sticker_key::kPath) : std::nullopt;
    const int path = id ? FindPathById(*list, id->view()) : -1;
    if (path >= 0) {
      auto guide = std::make_unique<TPath>();
      for (int s = 0; s < list->GetPointCount(path); ++s) {
        std::vector<double> xy;
        list->GetPoints(path, s, xy);
        std::vector<QPoint> window(xy.size() / 2);
        book_->Coords().PageToWindowPoints(page_, std::span<const double>(xy.data(), window.size() * 2), window);
        std::vector<QPointF> points(window.begin(), window.end());
        AppendSmoothedStroke(*guide, points);
      }
      // An empty path is not kept, so guide_ being set always means that there is a position to
      // start from.
      if (!guide->IsEmpty()) {
        // The search for the nearest position starts from the bounds kept here.
        guide->GetBounds();
        position_ = guide->GetPositionAtLength(0);
        guide_ = std::move(guide);
      }
    }
  }
  if (player->state == sticker_state::kAnimating) {
    const QRect before = manager_->AreaOf(*player);
    player->Stop();
    manager_->Redraw(before);
  }
  player->BeginDrag();
  manager_->Redraw();
}

// The hot spot taken from the press goes back to the middle (50, 50). The capture is tested first
// because the layer's release handler has normally given it up already.
CAnnotationDragger::~CAnnotationDragger() {
  if (CStickerAnimationPlayer* player = Player()) {
    if (rawHotSpot_ < 0) player->hotX = player->hotY = 50;
    player->Stop();
  }
  guide_.reset();
  if (owner_ && owner_->hasMouseCapture()) owner_->releaseMouseCapture();
  if (cursorSet_) QGuiApplication::restoreOverrideCursor();
}

// The generation test catches a manager that is the same object but has reloaded its players since
// the press.
CStickerAnimationPlayer* CAnnotationDragger::Player() const {
  CStickerAnimationManager* manager = layer_.StickerManager();
  if (manager == nullptr || manager != manager_ || manager->Generation() != generation_) return nullptr;
  CStickerAnimationPlayer* player = manager->Find(key_);
  return player && player->Page() == page_ ? player : nullptr;
}

int CAnnotationDragger::ViewRotation() const {
  return book_ && book_->GetMyPDF() ? book_->GetMyPDF()->GetViewRotation() : 0;
}

void CAnnotationDragger::OnChangedRect(QPoint point) {
  CStickerAnimationPlayer* player = Player();
  if (player == nullptr) return;
  current_ = point;
  const QRect before = manager_->AreaOf(*player);
  if (!started_) {
    // The threshold is a square, not a circle: a move of (8, 8) does not start the drag, one of
    // (9, 0) does.
    if (std::abs(point.x() - start_.x()) <= kStartDistance && std::abs(point.y() - start_.y()) <= kStartDistance)
      return;
    started_ = true;
    // Measuring from the hot spot brings it under the pointer. With the press at (100, 100), the
    // hot spot at (90, 95) and the pointer at (110, 100), the offset is (20, 5) instead of (10,
    // 0).
    if (rawHotSpot_ >= 0) start_ = player->HotSpotToWindow(true, hotX_, hotY_);
    player->hotX = hotX_;
    player->hotY = hotY_;
    player->BeginDrag();
    manager_->Redraw(before);
  }
  if (guide_) {
    const double reach = book_->PointsToPixels(50);
    const PathPosition near = guide_->FindPositionNear(TMatrix2{}, point.x(), point.y(), 4 * reach, position_);
    // The piece advances to a position ahead that is less than 50 points away along the path, so
    // it can neither go back nor jump to a distant part of the path. Otherwise, past the first
    // index, it creeps on by 0.01 of t per move.
    if (near.IsValid() && Ahead(near, position_) && guide_->GetLengthBetween(position_, near) < reach) {
      position_ = near;
    } else if (position_.index > 0 && position_.t < 0.99) {
      position_.t += 0.01;
    }
    const DPoint at = guide_->GetPointAt(position_, 0);
    current_ = QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
  }
  dx_ = current_.x() - start_.x();
  dy_ = current_.y() - start_.y();
  if (rotatable_) {
    if (guide_) {
      angle_ = Degrees(guide_->GetAngleAt(position_, 0)) - ViewRotation() - dir_;
    } else {
      const QPoint d = current_ - sample_;
      // The direction is taken again after about 7 pixels, so that jitter does not spin the piece:
      // (7, 0) gives 49 and turns it, (6, 3) gives 45 and keeps the old angle.
      if (d.x() * d.x() + d.y() * d.y() > 48) {
        TAngle angle;
        angle.SetFromVector(d.x(), d.y());
        angle_ = Degrees(angle) - ViewRotation() - dir_;
        sample_ = current_;
      }
    }
  }
  player->dragRotation = angle_ + restRotation_;
  player->dragOffset = QPoint(dx_, dy_) - pivotOffset_;
  if (player->pathDraw) {
    if (guide_) {
      player->trail = guide_->CopyUntil(position_);
    } else {
      player->AddPathPoint(current_);
    }
  }
  manager_->Redraw(before.united(manager_->AreaOf(*player)));
}
