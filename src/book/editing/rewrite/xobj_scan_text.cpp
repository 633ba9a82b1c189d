// Text in the content rewriter: glyphs arrive whole strings at a time and are written again, run by run, only
// where they survive; the text state is written just before the first glyph that needs it.
#include <array>

#include "book/editing/rewrite/content_format.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"

// Writes nothing yet: writeTextStateFor puts out BT before the first glyph that survives, so a
// text object whose glyphs are all dropped leaves no empty BT/ET pair. The last origin starts at
// 0,0 because BT resets the text matrices to identity.
bool XObjScanOutputDev::opBeginText(GfxState*, std::span<const Object>) {
  lastTextX_ = lastTextY_ = 0;
  btWritten_ = false;
  textMatrixPending_ = false;
  return true;
}

bool XObjScanOutputDev::opEndText(GfxState*, std::span<const Object>) {
  if (btWritten_) {
    out().putString("ET\n");
    addDrawn();
  }
  btWritten_ = false;
  return true;
}

// Tm replaces the line origin, so the next Td is measured from 0,0 again. The matrix is read from
// the state when a glyph needs it; of several Tm in a row with no surviving glyph between them,
// the last one is written.
bool XObjScanOutputDev::opTextMatrix(GfxState*, std::span<const Object>) {
  lastTextX_ = lastTextY_ = 0;
  textMatrixPending_ = true;
  return true;
}

// Keeps just the resource name; the size is read from the graphics state later. Without a name
// operand the name becomes empty, and writeTextStateFor then writes no Tf.
bool XObjScanOutputDev::opFont(GfxState*, std::span<const Object> args) {
  scope().fontName = !args.empty() && args[0].isName() ? GString(args[0].getName()) : GString();
  return true;
}

// Writes whatever of the text state the output does not have yet, each value from the graphics state as it is now.
void XObjScanOutputDev::writeTextStateFor(GfxState* state) {
  XBuffer& buffer = out();
  Scope& current = scope();
  WrittenText& written = current.written;
  if (!btWritten_) {
    buffer.putString("BT\n");
    btWritten_ = true;
  }
  if (textMatrixPending_) {
    for (const double v : state->getTextMat()) {
      writeContentScale(buffer, v);
      buffer.putChar(' ');
    }
    buffer.putString("Tm\n");
    textMatrixPending_ = false;
  }
  // The exact comparison with what the output already holds keeps repeated values out.
  auto number = [&](double& held, double now, std::string_view op) {
    if (held == now) return;
    writeContentNumber(buffer, now);
    buffer.putString(op);
    held = now;
  };
  number(written.charSpace, state->getCharSpace(), " Tc\n");
  number(written.wordSpace, state->getWordSpace(), " Tw\n");
  // The state holds a factor but Tz takes a percentage: 0.5 is written as 50.
  if (written.horizScaling != state->getHorizScaling()) {
    writeContentNumber(buffer, state->getHorizScaling() * 100);
    buffer.putString(" Tz\n");
    written.horizScaling = state->getHorizScaling();
  }
  number(written.leading, state->getLeading(), " TL\n");
  number(written.rise, state->getRise(), " Ts\n");
  if (written.render != state->getRender()) {
    buffer.putInt(state->getRender());
    buffer.putString(" Tr\n");
    written.render = state->getRender();
  }
  const GfxFont* font = state->getFont().get();
  if (written.font == font && written.fontSize == state->getFontSize()) return;
  if (!current.fontName.empty()) {
    // pruneResources removes fonts whose count is still zero, so the selection is counted where it
    // is written.
    if (XObjScanUsage* usage = fonts_.lookup(font->getID().num)) ++usage->useCount;
    noteName("Font", current.fontName.view());
    buffer.putName(current.fontName.view());
    buffer.putChar(' ');
    writeContentScale(buffer, state->getFontSize());
    buffer.putString(" Tf\n");
  } else if (scopes_.size() > 1 && font == current.inherited.font &&
             state->getFontSize() == current.inherited.fontSize) {
    // A form showing the font it was drawn with: its parent selects the font before drawing it.
    current.usesInheritedText = true;
  }
  // Recorded even when no Tf was written, so the same font and size take the early return above
  // next time.
  written.font = font;
  written.fontSize = state->getFontSize();
}

void XObjScanOutputDev::countActualText(bool removed) {
  if (!options_.neutraliseActualText) return;
  // Every open span counts, not only the innermost: an outer span's text covers the inner words too.
  for (MarkedSection& section : sections_) {
    if (section.kind != SectionKind::ActualText) continue;
    ++(removed ? section.removedGlyphs : section.writtenGlyphs);
  }
}

