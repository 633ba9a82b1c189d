/*
 * Plays one sticker: reads its keys from the annotation list, steps its frames on a window timer,
 * and works out where and how the stamp is drawn. Start and Step move only a step counter and arm
 * the timer; Draw turns that counter into rotation, scale, alpha and offset, hands these to the
 * stamp for a single drawing, and keeps them as the last frame. GetBounds covers what Draw can
 * paint, so a change to the geometry of one has to be matched in the other. The stamp's rectangle
 * goes from page space to window pixels at each use, and the view rotation enters at that point.
 * The keys must be read before Start, because a type of 0 or a step total below 1 leaves the
 * sticker still.
 */
#include "app/media/interactive/stickers/sticker_player.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/media/interactive/stickers/quarter_turn.h"
#include "app/media/interactive/stickers/sticker_keys.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/geometry/sub_path.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/stamp_annot.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/matrix.h"

namespace {

// Answers the sign that Flip multiplies with the sign of the movement. The angle is first brought
// into 0 to 359, so negative values work: -90 becomes 270, which gives 1 horizontally and -1
// vertically.
int Facing(int dir, bool horizontal) {
  const int d = ((dir % 360) + 360) % 360;
  if (horizontal) return d >= 91 && d <= 270 ? 1 : -1;
  return d <= 180 ? 1 : -1;
}

// The matrix turns around the origin, so the pivot is taken off before the turn and added again
// after it.
QPointF Turned(QPointF point, QPointF pivot, int degrees) {
  TAngle angle;
  angle.SetDegrees(degrees);
  const DPoint p = TransformPoint(point.x() - pivot.x(), point.y() - pivot.y(), MakeRotationMatrix(angle.angle));
  return pivot + QPointF(p.x, p.y);
}

}  // namespace

// A curve is stored as three points in a row, the first of them marked as control 1.
QPainterPath ToPainterPath(const TPath& path) {
  QPainterPath out;
  for (int s = 0; s < path.GetCount(); ++s) {
    const std::vector<TPathPoint>& points = path.SubPath(s).Points();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPathPoint& p = points[i];
      switch (p.Kind()) {
        case kPointFirst:
          out.moveTo(p.x, p.y);
          break;
        case kPointLineEnd:
          out.lineTo(p.x, p.y);
          break;
        case kPointControl1:
          // A curve cut short at the end of the sub-path is left out rather than read past the
          // last point. The step of 2, with the loop's own 1, moves on past the curve's end point.
          if (i + 2 < points.size()) {
            out.cubicTo(p.x, p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
            i += 2;
          }
          break;
        default:
          break;
      }
    }
    if (path.SubPath(s).IsClosed()) out.closeSubpath();
  }
  return out;
}

// The inner points pull the curve without lying on it. For (0,0), (6,0), (6,6) the line runs to
// (3,0), the cubic goes through controls (5,0) and (6,1) to (6,3), and a line ends at (6,6). Two
// points give a straight line, one point a line of no length, none leaves the path as it was.
void AppendSmoothedStroke(TPath& path, const std::vector<QPointF>& p) {
  if (p.empty()) return;
  path.MoveTo(p[0].x(), p[0].y());
  const std::size_t n = p.size();
  if (n > 2) {
    QPointF previous = (p[0] + p[1]) / 2;
    path.LineTo(previous.x(), previous.y());
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const QPointF middle = (p[i] + p[i + 1]) / 2;
      // A quadratic curve with p[i] as its control point, written as a cubic: each control lies
      // two thirds of the way from an end to p[i]. Neighbouring curves therefore share their
      // tangent at the midpoints.
      const QPointF c1 = (2 * p[i] + previous) / 3, c2 = (2 * p[i] + middle) / 3;
      path.CurveTo({c1.x(), c1.y()}, {c2.x(), c2.y()}, {middle.x(), middle.y()});
      previous = middle;
    }
  }
  path.LineTo(p[n - 1].x(), p[n - 1].y());
}

