/*
 * Judges single glyphs by position, direction and text. The two vector tests sort directions into
 * horizontal, vertical and slanted, and the line, angle and duplicate tests build on that answer.
 * Text is assembled with these helpers: textSameLine decides whether glyphs belong together,
 * compareTextChars orders them, and the accent functions decide whether a mark belongs to a letter
 * and which precomposed letter results. The functions share no mutable state and can be called in
 * any order.
 */
#include "engine/graphics/text/text_char.h"

#include <cmath>
#include <numbers>

#include "engine/core/geometry/angle.h"
#include "engine/core/geometry/line.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"

namespace {

// An absolute length in the caller's units. The vector tests require this bound and the ratio
// below together, so (5, 0.01) counts as slanted although its ratio is 500.
constexpr double kTinyPart = 0.001;
constexpr double kAxisRatio = 10;

}  // namespace

// Reads from c throughout because v is overwritten on the way. Origin (100, 200), advance (10, 0),
// ascent (0, -8) and descent (0, 2) become origin (100, 192), advance (0, 10) and extent (10, 0).
TextChar normalize(const TextChar& c) {
  TextChar v = c;
  v.vertical = 1;
  v.x = c.x + c.ax;
  v.y = c.y + c.ay;
  v.dx = c.bx - c.ax;
  v.dy = c.by - c.ay;
  v.ax = c.dx;
  v.ay = c.dy;
  v.bx = 0;
  v.by = 0;
  return v;
}

// The zero vector counts as horizontal and not as vertical, so glyphs without an advance take the
// horizontal branch in the callers.
bool isHorizontalVector(double x, double y) {
  if (y == 0) return true;
  const double ax = std::fabs(x), ay = std::fabs(y);
  return ay < ax && ay <= kTinyPart && ax / ay > kAxisRatio;
}

bool isVerticalVector(double x, double y) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ay > ax)) return false;
  return x == 0 || (ax <= kTinyPart && ay / ax > kAxisRatio);
}

// Drops the minor component when it is tiny or under a tenth of the other: offsets 30 and 2 give
// 30, not 30.07.
double textDistance(double x1, double y1, double x2, double y2) {
  const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
  if (dx == 0 && dy == 0) return 0;
  if (dy <= kTinyPart) return dx;
  if (dx <= kTinyPart) return dy;
  if (dx > dy && dx / dy > kAxisRatio) return dx;
  if (dy > dx && dy / dx > kAxisRatio) return dy;
  return std::hypot(dx, dy);
}

int textAngle(double dx, double dy) {
  if (dy == 0 || isHorizontalVector(dx, dy)) return dx < 0 ? 180 : 0;
  if (isVerticalVector(dx, dy)) return dy < 0 ? 270 : 90;
  // The cast cuts towards zero before the wrap: (2, -1) is about -26.6 degrees, becomes -26 and
  // then 334.
  int degrees = static_cast<int>(std::atan2(dy, dx) * 180 / std::numbers::pi);
  degrees %= 360;
  if (degrees < 0) degrees += 360;
  return degrees;
}

bool textSameLine(double maxAngle, double rx, double ry, double rdx, double rdy, double tx, double ty, double tdx,
                  double tdy, double distance, int mode) {
  const bool refHorizontal = isHorizontalVector(rdx, rdy);
  const bool refVertical = isVerticalVector(rdx, rdy);
  if (mode == -1) mode = refHorizontal ? 0 : refVertical ? 1 : 2;
  // A test glyph with practically no advance has no direction of its own, so on an axis-parallel
  // line its offset across that line decides alone.
  const bool tiny = std::fabs(tdx) < kTinyPart && std::fabs(tdy) < kTinyPart;
  if (mode == 0 && (tiny || isHorizontalVector(tdx, tdy))) return std::fabs(ty - ry) < distance;
  if (mode == 1 && (tiny || isVerticalVector(tdx, tdy))) return std::fabs(tx - rx) < distance;
  // An axis-parallel reference under a tight angle limit accepts no test vector that failed the
  // axis checks above.
  if (maxAngle <= 1 && (refHorizontal || refVertical)) return false;
  // Slanted text must agree in angle first, and then the test origin must lie close enough to the
  // line through the reference.
  const TAngle diff = TAngle::Difference(TAngle::FromVector(tdx, tdy), TAngle::FromVector(rdx, rdy));
  if (std::fabs(diff.angle) * 180 / std::numbers::pi > maxAngle) return false;
  return TLine(rx, ry, rx + rdx, ry + rdy).Distance(tx, ty) < distance;
}

