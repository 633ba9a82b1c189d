#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// Drawing helpers shared by the themes. Everything is filled in whole logical pixels with antialiasing off, so a
// line stays one crisp pixel at device pixel ratio 1 and two at ratio 2.
namespace velto::toolkit {

// Saves the painter's pen, brush, font, clip and hints for the lifetime of the guard; painters restore the state
// they were handed.
class PainterState {
 public:
  explicit PainterState(QPainter& p) : painter_(p) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~PainterState() { painter_.restore(); }
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

 private:
  QPainter& painter_;
};

// False when clipping leaves nothing of the rectangle to paint.
bool isRectVisible(const QPainter& p, const QRect& r);

void fillSolid(QPainter& p, const QRect& r, const QColor& c);
// A one-pixel frame with topLeft on the top and left edges and bottomRight on the others.
void draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
// A one-colour one-pixel frame.
void drawRing(QPainter& p, const QRect& r, const QColor& c);
void drawHLine(QPainter& p, int x0, int x1, int y, const QColor& c);  // x1 exclusive
void drawVLine(QPainter& p, int x, int y0, int y1, const QColor& c);  // y1 exclusive
void setPixel(QPainter& p, int x, int y, const QColor& c);

// Colour 1 at the left, or for vertical gradients at the bottom; colour 2 at the right or the top. Drawn in at most
// `steps` solid bands, each at least 4 pixels at 8 bits per pixel or less.
void stat_PaintGradientRect(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, bool vertical,
                            int steps = 256);
// The rectangle cut across the gradient at numerator/denominator of its extent: c1 to c2, then c2 to c3.
void stat_PaintTwoPartGradient(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, const QColor& c3,
                               bool vertical, int numerator, int denominator, int steps = 256);

// A 16 x 16 pattern; an invalid colour means the face colour for c1, the highlight for c2, c1 for the band.
QImage stat_CreateDitherBitmap(QColor c1, QColor c2, int columnMask, int rowMask, int columnBandMask, int rowBandMask,
                               QColor band);

void stat_Draw3dRectCutCorners(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2);
void stat_DrawDottedLineH(QPainter& p, int xFrom, int xTo, int y, const QColor& c);
void stat_DrawDottedLineV(QPainter& p, int x, int yFrom, int yTo, const QColor& c);
void stat_DrawCheckMark(QPainter& p, int x, int y, const QColor& c);
void stat_DrawRadioDot(QPainter& p, int x, int y, const QColor& c);

// MulDiv as the metrics use it: a * b / c rounded to the nearest integer.
int mulDiv(int a, int b, int c);

}  // namespace velto::toolkit
