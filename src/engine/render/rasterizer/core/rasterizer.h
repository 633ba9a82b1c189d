#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/core/raster_state.h"
#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/path/raster_path.h"
#include "engine/render/rasterizer/pipe/raster_pipe.h"
#include "engine/render/rasterizer/scan/raster_aa_buffer.h"
#include "engine/render/rasterizer/scan/raster_xpath_scanner.h"
#include "engine/render/rasterizer/screen/raster_screen.h"
#include "engine/render/rasterizer/stroke/wide_stroker.h"

class GlyphMemo;
class RasterFont;
struct RasterGlyphBitmap;

// Polled by long drawing operations; answers true to abort.
using RasterAbortCheck = bool (*)(void* data);
// Fills row with one source row of an image mask; false when the source has ended.
using RasterMaskRowSource = bool (*)(void* data, std::uint8_t* row);

// The rasterizer: draws into one bitmap under a stack of graphics states. Every pixel it writes passes through a
// pipe. A rasterizer, its states and pipes belong to one rendering thread and take no locks; several rasterizers
// may render in parallel, sharing only read-only data.
class Rasterizer {
 public:
  Rasterizer(RasterBitmap* bitmap, bool vectorAntialias, const RasterScreenParams* screenParams = nullptr,
             RasterAbortCheck abortCheck = nullptr, void* abortCheckData = nullptr);
  // Shares another rasterizer's screen (groups and soft masks of a page).
  Rasterizer(RasterBitmap* bitmap, bool vectorAntialias, std::shared_ptr<const RasterScreen> screen,
             RasterAbortCheck abortCheck = nullptr, void* abortCheckData = nullptr);
  ~Rasterizer();
  Rasterizer(const Rasterizer&) = delete;
  Rasterizer& operator=(const Rasterizer&) = delete;

  // State.
  RasterState& getState() { return *state_; }
  const RasterState& getState() const { return *state_; }
  RasterBitmap* getBitmap() const { return bitmap_; }
  const std::shared_ptr<const RasterScreen>& getScreen() const { return state_->screen; }
  const RasterClip& getClip() const { return *state_->clip; }
  bool getVectorAntialias() const { return vectorAntialias_; }
  void saveState();
  RasterError restoreState();
  void setLineDash(std::span<const RasterCoord> dash, RasterCoord phase);
  // The mask covers the box of its size at (x, y); pixels outside it take outside. Null removes the soft mask.
  void setSoftMask(std::unique_ptr<RasterBitmap> softMask, int x = 0, int y = 0, std::uint8_t outside = 0);
  // Puts back a soft mask held before, with its placement.
  void setSoftMask(std::shared_ptr<RasterBitmap> softMask, int x, int y, std::uint8_t outside);
  void setMatteColor(const RasterColor* color);
  RasterError clipToPath(const RasterPath& path, bool eo);
  void fillBitmap(const RasterColor& color);
  // A page on opaque paper, just filled with it, is drawn straight over the paper: its alpha plane keeps only how
  // much of each pixel was painted, so that the page needs no compositing over the paper when it is done. What
  // needs the page's own colours and alphas (a blend mode, a group over the page) takes the paper out first.
  // Without an alpha plane the page is drawn on the paper as on an opaque backdrop; what would need the page's own
  // alphas is drawn so too, and noted.
  void drawOverPaper(const RasterColor& paper);
  void separatePaper();
  bool isOverPaper() const { return overPaper_; }
  // True when the page, drawn over paper without an alpha plane, met what needed one.
  bool lostPageAlpha() const { return lostPageAlpha_; }

  // Queries.
  void transform(RasterCoord x, RasterCoord y, RasterCoord& tx, RasterCoord& ty) const;
  bool isRectVisible(bool forStroke, RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1,
                     const RasterMatrix* matrix = nullptr) const;
  // glyphWidth and glyphHeight: the font's glyph bounding box in pixels.
  bool isCharVisible(RasterCoord x, RasterCoord y, int glyphWidth, int glyphHeight) const;
  bool isDeviceRectVisible(int x, int y, int w, int h) const;

  // Fill and stroke.
  RasterError fill(const RasterPath& path, bool eo);
  RasterError fillWithColor(const RasterPath& path, bool eo, const RasterColor& color, RasterCoord alpha);
  RasterError stroke(const RasterPath& path);
  RasterError strokeNarrow(const RasterPath& path);
  RasterError strokeWide(const RasterPath& path, RasterCoord width);
  // An undashed, thin, axis-aligned rectangle or line drawn as the bands it covers; false when the path is not one.
  bool strokeThinBox(const RasterPath& path, RasterCoord width);
  void drawSpan(const RasterPipe& pipe, int x0, int x1, int y, bool noClip);
  bool pathAllOutside(const RasterPath& path) const;
  // The outline of a stroke of width w, for clipping to it under the non-zero rule.
  std::unique_ptr<RasterPath> makeStrokePath(const RasterPath& path, RasterCoord w);

