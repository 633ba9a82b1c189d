#pragma once

#include <QImage>

// The shadow beside the spine of a two-page spread: 64 x 64 pixels of black, darkest at the left edge and clear at
// the right. Made once per process and never changed, so any thread may draw it.
const QImage& GetCenterShadowImage();