// Measures the gap in units of a's signed advance, so the order follows the writing direction.
// With a at x 100, b at 90 and an advance of -10, s is -1 and a comes first. Since a's advance
// alone sets the scale, swapping the arguments need not give the mirrored answer.
int compareTextChars(const TextChar& a, const TextChar& b) {
  double s = 0;
  if (std::fabs(a.dy) < std::fabs(a.dx)) {
    s = (a.x - b.x) / a.dx;
  } else if (a.dy != 0) {
    s = (a.y - b.y) / a.dy;
  }
  // Gaps within a hundredth of an advance count as the same place, and the order in the content
  // decides.
  if (s > 0.01) return 1;
  if (s < -0.01) return -1;
  return a.contentPos < b.contentPos ? -1 : a.contentPos > b.contentPos ? 1 : 0;
}

bool textCharsDuplicate(const TextChar& a, const TextChar& b, int mode) {
  if (a.nUnicode != b.nUnicode) return false;
  for (int i = 0; i < a.nUnicode && i < 8; ++i) {
    if (a.u[i] != b.u[i]) return false;
  }
  // The advance's magnitude, so that text running left or up is caught too.
  const double tolX = 0.2 * std::fabs(a.dx), tolY = 0.2 * std::fabs(a.dy);
  // An advance of 10 allows origins up to 2 apart. The other coordinate is ignored, so the caller
  // must already know that both glyphs share a line.
  if (mode == 0) return std::fabs(a.x - b.x) <= tolX;
  if (mode == 1) return std::fabs(a.y - b.y) <= tolY;
  return std::fabs(a.x - b.x) <= tolX && std::fabs(a.y - b.y) < tolY;
}

int duplicateMode(const TextChar& first) {
  if (isHorizontalVector(first.dx, first.dy)) return 0;
  if (isVerticalVector(first.dx, first.dy)) return 1;
  return -1;
}

// Wider than the set accentClass knows: a mark can pass here and still have no composed form.
bool isAccentChar(char32_t u) {
  return (u >= 0x2B0 && u <= 0x36F) || u == '^' || u == '`' || u == '~' || u == 0xA8 || u == 0xAF || u == 0xB4;
}

// Here c is the letter and r the mark. The letter's origin must lie within its ascent of the
// mark's baseline, and the middles of both advances must be less than half the letter's width
// apart.
bool isAccentOver(const TextChar& c, const TextChar& r) {
  const double ascent = std::hypot(c.ax, c.ay);
  if (!textSameLine(1, r.x, r.y, r.dx, r.dy, c.x, c.y, c.dx, c.dy, ascent, -1)) return false;
  const double cmx = c.x + c.dx / 2, cmy = c.y + c.dy / 2;
  const double rmx = r.x + r.dx / 2, rmy = r.y + r.dy / 2;
  return textSameLine(1, rmx, rmy, r.ax, r.ay, cmx, cmy, c.ax, c.ay, std::hypot(c.dx, c.dy) / 2, -1);
}