// Without an object, or when the stamp is not found in the list, the keys keep their defaults;
// type 0 then makes Start do nothing.
CStickerAnimationPlayer::CStickerAnimationPlayer(PageWindow* owner, CPDFBook* book, const CVeltoStampAnnot* object,
                                                 int timerId)
    : owner_(owner), book_(book), timerId_(timerId) {
  if (object == nullptr) return;
  drawsStamp_ = true;
  objectNumber_ = object->objectNumber;
  page_ = object->page;
  CPDFAnnotList* list = book_ ? book_->GetAnnotList() : nullptr;
  // The page has to stay selected while the entry is looked up and read, because the entry index
  // belongs to that page's list.
  if (ScopedPageSelection selection(list, page_); selection) {
    const int entry = list->FindByObjNum(static_cast<int>(objectNumber_));
    if (entry >= 0) ReadProperties(*list, entry);
  }
}

// Goes through KillTimer and not Stop, which would post a notification. The window is called here
// if the timer is armed, so it must still exist.
CStickerAnimationPlayer::~CStickerAnimationPlayer() {
  pathFrames_.reset();
  // Nothing is posted from a player that goes with its window or its book.
  KillTimer();
}

// Brings the keys into the ranges the arithmetic relies on: at least 2 frames, so that a cycle has
// steps, a delay of at least 1, and scales of at least 1, so that a negative scale can only mean a
// mirror.
void CStickerAnimationPlayer::ReadProperties(CPDFAnnotList& list, int i) {
  auto flag = [&](std::string_view key) { return list.GetIntEntryOr(i, key, 0) >= 1; };
  auto value = [&](std::string_view key, int fallback) { return list.GetIntEntryOr(i, key, fallback); };
  rotatable = flag(sticker_key::kRotatable);
  // A rotatable sticker turns to follow its movement, so its flips are switched off.
  flipX = !rotatable && flag(sticker_key::kFlipX);
  flipY = !rotatable && flag(sticker_key::kFlipY);
  dir = value(sticker_key::kDir, 0);
  scale = std::max(1, value(sticker_key::kScale, 100));
  alpha = std::clamp(value(sticker_key::kAlpha, 100), 0, 100);
  hotSpot = value(sticker_key::kHotSpot, -1);
  // Two percentages packed into one number, x in the low byte and y in the next: 6450 is 25 * 256
  // + 50, so x is 50 and y is 25. A negative value leaves the hot spot as it is, by default the
  // centre.
  if (hotSpot >= 0) {
    hotX = hotSpot & 0xFF;
    hotY = (hotSpot >> 8) & 0xFF;
  }
  pathDraw = flag(sticker_key::kPathDraw);
  pathWidth = value(sticker_key::kPathWidth, 5);
  pathAlpha = value(sticker_key::kPathAlpha, 80);
  pathColor = value(sticker_key::kPathColor, 0);
  type = value(sticker_key::kType, 0);
  autoPlay = value(sticker_key::kAutoPlay, 0);
  autoStop = value(sticker_key::kAutoStop, 2);
  frames = std::max(2, value(sticker_key::kFrames, 6));
  delay = std::max(1, value(sticker_key::kDelay, 100));
  // 0 repeats without end, as Step counts cycles only for a positive value.
  repeat = std::max(0, value(sticker_key::kRepeat, 0));
  oneWay = flag(sticker_key::kOneWay);
  usePath = flag(sticker_key::kUsePath);
  // With a path the offsets stay 0, so a sticker whose path is not found animates in place.
  if (!usePath) {
    dx0 = value(sticker_key::kDX0, 0);
    dy0 = value(sticker_key::kDY0, 0);
    dx1 = value(sticker_key::kDX1, 0);
    dy1 = value(sticker_key::kDY1, 0);
  }
  r0 = value(sticker_key::kR0, 0);
  r1 = value(sticker_key::kR1, 0);
  s0 = std::max(1, value(sticker_key::kS0, 100));
  s1 = std::max(1, value(sticker_key::kS1, 100));
  a0 = std::clamp(value(sticker_key::kA0, 100), 0, 100);
  a1 = std::clamp(value(sticker_key::kA1, 100), 0, 100);
  initialHidden = flag(sticker_key::kInitialHidden);
  finalHidden = flag(sticker_key::kFinalHidden);
  playAnimation = list.GetRefEntry(i, sticker_key::kPlayAnimation);
  restRotation = 0;
  hidden = initialHidden;
  // Comes last because it needs usePath, frames and oneWay.
  BuildPathFrames(list, i);
}

