/*
 * Runs the bookmark pane, whose list shows the tag manager's bookmarks through the model. A change
 * is written to two places, the manager's tag and the PDF's own bookmark list, which are matched
 * by page number; then the modified flags are set and a notification is posted to the book's view.
 * Adding and deleting also rebuild the rows, which must happen before a row is looked up. Menu
 * commands go to the page window first, and editing falls back to the pane. While the pane is
 * hidden, a refresh only marks the rows stale, and they are rebuilt when it is shown.
 */
#include "app/shell/panes/bookmarks/bookmark_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/shell/panes/bookmarks/bookmark_color.h"
#include "app/shell/panes/bookmarks/bookmark_row_painter.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/tags/book_tags.h"
#include "platform/command/command_router.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/window/toolkit_message.h"

using velto::app::PaneMenuText;
using velto::app::PaneText;

namespace {

// The colour popup reports its result as a named message, not a signal; event() compares against
// this name.
constexpr const char* kColorChosenMessage = "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally";

// String ids of the pane.
constexpr int kPaneTitle = 2630;
constexpr int kAutomatic = 2631;
constexpr int kTitleColumn = 2632;
constexpr int kPageColumn = 2633;
// AddBookmark replaces the %d as plain text, so a translation has to keep it.
constexpr int kNewTitle = 2634;  // "Page %d"
constexpr int kAddButton = 2635;
constexpr int kDeleteButton = 2636;
constexpr int kOptionButton = 2637;
constexpr int kDeleteCaption = 2639;
constexpr int kDeleteQuestion = 2640;

// No is the default button, so pressing Enter keeps the bookmarks.
bool AskDeleteByMessageBox(QWidget* parent) {
  return QMessageBox::information(parent, PaneText(kDeleteCaption, "Deleting Bookmarks"),
                                  PaneText(kDeleteQuestion, "Do you want to delete selected bookmarks?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

CBookmarkView::CBookmarkView(QWidget* parent) : QWidget(parent), askDelete_(AskDeleteByMessageBox) {
  buildControls();
  // The model asks the first handler before it offers an editor and again before it stores a
  // title, so a book closed in between refuses the edit.
  model_.setRenaming([this] { return hasOpenBook() && canAnnotate() && hasPageWindow(); },
                     [this](CPageViewInfo& tag, const QString& title) { return RenameBookmark(tag, title); });
  updateButtons();
}

void CBookmarkView::buildControls() {
  setWindowTitle(PaneText(kPaneTitle, "Bookmarks"));
  color_ = new velto::toolkit::CExtColorButton(this);
  color_->SetColor(NextBookmarkColor());
  // The popup's message carries this id back, and OnColorChosen ignores ids it does not know.
  color_->m_nMenuNotifyID = kColorButton;
  color_->m_sBtnTextColorDefault = PaneText(kAutomatic, "Automatic");
  connect(color_, &QAbstractButton::clicked, this, [this] { TakeNextColor(); });
  // Buttons as wide as their texts, so that all four fit the pane column in either language.
  const auto button = [this](const QString& icon, const QString& text) {
    auto* made = new QToolButton(this);
    made->setIcon(QIcon::fromTheme(icon));
    made->setText(text);
    made->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return made;
  };
  add_ = button(QStringLiteral("bookmark-new"), PaneText(kAddButton, "Add"));
  delete_ = button(QStringLiteral("edit-delete"), PaneText(kDeleteButton, "Delete"));
  option_ = button(QStringLiteral("configure"), PaneText(kOptionButton, "Option"));
  option_->setPopupMode(QToolButton::InstantPopup);
  // The drop-down arrow sits in the button's corner; room for it keeps it off the text.
  option_->setMinimumWidth(option_->sizeHint().width() + style()->pixelMetric(QStyle::PM_MenuButtonIndicator));
  connect(add_, &QToolButton::clicked, this, [this] { AddBookmark(); });
  connect(delete_, &QToolButton::clicked, this, [this] { DeleteSelected(); });

  options_ = new QMenu(option_);
  const struct {
    int command;
    const char* text;
  } items[] = {{bookmark_command::kShowAll, "&Show All"},
               {bookmark_command::kHideAll, "&Hide All"},
               {bookmark_command::kExport, "&Export Bookmarks..."},
               {bookmark_command::kImport, "&Import Bookmarks..."},
               {bookmark_command::kEditBookmark, "&Edit Bookmark"}};
  for (const auto& item : items) {
    QAction* action = options_->addAction(PaneMenuText(bookmark_command::kMenu, item.command, item.text));
    // updateMenu reads the command back from here; the separator carries no data and so reads as
    // 0.
    action->setData(item.command);
    connect(action, &QAction::triggered, this, [this, command = item.command] { runMenuCommand(command); });
    if (item.command == bookmark_command::kImport) options_->addSeparator();
  }
  connect(options_, &QMenu::aboutToShow, this, [this] { updateMenu(); });
  option_->setMenu(options_);

  list_ = new QTableView(this);
  list_->setModel(&model_);
  // The view does not take ownership of a delegate, so the list is also made its parent.
  list_->setItemDelegate(new BookmarkRowPainter(list_));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // No click or key opens an editor by itself: a single click goes to the page, and editing starts
  // only through edit() in insertBookmark and EditSelected.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The height follows the font with 6 pixels to spare: a 16-pixel font gives 22-pixel rows.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  // The title takes what the page number leaves, so the narrow pane column needs no scrolling.
  list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  list_->setColumnWidth(1, list_->fontMetrics().horizontalAdvance(QStringLiteral(" 99999 ")) + 8);
  model_.setHeaders(PaneText(kTitleColumn, "Title"), PaneText(kPageColumn, "Page"));
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so it is mapped from the viewport
  // and not from the list.
  connect(list_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    updateMenu();
    options_->exec(list_->viewport()->mapToGlobal(at));
  });
  // A double click sends clicked first, so it goes to the page, which takes the focus, and then
  // EditSelected brings the focus back to the list.
  connect(list_, &QTableView::clicked, this, [this] { GoToSelected(); });
  connect(list_, &QTableView::doubleClicked, this, [this] { EditSelected(); });

  buttonRow_ = new QHBoxLayout;
  buttonRow_->addWidget(color_);
  buttonRow_->addWidget(add_);
  buttonRow_->addWidget(delete_);
  buttonRow_->addWidget(option_);
  buttonRow_->addStretch(1);
  overflowRow_ = new QHBoxLayout;
  overflowRow_->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttonRow_);
  layout->addLayout(overflowRow_);
  layout->addWidget(list_, 1);
}

void CBookmarkView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOptionButton();
}

void CBookmarkView::placeOptionButton() {
  // The pane column gives the pane its width whatever the pane asks for, and a column narrower than the four buttons
  // would cut the last one off at its edge: the Option button then takes a row of its own, text and arrow whole.
  const bool inFirstRow = buttonRow_->indexOf(option_) >= 0;
  // The spacing can be reported as negative when the style decides it for each pair of widgets;
  // that must not shrink the sum. When the button is in the second row, its width and one gap are
  // added, so both states compare the same total and the button does not flip back and forth. If
  // the other three need 200, the gap is 6 and Option needs 70, the total is 276 either way.
  const int spacing = std::max(buttonRow_->spacing(), 0);
  const int oneRow = buttonRow_->minimumSize().width() +
                     (inFirstRow ? 0 : spacing + std::max(option_->minimumWidth(), option_->minimumSizeHint().width()));
  const bool fits =
      oneRow <= contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
  if (fits == inFirstRow) return;
  (inFirstRow ? buttonRow_ : overflowRow_)->removeWidget(option_);
  // Without Option the first row holds three buttons and the stretch, so count() - 1 is 3 and the
  // button lands just before the stretch.
  if (fits)
    buttonRow_->insertWidget(buttonRow_->count() - 1, option_);
  else
    overflowRow_->insertWidget(0, option_);
}

//----- State

bool CBookmarkView::hasOpenBook() const { return book_ && book_->IsOpen(); }

bool CBookmarkView::canAnnotate() const { return book_ && book_->CanAnnotate(); }

// Both the view and its window are needed: notifications go to the view, and GoToSelected gives
// the window the focus.
bool CBookmarkView::hasPageWindow() const { return book_ && book_->GetView() && book_->GetView()->GetWindow(); }

bool CBookmarkView::Refresh() {
  if (isVisible())
    refill();
  else
    stale_ = true;
  updateButtons();
  return hasOpenBook();
}

// Clearing the flag here covers each way in: Refresh, showEvent, SelectRow and the pane's own
// changes. Without an open book the list becomes empty.
void CBookmarkView::refill() {
  stale_ = false;
  model_.refill(hasOpenBook() ? &book_->Bookmarks().Tags() : nullptr);
}

void CBookmarkView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) refill();
}

