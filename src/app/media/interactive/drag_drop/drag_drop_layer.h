#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "app/view/layer/layer_base.h"
#include "engine/core/geometry/rect.h"

class CAnnotationDragger;
class CPDFAnnotList;
class CStickerAnimationManager;
class CVeltoStampAnnot;

// The commands that put drag-and-drop exercises back to their start.
namespace drag_drop_command {
inline constexpr int kResetPage = 39901;
inline constexpr int kResetAllPages = 39902;
}  // namespace drag_drop_command

// The drag-and-drop layer, "DRAGDROP": the reader drags pieces (stickers) onto the zones they belong to. A piece
// dropped on a matching zone with room is placed by the zone's alignment and fit, counted and advanced to its next
// step, and the zone's and the piece's animations play; dropped anywhere else it stays and its failure animation
// plays. Every change goes into the page's annotation dictionaries and marks the book modified, so an exercise is
// saved with the document; "Reset Page" and "Reset All Pages" put every piece back into its home zone. The pieces
// are drawn and animated by the window's sticker manager, whose timers reach it through this layer.
//
// GUI thread only.
class CLayerDragDrop : public CLayerBase {
 public:
  static constexpr const char* kName = "DRAGDROP";

  CLayerDragDrop(CPDFBook* book, PageWindow* owner);
  ~CLayerDragDrop() override;

  // Not owned; the layer does nothing without it.
  void SetStickerManager(CStickerAnimationManager* manager) { stickerManager_ = manager; }
  CStickerAnimationManager* StickerManager() const { return stickerManager_; }
  CAnnotationDragger* ActiveDragger() const { return activeDragger_.get(); }
  // Forgets the manager and ends a drag.
  virtual void ResetState();
  // The "Random" placement's numbers, 0 .. 32767.
  void SeedRandom(unsigned seed) { random_.seed(seed); }
  int NextRandom() { return static_cast<int>(random_() % 32768); }

  void Attach(CPDFBook* book, PageWindow* owner) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  bool OnTimer(int id) override;

  // The number of changes.
  int ResetPage(int page);
  int ResetAllPages();

  // Helpers on the page selected in the list.
  static int FindDropTarget(CPDFAnnotList& list, std::string_view id, const DRect* rect);
  // The position of the first "#", -1 for none.
  static int FindHashSuffix(std::string_view value);

 private:
  bool BookOpen() const;
  CVeltoStampAnnot* PieceAt(QPoint point) const;
  void EndDrag();
  // The piece's sticker starts when idle and animated, stops when running; the area is redrawn.
  void ToggleAnimation(CVeltoStampAnnot& piece);
  // Places the piece of entry i into zone z; the number of changes.
  int PlaceDrop(CPDFAnnotList& list, CVeltoStampAnnot& piece, int i, int zone, int from,
                const std::vector<CVeltoStampAnnot*>& occupants, double ddx, double ddy);
  std::vector<CVeltoStampAnnot*> PiecesWithSource(CPDFAnnotList& list, int page, std::string_view source) const;
  CVeltoStampAnnot* PieceOf(int page, int objectNumber) const;
  void Redraw(const QRect& area);
  void AfterChange();

  CStickerAnimationManager* stickerManager_ = nullptr;
  std::unique_ptr<CAnnotationDragger> activeDragger_;
  std::minstd_rand random_;
};

// value with its step advanced by delta ("box#0" -> "box#1"), or set to 0 when delta is negative; unchanged without
// a "#".
std::string StepValue(std::string_view value, int delta);