// Also sets the steps of a cycle, with or without a path. If the name, the annotation or its
// points are missing, pathFrames_ stays null and Draw uses the offsets instead.
void CStickerAnimationPlayer::BuildPathFrames(CPDFAnnotList& list, int entry) {
  pathFrames_.reset();
  pathLength_ = 0;
  if (usePath) {
    const std::optional<GString> id = list.GetNameEntry(entry, sticker_key::kPath);
    const int path = id ? FindPathById(list, id->view()) : -1;
    if (path >= 0) {
      auto built = std::make_unique<TPath>();
      for (int s = 0; s < list.GetPointCount(path); ++s) {
        std::vector<double> xy;
        list.GetPoints(path, s, xy);
        std::vector<QPointF> points;
        // Coordinates come as x, y pairs in one flat list; an odd last value is dropped.
        for (std::size_t k = 0; k + 1 < xy.size(); k += 2) points.emplace_back(xy[k], xy[k + 1]);
        AppendSmoothedStroke(*built, points);
      }
      if (!built->IsEmpty()) {
        pathBounds_ = built->GetBounds();
        for (int s = 0; s < built->GetCount(); ++s) pathLength_ += built->SubPath(s).GetLength();
        if (!built->IsEmpty()) pathFrames_ = std::move(built);
      }
    }
  }
  // There and back leaves out both ends on the return, so neither shows twice: 6 frames give 6
  // steps one way and 10 there and back.
  totalSteps = oneWay ? std::int64_t{frames} : 2 * std::int64_t{frames} - 2;
}

bool CStickerAnimationPlayer::BookOpen() const { return book_ != nullptr && book_->IsOpen(); }

// Looks the stamp up anew at each call, so the pointer is meant for the current operation and not
// for keeping. A number now found on another page, or on an annotation that is not a stamp, counts
// as gone.
CVeltoStampAnnot* CStickerAnimationPlayer::Object() const {
  if (!BookOpen() || objectNumber_ == 0) return nullptr;
  CVeltoAnnotManager* manager = book_->GetAnnotManager();
  if (manager == nullptr) return nullptr;
  const int index = manager->FindByObjNum(objectNumber_);
  CVeltoAnnotation* object = index >= 0 ? manager->GetAt(index) : nullptr;
  if (object == nullptr || object->page != page_) return nullptr;
  return dynamic_cast<CVeltoStampAnnot*>(object);
}

bool CStickerAnimationPlayer::IsOrphan() const {
  const CVeltoStampAnnot* object = Object();
  return object == nullptr || object->drawsItself;
}

void CStickerAnimationPlayer::KillTimer() {
  if (timerArmed_ && owner_) owner_->stopWindowTimer(timerId_);
  timerArmed_ = false;
}

// Signs of 0 mean no mirror until a movement differs from 0.
void CStickerAnimationPlayer::ResetMotion() {
  dragOffset = {};
  lastMoveX_ = lastMoveY_ = 0;
  signX_ = signY_ = 0;
}

// Starting again while running begins from the first frame without a second start notification.
void CStickerAnimationPlayer::Start() {
  if (!BookOpen() || Object() == nullptr || type <= 0) return;
  if (state != sticker_state::kAnimating && playAnimation > 0 && owner_)
    owner_->postNotify(BookNotification::kAnimationStarted, playAnimation);
  // Step adds 1 before showing anything, so -1 makes the first frame step 0.
  step = -1;
  state = sticker_state::kAnimating;
  ResetMotion();
  cycleCount = 0;
  hidden = false;
  Step();
}

// Advances one frame and arms the timer for the next. The timer is stopped first, so each early
// return leaves it off.
void CStickerAnimationPlayer::Step() {
  KillTimer();
  if (!BookOpen() || Object() == nullptr) return;
  if (totalSteps <= 0) return;
  // True on the last step of a cycle. With 6 frames one way and repeat 2, the first time at step 5
  // sets cycleCount to 1 and wraps to 0; the second time ends the run.
  if (step + 1 == totalSteps && repeat > 0) {
    if (cycleCount + 1 >= repeat) {
      cycleCount = repeat;
      if (owner_) owner_->postNotify(BookNotification::kAnimationEnded, static_cast<std::int64_t>(objectNumber_));
      // The state stays kAnimating and step stays on the last frame, so that frame goes on being
      // drawn until Stop.
      return;
    }
    ++cycleCount;
  }
  step = (step + 1) % totalSteps;
  if (owner_) {
    owner_->startWindowTimer(timerId_, delay);
    timerArmed_ = true;
  }
}

