#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

#include "book/core/notify/book_notification.h"

class BookFileNames;

// The settings of the program that the view reads when it attaches a book or runs a slide show.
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

// What the view needs of the frame and the document that hold it. The frame implements it and hands it to the view;
// without one the view works alone (the tests' way), with default settings and nowhere to pass things on to.
class ViewHost {
 public:
  virtual ~ViewHost() = default;

  //----- The frame
  // Every notification that no tool or layer consumed, after the view's own handling (codes the view answers
  // itself are not passed on).
  virtual void forwardNotification(BookNotification code, const NotifyArg& arg) = 0;
  // Queued after every relayout (code 256): the zoom and page boxes show the new state.
  virtual void viewStateChanged() = 0;
  // The current page changed behind the frame's back: the page box shows it again.
  virtual void refreshPageBox() = 0;
  virtual void pageTurnModeChanged() = 0;
  // Refresh: the bars are laid out again.
  virtual void relayoutBars() = 0;
  // A command for the frame from the book (the find bar's); false when the frame has no such command.
  virtual bool postFrameCommand(int command) = 0;
  // The context menu of that resource at a screen point; false when it cannot be shown.
  virtual bool showContextMenu(int menuResource, QPoint globalPosition) = 0;

  //----- The document
  virtual void setDocumentModified(bool modified) = 0;
  // A document read from an address has been downloaded into a file: the document's path, added to the recent files.
  virtual void setDocumentPath(const QString& path) = 0;
  // Asks where to save a copy of the book's document; empty when the user cancelled.
  virtual QString askSaveCopyPath(const BookFileNames& book) = 0;

  //----- The application
  // The start page asked for on the command line, taken once: 0 when none is left.
  virtual int takeStartPage() = 0;
  virtual ViewSettings settings() const = 0;
};
