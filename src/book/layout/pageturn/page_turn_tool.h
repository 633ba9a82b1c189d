#pragma once

#include <QPointF>
#include <QRect>
#include <vector>

class BookPageImages;
class BookTags;
class QColor;
class QPainter;

// The corner a turn grabbed, in the tool's state above its low four bits.
inline constexpr int kTurnRightCorner = 0x10;
inline constexpr int kTurnLeftCorner = 0x20;

// The low four bits of a turn's state.
enum class TurnRun : int { kFullTurn = 0, kFinish = 1, kReturn = 2 };

// Styles of a turn: the corner slides along the bottom edge (a vertical fold), curls freely, or the whole page
// arrives turned (going back in the single-page view).
enum class TurnStyle : int { kFlat = 1, kCurl = 2, kWholePage = 3 };

// The book's page-turn mode: pages do not turn, or they turn in the flat or the curled style.
inline constexpr int kNoPageTurn = 0;
inline constexpr int kDefaultPageTurn = static_cast<int>(TurnStyle::kCurl);

// The geometry and the drawing of one page turn. All geometry is computed as if the bottom-right corner of the right
// page were dragged: a stacked spread is transposed and a turn from the left corner mirrored about the spine, and
// the results are mapped back. The tool rectangle has its origin at the spread's top-left corner; in the single-page
// form it is doubled, so that an imaginary facing page lies beside the real one.
//
// Threads: GUI thread only.
class CPageTurnTool {
 public:
  // form 1: a single-page spread, 2: two pages; state 17 (right corner) or 33 (left corner) while dragging.
  CPageTurnTool(int form, const QRect& toolRect, int state, TurnStyle style, bool stacked);
  virtual ~CPageTurnTool() = default;

  void SetRotation(int degrees) { rotation_ = degrees; }
  // A mouse position relative to the spread; true when the geometry changed.
  bool SetDragPoint(int x, int y);
  // A position in the (transposed) tool rectangle.
  bool MovePoint(double x, double y);
  // Keeps the point where the page can reach; false when it is refused.
  bool ConstrainPoint(QPointF& point) const;
  // False when there is no fold.
  bool ComputeFold();
  // The tool then moves by itself: to finish the turn, to return the page, or as a whole automatic turn.
  void StartAutoRun(TurnRun completion);
  // One automatic step; true when the geometry changed.
  bool Step();
  // What the last change touched, in tool-rectangle pixels; empty while there is no flap.
  QRect GetDirtyRect() const;
  // Draws the turn with the painter translated to the tool rectangle's origin: the page underneath where the page
  // lifted, the shadows along the fold and the back of the turned page on the flap.
  void Draw(QPainter& painter, const BookPageImages& images, BookTags& tags, int backPage, int revealedPage,
            bool revealedExists, const QColor& background);

  int GetState() const { return state_; }
  int GetCorner() const { return state_ & (kTurnLeftCorner | kTurnRightCorner); }
  TurnRun GetRun() const { return static_cast<TurnRun>(state_ & 0xf); }
  bool IsDone() const { return done_; }
  bool IsAutomatic() const { return automatic_; }
  int GetMoveCount() const { return moveCount_; }
  TurnStyle GetStyle() const { return style_; }
  int GetForm() const { return form_; }
  void SetRevealedPage(int page) { revealedPage_ = page; }
  // The polygons in the real frame, for tests and drawing.
  const std::vector<QPointF>& Flap() const { return flap_; }
  const std::vector<QPointF>& Uncovered() const { return uncovered_; }

 private:
  struct Frame {
    double left, top, spine, right, bottom;
  };

  // Canonical frame to real frame.
  QPointF ToReal(QPointF p) const;
  void MapBack(std::vector<QPointF>& points) const;
  QRectF RealPage(bool turned) const;
  void SetFold(std::vector<QPointF> flap, std::vector<QPointF> uncovered, QPointF outer, QPointF end1, QPointF end2);
  void MakeWholePageFlap();
  void DrawUncovered(QPainter& painter, const BookPageImages& images, BookTags& tags, const QRectF& d, int revealedPage,
                     bool exists, const QColor& background);
  void DrawShadow(QPainter& painter, double offset, double start, double length, int direction);
  void DrawBackSide(QPainter& painter, const BookPageImages& images, const QRectF& d, int backPage);

  int rotation_ = 0;
  int form_;
  TurnStyle style_;
  bool stacked_;
  std::vector<QPointF> flap_, uncovered_;
  // The flap's outer corner, the fold's two ends and the drag point, in the real frame.
  QPointF outer_, foldEnd1_, foldEnd2_, dragReal_;
  Frame f_;         // canonical
  QRect realRect_;  // the tool rectangle before transposing
  QPointF drag_;    // canonical
  int stepCounter_ = 0;
  int autoSteps_ = 0;
  int startAngle_ = 0, endAngle_ = 180;
  QPointF runStart_;
  double remaining_ = -1;
  double distance_ = 0;
  int state_;
  bool done_ = false, automatic_ = false;
  bool hasFirst_ = false;
  QPointF first_;
  int moveCount_ = 0;
  int revealedPage_ = 0;
};

// The integer bounding rectangle of the points, coordinates truncated; empty for no points.
QRect PointsBoundingRect(const std::vector<QPointF>& points);