// Reads the old state before resetting it: a sticker that was running or dragged takes its final
// visibility, an idle one goes back to its initial one. The rest rotation is kept.
void CStickerAnimationPlayer::Stop() {
  KillTimer();
  if (state == sticker_state::kAnimating || state == sticker_state::kDragged) {
    if (playAnimation > 0 && owner_) owner_->postNotify(BookNotification::kAnimationEnded, playAnimation);
    hidden = finalHidden;
  } else {
    hidden = initialHidden;
  }
  state = sticker_state::kIdle;
  ResetMotion();
  dragRotation = 0;
  trail.reset();
}

// Stops the timer even when the stamp has gone, and takes over from a running animation without
// posting its end. A new trail replaces the old one.
void CStickerAnimationPlayer::BeginDrag() {
  KillTimer();
  if (!BookOpen() || Object() == nullptr) return;
  state = sticker_state::kDragged;
  ResetMotion();
  dragRotation = 0;
  hidden = false;
  trail.reset();
  if (pathDraw) trail = std::make_unique<TPath>();
}

void CStickerAnimationPlayer::AddPathPoint(QPoint point) {
  if (!pathDraw || !trail) return;
  if (trail->IsEmpty()) {
    trail->MoveTo(point.x(), point.y());
  } else {
    trail->LineTo(point.x(), point.y());
  }
}

// Folds the way back onto the way out: with 6 frames, step 5 is key frame 5, step 6 is 4 and step
// 9 is 1, after which the cycle starts at 0 again.
std::int64_t CStickerAnimationPlayer::KeyFrame(std::int64_t s) const {
  const std::int64_t f = frames;
  return s < f ? s : 2 * f - s - 2;
}

// Division drops the fraction toward zero: from 100 to 50 over 5 frames, key frame 1 is 100 - 50 /
// 4 = 88. The ends are exact. 64 bits hold the product of the widest difference and frame index.
std::int64_t CStickerAnimationPlayer::Interpolate(int v0, int v1, std::int64_t k) const {
  const std::int64_t span = std::max<std::int64_t>(1, std::int64_t{frames} - 1);
  return v0 + (std::int64_t{v1} - v0) * k / span;
}

// Key frames are spaced evenly by length over all sub-paths together: on a path 100 long with 6
// frames, key frame 2 lies at 40. The angle loses its fraction.
std::pair<QPointF, int> CStickerAnimationPlayer::PathFrame(std::int64_t k) const {
  if (!pathFrames_) return {};
  const double span = std::max(1.0, static_cast<double>(frames) - 1);
  const PathPosition at = pathFrames_->GetPositionAtLength(static_cast<double>(k) * pathLength_ / span);
  const DPoint p = pathFrames_->GetPointAt(at, 0);
  const double degrees = pathFrames_->GetAngleAt(at, 0).angle * 180 / std::numbers::pi;
  return {QPointF(p.x, p.y), static_cast<int>(degrees)};
}

int CStickerAnimationPlayer::ViewRotation() const {
  return book_ && book_->GetMyPDF() ? ((book_->GetMyPDF()->GetViewRotation() % 360) + 360) % 360 : 0;
}

// A rotated view can map the page corners in any order, hence the reordering. The far corner is
// built from x plus width because QRect's own right and bottom lie one pixel short of it. Null
// when the stamp is gone.
QRect CStickerAnimationPlayer::WindowRect() const {
  CVeltoStampAnnot* object = Object();
  if (object == nullptr) return {};
  const DRect r = object->GetRect();
  const QRect w = book_->Coords().PageToWindowRect(page_, r.x1, r.y1, r.x2, r.y2);
  return OrderedRect(w.topLeft(), QPoint(w.x() + w.width(), w.y() + w.height()));
}

// At 90 degrees the sticker's x runs down the window and its y from right to left. For a rectangle
// at (10,20), 100 by 50, the point at 25 and 10 percent is (100, 32.5), or (100, 32) with whole
// parts.
QPointF CStickerAnimationPlayer::PercentToWindow(double x, double y, bool whole) const {
  const QRect r = WindowRect();
  const double w = r.width(), h = r.height();
  const double left = r.x(), top = r.y(), right = left + w, bottom = top + h;
  const auto part = [whole](double side, double percent) {
    const double v = side * percent / 100;
    return whole ? std::trunc(v) : v;
  };
  switch (ViewRotation()) {
    case 90:
      return {right - part(w, y), top + part(h, x)};
    case 180:
      return {right - part(w, x), bottom - part(h, y)};
    case 270:
      return {left + part(w, y), bottom - part(h, x)};
    default:
      return {left + part(w, x), top + part(h, y)};
  }
}