// A page holds one bookmark at most, so Add is off when the current page has one. Delete ignores
// the selection, since DeleteSelected does nothing when no row is selected.
void CBookmarkView::updateButtons() {
  const bool open = hasOpenBook();
  const bool allowed = open && canAnnotate();
  const bool pageTagged = open && book_->Bookmarks().Tags().FindByPage(book_->Navigation().CurrentPage()) >= 0;
  add_->setEnabled(allowed && !pageTagged);
  delete_->setEnabled(allowed);
}

// Callers get tags and not row numbers, because rows move as bookmarks are removed while a tag can
// still be found in the manager.
std::vector<CPageViewInfo*> CBookmarkView::selectedTags() const {
  std::vector<CPageViewInfo*> tags;
  if (!list_->selectionModel()) return tags;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (CPageViewInfo* tag = model_.tagAt(index.row())) tags.push_back(tag);
  return tags;
}

// Without a book or a view there is nobody to tell, and the call does nothing.
void CBookmarkView::post(std::uint32_t reason, std::int64_t index) {
  if (CPDFBookView* view = book_ ? book_->GetView() : nullptr)
    view->PostNotify(BookNotification::kBookmarksChanged, NotifyArg::packed(reason, index));
}

// The argument is an index in the manager, not a row, and a negative one means the current page's
// bookmark. The two orders differ, so the row is found through the tag. With no matching row the
// selection stays as it was.
void CBookmarkView::SelectRow(int tagIndex) {
  if (!hasOpenBook()) return;
  const CUserTagManager& tags = book_->Bookmarks().Tags();
  const int index = tagIndex >= 0 ? tagIndex : tags.FindByPage(book_->Navigation().CurrentPage());
  // A hidden pane may still hold old rows, and rowOf searches only those.
  if (stale_) refill();
  const int row = model_.rowOf(tags.GetTagAt(index));
  if (row < 0) return;
  list_->clearSelection();
  list_->selectRow(row);
}

