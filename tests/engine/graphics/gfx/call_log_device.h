/*
 * Formats callbacks through the small static helpers at the end of the class, which read the
 * graphics state while the call is running, and appends the text to log. The answers given by the
 * first few methods decide in what form the interpreter sends text and patterns. A test sets
 * countChars or cullLog before the run, then compares log or picks lines out of it by prefix.
 * Numbers are rounded and some arguments are left out, so equal logs mean equality only in what
 * the lines carry.
 */
#pragma once

// A device that writes every call it receives, with what the call carries, as one line of text: two runs that
// give the same lines told the device the same things. Image data are read and written out too.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/stream/stream.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

namespace gfxtest {

// Lines stand in call order and the class never clears them, so each run to be compared needs a
// device of its own or an emptied log.
class CallLogDevice : public OutputDev {
 public:
  bool upsideDown() override { return false; }
  // Text has to come glyph by glyph, because drawChar is the call that logs codes and positions.
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return true; }
  bool needCharCount() override { return countChars; }
  // The class has no handler for a whole tiled fill, so pattern cells have to come in as ordinary
  // drawing calls, which are logged.
  bool useTilingPatternFill() override { return false; }

  void startPage(int pageNum, GfxState*) override { add("startPage " + std::to_string(pageNum)); }
  void endPage() override { add("endPage"); }
  void dump() override { add("dump"); }
  void saveState(GfxState*) override { add("save"); }
  // The matrix is that of the state passed in, so a restore to the wrong level shows in the text.
  void restoreState(GfxState* s) override { add("restore " + ctm(s)); }
  void updateCTM(GfxState* s, double a, double b, double c, double d, double e, double f) override {
    // Logs the six numbers passed in and then the matrix the state holds. If two matrices were
    // multiplied in the wrong order, the part before the arrow would match and the part after it
    // would differ.
    add("ctm " + nums({a, b, c, d, e, f}) + " -> " + ctm(s));
  }
  void updateLineDash(GfxState* s) override {
    add("dash " + nums(s->getLineDash()) + " " + num(s->getLineDashStart()));
  }
  void updateFlatness(GfxState* s) override { add("flat " + std::to_string(s->getFlatness())); }
  void updateLineJoin(GfxState* s) override { add("join " + std::to_string(s->getLineJoin())); }
  void updateLineCap(GfxState* s) override { add("cap " + std::to_string(s->getLineCap())); }
  void updateMiterLimit(GfxState* s) override { add("miter " + num(s->getMiterLimit())); }
  void updateLineWidth(GfxState* s) override { add("width " + num(s->getLineWidth())); }
  void updateStrokeAdjust(GfxState* s) override { add("adjust " + std::to_string(s->getStrokeAdjust())); }
  void updateFillColorSpace(GfxState* s) override { add("fillSpace " + space(s->getFillColorSpace().get())); }
  void updateStrokeColorSpace(GfxState* s) override { add("strokeSpace " + space(s->getStrokeColorSpace().get())); }
  // The colour is logged as the RGB bytes it converts to. Colours from different spaces that
  // convert alike give the same line, and only the fillSpace line tells them apart.
  void updateFillColor(GfxState* s) override { add("fillColor " + rgb(s, false)); }
  void updateStrokeColor(GfxState* s) override { add("strokeColor " + rgb(s, true)); }
  void updateBlendMode(GfxState* s) override { add("blend " + std::to_string(s->getBlendMode())); }
  void updateFillOpacity(GfxState* s) override { add("fillOpacity " + num(s->getFillOpacity())); }
  void updateStrokeOpacity(GfxState* s) override { add("strokeOpacity " + num(s->getStrokeOpacity())); }
  void updateFillOverprint(GfxState* s) override { add("fillOverprint " + std::to_string(s->getFillOverprint())); }
  void updateStrokeOverprint(GfxState* s) override {
    add("strokeOverprint " + std::to_string(s->getStrokeOverprint()));
  }
  void updateOverprintMode(GfxState* s) override { add("opm " + std::to_string(s->getOverprintMode())); }
  void updateTransfer(GfxState*) override { add("transfer"); }
  // Only the size is logged, so a switch between two fonts of the same size looks like no change.
  void updateFont(GfxState* s) override { add("font " + num(s->getFontSize())); }
  void updateTextMat(GfxState* s) override {
    const auto& m = s->getTextMat();
    add("textMat " + nums({m[0], m[1], m[2], m[3], m[4], m[5]}));
  }
  void updateCharSpace(GfxState* s) override { add("charSpace " + num(s->getCharSpace())); }
  void updateRender(GfxState* s) override { add("render " + std::to_string(s->getRender())); }
  void updateRise(GfxState* s) override { add("rise " + num(s->getRise())); }
  void updateWordSpace(GfxState* s) override { add("wordSpace " + num(s->getWordSpace())); }
  void updateHorizScaling(GfxState* s) override { add("hscale " + num(s->getHorizScaling())); }
  void updateTextPos(GfxState* s) override { add("textPos " + nums({s->getLineX(), s->getLineY()})); }
  void updateTextShift(GfxState*, double shift) override { add("shift " + num(shift)); }
  void saveTextPos(GfxState*) override { add("saveTextPos"); }
  void restoreTextPos(GfxState*) override { add("restoreTextPos"); }

