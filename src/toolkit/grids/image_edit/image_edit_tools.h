#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

// The painting primitives of the image editor's tools. They paint without antialiasing, so every pixel gets exactly
// the tool's colour, which the flood fill and the key colour rely on.
namespace velto::toolkit::image_edit {

// Tool numbers of the image editor.
inline constexpr int kToolSelect = 0;
inline constexpr int kToolColorPicker = 1;
inline constexpr int kToolFloodFill = 2;
inline constexpr int kToolZoom = 3;
inline constexpr int kToolPencil = 4;
inline constexpr int kToolBrushFirst = 5;
inline constexpr int kToolBrushLast = 20;
inline constexpr int kToolNoneFirst = 21;
inline constexpr int kToolNoneLast = 26;
inline constexpr int kToolSprayFirst = 27;
inline constexpr int kToolSprayLast = 29;
inline constexpr int kToolLineFirst = 30;
inline constexpr int kToolLineLast = 41;
inline constexpr int kToolShapeFirst = 42;
// The shapes from here on are solid: filled with their outline's colour, without an outline of their own.
inline constexpr int kToolSolidShapeFirst = 72;
inline constexpr int kToolShapeLast = 74;
inline constexpr int kToolCount = 75;

// The change kind a tool's edit records, 0 for tools that change nothing by themselves.
int changeKindOfTool(int tool);

// A brush segment of a brush tool (5 to 20) or a line tool (30 to 41); `customSize` is the editor's brush size. A
// segment of length 0 paints one dab at its point. Answers the touched area.
QRect paintBrushLine(QImage& image, int tool, const QColor& colour, QPoint from, QPoint to, int customSize);

// A one-pixel line from `from` to `to` with both end pixels set.
QRect paintPencilLine(QImage& image, const QColor& colour, QPoint from, QPoint to);

// A shape tool's figure (42 to 74) spanning both end pixels, with the outline and fill colours it uses.
QRect paintShape(QImage& image, int tool, const QColor& outline, const QColor& fill, QPoint from, QPoint to);

// Fills the 4-connected area of exactly the colour of the seed pixel. False, with nothing changed, when the seed
// lies outside the image or the area already has the colour.
bool floodFill(QImage& image, QPoint seed, QRgb colour);

// Draws `content` stretched into `target` at `rect`, leaving out the key colour unless it is none.
void stampImage(QImage& target, const QImage& content, const QRect& rect, std::uint32_t keyColorRef);

// Fills `rect` of the image with the colour.
void fillArea(QImage& image, const QRect& rect, const QColor& colour);

}  // namespace velto::toolkit::image_edit
