/*
 * Builds a colour space from a profile stream's dictionary and converts its colours through an
 * alternate space with the same number of components. parse checks the stream, takes N, settles on
 * an alternate and then fills in the component ranges on the finished object. After that the
 * conversions hand their input to the alternate unchanged, which works only because both spaces
 * read N components per colour. The ranges affect the default colour; the conversions here do not
 * clamp to them.
 */
#include "engine/graphics/color/icc_based_color_space.h"

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"

namespace {

// An N of 2 gives null, so a two-component profile is usable only if its Alternate reads two
// components.
std::shared_ptr<GfxColorSpace> deviceSpaceFor(int nComps, GfxCaches* caches) {
  switch (nComps) {
    case 1:
      return GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, caches);
    case 3:
      return GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, caches);
    case 4:
      return GfxColorSpace::create(GfxColorSpaceMode::DeviceCMYK, caches);
    default:
      return nullptr;
  }
}

}  // namespace

GfxICCBasedColorSpace::GfxICCBasedColorSpace(int nComps, std::shared_ptr<GfxColorSpace> alt, Ref profileRef)
    : nComps_(nComps), alt_(std::move(alt)), profileRef_(profileRef) {}

std::shared_ptr<GfxColorSpace> GfxICCBasedColorSpace::parse(const Array& arr, RefResolver* xref, GfxCaches* caches,
                                                            int depth) {
  if (arr.getLength() < 2) {
    error(errSyntaxError, -1, "Bad ICCBased color space");
    return nullptr;
  }
  Object profileRefObj = arr.getNF(1);
  // A profile given directly rather than by reference has no number of its own and is recorded as
  // Ref{0, 0}.
  Ref profileRef = profileRefObj.isRef() ? profileRefObj.getRef() : Ref{0, 0};
  Object profile = arr.get(1);
  Dict* dict = profile.isStream() ? profile.streamGetDict() : nullptr;
  if (!profile.isStream()) {
    error(errSyntaxError, -1, "Bad ICCBased color space (stream)");
    return nullptr;
  }
  Object nObj = dict ? dict->lookup("N") : Object::null();
  if (!nObj.isInt()) {
    error(errSyntaxError, -1, "Bad ICCBased color space (N)");
    return nullptr;
  }
  int n = nObj.getInt();
  if (n > 4) {
    error(errSyntaxError, -1, "ICCBased color space with too many ({0:d} > 4) components", n);
    n = 4;
  }
  std::shared_ptr<GfxColorSpace> alt;
  if (Object altObj = dict->lookupNF("Alternate"); !altObj.isNull() && !altObj.isNone()) {
    alt = GfxColorSpace::parse(altObj, xref, caches, depth + 1);
  }
  // The alternate must read N components; one that reads another number would misread every colour.
  if (!alt || alt->getNComps() != n) alt = deviceSpaceFor(n, caches);
  if (!alt) {
    error(errSyntaxError, -1, "Bad ICCBased color space - invalid N");
    return nullptr;
  }
  auto space = std::make_shared<GfxICCBasedColorSpace>(n, std::move(alt), profileRef);
  Object range = dict->lookup("Range");
  // A Range of the wrong length is ignored whole, while a pair that is not numeric leaves just its
  // own component at the default 0 to 1. For N = 3, six entries are needed.
  if (n > 0 && range.isArray() && range.arrayGetLength() == 2 * n) {
    for (int i = 0; i < n; ++i) {
      Object lo = range.arrayGet(2 * i), hi = range.arrayGet(2 * i + 1);
      if (lo.isNum() && hi.isNum()) {
        space->rangeMin_[i] = lo.getNum();
        space->rangeMax_[i] = hi.getNum();
      }
    }
  }
  return space;
}

std::shared_ptr<GfxColorSpace> GfxICCBasedColorSpace::copy() const {
  return std::make_shared<GfxICCBasedColorSpace>(*this);
}

void GfxICCBasedColorSpace::getDefaultColor(GfxColor& color) const {
  // Zero, moved to the nearest bound where the range excludes it: 0.2 to 1 gives 0.2, -1 to -0.5
  // gives -0.5, and 0 to 1 gives 0.
  for (int i = 0; i < nComps_; ++i) {
    double v = rangeMin_[i] > 0 ? rangeMin_[i] : rangeMax_[i] < 0 ? rangeMax_[i] : 0;
    color.c[i] = dblToColComp(v);
  }
}

void GfxICCBasedColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const {
  alt_->getDefaultRanges(decodeLow, decodeRange, maxImgPixel);
}

void GfxICCBasedColorSpace::getGrayLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  alt_->getGrayLine(in, out, n);
}

void GfxICCBasedColorSpace::getRGBLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  alt_->getRGBLine(in, out, n);
}

void GfxICCBasedColorSpace::getCMYKLine(std::span<const GfxColorComp> in, std::span<std::uint8_t> out, int n) const {
  alt_->getCMYKLine(in, out, n);
}
