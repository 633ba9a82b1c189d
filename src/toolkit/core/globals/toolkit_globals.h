#pragma once

#include <array>
#include <cstdint>

namespace velto::toolkit {

// The frame's four dock-bar ids and the bar styles they stand for (alignment and the border towards the centre).
struct DockBarStyle {
  int dockBarId;
  std::uint32_t style;
};
inline constexpr std::array<DockBarStyle, 4> kDockBarStyles = {{
    {0xE81B, 0x2800},  // top: aligned top, border at the bottom
    {0xE81E, 0x8200},  // bottom: aligned bottom, border at the top
    {0xE81C, 0x1400},  // left: aligned left, border at the right
    {0xE81D, 0x4100},  // right: aligned right, border at the left
}};

// Brings the toolkit's process-wide objects into being in their fixed order: the command manager, the resource
// manager, the predefined glyphs, the registered messages and the names of the toolkit's own ids. The program calls it
// once before its first window; each object is deleted when the process ends, in the reverse order.
void InitToolkitGlobals();

}  // namespace velto::toolkit
