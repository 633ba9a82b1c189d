#pragma once

#include <array>

// The process-wide choices of every canvas renderer, set once at start-up from the preferences before any
// document is drawn; renderers only read them.
struct CanvasRendererSettings {
  // Smooth (filtered) image scaling; the preference holds a filter number, and 0 and 1 mean "nearest".
  bool smoothImages = true;
  // Glyphs up to boldThreshold[i] pixels high are drawn with their coverage scaled by boldPercent[i] percent; an
  // entry with either value below 1 is off.
  std::array<int, 10> boldThreshold{};
  std::array<int, 10> boldPercent{};
  // Outline glyphs choose their fill rule by looking for contours that partly overlap.
  bool autoGlyphFillMode = false;
  // Image masks drawn into a renderer's own bitmap are filled pixel by pixel, with smoothing of magnified masks
  // and area averaging of reduced ones, rather than scaled by the painter.
  bool directMaskFill = true;

  static CanvasRendererSettings& global();
};
