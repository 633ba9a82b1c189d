#pragma once

#include <QImage>
#include <QRect>
#include <vector>

// Printing a large, mostly empty group as one translucent bitmap is slow and huge on a printer, so its bitmap is cut
// to the parts that hold something. All rectangles are in the bitmap's pixels; bitmaps are 32-bit ARGB.

// r shrunk to the pixels with alpha above 0; unchanged when it holds none.
QRect canvasTrimTransparent(const QImage& argb, const QRect& r);
// The first row (column) of the longest run of fully transparent rows (columns) of r, keeping 200 pixels at either
// end; −1 when r is not above 600 × 600 or no row (column) qualifies.
int canvasEmptyRowBand(const QImage& argb, const QRect& r);
int canvasEmptyColumnBand(const QImage& argb, const QRect& r);
// Cuts r at transparent bands, columns first at even depths, down to depth 4, and appends the trimmed parts.
bool canvasSplitOpaqueRects(const QImage& argb, int depth, std::vector<QRect>& out, const QRect& r);
