/*
 * Turns operators into closures that hold their resolved operands, and runs them later, in order,
 * on an interpreter. A record method builds a closure, gives it a cost and hands it to append(),
 * which keeps the running total; replay() then calls the closures one by one. They reach the
 * graphics state and the output device through the Gfx they are given and keep neither, so one
 * list can serve several interpreters. Some closures change the state and the device themselves,
 * the state first; the others call a single method of Gfx.
 */
#include "engine/graphics/oplist/gfx_op_list.h"

#include <algorithm>
#include <utility>

#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

// An operator whose replay is a function of the interpreter; the function owns the operands.
template <typename Run>
class RecordedOp final : public GfxOp {
 public:
  RecordedOp(std::int64_t size, Run run) : size_(size), run_(std::move(run)) {}
  // run() is const, so the closure is called as a const object: a lambda declared mutable would
  // not compile here. That keeps its captured values unchanged from one replay to the next.
  void run(Gfx& gfx) const override { run_(gfx); }
  std::int64_t getSize() const override { return size_; }

 private:
  std::int64_t size_;
  Run run_;
};

// The cost of a recorded path: 17 bytes a point (two doubles and a flag), a small path counting as 8 points.
std::int64_t pathPoints(const GfxPath& path) { return std::max(8, path.getNumPoints()); }

}  // namespace

// Looks for an abort after each operator, not before, so the first one runs even if an abort is
// already pending, and false can come back after the last one too. An abort skips the remaining
// operators, including any restores that would have balanced saves already replayed.
bool GfxOpList::replay(Gfx& gfx) const {
  for (const auto& op : ops_) {
    op->run(gfx);
    if (gfx.checkAbort()) return false;
  }
  return true;
}

void GfxOpList::append(std::unique_ptr<GfxOp> op) {
  // The cost is read first because op is null once it has been moved into the vector.
  total_ += op->getSize();
  ops_.push_back(std::move(op));
}

// Deduces the closure's type, which has no name a caller could write, and hides it behind GfxOp so
// that closures of different types fit into one vector.
template <typename Run>
static std::unique_ptr<GfxOp> makeOp(std::int64_t size, Run run) {
  return std::make_unique<RecordedOp<Run>>(size, std::move(run));
}

//----- graphics state

void GfxOpList::recordSave() {
  append(makeOp(4, [](Gfx& gfx) { gfx.saveState(); }));
}

void GfxOpList::recordRestore() {
  append(makeOp(4, [](Gfx& gfx) { gfx.restoreState(); }));
}

void GfxOpList::recordConcat(const Matrix& m) {
  append(makeOp(56, [m](Gfx& gfx) {
    GfxState* state = gfx.getState();
    // The state takes the matrix before the device hears of it, so a device that looks at the
    // state finds the new CTM there and gets the added matrix as arguments.
    state->concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
    gfx.getOut()->updateCTM(state, m[0], m[1], m[2], m[3], m[4], m[5]);
    // Glyph size and direction depend on the CTM, so a font set up for the old matrix no longer
    // fits.
    gfx.setFontChanged();
  }));
}

void GfxOpList::recordSetDash(std::vector<double> dash, double phase) {
  // Worked out in a statement of its own: written as an argument beside the lambda, it might be
  // evaluated after dash has been moved away, since the order of arguments is unspecified. The
  // other operators with a variable size do the same. A dash of 3 entries costs 24 + 8 * 3 = 48.
  const auto size = 24 + 8 * static_cast<std::int64_t>(dash.size());
  append(makeOp(size, [dash = std::move(dash), phase](Gfx& gfx) {
    gfx.getState()->setLineDash(dash, phase);
    gfx.getOut()->updateLineDash(gfx.getState());
  }));
}

void GfxOpList::recordSetFlat(int flatness) {
  append(makeOp(8, [flatness](Gfx& gfx) {
    gfx.getState()->setFlatness(flatness);
    gfx.getOut()->updateFlatness(gfx.getState());
  }));
}

void GfxOpList::recordSetLineJoin(int join) {
  append(makeOp(8, [join](Gfx& gfx) {
    gfx.getState()->setLineJoin(join);
    gfx.getOut()->updateLineJoin(gfx.getState());
  }));
}

