// Shading operators, shading patterns and tiling pattern fills.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/pattern_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/gfx/gfx_fill_support.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

using namespace gfx_fill;

//----- sh

void Gfx::opShFill(std::span<Object> args) {
  // The name is resolved now, even while recording, so the recorded operation holds the shading
  // itself and does not depend on the resources current at replay. An unknown name paints nothing.
  std::shared_ptr<GfxShading> shading = res_.lookupShading(args[0].getName());
  if (!shading) return;
  if (recording()) {
    opList_->recordShFill(std::move(shading));
  } else {
    paintShading(shading);
  }
}

// Paints a shading across the current clip, in the current user space. Every early return comes
// before beginIsolatedState, so there is nothing to undo on those paths.
void Gfx::paintShading(const std::shared_ptr<GfxShading>& shading) {
  GfxState* state = state_.get();
  DRect box = state->getUserClipBBox();
  if (!out_->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr, state)) return;
  if (!out_->needNonText() || !ocVisible_) return;
  if (shading->getHasBBox()) {
    const auto b = shading->getBBox();
    // The stored corners may come in either order, so they are sorted before being intersected
    // with the clip: a clip of 0 to 100 and a box from 80 to 20 leave 20 to 80.
    box = {std::max(box.x1, std::min(b[0], b[2])), std::max(box.y1, std::min(b[1], b[3])),
           std::min(box.x2, std::max(b[0], b[2])), std::min(box.y2, std::max(b[1], b[3]))};
    if (!out_->isRectVisible(box.x1, box.y1, box.x2, box.y2, OutputDev::RectKind::Fill, nullptr, state)) return;
  }
  std::unique_ptr<GfxState> saved = beginIsolatedState();
  // Fetched again because beginIsolatedState may have put another object in state_.
  state = state_.get();
  if (shading->getHasBBox()) {
    const auto b = shading->getBBox();
    // State and device each keep a clip, so both are narrowed. The path is then reset, or the
    // rectangle would still be there when the shading is painted.
    rectPath(*state, b[0], b[1], b[2], b[3]);
    state->clip();
    out_->clip(state);
    state->resetPath();
  }
  state->setFillColorSpace(shading->getColorSpace());
  out_->updateFillColorSpace(state);
  out_->setInShading(true);
  doShadingFill(*shading);
  out_->setInShading(false);
  endIsolatedState(std::move(saved));
}

// Dispatches on the PDF shading type number. The casts are unchecked, so getType must agree with
// the object's real class; types 4 and 5 share one class, as do 6 and 7. Callers must already have
// set the clip, the CTM and the fill colour space. An unknown type paints nothing.
void Gfx::doShadingFill(GfxShading& shading) {
  switch (shading.getType()) {
    case 1:
      fillFunctionShading(static_cast<GfxFunctionShading&>(shading));
      break;
    case 2:
      fillAxialShading(static_cast<GfxAxialShading&>(shading));
      break;
    case 3:
      fillRadialShading(static_cast<GfxRadialShading&>(shading));
      break;
    case 4:
    case 5:
      fillGouraudShading(static_cast<GfxGouraudTriangleShading&>(shading));
      break;
    case 6:
    case 7:
      fillPatchMeshShading(static_cast<GfxPatchMeshShading&>(shading));
      break;
    default:
      break;
  }
}

//----- pattern fills

void Gfx::fillShadingPattern(const GfxShadingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  // Like paintShading, but the shading is placed by the pattern's matrix and confined to the path.
  // For text, the clip's box stands in for the path's bounds.
  GfxState* state = state_.get();
  DRect area = state->getUserClipBBox();
  if (!text) {
    const GfxPath& path = *state->getPath();
    area = {path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax()};
  }
  const auto kind = stroke ? OutputDev::RectKind::Stroke : OutputDev::RectKind::Fill;
  if (!out_->isRectVisible(area.x1, area.y1, area.x2, area.y2, kind, nullptr, state)) return;

  std::unique_ptr<GfxState> saved = beginIsolatedState();
  state = state_.get();
  // Must come before the CTM changes: the path and line width are in the user space in force now,
  // not in pattern space.
  clipToPatternArea(stroke, evenOdd, text);
  const std::optional<Matrix> ictm = invert(state->getCTM());
  if (!ictm) {
    error(errSyntaxError, contentPosition(), "Singular matrix in shading pattern fill");
    // The state is already isolated here, so this exit has to restore it too.
    endIsolatedState(std::move(saved));
    return;
  }
  // Concatenating m cancels the CTM and leaves the pattern matrix times baseMatrix_, so later
  // scaling on the page does not move the pattern. With both of those identity and a CTM that
  // scales by 2, m scales by 0.5 and the new CTM is identity.
  const Matrix m = multiply(multiply(pattern.getMatrix(), baseMatrix_), *ictm);
  state->concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
  out_->updateCTM(state, m[0], m[1], m[2], m[3], m[4], m[5]);

  GfxShading& shading = *pattern.getShading();
  if (shading.getHasBBox()) {
    // The box is in pattern space, so it can be applied only after the CTM has been changed.
    const auto b = shading.getBBox();
    rectPath(*state, b[0], b[1], b[2], b[3]);
    state->clip();
    out_->clip(state);
    state->resetPath();
  }
  state->setFillColorSpace(shading.getColorSpace());
  out_->updateFillColorSpace(state);
  // Painted over the whole remaining clip before the shading, so it shows where the shading leaves
  // gaps. paintShading paints no background.
  if (shading.getHasBackground()) {
    state->setFillColor(shading.getBackground());
    out_->updateFillColor(state);
    const DRect box = state->getUserClipBBox();
    rectPath(*state, box.x1, box.y1, box.x2, box.y2);
    out_->fill(state);
    state->resetPath();
  }
  out_->setInShading(true);
  doShadingFill(shading);
  out_->setInShading(false);
  endIsolatedState(std::move(saved));
}

