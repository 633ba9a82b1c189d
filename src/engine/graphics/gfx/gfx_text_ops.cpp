// Text objects, text state, showing text, and Type 3 glyphs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/font/gfxfont/gfx_8bit_font.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/graphics/state/text_render_mode.h"

namespace {

// The most Unicode values one character code decodes to.
constexpr int kMaxCharUnicode = 8;

// The span points into the string's own storage, so s must outlive it. Unsigned bytes keep codes
// from 128 to 255 positive.
std::span<const std::uint8_t> bytesOf(const GString& s) {
  const std::string_view view = s.view();
  return {reinterpret_cast<const std::uint8_t*>(view.data()), view.size()};
}

// Word spacing goes with the one-byte code 32 (ISO 32000-1, 9.3.3): for a composite font the character's code
// from the CMap is its CID, which is 32 for whatever glyph the font put there.
bool isSingleSpace(std::span<const std::uint8_t> rest, int nBytes) { return nBytes == 1 && rest[0] == 32; }

}  // namespace

//------------------------------------------------------------------------------------------------------------------
// Text objects and the text state

void Gfx::opBeginText(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordBeginText();
    return;
  }
  // A text object starts from the identity matrix with its line start at the origin, whatever the
  // previous object left behind. Both are set in the state before the device hears of either.
  state_->setTextMat(1, 0, 0, 1, 0, 0);
  state_->textMoveTo(0, 0);
  out_->updateTextMat(state_.get());
  out_->updateTextPos(state_.get());
  // The text matrix is part of how the font is drawn, so checkFont has to send updateFont again
  // before the next string.
  fontChanged_ = true;
}

void Gfx::opEndText(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordEndText();
    return;
  }
  out_->endTextObject(state_.get());
}

void Gfx::opSetCharSpacing(std::span<Object> args) {
  const double space = args[0].getNum();
  if (recording()) {
    opList_->recordSetCharSpacing(space);
    return;
  }
  state_->setCharSpace(space);
  out_->updateCharSpace(state_.get());
}

void Gfx::opSetWordSpacing(std::span<Object> args) {
  const double space = args[0].getNum();
  if (recording()) {
    opList_->recordSetWordSpacing(space);
    return;
  }
  state_->setWordSpace(space);
  out_->updateWordSpace(state_.get());
}

void Gfx::opSetHorizScaling(std::span<Object> args) {
  const double percent = args[0].getNum();
  if (recording()) {
    opList_->recordSetHorizScaling(percent);
    return;
  }
  // The state holds a factor where the operand is a percentage: 100 becomes 1 and 50 becomes 0.5.
  // The recorded operation keeps the percentage as written.
  state_->setHorizScaling(percent * 0.01);
  out_->updateHorizScaling(state_.get());
  fontChanged_ = true;
}

void Gfx::opSetTextLeading(std::span<Object> args) {
  const double leading = args[0].getNum();
  if (recording()) {
    opList_->recordSetTextLeading(leading);
    return;
  }
  // The device is not told of the leading itself; it sees the effect through updateTextPos once
  // textNextLine or moveSetShowText has moved the line.
  state_->setLeading(leading);
}

void Gfx::opSetTextRender(std::span<Object> args) {
  const int render = args[0].getInt();
  if (recording()) {
    opList_->recordSetTextRender(render);
    return;
  }
  state_->setRender(render);
  out_->updateRender(state_.get());
}

void Gfx::opSetTextRise(std::span<Object> args) {
  const double rise = args[0].getNum();
  if (recording()) {
    opList_->recordSetTextRise(rise);
    return;
  }
  state_->setRise(rise);
  out_->updateRise(state_.get());
}

void Gfx::opTextMove(std::span<Object> args) {
  const double tx = args[0].getNum(), ty = args[1].getNum();
  if (recording()) {
    opList_->recordTextMove(tx, ty);
    return;
  }
  // The offset counts from the start of the current line, not from where the last string ended,
  // which would be getTextX and getTextY.
  state_->textMoveTo(state_->getLineX() + tx, state_->getLineY() + ty);
  out_->updateTextPos(state_.get());
}

