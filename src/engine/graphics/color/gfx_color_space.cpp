/*
 * Builds colour spaces from PDF objects and supplies the conversions that a space does not
 * override. parse resolves an object, sends device names to create and arrays to the parser of
 * their family, and passes depth on to the families that can hold another space. Spaces from
 * indirect objects are cached under their reference, and device spaces under a made-up one, both
 * in the same cache. The row functions at the end work for any space, using its getNComps() and
 * its single-colour methods.
 */
#include "engine/graphics/color/gfx_color_space.h"

#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/color/cie_color_spaces.h"
#include "engine/graphics/color/device_color_spaces.h"
#include "engine/graphics/color/icc_based_color_space.h"
#include "engine/graphics/color/indexed_color_space.h"
#include "engine/graphics/color/pattern_color_space.h"
#include "engine/graphics/color/separation_color_spaces.h"
#include "engine/graphics/state/gfx_caches.h"

namespace {

// Nested spaces deeper than this are taken for a loop.
constexpr int maxColorSpaceDepth = 8;

// Returns a new space on each call. Any mode without a case of its own gives DeviceGray, so a
// caller gets a usable space and not null.
std::shared_ptr<GfxColorSpace> makeDeviceSpace(GfxColorSpaceMode mode) {
  switch (mode) {
    case GfxColorSpaceMode::DeviceRGB:
      return std::make_shared<GfxDeviceRGBColorSpace>();
    case GfxColorSpaceMode::DeviceCMYK:
      return std::make_shared<GfxDeviceCMYKColorSpace>();
    case GfxColorSpaceMode::Pattern:
      return std::make_shared<GfxPatternColorSpace>(nullptr);
    default:
      return std::make_shared<GfxDeviceGrayColorSpace>();
  }
}

// The device space that a family name stands for, if it is one.
std::optional<GfxColorSpaceMode> deviceMode(std::string_view name, bool pattern) {
  // The short names are the abbreviations PDF allows in inline images.
  if (name == "DeviceGray" || name == "G") return GfxColorSpaceMode::DeviceGray;
  if (name == "DeviceRGB" || name == "RGB") return GfxColorSpaceMode::DeviceRGB;
  if (name == "DeviceCMYK" || name == "CMYK") return GfxColorSpaceMode::DeviceCMYK;
  // Pattern counts only as a bare name. Inside an array it may carry an underlying space, so
  // parseArray leaves it to GfxPatternColorSpace::parse.
  if (pattern && name == "Pattern") return GfxColorSpaceMode::Pattern;
  return std::nullopt;
}

std::shared_ptr<GfxColorSpace> parseArray(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth) {
  if (arr.empty()) {
    error(errSyntaxError, -1, "Bad color space - expected name or array");
    return nullptr;
  }
  Object family = arr.get(0);
  if (!family.isName()) {
    error(errSyntaxError, -1, "Bad color space");
    return nullptr;
  }
  const std::string& name = family.getName();
  // An array such as [/DeviceRGB] ends in the same create call as the bare name; further elements
  // are ignored.
  if (auto mode = deviceMode(name, false)) return GfxColorSpace::create(*mode, caches);
  if (name == "CalGray") return GfxCalGrayColorSpace::parse(arr);
  if (name == "CalRGB") return GfxCalRGBColorSpace::parse(arr);
  if (name == "Lab") return GfxLabColorSpace::parse(arr);
  if (name == "ICCBased") return GfxICCBasedColorSpace::parse(arr, xref, caches, depth);
  if (name == "Indexed" || name == "I") return GfxIndexedColorSpace::parse(arr, xref, caches, depth);
  if (name == "Separation") return GfxSeparationColorSpace::parse(arr, xref, caches, depth);
  if (name == "DeviceN") return GfxDeviceNColorSpace::parse(arr, xref, caches, depth);
  if (name == "Pattern") return GfxPatternColorSpace::parse(arr, xref, caches, depth);
  error(errSyntaxError, -1, "Bad color space");
  return nullptr;
}

}  // namespace

