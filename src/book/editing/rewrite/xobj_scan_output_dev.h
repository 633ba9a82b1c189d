#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/quad.h"
#include "book/editing/rewrite/xobj_scan_usage.h"
#include "engine/core/base/ghash.h"
#include "engine/core/base/gstring.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/geometry/rect.h"
#include "engine/graphics/device/output_dev.h"

class PDFDoc;
class XDocEdit;
class XEditObj;
class XObjScanAreas;
class XVeltoWriter;
class GfxFont;

// The content rewriter: an output device that the interpreter runs a page through and that writes a new content
// stream for the page from what it is shown. Operators it has no reason to touch are copied; paths, text, images
// and forms are written again only where they survive the visibility test against the installed areas, so content
// under an erase area (or outside the keep areas) leaves the stream itself. At page end the new content replaces
// the page's and its resources lose what nothing uses any more.
//
// A job makes one device, installs the areas, runs each page through rewritePage and asks failed() at the end. It
// runs on the thread that holds the document lock for the whole job; the device has no lock of its own.
class XObjScanOutputDev : public OutputDev {
 public:
  struct Options {
    // Content wholly outside the current clip region is left out.
    bool clipTest = false;
    // Annotations of the page that fail the visibility test are deleted.
    bool pruneAnnots = false;
    // ActualText spans that lost glyphs, or wrote none, become comments, so that removed words cannot be read back.
    bool neutraliseActualText = false;
    // Resource entries (fonts, XObjects, patterns, shadings, graphics states, property lists) that the new content
    // does not name are dropped, whatever their use elsewhere; no object is deleted.
    bool pruneUnnamedResources = false;
    // A drawing of an image XObject that an erase area meets draws a copy of the image made for it, which the job
    // blanks, so that the image's other drawings (here or on other pages) stay whole.
    bool copyErasedImages = false;
  };

  // What became of the last page.
  enum class PageResult {
    // The page's content was replaced by the rewritten one.
    Rewritten,
    // Nothing was written for the page (it was not run, or its drawing was cut short); the page is as it was.
    Unchanged,
    // Writing the new content failed; the page is as it was.
    Failed,
  };

  // The usage tables belong to the job and outlive the device.
  XObjScanOutputDev(XDocEdit& context, XVeltoWriter& writer, XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts,
                    Options options);
  ~XObjScanOutputDev() override;

  // Areas, in the page's default user space (points). Each call replaces what the previous one installed.
  // Quadrilaterals whose content goes; an empty list removes them.
  void setEraseQuads(std::vector<TQuad> quads);
  // Rectangles outside which content goes.
  void setKeepRects(std::vector<DRect> rects);
  // Polygons outside which content goes; they also replace the keep rectangles by their bounding boxes.
  void setKeepPaths(std::vector<TPath> paths);

  // Runs page pageNum (1-based) through the device at 72 dots per inch, unrotated, whole, with its annotations'
  // appearances, and writes its new content; what happened.
  [[nodiscard]] PageResult rewritePage(int pageNum);
  PageResult lastPageResult() const { return lastResult_; }
  // Whether any page, or any new form made for one, failed since the device was made. The usage tables then no
  // longer describe the document: the job answers 0 and deletes nothing by them.
  bool failed() const { return failed_; }