  // Triangles of shaded fills, in the fill colour and alpha.
  RasterError fillTriangle(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                           RasterCoord y2, const RasterMatrix* matrix = nullptr);
  RasterError fillTriangles(std::span<const RasterCoord> coords, const RasterMatrix* matrix = nullptr);

  // Glyphs and image masks, painted in the fill colour and alpha through their coverage.
  RasterError fillChar(RasterCoord x, RasterCoord y, int code, RasterFont& font);
  RasterError fillGlyph(int x0, int y0, const RasterGlyphBitmap& glyph);
  // A w by h mask whose unit square maps to the device by mat; source fills one row of w bytes (1 paint, 0 leave)
  // per call, top to bottom.
  RasterError fillImageMask(RasterMaskRowSource source, void* sourceData, int w, int h, const RasterMatrix& mat,
                            bool glyphMode);

  // Path preparation.
  std::unique_ptr<RasterPath> flattenPath(const RasterPath& path, const RasterMatrix& matrix, RasterCoord flatness);
  void flattenCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2,
                    RasterCoord x3, RasterCoord y3, const RasterMatrix& matrix, RasterCoord flatness2, RasterPath& out);
  std::unique_ptr<RasterPath> makeDashedPath(const RasterPath& path);
  // The path itself (null) or a replacement for a degenerate filled shape under stroke adjustment.
  std::unique_ptr<RasterPath> adjustFillPath(const RasterPath& path) const;

  // Pipes and the lines other drawing code runs through them.
  void pipeInit(RasterPipe& pipe, const RasterColor* color, std::uint8_t aInput, bool usesShape, bool nonIsolatedGroup);
  void drawAALine(const RasterPipe& pipe, int x0, int x1, int y);
  bool clipAASpan(std::uint8_t* line, int y, int x0, int x1);
  std::uint8_t* getScanBuf() { return scanBuf_.data(); }
  RasterAABuffer* getAABuf() { return aaBuf_.get(); }
  const std::array<std::uint8_t, 17>& getAAGamma() const { return aaGamma_; }

  // Written by the output device.
  RasterBitmap* groupBackBitmap = nullptr;
  int groupBackX = 0, groupBackY = 0;
  RasterCoord minLineWidth = 0;
  bool inShading = false;
  RasterAbortCheck abortCheck = nullptr;
  void* abortCheckData = nullptr;
  int abortWork = 0;

 private:
  void init(std::shared_ptr<const RasterScreen> screen);
  void blitMask(const RasterBitmap& mask, int x0, int y0, RasterClipResult clipRes);
  void arbitraryTransformMask(RasterMaskRowSource source, void* sourceData, int w, int h, const RasterMatrix& mat,
                              bool glyphMode);
  void runCoverageRow(const RasterPipe& pipe, int x0, int x1, int y, bool clipRow, bool aaClip);
  RasterClip& writableClip();
  int coverage(int x) const;
  void drawScannedSpans(const RasterXPathScanner& scanner, const RasterColor& color, std::uint8_t aInput);
  RasterCoord deviceScale() const;
  // The dash-free version of path for stroking: null to stroke path itself, or an empty path when nothing shows.
  std::unique_ptr<RasterPath> dashForStroke(const RasterPath& path, bool& nothing);

  RasterBitmap* bitmap_;
  int bitmapComps_;
  bool vectorAntialias_;
  std::unique_ptr<RasterState> state_;
  std::vector<std::uint8_t> scanBuf_;
  std::vector<std::pair<int, int>> aaRuns_;  // the touched runs of one anti-aliased row, reused row after row
  std::unique_ptr<RasterAABuffer> aaBuf_;
  std::array<std::uint8_t, 17> aaGamma_{};
  CurveFlattener flattener_;
  RasterXPathScanner scanner_;  // reused by every fill and wide stroke
  RasterWideStroker stroker_{scanner_};
  bool overPaper_ = false;
  bool paperWithoutAlpha_ = false;
  bool lostPageAlpha_ = false;
  RasterColor paper_{};
  std::unique_ptr<GlyphMemo> glyphMemo_;  // made at the first glyph drawn
};
