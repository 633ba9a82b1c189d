#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/geometry/point.h"
#include "engine/core/geometry/rect.h"

class PDFDoc;
class TPath;
class TQuad;
class XDocEdit;
class XVeltoWriter;

// A form or image object to draw on a page: its origin goes to (x, y), turned by the rotation (0, 90, 180, 270).
struct XObjectPlacement {
  int objectNum = 0;
  int rotation = 0;
  double x = 0;
  double y = 0;
};

// One page command's record around the book's edit context: bound for the command, released when it ends. It can
// own a context and a new document of its own (built from a one-page A4 template), into which pages are exported.
// GUI thread only; its operations on the book's document take the document lock themselves.
class XDocEditSession {
 public:
  // Permission flags of a secured copy, before the switches are added.
  static constexpr int kBasePermissions = static_cast<int>(0xFFFFF0C0u);
  static int permissionFlags(bool allowPrint, bool allowCopy, bool allowAnnotate);
  // The template of a new document, with the identifiers and dates given (32 hexadecimal digits, PDF dates).
  static std::string newDocumentTemplate(const std::string& id1, const std::string& id2, const std::string& date);

  XDocEditSession();
  ~XDocEditSession();
  XDocEditSession(const XDocEditSession&) = delete;
  XDocEditSession& operator=(const XDocEditSession&) = delete;

  // Binds the record to the context (owned when ownsContext); document and writer are the context's.
  void init(XDocEdit* context, bool ownsContext);
  void init(std::unique_ptr<XDocEdit> context);
  void release();

  PDFDoc* document() const { return doc_; }
  XVeltoWriter* writer() const { return writer_; }
  XDocEdit* context() const { return context_; }

  // A new document from the template, with a writer of its own; only for a record that owns its context and has
  // no document yet. 1, or 0.
  int createNewDocument(bool incremental);
  int closeDocument();
  // Writes the record's document: an incremental update into its file, or a full file into fileName. 1, or 0.
  int save(const GString* fileName);

  // Empty passwords count as none; with neither the writer's encryption is removed. 0.
  static int setSecurity(XVeltoWriter* writer, const GString* userPassword, const GString* ownerPassword,
                         bool allowPrint, bool allowCopy, bool allowAnnotate, int method, bool freshIds);
  // A full copy of the source (null: the open document as stored) with password security, written to target (or
  // a registered temporary stream without one). 1, the id, or 0.
  int saveSecuredCopy(const GString* sourceFile, const GString* sourcePassword, const GString* target,
                      const GString* userPassword, const GString* ownerPassword, bool allowPrint, bool allowCopy,
                      bool allowAnnotate, int method, bool freshIds);
  // The document with its changes as a compacted full copy into target; 1, or 0 with the target as it was.
  int saveCompactedCopy(const GString& target);

  // Draws the image or form object on the page at (x, y), turned by the rotation; 1, or 0 with the page as it was.
  int placeXObject(int objectNum, int page, int rotation, double x, double y);
  int rotatePage(int rotation, int page);
  int deletePage(int page);
  int insertBlankPage(int position);
  int movePage(int from, int to);
  int copyPage(int from, int to);
  // ranges: (first, last) pairs. 1, the id of a temporary stream without a target, or 0.
  int exportPages(const std::vector<int>& ranges, const GString* target);
  // The pages of another file after page position (0: first); all of them, or the (first, last) pairs given. 1,
  // or 0 with the document's pages as they were.
  int importPages(const GString& fileName, int position, const std::vector<int>* ranges);

  // Erasing areas of a page (areas/erase_areas.cpp), in the page's default user space. The content under the areas
  // leaves the page's content streams; with addClipHole whatever stays there is clipped away, and unless skipImages
  // the covered pixels of the images hit are blanked. 1, or 0 with the page as it was.
  int eraseRects(std::span<const DRect> rects, int page, bool addClipHole, bool skipImages);
  // Quadrilaterals from groups of four points (upper left, upper right, lower left, lower right); a fifth to
  // seventh point is left over. Needs more than three points.
  int eraseQuads(std::span<const DPoint> points, int page);
  // The inside of the closed outline through the points. Needs more than three points.
  int eraseOutline(std::span<const DPoint> points, int page);
  int eraseAreas(int page, std::span<const TQuad> quads, bool addClipHole, bool skipImages);
  // Replaces what lies under the rectangles by the object: their content goes (images stay whole, nothing is
  // clipped), then the object is drawn on the page, as one edit. 1, or 0 with the page as it was, the erase
  // undone when the object cannot be drawn.
  int replaceRects(std::span<const DRect> rects, int page, const XObjectPlacement& placement);
  // The image objects that the last erase blanked: whoever keeps decoded pictures of them must forget them.
  const std::vector<int>& erasedImages() const { return erasedImages_; }

  // Exporting areas of a page (areas/export_areas.cpp): a new one-page file at target showing only what lies in
  // the areas, grown by margin when the page is cropped. 1, or 0 with an existing target as it was.
  int exportPageAreas(int page, std::span<const DRect> rects, const GString& target, double margin);
  int exportPageAreas(int page, std::span<const TPath> paths, const GString& target, double margin);
  // Whether the last export of pages or areas refused what it was asked (a page or a range that the document does
  // not have, no area, an area that carries a redaction): nothing was written and there is no failure to tell.
  bool refusedExport() const { return refusedExport_; }
  // Crops page 1 of the record's document to the areas' bounds and clips its content to the areas. 1, or 0.
  int clipPageToRects(std::span<const DRect> rects, double margin);
  int clipPageToPaths(std::span<const TPath> paths, double margin);
  // Rewrites every page of the record's document keeping only what lies in the areas, and drops the resources
  // that no page names any more. 1, or 0 with the pages as they were.
  int pruneDocumentContent(std::span<const DRect> rects);
  int pruneDocumentContent(std::span<const TPath> paths);

 private:
  // The erase itself; holes: the paths that the clip cuts out of the crop box, or null for no clip; then: what to
  // draw on the page once its content is erased, or null.
  int eraseUnder(int page, std::span<const TQuad> quads, const std::vector<TPath>* holes, bool skipImages,
                 const XObjectPlacement* then = nullptr);

  PDFDoc* doc_ = nullptr;
  XVeltoWriter* writer_ = nullptr;
  XDocEdit* context_ = nullptr;
  bool ownsDocument_ = false;
  bool incremental_ = true;
  // What the record owns: its context, and the writer (with the document) of a new document.
  std::unique_ptr<XDocEdit> ownContext_;
  std::unique_ptr<XVeltoWriter> ownWriter_;
  std::vector<int> erasedImages_;
  bool refusedExport_ = false;
};