  //----- the output device
  bool upsideDown() override { return false; }
  bool useDrawChar() override { return false; }
  bool useTilingPatternFill() override { return true; }
  bool useShadedFills() override { return true; }
  bool useDrawForm() override { return false; }
  bool useDrawImageXObject() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return true; }
  bool needCharCount() override { return false; }
  // Content that a layer hides is rewritten like any other, so that what other layer states show survives.
  bool showsAllOptionalContent() override { return true; }
  bool wantsOperatorHook() override { return true; }

  void startPage(int pageNum, GfxState* state) override;
  void endPage() override;
  void drawString(GfxState* state, const GString& s) override;
  void drawImage(GfxState* state, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                 std::span<const int> maskColors, bool inlineImg) override;
  void drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert, bool inlineImg) override;
  void drawImageXObject(GfxState* state, GfxImageXObject* image) override;
  void beginForm(GfxState* state, const Object& form, const Matrix& matrix, const BBox& bbox, FormKind kind) override;
  void endForm(GfxState* state, const Object& form, FormKind kind) override;
  void setInShading(bool inShading) override;
  bool isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                     GfxState* state) override;
  void operatorHook(GfxState* state, std::string_view op, std::span<const Object> args, bool visible) override;
  // The rest of a stream the interpreter gave up on would be lost from the rewritten page: it fails instead.
  void contentAbandoned() override { fail(); }

 private:
  // The text state as the output has it at the current place, so that only what differs is written again.
  struct WrittenText {
    const GfxFont* font = nullptr;
    double fontSize = 0;
    double charSpace = 0, wordSpace = 0, horizScaling = 1, leading = 0, rise = 0;
    int render = 0;
  };
  // One output being built: the page's content or a form's.
  struct Scope {
    Scope();
    // The operand of the last Do, replaced by a new form's name when the form was rewritten.
    GString doName;
    // The name the current font has in this scope's resources; empty when unknown.
    GString fontName;
    XBuffer out;
    // The content's resources (fetched), where named property lists are found.
    Object resources;
    // The XObject names in use, new forms' included, so that a new name never clashes.
    GHash<int> xobjectNames;
    // Forms made for this scope, by the name it draws them with.
    GHash<XEditObj*> newForms;
    WrittenText written;
    // A form's text relied on the text state it inherited: the parent writes that state before the Do.
    bool usesInheritedText = false;
    WrittenText inherited;
    GString inheritedFontName;
    // Property lists named by ActualText spans that were made comments, and by sections that were written.
    std::vector<std::string> droppedProperties, keptProperties;
    // The resource names the output uses, by resource category ("Font", "XObject" and so on).
    std::map<std::string, std::set<std::string>, std::less<>> named;
    // What the parent had when this form began: the interpreter brackets a form in its own save.
    std::size_t saveDepth = 0;
    bool btWritten = false, textMatrixPending = false;
    int clipPending = 0;
    double lastTextX = 0, lastTextY = 0;
  };
  // One open q.
  struct SaveRecord {
    std::int64_t position = 0;
    int drawn = 0;
    int openSections = 0;
    int outerEmcs = 0;
    WrittenText written;
    GString fontName;
  };
  enum class SectionKind { OptionalContent = 0, ActualText = 1, Other = 2 };
  // One open BMC or BDC.
  struct MarkedSection {
    SectionKind kind = SectionKind::Other;
    int removedGlyphs = 0;
    int writtenGlyphs = 0;
    std::int64_t position = 0;
    // Where the operator that opened it ends in the output.
    std::int64_t end = 0;
    // The named property list the opening line names, or empty.
    std::string propertyName;
    // The depth of the scope whose output holds it: an EMC in another content stream does not close it.
    std::size_t scopeDepth = 0;
  };
  using Handler = bool (XObjScanOutputDev::*)(GfxState*, std::span<const Object>);
  struct OperatorRow {
    std::string_view name;
    Handler handler;
  };
  static const std::vector<OperatorRow>& operatorRows();

  Scope& scope() { return *scopes_.back(); }
  XBuffer& out() { return scopes_.back()->out; }
  SaveRecord* currentSave();
  void addDrawn();
  void pushScope();
  void fail();
  // Counts a form drawing; past the page's limit the page fails.
  void noteFormDraw();

  // Operators.
  bool opHandled(GfxState*, std::span<const Object>) { return true; }
  bool opStroke(GfxState* state, std::span<const Object>);
  bool opCloseStroke(GfxState* state, std::span<const Object>);
  bool opFill(GfxState* state, std::span<const Object>);
  bool opEoFill(GfxState* state, std::span<const Object>);
  bool opFillStroke(GfxState* state, std::span<const Object>);
  bool opEoFillStroke(GfxState* state, std::span<const Object>);
  bool opCloseFillStroke(GfxState* state, std::span<const Object>);
  bool opCloseEoFillStroke(GfxState* state, std::span<const Object>);
  bool opClip(GfxState* state, std::span<const Object>);
  bool opEoClip(GfxState* state, std::span<const Object>);
  bool opEndPath(GfxState* state, std::span<const Object>);
  bool opShading(GfxState* state, std::span<const Object>);
  bool opSave(GfxState* state, std::span<const Object>);
  bool opRestore(GfxState* state, std::span<const Object>);
  bool opBeginMarked(GfxState* state, std::span<const Object> args);
  bool opEndMarked(GfxState* state, std::span<const Object>);
  bool opDo(GfxState* state, std::span<const Object> args);
  bool opBeginText(GfxState* state, std::span<const Object>);
  bool opEndText(GfxState* state, std::span<const Object>);
  bool opTextMatrix(GfxState* state, std::span<const Object>);
  bool opFont(GfxState* state, std::span<const Object> args);

  // Paths: kind Fill, Stroke, or clip; false when nothing was written.
  enum class PathUse { Fill, Stroke, Clip };
  bool writePath(GfxState* state, PathUse use, bool skipLoneMoves);
  // Closes the innermost open section of the current scope as an EMC would, writing the EMC.
  void closeSection();
  // Closes the sections and save blocks that the current scope's content left open, innermost first, so that its
  // output is balanced.
  void closeOpenBlocks();
  bool paint(GfxState* state, PathUse use, bool skipLoneMoves, std::string_view op);
  void writeVerbatim(std::string_view op, std::span<const Object> args);
  void noteName(std::string_view category, std::string_view name);
  void noteNamesOf(std::string_view op, std::span<const Object> args);
  SectionKind classifySection(std::span<const Object> args, std::string& propertyName) const;

  // Text.
  void writeTextStateFor(GfxState* state);
  void countActualText(bool removed);
  bool visibleGlyph(GfxState* state, double left, double bottom, double right, double top);

  // Images and forms.
  void writeDo(const GString& name);
  void writeInlineImage(GfxState* state, const Object& image, int width, int height, int components, int bits,
                        bool blankIsOne);
  void recordImageUse(GfxState* state, GfxImageXObject& image);
  XEditObj* makeForm(const Object& form);
  void nameForm(XEditObj* made);
  // A name for an object made for the current scope that its resources do not use yet, entered there.
  GString nameNewXObject(const char* prefix, XEditObj* made);
  // A copy of the image made for one drawing of it, registered as drawn by it; null when it cannot be made.
  XObjScanUsage* copyImageForDrawing(const XObjScanUsage& original, GString& name);
  // Prunes the resources of a content dictionary (a page's or a new form's), changed in place; effective: what it
  // draws with when it has no resources of its own. The number of changes.
  int pruneResources(Object& contentDict, const Object& effective);
  void collectXObjectNames(const Object& resources, Scope& target);
  void pruneAnnotations();
  bool replacePageContent();

  XDocEdit& context_;
  XVeltoWriter& writer_;
  PDFDoc* doc_;
  XObjScanUsageTable& xobjects_;
  XObjScanUsageTable& fonts_;
  Options options_;
  std::unique_ptr<XObjScanAreas> areas_;
  // Serialises operands.
  std::unique_ptr<XEditObj> valueWriter_;

  std::vector<std::unique_ptr<Scope>> scopes_;
  std::vector<SaveRecord> saves_;
  std::vector<MarkedSection> sections_;
  GHash<Handler> operators_;

  int pageNum_ = 0;
  bool btWritten_ = false, textMatrixPending_ = false;
  double lastTextX_ = 0, lastTextY_ = 0;
  int suppressed_ = 0;
  // A W (1) or W* (2) waits for the painting operator or n that applies it; the path is written there, once.
  int clipPending_ = 0;
  // Forms drawn on this page, appearances and soft masks included.
  int formDraws_ = 0;
  // Set when the page cannot be rewritten; the interpreter is then told that nothing more is visible, so that the
  // rest of the page costs nothing.
  bool pageFailed_ = false;
  // Forms made on this page, deleted again when the page keeps its old content.
  std::vector<XEditObj*> pageForms_;

  PageResult lastResult_ = PageResult::Unchanged;
  bool failed_ = false;
};
