// Colour operators.

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/pattern_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

// Components from numeric operands (anything else counts as 0), at most the colour's capacity.
int readComps(std::span<const Object> args, GfxColor& color) {
  // Operands past the capacity are dropped, so the returned count is the capped one, not
  // args.size().
  const int n = std::min(static_cast<int>(args.size()), gfxColorMaxComps);
  for (int i = 0; i < n; ++i) {
    const Object& arg = args[static_cast<std::size_t>(i)];
    // A non-numeric operand still takes up its slot, so it counts toward n and the components
    // after it keep their positions.
    color.c[static_cast<std::size_t>(i)] = arg.isNum() ? dblToColComp(arg.getNum()) : 0;
  }
  return n;
}

// The flag n picks the scn / SCN wording over sc / SC, so the message names the operator that
// failed.
const char* countMessage(bool stroke, bool n) {
  if (n) {
    return stroke ? "Incorrect number of arguments in 'SCN' command" : "Incorrect number of arguments in 'scn' command";
  }
  return stroke ? "Incorrect number of arguments in 'SC' command" : "Incorrect number of arguments in 'sc' command";
}

}  // namespace

void Gfx::opSetFillGray(std::span<Object> args) { opSetDeviceColor(false, GfxColorSpaceMode::DeviceGray, args); }
void Gfx::opSetStrokeGray(std::span<Object> args) { opSetDeviceColor(true, GfxColorSpaceMode::DeviceGray, args); }
void Gfx::opSetFillRGBColor(std::span<Object> args) { opSetDeviceColor(false, GfxColorSpaceMode::DeviceRGB, args); }
void Gfx::opSetStrokeRGBColor(std::span<Object> args) { opSetDeviceColor(true, GfxColorSpaceMode::DeviceRGB, args); }
void Gfx::opSetFillCMYKColor(std::span<Object> args) { opSetDeviceColor(false, GfxColorSpaceMode::DeviceCMYK, args); }
void Gfx::opSetStrokeCMYKColor(std::span<Object> args) { opSetDeviceColor(true, GfxColorSpaceMode::DeviceCMYK, args); }

// While recording, the colour goes to the list and the graphics state stays untouched; otherwise
// setDeviceColor applies it at once.
void Gfx::opSetDeviceColor(bool stroke, GfxColorSpaceMode mode, std::span<Object> args) {
  GfxColor color;
  readComps(args, color);
  if (recording()) {
    switch (mode) {
      case GfxColorSpaceMode::DeviceGray:
        opList_->recordSetGray(stroke, color);
        break;
      case GfxColorSpaceMode::DeviceRGB:
        opList_->recordSetRGBColor(stroke, color);
        break;
      // The handlers above pass just three modes, so what falls through to here is DeviceCMYK.
      default:
        opList_->recordSetCMYKColor(stroke, color);
        break;
    }
    return;
  }
  setDeviceColor(stroke, mode, color);
}

// The pattern is cleared first, since a plain colour replaces it. The space goes in before the
// colour, so that when putColor notifies the device, the state already holds the space in which
// the components are to be read.
void Gfx::setDeviceColor(bool stroke, GfxColorSpaceMode mode, const GfxColor& color) {
  std::shared_ptr<GfxColorSpace> space = GfxColorSpace::create(mode, docContext_.gfxCaches());
  putPattern(stroke, nullptr);
  putColorSpace(stroke, std::move(space));
  putColor(stroke, color);
}

void Gfx::opSetFillColorSpace(std::span<Object> args) { opSetColorSpaceNamed(false, args); }
void Gfx::opSetStrokeColorSpace(std::span<Object> args) { opSetColorSpaceNamed(true, args); }

// The operand must exist and be a name. The resources are asked first; a name they do not define
// is then parsed as a colour space in its own right.
void Gfx::opSetColorSpaceNamed(bool stroke, std::span<Object> args) {
  std::shared_ptr<GfxColorSpace> space = res_.lookupColorSpace(args[0].getName());
  if (!space) space = GfxColorSpace::parse(args[0], docContext_.xref, docContext_.gfxCaches());
  // A failure is reported but does not end the operator: the null space is still recorded, or
  // handed to setColorSpace, which then just clears the pattern.
  if (!space) error(errSyntaxError, contentPosition(), stroke ? "Bad color space (stroke)" : "Bad color space (fill)");
  if (recording()) {
    opList_->recordSetColorSpace(stroke, std::move(space));
    return;
  }
  setColorSpace(stroke, std::move(space));
}

// A null space drops the current pattern but leaves the current space and colour as they were.
void Gfx::setColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space) {
  putPattern(stroke, nullptr);
  if (!space) return;
  GfxColor color;
  // The default colour has to be read before the next line moves space away and leaves this
  // pointer empty.
  space->getDefaultColor(color);
  putColorSpace(stroke, std::move(space));
  putColor(stroke, color);
}

void Gfx::opSetFillColor(std::span<Object> args) { opSetColorComps(false, args); }
void Gfx::opSetStrokeColor(std::span<Object> args) { opSetColorComps(true, args); }

void Gfx::opSetColorComps(bool stroke, std::span<Object> args) {
  GfxColor color;
  const int n = readComps(args, color);
  // The component count is recorded unchecked, because the space it must match is the one current
  // when the colour is applied; setColor makes that check.
  if (recording()) {
    opList_->recordSetColor(stroke, color, n);
    return;
  }
  setColor(stroke, color, n);
}

