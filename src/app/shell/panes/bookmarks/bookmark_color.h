#pragma once

#include <cstdint>

// The colour of the next new bookmark: ten hues in steps of 36 degrees from red, at full saturation and half
// lightness, one after the other for the whole process. Red in the low byte. GUI thread only.
std::uint32_t NextBookmarkColor();
// Starts the cycle at red again; for tests.
void ResetBookmarkColorCycle();