// Turns the painted area into the clip and consumes the path. A stroke ignores evenOdd, while
// filled text leaves the clip as it stands. Callers isolate the state first, so that the narrower
// clip ends with the pattern fill.
void Gfx::clipToPatternArea(bool stroke, bool evenOdd, bool text) {
  GfxState* state = state_.get();
  if (stroke) {
    state->clipToStrokePath();
    out_->clipToStrokePath(state);
  } else if (!text) {
    state->clip();
    if (evenOdd) {
      out_->eoClip(state);
    } else {
      out_->clip(state);
    }
  }
  state->resetPath();
}

namespace {

// A tile index from a coordinate in steps, kept well inside an int so that index arithmetic cannot overflow.
int tileIndex(double v) {
  constexpr double kLimit = INT_MAX / 4;
  // Only NaN differs from itself. It would pass through clamp, and converting it to int is
  // undefined; infinities are simply clamped.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

// Prepares colours, line width and clip for the cells, then leaves the lattice to
// tilePatternCells.
void Gfx::fillTilingPattern(const GfxTilingPattern& pattern, bool stroke, bool evenOdd, bool text) {
  GfxState* state = state_.get();
  DRect area = state->getUserClipBBox();
  if (!text) {
    const GfxPath& path = *state->getPath();
    area = {path.getXMin(), path.getYMin(), path.getXMax(), path.getYMax()};
  }
  const auto kind = stroke ? OutputDev::RectKind::Stroke : OutputDev::RectKind::Fill;
  if (!out_->isRectVisible(area.x1, area.y1, area.x2, area.y2, kind, nullptr, state)) return;

  // Both inverses are checked before the state is isolated, so the error return has nothing to
  // restore.
  const std::optional<Matrix> ictm = invert(state->getCTM());
  const Matrix m1 = multiply(pattern.getMatrix(), baseMatrix_);
  const std::optional<Matrix> imb = invert(m1);
  if (!ictm || !imb) {
    error(errSyntaxError, contentPosition(), "Singular matrix in tiling pattern fill");
    return;
  }
  // m takes pattern space to user space, while imb takes device space back to pattern space.
  const Matrix m = multiply(m1, *ictm);
  // The space whose colour an uncoloured pattern takes is the one of the side being painted.
  const std::shared_ptr<GfxColorSpace> patternSpace =
      stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
  // Copied before the isolated state's colours are overwritten below.
  const GfxColor sideColor = stroke ? state->getStrokeColor() : state->getFillColor();

  std::unique_ptr<GfxState> saved = beginIsolatedState();
  state = state_.get();
  // Cell content must not start out with the pattern being painted as its own paint.
  state->setFillPattern(nullptr);
  state->setStrokePattern(nullptr);
  std::shared_ptr<GfxColorSpace> under;
  if (patternSpace && patternSpace->getMode() == GfxColorSpaceMode::Pattern) {
    under = static_cast<const GfxPatternColorSpace&>(*patternSpace).getUnder();
  }
  GfxColor cellColor;  // coloured cells start black, not with what the page left behind
  // Paint type 2 is an uncoloured pattern: with DeviceRGB underneath and a side colour of red, its
  // cells are drawn in red. Other patterns, and an uncoloured one without an underlying space,
  // start in DeviceGray.
  if (pattern.getPaintType() == 2 && under) {
    cellColor = sideColor;
  } else {
    under = GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, docContext_.gfxCaches());
  }
  state->setFillColorSpace(under);
  out_->updateFillColorSpace(state);
  state->setStrokeColorSpace(under);
  out_->updateStrokeColorSpace(state);
  state->setFillColor(cellColor);
  out_->updateFillColor(state);
  state->setStrokeColor(cellColor);
  out_->updateStrokeColor(state);

  // A stroke keeps its line width because clipToPatternArea, called next, needs it for the
  // stroke's outline.
  if (!stroke) {
    state->setLineWidth(0);
    out_->updateLineWidth(state);
  }
  clipToPatternArea(stroke, evenOdd, text);
  tilePatternCells(pattern, m, *imb);
  endIsolatedState(std::move(saved));
}

// Finds the range of lattice cells that can touch the clip, then hands it to the device or draws
// the cells one by one.
void Gfx::tilePatternCells(const GfxTilingPattern& pattern, const Matrix& m, const Matrix& imb) {
  GfxState* state = state_.get();
  if (state->getClipXMax() < state->getClipXMin() || state->getClipYMax() < state->getClipYMin()) return;
  // A pattern that tiles itself in its own cell is drawn once, not without end.
  ContentGuard guard(*this, pattern.getRef());
  if (!guard.entered()) {
    error(errSyntaxError, -1, "Loop in content streams");
    return;
  }
  Bounds clip;
  // All four corners are mapped, since under a rotation or skew any of them can become an extreme
  // in pattern space.
  const double cx[4] = {state->getClipXMin(), state->getClipXMin(), state->getClipXMax(), state->getClipXMax()};
  const double cy[4] = {state->getClipYMin(), state->getClipYMax(), state->getClipYMin(), state->getClipYMax()};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    apply(imb, cx[i], cy[i], x, y);
    clip.add(x, y);
  }
  const auto& stored = pattern.getBBox();
  const std::array<double, 4> b{std::min(stored[0], stored[2]), std::min(stored[1], stored[3]),
                                std::max(stored[0], stored[2]), std::max(stored[1], stored[3])};
  // A step of 0 spans no lattice along its side: there the cell is drawn once, at the pattern's origin. The step
  // handed on is then never multiplied by anything but index 0.
  double xStep = std::fabs(pattern.getXStep());
  // A negative step gives the same set of positions as a positive one, so the sign can be dropped.
  double yStep = std::fabs(pattern.getYStep());
  int xi0 = 0, xi1 = 1, yi0 = 0, yi1 = 1;
  if (xStep > 0 && std::isfinite(xStep)) {
    // The range is half-open and counts cells by their box, not their origin. With a clip of 25 to
    // 47, a box of 0 to 10 and a step of 10, xi0 is ceil(1.5) = 2 and xi1 is floor(4.7) + 1 = 5,
    // so cells 2, 3 and 4 are drawn. A box wider than the step takes in more cells, which overlap.
    xi0 = tileIndex(std::ceil((clip.xMin - b[2]) / xStep));
    xi1 = tileIndex(std::floor((clip.xMax - b[0]) / xStep) + 1);
  } else {
    xStep = 1;
  }
  if (yStep > 0 && std::isfinite(yStep)) {
    yi0 = tileIndex(std::ceil((clip.yMin - b[3]) / yStep));
    yi1 = tileIndex(std::floor((clip.yMax - b[1]) / yStep) + 1);
  } else {
    yStep = 1;
  }