std::shared_ptr<GfxColorSpace> GfxColorSpace::create(GfxColorSpaceMode mode, GfxCaches* caches) {
  if (!caches) return makeDeviceSpace(mode);
  // Object number 0 keeps these keys apart from indirect spaces, which are cached only with a
  // number above 0. DeviceCMYK, for example, is stored under (0, 4).
  Ref key{0, static_cast<int>(mode)};
  if (auto cached = caches->colorSpaces.lookup(key)) return cached;
  auto space = makeDeviceSpace(mode);
  space->setKey(key);
  caches->colorSpaces.add(key, space);
  return space;
}

std::shared_ptr<GfxColorSpace> GfxColorSpace::parse(const Object& obj, RefResolver* xref, GfxCaches* caches,
                                                    int depth) {
  // Depths 0 to 8 pass and 9 is refused. The test comes before any lookup or fetch, so it ends a
  // chain of references too.
  if (depth > maxColorSpaceDepth) {
    error(errSyntaxError, -1, "Loop detected in color space objects");
    return nullptr;
  }
  Ref key = obj.isRef() ? obj.getRef() : Ref::none();
  // A space written directly in place has no object number to be found by, so it is parsed anew at
  // each use.
  bool cacheable = caches && xref && key.num > 0;
  if (cacheable) {
    // A hit saves both resolving the object and parsing it.
    if (auto cached = caches->colorSpaces.lookup(key)) return cached;
  }
  Object value = obj.fetch(xref);
  std::shared_ptr<GfxColorSpace> space;
  if (value.isName()) {
    // Only device names and Pattern can stand alone; a bare /CalRGB, say, lacks its dictionary and
    // is reported.
    if (auto mode = deviceMode(value.getName(), true)) {
      space = create(*mode, caches);
    } else {
      error(errSyntaxError, -1, "Bad color space '{0:s}'", value.getName());
    }
  } else if (value.isArray()) {
    space = parseArray(*value.getArray(), xref, caches, depth);
  } else {
    error(errSyntaxError, -1, "Bad color space - expected name or array");
  }
  // A device space is the document's shared one and keeps its own key.
  if (space && cacheable && space->getKey() == Ref{0, 0}) {
    space->setKey(key);
    caches->colorSpaces.add(key, space);
  }
  return space;
}

// Suits components that run from 0 to 1: an 8-bit sample of 51 decodes to 51 / 255 = 0.2. Spaces
// with other ranges must override it. Only the first getNComps() entries of both arrays are
// written.
void GfxColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const {
  (void)maxImgPixel;
  for (int i = 0; i < getNComps(); ++i) {
    decodeLow[i] = 0;
    decodeRange[i] = 1;
  }
}

void GfxColorSpace::getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  const int nComps = getNComps();
  GfxColor color;
  for (int i = 0; i < n; ++i) {
    // The index is widened before the multiplication, so long rows do not overflow int. Entries of
    // color past nComps keep their initial 0.
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i) * nComps, nComps, color.c.begin());
    GfxGray gray;
    getGray(color, gray);
    out[i] = colCompToByte(gray);
  }
}

// Input and output advance at different strides: with four components, pixel 1 reads in[4] to
// in[7] and writes out[3] to out[5].
void GfxColorSpace::getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  const int nComps = getNComps();
  GfxColor color;
  for (int i = 0; i < n; ++i) {
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i) * nComps, nComps, color.c.begin());
    GfxRGB rgb;
    getRGB(color, rgb);
    out[3 * i] = colCompToByte(rgb.r);
    out[3 * i + 1] = colCompToByte(rgb.g);
    out[3 * i + 2] = colCompToByte(rgb.b);
  }
}

void GfxColorSpace::getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  const int nComps = getNComps();
  GfxColor color;
  for (int i = 0; i < n; ++i) {
    std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i) * nComps, nComps, color.c.begin());
    GfxCMYK cmyk;
    getCMYK(color, cmyk);
    // colCompToByte clamps, so a component outside 0..65536 cannot wrap around in its byte.
    out[4 * i] = colCompToByte(cmyk.c);
    out[4 * i + 1] = colCompToByte(cmyk.m);
    out[4 * i + 2] = colCompToByte(cmyk.y);
    out[4 * i + 3] = colCompToByte(cmyk.k);
  }
}
