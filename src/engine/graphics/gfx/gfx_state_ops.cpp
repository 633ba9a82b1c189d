// Graphics-state operators and extended graphics states.

#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/state/gfx_state.h"

// Applies graphics-state changes to state_ and passes them on to the output device. Operands are
// read first; while recording() holds, the operation goes into opList_ and neither state_ nor out_
// is touched. Otherwise a parameter is set in state_ before the matching update call on out_,
// because that call is handed the state and must find the new value there. Extended graphics
// states are looked up by name and go through applyExtGState, which follows the same order for the
// entries they contain. Changes that affect the font as drawn set fontChanged_, and checkFont acts
// on it when text is next shown.
void Gfx::opSave(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordSave();
    return;
  }
  saveState();
}

void Gfx::opRestore(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordRestore();
    return;
  }
  restoreState();
}

void Gfx::opConcat(std::span<Object> args) {
  const Matrix m{args[0].getNum(), args[1].getNum(), args[2].getNum(),
                 args[3].getNum(), args[4].getNum(), args[5].getNum()};
  if (recording()) {
    opList_->recordConcat(m);
    return;
  }
  state_->concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
  // The device gets the matrix in two forms: the finished product inside the state, and the six
  // operands as the step just added.
  out_->updateCTM(state_.get(), m[0], m[1], m[2], m[3], m[4], m[5]);
  // The size of glyphs on the device depends on the CTM, so the font must be announced again
  // before the next string. The flag puts this off, so several matrix changes in a row cost one
  // updateFont.
  fontChanged_ = true;
}

void Gfx::opSetDash(std::span<Object> args) {
  const Object& array = args[0];
  std::vector<double> dash;
  // An empty array leaves dash empty, and that empty pattern is passed on like any other.
  const int length = array.arrayGetLength();
  dash.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    // An element that is not a number counts as 0.
    const Object item = array.arrayGet(i);
    dash.push_back(item.isNum() ? item.getNum() : 0);
  }
  const double phase = args[1].getNum();
  if (recording()) {
    opList_->recordSetDash(std::move(dash), phase);
    return;
  }
  state_->setLineDash(std::move(dash), phase);
  out_->updateLineDash(state_.get());
}

void Gfx::opSetFlat(std::span<Object> args) {
  // Truncated toward zero, saturating: a huge operand must not overflow the conversion.
  const double value = args[0].getNum();
  // NaN fails both range tests and is unequal to itself, so it ends as 0. For example 3.9 gives 3,
  // -3.9 gives -3 and 1e12 gives 2147483647. The lowest int is written as a subtraction because
  // 2147483648 does not fit an int literal.
  const int flatness = value >= 2147483647.0    ? 2147483647
                       : value <= -2147483648.0 ? -2147483647 - 1
                       : value == value         ? static_cast<int>(value)
                                                : 0;
  if (recording()) {
    opList_->recordSetFlat(flatness);
    return;
  }
  state_->setFlatness(flatness);
  out_->updateFlatness(state_.get());
}

void Gfx::opSetLineJoin(std::span<Object> args) {
  const int join = args[0].getInt();
  if (recording()) {
    opList_->recordSetLineJoin(join);
    return;
  }
  state_->setLineJoin(join);
  out_->updateLineJoin(state_.get());
}

void Gfx::opSetLineCap(std::span<Object> args) {
  const int cap = args[0].getInt();
  if (recording()) {
    opList_->recordSetLineCap(cap);
    return;
  }
  state_->setLineCap(cap);
  out_->updateLineCap(state_.get());
}

void Gfx::opSetMiterLimit(std::span<Object> args) {
  const double limit = args[0].getNum();
  if (recording()) {
    opList_->recordSetMiterLimit(limit);
    return;
  }
  state_->setMiterLimit(limit);
  out_->updateMiterLimit(state_.get());
}

void Gfx::opSetLineWidth(std::span<Object> args) {
  const double width = args[0].getNum();
  if (recording()) {
    opList_->recordSetLineWidth(width);
    return;
  }
  state_->setLineWidth(width);
  out_->updateLineWidth(state_.get());
}

// Rendering intents are ignored.
void Gfx::opSetRenderingIntent(std::span<Object> args) { (void)args; }

