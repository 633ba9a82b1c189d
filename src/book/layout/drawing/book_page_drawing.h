#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

class BookBookmarks;
class BookContext;
class BookGeometry;
class BookNavigation;
class BookPageImages;
class BookPageTurn;
class BookSelections;
class BookTags;
class QPainter;

// A colour stored with red in the low byte, as the book keeps its background.
inline QColor ColourOfStoredRgb(std::uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                static_cast<int>((rgb >> 16) & 0xff));
}

// Paints a book into its page window: the background, the pages from their cached images or tiles, and the
// decorations of the page modes (the stacks of pages, the spine's shadow, the page-turn handles). A paint never
// waits for the renderer once the window has shown the document: a missing image is stood in for by the page at
// another zoom, or by white, its render is queued and the window repaints shortly after. Only the first paint after
// the images became stale renders what it lacks, its tiles in parallel.
//
// Threads: GUI thread. The placeholder count and the images-current flag are atomic because render workers that
// finish an image may look at them.
class BookPageDrawing {
 public:
  // Paints the text selections of the shown pages over the pages, translucently.
  using SelectionFill = std::function<void(QPainter&)>;

  struct Parts {
    BookNavigation& navigation;
    BookPageImages& images;
    BookTags& tags;
    BookPageTurn& pageTurn;
    BookBookmarks& bookmarks;
    BookSelections& selections;
    SelectionFill fillSelections;
    // Told at the end of every paint that drew each page it shows from an image of the current zoom.
    std::function<void()> pagesShown;
  };
  BookPageDrawing(BookContext& context, BookGeometry& geometry, Parts parts)
      : context_(context),
        geometry_(geometry),
        navigation_(parts.navigation),
        images_(parts.images),
        tags_(parts.tags),
        pageTurn_(parts.pageTurn),
        bookmarks_(parts.bookmarks),
        selections_(parts.selections),
        fillSelections_(std::move(parts.fillSelections)),
        pagesShown_(std::move(parts.pagesShown)) {}
  BookPageDrawing(const BookPageDrawing&) = delete;
  BookPageDrawing& operator=(const BookPageDrawing&) = delete;

  // Paints the area (in the painter's coordinates, which are layout coordinates in the page modes and client
  // coordinates in the scroll modes) straight onto the painter, and leaves the painter's state as it was.
  void Draw(QPainter& target, const QRect& paintRect);
  void DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  // 1 when the page was drawn from an image of the current zoom (or lies outside the document), 0 for a stand-in.
  int DrawPage(QPainter& painter, const QRect& pageRect, int page);
  void DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);
  void DrawSpreadCenterShadow(QPainter& painter);
  void DrawPageFramesAndHandles(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect);

  // The repaint contract: before a paint the window sets the count to 1 when images are current and no full
  // repaint is forced (else 0); after the paint 2 or more means a stand-in was drawn and its render queued.
  int GetPlaceholderCount() const { return placeholders_; }
  void SetPlaceholderCount(int count) { placeholders_ = count; }
  // 0 after the book is made and after changes made the images stale; the window sets it once it painted.
  bool AreImagesCurrent() const { return imagesCurrent_ != 0; }
  void SetImagesCurrent(bool current) { imagesCurrent_ = current ? 1 : 0; }

  // Where the page-turn handles react, in layout coordinates; empty when none is shown.
  const QRect& PrevHandleRect() const { return prevHandle_; }
  const QRect& NextHandleRect() const { return nextHandle_; }

 private:
  int DrawWholePage(QPainter& painter, const QRect& slot, int page);
  int DrawPageInTiles(QPainter& painter, const QRect& pageRect, int page);
  void DrawScrollingPages(QPainter& painter, const QRect& paintRect);
  // The search hit over the shown pages, converted back to the coordinates the painter works in.
  void FillSearchHit(QPainter& painter, int mode);
  void DrawArticleView(QPainter& painter);
  void DrawHandles(QPainter& painter, const QRect& layoutBounds);
  void QueueBackdropImages();
  // Whether the page is drawn as one image at the current zoom: the book's choice, unless this page alone is too
  // large for the image budget.
  bool DrawsWhole(int page) const;

  BookContext& context_;
  BookGeometry& geometry_;
  BookNavigation& navigation_;
  BookPageImages& images_;
  BookTags& tags_;
  BookPageTurn& pageTurn_;
  BookBookmarks& bookmarks_;
  BookSelections& selections_;
  SelectionFill fillSelections_;
  std::function<void()> pagesShown_;
  std::atomic<int> placeholders_{0};
  std::atomic<int> imagesCurrent_{0};
  QRect prevHandle_;
  QRect nextHandle_;
};
