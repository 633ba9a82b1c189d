#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "book/annots/geometry/quad.h"
#include "engine/core/base/gstring.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

class TPath;

// The shapes that erasing and exporting hand the content rewriter and the clips they put around a page's content,
// all in the page's default user space.

// The quadrilateral with the rectangle's corners, counter-clockwise from its lower left.
TQuad rectToQuad(DRect rect);
// Quadrilaterals from groups of four points given upper left, upper right, lower left, lower right; the points left
// over after the last whole group are ignored.
std::vector<TQuad> pointsToQuads(std::span<const DPoint> points);
// The inside of the closed outline through the points, cut into triangles, each given as a quadrilateral whose
// fourth corner halves its last edge. An outline that crosses itself is cut as far as it goes; the rest is fanned.
std::vector<TQuad> outlineToQuads(std::span<const DPoint> points);
// The inside of the closed outline through the points as one path, split where it crosses itself and normalised,
// as a clip cuts it out; none when that cannot be completed.
std::optional<TPath> outlineToPath(std::span<const DPoint> points);

// The quadrilaterals as the paths to cut out of a clip: their union, or, when the union cannot be completed, each
// on its own, so that cut out one after the other no area is lost. Empty for none.
std::vector<TPath> quadsToPaths(std::span<const TQuad> quads);
// One closed rectangle sub-path per rectangle; overlaps add up under the nonzero rule.
std::unique_ptr<TPath> rectsToPath(std::span<const DRect> rects);
// The union of copies of the paths, or their sub-paths side by side when the union cannot be completed.
std::unique_ptr<TPath> pathsToUnion(std::span<const TPath> paths);
// Appends the path's operators (m, l, c, h) to out, each sub-path reversed when asked.
void writePathOperators(GString& out, const TPath& path, bool reverse);

// The union of the rectangles, each normalised; all zero for none.
DRect rectListBounds(std::span<const DRect> rects);
// The union of the paths' bounding boxes, each normalised; all zero for none.
DRect pathListBounds(std::span<const TPath> paths);
