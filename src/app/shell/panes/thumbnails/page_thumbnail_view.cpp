/*
 * Shows the page thumbnails of a book with a size and page menu, and carries out page edits on the
 * pages selected there. Menu choices go through the command table filled in the constructor, whose
 * update handlers also decide what is enabled. An edit checks CanEditPages, announces itself with
 * BeginPageEdit, changes the pages through the book's PageEdits and, if something changed, closes
 * with EndPageEdit, which marks the book modified and moves to a page. Page numbers count from 1
 * and shift as pages come and go, so the edits either work from the highest page down or follow
 * pages by object number.
 */
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "app/shell/panes/texts/pane_texts.h"
#include "app/shell/panes/thumbnails/print_page_ranges.h"
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"
#include "app/shell/program/shell_strings.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

namespace velto::app {

// Builds no widgets: until Create has run m_list is null, which is why the methods test it. The
// commands can be registered already because their handlers look at the members only when called.
CPageThumbnailView::CPageThumbnailView(QWidget* parent, bool floating)
    : CExtResizableDialog(parent), m_floating(floating) {
  RegisterCommands();
}

CPageThumbnailView::~CPageThumbnailView() { m_book = nullptr; }

bool CPageThumbnailView::Create() {
  // A second call changes nothing, so the list and its selection survive it.
  if (m_list) return true;
  setWindowTitle(PaneText(pane_text::kThumbnailsTitle));
  // A docked pane is a plain child of its column; a floating one a tool window of its own.
  setWindowFlags(m_floating ? Qt::Tool : Qt::Widget);
  resize(240, 400);
  m_option = new QToolButton(this);
  m_option->setText(PaneText(kOptionText, "Option"));
  m_option->setIcon(QIcon::fromTheme(QStringLiteral("configure")));
  m_option->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_option->setPopupMode(QToolButton::InstantPopup);
  m_optionMenu = new QMenu(m_option);
  // Filled anew at each opening, so the entries' enabled state fits the selection and the book of
  // that moment.
  connect(m_optionMenu, &QMenu::aboutToShow, this, [this] { FillSizeMenu(*m_optionMenu); });
  m_option->setMenu(m_optionMenu);
  // The drop-down arrow sits in the button's corner; room for it keeps it off the text.
  m_option->resize(m_option->sizeHint().width() + style()->pixelMetric(QStyle::PM_MenuButtonIndicator),
                   m_option->sizeHint().height());
  m_option->move(0, 0);
  AnchorWindow(m_option, {0, 0});

  // Below a band as high as the option button and a small gap.
  const int top = m_option->height() + 9;
  m_list = new CThumbnailListCtrl(this);
  m_list->setGeometry(0, top, width(), height() - top);
  AnchorWindow(m_list, {0, 0}, {100, 100});
  ShowSizeGrip(true);
  // Only a floating window keeps a placement of its own; a docked one is sized by its column.
  if (m_floating) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  return true;
}

// Hands the list the book stored by setBook, so setBook has to come first; null is passed on as
// well.
void CPageThumbnailView::SetBookView() {
  if (m_list) m_list->SetBook(m_book);
}

void CPageThumbnailView::UpdateList(int page) {
  if (m_book && m_list) m_list->DrawThumbnails(page);
}

void CPageThumbnailView::OnThumbnailNotice(std::int64_t page) {
  // Zero or less means no single page, so the visible ones are redrawn. A number above INT_MAX
  // matches neither branch and is dropped rather than cut down to a wrong page.
  if (page <= 0)
    UpdateList(CThumbnailListCtrl::kAllVisible);
  else if (page <= INT_MAX)
    UpdateList(static_cast<int>(page));
}

void CPageThumbnailView::OnCurrentPageChanged() {
  if (m_list) m_list->TrackCurrentPage();
}

std::int64_t CPageThumbnailView::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (code == BookNotification::kMovePagesBefore) MovePagesBefore(static_cast<int>(arg.number()));
  return 1;
}

//----- Page edits

