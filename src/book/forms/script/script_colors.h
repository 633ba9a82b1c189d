#pragma once

#include <array>

// The colour arithmetic behind the script colour object: scripts name colours as arrays of a colour space name and
// its components ([T], [G, g], [RGB, r, g, b], [CMYK, c, m, y, k]); natively a colour is RGB, a negative red
// component meaning transparent.

using ScriptRgb = std::array<double, 3>;
using ScriptCmyk = std::array<double, 4>;

// Blends the corners of the CMYK cube (the colours that inks print at full strength), unclipped.
ScriptRgb CmykToRgb(const ScriptCmyk& cmyk);
ScriptCmyk RgbToCmyk(const ScriptRgb& rgb);
// From 0 to 1.
double RgbToGray(const ScriptRgb& rgb);