void Gfx::opTextMoveSet(std::span<Object> args) {
  const double tx = args[0].getNum(), ty = args[1].getNum();
  if (recording()) {
    opList_->recordTextMoveSet(tx, ty);
    return;
  }
  // The leading is the downward distance, hence the sign: with ty = -14 it becomes 14, and a later
  // textNextLine goes down by another 14.
  state_->setLeading(-ty);
  state_->textMoveTo(state_->getLineX() + tx, state_->getLineY() + ty);
  out_->updateTextPos(state_.get());
}

void Gfx::opSetTextMatrix(std::span<Object> args) {
  const Matrix m{args[0].getNum(), args[1].getNum(), args[2].getNum(),
                 args[3].getNum(), args[4].getNum(), args[5].getNum()};
  if (recording()) {
    opList_->recordSetTextMatrix(m);
    return;
  }
  // The operands replace the text matrix and are not multiplied into it. The line start goes back
  // to the origin, since the old one was measured under the previous matrix.
  state_->setTextMat(m[0], m[1], m[2], m[3], m[4], m[5]);
  state_->textMoveTo(0, 0);
  out_->updateTextMat(state_.get());
  out_->updateTextPos(state_.get());
  fontChanged_ = true;
}

void Gfx::opTextNextLine(std::span<Object> args) {
  (void)args;
  if (recording()) {
    opList_->recordTextNextLine();
    return;
  }
  textNextLine();
}

// Moves to the start of the next line, shared by the plain next-line operator and moveShowText.
// With the line at y = 700 and a leading of 14 the new line is at 686; a leading of 0 returns to
// the start of the same line.
void Gfx::textNextLine() {
  state_->textMoveTo(state_->getLineX(), state_->getLineY() - state_->getLeading());
  out_->updateTextPos(state_.get());
}

void Gfx::opSetFont(std::span<Object> args) {
  const std::string& tag = args[0].getName();
  const double size = args[1].getNum();
  // The tag is resolved even while recording, so the list holds the font itself and does not
  // depend on the resources in force later.
  std::shared_ptr<GfxFont> font = res_.findFont(tag);
  // A font the resources lack, or one that cannot be built, is reported once a tag: its text goes on in the
  // standard substitute rather than vanishing with every later string of the content.
  if (!font) {
    if (std::find(reportedFontTags_.begin(), reportedFontTags_.end(), tag) == reportedFontTags_.end()) {
      error(errSyntaxError, opList_ ? -1 : contentPosition(), "Unknown font tag '{0:s}'", std::string_view(tag));
      reportedFontTags_.push_back(tag);
    }
    font = GfxFont::standardSubstitute();
  }
  if (recording()) {
    opList_->recordSetFont(std::move(font), size);
    return;
  }
  setFont(std::move(font), size);
}

void Gfx::setFont(std::shared_ptr<GfxFont> font, double size) {
  // A null font clears the state's font and leaves fontChanged_ alone, since checkFont turns text
  // away before it looks at the flag.
  if (!font) {
    state_->setFont(nullptr, 0);
    return;
  }
  // Printed ahead of the setFont call below, which moves from the pointer and leaves it empty.
  if (printCommands_) {
    const std::optional<GString>& name = font->getName();
    std::printf("  font: tag=%s name='%s' %g\n", font->getTag().getCString(), name ? name->getCString() : "???", size);
    std::fflush(stdout);
  }
  state_->setFont(std::move(font), size);
  fontChanged_ = true;
}

//------------------------------------------------------------------------------------------------------------------
// Type 3 glyph operators

void Gfx::opSetCharWidth(std::span<Object> args) {
  const double wx = args[0].getNum(), wy = args[1].getNum();
  if (recording()) {
    opList_->recordSetCharWidth(wx, wy);
    return;
  }
  // The width goes to the device alone. The text position of the string being shown advances by
  // the widths that getNextChar reports in doShowType3Text.
  out_->type3D0(state_.get(), wx, wy);
}

void Gfx::opSetCacheDevice(std::span<Object> args) {
  const Matrix v{args[0].getNum(), args[1].getNum(), args[2].getNum(),
                 args[3].getNum(), args[4].getNum(), args[5].getNum()};
  if (recording()) {
    opList_->recordSetCacheDevice(v);
    return;
  }
  out_->type3D1(state_.get(), v[0], v[1], v[2], v[3], v[4], v[5]);
}

