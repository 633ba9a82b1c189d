#pragma once

#include <QImage>
#include <QRect>
#include <optional>

class QPainter;

// The quickest drawing modes, for the window and for stretched stand-in images: no antialiasing, nearest-pixel
// scaling.
void SetFastGraphicsMode(QPainter& painter);

// Draws source (the whole image when empty) into the rectangle, turned clockwise by rotation degrees about it: the
// source's top-left corner lands on the rectangle's top-left at 0, its top-right at 90, its bottom-right at 180 and
// its bottom-left at 270. A negative rotation draws nothing.
void DrawImageFitted(QPainter& painter, const QImage& image, const QRect& target, int rotation,
                     std::optional<QRect> source = std::nullopt);
