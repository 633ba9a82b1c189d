/*
 * Two colour spaces that paint with named colorants, one and several, by mapping tints into an
 * alternate space. parse supplies a non-null alternate and function, and the conversions then use
 * both without checking. Copies share the alternate and the function through their pointers, so a
 * change to either would show in each copy.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/graphics/color/gfx_color_space.h"

// A forward declaration is enough for the shared_ptr members; code that calls the function needs
// function.h.
class Function;

// One colorant, painted through its tint transform into the alternate space.
class GfxSeparationColorSpace : public GfxColorSpace {
 public:
  // arr is [/Separation name alternate tintTransform]; null after a report.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth);

  // alt and func must not be null: the conversions dereference them unchecked.
  GfxSeparationColorSpace(GString name, std::shared_ptr<GfxColorSpace> alt, std::shared_ptr<Function> func);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::Separation; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  int getNComps() const override { return 1; }
  void getDefaultColor(GfxColor& color) const override { color.c[0] = gfxColorComp1; }
  bool isNonMarking() const override { return nonMarking_; }

  const GString& getName() const { return name_; }
  const std::shared_ptr<GfxColorSpace>& getAlt() const { return alt_; }
  const std::shared_ptr<Function>& getFunc() const { return func_; }
  // The alternate space's colour for a tint.
  void mapTint(double tint, GfxColor& altColor) const;

 private:
  GString name_;
  std::shared_ptr<GfxColorSpace> alt_;
  std::shared_ptr<Function> func_;
  // Set when the name is "None". The space still converts colours then, so it is for the caller to
  // ask before painting.
  bool nonMarking_;
};

// Up to 32 colorants, painted through one tint transform into the alternate space.
class GfxDeviceNColorSpace : public GfxColorSpace {
 public:
  // arr is [/DeviceN names alternate tintTransform attributes?]; null after a report.
  static std::shared_ptr<GfxColorSpace> parse(const Array& arr, RefResolver* xref, GfxCaches* caches, int depth);

  // names may hold at most gfxColorMaxComps entries, the size of the tint buffer in mapToAlt; alt
  // and func must not be null.
  GfxDeviceNColorSpace(std::vector<GString> names, std::shared_ptr<GfxColorSpace> alt, std::shared_ptr<Function> func);

  std::shared_ptr<GfxColorSpace> copy() const override;
  GfxColorSpaceMode getMode() const override { return GfxColorSpaceMode::DeviceN; }
  void getGray(const GfxColor& color, GfxGray& gray) const override;
  void getRGB(const GfxColor& color, GfxRGB& rgb) const override;
  void getCMYK(const GfxColor& color, GfxCMYK& cmyk) const override;
  // One component per name, so the order of names_ is also the order of the tints.
  int getNComps() const override { return static_cast<int>(names_.size()); }
  void getDefaultColor(GfxColor& color) const override;
  bool isNonMarking() const override { return nonMarking_; }

  // i is not checked and must lie in 0 to getNComps() - 1.
  const GString& getColorantName(int i) const { return names_[i]; }
  const std::shared_ptr<GfxColorSpace>& getAlt() const { return alt_; }
  const std::shared_ptr<Function>& getFunc() const { return func_; }

 private:
  void mapToAlt(const GfxColor& color, GfxColor& altColor) const;

  std::vector<GString> names_;
  std::shared_ptr<GfxColorSpace> alt_;
  std::shared_ptr<Function> func_;
  // True only if each name is "None"; a mix of None and Cyan still marks.
  bool nonMarking_;
};
