/*
 * Turns mouse positions or automatic steps into two polygons, the folded flap and the area it
 * uncovers. Both paths meet in MovePoint, which filters small moves, mirrors the point for a left
 * corner, limits its reach and has ComputeFold derive the fold. SetFold then maps the results
 * through ToReal, so drag_ and f_ stay canonical while flap_, uncovered_ and the fold ends hold
 * real coordinates. StartAutoRun has to come before the first Step, since it sets the point the
 * run starts from.
 */
#include "book/layout/pageturn/page_turn_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "book/core/prefs/view_preferences.h"

namespace {

constexpr double kNearEdge = 2;
// A drag of 3 by 3 pixels gives 9 + 9 = 18 and still shows no fold; 4 by 3 gives 25 and does.
constexpr double kNoFold = 18;  // squared distance of the corner from its rest below which no fold shows
constexpr int kDirtyMargin = 5;
constexpr double kReturnStep = 50;

double Dist2(QPointF a, QPointF b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return dx * dx + dy * dy;
}

// A zero vector stays zero instead of being divided by its length.
QPointF Unit(QPointF v) {
  const double n = std::hypot(v.x(), v.y());
  return n > 0 ? v / n : QPointF();
}

// Where the line through p with direction d meets x = value (vertical) or y = value; nothing when parallel.
std::optional<QPointF> CrossX(QPointF p, QPointF d, double x) {
  if (std::fabs(d.x()) < 1e-12) return std::nullopt;
  const double t = (x - p.x()) / d.x();
  return QPointF(x, p.y() + t * d.y());
}
std::optional<QPointF> CrossY(QPointF p, QPointF d, double y) {
  if (std::fabs(d.y()) < 1e-12) return std::nullopt;
  const double t = (y - p.y()) / d.y();
  return QPointF(p.x() + t * d.x(), y);
}

// The point reflected about the line through m with direction d.
QPointF Reflect(QPointF point, QPointF m, QPointF d) {
  const QPointF u = Unit(d);
  const QPointF v = point - m;
  const double along = v.x() * u.x() + v.y() * u.y();
  const QPointF foot = m + u * along;
  return 2 * foot - point;
}

}  // namespace

// Truncation can leave a fraction of a pixel outside: x from 10.2 to 20.9 gives left 10 and width
// 10, so columns 10 to 19. GetDirtyRect makes up for it with its margin.
QRect PointsBoundingRect(const std::vector<QPointF>& points) {
  if (points.empty()) return {};
  int left = static_cast<int>(points[0].x()), right = left;
  int top = static_cast<int>(points[0].y()), bottom = top;
  for (const QPointF& p : points) {
    left = std::min(left, static_cast<int>(p.x()));
    right = std::max(right, static_cast<int>(p.x()));
    top = std::min(top, static_cast<int>(p.y()));
    bottom = std::max(bottom, static_cast<int>(p.y()));
  }
  return QRect(left, top, right - left, bottom - top);
}

// A single page of 400 by 300 at the origin, stacked, is doubled to 400 by 600 for realRect_ and
// then transposed, so f_ has right 600, bottom 400 and the spine at 300.
CPageTurnTool::CPageTurnTool(int form, const QRect& toolRect, int state, TurnStyle style, bool stacked)
    : form_(form), style_(style), stacked_(stacked), state_(state) {
  int left = toolRect.x(), top = toolRect.y();
  int right = toolRect.x() + toolRect.width(), bottom = toolRect.y() + toolRect.height();
  if (form == 1) {
    if (stacked) {
      bottom = 2 * bottom - top;
    } else {
      right = 2 * right - left;
    }
  }
  realRect_ = QRect(left, top, right - left, bottom - top);
  if (stacked) {
    const int w = right - left, h = bottom - top;
    right = left + h;
    bottom = top + w;
  }
  f_ = {double(left), double(top), double((left + right) / 2), double(right), double(bottom)};
  drag_ = QPointF(f_.right, f_.bottom);
  dragReal_ = ToReal(drag_);
}

// The mirroring has to come before the transposing, because it works on the canonical x axis, the
// one that crosses the spine.
QPointF CPageTurnTool::ToReal(QPointF p) const {
  if (GetCorner() == kTurnLeftCorner) p.setX(f_.left + f_.right - p.x());
  if (stacked_) p = QPointF(f_.left + (p.y() - f_.top), f_.top + (p.x() - f_.left));
  return p;
}