void Gfx::opSetExtGState(std::span<Object> args) {
  const std::string& name = args[0].getName();
  // The name is resolved before the recording test, so the list takes a shared pointer to the
  // state itself and not a name. A failed lookup is reported here and records nothing.
  std::shared_ptr<GfxExtGState> gs = res_.lookupExtGState(name);
  if (!gs) {
    error(errSyntaxError, contentPosition(), "ExtGState '{0:s}' is wrong type", name);
    return;
  }
  if (recording()) {
    opList_->recordSetExtGState(std::move(gs));
    return;
  }
  applyExtGState(*gs);
}

// Entries whose has() flag is unset leave the current value alone, so a state holding just a line
// width changes nothing else.
void Gfx::applyExtGState(const GfxExtGState& gs) {
  GfxState* state = state_.get();
  if (gs.has(GfxExtGState::kLineWidth)) {
    state->setLineWidth(gs.lineWidth);
    out_->updateLineWidth(state);
  }
  if (gs.has(GfxExtGState::kLineCap)) {
    state->setLineCap(gs.lineCap);
    out_->updateLineCap(state);
  }
  if (gs.has(GfxExtGState::kLineJoin)) {
    state->setLineJoin(gs.lineJoin);
    out_->updateLineJoin(state);
  }
  if (gs.has(GfxExtGState::kMiterLimit)) {
    state->setMiterLimit(gs.miterLimit);
    out_->updateMiterLimit(state);
  }
  if (gs.has(GfxExtGState::kDash)) {
    state->setLineDash(gs.dash, gs.dashPhase);
    out_->updateLineDash(state);
  }
  if (gs.has(GfxExtGState::kFlatness)) {
    state->setFlatness(gs.flatness);
    out_->updateFlatness(state);
  }
  if (gs.has(GfxExtGState::kFont)) {
    // The state's font need not be listed among the Font resources: it is loaded by its reference.
    const Ref ref = gs.fontRef.getRef();
    std::shared_ptr<GfxFont> font = res_.loadFontByRef(ref);
    if (font) {
      // setFont marks the font as changed instead of calling the device; when loading fails, the
      // previous font stays in force.
      setFont(std::move(font), gs.fontSize);
    } else {
      error(errSyntaxError, -1, "Unknown font ref {0:d}.{1:d}", ref.num, ref.gen);
    }
  }
  if (gs.has(GfxExtGState::kBlendMode)) {
    state->setBlendMode(gs.blendMode);
    out_->updateBlendMode(state);
  }
  if (gs.has(GfxExtGState::kFillOpacity)) {
    state->setFillOpacity(gs.fillOpacity);
    out_->updateFillOpacity(state);
  }
  if (gs.has(GfxExtGState::kStrokeOpacity)) {
    state->setStrokeOpacity(gs.strokeOpacity);
    out_->updateStrokeOpacity(state);
  }
  if (gs.has(GfxExtGState::kFillOverprint)) {
    state->setFillOverprint(gs.fillOverprint);
    out_->updateFillOverprint(state);
  }
  if (gs.has(GfxExtGState::kStrokeOverprint)) {
    state->setStrokeOverprint(gs.strokeOverprint);
    out_->updateStrokeOverprint(state);
  }
  if (gs.has(GfxExtGState::kOverprintMode)) {
    state->setOverprintMode(gs.overprintMode);
    out_->updateOverprintMode(state);
  }
  if (gs.has(GfxExtGState::kStrokeAdjust)) {
    state->setStrokeAdjust(gs.strokeAdjust);
    out_->updateStrokeAdjust(state);
  }
  if (gs.has(GfxExtGState::kTransfer)) {
    state->setTransfer(gs.transfer);
    out_->updateTransfer(state);
  }
  // Handled last, so paintSoftMask runs with the other entries already applied. If the entry names
  // neither "none" nor a group, the current mask stays.
  if (gs.has(GfxExtGState::kSoftMask)) {
    if (gs.softMaskNone) {
      out_->resetSoftMask(state);
    } else if (gs.softMaskGroup) {
      // Without a backdrop entry, the default-constructed colour is passed.
      GfxColor backdrop;
      if (gs.hasBackdrop) backdrop = gs.backdrop;
      paintSoftMask(gs.softMaskGroup, gs.softMaskAlpha, gs.softMaskTransfer.get(), backdrop);
    }
  }
}