bool CPageThumbnailView::CanEditPages() const {
  // The view is part of the test because BeginPageEdit and EndPageEdit use it without checking.
  return m_book && m_book->IsOpen() && m_book->CanModify() && m_book->GetView();
}

// Gives the selected pages, or the current page when the selection is not asked for or there is no
// list. The result is ascending without duplicates: a selection of 5, 2, 5 becomes 2, 5. Callers
// depend on that for front(), for walking backwards and for the binary search in MovePagesBefore.
// An empty selection gives an empty result, not the current page.
std::vector<int> CPageThumbnailView::TargetPages(bool useSelection) const {
  std::vector<int> pages;
  if (useSelection && m_list) {
    pages = m_list->selection();
  } else if (m_book) {
    pages.push_back(m_book->Navigation().CurrentPage());
  }
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

// Sent before the first change to the pages, while the old numbering still holds.
void CPageThumbnailView::BeginPageEdit() { m_book->GetView()->SendNotify(BookNotification::kPagesEditing, 0); }

// Call this only after a change succeeded, as it marks the book modified whatever happened.
void CPageThumbnailView::EndPageEdit(int goToPage) {
  m_book->SetModified(true);
  m_book->GetView()->SendNotify(BookNotification::kPagesEdited, 1);
  // The target may lie past the end after a deletion, so it is held within the new page count; the
  // inner max keeps the upper bound at 1 or more, as std::clamp needs.
  m_book->Navigation().GoToPage(std::clamp(goToPage, 1, std::max(1, m_book->GetPageCount())), true);
}

void CPageThumbnailView::InsertBlankPage(bool useSelection) {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const std::vector<int> pages = TargetPages(useSelection);
  if (pages.empty()) return;
  // With several pages selected the lowest one counts; the view then moves to the page after it.
  const int page = pages.front();
  if (m_book->PageEdits().InsertBlankPage(page) > 0) EndPageEdit(page + 1);
}

void CPageThumbnailView::DeletePages(bool useSelection) {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const std::vector<int> pages = TargetPages(useSelection);
  int current = m_book->Navigation().CurrentPage();
  bool changed = false;
  // Deletes from the highest page down, so the numbers still to come stay right. A page that
  // cannot be deleted is skipped and the rest go on.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    if (m_book->PageEdits().DeletePage(*it) <= 0) continue;
    changed = true;
    // Each page removed in front of the current one moves it up by one. With five pages, 2 and 5
    // selected and page 5 current, deleting 5 leaves `current` at 5 and deleting 2 makes it 4;
    // EndPageEdit then limits that to 3, the last page left.
    if (*it < current) --current;
  }
  if (changed) EndPageEdit(current);
}

void CPageThumbnailView::DuplicatePages(bool useSelection) {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const std::vector<int> pages = TargetPages(useSelection);
  const int current = m_book->Navigation().CurrentPage();
  bool changed = false;
  // Highest page first, so a new copy does not shift the pages still to be copied. The call stands
  // on the right of |=, which does not short-circuit, so every page is tried even after one has
  // succeeded.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) changed |= m_book->PageEdits().CopyPage(*it, *it) > 0;
  if (changed) EndPageEdit(current + 1);
}

// The angle is in degrees, positive to the right. Rotation leaves the numbering alone, so the
// current page stays where it is.
void CPageThumbnailView::RotatePages(bool useSelection, int delta) {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const std::vector<int> pages = TargetPages(useSelection);
  const int current = m_book->Navigation().CurrentPage();
  bool changed = false;
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) changed |= m_book->PageEdits().RotatePage(*it, delta) > 0;
  if (changed) EndPageEdit(current);
}

void CPageThumbnailView::RotatePagesRight(bool useSelection) { RotatePages(useSelection, 90); }

void CPageThumbnailView::RotatePagesLeft(bool useSelection) { RotatePages(useSelection, -90); }

