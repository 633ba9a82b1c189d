/*
 * Builds the CalGray, CalRGB and Lab color spaces from their PDF arrays and converts their colors
 * to gray, RGB and CMYK. Each parse needs a dictionary as the array's second element and otherwise
 * reports an error and returns null; a missing or malformed parameter just keeps its default.
 * CalGray and CalRGB store their calibration values but convert as the device spaces do. Lab
 * computes real XYZ values, and its gray and CMYK results both go through getRGB, which relies on
 * the scale factors parse derives from the white point.
 */
#include "engine/graphics/color/cie_color_spaces.h"

#include <cmath>

#include "engine/core/base/error.h"
#include "engine/graphics/color/device_color_spaces.h"

namespace {

// XYZ to linear RGB (sRGB primaries, D65).
constexpr double xyzToRGB[3][3] = {
    {3.240449, -1.537136, -0.498531}, {-0.969265, 1.876011, 0.041556}, {0.055643, -0.204026, 1.057229}};

// The cast drops the fraction, so adding a half first rounds to nearest for values from zero up:
// 2.6 becomes 3.1, then 3.
GfxColorComp rnd(double x) { return static_cast<GfxColorComp>(x + 0.5); }

// Reads an array of exactly N numbers into out; anything else leaves out as it was.
template <std::size_t N>
void readNumbers(const Dict& dict, std::string_view key, std::array<double, N>& out) {
  Object arr = dict.lookup(key);
  if (!arr.isArray() || arr.arrayGetLength() != static_cast<int>(N)) return;
  // Collected here first, so a bad third item cannot leave out with two new numbers and one old.
  std::array<double, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    Object item = arr.arrayGet(static_cast<int>(i));
    if (!item.isNum()) return;
    values[i] = item.getNum();
  }
  out = values;
}

// The returned pointer leads into the object stored in holder, so the caller must keep holder
// alive while using it.
const Dict* paramsDict(const Array& arr, Object& holder) {
  if (arr.getLength() < 2) return nullptr;
  holder = arr.get(1);
  return holder.isDict() ? holder.getDict() : nullptr;
}

// The weights add up to 1, so equal red, green and blue give that same value as gray.
void rgbToGray(const GfxRGB& rgb, GfxGray& gray) {
  gray = clipColorComp(rnd(0.299 * rgb.r + 0.587 * rgb.g + 0.114 * rgb.b));
}

}  // namespace

//----- CalGray

std::shared_ptr<GfxColorSpace> GfxCalGrayColorSpace::parse(const Array& arr) {
  Object holder;
  const Dict* dict = paramsDict(arr, holder);
  if (!dict) {
    error(errSyntaxError, -1, "Bad CalGray color space");
    return nullptr;
  }
  auto space = std::make_shared<GfxCalGrayColorSpace>();
  readNumbers(*dict, "WhitePoint", space->white_);
  readNumbers(*dict, "BlackPoint", space->black_);
  // Gamma is a single number here, while CalRGB reads an array of three.
  if (Object gamma = dict->lookup("Gamma"); gamma.isNum()) space->gamma_ = gamma.getNum();
  return space;
}

std::shared_ptr<GfxColorSpace> GfxCalGrayColorSpace::copy() const {
  return std::make_shared<GfxCalGrayColorSpace>(*this);
}

void GfxCalGrayColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxDeviceGrayColorSpace().getGray(color, gray);
}
void GfxCalGrayColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  GfxDeviceGrayColorSpace().getRGB(color, rgb);
}
void GfxCalGrayColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxDeviceGrayColorSpace().getCMYK(color, cmyk);
}
void GfxCalGrayColorSpace::getDefaultColor(GfxColor& color) const { color.c[0] = 0; }

//----- CalRGB

std::shared_ptr<GfxColorSpace> GfxCalRGBColorSpace::parse(const Array& arr) {
  Object holder;
  const Dict* dict = paramsDict(arr, holder);
  if (!dict) {
    error(errSyntaxError, -1, "Bad CalRGB color space");
    return nullptr;
  }
  auto space = std::make_shared<GfxCalRGBColorSpace>();
  readNumbers(*dict, "WhitePoint", space->white_);
  readNumbers(*dict, "BlackPoint", space->black_);
  readNumbers(*dict, "Gamma", space->gamma_);
  readNumbers(*dict, "Matrix", space->mat_);
  return space;
}

std::shared_ptr<GfxColorSpace> GfxCalRGBColorSpace::copy() const {
  return std::make_shared<GfxCalRGBColorSpace>(*this);
}

void GfxCalRGBColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxRGB rgb;
  getRGB(color, rgb);
  rgbToGray(rgb, gray);
}
void GfxCalRGBColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  GfxDeviceRGBColorSpace().getRGB(color, rgb);
}
void GfxCalRGBColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxDeviceRGBColorSpace().getCMYK(color, cmyk);
}
void GfxCalRGBColorSpace::getDefaultColor(GfxColor& color) const { color.c[0] = color.c[1] = color.c[2] = 0; }

//----- Lab

std::shared_ptr<GfxColorSpace> GfxLabColorSpace::parse(const Array& arr) {
  Object holder;
  const Dict* dict = paramsDict(arr, holder);
  if (!dict) {
    error(errSyntaxError, -1, "Bad Lab color space");
    return nullptr;
  }
  auto space = std::make_shared<GfxLabColorSpace>();
  readNumbers(*dict, "WhitePoint", space->white_);
  readNumbers(*dict, "BlackPoint", space->black_);
  // Starts from the space's current limits, so writing the four values back changes nothing when
  // Range is absent or malformed.
  std::array<double, 4> range{space->aMin_, space->aMax_, space->bMin_, space->bMax_};
  readNumbers(*dict, "Range", range);
  space->aMin_ = range[0];
  space->aMax_ = range[1];
  space->bMin_ = range[2];
  space->bMax_ = range[3];
  // Each factor is the reciprocal of what the white point gives in that channel, so white scales
  // to 1 in all three. For a white of 1, 1, 1 the red row sums to 1.204782 and its factor is about
  // 0.83. This must follow the reading of WhitePoint.
  for (int i = 0; i < 3; ++i) {
    space->k_[i] =
        1 / (xyzToRGB[i][0] * space->white_[0] + xyzToRGB[i][1] * space->white_[1] + xyzToRGB[i][2] * space->white_[2]);
  }
  return space;
}

std::shared_ptr<GfxColorSpace> GfxLabColorSpace::copy() const { return std::make_shared<GfxLabColorSpace>(*this); }

// Lightness 100 with a and b at 0 gives t1 = 1, so XYZ equals the white point and each channel
// comes out as 1. Lightness 0 gives t1 = 4/29, where f is 0, hence black.
void GfxLabColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  // The cube and the straight line meet at 6/29, where both give about 0.00886, so there is no
  // jump between dark and light colors.
  auto f = [](double t) { return t >= 6.0 / 29.0 ? t * t * t : (108.0 / 841.0) * (t - 4.0 / 29.0); };
  double l = colCompToDbl(color.c[0]), a = colCompToDbl(color.c[1]), b = colCompToDbl(color.c[2]);
  double t1 = (l + 16) / 116;
  double xyz[3] = {f(t1 + a / 500) * white_[0], f(t1) * white_[1], f(t1 - b / 200) * white_[2]};
  GfxColorComp out[3];
  for (int i = 0; i < 3; ++i) {
    double channel = xyzToRGB[i][0] * xyz[0] + xyzToRGB[i][1] * xyz[1] + xyzToRGB[i][2] * xyz[2];
    // Colors outside the RGB range can make a channel negative, so clipping has to come before the
    // root, which would otherwise give NaN. The root serves as the gamma curve: a linear 0.25
    // becomes 0.5.
    out[i] = dblToColComp(std::sqrt(clip01(k_[i] * channel)));
  }
  rgb = {out[0], out[1], out[2]};
}

void GfxLabColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxRGB rgb;
  getRGB(color, rgb);
  rgbToGray(rgb, gray);
}

void GfxLabColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxRGB rgb;
  getRGB(color, rgb);
  GfxColor rgbColor;
  rgbColor.c[0] = rgb.r;
  rgbColor.c[1] = rgb.g;
  rgbColor.c[2] = rgb.b;
  GfxDeviceRGBColorSpace().getCMYK(rgbColor, cmyk);
}

void GfxLabColorSpace::getDefaultColor(GfxColor& color) const {
  // Picks 0 when the range contains it, otherwise the limit nearest to 0: 10 to 50 gives 10, and
  // -50 to -10 gives -10.
  auto inside = [](double lo, double hi) { return lo > 0 ? lo : hi < 0 ? hi : 0.0; };
  color.c[0] = 0;
  color.c[1] = dblToColComp(inside(aMin_, aMax_));
  color.c[2] = dblToColComp(inside(bMin_, bMax_));
}

// The second array receives widths, not upper limits: an a range of -100 to 100 gives low -100 and
// width 200. Lightness spans 0 to 100 whatever Range says.
void GfxLabColorSpace::getDefaultRanges(double* decodeLow, double* decodeRange, int maxImgPixel) const {
  (void)maxImgPixel;
  decodeLow[0] = 0;
  decodeRange[0] = 100;
  decodeLow[1] = aMin_;
  decodeRange[1] = aMax_ - aMin_;
  decodeLow[2] = bMin_;
  decodeRange[2] = bMax_ - bMin_;
}
