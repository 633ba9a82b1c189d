#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// The shadow beside the spine of a two-page spread: 64 x 64 pixels of black, darkest at the left edge and clear at
// the right. Made once per process and never changed, so any thread may draw it.
const QImage& GetCenterShadowImage();

// Draws the middle rows of the shadow into the strip, turned by quarter turns (0 to 3) so that its dark edge lies on
// the spine: 0 on the strip's left, 1 its top, 2 its right, 3 its bottom.
void DrawCenterShadow(QPainter& painter, int quarterTurns, const QRect& strip);
