#pragma once

#include "app/shell/frame/frame_links.h"
#include "app/view/page_view/view_host.h"

class CSorvikView;

namespace velto::app {

class CMainFrame;

// The program's page view as the frame sees it.
class SorvikFrameView : public FrameView {
 public:
  explicit SorvikFrameView(CSorvikView& view) : m_view(view) {}

  QWidget* widget() override;
  CPDFBook* book() const override;
  void AttachBook() override;
  int TurnToPage(int page) override;
  int ApplyZoom(int percent) override;
  void RelayoutKeepPage() override;
  void FindNext(const QString& text) override;
  void FindPrevious(const QString& text) override;
  platform::CommandTarget* commands() override;
  void EndMediaPlayers() override;

 private:
  CSorvikView& m_view;
};

// The frame as the page view sees it: where its notifications go on to, and what it asks of the document and the
// application.
class FrameViewHost : public ViewHost {
 public:
  FrameViewHost(CMainFrame& frame, FrameHost& host) : m_frame(frame), m_host(host) {}

  void forwardNotification(BookNotification code, const NotifyArg& arg) override;
  void viewStateChanged() override;
  void refreshPageBox() override;
  void pageTurnModeChanged() override;
  void relayoutBars() override;
  bool postFrameCommand(int command) override;
  bool showContextMenu(int menuResource, QPoint globalPosition) override;
  void setDocumentModified(bool modified) override;
  void setDocumentPath(const QString& path) override;
  QString askSaveCopyPath(const BookFileNames& book) override;
  int takeStartPage() override;
  ViewSettings settings() const override;

 private:
  CMainFrame& m_frame;
  FrameHost& m_host;
};

}  // namespace velto::app