// The pivot keeps its fractions while the point does not; they are dropped only from the turned
// result.
QPoint CStickerAnimationPlayer::HotSpotToWindow(bool apply, int x, int y) {
  const QPointF point = PercentToWindow(x, y, true);
  if (!apply || restRotation == 0) return point.toPoint();
  const QPointF turned = Turned(point, PercentToWindow(hotX, hotY, false), restRotation);
  return QPoint(static_cast<int>(std::trunc(turned.x())), static_cast<int>(std::trunc(turned.y())));
}

// Undoes the rest rotation first, since the percentages refer to the unturned rectangle. Points
// outside give values below 0 or above 100. Fractions are dropped, so a round trip can lose one:
// at 90 degrees, (100, 32) in a rectangle at (10,20), 100 by 50, gives 24 and 10 percent.
QPoint CStickerAnimationPlayer::WindowPointToPercent(QPoint point) {
  const QRect r = WindowRect();
  const int w = r.width(), h = r.height();
  if (restRotation != 0) {
    const QPointF turned = Turned(point, PercentToWindow(hotX, hotY, false), -restRotation);
    point = QPoint(static_cast<int>(std::trunc(turned.x())), static_cast<int>(std::trunc(turned.y())));
  }
  const std::int64_t left = r.x(), top = r.y(), right = left + w, bottom = top + h;
  auto percent = [](std::int64_t part, int side) { return side == 0 ? 50 : static_cast<int>(part * 100 / side); };
  switch (ViewRotation()) {
    case 90:
      return {percent(point.y() - top, h), percent(right - point.x(), w)};
    case 180:
      return {percent(right - point.x(), w), percent(bottom - point.y(), h)};
    case 270:
      return {percent(bottom - point.y(), h), percent(point.x() - left, w)};
    default:
      return {percent(point.x() - left, w), percent(point.y() - top, h)};
  }
}

QPoint CStickerAnimationPlayer::PointsOffsetToWindow(int dx, int dy) const {
  if (dx == 0 && dy == 0) return {};
  const float px = book_->PointsToPixels(static_cast<float>(dx));
  const float py = book_->PointsToPixels(static_cast<float>(dy));
  const auto [x, y] =
      QuarterTurn(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), -ViewRotation());
  return {x, y};
}

QPoint CStickerAnimationPlayer::PageFrameToWindow(const QPointF& window) const {
  // A window movement in the unrotated page frame: the inverse of PointsOffsetToWindow.
  const auto [x, y] = QuarterTurn(static_cast<int>(window.x()), static_cast<int>(window.y()), ViewRotation());
  return {x, y};
}

// Compares with the previous movement, not with the start, so a sticker turns round when its
// movement reverses; an unchanged value keeps the last sign, and painting the same frame twice
// changes nothing. With dir 0, a growing x gives -1 * -1 = 1, no mirror, and a shrinking x gives
// -1, a mirror.
std::pair<bool, bool> CStickerAnimationPlayer::Flip(double moveX, double moveY, bool trackX, bool trackY) {
  bool mirrorX = false, mirrorY = false;
  if (flipX && !rotatable && trackX) {
    if (moveX != lastMoveX_) {
      signX_ = moveX > lastMoveX_ ? -1 : 1;
      lastMoveX_ = moveX;
    }
    mirrorX = signX_ * Facing(dir, true) < 0;
  }
  if (flipY && !rotatable && trackY) {
    if (moveY != lastMoveY_) {
      signY_ = moveY < lastMoveY_ ? -1 : 1;
      lastMoveY_ = moveY;
    }
    mirrorY = signY_ * Facing(dir, false) < 0;
  }
  return {mirrorX, mirrorY};
}

// In a view turned by a quarter, the page's horizontal lies along the window's vertical, so the
// two signs change places.
void CStickerAnimationPlayer::ApplyMirror(bool mirrorX, bool mirrorY, int& scaleX, int& scaleY) const {
  const bool upright = ViewRotation() == 0 || ViewRotation() == 180;
  if (mirrorX) (upright ? scaleX : scaleY) = -(upright ? scaleX : scaleY);
  if (mirrorY) (upright ? scaleY : scaleX) = -(upright ? scaleY : scaleX);
}

