#include "toolkit/core/theme/colour/system_colours.h"

#include <array>

namespace velto::toolkit {

namespace {

struct Rgb {
  int r, g, b;
};

// A neutral light desktop: near-white faces, mid-grey edges, a calm blue selection.
constexpr std::array<Rgb, sys_color::kCount> kLightTable = {{
    {224, 224, 224},  // scroll bar
    {62, 96, 130},    // desktop
    {52, 101, 164},   // active caption
    {124, 136, 156},  // inactive caption
    {250, 250, 250},  // menu
    {255, 255, 255},  // window
    {100, 100, 100},  // window frame
    {0, 0, 0},        // menu text
    {0, 0, 0},        // window text
    {255, 255, 255},  // caption text
    {200, 200, 200},  // active border
    {220, 220, 220},  // inactive border
    {171, 171, 171},  // application workspace
    {51, 118, 204},   // highlight
    {255, 255, 255},  // highlight text
    {236, 236, 236},  // button face
    {138, 138, 138},  // button shadow
    {128, 128, 128},  // grey text
    {0, 0, 0},        // button text
    {250, 250, 250},  // inactive caption text
    {255, 255, 255},  // button highlight
    {105, 105, 105},  // dark 3D shadow
    {227, 227, 227},  // 3D light
    {0, 0, 0},        // tooltip text
    {255, 255, 225},  // tooltip background
    {0, 0, 0},        // no colour
    {0, 102, 204},    // hot-tracked item
    {120, 160, 212},  // active caption gradient end
    {172, 184, 202},  // inactive caption gradient end
    {51, 118, 204},   // flat menu highlight
    {236, 236, 236},  // flat menu bar
}};

}  // namespace

QColor systemColor(int index) {
  if (index < 0 || index >= sys_color::kCount) return QColor(0, 0, 0);
  const Rgb c = kLightTable[static_cast<std::size_t>(index)];
  return QColor(c.r, c.g, c.b);
}

}  // namespace velto::toolkit
