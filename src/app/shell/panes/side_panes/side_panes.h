#pragma once

#include <QPointer>

#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"

class CPDFBook;

namespace velto::app {

class CAnnotationViewEx;
class CEmbeddedFileViewEx;
class CLayersView;
class CMainPaneWnd;
class COutlineView;
class CPageThumbnailView;

// The pane commands that the frame's column selects them by.
namespace pane_command {
inline constexpr int kOutline = 23368;
inline constexpr int kThumbnails = 32864;
inline constexpr int kLayers = 33327;
inline constexpr int kAttachments = 33290;
}  // namespace pane_command

// The side panes of the main frame, made inside its pane column: they are shown the frame's book, hear the book's
// notifications that concern them, and answer the commands that the frame's menus and bars give them. The column
// owns the pane windows; this only points at them. The outline, which the column shows first, is made at once; the
// thumbnails and the layers only when they are first chosen or asked for, and they take the book then. Until then
// nothing can reach their commands, which only their own menus offer.
class CSidePanes : public platform::CommandTarget {
 public:
  explicit CSidePanes(CMainPaneWnd& container);
  ~CSidePanes() override;

  // Shows the book in every pane (null: none), as the frame does whenever a document is shown, reopened or closed.
  void Bind(CPDFBook* book);
  // The page window's commands, which the panes offer their own commands first; null: none.
  void setPageWindowCommands(platform::CommandTarget* target);
  // What the frame passes on of the book's notifications.
  void OnBookNotify(BookNotification code, const NotifyArg& arg);

  COutlineView* outline() const;
  // Made now if they were not yet.
  CPageThumbnailView* thumbnails();
  CLayersView* layers();
  CEmbeddedFileViewEx* attachments();
  CAnnotationViewEx* annotations();

  // "Edit the outline as text" of the frame's menu, then whatever the panes' own commands are.
  bool handlesCommand(platform::CommandId id) const override;
  void runCommand(platform::CommandId id) override;
  bool updateCommand(platform::CommandUpdate& update) override;

 private:
  // The frame's command: brings the outline forward first, then lets it open its text dialog.
  void EditOutlineAsText();
  // The frame's command: brings the attachments forward first, then lets the pane ask for the files to attach.
  void AddAttachments();
  platform::CommandTarget* paneFor(platform::CommandId id) const;
  QWidget* MakeThumbnails();
  QWidget* MakeLayers();
  QWidget* MakeAttachments();
  QWidget* MakeAnnotations();

  CMainPaneWnd& m_container;
  QPointer<COutlineView> m_outline;
  QPointer<CPageThumbnailView> m_thumbnails;
  QPointer<CLayersView> m_layers;
  QPointer<CEmbeddedFileViewEx> m_attachments;
  QPointer<CAnnotationViewEx> m_annotations;
  CPDFBook* m_book = nullptr;
  platform::CommandTarget* m_pageWindow = nullptr;
};

}  // namespace velto::app
