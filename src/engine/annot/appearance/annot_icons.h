#pragma once

#include <string_view>

#include "engine/core/base/gstring.h"

// One named icon of text, caret and file-attachment annotations (ISO 32000-1, 12.5.6.4 and 12.5.6.15): content in
// the icon's own units, and its box, by which new annotations are sized.
struct AnnotIcon {
  std::string_view name;
  std::string_view path;
  double x0, y0, x1, y1;
};

// The icon of that name; a missing or unknown name gives "Note".
const AnnotIcon& getAnnotIconAppearance(std::string_view name);
// Whether the table holds the name.
bool isAnnotIconName(std::string_view name);
void getAnnotIconBBox(std::string_view name, double box[4]);
// The fill colour, then the icon's content.
void appendIconAppearance(std::string_view name, double r, double g, double b, GString& out);