void Gfx::setColor(bool stroke, const GfxColor& color, int nComps) {
  GfxState* state = state_.get();
  const std::shared_ptr<GfxColorSpace>& space = stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
  // A mismatch changes nothing: three components against a four-component space report an error
  // and keep the old colour and pattern.
  if (!space || nComps != space->getNComps()) {
    error(errSyntaxError, opList_ ? -1 : contentPosition(), countMessage(stroke, false));
    return;
  }
  putPattern(stroke, nullptr);
  putColor(stroke, color);
}

void Gfx::opSetFillColorN(std::span<Object> args) { opSetColorNComps(false, args); }
void Gfx::opSetStrokeColorN(std::span<Object> args) { opSetColorNComps(true, args); }

void Gfx::opSetColorNComps(bool stroke, std::span<Object> args) {
  // A trailing name selects a pattern; the operands before it are colour components.
  const bool named = !args.empty() && args.back().isName();
  std::span<Object> comps = named ? args.first(args.size() - 1) : args;
  if (recording()) {
    // The pattern name is resolved through res_ now, so the list holds the pattern itself and not
    // a name. A failed lookup is recorded as null, the same as no name at all.
    std::shared_ptr<GfxPattern> pattern;
    if (named) pattern = res_.lookupPattern(args.back().getName());
    GfxColor color;
    const int n = readComps(comps, color);
    opList_->recordSetColorN(stroke, color, n, std::move(pattern));
    return;
  }
  GfxState* state = state_.get();
  const std::shared_ptr<GfxColorSpace>& space = stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
  GfxColor color;
  if (space && space->getMode() == GfxColorSpaceMode::Pattern) {
    // More than one operand means components for the underlying space followed by the pattern.
    // With an RGB space underneath, three numbers and a name make 4 operands, and 4 - 1 matches
    // its 3 components. A lone name skips this and leaves the colour alone.
    if (args.size() > 1) {
      const auto& under = static_cast<const GfxPatternColorSpace&>(*space).getUnder();
      if (!under || static_cast<int>(args.size()) - 1 != under->getNComps()) {
        error(errSyntaxError, contentPosition(), countMessage(stroke, true));
        return;
      }
      readComps(args.first(args.size() - 1), color);
      putColor(stroke, color);
    }
    if (named) {
      // When the name is not found, the pattern already in the state stays.
      if (std::shared_ptr<GfxPattern> pattern = res_.lookupPattern(args.back().getName())) {
        putPattern(stroke, std::move(pattern));
      }
    }
    return;
  }
  // Outside a Pattern space the whole operand list is compared with the space, so a trailing name
  // is counted too.
  if (!space || static_cast<int>(args.size()) != space->getNComps()) {
    error(errSyntaxError, contentPosition(), countMessage(stroke, true));
    return;
  }
  readComps(args, color);
  putPattern(stroke, nullptr);
  putColor(stroke, color);
}

// Applies a colour and pattern that are already resolved, making the count checks that
// opSetColorNComps skips while recording. Both checks come before any change, so a rejected call
// leaves the state as it was.
void Gfx::setColorN(bool stroke, const GfxColor& color, int nComps, std::shared_ptr<GfxPattern> pattern) {
  GfxState* state = state_.get();
  // A plain pointer, because it may be redirected to the underlying space below. The state keeps
  // ownership, so it must not be used once the state's space is replaced.
  const GfxColorSpace* space = (stroke ? state->getStrokeColorSpace() : state->getFillColorSpace()).get();
  // Components given with a pattern belong to the space under the Pattern space, so that one
  // supplies the expected count. A pattern without components is checked against the current space
  // itself, which must then report 0 components.
  if (pattern && nComps > 0) {
    if (!space || space->getMode() != GfxColorSpaceMode::Pattern ||
        !static_cast<const GfxPatternColorSpace*>(space)->getUnder()) {
      error(errSyntaxError, -1, countMessage(stroke, true));
      return;
    }
    space = static_cast<const GfxPatternColorSpace*>(space)->getUnder().get();
  }
  if (!space || nComps != space->getNComps()) {
    error(errSyntaxError, -1, countMessage(stroke, true));
    return;
  }
  if (pattern) {
    // A pattern without components leaves the stored colour unchanged.
    if (nComps > 0) putColor(stroke, color);
    putPattern(stroke, std::move(pattern));
    return;
  }
  putPattern(stroke, nullptr);
  putColor(stroke, color);
}

// The state is updated before the device is told, since the device is handed the state and not the
// colour. putColorSpace keeps the same order.
void Gfx::putColor(bool stroke, const GfxColor& color) {
  if (stroke) {
    state_->setStrokeColor(color);
    out_->updateStrokeColor(state_.get());
  } else {
    state_->setFillColor(color);
    out_->updateFillColor(state_.get());
  }
}

void Gfx::putColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space) {
  if (stroke) {
    state_->setStrokeColorSpace(std::move(space));
    out_->updateStrokeColorSpace(state_.get());
  } else {
    state_->setFillColorSpace(std::move(space));
    out_->updateFillColorSpace(state_.get());
  }
}

// Null clears the pattern. Unlike putColor and putColorSpace, this makes no call to the device.
void Gfx::putPattern(bool stroke, std::shared_ptr<GfxPattern> pattern) {
  if (stroke) {
    state_->setStrokePattern(std::move(pattern));
  } else {
    state_->setFillPattern(std::move(pattern));
  }
}
