// What the frame does with the book's notifications, and the page box, page-count label and zoom box they refresh.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/annotation_property_bar.h"
#include "app/shell/frame/annotation_toolbar.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/frame/frame_links.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/page_box/page_text.h"
#include "app/shell/page_box/toolbar_controls.h"
#include "app/shell/panes/annotations/annotation_tool_bar.h"
#include "app/shell/panes/bookmarks/bookmark_view.h"
#include "app/shell/panes/search/search_view.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/skin_tools/skinned_tool.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/cursor/wait_cursor.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

// String-table id of the title that OpenMergeFile gives to the book and the document.
constexpr int kUntitled = 2904;

QString stringOf(int id) {
  QString text;
  toolkit::CExtResourceManager::Get().LoadString(text, id);
  return text;
}

// Null and closed books count alike, so callers can pass book() without a check of their own.
bool isOpen(const CPDFBook* book) { return book != nullptr && book->IsOpen(); }

bool isHttpAddress(const QString& target) {
  return target.startsWith("http://", Qt::CaseInsensitive) || target.startsWith("https://", Qt::CaseInsensitive);
}

}  // namespace

// Returns 0 while no view is set, leaving the code unhandled, and 1 otherwise, even for codes the
// switch does not know. The cases and the helpers they call may therefore use view_ without
// testing it first.
std::int64_t CMainFrame::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (view_ == nullptr) return 0;
  // What changed in the book shows on the menus and buttons once this event is done.
  toolkit::g_CmdManager().RequestUpdate(this);
  // The side panes and the property bar see every code, and see it before the frame acts on it.
  // The bookmark and search panes get theirs from their own cases below.
  if (sidePanes_) sidePanes_->OnBookNotify(code, arg);
  if (propertyBar_ != nullptr) propertyBar_->OnBookNotify(code, arg);
  switch (code) {
    case BookNotification::kCurrentPage:
    case BookNotification::kVisibleRange:
      RefreshPageBox();
      break;
    case BookNotification::kDownload:
      if (arg.number() == download_state::kComplete) {
        BindPanes(book());
        // A document that has arrived whole may now be saved: the skin's Save button follows.
        UpdateSkinTitle(book());
        SetStatusText(QString());
      }
      break;
    // The argument may carry no text; the status line then keeps what it shows.
    case BookNotification::kDownloadProgress:
      if (const QString* text = arg.object<QString>()) SetStatusText(*text);
      break;
    case BookNotification::kDocumentShown:
      if (isOpen(book())) {
        BindPanes(book());
        UpdateAnnotationButtons(true);
      }
      break;
    case BookNotification::kAnnotsChanged:
      // Who wrote the annotations changes only as annotations come, go or change.
      if (arg.reason() == notify_reason::kAdded || arg.reason() == notify_reason::kDeleted ||
          arg.reason() == notify_reason::kPropertiesChanged)
        UpdateAnnotationButtons(false);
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
        // The page is handed over before AttachBook, so that it is in place when the view lays the
        // book out. Zero or less leaves the host's start page as it was.
        if (arg.number() > 0) host_.setStartPage(static_cast<int>(arg.number()));
        view_->AttachBook();
        host_.SetPathName(b->GetFilePath());
      }
      break;
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      ClearPageBox();
      // No relayout follows a failed open, so nothing else would take the closed document's zoom off the box.
      RefreshZoomBox();
      BindPanes(nullptr);
      if (view_ != nullptr) view_->EndMediaPlayers();
      // The closed document's talk server goes from the tool bar with it.
      if (toolBar_ != nullptr && book() != nullptr) UpdateTalkServerButton(*toolBar_, book()->GetTalkClient());
      break;
    case BookNotification::kFullscreenStarting:
      hide();
      // A frame not shown yet, as after "/f", has no placement of its own to keep: the one
      // LoadStoredState read must survive for the first show.
      if (m_shownOnce) m_storedPlacement = WindowPlacement::of(*this);
      break;
    case BookNotification::kFullscreenEnding:
      BindPanes(book());
      // LoadStoredState skips the bar layout when the program starts in full screen, so it is read
      // here, before ShowAfterCreate first shows the frame. With a skin still to be applied the
      // normal layout stays unread.
      if (!m_shownOnce && !host_.applySkinAtStart()) SaveOrLoadBarState(kLayoutNormal, false);
      ShowAfterCreate();
      if (CPDFBook* b = book()) host_.SetTitle(b->GetDisplayTitle());
      break;
    case BookNotification::kPagesEdited:
      OnPagesEdited(arg);
      break;
    case BookNotification::kBookmarksChanged:
      if (bookmarkPane_) bookmarkPane_->OnBookNotify(code, arg);
      break;
    case BookNotification::kSearchResize:
      if (searchPane_) searchPane_->OnBookNotify(code, arg);
      break;
    default:
      break;
  }
  return 1;
}