// Changes more than pixels: it updates the flip trackers and the last frame, also when nothing is
// painted.
void CStickerAnimationPlayer::Draw(QPainter& painter) {
  CVeltoStampAnnot* object = Object();
  StickerFrame frame;
  if (object == nullptr) {
    lastFrame_ = StickerFrame{};
    lastFrame_.visible = false;
    return;
  }
  if (state == sticker_state::kDragged) {
    // The trail is painted before the stamp, which therefore covers it, and before the offset is
    // applied, as its points are already window pixels.
    if (pathDraw && trail && !trail->IsEmpty()) {
      const QPainterPath stroke = ToPainterPath(*trail);
      // Red is in the lowest byte, then green, then blue. Opacity is a percentage: 80 becomes 204
      // of 255.
      QColor colour(pathColor & 0xFF, (pathColor >> 8) & 0xFF, (pathColor >> 16) & 0xFF,
                    std::clamp(pathAlpha * 255 / 100, 0, 255));
      QPen pen(colour, book_->PointsToPixels(static_cast<float>(pathWidth)), Qt::SolidLine, Qt::RoundCap,
               Qt::RoundJoin);
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(stroke);
      painter.restore();
    }
    const QPoint move = PageFrameToWindow(dragOffset);
    const auto [mx, my] = Flip(move.x(), move.y(), true, true);
    frame.scaleX = frame.scaleY = scale;
    ApplyMirror(mx, my, frame.scaleX, frame.scaleY);
    frame.rotation = dragRotation;
    frame.alpha = alpha;
    frame.offset = dragOffset;
  } else if (state == sticker_state::kAnimating) {
    // Covers a run whose first Step could not advance, which leaves step at -1.
    if (step < 0 || step >= totalSteps) {
      lastFrame_ = StickerFrame{};
      lastFrame_.visible = false;
      return;
    }
    const std::int64_t k = KeyFrame(step);
    int rotation = static_cast<int>(Interpolate(r0, r1, k));
    frame.scaleX = frame.scaleY = static_cast<int>(Interpolate(s0, s1, k));
    frame.alpha = static_cast<int>(Interpolate(a0, a1, k));
    bool mx = false, my = false;
    if (pathFrames_) {
      const auto [point, angle] = PathFrame(k);
      const QPoint at =
          book_->Coords().PageToWindowPoint(page_, static_cast<float>(point.x()), static_cast<float>(point.y()));
      // The offset that brings the hot spot, as turned by the rest rotation, onto the path point.
      const QPoint offset = at - HotSpotToWindow(true, hotX, hotY);
      // Turns the sticker along the tangent, less the direction its picture already has, and by
      // another half turn on the way back. With angle 30, dir 90 and step 7 of 6 frames this adds
      // -30 - 90 + 180 = 60.
      if (rotatable) rotation += -angle - dir + (step >= frames ? 180 : 0);
      const QPoint move = PageFrameToWindow(offset);
      std::tie(mx, my) = Flip(move.x(), move.y(), true, true);
      frame.offset = offset;
    } else {
      const int dx = static_cast<int>(Interpolate(dx0, dx1, k)), dy = static_cast<int>(Interpolate(dy0, dy1, k));
      // Only an axis whose two end offsets differ can mirror the sticker.
      std::tie(mx, my) = Flip(dx, dy, dx0 != dx1, dy0 != dy1);
      frame.offset = PointsOffsetToWindow(dx, dy);
    }
    ApplyMirror(mx, my, frame.scaleX, frame.scaleY);
    frame.rotation = restRotation + rotation;
  } else {
    // At rest the scale and alpha keys are not used: the stamp shows at its plain size, fully
    // opaque or not at all.
    frame.visible = !hidden;
    frame.alpha = hidden ? 0 : 100;
    frame.rotation = restRotation;
  }
  // Kept before the early return, so that a hidden frame is recorded as well.
  lastFrame_ = frame;
  if (!frame.visible || frame.alpha <= 0) return;
  painter.save();
  painter.translate(frame.offset);
  // The values are lent to the stamp for this one drawing and put back to their neutral settings
  // below; an exit added in between would leave them on the stamp for whoever draws it next.
  object->stampRotation = frame.rotation;
  object->stampScaleX = frame.scaleX;
  object->stampScaleY = frame.scaleY;
  object->stampAlpha = frame.alpha;
  object->pivotX = hotX;
  object->pivotY = hotY;
  object->DrawAppearance(book_->GetAnnotationContext(), painter);
  object->stampRotation = 0;
  object->stampScaleX = object->stampScaleY = 100;
  object->stampAlpha = 100;
  object->pivotX = object->pivotY = 50;
  painter.restore();
}

