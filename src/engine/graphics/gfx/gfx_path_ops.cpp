// Path construction, painting and clipping operators.

#include <algorithm>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

bool isPatternSpace(const std::shared_ptr<GfxColorSpace>& space) {
  return space && space->getMode() == GfxColorSpaceMode::Pattern;
}

// The path as a recorded operation keeps it: compacted, and no longer the state's. A lone point, which only
// clips, is kept as it is.
std::shared_ptr<const GfxPath> finishedPath(GfxState& state) {
  std::shared_ptr<GfxPath> path = state.getPath();
  if (path->getNumPoints() > 1) path->compact();
  state.setPath(std::make_shared<GfxPath>());
  return path;
}

}  // namespace

//------------------------------------------------------------------------------------------------------------------
// Path construction acts at once, also while recording: the painting operator takes the finished path.

void Gfx::opMoveTo(std::span<Object> args) { state_->moveTo(args[0].getNum(), args[1].getNum()); }

void Gfx::opLineTo(std::span<Object> args) {
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "No current point in lineto");
    return;
  }
  state_->lineTo(args[0].getNum(), args[1].getNum());
}

void Gfx::opCurveTo(std::span<Object> args) {
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "No current point in curveto");
    return;
  }
  state_->curveTo(args[0].getNum(), args[1].getNum(), args[2].getNum(), args[3].getNum(), args[4].getNum(),
                  args[5].getNum());
}

void Gfx::opCurveTo1(std::span<Object> args) {
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "No current point in curveto1");
    return;
  }
  state_->curveTo(state_->getCurX(), state_->getCurY(), args[0].getNum(), args[1].getNum(), args[2].getNum(),
                  args[3].getNum());
}

void Gfx::opCurveTo2(std::span<Object> args) {
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "No current point in curveto2");
    return;
  }
  const double x3 = args[2].getNum(), y3 = args[3].getNum();
  state_->curveTo(args[0].getNum(), args[1].getNum(), x3, y3, x3, y3);
}

void Gfx::opRectangle(std::span<Object> args) {
  const double x = args[0].getNum(), y = args[1].getNum();
  const double w = args[2].getNum(), h = args[3].getNum();
  state_->moveTo(x, y);
  state_->lineTo(x + w, y);
  state_->lineTo(x + w, y + h);
  state_->lineTo(x, y + h);
  state_->closePath();
}

void Gfx::opClosePath(std::span<Object> args) {
  (void)args;
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "No current point in closepath");
    return;
  }
  state_->closePath();
}

//------------------------------------------------------------------------------------------------------------------
// Painting

void Gfx::opEndPath(std::span<Object> args) {
  (void)args;
  if (recording()) {
    if (state_->isCurPt() && pendingClip_ != 0) opList_->recordClip(finishedPath(*state_), pendingClip_);
    pendingClip_ = 0;
    state_->resetPath();
    return;
  }
  endPath();
}

void Gfx::opStroke(std::span<Object> args) { (void)args, paintPath(true, false, false, false, "No path in stroke"); }

void Gfx::opCloseStroke(std::span<Object> args) {
  (void)args, paintPath(true, false, false, true, "No path in closepath/stroke");
}

void Gfx::opFill(std::span<Object> args) { (void)args, paintPath(false, true, false, false, "No path in fill"); }

void Gfx::opEOFill(std::span<Object> args) { (void)args, paintPath(false, true, true, false, "No path in eofill"); }

void Gfx::opFillStroke(std::span<Object> args) {
  (void)args, paintPath(true, true, false, false, "No path in fill/stroke");
}

void Gfx::opCloseFillStroke(std::span<Object> args) {
  (void)args, paintPath(true, true, false, true, "No path in closepath/fill/stroke");
}

void Gfx::opEOFillStroke(std::span<Object> args) {
  (void)args, paintPath(true, true, true, false, "No path in eofill/stroke");
}

void Gfx::opCloseEOFillStroke(std::span<Object> args) {
  (void)args, paintPath(true, true, true, true, "No path in closepath/eofill/stroke");
}

