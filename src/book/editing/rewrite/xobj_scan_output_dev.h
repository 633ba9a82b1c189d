#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/quad.h"
#include "book/editing/rewrite/xobj_scan_usage.h"
#include "engine/core/geometry/rect.h"
#include "engine/graphics/device/output_dev.h"

class PDFDoc;
class XDocEdit;
class XEditObj;
class XObjScanAreas;
class XVeltoWriter;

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
  // Whether any page, or any new form made for one, failed since the device was made.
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<XObjScanAreas> areas_;
  PageResult lastResult_ = PageResult::Unchanged;
  bool failed_ = false;
};
