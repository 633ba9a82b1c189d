#pragma once

#include <QSize>
#include <array>

// A page's box in points: x1, y1, x2, y2 of PDF user space, y upwards.
using PageBox = std::array<double, 4>;

// What the layout and the coordinate conversions read of the open document. The book answers from its engine
// wrapper; tests answer from a table. Called on the GUI thread only.
class LayoutDocument {
 public:
  virtual ~LayoutDocument() = default;

  // The page's pixel size at the scale (pixels per inch) with the view rotation; (0, 0), never an invalid size,
  // outside 1..page count.
  virtual QSize PageSizePixels(int page, float scale) const = 0;
  // The view rotation plus the page's own rotation, in degrees and not reduced; 0 outside 1..page count.
  virtual int PageRotation(int page) const = 0;
  // The page's box; false when the document, the page or its box is unavailable.
  virtual bool Box(int page, PageBox& box) const = 0;
  // True while the document arrives over the network without a sorted-layout head: measuring a page that is not
  // ready would then fetch it, so such pages borrow page 1's size.
  virtual bool MeasuresReadyPagesOnly() const { return false; }
  // True when using the page costs no network read.
  virtual bool IsPageReady(int page) const = 0;
};

// The book's state that a layout is made from.
struct LayoutInputs {
  int viewMode = 1;
  // Page modes: the first page shown (0 when page 1 stands alone in the second slot of a spread).
  int spreadStart = 1;
  int pageCount = 0;
  bool startAtLeft = false;
  bool rightToLeft = false;
  // 0 to 3; decides whether a spread stacks vertically.
  int pageTurnDirection = 0;
  // Pixels around and between pages.
  int margin = 4;
  // Pixels per inch at the current zoom.
  float scale = 96.0f;
  // Article view: the current bead's rectangle on the spread-start page, in points.
  bool hasBead = false;
  PageBox bead{};
  // The page window's client area.
  QSize client;
};
