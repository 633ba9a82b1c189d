#pragma once

#include <QPoint>
#include <cstdint>
#include <memory>

#include "book/annots/geometry/path.h"

class CLayerDragDrop;
class CPDFBook;
class CStickerAnimationManager;
class CStickerAnimationPlayer;
class CVeltoStampAnnot;
class PageWindow;

// One drag of a drag-and-drop piece, fed by the layer's press, moves and release while the window holds the mouse.
// It starts once the mouse has gone more than 8 pixels from the press, then moves the piece's sticker (forward
// along its guiding path when it has one), turns it with the movement and draws its trail. It finds the sticker's
// player by key at each use, so a player that went (another book, a page read again) ends the drag untouched.
// GUI thread only.
class CAnnotationDragger {
 public:
  static constexpr int kStartDistance = 8;

  CAnnotationDragger(CLayerDragDrop& layer, CVeltoStampAnnot& piece, QPoint point);
  ~CAnnotationDragger();
  CAnnotationDragger(const CAnnotationDragger&) = delete;
  CAnnotationDragger& operator=(const CAnnotationDragger&) = delete;

  // The mouse is at the point.
  void OnChangedRect(QPoint point);

  CStickerAnimationPlayer* Player() const;
  std::uint32_t Key() const { return key_; }
  int Page() const { return page_; }
  bool Started() const { return started_; }
  bool WasAnimating() const { return wasAnimating_; }
  QPoint End() const { return current_; }
  int Dx() const { return dx_; }
  int Dy() const { return dy_; }
  const TPath* Guide() const { return guide_.get(); }

 private:
  int ViewRotation() const;

  CLayerDragDrop& layer_;
  PageWindow* owner_;
  CPDFBook* book_;
  CStickerAnimationManager* manager_;
  int generation_ = 0;
  std::uint32_t key_ = 0;
  int page_ = 0;
  QPoint start_;
  bool started_ = false;
  QPoint current_;
  int dx_ = 0, dy_ = 0;
  QPoint sample_;
  bool wasAnimating_ = false;
  bool rotatable_ = false;
  int dir_ = 0;
  int restRotation_ = 0;
  int rawHotSpot_ = -1;
  int hotX_ = 50, hotY_ = 50;
  QPoint pivotOffset_;
  int angle_ = 0;
  std::unique_ptr<TPath> guide_;
  PathPosition position_;
  bool cursorSet_ = false;
};