void CPageThumbnailView::SwapPages() {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const std::vector<int> pages = TargetPages(true);
  if (pages.size() != 2) return;
  // TargetPages sorts, so a is always the lower page.
  const int a = pages[0];
  const int b = pages[1];
  const int current = m_book->Navigation().CurrentPage();
  bool changed = false;
  // MovePage puts a page behind the one given second. To swap 2 and 5 of five pages, 5 goes behind
  // 2, giving 1 2 5 3 4, then 2 goes behind position 5, giving 1 5 3 4 2. For neighbours the
  // second move alone is enough, so the first is left out.
  if (b > a + 1) changed |= m_book->PageEdits().MovePage(b, a) > 0;
  changed |= m_book->PageEdits().MovePage(a, b) > 0;
  if (changed) EndPageEdit(current);
}

void CPageThumbnailView::MovePagesBefore(int n) {
  if (!CanEditPages()) return;
  const std::vector<int> pages = TargetPages(true);
  if (pages.empty()) return;
  BeginPageEdit();
  PDFDoc* doc = m_book->GetPDFDoc();
  // Gives the object number of a page, or 0 for a page outside the book. Object numbers stay with
  // their pages while page numbers change with each move. The book is locked just for the lookup,
  // not across the moves.
  const auto objectOf = [&](int page) {
    m_book->Lock();
    const int number = page >= 1 && page <= m_book->GetPageCount() ? doc->getCatalog()->getPageRef(page).num : 0;
    m_book->Unlock();
    return number;
  };
  // Remembered before anything moves, so that the same page can be shown again afterwards under
  // its new number.
  const int shown = objectOf(m_book->Navigation().SpreadStart());
  // The pages go, in their order, in front of the first page from n on that is not moved itself (or to the end).
  int anchorPage = std::max(n, 1);
  while (std::binary_search(pages.begin(), pages.end(), anchorPage)) ++anchorPage;
  // Becomes 0 when the search ran past the last page, which stands for the end of the book. With
  // pages 2 and 4 selected and n = 4, page 4 is skipped and page 5 is the anchor.
  const int anchor = objectOf(anchorPage);
  std::vector<int> moving;
  for (const int page : pages) moving.push_back(objectOf(page));
  bool changed = false;
  for (const int object : moving) {
    // Both positions are looked up again for every page, since the previous move may have shifted
    // them. Placing each page directly in front of the fixed anchor keeps the selected pages in
    // their order. Without an anchor, `before` is one past the last page, so the page goes behind
    // the last.
    const int from = m_book->PageEdits().FindPageByObjNum(object);
    const int before = anchor ? m_book->PageEdits().FindPageByObjNum(anchor) : m_book->GetPageCount() + 1;
    if (from < 1 || before < 1) continue;
    changed |= m_book->PageEdits().MovePage(from, before - 1) > 0;
  }
  if (!changed) return;
  const int page = m_book->PageEdits().FindPageByObjNum(shown);
  EndPageEdit(page > 0 ? page : 1);
}

void CPageThumbnailView::ExportPages() {
  if (!m_book || !m_book->IsOpen() || !m_book->GetView() || !m_list || m_list->selection().empty()) return;
  std::vector<int> pairs;
  // The runs are flattened to first and last pages in turn: runs 1-3 and 7-7 become 1, 3, 7, 7.
  for (const auto& [first, last] : PageRuns(m_list->selection())) {
    pairs.push_back(first);
    pairs.push_back(last);
  }
  // A set askExportPath replaces the dialog. An empty path means cancelled, and nothing is
  // written.
  const QString path = askExportPath ? askExportPath() : AskExportPath();
  if (path.isEmpty()) return;
  m_book->PageEdits().ExportPages(path, pairs);
}

