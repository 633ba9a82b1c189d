#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/document/page/pdf_rectangle.h"
#include "engine/core/object/object.h"
#include "engine/graphics/color/gfx_color.h"
#include "engine/graphics/gfx/gfx_op_recorder.h"
#include "engine/graphics/resources/gfx_doc_context.h"
#include "engine/graphics/resources/gfx_resources.h"

class PDFDoc;
class XRef;
class OutputDev;
class GfxState;
class GfxPath;
class GfxFont;
class GfxColorSpace;
enum class GfxColorSpaceMode : int;
class GfxPattern;
class GfxTilingPattern;
class GfxShadingPattern;
class GfxShading;
class GfxFunctionShading;
class GfxAxialShading;
class GfxRadialShading;
class GfxGouraudTriangleShading;
class GfxPatchMeshShading;
class GfxExtGState;
class GfxXObject;
class GfxImageXObject;
class GfxFormXObject;
class GfxPSXObject;
class Function;
class ContentLexer;
class Stream;
struct AnnotBorder;
struct GfxOperator;

// One open marked-content section: what it does and whether optional content let drawing through before it.
struct GfxMarkedContent {
  GfxMarkedContentKind kind;
  bool savedOcVisible;
};

// The content-stream interpreter. One is made for one drawing job (a page, a slice of a page, an annotation pass,
// an image drawn alone) and bound to one output device. It reads operators through the content lexer, checks their
// operands against the operator table and runs their handlers, which either draw through the device or, while a
// list is being recorded, append one recorded operation. One thread uses an interpreter; it enters the document
// lock itself around reading content into memory and around recording.
class Gfx {
 public:
  using Matrix = std::array<double, 6>;
  using AbortCheck = std::function<bool()>;

  // Operands the content lexer hands over for one operator, at most.
  static constexpr int kMaxArgs = 33;
  // Operand and unknown-operator failures that abandon a content stream once exceeded.
  static constexpr int kMaxErrors = 100;
  // Interpreted operators between two polls of the abort callback.
  static constexpr int kAbortPollInterval = 10;
  // Type 3 glyphs that show text in a Type 3 font nest at most this deep; deeper glyphs only advance.
  static constexpr int kMaxType3Depth = 8;
  // Forms nest at most this deep (beyond it a form is skipped); soft-mask groups are drawn to this depth.
  static constexpr int kMaxFormDepth = 100;
  static constexpr int kMaxSoftMaskDepth = 20;

  // resources become the innermost dictionary of the resource stack. box fixes the default transformation;
  // cropBox, when given, clips everything. rotate is in degrees. The device gets startPage, setDefaultCTM and
  // updateAll.
  Gfx(PDFDoc* doc, OutputDev* out, int pageNum, std::shared_ptr<GfxResources> resources, const PDFRectangle& box,
      const PDFRectangle* cropBox, int rotate, int recordingLevel, AbortCheck abortCheck, double hDPI, double vDPI);
  // Ends the page on the device, unwinds the saved states.
  ~Gfx();
  Gfx(const Gfx&) = delete;
  Gfx& operator=(const Gfx&) = delete;

  //----- running content
  // Runs a content object (a stream, or an array of streams): replays opList when one is attached, otherwise
  // interprets the content. topLevel sends dump to the device after interpreting.
  void display(const Object& content, bool topLevel = true);
  // The recorded list of a content object from the document's cache, recorded now when it is missing and the
  // recording level allows it. Null when the level forbids recording and nothing is cached, or when the abort
  // callback cut the recording short (then nothing is cached).
  std::shared_ptr<GfxOpRecorder> recordOpList(Ref key, const Object& content, std::shared_ptr<GfxResources> resources);
  // Records a content object into list, with resources (when given) as the innermost dictionary: every operator
  // is interpreted, and each handler appends its recorded operation instead of drawing. True when a name was
  // looked up outside the given resources: the list then depends on where the content is drawn.
  bool recordInto(GfxOpRecorder& list, const Object& content, std::shared_ptr<GfxResources> resources);
  // Whether the document keeps recorded lists at all.
  bool hasOpListCache() const;

  // The list display replays (or the list being recorded); null: content is interpreted directly.
  GfxOpRecorder* getOpList() const { return opList_; }
  void setOpList(GfxOpRecorder* list) { opList_ = list; }
  int getRecordingLevel() const { return recordingLevel_; }

  // Asks the abort callback; true when the job is cancelled.
  bool checkAbort() { return abortCheck_ && abortCheck_(); }

