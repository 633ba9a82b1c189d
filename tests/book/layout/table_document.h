#pragma once

#include <vector>

#include "book/layout/geometry/layout_document.h"

// A document made of a table of page boxes, for the layout's tests. Pixel sizes follow the engine wrapper's rule:
// the box turned by the view rotation plus the page's own rotation, times scale / 72, rounded half up.
class TableDocument : public LayoutDocument {
 public:
  struct Page {
    PageBox box;
    int rotate = 0;
    bool ready = true;
  };

  // Pages of the given sizes in points, boxes at the origin.
  static TableDocument OfSizes(const std::vector<std::pair<double, double>>& sizes) {
    TableDocument doc;
    for (auto [w, h] : sizes) doc.pages.push_back({PageBox{0, 0, w, h}});
    return doc;
  }

  QSize PageSizePixels(int page, float scale) const override {
    if (page < 1 || page > static_cast<int>(pages.size())) return {0, 0};
    const Page& p = pages[page - 1];
    double w = p.box[2] - p.box[0], h = p.box[3] - p.box[1];
    if (((viewRotation + p.rotate) / 90) % 2 != 0) std::swap(w, h);
    return {static_cast<int>(w * scale / 72 + 0.5), static_cast<int>(h * scale / 72 + 0.5)};
  }
  int PageRotation(int page) const override {
    if (page < 1 || page > static_cast<int>(pages.size())) return 0;
    return viewRotation + pages[page - 1].rotate;
  }
  bool Box(int page, PageBox& box) const override {
    if (page < 1 || page > static_cast<int>(pages.size())) return false;
    box = pages[page - 1].box;
    return true;
  }
  bool MeasuresReadyPagesOnly() const override { return readyOnly; }
  bool IsPageReady(int page) const override {
    return page >= 1 && page <= static_cast<int>(pages.size()) && pages[page - 1].ready;
  }

  int PageCount() const { return static_cast<int>(pages.size()); }
  // Inputs for a layout of these pages at 72 pixels per inch, where a point is a pixel.
  LayoutInputs Inputs(int viewMode, QSize client = {}) const {
    LayoutInputs in;
    in.viewMode = viewMode;
    in.pageCount = PageCount();
    in.scale = 72;
    in.client = client;
    return in;
  }

  std::vector<Page> pages;
  int viewRotation = 0;
  bool readyOnly = false;
};
