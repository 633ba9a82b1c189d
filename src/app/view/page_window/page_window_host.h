#pragma once

#include <QPoint>
#include <QString>

#include "app/view/page_window/view_settings.h"
#include "book/core/notify/book_notification.h"

// What every page window needs of the frame that holds it: the main frame for the main view, the full-screen frame
// or a clip's frame for the full-screen window. Each window's own host adds what only that window asks for.
class PageWindowHost {
 public:
  virtual ~PageWindowHost() = default;

  // Every notification that the window did not answer itself, after its own handling.
  virtual void forwardNotification(BookNotification code, const NotifyArg& arg) = 0;
  // Queued after every relayout: the frame's boxes and tools show the new state.
  virtual void viewStateChanged() = 0;
  // A command for the frame; false when the frame has no such command.
  virtual bool postFrameCommand(int command) = 0;
  // The context menu of that resource at a screen point; false when it cannot be shown.
  virtual bool showContextMenu(int menuResource, QPoint globalPosition) = 0;
  virtual void setDocumentModified(bool modified) = 0;
  // A document read from an address has been downloaded into a file: the document's path, for the document and the
  // recent files.
  virtual void setDocumentPath(const QString& path) = 0;
  virtual ViewSettings settings() const = 0;
};
