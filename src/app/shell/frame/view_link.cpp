/*
 * Joins the frame and the page view through two thin adapters: one passes the frame's calls to the
 * view, the other passes the view's calls to the frame and the application host. Both hold plain
 * references and own nothing, so the view, frame and host must outlive them.
 */
#include "app/shell/frame/view_link.h"

#include "app/media/players/media_player_manager.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/save/resource_popup_menu.h"
#include "app/view/page_view/sorvik_view.h"
#include "platform/command/command_event.h"

namespace velto::app {

QWidget* SorvikFrameView::widget() { return &m_view; }
CPDFBook* SorvikFrameView::book() const { return m_view.book(); }
void SorvikFrameView::AttachBook() { m_view.AttachBook(m_view.book()); }
int SorvikFrameView::TurnToPage(int page) { return m_view.TurnToPage(page); }

int SorvikFrameView::ApplyZoom(int percent) {
  // Without an open book the view is not touched, and 0 tells the caller that no zoom was applied.
  if (!m_view.hasOpenBook()) return 0;
  m_view.ApplyZoom(percent);
  return 1;
}

void SorvikFrameView::RelayoutKeepPage() { m_view.RelayoutKeepPage(-1); }
void SorvikFrameView::FindNext(const QString& text) { m_view.FindNext(text); }
void SorvikFrameView::FindPrevious(const QString& text) { m_view.FindPrevious(text); }
platform::CommandTarget* SorvikFrameView::commands() { return &m_view.commandTarget(); }

void SorvikFrameView::EndMediaPlayers() {
  MediaPlayerManager& players = MediaPlayerManager::instance();
  // The players go before the temporary files, so that no player of this view is still using a
  // file when it is deleted.
  players.DestroyAll(&m_view);
  players.DeleteTempFiles(&m_view);
}

void FrameViewHost::forwardNotification(BookNotification code, const NotifyArg& arg) {
  m_frame.OnBookNotify(code, arg);
}

// Reported as a book notification with an empty argument, so the frame handles it in OnBookNotify
// along with the forwarded ones.
void FrameViewHost::viewStateChanged() { m_frame.OnBookNotify(BookNotification::kViewState, {}); }

void FrameViewHost::refreshPageBox() { m_frame.RefreshPageBox(); }

void FrameViewHost::pageTurnModeChanged() { platform::deliverCommand(&m_frame, frame_id::kStatusUpdateUi, false); }

void FrameViewHost::relayoutBars() {
  m_frame.updateGeometry();
  m_frame.update();
}

bool FrameViewHost::postFrameCommand(int command) {
  // The router is asked first: a command it does not answer for is not delivered, and the view
  // gets false. pageTurnModeChanged delivers its command without this question.
  platform::CommandUpdate update(command);
  if (!m_frame.router().update(update)) return false;
  return platform::deliverCommand(&m_frame, command, false);
}

bool FrameViewHost::showContextMenu(int menuResource, QPoint globalPosition) {
  return trackPopupMenuFromResource(&m_frame, menuResource, globalPosition.x(), globalPosition.y());
}

void FrameViewHost::setDocumentModified(bool modified) { m_host.SetModified(modified); }
void FrameViewHost::setDocumentPath(const QString& path) { m_host.SetPathName(path); }
QString FrameViewHost::askSaveCopyPath(const BookFileNames& book) { return m_host.askSaveCopyPath(book); }
int FrameViewHost::takeStartPage() { return m_host.takeStartPage(); }
ViewSettings FrameViewHost::settings() const { return m_host.viewSettings(); }

}  // namespace velto::app