void GfxOpList::recordSetLineCap(int cap) {
  append(makeOp(8, [cap](Gfx& gfx) {
    gfx.getState()->setLineCap(cap);
    gfx.getOut()->updateLineCap(gfx.getState());
  }));
}

void GfxOpList::recordSetMiterLimit(double limit) {
  append(makeOp(16, [limit](Gfx& gfx) {
    gfx.getState()->setMiterLimit(limit);
    gfx.getOut()->updateMiterLimit(gfx.getState());
  }));
}

void GfxOpList::recordSetLineWidth(double width) {
  append(makeOp(16, [width](Gfx& gfx) {
    gfx.getState()->setLineWidth(width);
    gfx.getOut()->updateLineWidth(gfx.getState());
  }));
}

void GfxOpList::recordSetExtGState(std::shared_ptr<GfxExtGState> state) {
  // The pointer is dereferenced at replay, so a null state must not be recorded. The closure's
  // share keeps the state alive even after the document's cache has dropped it.
  append(makeOp(8, [state = std::move(state)](Gfx& gfx) { gfx.applyExtGState(*state); }));
}

//----- colour

void GfxOpList::recordSetGray(bool stroke, const GfxColor& color) {
  append(makeOp(132, [stroke, color](Gfx& gfx) { gfx.setDeviceColor(stroke, GfxColorSpaceMode::DeviceGray, color); }));
}

void GfxOpList::recordSetRGBColor(bool stroke, const GfxColor& color) {
  append(makeOp(132, [stroke, color](Gfx& gfx) { gfx.setDeviceColor(stroke, GfxColorSpaceMode::DeviceRGB, color); }));
}

void GfxOpList::recordSetCMYKColor(bool stroke, const GfxColor& color) {
  append(makeOp(132, [stroke, color](Gfx& gfx) { gfx.setDeviceColor(stroke, GfxColorSpaceMode::DeviceCMYK, color); }));
}

void GfxOpList::recordSetColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space) {
  append(makeOp(8, [stroke, space = std::move(space)](Gfx& gfx) { gfx.setColorSpace(stroke, space); }));
}

void GfxOpList::recordSetColor(bool stroke, const GfxColor& color, int nComps) {
  // No colour space is recorded with the components: as in PDF, they belong to the space that is
  // current at replay, so the order of the operators matters.
  append(makeOp(136, [stroke, color, nComps](Gfx& gfx) { gfx.setColor(stroke, color, nComps); }));
}

void GfxOpList::recordSetColorN(bool stroke, const GfxColor& color, int nComps, std::shared_ptr<GfxPattern> pattern) {
  append(makeOp(140, [stroke, color, nComps, pattern = std::move(pattern)](Gfx& gfx) {
    gfx.setColorN(stroke, color, nComps, pattern);
  }));
}

//----- painting

void GfxOpList::recordStroke(std::shared_ptr<const GfxPath> path, int clip) {
  // path must not be null, as it is dereferenced here, before the next line moves it away. A path
  // of 3 points counts as 8 and costs 17 * (8 + 4) = 204; one of 20 points costs 17 * 24 = 408.
  const std::int64_t size = 17 * (pathPoints(*path) + 4);
  append(makeOp(size, [path = std::move(path), clip](Gfx& gfx) { gfx.strokeRecordedPath(path, clip); }));
}

void GfxOpList::recordFill(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) {
  // Slightly dearer than stroking the same path: 3 points cost 17 * 8 + 72 = 208.
  const std::int64_t size = 17 * pathPoints(*path) + 72;
  append(
      makeOp(size, [path = std::move(path), evenOdd, clip](Gfx& gfx) { gfx.fillRecordedPath(path, evenOdd, clip); }));
}

void GfxOpList::recordFillStroke(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) {
  const std::int64_t size = 17 * pathPoints(*path) + 72;
  append(makeOp(
      size, [path = std::move(path), evenOdd, clip](Gfx& gfx) { gfx.fillStrokeRecordedPath(path, evenOdd, clip); }));
}

void GfxOpList::recordClip(std::shared_ptr<const GfxPath> path, int clip) {
  const std::int64_t size = 17 * (pathPoints(*path) + 4);
  append(makeOp(size, [path = std::move(path), clip](Gfx& gfx) { gfx.clipRecordedPath(path, clip); }));
}

void GfxOpList::recordShFill(std::shared_ptr<GfxShading> shading) {
  append(makeOp(8, [shading = std::move(shading)](Gfx& gfx) { gfx.paintShading(shading); }));
}

