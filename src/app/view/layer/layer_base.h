#pragma once

#include <QString>
#include <cstdint>

#include "app/view/page_window/view_input.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"

class CPDFBook;
class CPDFBookView;
class PageWindow;
class QKeyEvent;
class QPainter;

// The kinds of edit command a layer may take, as CanEdit asks about them.
enum class EditKind : int { kCopy = 2, kPaste = 4, kSelectAll = 5, kDeleteOrDeselect = 6 };

// The base of every overlay layer of a page window. The window offers input, timers, key filtering and book
// notifications to its layers in list order, and the first that answers true consumes it; it draws them from the
// last to the first. A layer takes menu commands by registering handlers (it is a command target), which the window
// offers from the last layer to the first while a book is attached. The window owns its layers; a layer never
// deletes its book or its window. GUI thread only.
class CLayerBase : public velto::platform::CommandHandlers {
 public:
  // Attach(book, owner) runs here too; the book may be null.
  CLayerBase(QString name, CPDFBook* book, PageWindow* owner);
  ~CLayerBase() override = default;
  CLayerBase(const CLayerBase&) = delete;
  CLayerBase& operator=(const CLayerBase&) = delete;

  // "TEXT" and "ARTICLE" are found by name.
  const QString& name() const { return name_; }
  CPDFBook* book() const { return book_; }
  CPDFBookView* bookView() const { return bookView_; }
  PageWindow* owner() const { return owner_; }
  int showCount() const { return showCount_; }

  // Every attach of a book, also of none. The base keeps the book, its view and the owner.
  virtual void Attach(CPDFBook* book, PageWindow* owner);
  // The owner window is going away; the main view passes true.
  virtual void OnDestroy(bool final) { (void) final; }

  virtual void OnEditDelete() {}
  virtual void OnEditCopy() {}
  virtual void OnEditPaste() {}
  virtual void OnEditSelectAll() {}
  // Deselect: the command, Escape, and a click on empty page area.
  virtual void OnEditDeselect() {}
  virtual bool CanEdit(EditKind kind) const {
    (void)kind;
    return false;
  }

  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
  virtual bool IsEnabled() const { return enabled_; }
  // Hidden before and shown after every relayout; a layer draws only while its count is above 0. Answers the count.
  virtual int Show(bool show);
  // Into the window's off-screen image, in client device pixels.
  virtual void Draw(QPainter& painter) { (void)painter; }
  // Before the window scrolls; dx and dy are the change of the scroll position.
  virtual void OnScrollBy(int dx, int dy, bool doScroll) { (void)dx, (void)dy, (void)doScroll; }

  // Input, offered after the current tool; true consumes.
  virtual bool OnLButtonDown(const ViewMouse& mouse) { return (void)mouse, false; }
  virtual bool OnLButtonUp(const ViewMouse& mouse) { return (void)mouse, false; }
  virtual bool OnMouseMove(const ViewMouse& mouse) { return (void)mouse, false; }
  virtual bool OnLButtonDblClk(const ViewMouse& mouse) { return (void)mouse, false; }
  // Consumed means no context menu.
  virtual bool OnRButtonDown(const ViewMouse& mouse) { return (void)mouse, false; }
  // A book notification, offered after the tool in the main view.
  virtual bool OnBookNotify(BookNotification code, const NotifyArg& arg) { return (void)code, (void)arg, false; }
  // Above 0 when the layer fills in a tool tip for the point.
  virtual int OnToolHitTest(QPoint point, ToolTipInfo& info) { return (void)point, (void)info, -1; }
  virtual bool OnKeyDown(const ViewKey& key) { return (void)key, false; }
  // Offered before the tool.
  virtual bool OnKeyUp(const ViewKey& key) { return (void)key, false; }
  // Every window timer, before the window's own.
  virtual bool OnTimer(int id) { return (void)id, false; }
  // Sees every key press and release before the program's shortcuts and the window's own keys, after the tool's
  // filter; true takes the key (no shortcut fires and the window does nothing more with it).
  virtual bool PreTranslateMessage(QKeyEvent& event) { return (void)event, false; }

 private:
  QString name_;
  CPDFBook* book_ = nullptr;
  CPDFBookView* bookView_ = nullptr;
  PageWindow* owner_ = nullptr;
  bool enabled_ = true;
  int showCount_ = 1;
};