//----- Notifications

std::int64_t CBookmarkView::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!book_) return 0;
  if (code != BookNotification::kBookmarksChanged) return 1;
  // Only these two reasons touch the list; the pane's own adding, deleting, renaming and
  // recolouring update it where they happen.
  if (arg.reason() == bookmark_reason::kClicked)
    SelectRow(arg.isAll() ? -1 : static_cast<int>(arg.item()));
  else if (arg.reason() == bookmark_reason::kWrittenToPdf)
    Refresh();
  // Done for every reason, since any change of bookmarks can take or free the current page.
  updateButtons();
  return 1;
}

//----- Adding, deleting and going to bookmarks

void CBookmarkView::AddBookmark() {
  if (!hasOpenBook() || !canAnnotate() || !hasPageWindow()) return;
  const int page = book_->Navigation().CurrentPage();
  // Tested again because the Add button is only as up to date as the last updateButtons.
  if (book_->Bookmarks().Tags().FindByPage(page) >= 0) return;
  auto tag = CPageViewInfo::Create();
  tag->page = page;
  // Page 12 gives "Page 12"; QString's arg() would not recognise %d.
  insertBookmark(std::move(tag), PaneText(kNewTitle, "Page %d").replace(QStringLiteral("%d"), QString::number(page)));
}

