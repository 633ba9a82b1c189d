/*
 * Directs drawing to a caller's painter or to a bitmap of its own, under a linked stack of states.
 * painter_ is the current destination: the surface's painter, or that of a soft-mask layer put
 * over it, until the entry that owns the layer is restored or gets another mask. The clip lives in
 * the state and has to be set again whenever painter_ or the top state changes. paintBlended uses
 * all of this to choose between drawing directly, deferring the area, imitating the blend and
 * blending in a layer against the collected backdrop.
 */
#include "engine/canvas/renderer/canvas_renderer.h"

#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/canvas/renderer/canvas_renderer_settings.h"
#include "engine/canvas/renderer/canvas_soft_mask_layer.h"

namespace {

// How much of a blended drawing shows on a surface whose backdrop cannot be read.
constexpr double kImitatedBlendOpacity = 0.6;

// The painter's own mode for a separable blend mode; the others have none.
std::optional<QPainter::CompositionMode> separableCompositionMode(RasterBlendMode mode) {
  switch (mode) {
    case RasterBlendMode::multiply:
      return QPainter::CompositionMode_Multiply;
    case RasterBlendMode::screen:
      return QPainter::CompositionMode_Screen;
    case RasterBlendMode::overlay:
      return QPainter::CompositionMode_Overlay;
    case RasterBlendMode::darken:
      return QPainter::CompositionMode_Darken;
    case RasterBlendMode::lighten:
      return QPainter::CompositionMode_Lighten;
    case RasterBlendMode::colorDodge:
      return QPainter::CompositionMode_ColorDodge;
    case RasterBlendMode::colorBurn:
      return QPainter::CompositionMode_ColorBurn;
    case RasterBlendMode::hardLight:
      return QPainter::CompositionMode_HardLight;
    case RasterBlendMode::softLight:
      return QPainter::CompositionMode_SoftLight;
    case RasterBlendMode::difference:
      return QPainter::CompositionMode_Difference;
    case RasterBlendMode::exclusion:
      return QPainter::CompositionMode_Exclusion;
    // Without a counterpart paintBlended lowers the opacity instead.
    default:
      return std::nullopt;
  }
}

}  // namespace

// Draws on target when given one, which stays the caller's, and otherwise on a new bitmap. If that
// bitmap is not valid painter_ stays null, which the drawing methods test for.
CanvasRenderer::CanvasRenderer(int width, int height, int colorMode, QPainter* target, bool printing, int targetMode,
                               bool antialias)
    : width_(width),
      height_(height),
      colorMode_(colorMode),
      printing_(printing),
      targetMode_(targetMode),
      antialias_(antialias) {
  state_ = std::make_unique<CanvasRenderState>();
  state_->clip.bounds = QRect(0, 0, std::max(width, 0), std::max(height, 0));
  if (target) {
    surfacePainter_ = target;
    // Kept for the destructor, which puts it back, and for surfaceBackdrop, which finds the
    // surface's place in the image from it.
    targetBase_ = target->transform();
  } else {
    const auto kind = colorMode == 1 ? CanvasHolderKind::mask : CanvasHolderKind::argb;
    holder_ = std::make_unique<CanvasImageHolder>(width, height, kind);
    if (holder_->isValid()) {
      ownPainter_ = std::make_unique<QPainter>(&holder_->bitmap);
      surfacePainter_ = ownPainter_.get();
    }
  }
  painter_ = surfacePainter_;
  if (painter_) setUpPainter(*painter_);
  palettes_ = std::make_unique<CanvasPalettes>();
}

// Takes over an existing holder. A null one is accepted and gives a surface of size 0 without a
// painter.
CanvasRenderer::CanvasRenderer(int targetMode, std::unique_ptr<CanvasImageHolder> holder, bool antialias)
    : holder_(std::move(holder)), printing_(targetMode != 0), targetMode_(targetMode), antialias_(antialias) {
  width_ = holder_ ? holder_->width : 0;
  height_ = holder_ ? holder_->height : 0;
  colorMode_ = holder_ ? static_cast<int>(holder_->kind) : 2;
  state_ = std::make_unique<CanvasRenderState>();
  state_->clip.bounds = QRect(0, 0, width_, height_);
  if (holder_ && holder_->isValid()) {
    ownPainter_ = std::make_unique<QPainter>(&holder_->bitmap);
    surfacePainter_ = ownPainter_.get();
  }
  painter_ = surfacePainter_;
  if (painter_) {
    setUpPainter(*painter_);
    painter_->setClipRect(QRect(0, 0, width_, height_));
  }
  palettes_ = std::make_unique<CanvasPalettes>();
}

