#pragma once

#include <QImage>

// The corner handles that offer a page turn in the page modes. Each is drawn half transparent, with pure green as
// the colour that is left out.
enum class PageTurnHandle : int { kNext = 173, kPrev = 174, kPrevVertical = 30402, kNextVertical = 30403 };

// The handle's image, loaded once per process by LoadPageTurnHandleImage. The built-in ones are 32 x 16 pixels for
// the side-by-side pair, 16 x 32 for the stacked one.
const QImage& GetPageTurnHandleImage(PageTurnHandle id);

// The current skin's image of the handle, or the built-in one when the skin names none that loads; prepared for
// drawing.
QImage LoadPageTurnHandleImage(PageTurnHandle id);

// An image prepared for drawing as a handle: pure green becomes transparent and every other pixel half opaque.
QImage PrepareHandleImage(const QImage& keyed);