void CBookmarkView::insertBookmark(std::unique_ptr<CPageViewInfo> tag, const QString& title) {
  CUserTagManager& tags = book_->Bookmarks().Tags();
  // Ownership moves to the manager on the next line, but the tag is still needed below, so a plain
  // pointer is kept first.
  CPageViewInfo* added = tag.get();
  const int index = tags.AddTag(currentColor(), &title, std::move(tag));
  CPDFUserBookmarkList& stored = book_->Bookmarks().PdfList();
  // The PDF may already have an entry for this page; updating it avoids a second one.
  if (stored.FindByPage(added->page) >= 0)
    stored.UpdateTag(*added);
  else
    stored.AddTag(*added);
  book_->SetModified(true);
  tags.SetModified(true);
  post(bookmark_reason::kAdded, index);
  // The model still counts the old rows, so rowOf could miss the new bookmark without this refill.
  refill();
  updateButtons();
  const int row = model_.rowOf(added);
  list_->clearSelection();
  list_->selectRow(row);
  // The new title opens for editing at once, and whatever is typed comes back through
  // RenameBookmark.
  list_->setFocus();
  list_->edit(model_.index(row, 0));
}

void CBookmarkView::DeleteSelected() {
  if (!hasOpenBook() || !canAnnotate() || !hasPageWindow()) return;
  const std::vector<CPageViewInfo*> doomed = selectedTags();
  if (doomed.empty() || !askDelete_ || !askDelete_(this)) return;
  CUserTagManager& tags = book_->Bookmarks().Tags();
  CPDFUserBookmarkList& stored = book_->Bookmarks().PdfList();
  list_->clearSelection();
  for (CPageViewInfo* tag : doomed) {
    // Every removal shifts the indices, so each is looked up afresh, and a tag the manager no
    // longer holds is skipped.
    const int index = tags.IndexOf(tag);
    if (index < 0) continue;
    // The PDF entry goes first because finding it needs the tag's page; the tag must not be used
    // after RemoveTag.
    if (const int entry = stored.FindByPage(tag->page); entry >= 0) {
      stored.Remove(entry);
      book_->SetModified(true);
    }
    tags.RemoveTag(index);
    tags.SetModified(true);
    // The removed tag has no index left to report, so the notification names all items.
    post(bookmark_reason::kRemoved, NotifyArg::kAllItems);
  }
  refill();
  updateButtons();
}

void CBookmarkView::GoToSelected() {
  if (!hasPageWindow()) return;
  const std::vector<CPageViewInfo*> tags = selectedTags();
  if (tags.empty()) return;
  // With several rows selected, only the first one the selection reports is used.
  post(bookmark_reason::kGoTo, book_->Bookmarks().Tags().IndexOf(tags.front()));
  // The window's interface need not be a widget, so the focus moves only if the cast succeeds.
  if (auto* window = dynamic_cast<QWidget*>(book_->GetView()->GetWindow())) window->setFocus();
}

//----- Renaming

bool CBookmarkView::canEditSelected() const {
  return hasOpenBook() && canAnnotate() && hasPageWindow() && selectedTags().size() == 1;
}

void CBookmarkView::EditSelected() {
  if (!canEditSelected()) return;
  const int row = model_.rowOf(selectedTags().front());
  list_->setFocus();
  list_->edit(model_.index(row, 0));
}

// False tells the model that nothing changed. An editor closed with the same title ends here too,
// and so leaves the document unmodified.
bool CBookmarkView::RenameBookmark(CPageViewInfo& tag, const QString& title) {
  // Every way of renaming changes the document's bookmarks, so each is held to the document's permission.
  if (!hasOpenBook() || !canAnnotate() || title == tag.title) return false;
  tag.SetTitle(&title);
  CPDFUserBookmarkList& stored = book_->Bookmarks().PdfList();
  // A bookmark without an entry in the PDF's list changes only its tag, and the book is not marked
  // modified.
  if (const int entry = stored.FindByPage(tag.page); entry >= 0) {
    stored.SetTitle(entry, title);
    book_->SetModified(true);
  }
  if (hasPageWindow()) {
    CUserTagManager& tags = book_->Bookmarks().Tags();
    tags.SetModified(true);
    post(bookmark_reason::kEdited, tags.IndexOf(&tag));
  }
  return true;
}