CanvasRenderer::~CanvasRenderer() {
  endOwnedSoftMask(*state_);
  while (state_->next) restoreState();
  state_.reset();
  if (surfacePainter_ && surfacePainter_ != ownPainter_.get()) {
    // A caller's painter goes back as it came.
    surfacePainter_->setClipping(false);
    surfacePainter_->setTransform(targetBase_);
  }
  // The painter has to end before the bitmap it draws on is freed with holder_.
  ownPainter_.reset();
}

void CanvasRenderer::setUpPainter(QPainter& painter) const {
  // Printing turns smoothing off, whatever antialias_ says.
  const bool smooth = antialias_ && !printing_;
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  painter.setRenderHint(QPainter::TextAntialiasing, smooth);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth && CanvasRendererSettings::global().smoothImages);
}

// Soft masks still in force are applied first, from the top entry down, so that what was drawn
// under them reaches the bitmap. The painter is then ended before the bitmap leaves. Afterwards
// painter_ is null and nothing more can be drawn.
std::unique_ptr<CanvasImageHolder> CanvasRenderer::takeHolder() {
  for (CanvasRenderState* s = state_.get(); s; s = s->next.get()) endOwnedSoftMask(*s);
  ownPainter_.reset();
  surfacePainter_ = painter_ = nullptr;
  return std::move(holder_);
}

// The list is borrowed, so it must outlive its use here; null turns the recording off.
void CanvasRenderer::setClipRects(std::vector<QRect>* list, const QTransform& toPage) {
  clipRects_ = list;
  clipRectsToPage_ = toPage;
}

// False means that there is no list. Empty bounds still give true, though deferRect adds nothing
// for them.
bool CanvasRenderer::recordClipBounds() {
  if (!clipRects_) return false;
  deferRect(clipBounds());
  return true;
}

void CanvasRenderer::deferRect(const QRect& r) {
  if (!clipRects_ || r.isEmpty()) return;
  // Rounded outwards, so a fractional edge on the page does not lose a strip.
  clipRects_->push_back(clipRectsToPage_.mapRect(QRectF(r)).toAlignedRect());
}

void CanvasRenderer::setFlatness(double value) { state_->flatness = std::max(value, 1.0); }

void CanvasRenderer::setLineDash(std::span<const double> dash, double phase) {
  state_->lineDash.assign(dash.begin(), dash.end());
  state_->lineDashPhase = phase;
}

// The former top moves beneath its copy, and the reference returned is to the new top. A reference
// to the old top now means the saved entry.
CanvasRenderState& CanvasRenderer::saveState() {
  auto entry = state_->copy();
  entry->next = std::move(state_);
  state_ = std::move(entry);
  return *state_;
}

int CanvasRenderer::restoreState() {
  // Comes before the pop, while the entry still holds its layer. On the last entry the mask is
  // ended as well, although nothing is popped.
  endOwnedSoftMask(*state_);
  if (!state_->next) {
    if (painter_) applyClip(*painter_);
    return canvasNothingToRestore;
  }
  // The move takes next out of the old top before that entry is destroyed, so the rest of the
  // stack survives.
  state_ = std::move(state_->next);
  // The painter still has the dropped entry's clip.
  if (painter_) applyClip(*painter_);
  return canvasOk;
}

void CanvasRenderer::endOwnedSoftMask(CanvasRenderState& entry) {
  // A copy made by saveState shares the layer but must not apply it; that is left to the entry
  // that set it.
  if (!entry.softMaskLayer || !entry.ownsSoftMask) return;
  QPainter* saved = entry.softMaskLayer->apply();
  // painter_ goes back only if it was drawing into this very layer; otherwise the current
  // destination is kept.
  if (painter_ == entry.softMaskLayer->painter()) {
    painter_ = saved;
    // The clip may have narrowed while drawing went to the layer.
    if (painter_) applyClip(*painter_);
  }
  entry.softMaskLayer.reset();
}