// The talk server button is brought up to date only when a document is shown; the reviewer menu is
// refilled on both paths, provided the book has an annotation manager.
void CMainFrame::UpdateAnnotationButtons(bool documentShown) {
  CPDFBook* b = book();
  if (b == nullptr || toolBar_ == nullptr) return;
  if (documentShown) UpdateTalkServerButton(*toolBar_, b->GetTalkClient());
  // The menu bar's Annotations menu names the reviewers each time it opens.
  if (CVeltoAnnotManager* manager = b->GetAnnotManager())
    FillReviewerButtonMenu(*toolBar_, profile(), *manager, b->GetTalkClient());
}

// Null unbinds the panes. The book is remembered first, because BindBookmarkPane reads panesBook_,
// and so do the bookmark and search panes when they are made later, on first use.
void CMainFrame::BindPanes(CPDFBook* book) {
  panesBook_ = book;
  if (sidePanes_) {
    sidePanes_->setPageWindowCommands(sorvikView_ ? &sorvikView_->commandTarget() : nullptr);
    sidePanes_->Bind(book);
  }
  if (searchPane_) searchPane_->SetBookView(book);
  if (bookmarkPane_) BindBookmarkPane();
}

// Needs an existing bookmarkPane_. BindPanes calls it for a pane already made, MakeBookmarkPane
// for one made after the book was bound. Refresh comes last, once book and commands are set.
void CMainFrame::BindBookmarkPane() {
  bookmarkPane_->setBook(panesBook_);
  bookmarkPane_->setPageWindowCommands(sorvikView_ ? &sorvikView_->commandTarget() : nullptr);
  bookmarkPane_->Refresh();
}

void CMainFrame::OnFindNotFound() {
  QString text = stringOf(frame_text::kFindNothing), caption = stringOf(frame_text::kFindNothingCaption);
  QMessageBox::information(this, caption, text, QMessageBox::Ok);
}

void CMainFrame::ClearPageBox() {
  if (pageBox_) pageBox_->clear();
  if (pageCount_) pageCount_->setText(QString());
}

// The sample is the text the page box must have room for, so its width does not depend on the
// current page alone.
void CMainFrame::RefillPageBox(const QString& sample) {
  CPDFBook* b = book();
  if (!isOpen(b) || !pageBox_) return;
  FillPageBox(*pageBox_, *b);
  bool resized = ResizeIfNeeded(*pageBox_, MeasurePageBox(*pageBox_, sample));
  // The non-short-circuit |= matters: the label must be measured and resized even when the page
  // box has already changed.
  resized |= ResizeIfNeeded(*pageCount_, MeasurePageCountLabel(*b, *pageCount_));
  pageCount_->setText(PagePositionText(*b));
  if (resized) toolBar_->updateGeometry();
  RefreshPageBox();
}

void CMainFrame::OnBookShown() {
  // The layers of the page view take their commands only while a book is attached: their menus show from now on.
  HideMissingCommands();
  SetStatusText(QString());
  FocusView();
  RefillPageBox("9999 ");
  if (CPDFBook* b = book(); b != nullptr) ShowSkinnedTitle(b);
  if (host_.printAndExit()) ExitAfterPrint();
}

// Without an open book the print command is skipped, but the program still exits.
void CMainFrame::ExitAfterPrint() {
  if (isOpen(book())) platform::deliverCommand(this, shell_command::kFilePrint, true);
  platform::deliverCommand(this, shell_command::kAppExit, false);
}

void CMainFrame::OnPagesEdited(const NotifyArg& arg) {
  SetStatusText(QString());
  FocusView();
  view_->RelayoutKeepPage();
  if (arg.number() > 0) RefillPageBox("9999");
  BindPanes(book());
}

