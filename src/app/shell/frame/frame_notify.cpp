// What the frame does with the book's notifications, and the page box, page-count label and zoom box they refresh.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/shell/panes/bookmarks/bookmark_view.h"
#include "app/shell/panes/search/search_view.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/shell/program/shell_commands.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/cursor/wait_cursor.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

constexpr int kUntitled = 2904;

QString stringOf(int id) {
  QString text;
  toolkit::CExtResourceManager::Get().LoadString(text, id);
  return text;
}

bool isOpen(const CPDFBook* book) { return book != nullptr && book->IsOpen(); }

bool isHttpAddress(const QString& target) {
  return target.startsWith("http://", Qt::CaseInsensitive) || target.startsWith("https://", Qt::CaseInsensitive);
}

}  // namespace

std::int64_t CMainFrame::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (m_view == nullptr) return 0;
  // What changed in the book shows on the menus and buttons once this event is done.
  toolkit::g_CmdManager().RequestUpdate(this);
  if (m_sidePanes) m_sidePanes->OnBookNotify(code, arg);
  switch (code) {
    case BookNotification::kCurrentPage:
    case BookNotification::kVisibleRange:
      RefreshPageBox();
      break;
    case BookNotification::kDownload:
      if (arg.number() == download_state::kComplete) {
        BindPanes(book());
        SetStatusText(QString());
      }
      break;
    case BookNotification::kDownloadProgress:
      if (const QString* text = arg.object<QString>()) SetStatusText(*text);
      break;
    case BookNotification::kDocumentShown:
      if (isOpen(book())) BindPanes(book());
      break;
    case BookNotification::kFindNotFound:
      OnFindNotFound();
      break;
    case BookNotification::kViewState:
      for (const int command : {frame_id::kZoomBox, frame_id::kPageBox, frame_id::kStatusUpdateUi})
        platform::deliverCommand(this, command, false);
      break;
    case BookNotification::kBookShown:
      OnBookShown();
      break;
    case BookNotification::kReopened:
      if (CPDFBook* b = book()) {
        if (arg.number() > 0) m_host.setStartPage(static_cast<int>(arg.number()));
        m_view->AttachBook();
        m_host.SetPathName(b->GetFilePath());
      }
      break;
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      ClearPageBox();
      // No relayout follows a failed open, so nothing else would take the closed document's zoom off the box.
      RefreshZoomBox();
      BindPanes(nullptr);
      break;
    case BookNotification::kFullscreenStarting:
      hide();
      if (m_shownOnce) m_storedPlacement = WindowPlacement::of(*this);
      break;
    case BookNotification::kFullscreenEnding:
      BindPanes(book());
      if (!m_shownOnce && !m_host.applySkinAtStart()) SaveOrLoadBarState(kLayoutNormal, false);
      ShowAfterCreate();
      if (CPDFBook* b = book()) m_host.SetTitle(b->GetDisplayTitle());
      break;
    case BookNotification::kPagesEdited:
      OnPagesEdited(arg);
      break;
    case BookNotification::kBookmarksChanged:
      if (m_bookmarkPane) m_bookmarkPane->OnBookNotify(code, arg);
      break;
    case BookNotification::kSearchResize:
      if (m_searchPane) m_searchPane->OnBookNotify(code, arg);
      break;
    default:
      break;
  }
  return 1;
}

void CMainFrame::BindPanes(CPDFBook* book) {
  m_panesBook = book;
  if (m_sidePanes) m_sidePanes->Bind(book);
  if (m_searchPane) m_searchPane->SetBookView(book);
  if (m_bookmarkPane) BindBookmarkPane();
}

void CMainFrame::BindBookmarkPane() {
  m_bookmarkPane->setBook(m_panesBook);
  m_bookmarkPane->setPageWindowCommands(m_sorvikView ? &m_sorvikView->commandTarget() : nullptr);
  m_bookmarkPane->Refresh();
}

void CMainFrame::OnFindNotFound() {
  QString text = stringOf(frame_text::kFindNothing), caption = stringOf(frame_text::kFindNothingCaption);
  QMessageBox::information(this, caption, text, QMessageBox::Ok);
}

void CMainFrame::ClearPageBox() {
  if (m_pageBox) m_pageBox->clear();
  if (m_pageCount) m_pageCount->setText(QString());
}