//----- text

void GfxOpList::recordBeginText() {
  append(makeOp(4, [](Gfx& gfx) {
    GfxState* state = gfx.getState();
    // Each text object starts from the identity matrix with its line at the origin, so nothing
    // carries over from the one before.
    state->setTextMat(1, 0, 0, 1, 0, 0);
    state->textMoveTo(0, 0);
    gfx.getOut()->updateTextMat(state);
    gfx.getOut()->updateTextPos(state);
    gfx.setFontChanged();
  }));
}

void GfxOpList::recordEndText() {
  append(makeOp(4, [](Gfx& gfx) { gfx.getOut()->endTextObject(gfx.getState()); }));
}

void GfxOpList::recordSetCharSpacing(double space) {
  append(makeOp(16, [space](Gfx& gfx) {
    gfx.getState()->setCharSpace(space);
    gfx.getOut()->updateCharSpace(gfx.getState());
  }));
}

void GfxOpList::recordSetFont(std::shared_ptr<GfxFont> font, double size) {
  append(makeOp(16, [font = std::move(font), size](Gfx& gfx) { gfx.setFont(font, size); }));
}

void GfxOpList::recordSetTextLeading(double leading) {
  // The device is not told, unlike with the neighbouring operators: leading shows nothing by
  // itself, and recordTextNextLine() reads it back from the state at replay.
  append(makeOp(16, [leading](Gfx& gfx) { gfx.getState()->setLeading(leading); }));
}

void GfxOpList::recordSetTextRender(int render) {
  append(makeOp(8, [render](Gfx& gfx) {
    gfx.getState()->setRender(render);
    gfx.getOut()->updateRender(gfx.getState());
  }));
}

void GfxOpList::recordSetTextRise(double rise) {
  append(makeOp(16, [rise](Gfx& gfx) {
    gfx.getState()->setRise(rise);
    gfx.getOut()->updateRise(gfx.getState());
  }));
}

void GfxOpList::recordSetWordSpacing(double space) {
  append(makeOp(16, [space](Gfx& gfx) {
    gfx.getState()->setWordSpace(space);
    gfx.getOut()->updateWordSpace(gfx.getState());
  }));
}

void GfxOpList::recordSetHorizScaling(double percent) {
  append(makeOp(16, [percent](Gfx& gfx) {
    // The operand is a percentage while the state holds a factor: 50 becomes 0.5.
    gfx.getState()->setHorizScaling(percent * 0.01);
    gfx.getOut()->updateHorizScaling(gfx.getState());
    // The factor stretches the glyphs themselves and not just the gaps between them, so the font
    // counts as changed.
    gfx.setFontChanged();
  }));
}

void GfxOpList::recordTextMove(double tx, double ty) {
  append(makeOp(24, [tx, ty](Gfx& gfx) {
    GfxState* state = gfx.getState();
    // Moves from the start of the current line, not from the end of the last string: with the line
    // at (10, 700), operands (0, -12) lead to (10, 688).
    state->textMoveTo(state->getLineX() + tx, state->getLineY() + ty);
    gfx.getOut()->updateTextPos(state);
  }));
}

void GfxOpList::recordTextMoveSet(double tx, double ty) {
  append(makeOp(24, [tx, ty](Gfx& gfx) {
    GfxState* state = gfx.getState();
    // Leading counts downwards, hence the sign: a ty of -14 sets a leading of 14, and a later
    // next-line operator goes down by the same 14.
    state->setLeading(-ty);
    state->textMoveTo(state->getLineX() + tx, state->getLineY() + ty);
    gfx.getOut()->updateTextPos(state);
  }));
}

void GfxOpList::recordSetTextMatrix(const Matrix& m) {
  append(makeOp(56, [m](Gfx& gfx) {
    GfxState* state = gfx.getState();
    state->setTextMat(m[0], m[1], m[2], m[3], m[4], m[5]);
    // The line start is reset along with the matrix; otherwise the old offset would be applied on
    // top of the new matrix.
    state->textMoveTo(0, 0);
    gfx.getOut()->updateTextMat(state);
    gfx.getOut()->updateTextPos(state);
    gfx.setFontChanged();
  }));
}

