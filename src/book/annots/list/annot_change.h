#pragma once

// What the book repaints after an annotation changed: an area of one page in PDF user space, and how the
// annotation is drawn there.
struct AnnotChange {
  // How the changed annotation reaches the screen, which decides what the repaint drops.
  enum Kind : int {
    kLinkLike = 0,   // drawn with the page content (links, screens, link backgrounds)
    kPageImage = 1,  // drawn into the cached page images
    kOverlay = 2,    // drawn over the page by the book's annotation objects, or a forced repaint
  };

  int page = 0;  // 1-based
  // All four zero: the whole page.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int kind = kPageImage;
};
