#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/graphics/color/gfx_color.h"
#include "engine/graphics/resources/gfx_doc_context.h"

class Function;
class GfxFormXObject;

// An extended graphics state parsed once and shared by reference. The flags say which entries were given; the
// interpreter applies exactly those. Immutable once parsed.
class GfxExtGState {
 public:
  enum Flag : unsigned {
    kLineWidth = 0x1,
    kLineCap = 0x2,
    kLineJoin = 0x4,
    kMiterLimit = 0x8,
    kDash = 0x10,
    kFlatness = 0x20,
    kFont = 0x40,
    kBlendMode = 0x80,
    kFillOpacity = 0x100,
    kStrokeOpacity = 0x200,
    kFillOverprint = 0x400,
    kStrokeOverprint = 0x800,
    kOverprintMode = 0x1000,
    kStrokeAdjust = 0x2000,
    kTransfer = 0x4000,
    kSoftMask = 0x8000,
  };

  // The state of a dictionary, or null when the value is not one. Indirect states come from and enter the cache.
  static std::shared_ptr<GfxExtGState> parse(const Object& value, const GfxDocContext& doc);
  // The number of a blend mode's name, or -1 for a name not in the list.
  static int blendModeNumber(std::string_view name);

  bool has(Flag flag) const { return (flags & flag) != 0; }

  Ref key = Ref::none();
  unsigned flags = 0;
  double lineWidth = 1;
  int lineCap = 0, lineJoin = 0;
  double miterLimit = 10;
  std::vector<double> dash;  // empty with kDash set: a solid line
  double dashPhase = 0;
  int flatness = 1;
  Object fontRef = Object::null();
  double fontSize = 0;
  int blendMode = 0;
  double fillOpacity = 1, strokeOpacity = 1;
  bool fillOverprint = false, strokeOverprint = false;
  int overprintMode = 0;
  bool strokeAdjust = false;
  std::array<std::shared_ptr<Function>, 4> transfer;
  bool softMaskNone = false, softMaskAlpha = false;
  std::shared_ptr<Function> softMaskTransfer;
  bool hasBackdrop = false;
  GfxColor backdrop;
  std::shared_ptr<GfxFormXObject> softMaskGroup;

 private:
  void readDash(const Object& d);
  void readBlendMode(const Object& bm);
  void readTransfer(const Dict& dict, const GfxDocContext& doc);
  void readSoftMask(const Object& smask, const GfxDocContext& doc);
};