void Gfx::paintPath(bool stroke, bool fill, bool evenOdd, bool close, const char* noPathMessage) {
  if (!state_->isCurPt()) {
    error(errSyntaxError, contentPosition(), "{0:s}", std::string_view(noPathMessage));
    return;
  }
  const bool hasSegments = state_->getPath()->getNumPoints() > 1;
  if (hasSegments && close) state_->closePath();
  if (recording()) {
    if (hasSegments) {
      std::shared_ptr<const GfxPath> path = finishedPath(*state_);
      if (fill && stroke) {
        opList_->recordFillStroke(std::move(path), evenOdd, pendingClip_);
      } else if (fill) {
        opList_->recordFill(std::move(path), evenOdd, pendingClip_);
      } else {
        opList_->recordStroke(std::move(path), pendingClip_);
      }
    } else if (pendingClip_ != 0) {
      opList_->recordClip(finishedPath(*state_), pendingClip_);
    }
    pendingClip_ = 0;
    state_->resetPath();
    return;
  }
  if (hasSegments && ocVisible_) paintCurrentPath(stroke, fill, evenOdd);
  endPath();
}

void Gfx::paintCurrentPath(bool stroke, bool fill, bool evenOdd) {
  // Filled and stroked under a translucent stroke, the path is one knockout group: where the stroke covers the fill
  // it replaces it, so that the overlap is not darker than either (the rule of the PDF standard for B and b).
  if (fill && stroke && state_->getStrokeOpacity() < 1 && out_->needNonText()) {
    paintFillStrokeKnockedOut(evenOdd);
    return;
  }
  paintFillAndStroke(stroke, fill, evenOdd);
}

void Gfx::paintFillStrokeKnockedOut(bool evenOdd) {
  GfxState* state = state_.get();
  const GfxPath& path = *state->getPath();
  // The stroke reaches half its width beyond the path, further at miter joins; and a pixel more for the edges.
  const Matrix& ctm = state->getCTM();
  const double det = std::fabs(ctm[0] * ctm[3] - ctm[1] * ctm[2]);
  const double pixel = det > 0 ? 1 / std::sqrt(det) : 0;
  const double pad = state->getLineWidth() * std::max(state->getMiterLimit(), 2.0) / 2 + pixel;
  const OutputDev::BBox box{path.getXMin() - pad, path.getYMin() - pad, path.getXMax() + pad, path.getYMax() + pad};
  const double fillOpacity = state->getFillOpacity(), strokeOpacity = state->getStrokeOpacity();
  const int blendMode = state->getBlendMode();
  // The group itself is painted opaque and in the normal mode; its two parts keep the state's own.
  auto setCompositing = [&](double fillAlpha, double strokeAlpha, int mode) {
    state->setFillOpacity(fillAlpha);
    state->setStrokeOpacity(strokeAlpha);
    state->setBlendMode(mode);
    out_->updateFillOpacity(state);
    out_->updateStrokeOpacity(state);
    out_->updateBlendMode(state);
  };
  // Under one opacity the two parts are painted opaque in an isolated group that is painted at that opacity, which
  // gives their shared edge its exact coverage; under two, each part keeps its own inside a knockout group.
  const bool oneOpacity = fillOpacity == strokeOpacity;
  setCompositing(1, 1, 0);
  const Matrix pageCTM = state->getCTM();
  out_->beginTransparencyGroup(state, box, nullptr, oneOpacity, !oneOpacity, false);
  // The device draws the group on a surface of its own and moves the CTM to that surface's origin. The base matrix,
  // which places patterns, moves with it, as drawForm resets it for a form's group: else a pattern filling the path
  // lands shifted by the surface's offset.
  const Matrix savedBaseMatrix = baseMatrix_;
  baseMatrix_[4] += state->getCTM()[4] - pageCTM[4];
  baseMatrix_[5] += state->getCTM()[5] - pageCTM[5];
  if (!oneOpacity) setCompositing(fillOpacity, strokeOpacity, blendMode);
  paintFillAndStroke(true, true, evenOdd);
  setCompositing(1, 1, 0);
  out_->endTransparencyGroup(state);
  baseMatrix_ = savedBaseMatrix;
  if (oneOpacity) setCompositing(fillOpacity, strokeOpacity, blendMode);
  out_->paintTransparencyGroup(state, box);
  setCompositing(fillOpacity, strokeOpacity, blendMode);
}

