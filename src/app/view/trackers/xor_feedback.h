#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPoint>

// The look of the selection feedback of the annotation and link layers: exclusive-or drawing with a 3-pixel pen
// hatched black on a brown background, and 10-by-10 handle squares. Exclusive-or keeps the feedback visible on any
// page; the state is the owner's and is drawn last in each paint.
inline constexpr int kFeedbackPenWidth = 3;
inline constexpr int kHandleSize = 10;

// The hatch of exclusive-or feedback: black diagonal lines with the background colour between them, every pixel
// painted, so that drawing it twice leaves the page as it was.
QBrush XorHatchBrush(QColor background);
// Sets the painter up for hatched exclusive-or frames; the caller saves and restores the painter around it.
void SetUpXorFrames(QPainter& painter);
// A handle square centred on the point, filled white in exclusive-or without a pen.
void DrawXorHandle(QPainter& painter, QPoint centre);
