#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <cstdint>

class AnnotationBook;
class QPainter;

// The colour of an object (0x00BBGGRR) with alpha from its opacity in percent.
QColor AnnotColor(std::uint32_t color, int opacity);
int AnnotAlpha(int opacity);

// A width in points as whole pixels: on screen at the view's resolution, when printing as the destination maps it.
// 0 is the thinnest pen. Widths that records or damaged pages make absurd stop at +-kMaxPenPixels, so that the
// rectangles grown by them stay within the window's integers.
inline constexpr int kMaxPenPixels = 1 << 20;
int ClampPenPixels(double pixels);
int PenPixels(AnnotationBook& book, double lineWidth, int page, const QRect* dest, int rotation, bool printing);
// A width in points on screen, unrounded.
float ScreenPixels(const AnnotationBook& book, double points);

QPen AnnotPen(const QColor& colour, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join = Qt::MiterJoin);

// Draws the image into the parallelogram whose upper-left, upper-right and lower-left corners are given.
void DrawImageInParallelogram(QPainter& painter, const QImage& image, QPointF upperLeft, QPointF upperRight,
                              QPointF lowerLeft);