void CMainFrame::RefreshPageBox() {
  CPDFBook* b = book();
  if (b == nullptr || !pageBox_) return;
  const int page = b->Navigation().CurrentPage();
  // Pages count from 1 and items from 0, so page 5 selects item 4. A page beyond the filled list,
  // possible before the box is refilled, leaves the selection alone.
  if (page > 0 && pageBox_->count() >= page) {
    pageBox_->SelectItem(page - 1);
    pageBox_->repaint();
    // Without page labels the text RefillPageBox wrote stays as it is.
    if (HasPageLabels(*b)) {
      pageCount_->setText(PagePositionText(*b));
      pageCount_->repaint();
    }
  }
  RefreshSkinPageBox();
}

void CMainFrame::OnGoToPage() {
  if (!pageBox_ || view_ == nullptr) return;
  int page = 0;
  if (m_pSkinTool) {
    // The skin's page field: "5", "5 / 12", "v (5/12)".
    const QString text = trimLeadingBlanks(m_pSkinTool->pageBoxText());
    if (text.isEmpty()) {
      RefreshPageBox();
      return;
    }
    // The skin's field has no selected item to go by, so the page comes from its text.
    page = ParsePageFromLabelText(*pageBox_, text);
  } else if (page = pageBox_->SelectedIndex() + 1; page <= 0) {
    const QString text = trimLeadingBlanks(pageBox_->currentText());
    if (text.isEmpty()) {
      RefreshPageBox();
      return;
    }
    page = ParsePageFromBox(text, *pageBox_);
  }
  // The parsed page is passed on unchecked, since the book clamps it.
  view_->TurnToPage(page);
  FocusView();
}

void CMainFrame::OnApplyZoomBox() {
  if (view_ == nullptr || !zoomBox_) return;
  // From "150 %" the zoom asked for is 150.
  view_->ApplyZoom(leadingNumber(trimLeadingBlanks(zoomBox_->text())));
  FocusView();
}

void CMainFrame::RefreshZoomBox() {
  if (view_ == nullptr || !zoomBox_) return;
  const CPDFBook* b = book();
  zoomBox_->setText(ZoomText(isOpen(b) ? b->GetZoomPercent() : 0));
  zoomBox_->repaint();
}

void CMainFrame::OnDelayedOpen() {
  velto::toolkit::WaitCursor wait;
  const QString target = host_.openTarget();
  bool opened = false;
  if (isHttpAddress(target)) {
    opened = OpenAddressInDocument(target);
  } else if (!target.isEmpty()) {
    // Cleared before opening, because ShowAfterCreate runs again after full screen and would post
    // another open for a target still set.
    host_.setOpenTarget(QString());
    opened = host_.OpenDocumentFile(target);
  } else if (const QString merge = host_.mergeFile(); !merge.isEmpty()) {
    // Taken once: leaving full screen or switching the look must not open it again over the current document.
    host_.setMergeFile(QString());
    OpenMergeFile(merge);
    opened = isOpen(book());
  }
  // A print run ends whether or not there was something to print; an open book ends it through code 512.
  if (!opened && host_.printAndExit()) platform::deliverCommand(this, shell_command::kAppExit, false);
}

// False means the user cancelled, with the document untouched, or the address could not be opened.
bool CMainFrame::OpenAddressInDocument(const QString& address) {
  if (!host_.SaveModified()) return false;
  const bool wasModified = host_.IsModified();
  host_.SetModified(false);
  if (host_.OnOpenDocument(address)) {
    host_.InitialUpdateFrame();
    return true;
  }
  // The flag was cleared before the attempt, so finding it set means the failed open had already
  // changed the document, which is then emptied. Otherwise the old content is intact and gets its
  // earlier flag back.
  if (host_.IsModified())
    host_.OnNewDocument();
  else
    host_.SetModified(wasModified);
  return false;
}

// The merged file becomes an untitled, modified document: Save asks for a name and closing asks
// about the changes. The flags are set after the open, and the view is updated last, once title
// and state are final.
void CMainFrame::OpenMergeFile(const QString& path) {
  if (!host_.SaveModified()) return;
  host_.SetModified(false);
  if (!host_.OnOpenDocument(path)) return;
  const QString title = stringOf(kUntitled);
  if (CPDFBook* b = book()) {
    b->SetModified(true);
    b->SetTitle(title);
  }
  host_.MarkUntitled();
  host_.SetModified(true);
  host_.SetTitle(title);
  host_.InitialUpdateFrame();
}

}  // namespace velto::app