// Starts by replacing the painter's clip and then narrows it path by path, so the result depends
// on the state alone and not on what was set before. Empty bounds become a rectangle of size 0,
// which hides everything.
void CanvasRenderer::applyClip(QPainter& painter) const {
  const CanvasClip& clip = state_->clip;
  painter.setClipRect(clip.bounds.isEmpty() ? QRect(0, 0, 0, 0) : clip.bounds, Qt::ReplaceClip);
  for (const auto& p : clip.paths) painter.setClipPath(p->path, Qt::IntersectClip);
}

// Tests the bounding box only: a rectangle cut away by the clip paths may still count as visible.
bool CanvasRenderer::isVisible(const QRect& r) const { return painter_ && r.intersects(state_->clip.bounds); }

void CanvasRenderer::fillSurface(std::uint8_t alpha, const CanvasColor& color) {
  // Painting a fully transparent colour over the surface would change nothing, so the pixels of an
  // own bitmap are set directly.
  if (alpha == 0 && holder_ && holder_->isValid()) {
    holder_->bitmap.fill(qRgba(color[0], color[1], color[2], 0));
    return;
  }
  if (!surfacePainter_) return;
  surfacePainter_->save();
  // The fill covers the whole surface whatever the clip; restore brings the clip back.
  surfacePainter_->setClipping(false);
  surfacePainter_->fillRect(QRect(0, 0, width_, height_), QColor(color[0], color[1], color[2], alpha));
  surfacePainter_->restore();
}

QRgb CanvasRenderer::makeArgb(double opacity, int /*colorSpaceMode*/, const CanvasColor& color) const {
  // Truncates: opacity 0.5 gives 127. Values outside 0 to 1 are held at the ends.
  const int alpha = std::clamp(static_cast<int>(opacity * 255), 0, 255);
  CanvasColor c = color;
  if (state_->hasTransfer) {
    // As the raster device does: red, green and blue tables on every colour, whatever its space.
    for (std::size_t k = 0; k < 3; ++k) c[k] = state_->transferTable[k][c[k]];
  }
  return qRgba(c[0], c[1], c[2], alpha);
}

void CanvasRenderer::setSoftMask(std::unique_ptr<CanvasImageHolder> mask, int x, int y) {
  CanvasRenderState& top = *state_;
  // An owned mask is finished first, so that painter_ is back on what lay beneath and the new
  // layer does not end up inside the old one. A layer inherited from a saved entry stays in force,
  // and the new one is put over it.
  endOwnedSoftMask(top);
  top.softMask = std::move(mask);
  top.softMaskX = x;
  top.softMaskY = y;
  top.ownsSoftMask = true;
  // Drops this entry's share of an inherited layer; the entry that owns it keeps its own.
  top.softMaskLayer.reset();
  if (!top.softMask || !painter_) return;
  top.softMaskLayer = std::make_shared<CanvasSoftMaskLayer>(painter_, top.softMask, x, y);
  painter_ = top.softMaskLayer->painter();
  // The layer's painter needs the clip as well, as it was last set on the painter just left.
  applyClip(*painter_);
}

CanvasBackdrop CanvasRenderer::surfaceBackdrop(const QPainter* p) const {
  if (holder_ && holder_->isValid() && p == ownPainter_.get()) return {&holder_->bitmap, QPoint(), {}};
  if (p && p == surfacePainter_) {
    // A caller's painter on an image can be read back when it only shifts.
    const auto* image = dynamic_cast<const QImage*>(surfacePainter_->device());
    // Only a shift keeps surface and image pixels one to one. A shift of (20, 30) gives the origin
    // (-20, -30), so surface pixel (0, 0) is image pixel (20, 30).
    if (image && targetBase_.type() <= QTransform::TxTranslate)
      return {image, QPoint(-static_cast<int>(targetBase_.dx()), -static_cast<int>(targetBase_.dy())), {}};
  }
  return {};
}

