#pragma once

#include <string>

// One letter-sized page with a little of everything a renderer draws: vector fills (opaque, translucent, even-odd
// curves), dashed strokes, text in an embedded Type 1 font, images (plain and soft-masked), a tiling pattern and
// axial and radial shadings, spread so that each crosses the lines where a page splits into 600 x 400 tiles at
// 96 dpi. Shared by the tile tests and the tile benchmark; type1Program is the font program's bytes.
std::string mixedPagePdf(const std::string& type1Program);

// A page of many lines of small text and thin rules, as in a book.
std::string textPagePdf(const std::string& type1Program);