  // Cells are always interpreted: each is drawn once per fill, at its own place.
  GfxOpRecorder* savedList = opList_;
  opList_ = nullptr;
  const Object& content = pattern.getContentStream();
  if (out_->useTilingPatternFill()) {
    out_->tilingPatternFill(state, this, content, pattern.getPaintType(), pattern.getResources()->getDictObject(), m, b,
                            xi0, yi0, xi1, yi1, xStep, yStep);
  } else {
    bool stop = false;
    for (int yi = yi0; yi < yi1 && !stop; ++yi) {
      for (int xi = xi0; xi < xi1 && !stop; ++xi) {
        const double x = xi * xStep, y = yi * yStep;
        // Shifts the cell in pattern space before applying m, so only the last two entries vary:
        // with m = {2, 0, 0, 2, 5, 5}, x = 30 and y = 0 they become 65 and 5.
        const Matrix tile{m[0], m[1], m[2], m[3], x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
        if (!out_->isRectVisible(stored[0], stored[1], stored[2], stored[3], OutputDev::RectKind::Fill, &tile,
                                 state_.get())) {
          continue;
        }
        drawForm(content, pattern.getResources(), tile, b);
        // Checked after each drawn cell. Setting stop ends both loops without returning, so the
        // recorder is still put back below.
        stop = checkAbort();
      }
    }
  }
  // Both branches must arrive here, or later operators would no longer be recorded.
  opList_ = savedList;
}

//----- function-based shadings