  //----- the state and its stack
  GfxState* getState() const { return state_.get(); }
  OutputDev* getOut() const { return out_; }
  PDFDoc* getDoc() const { return doc_; }
  const GfxDocContext& getDocContext() const { return docContext_; }
  GfxResourceStack& getResources() { return res_; }
  const Matrix& getBaseMatrix() const { return baseMatrix_; }
  void setBaseMatrix(const Matrix& m) { baseMatrix_ = m; }
  bool isOcVisible() const { return ocVisible_; }
  void setOcVisible(bool visible) { ocVisible_ = visible; }
  void setFontChanged() { fontChanged_ = true; }
  void setPendingClip(int clip) { pendingClip_ = clip; }
  int getFormDepth() const { return formDepth_; }
  ContentLexer* getLexer() const { return lexer_; }
  // The position of errors: the lexer's byte offset, -1 without a lexer.
  std::int64_t contentPosition() const;

  void saveState();
  void restoreState();
  // Starts a state that q / Q inside cannot leave: answers the outer state, to be given back to endIsolatedState.
  std::unique_ptr<GfxState> beginIsolatedState();
  void endIsolatedState(std::unique_ptr<GfxState> saved);
  // Restores every q that the content inside an isolated state left open.
  void restoreUnbalancedSaves();
  void pushResources(std::shared_ptr<GfxResources> resources) { res_.push(std::move(resources)); }
  void popResources() { res_.pop(); }

