#pragma once

#include <QByteArray>
#include <vector>

// The delay that each frame of a GIF names in its graphic control block, in milliseconds, in frame order; 0 for a
// frame without one (or with a delay of 0). The image decoder cannot tell a missing delay from a given one, so the
// blocks are read here. Reading stops at the trailer or at the first damaged block, keeping the frames before it;
// bytes that are no GIF give nothing.
std::vector<int> GifFrameDelays(const QByteArray& bytes);