//----- Colours

std::uint32_t CBookmarkView::currentColor() const { return color_->m_clrSelected; }

void CBookmarkView::TakeNextColor() {
  color_->SetColor(NextBookmarkColor());
  color_->update();
}

// The button takes the colour first, even without a book, so the next added bookmark uses it. For
// kNoColor that is the next hue of the cycle, and because the chosen colour is read back from the
// button, the selected bookmarks get the same hue.
void CBookmarkView::OnColorChosen(std::int64_t color, int notifyId) {
  if (notifyId != kColorButton && notifyId != kColorControl) return;
  if (color == velto::toolkit::CExtColorButton::kNoColor)
    TakeNextColor();
  else
    color_->SetColor(static_cast<velto::toolkit::ColorRef>(color));
  // Recolouring changes the document's bookmarks as adding and renaming do, under the same permission.
  if (!hasOpenBook() || !canAnnotate()) return;
  const std::uint32_t chosen = currentColor();
  CUserTagManager& tags = book_->Bookmarks().Tags();
  CPDFUserBookmarkList& stored = book_->Bookmarks().PdfList();
  for (CPageViewInfo* tag : selectedTags()) {
    // Choosing the colour a bookmark already has must not mark anything as modified.
    if (tag->color == chosen) continue;
    tag->color = chosen;
    if (const int entry = stored.FindByPage(tag->page); entry >= 0) {
      // The PDF list takes components from 0 to 1: a byte of 255 becomes 1.0 and 51 becomes 0.2.
      stored.SetColor(TagRed(chosen) / 255.0, TagGreen(chosen) / 255.0, TagBlue(chosen) / 255.0, entry);
      book_->SetModified(true);
    }
    if (hasPageWindow()) {
      tags.SetModified(true);
      post(bookmark_reason::kEdited, tags.IndexOf(tag));
    }
  }
  // The tags were changed behind the model's back, so it is told to repaint every row.
  model_.rowChanged(-1);
}

//----- The menu

bool CBookmarkView::event(QEvent* event) {
  if (velto::toolkit::ToolkitMessage::Is(event, kColorChosenMessage)) {
    const auto* message = static_cast<const velto::toolkit::ToolkitMessage*>(event);
    // The message carries the colour first and the id of the control that asked second.
    OnColorChosen(message->wParam(), static_cast<int>(message->lParam()));
    return true;
  }
  return QWidget::event(event);
}

void CBookmarkView::runMenuCommand(int command) {
  // The page window's bookmark layer takes the menu's commands; the pane keeps only editing.
  if (pageWindow_ && book_ && pageWindow_->handlesCommand(command)) {
    velto::platform::CommandUpdate update(command);
    // Only a command that is reported as disabled is held back; if the window gives no state for
    // it, it still runs.
    if (pageWindow_->updateCommand(update) && !update.enabled()) return;
    pageWindow_->runCommand(command);
    return;
  }
  // Reached when the page window does not take the command or there is no book; commands other
  // than editing then do nothing.
  if (command == bookmark_command::kEditBookmark) EditSelected();
}

void CBookmarkView::updateMenu() {
  for (QAction* action : options_->actions()) {
    const int command = action->data().toInt();
    if (command == 0) continue;
    // Follows runMenuCommand: when the window does not handle editing, the pane's own conditions
    // decide.
    if (command == bookmark_command::kEditBookmark && !(pageWindow_ && pageWindow_->handlesCommand(command))) {
      action->setEnabled(canEditSelected());
      continue;
    }
    velto::platform::CommandUpdate update(command);
    const bool handled = pageWindow_ && book_ && pageWindow_->handlesCommand(command);
    if (handled) pageWindow_->updateCommand(update);
    // A command nobody handles is greyed out, whatever state the update started with.
    action->setEnabled(handled && update.enabled());
  }
}