  //----- operations the replay of recorded lists calls
  void strokeRecordedPath(std::shared_ptr<const GfxPath> path, int clip);
  void fillRecordedPath(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip);
  void fillStrokeRecordedPath(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip);
  void clipRecordedPath(std::shared_ptr<const GfxPath> path, int clip);
  void applyExtGState(const GfxExtGState& gs);
  void setFont(std::shared_ptr<GfxFont> font, double size);
  void showText(const GString& s);
  void moveShowText(const GString& s);
  void moveSetShowText(const GString& s, double wordSpace, double charSpace);
  void showSpaceTextRecorded(std::span<const double> numbers, std::span<const GString> strings,
                             std::span<const std::uint8_t> kinds);
  // The colour operators' effects with their operands parsed; stroke false is the fill side. Errors from replay
  // have no position.
  void setDeviceColor(bool stroke, GfxColorSpaceMode mode, const GfxColor& color);
  void setColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space);
  void setColor(bool stroke, const GfxColor& color, int nComps);
  void setColorN(bool stroke, const GfxColor& color, int nComps, std::shared_ptr<GfxPattern> pattern);
  void paintXObject(const std::shared_ptr<GfxXObject>& xObject);
  // stream is the replay's own stream over the recorded bytes.
  void paintRecordedInlineImage(const std::shared_ptr<GfxImageXObject>& image, const Object& stream);
  // Whether content of the membership (null: none) is drawn under the layers' states, as the device takes them.
  bool ocShows(const OCMembership* membership) const;
  void pushMarkedContent(GfxMarkedContentKind kind, const OCMembership* membership,
                         std::span<const char32_t> actualText);
  void popMarkedContent();
  void paintShading(const std::shared_ptr<GfxShading>& shading);

  //----- annotation appearances
  // Draws an appearance form, or (when border is given) a border, into the rectangle of default user space. An
  // opacity below 1 fades the appearance as one group.
  void drawAnnot(const Object& appearance, const AnnotBorder* border, bool rotateFlag, double xMin, double yMin,
                 double xMax, double yMax, double opacity = 1);

  //----- the operator table's handlers
  // Graphics state
  void opSave(std::span<Object> args);
  void opRestore(std::span<Object> args);
  void opConcat(std::span<Object> args);
  void opSetDash(std::span<Object> args);
  void opSetFlat(std::span<Object> args);
  void opSetLineJoin(std::span<Object> args);
  void opSetLineCap(std::span<Object> args);
  void opSetMiterLimit(std::span<Object> args);
  void opSetLineWidth(std::span<Object> args);
  void opSetExtGState(std::span<Object> args);
  void opSetRenderingIntent(std::span<Object> args);
  // Colour
  void opSetFillGray(std::span<Object> args);
  void opSetStrokeGray(std::span<Object> args);
  void opSetFillCMYKColor(std::span<Object> args);
  void opSetStrokeCMYKColor(std::span<Object> args);
  void opSetFillRGBColor(std::span<Object> args);
  void opSetStrokeRGBColor(std::span<Object> args);
  void opSetFillColorSpace(std::span<Object> args);
  void opSetStrokeColorSpace(std::span<Object> args);
  void opSetFillColor(std::span<Object> args);
  void opSetStrokeColor(std::span<Object> args);
  void opSetFillColorN(std::span<Object> args);
  void opSetStrokeColorN(std::span<Object> args);
  // Path construction
  void opMoveTo(std::span<Object> args);
  void opLineTo(std::span<Object> args);
  void opCurveTo(std::span<Object> args);
  void opCurveTo1(std::span<Object> args);
  void opCurveTo2(std::span<Object> args);
  void opRectangle(std::span<Object> args);
  void opClosePath(std::span<Object> args);
  // Painting and clipping
  void opEndPath(std::span<Object> args);
  void opStroke(std::span<Object> args);
  void opCloseStroke(std::span<Object> args);
  void opFill(std::span<Object> args);
  void opEOFill(std::span<Object> args);
  void opFillStroke(std::span<Object> args);
  void opCloseFillStroke(std::span<Object> args);
  void opEOFillStroke(std::span<Object> args);
  void opCloseEOFillStroke(std::span<Object> args);
  void opClip(std::span<Object> args);
  void opEOClip(std::span<Object> args);
  // Text objects and text state
  void opBeginText(std::span<Object> args);
  void opEndText(std::span<Object> args);
  void opSetCharSpacing(std::span<Object> args);
  void opSetFont(std::span<Object> args);
  void opSetTextLeading(std::span<Object> args);
  void opSetTextRender(std::span<Object> args);
  void opSetTextRise(std::span<Object> args);
  void opSetWordSpacing(std::span<Object> args);
  void opSetHorizScaling(std::span<Object> args);
  void opTextMove(std::span<Object> args);
  void opTextMoveSet(std::span<Object> args);
  void opSetTextMatrix(std::span<Object> args);
  void opTextNextLine(std::span<Object> args);
  // Showing text
  void opShowText(std::span<Object> args);
  void opMoveShowText(std::span<Object> args);
  void opMoveSetShowText(std::span<Object> args);
  void opShowSpaceText(std::span<Object> args);
  // Type 3 glyphs
  void opSetCharWidth(std::span<Object> args);
  void opSetCacheDevice(std::span<Object> args);
  // XObjects and inline images
  void opXObject(std::span<Object> args);
  void opBeginImage(std::span<Object> args);
  void opImageData(std::span<Object> args);
  void opEndImage(std::span<Object> args);
  // Marked content and compatibility sections
  void opBeginMarkedContent(std::span<Object> args);
  void opEndMarkedContent(std::span<Object> args);
  void opMarkPoint(std::span<Object> args);
  void opBeginIgnoreUndef(std::span<Object> args);
  void opEndIgnoreUndef(std::span<Object> args);
  // Shadings
  void opShFill(std::span<Object> args);

  //----- forms, images and patterns (for the handlers above and for devices that draw tiles themselves)
  void paintImage(const std::shared_ptr<GfxImageXObject>& image);
  void paintPatternImageMask(const Object& stream, int width, int height, bool invert, bool inlineImg);
  void paintFormXObject(const std::shared_ptr<GfxFormXObject>& form);
  void paintSoftMask(const std::shared_ptr<GfxFormXObject>& group, bool alpha, const Function* transfer,
                     const GfxColor& backdrop);
  void drawForm(const Object& content, std::shared_ptr<GfxResources> resources, const Matrix& matrix,
                const std::array<double, 4>& bbox, bool transpGroup = false, bool softMask = false,
                const GfxColorSpace* blendingColorSpace = nullptr, bool isolated = false, bool knockout = false,
                bool alpha = false, const Function* transferFunc = nullptr, const GfxColor* backdropColor = nullptr);
  void fillTilingPattern(const GfxTilingPattern& pattern, bool stroke, bool evenOdd, bool text);
  void fillShadingPattern(const GfxShadingPattern& pattern, bool stroke, bool evenOdd, bool text);

 private:
  friend class GfxTextShower;

  // What a content object is known by while it is being drawn: its reference, else its stream's identity.
  struct GfxContentId {
    Ref ref{-1, -1};
    const void* address = nullptr;
    friend bool operator==(const GfxContentId&, const GfxContentId&) = default;
  };

  // Marks content as being drawn while it lives, so that content reached again from inside itself (a form that
  // draws itself, a pattern that fills its own cell, a soft mask drawn with its own state) is refused instead of
  // run without end.
  class ContentGuard {
   public:
    ContentGuard(Gfx& gfx, const Object& content);
    // By the object's key alone; a key of no object always enters.
    ContentGuard(Gfx& gfx, Ref key);
    ~ContentGuard();
    ContentGuard(const ContentGuard&) = delete;
    ContentGuard& operator=(const ContentGuard&) = delete;
    bool entered() const { return entered_; }

   private:
    void enter(const GfxContentId& id);
    Gfx& gfx_;
    bool entered_ = true;
    bool pushed_ = false;
  };

  //----- the loop
  void runOperators(bool topLevel);
  // -1 when the operands are unusable, else how many leading surplus operands to drop.
  int checkOperands(const GfxOperator& op, std::string_view name, std::span<Object> args);
  // Handlers run with a list attached only while it is being recorded: replay never goes through them.
  bool recording() const { return opList_ != nullptr; }

  //----- painting
  void paintPath(bool stroke, bool fill, bool evenOdd, bool close, const char* noPathMessage);
  void endPath();
  void fillWithPattern(bool evenOdd);
  void strokeWithPattern();
  void doPatternFill(bool stroke, bool evenOdd, bool text);
  void paintCurrentPath(bool stroke, bool fill, bool evenOdd);
  void paintFillStrokeKnockedOut(bool evenOdd);
  void paintFillAndStroke(bool stroke, bool fill, bool evenOdd);
  void clipCurrentPath(int clip);

  //----- colour
  void opSetDeviceColor(bool stroke, GfxColorSpaceMode mode, std::span<Object> args);
  // One side's colour, space or pattern, with the device told of a new colour or space.
  void putColor(bool stroke, const GfxColor& color);
  void putColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space);
  void putPattern(bool stroke, std::shared_ptr<GfxPattern> pattern);
  void opSetColorSpaceNamed(bool stroke, std::span<Object> args);
  void opSetColorComps(bool stroke, std::span<Object> args);
  void opSetColorNComps(bool stroke, std::span<Object> args);

  //----- text
  bool checkFont(const char* noFontMessage);
  void showString(const GString& s);
  void countChars(const GString& s);
  void doShowText(const GString& s);
  void doShowType3Text(const GString& s);
  void showSpaceElement(double shift);
  // The resources of a Type 3 font, parsed once per interpreter; null when it has none.
  std::shared_ptr<GfxResources> type3Resources(const std::shared_ptr<GfxFont>& font);
  void textNextLine();

  //----- marked content and inline images (drawn by the image and form code)
  void paintInlineImage(const Object& stream, std::shared_ptr<GfxImageXObject> image);
  void recordInlineImage(const Object& stream, std::shared_ptr<GfxImageXObject> image);
  void drawInlineImage(const GfxImageXObject& image, const Object& stream);
  // Passes over the rest of an inline image's data, up to and including its end marker.
  void skipInlineImageData();

  //----- forms and annotations
  // Whether a form or group is drawn, and the recorded list to replay for it (null: interpret it).
  bool useFormList(Ref key, const Object& content, const std::shared_ptr<GfxResources>& resources,
                   std::shared_ptr<GfxOpRecorder>& list);
  void drawAnnotAppearance(const Object& appearance, bool rotateFlag, double xMin, double yMin, double xMax,
                           double yMax, double opacity);
  void drawAnnotBorder(const AnnotBorder& border, double xMin, double yMin, double xMax, double yMax);

  //----- pattern fills
  void doShadingFill(GfxShading& shading);
  // Clips to the path (or to its stroke) that a pattern paints, and ends the path.
  void clipToPatternArea(bool stroke, bool evenOdd, bool text);
  void tilePatternCells(const GfxTilingPattern& pattern, const Matrix& m, const Matrix& imb);

  //----- shading fills
  void fillFunctionShading(GfxFunctionShading& shading);
  void fillAxialShading(GfxAxialShading& shading);
  void fillRadialShading(GfxRadialShading& shading);
  void fillGouraudShading(GfxGouraudTriangleShading& shading);
  void fillPatchMeshShading(GfxPatchMeshShading& shading);

  int recordingLevel_;
  GfxOpRecorder* opList_ = nullptr;
  PDFDoc* doc_;
  XRef* xref_;
  GfxDocContext docContext_;
  OutputDev* out_;
  bool subPage_ = false;
  bool printCommands_ = false;
  GfxResourceStack res_;
  int opCounter_ = 0;
  std::unique_ptr<GfxState> state_;
  bool fontChanged_ = false;
  // The font tags reported missing, each reported once.
  std::vector<std::string> reportedFontTags_;
  int pendingClip_ = 0;
  int ignoreUndef_ = 0;
  Matrix baseMatrix_{1, 0, 0, 1, 0, 0};
  int formDepth_ = 0;
  int type3Depth_ = 0;
  std::vector<std::pair<std::shared_ptr<GfxFont>, std::shared_ptr<GfxResources>>> type3Resources_;
  bool ocVisible_ = true;
  std::vector<GfxMarkedContent> markedContent_;
  ContentLexer* lexer_ = nullptr;
  // The content objects of the forms being drawn, by identity of their streams, for loop detection.
  std::vector<GfxContentId> contentStack_;
  AbortCheck abortCheck_;
};