void CMainFrame::RefillPageBox(const QString& sample) {
  CPDFBook* b = book();
  if (!isOpen(b) || !m_pageBox) return;
  FillPageBox(*m_pageBox, *b);
  bool resized = ResizeIfNeeded(*m_pageBox, MeasurePageBox(*m_pageBox, sample));
  resized |= ResizeIfNeeded(*m_pageCount, MeasurePageCountLabel(*b, *m_pageCount));
  m_pageCount->setText(PagePositionText(*b));
  if (resized) m_toolBar->updateGeometry();
  RefreshPageBox();
}

void CMainFrame::OnBookShown() {
  SetStatusText(QString());
  FocusView();
  RefillPageBox("9999 ");
  if (m_host.printAndExit()) ExitAfterPrint();
}

void CMainFrame::ExitAfterPrint() {
  if (isOpen(book())) platform::deliverCommand(this, shell_command::kFilePrint, true);
  platform::deliverCommand(this, shell_command::kAppExit, false);
}

void CMainFrame::OnPagesEdited(const NotifyArg& arg) {
  SetStatusText(QString());
  FocusView();
  m_view->RelayoutKeepPage();
  if (arg.number() > 0) RefillPageBox("9999");
  BindPanes(book());
}

void CMainFrame::RefreshPageBox() {
  CPDFBook* b = book();
  if (b == nullptr || !m_pageBox) return;
  const int page = b->GetCurrentPage();
  if (page > 0 && m_pageBox->count() >= page) {
    m_pageBox->SelectItem(page - 1);
    m_pageBox->repaint();
    if (HasPageLabels(*b)) {
      m_pageCount->setText(PagePositionText(*b));
      m_pageCount->repaint();
    }
  }
}

void CMainFrame::OnGoToPage() {
  if (!m_pageBox || m_view == nullptr) return;
  int page = m_pageBox->SelectedIndex() + 1;
  if (page <= 0) {
    const QString text = trimLeadingBlanks(m_pageBox->currentText());
    if (text.isEmpty()) {
      RefreshPageBox();
      return;
    }
    page = ParsePageFromBox(text, *m_pageBox);
  }
  m_view->TurnToPage(page);
  FocusView();
}

void CMainFrame::OnApplyZoomBox() {
  if (m_view == nullptr || !m_zoomBox) return;
  m_view->ApplyZoom(leadingNumber(trimLeadingBlanks(m_zoomBox->text())));
  FocusView();
}

void CMainFrame::RefreshZoomBox() {
  if (m_view == nullptr || !m_zoomBox) return;
  const CPDFBook* b = book();
  m_zoomBox->setText(ZoomText(isOpen(b) ? b->GetZoomPercent() : 0));
  m_zoomBox->repaint();
}

void CMainFrame::OnDelayedOpen() {
  velto::toolkit::WaitCursor wait;
  const QString target = m_host.openTarget();
  bool opened = false;
  if (isHttpAddress(target)) {
    opened = OpenAddressInDocument(target);
  } else if (!target.isEmpty()) {
    m_host.setOpenTarget(QString());
    opened = m_host.OpenDocumentFile(target);
  } else if (const QString merge = m_host.mergeFile(); !merge.isEmpty()) {
    // Taken once: leaving full screen or switching the look must not open it again over the current document.
    m_host.setMergeFile(QString());
    OpenMergeFile(merge);
    opened = isOpen(book());
  }
  // A print run ends whether or not there was something to print; an open book ends it through code 512.
  if (!opened && m_host.printAndExit()) platform::deliverCommand(this, shell_command::kAppExit, false);
}

bool CMainFrame::OpenAddressInDocument(const QString& address) {
  if (!m_host.SaveModified()) return false;
  const bool wasModified = m_host.IsModified();
  m_host.SetModified(false);
  if (m_host.OnOpenDocument(address)) {
    m_host.InitialUpdateFrame();
    return true;
  }
  if (m_host.IsModified())
    m_host.OnNewDocument();
  else
    m_host.SetModified(wasModified);
  return false;
}

void CMainFrame::OpenMergeFile(const QString& path) {
  if (!m_host.SaveModified()) return;
  m_host.SetModified(false);
  if (!m_host.OnOpenDocument(path)) return;
  const QString title = stringOf(kUntitled);
  if (CPDFBook* b = book()) {
    b->SetModified(true);
    b->SetTitle(title);
  }
  m_host.MarkUntitled();
  m_host.SetModified(true);
  m_host.SetTitle(title);
  m_host.InitialUpdateFrame();
}

}  // namespace velto::app