QString CPageThumbnailView::AskExportPath() {
  // The extension goes on before the dialog asks whether to replace a file, so that the file replaced is the one
  // asked about.
  QFileDialog dialog(this, ShellString(shell_string::kExportPagesTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.setNameFilter(ShellString(shell_string::kPagesFileFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void CPageThumbnailView::ImportPages() {
  if (!CanEditPages()) return;
  BeginPageEdit();
  const QString path = askImportPath
                           ? askImportPath()
                           : QFileDialog::getOpenFileName(this, ShellString(shell_string::kImportPagesTitle), QString(),
                                                          ShellString(shell_string::kPagesFileFilter));
  if (path.isEmpty()) return;
  // A single selected page is the place to import at; with none or several selected the current
  // page is used instead.
  const int page =
      m_list && m_list->selection().size() == 1 ? m_list->selection().front() : m_book->Navigation().CurrentPage();
  if (m_book->PageEdits().ImportPages(path, page) > 0) EndPageEdit(page + 1);
}

void CPageThumbnailView::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // A pane in the side column takes whatever size the column gives it.
  if (!m_floating) setMinimumSize(0, 0);
  // While hidden the pane heard nothing of page changes; it catches up as it appears.
  if (m_list && m_book) {
    m_list->RecalcLayout();
    m_list->TrackCurrentPage();
    m_list->viewport()->update();
  }
}

void CPageThumbnailView::OnEnlarge() {
  if (m_list) m_list->SetThumbSize(m_list->thumbSize() + kSizeStep);
}

void CPageThumbnailView::OnReduce() {
  if (m_list) m_list->SetThumbSize(m_list->thumbSize() - kSizeStep);
}

void CPageThumbnailView::PrintSelectedPages() {
  if (!m_list || !m_book) return;
  // Stored before the print command is posted, so the ranges are in place by the time the frame
  // handles it.
  thePrintPageRanges() = PageRuns(m_list->selection());
  if (CPDFBookView* view = m_book->GetView())
    if (BookWindow* window = view->GetWindow()) window->postFrameCommand(thumbnail_command::kFilePrint);
}

void CPageThumbnailView::RegisterCommands() {
  m_commands.on(thumbnail_command::kEnlarge, [this](platform::CommandId) { OnEnlarge(); });
  m_commands.on(thumbnail_command::kReduce, [this](platform::CommandId) { OnReduce(); });
  m_commands.on(thumbnail_command::kPrintSelected, [this](platform::CommandId) { PrintSelectedPages(); });
  namespace cmd = thumbnail_command;
  m_commands.on(cmd::kInsertBlankPage, [this](platform::CommandId) { InsertBlankPage(true); });
  m_commands.on(cmd::kDeletePages, [this](platform::CommandId) { DeletePages(true); });
  m_commands.on(cmd::kExportPages, [this](platform::CommandId) { ExportPages(); });
  m_commands.on(cmd::kImportPages, [this](platform::CommandId) { ImportPages(); });
  m_commands.on(cmd::kDuplicatePages, [this](platform::CommandId) { DuplicatePages(true); });
  m_commands.on(cmd::kSwapPages, [this](platform::CommandId) { SwapPages(); });
  m_commands.on(cmd::kRotateRight, [this](platform::CommandId) { RotatePagesRight(true); });
  m_commands.on(cmd::kRotateLeft, [this](platform::CommandId) { RotatePagesLeft(true); });
  // These helpers read the list and the book at each update and give 0 or false when either is
  // absent, so the handlers below need no null checks of their own for them.
  const auto selected = [this] { return m_list ? m_list->selection().size() : std::size_t{0}; };
  const auto editable = [this] { return m_book && m_book->IsOpen() && m_book->CanModify(); };
  const auto pageCount = [this] { return m_book ? m_book->GetPageCount() : 0; };
  m_commands.onUpdate(cmd::kInsertBlankPage,
                      [=](platform::CommandUpdate& u) { u.enable(editable() && selected() == 1); });
  // The last page of a book cannot be deleted from here, hence more than one page.
  m_commands.onUpdate(cmd::kDeletePages,
                      [=](platform::CommandUpdate& u) { u.enable(editable() && pageCount() > 1 && selected() > 0); });
  m_commands.onUpdate(cmd::kExportPages, [=, this](platform::CommandUpdate& u) {
    u.enable(m_book && m_book->IsOpen() && m_book->CanCopy() && selected() > 0);
  });
  m_commands.onUpdate(cmd::kImportPages, [=](platform::CommandUpdate& u) { u.enable(editable()); });
  for (const int command : {cmd::kDuplicatePages, cmd::kRotateRight, cmd::kRotateLeft}) {
    m_commands.onUpdate(command,
                        [=](platform::CommandUpdate& u) { u.enable(editable() && pageCount() > 0 && selected() > 0); });
  }
  // Exactly two, the same condition that SwapPages checks for itself.
  m_commands.onUpdate(cmd::kSwapPages,
                      [=](platform::CommandUpdate& u) { u.enable(editable() && pageCount() > 1 && selected() == 2); });
  m_commands.onUpdate(thumbnail_command::kEnlarge, [this](platform::CommandUpdate& update) {
    update.enable(m_list && m_list->thumbSize() < CThumbnailListCtrl::kMaxSize);
  });
  m_commands.onUpdate(thumbnail_command::kReduce, [this](platform::CommandUpdate& update) {
    update.enable(m_list && m_list->thumbSize() > CThumbnailListCtrl::kMinSize);
  });
  m_commands.onUpdate(thumbnail_command::kPrintSelected, [this](platform::CommandUpdate& update) {
    update.enable(m_book && m_book->IsOpen() && m_book->CanPrint() && m_list && !m_list->selection().empty());
  });
}

// Serves both the option button and the context menu. Clearing first keeps entries from piling up,
// as the button's menu is filled again at each opening.
void CPageThumbnailView::FillSizeMenu(QMenu& menu) {
  menu.clear();
  const auto add = [&](const QString& text, int command) {
    QAction* action = menu.addAction(text, this, [this, command] { m_commands.runCommand(command); });
    // The state is asked once while filling and does not follow later changes, so the menu has to
    // be filled right before it is shown.
    platform::CommandUpdate update(command);
    m_commands.updateCommand(update);
    action->setEnabled(update.enabled());
  };
  add(PaneMenuText(thumbnail_command::kSizeMenu, thumbnail_command::kEnlarge, "En&large Thumbnails"),
      thumbnail_command::kEnlarge);
  add(PaneMenuText(thumbnail_command::kSizeMenu, thumbnail_command::kReduce, "&Reduce Thumbnails"),
      thumbnail_command::kReduce);
  namespace cmd = thumbnail_command;
  struct Item {
    int command;
    const char* english;
  };
  static constexpr Item kPageItems[] = {
      {cmd::kInsertBlankPage, "&Insert Blank Page"},
      {cmd::kDeletePages, "&Delete Pages"},
      {cmd::kDuplicatePages, "D&uplicate Pages"},
      {cmd::kSwapPages, "&Swap Pages"},
      {cmd::kRotateRight, "Rotate Ri&ght"},
      {cmd::kRotateLeft, "Rotate Le&ft"},
      {0, nullptr},
      {cmd::kExportPages, "&Export Pages..."},
      {cmd::kImportPages, "I&mport Pages..."},
      {cmd::kPrintSelected, "&Print Selected Pages..."},
  };
  menu.addSeparator();
  for (const Item& item : kPageItems) {
    // An entry without English text stands for a separator.
    if (!item.english) {
      menu.addSeparator();
      continue;
    }
    add(PaneMenuText(cmd::kSizeMenu, item.command, item.english), item.command);
  }
}

void CPageThumbnailView::contextMenuEvent(QContextMenuEvent* event) {
  // Clicks outside the list, such as on the band with the option button, go to the base class.
  if (!m_list || !m_list->geometry().contains(event->pos())) {
    CExtResizableDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  FillSizeMenu(menu);
  menu.exec(event->globalPos());
}

void CPageThumbnailView::closeEvent(QCloseEvent* event) {
  // Closing only hides the pane, so its list, book and selection are still there when it is shown
  // again.
  event->ignore();
  hide();
}

}  // namespace velto::app
