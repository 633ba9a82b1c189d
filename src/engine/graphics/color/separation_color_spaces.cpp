/*
 * Converts named colorants by running their tints through a function into an alternate space,
 * which then produces the gray, RGB or CMYK. Both classes go through applyTint, one with a single
 * tint and the other with one per name. Their constructors derive the overprint mask and the
 * non-marking flag from the colorant names alone. These classes cache no results: each conversion
 * runs the tint function again.
 */
#include "engine/graphics/color/separation_color_spaces.h"

#include "engine/core/base/error.h"
#include "engine/graphics/function/function.h"

namespace {

// One bit per process colorant, so masks can be combined with |; a name outside the four answers
// 0x0f and so counts as touching all of them.
int colorantMask(std::string_view name) {
  if (name == "Cyan") return 1;
  if (name == "Magenta") return 2;
  if (name == "Yellow") return 4;
  if (name == "Black") return 8;
  return 0x0f;
}

// Runs the tint transform through buffers that hold any function's inputs and outputs, so that a function whose
// counts do not match the space cannot read or write past them.
void applyTint(const Function& func, const double* tints, int nTints, const GfxColorSpace& alt, GfxColor& out) {
  // Zeroed, so that inputs the space does not supply and outputs the function does not write read
  // as 0.
  double in[Function::maxArgs] = {};
  double values[Function::maxOutputs] = {};
  for (int i = 0; i < nTints && i < Function::maxArgs; ++i) in[i] = tints[i];
  func.transform(in, values);
  // The alternate's component count decides how many outputs are used; a surplus from the function
  // is dropped.
  for (int i = 0; i < alt.getNComps(); ++i) out.c[i] = dblToColComp(values[i]);
}

}  // namespace

//----- Separation

GfxSeparationColorSpace::GfxSeparationColorSpace(GString name, std::shared_ptr<GfxColorSpace> alt,
                                                 std::shared_ptr<Function> func)
    : name_(std::move(name)), alt_(std::move(alt)), func_(std::move(func)) {
  // The parameter has been moved from, so the name is read from name_.
  nonMarking_ = name_ == "None";
  overprintMask_ = colorantMask(name_);
}

std::shared_ptr<GfxColorSpace> GfxSeparationColorSpace::parse(const Array& arr, RefResolver* xref, GfxCaches* caches,
                                                              int depth) {
  if (arr.getLength() != 4) {
    error(errSyntaxError, -1, "Bad Separation color space");
    return nullptr;
  }
  Object name = arr.get(1);
  if (!name.isName()) {
    error(errSyntaxError, -1, "Bad Separation color space (name)");
    return nullptr;
  }
  auto alt = GfxColorSpace::parse(arr.getNF(2), xref, caches, depth + 1);
  if (!alt) {
    error(errSyntaxError, -1, "Bad Separation color space (alternate color space)");
    return nullptr;
  }
  auto func = Function::parse(arr.getNF(3), xref, caches);
  if (!func) return nullptr;
  return std::make_shared<GfxSeparationColorSpace>(GString(name.getName()), std::move(alt), std::move(func));
}

std::shared_ptr<GfxColorSpace> GfxSeparationColorSpace::copy() const {
  return std::make_shared<GfxSeparationColorSpace>(*this);
}

void GfxSeparationColorSpace::mapTint(double tint, GfxColor& altColor) const {
  // The address of a single double serves as an array of one tint.
  applyTint(*func_, &tint, 1, *alt_, altColor);
}

void GfxSeparationColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxColor altColor;
  mapTint(colCompToDbl(color.c[0]), altColor);
  alt_->getGray(altColor, gray);
}

void GfxSeparationColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  GfxColor altColor;
  mapTint(colCompToDbl(color.c[0]), altColor);
  alt_->getRGB(altColor, rgb);
}

void GfxSeparationColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxColor altColor;
  mapTint(colCompToDbl(color.c[0]), altColor);
  alt_->getCMYK(altColor, cmyk);
}

//----- DeviceN

