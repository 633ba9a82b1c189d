/*
 * Parses a graphics state parameter dictionary into an object that can be shared and cached.
 * parse() tries the document's cache, marks the object as being parsed, then reads entry by entry
 * and sets a flag for what it accepts, so that whoever applies the state can tell given values
 * from defaults. The read methods handle the entries with a structure of their own, and the soft
 * mask leads on into the parsing of form XObjects.
 */
#include "engine/graphics/resources/gfx_ext_gstate.h"

#include <algorithm>
#include <string_view>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/resources/gfx_xobject.h"

namespace {

// The position gives the mode number, less one from Compatible on: Multiply is 1 and Luminosity
// 15. A name put in the middle would shift all modes after it.
constexpr std::string_view kBlendModes[] = {
    "Normal",    "Compatible", "Multiply",   "Screen",    "Overlay", "Darken",     "Lighten", "ColorDodge", "ColorBurn",
    "HardLight", "SoftLight",  "Difference", "Exclusion", "Hue",     "Saturation", "Color",   "Luminosity"};

bool isIdentityName(const Object& value) { return value.isName("Default") || value.isName("Identity"); }

}  // namespace

int GfxExtGState::blendModeNumber(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kBlendModes); ++i) {
    // Normal and Compatible are both mode 0.
    if (kBlendModes[i] == name) return i == 0 ? 0 : static_cast<int>(i) - 1;
  }
  return -1;
}

std::shared_ptr<GfxExtGState> GfxExtGState::parse(const Object& value, const GfxDocContext& doc) {
  Ref key = gfxObjectKey(value);
  // Direct objects have no number of their own, so they are parsed afresh at each use.
  bool cacheable = doc.caches && key.num > 0;
  if (cacheable) {
    if (auto cached = doc.caches->extGStates.lookup(key)) return cached;
  }
  // A soft mask whose group draws with this very state is refused rather than parsed without end.
  GfxParseGuard guard(key);
  if (!guard.entered()) return nullptr;
  Object fetched = value.fetch(doc.xref);
  if (!fetched.isDict()) return nullptr;
  const Dict& dict = *fetched.getDict();
  auto state = std::make_shared<GfxExtGState>();
  // This reader and the two after it leave both field and flag alone when the type is wrong, so
  // the default stays and does not count as given.
  auto number = [&](std::string_view name, double& field, Flag flag) {
    Object v = dict.lookup(name);
    if (!v.isNum()) return;
    field = v.getNum();
    state->flags |= flag;
  };
  auto integer = [&](std::string_view name, int& field, Flag flag) {
    Object v = dict.lookup(name);
    if (!v.isInt()) return;
    field = v.getInt();
    state->flags |= flag;
  };
  auto boolean = [&](std::string_view name, bool& field, Flag flag) {
    Object v = dict.lookup(name);
    if (!v.isBool()) return false;
    field = v.getBool();
    state->flags |= flag;
    return true;
  };
  number("LW", state->lineWidth, kLineWidth);
  integer("LC", state->lineCap, kLineCap);
  integer("LJ", state->lineJoin, kLineJoin);
  number("ML", state->miterLimit, kMiterLimit);
  if (Object fl = dict.lookup("FL"); fl.isNum()) {
    // The fraction is cut off: 1.7 becomes 1.
    state->flatness = static_cast<int>(fl.getNum());
    state->flags |= kFlatness;
  }
  state->readDash(dict.lookup("D"));
  if (Object font = dict.lookup("Font"); font.isArray() && font.arrayGetLength() == 2) {
    // The font stays an unresolved reference; one given as a direct dictionary sets nothing.
    Object ref = font.arrayGetNF(0);
    Object size = font.arrayGet(1);
    if (ref.isRef() && size.isNum()) {
      state->fontRef = ref;
      state->fontSize = size.getNum();
      state->flags |= kFont;
    }
  }
  state->readBlendMode(dict.lookup("BM"));
  number("ca", state->fillOpacity, kFillOpacity);
  number("CA", state->strokeOpacity, kStrokeOpacity);
  // Values out of range are pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0, with
  // the flag still set.
  state->fillOpacity = std::clamp(state->fillOpacity, 0.0, 1.0);
  state->strokeOpacity = std::clamp(state->strokeOpacity, 0.0, 1.0);
  bool fillGiven = boolean("op", state->fillOverprint, kFillOverprint);
  // OP alone stands for filling too, but op wins when it is given: with OP true and op false only
  // strokes overprint. The call comes first in the condition because && would otherwise leave OP
  // unread whenever op is present.
  if (boolean("OP", state->strokeOverprint, kStrokeOverprint) && !fillGiven) {
    state->fillOverprint = state->strokeOverprint;
    state->flags |= kFillOverprint;
  }
  integer("OPM", state->overprintMode, kOverprintMode);
  boolean("SA", state->strokeAdjust, kStrokeAdjust);
  state->readTransfer(dict, doc);
  Object smask = dict.lookup("SMask");
  // A missing entry leaves the flag unset; the name None is a value of its own, which
  // readSoftMask() records.
  if (!smask.isNull() && !smask.isNone()) state->readSoftMask(smask, doc);
  if (cacheable) {
    state->key = key;
    // A state built from incomplete data is still returned but not kept, so a later call parses it
    // again.
    if (doc.canCache()) doc.caches->extGStates.add(key, state);
  }
  return state;
}

