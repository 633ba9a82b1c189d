#pragma once

#include <QCursor>
#include <memory>
#include <optional>

#include "app/view/page_window/view_input.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"

class CPDFBook;
class CPDFBookView;
class PageWindow;
class QKeyEvent;
class QPainter;

// The base of every mouse tool: the page window's one current tool gets input first, before the layers. The base
// mouse handlers consume every left-button event, so a tool that lets the layers work overrides them. A tool is a
// command target, offered commands after the layers. The window owns its current tool and deletes it when another
// becomes current. GUI thread only.
class CToolBase : public velto::platform::CommandHandlers {
 public:
  CToolBase(CPDFBook* book, PageWindow* owner, int commandId);
  ~CToolBase() override = default;
  CToolBase(const CToolBase&) = delete;
  CToolBase& operator=(const CToolBase&) = delete;

  CPDFBook* book() const { return book_; }
  CPDFBookView* bookView() const { return bookView_; }
  PageWindow* owner() const { return owner_; }
  // The id of the command that chooses the tool: the window's current tool id.
  int commandId() const { return commandId_; }
  // The tool's own cursor, when it has one; the window shows it while the tool is current.
  const std::optional<QCursor>& cursor() const { return cursor_; }

  // After the tool became current, and before it is deleted on a switch.
  virtual void Activate() {}
  virtual void Deactivate() {}

  virtual bool OnLButtonDown(const ViewMouse& mouse) { return (void)mouse, true; }
  virtual bool OnLButtonUp(const ViewMouse& mouse) { return (void)mouse, true; }
  virtual bool OnMouseMove(const ViewMouse& mouse) { return (void)mouse, true; }
  virtual bool OnLButtonDblClk(const ViewMouse& mouse) { return (void)mouse, true; }
  virtual bool OnRButtonDown(const ViewMouse& mouse) { return (void)mouse, false; }
  // The key filter, before the layers'.
  virtual bool PreTranslateMessage(QKeyEvent& event) { return (void)event, false; }
  // The first receiver of a key press; the arrow commands arrive here as Qt::Key_Left, Right, Up and Down.
  virtual bool OnKeyDown(const ViewKey& key) { return (void)key, false; }
  // After the layers.
  virtual bool OnKeyUp(const ViewKey& key) { return (void)key, false; }
  // Offered before the layers in the main view.
  virtual bool OnBookNotify(BookNotification code, const NotifyArg& arg) { return (void)code, (void)arg, false; }
  // After the layers, in client device pixels.
  virtual void Draw(QPainter& painter) { (void)painter; }
  virtual void OnScrollBy(int dx, int dy, bool doScroll) { (void)dx, (void)dy, (void)doScroll; }

 protected:
  void setCursor(const QCursor& cursor) { cursor_ = cursor; }

 private:
  CPDFBook* book_ = nullptr;
  CPDFBookView* bookView_ = nullptr;
  PageWindow* owner_ = nullptr;
  int commandId_ = 0;
  std::optional<QCursor> cursor_;
};

// The argument of the "make this tool current" notification: a tool on its way to the window, which takes it out.
// Copies of the argument share one slot, so the tool is taken once.
struct ToolHandOver {
  std::shared_ptr<std::unique_ptr<CToolBase>> slot;

  static NotifyArg wrap(std::unique_ptr<CToolBase> tool) {
    return NotifyArg::object(ToolHandOver{std::make_shared<std::unique_ptr<CToolBase>>(std::move(tool))});
  }
  // The tool, once; null afterwards.
  std::unique_ptr<CToolBase> take() const { return slot ? std::move(*slot) : nullptr; }
};