// Follows the painters from painter_ down to the surface and stacks their images in that order.
// The result is empty when the surface cannot be read and no layers lie over it, or when the image
// for the area cannot be made.
CanvasBackdrop CanvasRenderer::backdrop(const QRect& area) const {
  // The soft-mask layers that drawing passes through on its way to the surface, innermost first.
  std::vector<const CanvasSoftMaskLayer*> layers;
  const QPainter* p = painter_;
  for (bool found = p != nullptr; found;) {
    found = false;
    for (const CanvasRenderState* s = state_.get(); s && !found; s = s->next.get()) {
      // Saved copies share a layer, so it can turn up in several entries. Taking each layer once
      // also makes the walk end.
      if (s->softMaskLayer && s->softMaskLayer->painter() == p &&
          std::find(layers.begin(), layers.end(), s->softMaskLayer.get()) == layers.end()) {
        layers.push_back(s->softMaskLayer.get());
        p = s->softMaskLayer->saved();
        found = true;
      }
    }
  }
  CanvasBackdrop base = surfaceBackdrop(p);
  // Without layers the surface's image is borrowed as it is and nothing is copied.
  if (layers.empty() || area.isEmpty()) return base;
  // A layer holds only what was drawn under its mask: what lies beneath shows through it.
  CanvasBackdrop out;
  out.owned = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.owned.isNull()) return {};
  out.owned.fill(Qt::transparent);
  QPainter compose(&out.owned);
  // The surface goes first and the layers follow from the outermost to the innermost. Subtracting
  // an origin turns the area's corner into a pixel of that image.
  if (base.image) compose.drawImage(QPoint(), *base.image, QRect(area.topLeft() - base.origin, area.size()));
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    compose.drawImage(QPoint(), (*it)->image(), QRect(area.topLeft() - (*it)->origin(), area.size()));
  compose.end();
  // The composed image covers the area only, so its pixel (0, 0) is the area's corner.
  out.origin = area.topLeft();
  return out;
}

bool CanvasRenderer::hasOwnBitmap() const { return holder_ && holder_->isValid(); }

// Calls draw at most once. Under a blend mode only what falls inside box and the clip bounds can
// show when a layer is used, so box has to enclose the whole drawing.
void CanvasRenderer::paintBlended(const QRect& box, const std::function<void(QPainter&)>& draw) {
  if (!painter_) return;
  if (!state_->blendFunction) {
    draw(*painter_);
    return;
  }
  const QRect area = box.intersected(state_->clip.bounds);
  if (area.isEmpty()) return;
  // Here the area is recorded for the caller's list and draw is not called at all.
  if (printing_ && !hasOwnBitmap() && targetMode_ >= 3 && clipRects_) {
    deferRect(area);
    return;
  }
  const CanvasBackdrop bd = backdrop(area);
  if (!bd.get()) {
    // A surface whose pixels cannot be read blends itself when its engine can; otherwise the blend is imitated, as
    // for images, by drawing lighter so that what lies under a highlight stays legible.
    painter_->save();
    // A PDF engine (a printer's) claims blend modes but writes none, so there the blend is imitated too.
    const auto mode = separableCompositionMode(state_->blendMode);
    const QPaintEngine* engine = painter_->paintEngine();
    // The imitation multiplies the opacity already set: 0.5 becomes 0.3. The save above lets
    // restore undo either change.
    if (mode && engine && engine->hasFeature(QPaintEngine::BlendModes) && engine->type() != QPaintEngine::Pdf)
      painter_->setCompositionMode(*mode);
    else
      painter_->setOpacity(painter_->opacity() * kImitatedBlendOpacity);
    draw(*painter_);
    painter_->restore();
    return;
  }
  CanvasBlendLayer layer(state_->blendFunction, area, *painter_);
  // Without a layer the drawing is left out, not painted unblended.
  if (!layer.painter()) return;
  // The clip is in surface coordinates, which the layer painter's shift maps into the layer.
  applyClip(*layer.painter());
  draw(*layer.painter());
  // Comes last, as it ends the layer's painter; the result passes through painter_, and so through
  // any soft mask in force.
  layer.composite(*painter_, bd);
}
