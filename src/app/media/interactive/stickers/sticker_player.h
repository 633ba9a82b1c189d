#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>

#include "book/annots/geometry/path.h"

class CPDFAnnotList;
class CPDFBook;
class CVeltoStampAnnot;
class PageWindow;
class QPainter;
class QPainterPath;

// The states of a sticker.
namespace sticker_state {
inline constexpr int kIdle = 0;
inline constexpr int kDragged = 1;
inline constexpr int kAnimating = 2;
}  // namespace sticker_state

// How a sticker is drawn in its current state: what the last Draw set on its object around the drawing.
struct StickerFrame {
  bool visible = true;
  int rotation = 0;
  // Percent; negative mirrors.
  int scaleX = 100;
  int scaleY = 100;
  int alpha = 100;
  // Window pixels, applied as a painter translation.
  QPointF offset;
};

// One sticker of a page: a stamp of an interactive book that plays a frame animation (between two key states, or
// along a drawn path), hides before or after it, and follows the mouse while a drag-and-drop exercise drags it. The
// player names its stamp by object number and page and finds it through the book's annotation manager at each use,
// so that a stamp deleted or read again under it is never touched; its keys are read once, when it is made.
//
// Frames step on the owner window's timer with the player's id; nothing of the animation is written back into the
// document. GUI thread only.
class CStickerAnimationPlayer {
 public:
  // object: the sticker, or none for a player that draws something of its own.
  CStickerAnimationPlayer(PageWindow* owner, CPDFBook* book, const CVeltoStampAnnot* object, int timerId);
  virtual ~CStickerAnimationPlayer();
  CStickerAnimationPlayer(const CStickerAnimationPlayer&) = delete;
  CStickerAnimationPlayer& operator=(const CStickerAnimationPlayer&) = delete;

  // The window rectangle that holds every pixel Draw paints in the current state (for the whole animation while it
  // runs); a drag's offset is the caller's to add.
  virtual QRect GetBounds();
  // Painter in client pixels.
  virtual void Draw(QPainter& painter);

  void Start();
  void Step();
  void Stop();
  void BeginDrag();
  // A point of the drag's trail, in window pixels.
  void AddPathPoint(QPoint point);
  // The path frames from the path annotation that the sticker's entry i names, on the page selected in the list.
  void BuildPathFrames(CPDFAnnotList& list, int entry);
  // The window point at x and y percent of the sticker, turned by the rest rotation when apply is set.
  QPoint HotSpotToWindow(bool apply, int x, int y);
  // The inverse, in percent of the sticker; a side of 0 pixels gives 50.
  QPoint WindowPointToPercent(QPoint point);

  // The stamp, when it still belongs to the book on its page.
  CVeltoStampAnnot* Object() const;
  // Whether the manager lets the player go: its stamp has gone, or was read again and draws itself.
  virtual bool IsOrphan() const;
  std::uint32_t Key() const { return objectNumber_; }
  // Whether the player draws a sticker stamp of the book, rather than something of its own under a key.
  bool DrawsStamp() const { return drawsStamp_; }
  int Page() const { return page_; }
  int TimerId() const { return timerId_; }
  void SetTimerId(int id) { timerId_ = id; }
  bool TimerArmed() const { return timerArmed_; }

  int state = sticker_state::kIdle;
  bool hidden = false;
  int restRotation = 0;
  // The hot spot used for drawing, percent of the sticker's rectangle.
  int hotX = 50, hotY = 50;
  // Drag state: offset in window pixels, rotation in degrees, and the trail in window pixels.
  QPoint dragOffset;
  int dragRotation = 0;
  std::unique_ptr<TPath> trail;

  // The keys.
  int type = 0, autoPlay = 0, autoStop = 2, delay = 100;
  bool usePath = false;
  int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0, r0 = 0, r1 = 0, s0 = 100, s1 = 100, a0 = 100, a1 = 100;
  int frames = 0, repeat = 0;
  bool oneWay = false;
  int hotSpot = -1;
  int playAnimation = 0;
  bool initialHidden = false, finalHidden = false;
  bool rotatable = false, flipX = false, flipY = false;
  int dir = 0, scale = 100, alpha = 100;
  bool pathDraw = false;
  int pathColor = 0, pathWidth = 5, pathAlpha = 80;

  // Steps of one cycle: F one way, 2F - 2 there and back; -2 before the keys are read.
  std::int64_t totalSteps = -2;
  std::int64_t step = 0;
  std::int64_t cycleCount = 0;

  // What the last Draw showed.
  const StickerFrame& LastFrame() const { return lastFrame_; }
  // The key frame index of a step of a cycle.
  std::int64_t KeyFrame(std::int64_t s) const;
  bool HasPathFrames() const { return pathFrames_ != nullptr; }

 protected:
  // A player that draws something of its own names it by key and page, as a sticker's object would.
  void SetKey(std::uint32_t key, int page) {
    objectNumber_ = key;
    page_ = page;
  }

  PageWindow* owner_;
  CPDFBook* book_;

 private:
  void ReadProperties(CPDFAnnotList& list, int entry);
  bool BookOpen() const;
  void KillTimer();
  void ResetMotion();
  // v0 + (v1 - v0) k / (F - 1).
  std::int64_t Interpolate(int v0, int v1, std::int64_t k) const;
  // The frame point (page space) and the tangent angle (degrees) at key frame k of the path.
  std::pair<QPointF, int> PathFrame(std::int64_t k) const;
  // The flip rule on a movement in the unrotated page frame; answers the horizontal and vertical mirror.
  std::pair<bool, bool> Flip(double moveX, double moveY, bool trackX, bool trackY);
  // The mirrors as scale signs for the view rotation.
  void ApplyMirror(bool mirrorX, bool mirrorY, int& scaleX, int& scaleY) const;
  int ViewRotation() const;
  QRect WindowRect() const;
  // The window point at x and y percent of the sticker for the view rotation, before the rest rotation; whole
  // drops the fractions of the parts as integer arithmetic does.
  QPointF PercentToWindow(double x, double y, bool whole) const;
  // The square around the pivot that holds the rectangle turned any way, grown by factor.
  static QRect TurningBox(const QRect& r, QPoint pivot, double factor);
  // A window offset of points (x right, y down on the unrotated page) for the view rotation.
  QPoint PointsOffsetToWindow(int dx, int dy) const;
  QPoint PageFrameToWindow(const QPointF& offset) const;

  std::uint32_t objectNumber_ = 0;
  int page_ = 0;
  bool drawsStamp_ = false;
  int timerId_ = 0;
  bool timerArmed_ = false;
  // Flip trackers: the last movement values and their signs.
  double lastMoveX_ = 0, lastMoveY_ = 0;
  int signX_ = 0, signY_ = 0;
  // The path of USEPATH in page space, its bounds and length; frames are measured on it for the step drawn.
  std::unique_ptr<TPath> pathFrames_;
  DRect pathBounds_;
  double pathLength_ = 0;
  StickerFrame lastFrame_;
};

// A sub-path through the points, smoothed as stickers' paths are: a line to the first midpoint, a cubic through
// each inner point to the next midpoint, and a line to the last point.
void AppendSmoothedStroke(TPath& path, const std::vector<QPointF>& points);

// The path as the painter draws it: lines and cubics as stored, closed sub-paths closed.
QPainterPath ToPainterPath(const TPath& path);