// The distance from the pivot to the farthest corner is the radius the rectangle sweeps. For a 6
// by 8 rectangle at (0,0) with pivot (3,4) and factor 1 it is 5, which gives an 11 by 11 square
// from (-2,-1); the extra 1 is the pivot's own pixel.
QRect CStickerAnimationPlayer::TurningBox(const QRect& r, QPoint pivot, double factor) {
  double half = 0;
  for (const QPoint corner : {r.topLeft(), QPoint(r.x() + r.width(), r.y()), QPoint(r.x(), r.y() + r.height()),
                              QPoint(r.x() + r.width(), r.y() + r.height())}) {
    half = std::max(half, std::hypot(double(corner.x() - pivot.x()), double(corner.y() - pivot.y())));
  }
  const int side = static_cast<int>(std::ceil(half * factor));
  return QRect(pivot.x() - side, pivot.y() - side, 2 * side + 1, 2 * side + 1);
}

QRect CStickerAnimationPlayer::GetBounds() {
  const QRect r = WindowRect();
  if (r.isNull()) return {};
  const QPoint pivot = HotSpotToWindow(false, hotX, hotY);
  // Scales in between lie between s0 and s1, so the larger one covers the whole run; 1 is the
  // least, so the box does not shrink below the sticker.
  const double grow = std::max({1.0, s0 / 100.0, s1 / 100.0});
  if (state == sticker_state::kIdle) return restRotation == 0 ? r : TurningBox(r, pivot, grow);
  if (state == sticker_state::kDragged) {
    const bool transformed = dragRotation != 0 || scale > 100 || flipX || flipY;
    return transformed ? TurningBox(r, pivot, std::max(1.0, scale / 100.0)) : r;
  }
  const bool turns = (pathFrames_ && rotatable) || restRotation != 0 || r0 != 0 || r1 != 0;
  // A mirror around an off-centre pivot reaches past the rectangle on the other side, so it needs
  // the square too.
  const bool mirrors = (flipX && (dx0 != dx1 || pathFrames_)) || (flipY && (dy0 != dy1 || pathFrames_));
  QRect base = r;
  if (turns || mirrors) {
    base = TurningBox(r, pivot, grow);
  } else if (grow > 1) {
    // Growth around the pivot: with x 10, width 100, pivot 60 and factor 1.5, the left edge moves
    // to 60 - 75 = -15 and the width becomes 151, with a pixel added for rounding.
    const double w = r.width() * grow, h = r.height() * grow;
    base = QRect(static_cast<int>(std::floor(pivot.x() - (pivot.x() - r.x()) * grow)),
                 static_cast<int>(std::floor(pivot.y() - (pivot.y() - r.y()) * grow)),
                 static_cast<int>(std::ceil(w)) + 1, static_cast<int>(std::ceil(h)) + 1);
  }
  if (pathFrames_) {
    const QPoint hot = HotSpotToWindow(true, hotX, hotY);
    QRect all;
    // The path lies within its bounds, so placing the box at the four corners and uniting them
    // covers each frame. The hot spot is taken as in Draw, so the offsets agree.
    for (const auto& [x, y] : {std::pair{pathBounds_.x1, pathBounds_.y1}, std::pair{pathBounds_.x2, pathBounds_.y1},
                               std::pair{pathBounds_.x1, pathBounds_.y2}, std::pair{pathBounds_.x2, pathBounds_.y2}}) {
      const QPoint corner = book_->Coords().PageToWindowPoint(page_, static_cast<float>(x), static_cast<float>(y));
      all = all.united(base.translated(corner - hot));
    }
    return all;
  }
  // The movement is a straight line, so the rectangle around its two ends holds the offsets in
  // between.
  return base.translated(PointsOffsetToWindow(dx0, dy0)).united(base.translated(PointsOffsetToWindow(dx1, dy1)));
}