  void stroke(GfxState* s) override { add("stroke " + path(s)); }
  // This is the one painting line that carries its colour. For stroke and eoFill, look back to the
  // latest strokeColor or fillColor line.
  void fill(GfxState* s) override { add("fill " + path(s) + " " + rgb(s, false)); }
  void eoFill(GfxState* s) override { add("eoFill " + path(s)); }
  void clip(GfxState* s) override { add("clip " + path(s)); }
  void eoClip(GfxState* s) override { add("eoClip " + path(s)); }
  void clipToStrokePath(GfxState* s) override { add("clipToStroke " + path(s)); }

  void beginStringOp(GfxState*) override { add("beginStringOp"); }
  void endStringOp(GfxState*) override { add("endStringOp"); }
  void beginString(GfxState*, const GString& s) override { add("beginString " + std::string(s.view())); }
  void endString(GfxState*) override { add("endString"); }
  // The unnamed arguments, which are the origin, the byte count and the Unicode text, are not
  // logged, so a difference in them alone doesn't show.
  void drawChar(GfxState*, double x, double y, double dx, double dy, double, double, std::uint32_t code, int,
                std::span<const char32_t>) override {
    add("char " + std::to_string(code) + " " + nums({x, y, dx, dy}));
  }
  bool beginType3Char(GfxState*, double x, double y, double, double, std::uint32_t code,
                      std::span<const char32_t>) override {
    add("type3 " + std::to_string(code) + " " + nums({x, y}));
    // False reports the glyph as not yet drawn, so its own content is interpreted and its drawing
    // calls follow in the log.
    return false;
  }
  void endType3Char(GfxState*) override { add("endType3"); }
  void endTextObject(GfxState*) override { add("endText"); }
  void incCharCount(int n) override { add("count " + std::to_string(n)); }
  void beginActualText(GfxState*, std::span<const char32_t> u) override {
    add("actualText " + std::string(u.begin(), u.end()));
  }
  void endActualText(GfxState*) override { add("endActualText"); }