GfxDeviceNColorSpace::GfxDeviceNColorSpace(std::vector<GString> names, std::shared_ptr<GfxColorSpace> alt,
                                           std::shared_ptr<Function> func)
    : names_(std::move(names)), alt_(std::move(alt)), func_(std::move(func)) {
  // Assumes no marks until a colorant other than None turns up.
  nonMarking_ = true;
  // Each process colorant adds its bit; any other colorant sets them all.
  overprintMask_ = 0;
  for (const GString& name : names_) {
    if (name != "None") nonMarking_ = false;
    // Cyan with Yellow gives 1 | 4 = 5; adding a spot colorant raises it to 15.
    overprintMask_ |= colorantMask(name);
  }
}

std::shared_ptr<GfxColorSpace> GfxDeviceNColorSpace::parse(const Array& arr, RefResolver* xref, GfxCaches* caches,
                                                           int depth) {
  // The optional fifth element, the attributes, is accepted but not read.
  if (arr.getLength() != 4 && arr.getLength() != 5) {
    error(errSyntaxError, -1, "Bad DeviceN color space");
    return nullptr;
  }
  Object namesObj = arr.get(1);
  if (!namesObj.isArray() || namesObj.arrayGetLength() == 0) {
    error(errSyntaxError, -1, "Bad DeviceN color space (names)");
    return nullptr;
  }
  int count = namesObj.arrayGetLength();
  if (count > gfxColorMaxComps) {
    error(errSyntaxError, -1, "DeviceN color space with too many ({0:d} > {1:d}) components", count, gfxColorMaxComps);
    // Keeps the leading names, so that getNComps stays within the component arrays of that size.
    // The tint function may still take more inputs; applyTint feeds those 0.
    count = gfxColorMaxComps;
  }
  std::vector<GString> names;
  for (int i = 0; i < count; ++i) {
    Object name = namesObj.arrayGet(i);
    // One bad entry rejects the space: skipping it would shift the later tints to the wrong
    // function inputs.
    if (!name.isName()) {
      error(errSyntaxError, -1, "Bad DeviceN color space (names)");
      return nullptr;
    }
    names.emplace_back(name.getName());
  }
  auto alt = GfxColorSpace::parse(arr.getNF(2), xref, caches, depth + 1);
  if (!alt) {
    error(errSyntaxError, -1, "Bad DeviceN color space (alternate color space)");
    return nullptr;
  }
  auto func = Function::parse(arr.getNF(3), xref, caches);
  if (!func) return nullptr;
  return std::make_shared<GfxDeviceNColorSpace>(std::move(names), std::move(alt), std::move(func));
}

std::shared_ptr<GfxColorSpace> GfxDeviceNColorSpace::copy() const {
  return std::make_shared<GfxDeviceNColorSpace>(*this);
}

void GfxDeviceNColorSpace::getDefaultColor(GfxColor& color) const {
  // Starts each colorant at the same gfxColorComp1 as a Separation space.
  for (int i = 0; i < getNComps(); ++i) color.c[i] = gfxColorComp1;
}

void GfxDeviceNColorSpace::mapToAlt(const GfxColor& color, GfxColor& altColor) const {
  // Large enough because parse caps the number of names at gfxColorMaxComps.
  double tints[gfxColorMaxComps];
  for (int i = 0; i < getNComps(); ++i) tints[i] = colCompToDbl(color.c[i]);
  applyTint(*func_, tints, getNComps(), *alt_, altColor);
}

void GfxDeviceNColorSpace::getGray(const GfxColor& color, GfxGray& gray) const {
  GfxColor altColor;
  mapToAlt(color, altColor);
  alt_->getGray(altColor, gray);
}

void GfxDeviceNColorSpace::getRGB(const GfxColor& color, GfxRGB& rgb) const {
  GfxColor altColor;
  mapToAlt(color, altColor);
  alt_->getRGB(altColor, rgb);
}

void GfxDeviceNColorSpace::getCMYK(const GfxColor& color, GfxCMYK& cmyk) const {
  GfxColor altColor;
  mapToAlt(color, altColor);
  alt_->getCMYK(altColor, cmyk);
}
