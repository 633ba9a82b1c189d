#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

#include "app/view/page_window/page_window_host.h"
#include "book/core/notify/book_notification.h"

class BookFileNames;

// What the view needs of the frame and the document that hold it, beyond what every page window needs. The frame
// implements it and hands it to the view; without one the view works alone (the tests' way), with default settings
// and nowhere to pass things on to. The view forwards every notification that no tool or layer consumed but for the
// codes it answers itself, notes its state after every relayout (code 256), and asks the frame for the find bar's
// commands and for context menus.
class ViewHost : public PageWindowHost {
 public:
  //----- The frame
  // The current page changed behind the frame's back: the page box shows it again.
  virtual void refreshPageBox() = 0;
  virtual void pageTurnModeChanged() = 0;
  // Refresh: the bars are laid out again.
  virtual void relayoutBars() = 0;

  //----- The document
  // Asks where to save a copy of the book's document; empty when the user cancelled.
  virtual QString askSaveCopyPath(const BookFileNames& book) = 0;

  //----- The application
  // The start page asked for on the command line, taken once: 0 when none is left.
  virtual int takeStartPage() = 0;
};