//------------------------------------------------------------------------------------------------------------------
// Showing text

void Gfx::opShowText(std::span<Object> args) {
  if (recording()) {
    opList_->recordShowText(args[0].getString());
    return;
  }
  showText(args[0].getString());
}

void Gfx::opMoveShowText(std::span<Object> args) {
  if (recording()) {
    opList_->recordMoveShowText(args[0].getString());
    return;
  }
  moveShowText(args[0].getString());
}

void Gfx::opMoveSetShowText(std::span<Object> args) {
  // The operands come as word spacing, character spacing, string, whereas moveSetShowText takes
  // the string first.
  const double wordSpace = args[0].getNum(), charSpace = args[1].getNum();
  if (recording()) {
    opList_->recordMoveSetShowText(wordSpace, charSpace, args[2].getString());
    return;
  }
  moveSetShowText(args[2].getString(), wordSpace, charSpace);
}

void Gfx::opShowSpaceText(std::span<Object> args) {
  const Object& array = args[0];
  const int length = array.arrayGetLength();
  if (recording()) {
    // The array is split by type, and kinds keeps the order, 1 for a number and 0 for a string.
    // For example [(A) -120 (B)] gives strings A and B, the number -120 and kinds 0, 1, 0.
    std::vector<double> numbers;
    std::vector<GString> strings;
    std::vector<std::uint8_t> kinds;
    for (int i = 0; i < length; ++i) {
      Object item = array.arrayGet(i);
      if (item.isNum()) {
        numbers.push_back(item.getNum());
        kinds.push_back(1);
      } else if (item.isString()) {
        strings.push_back(item.getString());
        kinds.push_back(0);
      } else {
        // A bad element is reported and gets no entry in kinds, so the three vectors stay in step.
        error(errSyntaxError, contentPosition(), "Element of show/space array must be number or string");
      }
    }
    opList_->recordShowSpaceText(std::move(numbers), std::move(strings), std::move(kinds));
    return;
  }
  // Checked once for the whole array: showSpaceElement, doShowText and countChars all dereference
  // the state's font without a test of their own.
  if (!checkFont("No font in show/space")) return;
  // One begin and end pair encloses the whole array, so the device sees its strings and shifts as
  // a single operation. Hidden text sends neither call.
  if (ocVisible_) out_->beginStringOp(state_.get());
  for (int i = 0; i < length; ++i) {
    Object item = array.arrayGet(i);
    if (item.isNum()) {
      showSpaceElement(item.getNum());
    } else if (item.isString()) {
      if (ocVisible_) {
        doShowText(item.getString());
      } else {
        countChars(item.getString());
      }
    } else {
      error(errSyntaxError, contentPosition(), "Element of show/space array must be number or string");
    }
  }
  if (ocVisible_) out_->endStringOp(state_.get());
}

// Shows a recorded array by walking kinds and taking the next number or string as each entry asks.
// It follows the same steps as the direct path in opShowSpaceText. An entry with no value left in
// its vector is skipped, so mismatched lengths cannot read past the end.
void Gfx::showSpaceTextRecorded(std::span<const double> numbers, std::span<const GString> strings,
                                std::span<const std::uint8_t> kinds) {
  if (!checkFont("No font in show/space")) return;
  if (ocVisible_) out_->beginStringOp(state_.get());
  std::size_t nextNumber = 0, nextString = 0;
  for (const std::uint8_t kind : kinds) {
    if (kind == 1 && nextNumber < numbers.size()) {
      showSpaceElement(numbers[nextNumber++]);
    } else if (kind == 0 && nextString < strings.size()) {
      const GString& s = strings[nextString++];
      if (ocVisible_) {
        doShowText(s);
      } else {
        countChars(s);
      }
    }
  }
  if (ocVisible_) out_->endStringOp(state_.get());
}

