#pragma once

#include <QColor>
#include <QPolygon>
#include <QRect>

class QPainter;

// The raised grey face of the editors' own buttons: the combo's drop-down button and the list's scroll strips.
// Fill and frame, a highlight line along the top and left inside edges, and a dark arrow when one is given.
void DrawButtonFace(QPainter& painter, const QRect& face, QColor highlight, const QPolygon& arrow = {});