void CPageTurnTool::MapBack(std::vector<QPointF>& points) const {
  for (QPointF& p : points) p = ToReal(p);
}

bool CPageTurnTool::SetDragPoint(int x, int y) {
  double px = x, py = y;
  // The real page lies in the second half of a single-page tool.
  if (form_ == 1) (stacked_ ? py : px) += f_.spine - f_.left;
  // A plain swap undoes the transposing in ToReal only while the tool rectangle's left and top are
  // equal, as with an origin at zero.
  if (stacked_) std::swap(px, py);
  return MovePoint(px, py);
}

// Takes the point unmirrored and mirrors it itself. The answer does not tell whether a fold shows:
// a move back into the corner clears the polygons and still gives true.
bool CPageTurnTool::MovePoint(double x, double y) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  const QPointF point(x, y);
  if (!hasFirst_) {
    hasFirst_ = true;
    first_ = point;
    moveCount_ = 1;
  } else {
    // Distances are squared and measured from the first point, not the previous one. Up to 20
    // pixels away (400) each accepted move counts once; farther out the count jumps past the
    // minimum at once.
    const double d2 = Dist2(point, first_);
    if (d2 < prefs.pageTurnMinMouseDist) return false;
    if (d2 <= 400) {
      ++moveCount_;
    } else {
      moveCount_ = prefs.pageTurnMinMouseMove + 1;
    }
  }
  QPointF p = point;
  if (GetCorner() == kTurnLeftCorner) p.setX(f_.left + f_.right - p.x());
  if (!ConstrainPoint(p)) return false;
  drag_ = p;
  ComputeFold();
  return true;
}

// The paper cannot stretch, so the corner stays within one page width of the spine's bottom end
// and within one page diagonal of its top end. A flat turn only slides along the bottom edge.
bool CPageTurnTool::ConstrainPoint(QPointF& p) const {
  const double x0 = f_.spine, y0 = f_.top, x1 = f_.right, y1 = f_.bottom;
  const double w = x1 - x0, h = y1 - y0;
  if (style_ == TurnStyle::kFlat) {
    p = QPointF(std::clamp(p.x(), 2 * x0 - x1, x1), y1);
    return true;
  }
  if (std::fabs(p.y() - y1) <= kNearEdge) p.setY(y1);
  for (int pass = 1; pass <= 3; ++pass) {
    const double db = Dist2(p, {x0, y1});
    const double dt = Dist2(p, {x0, y0});
    if (db <= w * w) return dt <= w * w + h * h;
    if (p.x() < 2 * x0 - x1 && p.y() > y1) {
      p = QPointF(2 * x0 - x1, y1);
      return true;
    }
    if (pass == 3 || db == 0) return false;
    // Pulls a point that is too far out back onto the circle about the spine's bottom end. With
    // the spine at 300 and a width of 300, x = 900 on the bottom edge gets scale 0.5 and lands on
    // 600. Truncating can push the point slightly outside again, hence the further passes and the
    // tolerance of 0.001.
    const double scale = w / std::sqrt(db);
    if (std::fabs(scale - 1) <= 0.001) return true;
    p = QPointF(std::trunc(x0 + (p.x() - x0) * scale), std::trunc(y1 + (p.y() - y1) * scale));
  }
  return false;
}

void CPageTurnTool::SetFold(std::vector<QPointF> flap, std::vector<QPointF> uncovered, QPointF outer, QPointF end1,
                            QPointF end2) {
  flap_ = std::move(flap);
  uncovered_ = std::move(uncovered);
  // Must run before the mapping, since it measures with the canonical page size.
  if (style_ == TurnStyle::kWholePage && !flap_.empty()) MakeWholePageFlap();
  MapBack(flap_);
  MapBack(uncovered_);
  outer_ = ToReal(outer);
  foldEnd1_ = ToReal(end1);
  foldEnd2_ = ToReal(end2);
  dragReal_ = ToReal(drag_);
}