// A number of a TJ array: it moves the text position by thousandths of the font size, along the writing
// direction. Hidden text moves too, so that visible text after it stays in place.
void Gfx::showSpaceElement(double shift) {
  // A positive number moves back against the writing direction: 250 at size 12 with a scaling of 1
  // shifts by -3, and -250 by +3. Horizontal scaling applies to horizontal writing alone.
  const double size = state_->getFontSize();
  if (state_->getFont()->getWMode() == 1) {
    state_->textShift(0, -shift * 0.001 * size);
  } else {
    state_->textShift(-shift * 0.001 * size * state_->getHorizScaling(), 0);
  }
  // The device receives the number as written, after the state has already moved.
  if (ocVisible_) out_->updateTextShift(state_.get(), shift);
}

void Gfx::showText(const GString& s) {
  if (!checkFont("No font in show")) return;
  showString(s);
}

void Gfx::moveShowText(const GString& s) {
  if (!checkFont("No font in move/show")) return;
  // Comes after the font check, so without a font the line does not advance either.
  textNextLine();
  showString(s);
}

// Sets both spacings, moves to the next line and shows the string. The spacings stay in the state
// for later strings. Without a font it returns before changing anything.
void Gfx::moveSetShowText(const GString& s, double wordSpace, double charSpace) {
  if (!checkFont("No font in move/set/show")) return;
  state_->setWordSpace(wordSpace);
  state_->setCharSpace(charSpace);
  state_->textMoveTo(state_->getLineX(), state_->getLineY() - state_->getLeading());
  out_->updateWordSpace(state_.get());
  out_->updateCharSpace(state_.get());
  out_->updateTextPos(state_.get());
  showString(s);
}

// Must succeed before any text is shown, because the showing methods use the state's font
// unchecked. It also delivers the updateFont that changes of font, scaling, text matrix or CTM
// have put off, so any number of them cost one call.
bool Gfx::checkFont(const char* noFontMessage) {
  // Only text shown before any font was set meets no font here: a font the resources lack was replaced by the
  // standard substitute when it was set.
  if (!state_->getFont()) {
    error(errSyntaxError, opList_ ? -1 : contentPosition(), "{0:s}", std::string_view(noFontMessage));
    return false;
  }
  if (fontChanged_) {
    out_->updateFont(state_.get());
    fontChanged_ = false;
  }
  return true;
}

// Shows one string for a caller that has already passed checkFont. Visible text is drawn between
// beginStringOp and endStringOp; hidden text goes to countChars without these calls.
void Gfx::showString(const GString& s) {
  if (!ocVisible_) {
    countChars(s);
    return;
  }
  out_->beginStringOp(state_.get());
  doShowText(s);
  out_->endStringOp(state_.get());
}

// Hidden text draws nothing, but still moves the text position by its advance.
void Gfx::countChars(const GString& s) {
  if (out_->needCharCount()) out_->incCharCount(static_cast<int>(s.size()));
  const GfxFont& font = *state_->getFont();
  const std::span<const std::uint8_t> bytes = bytesOf(s);
  const double size = state_->getFontSize(), h = state_->getHorizScaling();
  double dx = 0, dy = 0;
  int nChars = 0, nSpaces = 0;
  std::array<char32_t, kMaxCharUnicode> u{};
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::uint32_t code = 0;
    int uLen = 0;
    double cdx = 0, cdy = 0, ox = 0, oy = 0;
    const int n = font.getNextChar(bytes.subspan(pos), code, u, uLen, cdx, cdy, ox, oy);
    // Without this exit, a result of 0 would leave pos where it is and the loop would never end.
    // What was decoded so far still counts towards the advance.
    if (n <= 0) break;
    dx += cdx;
    dy += cdy;
    ++nChars;
    if (isSingleSpace(bytes.subspan(pos), n)) ++nSpaces;
    pos += static_cast<std::size_t>(n);
  }
  // Glyph advances are for a font of size 1, while spacing is added unscaled by the size. Five
  // characters with one space, a character spacing of 0.5 and a word spacing of 2 give 4.5. With
  // dx = 2.5, size 10 and h = 1, horizontal text then moves by 2.5 * 10 + 4.5 = 29.5.
  const double spacing = nChars * state_->getCharSpace() + nSpaces * state_->getWordSpace();
  if (font.getWMode() == 1) {
    state_->textShift(dx * size, dy * size + spacing);
  } else {
    state_->textShift((dx * size + spacing) * h, dy * size);
  }
}