void Gfx::paintFillAndStroke(bool stroke, bool fill, bool evenOdd) {
  if (fill) {
    if (isPatternSpace(state_->getFillColorSpace())) {
      fillWithPattern(evenOdd);
    } else if (evenOdd) {
      out_->eoFill(state_.get());
    } else {
      out_->fill(state_.get());
    }
  }
  if (stroke) {
    if (isPatternSpace(state_->getStrokeColorSpace())) {
      strokeWithPattern();
    } else {
      out_->stroke(state_.get());
    }
  }
}

void Gfx::clipCurrentPath(int clip) {
  state_->clip();
  if (clip == 2) {
    out_->eoClip(state_.get());
  } else {
    out_->clip(state_.get());
  }
}

void Gfx::endPath() {
  if (state_->isCurPt() && pendingClip_ != 0) clipCurrentPath(pendingClip_);
  pendingClip_ = 0;
  state_->resetPath();
}

void Gfx::fillWithPattern(bool evenOdd) { doPatternFill(false, evenOdd, false); }

void Gfx::strokeWithPattern() { doPatternFill(true, false, false); }

void Gfx::doPatternFill(bool stroke, bool evenOdd, bool text) {
  if (!out_->needNonText()) return;
  const std::shared_ptr<GfxPattern>& pattern = stroke ? state_->getStrokePattern() : state_->getFillPattern();
  if (!pattern) return;
  switch (pattern->getType()) {
    case GfxPattern::kTiling:
      fillTilingPattern(static_cast<const GfxTilingPattern&>(*pattern), stroke, evenOdd, text);
      break;
    case GfxPattern::kShading:
      fillShadingPattern(static_cast<const GfxShadingPattern&>(*pattern), stroke, evenOdd, text);
      break;
    default:
      error(errSyntaxError, contentPosition(),
            stroke ? "Unknown pattern type ({0:d}) in stroke" : "Unknown pattern type ({0:d}) in fill",
            pattern->getType());
      break;
  }
}

//------------------------------------------------------------------------------------------------------------------
// Clipping requests act at once and take effect when the path ends.

void Gfx::opClip(std::span<Object> args) { (void)args, pendingClip_ = 1; }

void Gfx::opEOClip(std::span<Object> args) { (void)args, pendingClip_ = 2; }

//------------------------------------------------------------------------------------------------------------------
// Replayed painting: the recorded path stands in for the state's own while it is painted.

namespace {

// Puts a recorded path into the state for the lifetime of the scope, and gives the state its own path back.
class RecordedPathScope {
 public:
  RecordedPathScope(GfxState& state, const std::shared_ptr<const GfxPath>& path)
      : state_(state), own_(state.getPath()) {
    // The state never changes a path it is given: painting and clipping only read it, and the next path
    // operator starts from the state's own path again.
    state_.setPath(std::const_pointer_cast<GfxPath>(path));
  }
  ~RecordedPathScope() { state_.setPath(std::move(own_)); }
  RecordedPathScope(const RecordedPathScope&) = delete;
  RecordedPathScope& operator=(const RecordedPathScope&) = delete;

 private:
  GfxState& state_;
  std::shared_ptr<GfxPath> own_;
};

}  // namespace

void Gfx::strokeRecordedPath(std::shared_ptr<const GfxPath> path, int clip) {
  if (!ocVisible_ && clip == 0) return;
  RecordedPathScope scope(*state_, path);
  if (ocVisible_) paintCurrentPath(true, false, false);
  if (clip != 0) clipCurrentPath(clip);
  pendingClip_ = 0;
}

void Gfx::fillRecordedPath(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) {
  if (!ocVisible_ && clip == 0) return;
  RecordedPathScope scope(*state_, path);
  if (ocVisible_) paintCurrentPath(false, true, evenOdd);
  if (clip != 0) clipCurrentPath(clip);
  pendingClip_ = 0;
}

void Gfx::fillStrokeRecordedPath(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) {
  if (!ocVisible_ && clip == 0) return;
  RecordedPathScope scope(*state_, path);
  if (ocVisible_) paintCurrentPath(true, true, evenOdd);
  if (clip != 0) clipCurrentPath(clip);
  pendingClip_ = 0;
}

void Gfx::clipRecordedPath(std::shared_ptr<const GfxPath> path, int clip) {
  RecordedPathScope scope(*state_, path);
  clipCurrentPath(clip);
}