  void drawImage(GfxState* s, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                 std::span<const int> maskColors, bool inlineImg) override {
    std::string line = "image " + std::to_string(width) + "x" + std::to_string(height) + " " + ctm(s) +
                       (inlineImg ? " inline" : "") + " masks " + std::to_string(maskColors.size());
    // Only inline images have their pixels read. For others the line holds the size, the matrix
    // and the number of mask colours, so a difference in pixel data alone isn't seen.
    if (inlineImg) line += " " + imageRGB(image, width, height, colorMap);
    add(line);
  }
  void drawImageMask(GfxState* s, const Object& image, int width, int height, bool invert, bool inlineImg) override {
    std::string line = "mask " + std::to_string(width) + "x" + std::to_string(height) + " " + ctm(s) +
                       (invert ? " invert" : "") + (inlineImg ? " inline" : "");
    // Mask rows hold one bit per pixel and are padded to whole bytes: a width of 10 takes (10 + 7)
    // / 8 = 2 bytes, so 3 rows take 6 bytes, or 12 hex digits. The cast comes before the product
    // so that the multiplication is done in 64 bits.
    if (inlineImg) line += " " + bytes(image, static_cast<std::int64_t>(height) * ((width + 7) / 8));
    add(line);
  }
  void drawSoftMaskedImage(GfxState*, const Object&, int width, int height, const GfxImageColorMap&, const Object&,
                           int maskWidth, int maskHeight, const GfxImageColorMap&,
                           std::span<const double> matte) override {
    // The braces build a vector from a pair of iterators, and an empty matte leaves nothing after
    // the word.
    add("softMaskedImage " + std::to_string(width) + "x" + std::to_string(height) + " mask " +
        std::to_string(maskWidth) + "x" + std::to_string(maskHeight) + " matte " + nums({matte.begin(), matte.end()}));
  }
  void drawMaskedImage(GfxState*, const Object&, int width, int height, const GfxImageColorMap&, const Object&,
                       int maskWidth, int maskHeight, bool maskInvert) override {
    add("maskedImage " + std::to_string(width) + "x" + std::to_string(height) + " mask " + std::to_string(maskWidth) +
        "x" + std::to_string(maskHeight) + (maskInvert ? " invert" : ""));
  }
  void setSoftMaskFromImageMask(GfxState*, const Object&, int width, int height, bool, bool inlineImg) override {
    add("softMaskFromMask " + std::to_string(width) + "x" + std::to_string(height) + (inlineImg ? " inline" : ""));
  }
  void type3D0(GfxState*, double wx, double wy) override { add("d0 " + nums({wx, wy})); }
  void type3D1(GfxState*, double wx, double wy, double llx, double lly, double urx, double ury) override {
    add("d1 " + nums({wx, wy, llx, lly, urx, ury}));
  }
  void drawForm(Ref id) override { add("drawForm " + std::to_string(id.num)); }
  void beginForm(GfxState*, const Object&, const Matrix& m, const BBox& b, FormKind kind) override {
    // Keeps the matrix at full precision, one entry for each beginForm in call order, as the
    // logged text is rounded.
    formMatrices.push_back(m);
    add("beginForm " + nums({m.begin(), m.end()}) + " box " + nums({b.begin(), b.end()}) + " kind " +
        std::to_string(static_cast<int>(kind)));
  }
  void endForm(GfxState*, const Object&, FormKind kind) override {
    add("endForm " + std::to_string(static_cast<int>(kind)));
  }
  void beginTransparencyGroup(GfxState*, const BBox& b, const GfxColorSpace*, bool isolated, bool knockout,
                              bool forSoftMask) override {
    // The three flags are written without a gap, so an isolated group that is not knockout and
    // serves a soft mask ends in "101".
    add("beginGroup " + nums({b.begin(), b.end()}) + " " + std::to_string(isolated) + std::to_string(knockout) +
        std::to_string(forSoftMask));
  }
  void endTransparencyGroup(GfxState*) override { add("endGroup"); }
  void paintTransparencyGroup(GfxState*, const BBox&) override { add("paintGroup"); }
  void setSoftMask(GfxState*, const BBox&, bool alpha, const Function*, const GfxColor&) override {
    add("setSoftMask " + std::to_string(alpha));
  }
  void resetSoftMask(GfxState*) override { add("resetSoftMask"); }
  void setInShading(bool in) override { add(in ? "shading" : "endShading"); }
  bool isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* m, GfxState* s) override {
    // Without cullLog the base class decides and nothing is logged. With it the question is logged
    // and the answer is always true, so nothing is culled and the drawing calls for hidden areas
    // appear too.
    if (!cullLog) return OutputDev::isRectVisible(x0, y0, x1, y1, kind, m, s);
    add("visible? " + std::to_string(static_cast<int>(kind)) + " " + nums({x0, y0, x1, y1}));
    return true;
  }

  // Lines that start with prefix.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      // The match is by characters, not words: "fill" also finds fillColor, fillSpace and
      // fillOpacity lines, so pass "fill " with the space to get only the painting calls. The same
      // holds for count.
      if (line.starts_with(prefix)) out.push_back(line);
    }
    return out;
  }
  int count(const std::string& prefix) const { return static_cast<int>(lines(prefix).size()); }

  bool countChars = false;
  bool cullLog = false;
  std::vector<Matrix> formMatrices;
  std::vector<std::string> log;

  static std::string num(double v) {
    char buf[32];
    // Values closer to zero than 1e-9 are written as 0, so rounding noise such as -1e-17, and
    // negative zero, don't make two runs differ. The rest keep four significant digits: 0.333333
    // becomes 0.3333 and 1234.56 becomes 1235.
    std::snprintf(buf, sizeof buf, "%.4g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
  }
  static std::string nums(const std::vector<double>& values) {
    std::string out;
    // An empty out marks the first value, which works because num never returns an empty string.
    for (double v : values) out += (out.empty() ? "" : ",") + num(v);
    return out;
  }

 private:
  void add(std::string line) { log.push_back(std::move(line)); }
  static std::string ctm(GfxState* s) {
    const auto& m = s->getCTM();
    return "[" + nums({m[0], m[1], m[2], m[3], m[4], m[5]}) + "]";
  }
  static std::string path(GfxState* s) {
    // The state must have a path, as the pointer isn't checked. Only coordinates are written, so a
    // line from 0,0 to 1,1 reads "2: 0,0 1,1", and a curve reads the same as straight lines
    // through the same points.
    const GfxPath& p = *s->getPath();
    std::string out = std::to_string(p.getNumPoints()) + ":";
    for (int i = 0; i < p.getNumPoints(); ++i) out += " " + nums({p.getX(i), p.getY(i)});
    return out;
  }
  static std::string space(const GfxColorSpace* cs) {
    // Only the mode number is written, so two spaces of the same kind give the same text whatever
    // their parameters.
    return cs ? std::to_string(static_cast<int>(cs->getMode())) : std::string("none");
  }
  static std::string rgb(GfxState* s, bool stroke) {
    const auto& cs = stroke ? s->getStrokeColorSpace() : s->getFillColorSpace();
    // This test comes before the conversion because a pattern has no single colour to turn into
    // RGB. A missing colour space gives the same word.
    if (!cs || cs->getMode() == GfxColorSpaceMode::Pattern) return "pattern";
    GfxRGB c;
    if (stroke) {
      s->getStrokeRGB(c);
    } else {
      s->getFillRGB(c);
    }
    return std::to_string(colCompToByte(c.r)) + "," + std::to_string(colCompToByte(c.g)) + "," +
           std::to_string(colCompToByte(c.b));
  }
  static std::string bytes(const Object& image, std::int64_t n) {
    Stream* stream = image.getStream();
    if (!stream) return "?";
    std::string out;
    // Reading starts from the beginning of the stream, whatever was read before.
    stream->reset();
    for (std::int64_t i = 0; i < n; ++i) {
      const int c = stream->getChar();
      // A stream that ends early gives a shorter text, with no padding. Each byte is written high
      // digit first, so 165 becomes "a5".
      if (c < 0) break;
      out += "0123456789abcdef"[(c >> 4) & 15];
      out += "0123456789abcdef"[c & 15];
    }
    stream->close();
    return out;
  }
  // The pixels of an inline image of 8-bit components, as RGB bytes.
  static std::string imageRGB(const Object& image, int width, int height, const GfxImageColorMap& map) {
    Stream* stream = image.getStream();
    // Other depths would need bits unpacked. At 8 bits each component is one byte and rows have no
    // padding, so the loop can run over width * height pixels without minding where rows end.
    if (!stream || map.getBits() != 8) return "?";
    std::string out;
    stream->reset();
    std::vector<std::uint8_t> pixel(static_cast<std::size_t>(map.getNumPixelComps()));
    for (int i = 0; i < width * height; ++i) {
      // Past the end getChar gives a negative value, which is turned into 0. Unlike in bytes, a
      // short stream therefore still yields the full number of pixels.
      for (auto& c : pixel) c = static_cast<std::uint8_t>(std::max(stream->getChar(), 0));
      GfxRGB c;
      map.getRGB(pixel, c);
      out += "(" + std::to_string(colCompToByte(c.r)) + "," + std::to_string(colCompToByte(c.g)) + "," +
             std::to_string(colCompToByte(c.b)) + ")";
    }
    stream->close();
    return out;
  }
};

}  // namespace gfxtest
