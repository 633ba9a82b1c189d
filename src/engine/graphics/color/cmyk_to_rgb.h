#pragma once

#include <cstdint>
#include <span>

// Converts n 8-bit CMYK pixels (4 bytes each) to RGB (3 bytes each) in integer arithmetic, blending the colours of
// the CMYK cube's corners as printed inks look. Runs of equal pixels reuse the previous result. Keeps its state in
// locals, so threads may call it at once.
void convertCMYKRowToRGB(std::span<const std::uint8_t> cmyk, std::span<std::uint8_t> rgb, int n);
