#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/ref.h"
#include "engine/graphics/color/gfx_color.h"

class Gfx;
class GfxColorSpace;
class GfxExtGState;
class GfxFont;
class GfxImageXObject;
class GfxPath;
class GfxPattern;
class GfxShading;
class GfxXObject;
class OCMembership;
class Stream;

// What a marked-content section does (BMC / BDC).
enum class GfxMarkedContentKind : int { OptionalContent = 0, ActualText = 1, Other = 2 };

// A content object interpreted once into its operators with their operands resolved, as the interpreter sees it:
// while content is recorded the operator handlers append through the record calls instead of drawing, and a
// finished list is replayed by Gfx::display. A finished list is immutable, so any number of interpreters on any
// threads may replay it at once; recording belongs to the one interpreter that holds the document lock.
class GfxOpRecorder {
 public:
  using Matrix = std::array<double, 6>;

  virtual ~GfxOpRecorder() = default;

  // The object the list belongs to: a page, a form or a soft-mask group.
  virtual Ref getKey() const = 0;

  // Runs every operation in order on gfx, asking gfx.checkAbort() after each; false when that stopped the replay.
  virtual bool replay(Gfx& gfx) const = 0;

  //----- graphics state
  virtual void recordSave() = 0;
  virtual void recordRestore() = 0;
  virtual void recordConcat(const Matrix& m) = 0;
  virtual void recordSetDash(std::vector<double> dash, double phase) = 0;
  virtual void recordSetFlat(int flatness) = 0;
  virtual void recordSetLineJoin(int join) = 0;
  virtual void recordSetLineCap(int cap) = 0;
  virtual void recordSetMiterLimit(double limit) = 0;
  virtual void recordSetLineWidth(double width) = 0;
  virtual void recordSetExtGState(std::shared_ptr<GfxExtGState> state) = 0;

  //----- colour: stroke is false for the fill side
  virtual void recordSetGray(bool stroke, const GfxColor& color) = 0;
  virtual void recordSetRGBColor(bool stroke, const GfxColor& color) = 0;
  virtual void recordSetCMYKColor(bool stroke, const GfxColor& color) = 0;
  // space is null when it could not be resolved.
  virtual void recordSetColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space) = 0;
  // sc / SC: the components as given, their number not yet checked against the space.
  virtual void recordSetColor(bool stroke, const GfxColor& color, int nComps) = 0;
  // scn / SCN: the components before a trailing pattern name, and that pattern (or null).
  virtual void recordSetColorN(bool stroke, const GfxColor& color, int nComps, std::shared_ptr<GfxPattern> pattern) = 0;

  //----- painting: the finished path (compacted) and the pending clip (0 none, 1 non-zero, 2 even-odd)
  virtual void recordStroke(std::shared_ptr<const GfxPath> path, int clip) = 0;
  virtual void recordFill(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) = 0;
  virtual void recordFillStroke(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) = 0;
  virtual void recordClip(std::shared_ptr<const GfxPath> path, int clip) = 0;
  virtual void recordShFill(std::shared_ptr<GfxShading> shading) = 0;

  //----- text
  virtual void recordBeginText() = 0;
  virtual void recordEndText() = 0;
  virtual void recordSetCharSpacing(double space) = 0;
  virtual void recordSetFont(std::shared_ptr<GfxFont> font, double size) = 0;
  virtual void recordSetTextLeading(double leading) = 0;
  virtual void recordSetTextRender(int render) = 0;
  virtual void recordSetTextRise(double rise) = 0;
  virtual void recordSetWordSpacing(double space) = 0;
  // The Tz operand, in percent.
  virtual void recordSetHorizScaling(double percent) = 0;
  virtual void recordTextMove(double tx, double ty) = 0;
  virtual void recordTextMoveSet(double tx, double ty) = 0;
  virtual void recordSetTextMatrix(const Matrix& m) = 0;
  virtual void recordTextNextLine() = 0;
  virtual void recordShowText(GString s) = 0;
  virtual void recordMoveShowText(GString s) = 0;
  virtual void recordMoveSetShowText(double wordSpace, double charSpace, GString s) = 0;
  // A TJ array split by kind: kinds holds 1 for the next number and 0 for the next string, in array order.
  virtual void recordShowSpaceText(std::vector<double> numbers, std::vector<GString> strings,
                                   std::vector<std::uint8_t> kinds) = 0;
  virtual void recordSetCharWidth(double wx, double wy) = 0;
  virtual void recordSetCacheDevice(const Matrix& values) = 0;

  //----- objects and marked content
  virtual void recordXObject(std::shared_ptr<GfxXObject> xObject) = 0;
  // An inline image with the bytes read for it.
  virtual void recordInlineImage(std::shared_ptr<GfxImageXObject> image, std::vector<std::uint8_t> bytes) = 0;
  virtual void recordBeginMarkedContent(GfxMarkedContentKind kind, std::shared_ptr<const OCMembership> membership,
                                        std::vector<char32_t> actualText) = 0;
  virtual void recordEndMarkedContent() = 0;
};

// The document's cache of recorded lists, keyed by the object that owns the content. Threads share it; it guards
// itself and is never locked while a list is recorded or replayed.
class GfxOpListStore {
 public:
  virtual ~GfxOpListStore() = default;
  // The cached list, moved to the most recently used end; null on a miss.
  virtual std::shared_ptr<GfxOpRecorder> lookup(Ref key) = 0;
  // A new, empty list to record into; not yet cached.
  virtual std::shared_ptr<GfxOpRecorder> create(Ref key) = 0;
  // Caches a finished list, evicting the least recently used ones beyond the budget.
  virtual void add(std::shared_ptr<GfxOpRecorder> list) = 0;
};

class XRef;

// The document's cache of recorded lists; null when it keeps none.
GfxOpListStore* gfxOpListStore(XRef* xref);