// Keeps the position and slant of the flap but gives it the full page size. It relies on the point
// order of ComputeFold: the dragged corner first, the next point along the page's outer edge, the
// last on the bottom edge.
void CPageTurnTool::MakeWholePageFlap() {
  const double w = f_.right - f_.spine, h = f_.bottom - f_.top;
  const QPointF a0 = flap_.front();
  const QPointF across = Unit(flap_.back() - a0) * w;
  const QPointF up = Unit(flap_[1] - a0) * h;
  flap_ = {a0, a0 + across, a0 + across + up, a0 + up};
}

// Flap polygons start at the dragged corner, and uncovered ones end at the page's resting corner;
// MakeWholePageFlap and DrawShadow depend on this. Clamping p changes drag_ itself, which SetFold
// reads afterwards.
bool CPageTurnTool::ComputeFold() {
  const double x0 = f_.spine, y0 = f_.top, x1 = f_.right, y1 = f_.bottom;
  const QPointF c(x1, y1);
  QPointF& p = drag_;
  if (Dist2(p, c) <= kNoFold) {
    flap_.clear();
    uncovered_.clear();
    return false;
  }
  const QPointF m = (p + c) / 2;
  if (std::fabs(p.y() - y1) <= kNearEdge) {
    if (p.x() >= x1) {
      p.setX(x1);
      flap_.clear();
      uncovered_.clear();
      return false;
    }
    // The fold lies halfway between the corner and the drag point: with the right edge at 600 and
    // the drag at 400, it stands at 500.
    double fold = m.x();
    if (p.x() < 2 * x0 - x1) {
      p.setX(2 * x0 - x1);
      fold = x0;
    }
    SetFold({{p.x(), y1}, {p.x(), y0}, {fold, y0}, {fold, y1}}, {{fold, y1}, {fold, y0}, {x1, y0}, {x1, y1}},
            {p.x(), y0}, {fold, y1}, {fold, y0});
    return true;
  }
  // The fold is the perpendicular bisector of the corner and the drag point.
  const QPointF d(-(p.y() - c.y()), p.x() - c.x());
  const auto b = CrossY(m, d, y1);
  const auto t = CrossY(m, d, y0);
  const QPointF topCorner(x1, y0);
  if (!b) return false;
  if (p.y() < y1) {
    // With the corner at (600, 400) and the drag at (500, 300), the fold meets the bottom at (500,
    // 400) and the right edge at (600, 300), so a triangle turns. If it passes the right edge
    // above the page's top, the top corner turns too and the flap has four points.
    const auto r = CrossX(m, d, x1);
    if (t && r && r->y() < y0) {
      const QPointF q = Reflect(topCorner, m, d);
      SetFold({p, q, *t, *b}, {*b, *t, topCorner, c}, q, *b, *t);
    } else if (r) {
      SetFold({p, *r, *b}, {*b, *r, c}, *r, *b, *r);
    } else {
      return false;
    }
    return true;
  }
  // Below the bottom edge the fold must cross the top edge within the page, otherwise the polygons
  // stay as they were.
  if (!t || t->x() < x0 || t->x() > x1) return false;
  const QPointF q = Reflect(topCorner, m, d);
  SetFold({p, q, *t, *b}, {*b, *t, topCorner, c}, q, *b, *t);
  return true;
}

void CPageTurnTool::StartAutoRun(TurnRun completion) {
  if (GetRun() == TurnRun::kFinish) {
    // Replaces only the run in the low bits: 17 with kReturn becomes 18, and the corner is kept.
    state_ = static_cast<int>(completion) | GetCorner();
  } else {
    drag_ = QPointF(f_.right, f_.bottom);
  }
  automatic_ = true;
  runStart_ = QPointF(std::trunc(drag_.x()), std::trunc(drag_.y()));
  // A negative value makes the next Step measure the distance to its target.
  remaining_ = -1;
  stepCounter_ = 0;
  autoSteps_ = 0;
}