namespace {

// Groups the spacing and combining forms of one accent. The result is a row of kComposed counted
// from 1, and 0 means that no row exists.
int accentClass(char32_t a) {
  switch (a) {
    case '`':
    case 0x2CB:
    case 0x300:
      return 1;
    case 0xB4:
    case 0x2CA:
    case 0x301:
      return 2;
    case '^':
    case 0x2C6:
    case 0x302:
      return 3;
    case '~':
    case 0x2DC:
    case 0x303:
      return 4;
    case 0xA8:
    case 0x308:
      return 5;
    case 0x2DA:
    case 0x30A:
      return 6;
    case 0xAF:
    case 0x2C9:
    case 0x304:
      return 7;
    case 0x2D8:
    case 0x306:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

char32_t composeAccent(char32_t accent, char32_t letter) {
  static constexpr char32_t kLetters[10] = {'A', 'a', 'E', 'e', 'I', 'i', 'O', 'o', 'U', 'u'};
  // Per accent class, the composed forms of A a E e I i O o U u (0: none).
  static constexpr char32_t kComposed[8][10] = {
      {0xC0, 0xE0, 0xC8, 0xE8, 0xCC, 0xEC, 0xD2, 0xF2, 0xD9, 0xF9},            // grave
      {0xC1, 0xE1, 0xC9, 0xE9, 0xCD, 0xED, 0xD3, 0xF3, 0xDA, 0xFA},            // acute
      {0xC2, 0xE2, 0xCA, 0xEA, 0xCE, 0xEE, 0xD4, 0xF4, 0xDB, 0xFB},            // circumflex
      {0xC3, 0xE3, 0x1EBC, 0x1EBD, 0x128, 0x129, 0xD5, 0xF5, 0x168, 0x169},    // tilde
      {0xC4, 0xE4, 0xCB, 0xEB, 0xCF, 0xEF, 0xD6, 0xF6, 0xDC, 0xFC},            // diaeresis
      {0xC5, 0xE5, 0, 0, 0, 0, 0, 0, 0, 0},                                    // ring
      {0x100, 0x101, 0x112, 0x113, 0x12A, 0x12B, 0x14C, 0x14D, 0x16A, 0x16B},  // macron
      {0x102, 0x103, 0x114, 0x115, 0x12C, 0x12D, 0x14E, 0x14F, 0x16C, 0x16D},  // breve
  };
  const int cls = accentClass(accent);
  if (cls == 0) return 0;
  // U+0301 with 'e' is class 2, so row 1, column 3 gives 0xE9. Letters outside the ten vowels, and
  // empty cells such as ring over E, give 0.
  for (int i = 0; i < 10; ++i) {
    if (kLetters[i] == letter) return kComposed[cls - 1][i];
  }
  return 0;
}

bool isSpacedScriptChar(char32_t u, const GfxFont* font) {
  if (!font || !font->isCIDFont()) return true;
  const auto* cid = dynamic_cast<const GfxCIDFont*>(font);
  const std::string_view collection = cid ? cid->getCollection().view() : std::string_view{};
  if (collection.find("Japan1") != std::string_view::npos || collection.find("GB1") != std::string_view::npos ||
      collection.find("CNS1") != std::string_view::npos) {
    // With these collections just the codes below 256 count as separated by spaces.
    return u < 256;
  }
  // Latin-1 and the Hangul syllable and jamo blocks are accepted at once. Other characters depend
  // on whether the font's Unicode map may be Korean, and a font without a map counts as spaced.
  if (u < 256 || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F)) {
    return true;
  }
  const auto toUnicode = font->getToUnicode();
  return !toUnicode || toUnicode->mayBeKorean();
}

// The views point at string literals, so they stay valid for the whole run of the program.
std::u32string_view ligatureLetters(char32_t u) {
  switch (u) {
    case 0x132:
      return U"IJ";
    case 0x133:
      return U"ij";
    case 0xFB00:
      return U"ff";
    case 0xFB01:
      return U"fi";
    case 0xFB02:
      return U"fl";
    case 0xFB03:
      return U"ffi";
    case 0xFB04:
      return U"ffl";
    case 0xFB05:
      return U"\u017Ft";
    case 0xFB06:
      return U"st";
    default:
      return {};
  }
}