// Maps two opposite corners through the text matrix and sorts them, since rotation or mirroring
// can swap their order. With the matrix 0 1 -1 0 100 200, the box 0,0 to 10,12 gives the corners
// 100,200 and 88,210, tested as 88..100 by 200..210.
bool XObjScanOutputDev::visibleGlyph(GfxState* state, double left, double bottom, double right, double top) {
  const auto& m = state->getTextMat();
  const double x1 = m[0] * left + m[2] * bottom + m[4];
  const double y1 = m[1] * left + m[3] * bottom + m[5];
  const double x2 = m[0] * right + m[2] * top + m[4];
  const double y2 = m[1] * right + m[3] * top + m[5];
  return isRectVisible(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), RectKind::Glyph, nullptr,
                       state);
}

// Walks the string code by code. Neighbouring glyphs that survive share one Tj, and a dropped
// glyph ends it. The original bytes are copied, so the font's encoding still applies.
void XObjScanOutputDev::drawString(GfxState* state, const GString& s) {
  const GfxFont* font = state->getFont().get();
  // Nothing is written here, but the count keeps pruneResources from removing the font.
  if (suppressed_ > 0) {
    if (font) {
      if (XObjScanUsage* usage = fonts_.lookup(font->getID().num)) ++usage->useCount;
    }
    return;
  }
  if (!font || scopes_.empty()) return;
  const bool hex = font->isCIDFont();
  const bool vertical = font->getWMode() == 1;
  const double size = state->getFontSize();
  const double charSpace = state->getCharSpace();
  const double wordSpace = state->getWordSpace();
  const double scaling = state->getHorizScaling();
  const double rise = state->getRise();
  double x = state->getLineX() + state->getTextShiftX();
  double y = state->getLineY() + state->getTextShiftY();
  bool runOpen = false;
  auto closeRun = [&] {
    if (!runOpen) return;
    out().putChar(hex ? '>' : ')');
    out().putString("Tj\n");
    addDrawn();
    runOpen = false;
  };

  const std::span<const std::uint8_t> bytes = s.bytes();
  std::array<char32_t, 8> unicode{};
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::uint32_t code = 0;
    int uLength = 0;
    double dx = 0, dy = 0, ox = 0, oy = 0;
    const std::span<const std::uint8_t> rest = bytes.subspan(at);
    int n = font->getNextChar(rest, code, unicode, uLength, dx, dy, ox, oy);
    // At least one byte is consumed, so the loop ends whatever the font answers, and at most what
    // is left of the string.
    n = std::clamp(n, 1, static_cast<int>(rest.size()));
    // Word spacing applies to the single-byte code 32; a two-byte code ending in 0x20 does not get
    // it.
    const bool space = n == 1 && rest[0] == 0x20;
    double ax, ay;
    if (!vertical) {
      // With dx 0.5, size 12, character spacing 1, word spacing 2 and scaling 1, a space advances
      // (6 + 1 + 2) * 1 = 9.
      ax = (dx * size + charSpace + (space ? wordSpace : 0)) * scaling;
      ay = dy * size;
    } else {
      ax = dx * size;
      ay = dy * size + charSpace + (space ? wordSpace : 0);
    }
    const double left = x - ox * (vertical ? scaling : 1) * size;
    const double bottom = y + rise;
    // The box runs along the advance and is one font size thick across it. A negative advance puts
    // its edges in reverse order, which visibleGlyph sorts out.
    double right = left + ax, top = bottom + ay;
    (vertical ? right : top) += size;

    if (!visibleGlyph(state, left, bottom, right, top)) {
      closeRun();
      countActualText(true);
    } else {
      // Has to come before the string is opened, because operators cannot stand inside it. The
      // state is the same for the whole string, so later glyphs of a run add nothing here.
      writeTextStateFor(state);
      XBuffer& buffer = out();
      if (!runOpen) {
        // The origin moves by what the output says, so that rounding never adds up from one run to the next.
        lastTextX_ += writeContentNumber(buffer, x - lastTextX_);
        buffer.putChar(' ');
        lastTextY_ += writeContentNumber(buffer, y - lastTextY_);
        buffer.putString(" Td ");
        writeContentString(buffer, true, rest.first(static_cast<std::size_t>(n)), hex, false);
        runOpen = true;
      } else {
        writeContentString(buffer, false, rest.first(static_cast<std::size_t>(n)), hex, false);
      }
      countActualText(false);
    }
    // Dropped glyphs advance the position too, so the next run's Td lands where its first glyph
    // stood.
    x += ax;
    y += ay;
    at += static_cast<std::size_t>(n);
  }
  closeRun();
}