void GfxOpList::recordTextNextLine() {
  append(makeOp(4, [](Gfx& gfx) {
    GfxState* state = gfx.getState();
    // The line is read at replay, so the result depends on the moves replayed before it: y 700
    // with a leading of 14 gives 686.
    state->textMoveTo(state->getLineX(), state->getLineY() - state->getLeading());
    gfx.getOut()->updateTextPos(state);
  }));
}

void GfxOpList::recordShowText(GString s) {
  // The cost grows with the bytes of the string, not its glyphs: 5 bytes cost 21.
  const auto size = static_cast<std::int64_t>(s.size()) + 16;
  append(makeOp(size, [s = std::move(s)](Gfx& gfx) { gfx.showText(s); }));
}

void GfxOpList::recordMoveShowText(GString s) {
  const auto size = static_cast<std::int64_t>(s.size()) + 16;
  append(makeOp(size, [s = std::move(s)](Gfx& gfx) { gfx.moveShowText(s); }));
}

void GfxOpList::recordMoveSetShowText(double wordSpace, double charSpace, GString s) {
  const auto size = static_cast<std::int64_t>(s.size()) + 40;
  append(makeOp(size,
                [wordSpace, charSpace, s = std::move(s)](Gfx& gfx) { gfx.moveSetShowText(s, wordSpace, charSpace); }));
}

void GfxOpList::recordShowSpaceText(std::vector<double> numbers, std::vector<GString> strings,
                                    std::vector<std::uint8_t> kinds) {
  // The string bytes are not counted.
  const auto size = 12 * static_cast<std::int64_t>(numbers.size()) + 5 * static_cast<std::int64_t>(strings.size()) + 24;
  // The kinds add nothing to the cost either: 3 numbers and 2 strings make 36 + 10 + 24 = 70,
  // however long the strings are.
  append(makeOp(size, [numbers = std::move(numbers), strings = std::move(strings), kinds = std::move(kinds)](Gfx& gfx) {
    gfx.showSpaceTextRecorded(numbers, strings, kinds);
  }));
}

void GfxOpList::recordSetCharWidth(double wx, double wy) {
  append(makeOp(24, [wx, wy](Gfx& gfx) { gfx.getOut()->type3D0(gfx.getState(), wx, wy); }));
}

void GfxOpList::recordSetCacheDevice(const Matrix& v) {
  append(makeOp(56, [v](Gfx& gfx) { gfx.getOut()->type3D1(gfx.getState(), v[0], v[1], v[2], v[3], v[4], v[5]); }));
}

//----- objects and marked content

void GfxOpList::recordXObject(std::shared_ptr<GfxXObject> xObject) {
  // The list shares ownership of the XObject, so a form can outlive its own cache entry for as
  // long as a list that paints it is kept.
  append(makeOp(8, [xObject = std::move(xObject)](Gfx& gfx) { gfx.paintXObject(xObject); }));
}

void GfxOpList::recordInlineImage(std::shared_ptr<GfxImageXObject> image, std::vector<std::uint8_t> bytes) {
  // The bytes go into one shared constant buffer, so that every replay can open its stream on the
  // same data.
  auto data = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // bytes has been moved from by now, so the length comes from data: 100 bytes cost 168.
  const auto size = static_cast<std::int64_t>(data->size()) + 68;
  append(makeOp(size, [image = std::move(image), data = std::move(data)](Gfx& gfx) {
    // Each replay reads through a stream of its own: threads that replay the list at once never share a position.
    Object stream =
        Object::stream(std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object::null()));
    gfx.paintRecordedInlineImage(image, stream);
  }));
}

void GfxOpList::recordBeginMarkedContent(GfxMarkedContentKind kind, std::shared_ptr<const OCMembership> membership,
                                         std::vector<char32_t> actualText) {
  // Four bytes for each char32_t: a text of 3 characters costs 4 * 3 + 20 = 32.
  const auto size = 4 * static_cast<std::int64_t>(actualText.size()) + 20;
  append(makeOp(size, [kind, membership = std::move(membership), text = std::move(actualText)](Gfx& gfx) {
    // Gfx gets a plain pointer while the closure holds the owning share, so the pointer is good
    // only as long as this list lives.
    gfx.pushMarkedContent(kind, membership.get(), text);
  }));
}

void GfxOpList::recordEndMarkedContent() {
  append(makeOp(4, [](Gfx& gfx) { gfx.popMarkedContent(); }));
}
