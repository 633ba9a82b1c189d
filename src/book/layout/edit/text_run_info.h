#pragma once

#include <string>

#include "engine/core/geometry/rect.h"

// A run of text that the page-edit tool picked for retyping, as the text engine saw it: the scrap layer opens its
// editor over the rectangle and stamps the new text in the same style.
struct TextRunInfo {
  std::u16string text;
  // 0 to 255 each.
  int red = 0, green = 0, blue = 0;
  // The PDF font's name as the document gives it (a subset tag included); "Gulim" when the text had no font.
  std::string fontName;
  // The font's flag word, whose low bits tell the style when the name does not.
  int fontFlags = 0;
  double fontSize = 0;
  // Degrees, relative to the page: 0, 90, 180 or 270.
  int rotation = 0;
  // The text's rendering mode and the line width that its outline is stroked with.
  int render = 0;
  double lineWidth = 0;
  // Page space, x1 <= x2 and y1 <= y2.
  DRect rect;
};
