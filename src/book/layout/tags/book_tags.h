#pragma once

#include <QRect>
#include <vector>

class BookBookmarks;
class BookContext;
class BookGeometry;
class BookPageTurn;
struct CPageViewInfo;
class QPainter;

// The page edge that a row of personal-bookmark tags sticks out of.
enum class TagEdge : int { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// The personal-bookmark tags drawn at the page edges, and their hit test: small translucent tabs of each tag's
// colour, behind the pages for the pages before and after the spread and in front for the pages shown, moving with
// the volume effect's page stack. The tag of the shown page is wider and reaches into the page.
//
// Threads: GUI thread only.
class BookTags {
 public:
  // The page turn only for the corner it holds, which moves the tags of the turning page.
  BookTags(BookContext& context, BookGeometry& geometry, BookBookmarks& bookmarks, const BookPageTurn& pageTurn)
      : context_(context), geometry_(geometry), bookmarks_(bookmarks), pageTurn_(pageTurn) {}
  BookTags(const BookTags&) = delete;
  BookTags& operator=(const BookTags&) = delete;

  // The tags behind (front false) or in front of the pages; painter coordinates as in the page drawing.
  void DrawBookmarkTags(QPainter& painter, bool front, const QRect& layoutBounds, const QRect& paintRect);
  // The tags of the pages first..last (cut to the document) along one edge of the page rectangle; 0 only without a
  // view.
  int DrawTagsOfPages(QPainter& painter, const QRect& pageRect, int first, int last, int highlight, TagEdge edge);
  // The tag under a point (layout coordinates in the page modes, client coordinates in the scroll modes), or null.
  CPageViewInfo* HitTestBookmarkTag(int x, int y);
  CPageViewInfo* HitTestTagsOfPages(const QRect& pageRect, int first, int last, int highlight, TagEdge edge, int x,
                                    int y);

 private:
  struct PlacedTag {
    CPageViewInfo* tag;
    QRect rect;
  };

  bool Shown() const;
  int TagSize() const;
  // Every tag that one call draws, in drawing order.
  std::vector<PlacedTag> Place(const QRect& pageRect, int first, int last, int highlight, TagEdge edge) const;
  std::vector<PlacedTag> PlaceInScrollMode(const QRect& r, int first, int last, TagEdge edge) const;
  std::vector<PlacedTag> PlaceInPageMode(const QRect& r, int first, int last, int highlight, TagEdge edge) const;
  // How far the page stack moves the tag of page p out along the edge.
  int StackDepth(int page, TagEdge edge) const;
  void DrawScrollModeTags(QPainter& painter);

  BookContext& context_;
  BookGeometry& geometry_;
  BookBookmarks& bookmarks_;
  const BookPageTurn& pageTurn_;
};
