/*
 * Turns each recorded operation into one short line of text in a public vector, so that a test can
 * compare what was recorded, and in what order, with a list of strings. The overrides write
 * through one private helper, and painting operations share another that adds the path's size and
 * the clip argument. Nothing is drawn or cached: the key is a fixed reference, and a replay does
 * nothing and reports success. Most operands are left out of the lines, so a matching list does
 * not prove that the dropped values were right.
 */
#pragma once

// A recorded list that keeps the names of the operations appended to it, with the operands that tests look at.

#include <string>
#include <vector>

#include "engine/graphics/gfx/gfx_op_recorder.h"
#include "engine/graphics/state/gfx_path.h"

namespace gfxtest {

class LogRecorder : public GfxOpRecorder {
 public:
  Ref getKey() const override { return Ref{1, 0}; }
  bool replay(Gfx&) const override { return true; }

  void recordSave() override { add("save"); }
  void recordRestore() override { add("restore"); }
  void recordConcat(const Matrix&) override { add("concat"); }
  // Only the number of dash entries is kept; their lengths and the phase are dropped.
  void recordSetDash(std::vector<double> dash, double) override { add("dash " + std::to_string(dash.size())); }
  void recordSetFlat(int f) override { add("flat " + std::to_string(f)); }
  void recordSetLineJoin(int) override { add("join"); }
  void recordSetLineCap(int) override { add("cap"); }
  void recordSetMiterLimit(double) override { add("miter"); }
  void recordSetLineWidth(double) override { add("width"); }
  // A null state is a valid operand and has its own line, so tests can tell an operator that found
  // nothing from one that was not recorded. Colour spaces and fonts are treated likewise.
  void recordSetExtGState(std::shared_ptr<GfxExtGState> gs) override { add(gs ? "gs" : "gs none"); }
  void recordSetGray(bool stroke, const GfxColor& c) override { add(side(stroke) + "gray " + comp(c)); }
  void recordSetRGBColor(bool stroke, const GfxColor& c) override { add(side(stroke) + "rgb " + comp(c)); }
  // Just the first component is written, as for gray and RGB, so a wrong value in one of the other
  // three goes unnoticed.
  void recordSetCMYKColor(bool stroke, const GfxColor& c) override { add(side(stroke) + "cmyk " + comp(c)); }
  void recordSetColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> s) override {
    add(side(stroke) + (s ? "space" : "space none"));
  }
  void recordSetColor(bool stroke, const GfxColor&, int n) override {
    add(side(stroke) + "color " + std::to_string(n));
  }
  // A pattern adds a word and its absence adds nothing: two components give "fill colorN 2
  // pattern" with one and "fill colorN 2" without.
  void recordSetColorN(bool stroke, const GfxColor&, int n, std::shared_ptr<GfxPattern> p) override {
    add(side(stroke) + "colorN " + std::to_string(n) + (p ? " pattern" : ""));
  }
  // The painting and clipping overrides dereference the path, so it must not be null.
  void recordStroke(std::shared_ptr<const GfxPath> path, int clip) override { paint("stroke", *path, clip); }
  void recordFill(std::shared_ptr<const GfxPath> path, bool eo, int clip) override {
    paint(eo ? "eofill" : "fill", *path, clip);
  }
  void recordFillStroke(std::shared_ptr<const GfxPath> path, bool eo, int clip) override {
    paint(eo ? "eofillstroke" : "fillstroke", *path, clip);
  }
  void recordClip(std::shared_ptr<const GfxPath> path, int clip) override { paint("clip", *path, clip); }
  void recordShFill(std::shared_ptr<GfxShading>) override { add("sh"); }
  void recordBeginText() override { add("BT"); }
  void recordEndText() override { add("ET"); }
  void recordSetCharSpacing(double) override { add("Tc"); }
  void recordSetFont(std::shared_ptr<GfxFont> font, double) override { add(font ? "Tf" : "Tf none"); }
  void recordSetTextLeading(double) override { add("TL"); }
  void recordSetTextRender(int) override { add("Tr"); }
  void recordSetTextRise(double) override { add("Ts"); }
  void recordSetWordSpacing(double) override { add("Tw"); }
  // The cast drops the fraction, so 99.9 is written as 99, and keeps the decimals that to_string
  // gives a double out of the line.
  void recordSetHorizScaling(double p) override { add("Tz " + std::to_string(static_cast<int>(p))); }
  void recordTextMove(double, double) override { add("Td"); }
  void recordTextMoveSet(double, double) override { add("TD"); }
  void recordSetTextMatrix(const Matrix&) override { add("Tm"); }
  void recordTextNextLine() override { add("T*"); }
  void recordShowText(GString s) override { add("Tj " + std::string(s.view())); }
  void recordMoveShowText(GString s) override { add("' " + std::string(s.view())); }
  void recordMoveSetShowText(double, double, GString s) override { add("\" " + std::string(s.view())); }
  // Numbers and strings arrive in separate vectors, and kinds gives their order: nonzero takes the
  // next number, zero the next string. Kinds 0, 1, 0 with strings A, B and number -120 give "TJ
  // (A) -120 (B)". The vectors must hold at least as many entries as kinds asks of them, because
  // the indices are not checked.
  void recordShowSpaceText(std::vector<double> numbers, std::vector<GString> strings,
                           std::vector<std::uint8_t> kinds) override {
    std::string line = "TJ";
    std::size_t n = 0, s = 0;
    for (std::uint8_t kind : kinds) {
      line +=
          kind ? " " + std::to_string(static_cast<int>(numbers[n++])) : " (" + std::string(strings[s++].view()) + ")";
    }
    add(line);
  }
  void recordSetCharWidth(double, double) override { add("d0"); }
  void recordSetCacheDevice(const Matrix&) override { add("d1"); }
  void recordXObject(std::shared_ptr<GfxXObject>) override { add("Do"); }
  void recordInlineImage(std::shared_ptr<GfxImageXObject>, std::vector<std::uint8_t>) override { add("BI"); }
  // The kind, the membership and the text are not written, so every marked content sequence begins
  // with the same line.
  void recordBeginMarkedContent(GfxMarkedContentKind, std::shared_ptr<const OCMembership>,
                                std::vector<char32_t>) override {
    add("BDC");
  }
  void recordEndMarkedContent() override { add("EMC"); }

  std::vector<std::string> ops;

 private:
  void add(std::string line) { ops.push_back(std::move(line)); }
  // The trailing space is part of the prefix, so callers append the operation's name directly.
  static std::string side(bool stroke) { return stroke ? "stroke " : "fill "; }
  static std::string comp(const GfxColor& c) { return std::to_string(c.c[0]); }
  // The path appears by its number of points, not by its coordinates: a closed rectangle of five
  // points under clip 0 gives "fill 5 clip 0".
  void paint(const char* what, const GfxPath& path, int clip) {
    add(std::string(what) + " " + std::to_string(path.getNumPoints()) + " clip " + std::to_string(clip));
  }
};

}  // namespace gfxtest