// False can also mean that MovePoint refused this point, so the end of the run is told by IsDone.
bool CPageTurnTool::Step() {
  if (done_) return false;
  ++autoSteps_;
  const int n = std::max(1, ViewPreferences::instance().pageTurnStep);
  auto moveTo = [&](QPointF point) {
    // These points are canonical, so they are mirrored here to cancel the mirroring in MovePoint.
    if (GetCorner() == kTurnLeftCorner) point.setX(f_.left + f_.right - point.x());
    return MovePoint(point.x(), point.y());
  };
  const TurnRun run = GetRun();
  if (run == TurnRun::kFinish || run == TurnRun::kReturn) {
    const QPointF target = run == TurnRun::kFinish ? QPointF(f_.left, f_.bottom) : QPointF(f_.right, f_.bottom);
    if (remaining_ < 0) {
      distance_ = std::sqrt(Dist2(runStart_, target));
      remaining_ = distance_;
    }
    // Finishing a distance of 400 with n = 4 leaves 300, 200 and 100, and the fourth call ends the
    // run. Returning over 180 leaves 130 and 80, then stops at 30, within one step of the corner.
    remaining_ -= run == TurnRun::kFinish ? distance_ / n : kReturnStep;
    if (remaining_ <= (run == TurnRun::kFinish ? 0 : kReturnStep) || distance_ <= 0) {
      done_ = true;
      return false;
    }
    return moveTo(target + (remaining_ / distance_) * (runStart_ - target));
  }
  if (stepCounter_ >= n) {
    done_ = true;
    return false;
  }
  const int k = ++stepCounter_;
  if (style_ == TurnStyle::kFlat) {
    const int width = static_cast<int>(f_.right - f_.left);
    // The integer division keeps the last step short of the left edge: a width of 600 with n = 5
    // moves 100 at a time, from 500 down to 100.
    return moveTo(QPointF(f_.right - k * (width / (n + 1)), f_.bottom));
  }
  // Along the arc through both bottom corners whose centre lies on the spine 1.5 page heights below them.
  const QPointF centre(f_.spine, f_.bottom + 1.5 * (f_.bottom - f_.top));
  const double radius = std::sqrt(Dist2(centre, {f_.right, f_.bottom}));
  auto degreesTo = [&](QPointF corner) {
    return static_cast<int>(std::atan2(centre.y() - corner.y(), corner.x() - centre.x()) * 180 / std::numbers::pi);
  };
  startAngle_ = degreesTo({f_.right, f_.bottom});
  endAngle_ = degreesTo({f_.left, f_.bottom});
  // Whole degrees again: a page of 300 by 400 gives 63 and 116, and with n = 9 each step adds 53 /
  // 10 = 5, so the angles run from 68 to 108.
  const double angle = (startAngle_ + k * ((endAngle_ - startAngle_) / (n + 1))) * std::numbers::pi / 180;
  return moveTo(QPointF(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle)));
}

QRect CPageTurnTool::GetDirtyRect() const {
  if (flap_.empty()) return {};
  const ViewPreferences& prefs = ViewPreferences::instance();
  QRect dirty = PointsBoundingRect(flap_).adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
  const bool leftInSingle = GetCorner() == kTurnLeftCorner && form_ == 1;
  if (style_ == TurnStyle::kFlat && automatic_ && autoSteps_ == 1 && !leftInSingle) {
    // The first automatic step of a flat turn may jump far: the whole way out to the edge is repainted.
    if (GetCorner() == kTurnLeftCorner) {
      if (stacked_) {
        dirty.setTop(realRect_.y());
      } else {
        dirty.setLeft(realRect_.x());
      }
    } else if (stacked_) {
      dirty.setBottom(realRect_.y() + realRect_.height());
    } else {
      dirty.setRight(realRect_.x() + realRect_.width());
    }
  }
  if (style_ != TurnStyle::kWholePage && prefs.pageTurnDrawShadow) {
    const int s = prefs.pageTurnShadowSize;
    QRect fold = PointsBoundingRect({foldEnd1_, foldEnd2_});
    const bool vertical = std::fabs(foldEnd1_.x() - foldEnd2_.x()) < 0.5;
    const bool horizontal = std::fabs(foldEnd1_.y() - foldEnd2_.y()) < 0.5;
    // The shadow spreads across the fold, so a vertical fold at x = 500 with a shadow size of 30
    // widens to 470 to 530 and keeps its height.
    fold.adjust(horizontal ? 0 : -s, vertical ? 0 : -s, horizontal ? 0 : s, vertical ? 0 : s);
    dirty = dirty.united(fold);
  }
  return dirty;
}