void GfxExtGState::readDash(const Object& d) {
  if (!d.isArray() || d.arrayGetLength() != 2) return;
  Object array = d.arrayGet(0);
  Object phase = d.arrayGet(1);
  if (!array.isArray() || !phase.isNum()) return;
  // An empty array asks for a solid line; an element of another kind counts as 0.
  dash.clear();
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    Object item = array.arrayGet(i);
    dash.push_back(item.isNum() ? item.getNum() : 0);
  }
  dashPhase = phase.getNum();
  flags |= kDash;
}

// An array lists modes by preference: unknown names are passed over and the first known one wins,
// so Foo followed by Multiply gives mode 1. An element that is not a name ends the search with
// nothing set.
void GfxExtGState::readBlendMode(const Object& bm) {
  if (bm.isName()) {
    int mode = blendModeNumber(bm.getName());
    if (mode >= 0) {
      blendMode = mode;
      flags |= kBlendMode;
    }
    return;
  }
  if (!bm.isArray()) return;
  for (int i = 0; i < bm.arrayGetLength(); ++i) {
    Object item = bm.arrayGet(i);
    if (!item.isName()) return;
    int mode = blendModeNumber(item.getName());
    if (mode >= 0) {
      blendMode = mode;
      flags |= kBlendMode;
      return;
    }
  }
}

void GfxExtGState::readTransfer(const Dict& dict, const GfxDocContext& doc) {
  // TR2 takes precedence, and TR is read only when TR2 is missing. value is resolved for the type
  // checks, while entry keeps the reference for Function::parse().
  Object entry = dict.lookupNF("TR2");
  Object value = dict.lookup("TR2");
  if (value.isNull() || value.isNone()) {
    entry = dict.lookupNF("TR");
    value = dict.lookup("TR");
  }
  if (value.isNull() || value.isNone()) return;
  if (isIdentityName(value)) {
    // The flag with no function stored stands for the identity, which differs from an absent
    // entry, where the flag stays unset.
    flags |= kTransfer;
    return;
  }
  if (value.isName() || value.isDict() || value.isStream()) {
    transfer[0] = Function::parse(entry, doc.xref, doc.gfxCaches());
  } else if (value.isArray() && value.arrayGetLength() == 4) {
    for (int i = 0; i < 4; ++i) {
      transfer[static_cast<std::size_t>(i)] = Function::parse(value.arrayGetNF(i), doc.xref, doc.gfxCaches());
      if (!transfer[static_cast<std::size_t>(i)]) {
        // One bad function voids all four, so that checking slot 0 is enough below. A single
        // function fills slot 0 only.
        transfer = {};
        break;
      }
    }
  }
  if (transfer[0]) flags |= kTransfer;
}

void GfxExtGState::readSoftMask(const Object& smask, const GfxDocContext& doc) {
  // Set before the checks, so a malformed mask carries the flag too, with softMaskNone unset and
  // no group; whoever applies the state has to expect a null group.
  flags |= kSoftMask;
  if (smask.isName("None")) {
    softMaskNone = true;
    return;
  }
  if (!smask.isDict()) {
    error(errSyntaxError, -1, "Invalid soft mask in ExtGState");
    return;
  }
  softMaskAlpha = smask.dictLookup("S").isName("Alpha");
  Object tr = smask.dictLookup("TR");
  if (!tr.isNull() && !tr.isNone() && !isIdentityName(tr)) {
    auto func = Function::parse(smask.dictLookupNF("TR"), doc.xref, doc.gfxCaches());
    // The function must map one value to one value; any other is reported and dropped, and the
    // rest of the mask is still read.
    if (func && func->getInputSize() == 1 && func->getOutputSize() == 1) {
      softMaskTransfer = std::move(func);
    } else {
      error(errSyntaxError, -1, "Invalid transfer function in soft mask in ExtGState");
    }
  }
  Object bc = smask.dictLookup("BC");
  if (bc.isArray()) {
    hasBackdrop = true;
    for (int i = 0; i < bc.arrayGetLength() && i < gfxColorMaxComps; ++i) {
      Object item = bc.arrayGet(i);
      // Components are fixed point with 65536 for 1.0, so 0.5 becomes 32768. An item that is not a
      // number leaves its component as it was.
      if (item.isNum()) backdrop.c[i] = static_cast<GfxColorComp>(item.getNum() * 65536);
    }
  }
  // The cast gives null for a failed parse as well as for an XObject that is not a form, so one
  // check covers both.
  auto group = std::dynamic_pointer_cast<GfxFormXObject>(GfxXObject::parse(smask.dictLookupNF("G"), doc));
  if (!group || !group->transpGroup) {
    error(errSyntaxError, -1, "Invalid soft mask in ExtGState - missing group");
    return;
  }
  // Without BC the backdrop is the default colour of the group's blending space, if it has one.
  // hasBackdrop stays false then, as it records only that BC was given.
  if (!hasBackdrop && group->blendingColorSpace) group->blendingColorSpace->getDefaultColor(backdrop);
  softMaskGroup = std::move(group);
}
