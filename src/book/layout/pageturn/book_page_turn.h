#pragma once

#include <QPoint>
#include <QRect>
#include <chrono>
#include <memory>

#include "book/layout/pageturn/page_turn_tool.h"

class BookActions;
class BookBookmarks;
class BookContext;
class BookGeometry;
class BookNavigation;
class BookPageDrawing;
class BookPageImages;
class BookTags;
class QPainter;

// The cursor the book asks its page window to show: the application's images by these ids, or the system's hand.
// kSystemArrow: a layer keeps the plain arrow over what it handles (the widget layer over form fields).
enum class BookCursor : int {
  kNone = 0,
  kSystemHand = 1,
  kSystemArrow = 2,
  kGrab = 132,
  kAnnotation = 215,
  kLink = 221
};

// Turning pages like a paper book in the page modes: a press on a corner handle grabs the page, moves curl it, and a
// release (or next and previous) lets it run to its end, after which the book shows the new spread. The run is
// driven by the window's timer: each tick takes one step and repaints what changed, and the page drawing paints the
// turn. The book tells the window before (code 8) and after (code 9) a turn.
//
// Threads: GUI thread only.
class BookPageTurn {
 public:
  struct Parts {
    BookNavigation& navigation;
    BookPageDrawing& drawing;
    BookActions& actions;
    BookTags& tags;
    BookPageImages& images;
    BookBookmarks& bookmarks;
  };
  BookPageTurn(BookContext& context, BookGeometry& geometry, Parts parts)
      : context_(context),
        geometry_(geometry),
        navigation_(parts.navigation),
        drawing_(parts.drawing),
        actions_(parts.actions),
        tags_(parts.tags),
        images_(parts.images),
        bookmarks_(parts.bookmarks) {}
  ~BookPageTurn();
  BookPageTurn(const BookPageTurn&) = delete;
  BookPageTurn& operator=(const BookPageTurn&) = delete;

  // Layout coordinates. Non-zero when the press was consumed.
  int OnLButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnLButtonUp(int x, int y);
  // Lets a released tool run; its steps come from the window's timer, or at once without one.
  void RunAnimation();
  void OnTimer();
  // Next or previous as a turn; false when it must go without one.
  bool TurnByCommand(bool forward);
  // The running turn over the pages, painter in layout coordinates.
  void DrawOverlay(QPainter& painter, const QRect& layoutBounds);
  // Ends a running turn at once, without moving: before the document goes.
  void Abandon();

  CPageTurnTool* Tool() const { return tool_.get(); }
  int GrabbedCorner() const { return tool_ ? tool_->GetCorner() : 0; }
  BookCursor Cursor() const { return cursor_; }
  // Forgets the hover cursor: a tool that does not follow the book's hover is current.
  void ClearCursor() { cursor_ = BookCursor::kNone; }
  // A layer over the pages that takes the pointer asks for its cursor here, until the next hover.
  void SetCursor(BookCursor cursor) { cursor_ = cursor; }

 private:
  bool CanTurn() const;
  // What the mouse at a layout point may do: grab a corner, follow a link or an address, pick a tag.
  BookCursor CursorAt(int x, int y) const;
  // Creates the tool for a turn from the corner that the button or command chose.
  void Begin(bool forward);
  void RenderUncoveredPages(bool forward, bool now);
  QPoint DrawingOffset() const;
  // The dirty rectangle of the tool in the window's client pixels.
  QRect ClientDirtyRect() const;
  void Finish();
  // The page a finished turn leads to.
  int TargetPage() const;
  bool ReadsRightToLeftSideBySide() const;

  BookContext& context_;
  BookGeometry& geometry_;
  BookNavigation& navigation_;
  BookPageDrawing& drawing_;
  BookActions& actions_;
  BookTags& tags_;
  BookPageImages& images_;
  BookBookmarks& bookmarks_;
  std::unique_ptr<CPageTurnTool> tool_;
  BookCursor cursor_ = BookCursor::kNone;
  QRect lastDirty_;
  std::chrono::steady_clock::time_point start_;
  bool timerRunning_ = false;
  bool forward_ = true;
  // Code 9's argument at the end: 1 turned, 0 returned.
  bool commandTurn_ = false;
};