// Draws a string and moves the text position past it, in one of three ways: glyph procedures for
// Type 3 fonts the device leaves to this class, one drawChar per character, or one drawString for
// the whole. Text filled with a pattern wraps this in a saved state, where the glyphs become a
// clip. The caller must have passed checkFont.
void Gfx::doShowText(const GString& s) {
  // Held as a shared pointer of its own, so the font stays alive while states are saved, replaced
  // and restored below.
  const std::shared_ptr<GfxFont> font = state_->getFont();
  const int wMode = font->getWMode();
  // Asked once and kept, so that beginString and endString are sent as a pair.
  const bool drawChars = out_->useDrawChar();
  if (drawChars) out_->beginString(state_.get(), s);

  // Filled text in a pattern is drawn as a clip that the pattern then fills.
  const int render = state_->getRender();
  const bool patternText = TextRenderMode::fills(render) && state_->getFillColorSpace() &&
                           state_->getFillColorSpace()->getMode() == GfxColorSpaceMode::Pattern;
  // The saved state confines the changed render mode and the clip to this string; restoreState at
  // the end drops both. Text that is also stroked keeps its stroke here and leaves just the fill
  // to the pattern.
  if (patternText) {
    saveState();
    state_->setRender(TextRenderMode::strokes(render) ? TextRenderMode::kStrokeAndClip : TextRenderMode::kClip);
    out_->updateRender(state_.get());
  }

  // The rise is turned through the text matrix and added to the points handed to the device. It
  // does not enter the text position, so it cannot build up from string to string.
  double riseX = 0, riseY = 0;
  state_->textTransformDelta(0, state_->getRise(), riseX, riseY);
  const double x0 = state_->getTextX() + riseX, y0 = state_->getTextY() + riseY;
  const double size = state_->getFontSize(), h = state_->getHorizScaling();
  const std::span<const std::uint8_t> bytes = bytesOf(s);
  // Shared by all characters of the string: just the first uLen entries belong to the current
  // code, and later ones may be left from an earlier character.
  std::array<char32_t, kMaxCharUnicode> u{};

  if (font->getType() == GfxFontType::Type3 && out_->interpretType3Chars()) {
    doShowType3Text(s);
  } else if (drawChars) {
    for (std::size_t pos = 0; pos < bytes.size();) {
      std::uint32_t code = 0;
      int uLen = 0;
      double dx = 0, dy = 0, originX = 0, originY = 0;
      const int n = font->getNextChar(bytes.subspan(pos), code, u, uLen, dx, dy, originX, originY);
      if (n <= 0) break;
      // Looked up before pos moves on, because the test for a space reads the byte at pos.
      const double spacing =
          state_->getCharSpace() + (isSingleSpace(bytes.subspan(pos), n) ? state_->getWordSpace() : 0);
      if (wMode == 1) {
        dx *= size;
        dy = dy * size + spacing;
        originX *= h;
      } else {
        // Scaling covers the spacing as well as the glyph: a width of 0.5 at size 12 with spacing
        // 1 and h = 0.8 gives (6 + 1) * 0.8 = 5.6.
        dx = (dx * size + spacing) * h;
        dy *= size;
      }
      double tdx = 0, tdy = 0, tOriginX = 0, tOriginY = 0;
      state_->textTransformDelta(dx, dy, tdx, tdy);
      state_->textTransformDelta(originX * size, originY * size, tOriginX, tOriginY);
      out_->drawChar(state_.get(), state_->getTextX() + riseX, state_->getTextY() + riseY, tdx, tdy, tOriginX, tOriginY,
                     code, n, std::span<const char32_t>(u.data(), static_cast<std::size_t>(uLen)));
      // textShift takes the advance in text units, where drawChar got it through the text matrix.
      // It follows the drawing, so the glyph lands at the old position.
      state_->textShift(dx, dy);
      pos += static_cast<std::size_t>(n);
    }
  } else {
    double dx = 0, dy = 0;
    int nChars = 0, nSpaces = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
      std::uint32_t code = 0;
      int uLen = 0;
      double cdx = 0, cdy = 0, ox = 0, oy = 0;
      const int n = font->getNextChar(bytes.subspan(pos), code, u, uLen, cdx, cdy, ox, oy);
      if (n <= 0) break;
      dx += cdx;
      dy += cdy;
      ++nChars;
      if (isSingleSpace(bytes.subspan(pos), n)) ++nSpaces;
      pos += static_cast<std::size_t>(n);
    }
    // Equals the sum of the spacings that the loop above adds character by character.
    const double spacing = nChars * state_->getCharSpace() + nSpaces * state_->getWordSpace();
    if (wMode == 1) {
      dx *= size;
      dy = dy * size + spacing;
    } else {
      dx = (dx * size + spacing) * h;
      dy *= size;
    }
    // Drawn before the shift, since the device gets no position here and has to take the start of
    // the string from the state.
    out_->drawString(state_.get(), s);
    state_->textShift(dx, dy);
  }

  if (drawChars) out_->endString(state_.get());

  if (patternText) {
    out_->saveTextPos(state_.get());
    out_->endTextObject(state_.get());
    // The pattern needs an area to cover: the box around the string's start and end, widened on
    // each side by twice the font size as the text matrix scales it. From x = 100 to 160 at size
    // 12 under an identity matrix, it reaches from 76 to 184.
    double x1 = state_->getTextX() + riseX, y1 = state_->getTextY() + riseY;
    double xMin = std::min(x0, x1), xMax = std::max(x0, x1);
    double yMin = std::min(y0, y1), yMax = std::max(y0, y1);
    double ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
    state_->textTransformDelta(0, size, ax1, ay1);
    state_->textTransformDelta(size, 0, ax2, ay2);
    // The larger of the two transformed axes is used, so the margin also holds when the text is
    // rotated by 90 degrees and one component is 0.
    const double ax = std::max(std::fabs(ax1), std::fabs(ax2));
    const double ay = std::max(std::fabs(ay1), std::fabs(ay2));
    state_->clipToRect(xMin - 2 * ax, yMin - 2 * ay, xMax + 2 * ax, yMax + 2 * ay);
    state_->setRender(0);
    out_->updateRender(state_.get());
    doPatternFill(false, false, true);
    // Has to follow the pattern fill, which relies on the clip that this drops.
    restoreState();
    out_->restoreTextPos(state_.get());
  }
}

