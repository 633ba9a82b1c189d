#pragma once

#include "engine/graphics/state/gfx_object_cache.h"

class GfxColorSpace;
class Function;
class GfxPattern;
class GfxShading;

// The per-document caches of parsed colour spaces, functions, patterns and shadings. The document owns one; the
// parsers take it beside the reference resolver. Entry costs are fixed per kind, not the objects' real sizes.
struct GfxCaches {
  GfxObjectCache<GfxColorSpace> colorSpaces{32};
  GfxObjectCache<Function> functions{1076};
  GfxObjectCache<GfxPattern> patterns{32};
  GfxObjectCache<GfxShading> shadings{212};

  void clear() {
    patterns.clear();
    shadings.clear();
    colorSpaces.clear();
    functions.clear();
  }
};
