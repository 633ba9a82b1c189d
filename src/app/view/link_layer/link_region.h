#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <span>

// The four corners of a quadrilateral joined in order around it. A link's QuadPoints list the corners as two
// pairs (top left, top right, then bottom left, bottom right in practice; counter-clockwise in the standard's
// words), and joining them as listed can make a bow tie: the corners are ordered by their angle about the centre.
QPolygon OrderedQuad(std::span<const QPoint, 4> corners);

// The area of a link made of quadrilaterals (4 n window points; a trailing partial one is ignored), filled by the
// winding rule so that overlapping quadrilaterals stay inside.
QPainterPath QuadArea(std::span<const QPoint> points);
