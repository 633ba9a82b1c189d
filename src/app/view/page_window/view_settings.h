#pragma once

// The settings of the program that a page window reads when it shows a book or runs a slide show.
struct ViewSettings {
  // How a newly shown book fits the window: 1 page, 2 width, 3 height, 4 half a spread, above 10 a zoom percent,
  // anything else the mode's default. Single for the view modes 1 and 3, double for 2 and 4.
  int initialFitSingle = 0;
  int initialFitDouble = 0;
  // Milliseconds per page; 0 or less reads as 5000.
  int slideShowInterval = 5000;
  bool slideShowRepeat = true;
  // A skin is applied: the view's context menu is the skin's.
  bool applySkin = false;
  // Changed bookmarks are saved at once: into the document, or the automatic bookmark file of a web document.
  bool autoSaveBookmarks = false;
  // Changed annotations are saved at once: into the document, or the annotation side file of a web document.
  bool autoSaveAnnotations = false;
};
