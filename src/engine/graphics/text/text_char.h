#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/object/ref.h"

class GfxFont;

// A font as text extraction remembers it; one per distinct font reference, kept by the page.
struct TextFontInfo {
  Ref ref{0, 0};  // 0 0 when text was drawn without a font
  std::optional<GString> name;
  int flags = 0;  // the font's flag word
};

// One glyph in device space (y downwards).
struct TextChar {
  int vertical = 0;       // drawn by a vertical font, or brought into the vertical form
  double x = 0, y = 0;    // origin
  double dx = 0, dy = 0;  // advance
  // Horizontal glyph: ascent vector. Vertical form: the horizontal extent of the glyph cell.
  double ax = 0, ay = 0;
  // Horizontal glyph: descent vector. Vertical form: 0.
  double bx = 0, by = 0;
  int spaced = 1;  // belongs to a script whose words are separated by spaces
  std::array<char32_t, 8> u{};
  int nUnicode = 0;
  int contentPos = 0;  // content bytes of all glyphs before this one on the page
  int nBytes = 0;
  double fontSize = 0;
  const TextFontInfo* font = nullptr;
  double r = 0, g = 0, b = 0;
  int render = 0;
  double lineWidth = 0;
};

// The same character in the vertical form: origin at the top, advancing downwards.
TextChar normalize(const TextChar& c);

bool isHorizontalVector(double x, double y);
bool isVerticalVector(double x, double y);

// Distance measure that is exact along nearly axis-parallel directions.
double textDistance(double x1, double y1, double x2, double y2);
// Whole degrees 0 to 359 of a vector.
int textAngle(double dx, double dy);
// Whether the test origin lies on the line of the reference. mode: 0 horizontal, 1 vertical, -1 from the reference.
bool textSameLine(double maxAngle, double rx, double ry, double rdx, double rdy, double tx, double ty, double tdx,
                  double tdy, double distance, int mode);
// Order along a line: < 0 when a comes first, > 0 when b does, 0 when they tie.
int compareTextChars(const TextChar& a, const TextChar& b);
// Whether candidate b repeats reference a. mode: 0 horizontal, 1 vertical, else both.
bool textCharsDuplicate(const TextChar& a, const TextChar& b, int mode);
// The duplicate-test mode of a run whose first character has this advance.
int duplicateMode(const TextChar& first);

bool isAccentChar(char32_t u);
// Whether c lies under (or over) r's cell so that r may be its accent.
bool isAccentOver(const TextChar& c, const TextChar& r);
// The precomposed letter, or 0.
char32_t composeAccent(char32_t accent, char32_t letter);
// Whether u from this font belongs to a script that separates words by spaces.
bool isSpacedScriptChar(char32_t u, const GfxFont* font);

// The letters a ligature character stands for (U+0132, U+0133, U+FB00 to U+FB06); empty for any other character.
std::u32string_view ligatureLetters(char32_t u);