// Each glyph procedure runs as content of its own, inside an isolated state whose CTM maps glyph space to the
// device: FontMatrix x (size x scaling, 0, 0, size) x text matrix x CTM.
void Gfx::doShowType3Text(const GString& s) {
  // Keeps the font alive while its glyph procedures run, as these may set other fonts. The cast
  // below relies on doShowText having checked for a Type 3 font.
  const std::shared_ptr<GfxFont> fontRef = state_->getFont();
  const auto& font = static_cast<const Gfx8BitFont&>(*fontRef);
  const double size = state_->getFontSize(), h = state_->getHorizScaling();
  const std::array<double, 6>& fm = font.getFontMatrix();
  const Matrix& tm = state_->getTextMat();
  const Matrix& ctm = state_->getCTM();
  // Product of two 2x2 matrices in row-vector order, so the left one applies first.
  auto multiply = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
    return std::array<double, 4>{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                                 a[2] * b[1] + a[3] * b[3]};
  };
  // Just the linear part, the same for every glyph; the translation is added per glyph as tx and
  // ty. A FontMatrix scale of 0.001 at size 12, with h = 1, an identity text matrix and a CTM
  // scale of 2, gives 0.024, so 500 glyph units span 12 on the device. It is computed before the
  // loop, where state_ is exchanged for each glyph.
  std::array<double, 4> g{fm[0] * size * h, fm[1] * size, fm[2] * size * h, fm[3] * size};
  g = multiply(g, {tm[0], tm[1], tm[2], tm[3]});
  g = multiply(g, {ctm[0], ctm[1], ctm[2], ctm[3]});

  // The glyph's origin carries the rise and the FontMatrix's own offset, both in text space.
  double riseX = 0, riseY = 0;
  state_->textTransformDelta(fm[4] * size * h, state_->getRise() + fm[5] * size, riseX, riseY);
  const Object& charProcs = font.getCharProcs();
  const std::shared_ptr<GfxResources> resources = type3Resources(fontRef);

  // Running glyph procedures may leave lexer_ elsewhere, so it is put back after the loop for the
  // content that showed this string.
  ContentLexer* savedLexer = lexer_;
  const std::span<const std::uint8_t> bytes = bytesOf(s);
  std::array<char32_t, kMaxCharUnicode> u{};
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::uint32_t code = 0;
    int uLen = 0;
    double dx = 0, dy = 0, ox = 0, oy = 0;
    const int n = font.getNextChar(bytes.subspan(pos), code, u, uLen, dx, dy, ox, oy);
    if (n <= 0) break;
    // Character and word spacing are scaled along with the width. This must precede the change of
    // pos, as the space test reads the byte there.
    dx = (dx * size + state_->getCharSpace() + (isSingleSpace(bytes.subspan(pos), n) ? state_->getWordSpace() : 0)) * h;
    pos += static_cast<std::size_t>(n);
    dy *= size;
    // A glyph that shows text in a Type 3 font nests; past the limit glyphs only advance.
    if (type3Depth_ < kMaxType3Depth) {
      double tx = 0, ty = 0;
      state_->transform(state_->getTextX() + riseX, state_->getTextY() + riseY, tx, ty);
      double tdx = 0, tdy = 0, ddx = 0, ddy = 0;
      state_->textTransformDelta(dx, dy, tdx, tdy);
      state_->transformDelta(tdx, tdy, ddx, ddy);
      // x and y are the glyph's origin before the CTM, tx and ty the same point after it. All are
      // read before beginIsolatedState, because they depend on the text position and matrices of
      // the outer state.
      const double x = state_->getTextX() + riseX, y = state_->getTextY() + riseY;
      std::unique_ptr<GfxState> saved = beginIsolatedState();
      state_->setCTM(g[0], g[1], g[2], g[3], tx, ty);
      // The CTM was replaced, not multiplied, so the device is given an identity step and finds
      // the new matrix in the state.
      out_->updateCTM(state_.get(), 1, 0, 0, 1, 0, 0);
      const std::span<const char32_t> unicode(u.data(), static_cast<std::size_t>(uLen));
      // A true result means the device needs no drawing for this glyph: the procedure is not run
      // and endType3Char is not called.
      if (!out_->beginType3Char(state_.get(), x, y, ddx, ddy, code, unicode)) {
        Object proc = Object::null();
        // The mask keeps the index from 0 to 255. A code without a glyph name leaves proc null,
        // yet display and endType3Char still run, so the device's begin is matched by an end.
        const std::string& glyph = font.getEncoding()[code & 0xff];
        if (!glyph.empty() && charProcs.isDict()) proc = charProcs.dictLookupNF(glyph);
        if (resources) pushResources(resources);
        GfxOpRecorder* savedList = opList_;
        // With no list in place, the glyph's operators are carried out now and do not end up in an
        // outer recording; the list returns once display is done.
        opList_ = nullptr;
        ++type3Depth_;
        display(proc, false);
        --type3Depth_;
        opList_ = savedList;
        // As for a group: a q the glyph left open was saved on the glyph's own bitmap.
        restoreUnbalancedSaves();
        out_->endType3Char(state_.get());
        if (resources) popResources();
      }
      endIsolatedState(std::move(saved));
    }
    // Runs after endIsolatedState, so it moves the outer text position. It is reached for glyphs
    // beyond the nesting limit too, which keeps later text in place.
    state_->textShift(dx, dy);
  }
  lexer_ = savedLexer;
}

// Finds a font's own resources, building them on first use. Entries are matched by pointer, and
// each holds its font, so the address cannot pass to another font while it is listed. A font
// without a resource dictionary is stored with a null result, for which the caller pushes nothing
// and the glyph uses the resources already in force.
std::shared_ptr<GfxResources> Gfx::type3Resources(const std::shared_ptr<GfxFont>& font) {
  for (const auto& [known, resources] : type3Resources_) {
    if (known == font) return resources;
  }
  const Object& dict = static_cast<const Gfx8BitFont&>(*font).getResources();
  std::shared_ptr<GfxResources> resources;
  if (dict.isDict() || dict.isRef()) resources = GfxResources::create(docContext_, dict);
  type3Resources_.emplace_back(font, resources);
  return resources;
}
