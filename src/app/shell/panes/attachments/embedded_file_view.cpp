/*
 * Shows the open book's attachments in a table and lets the user open, save, add and delete them.
 * Refresh rebuilds entries and rows together, so a row number is also an index into files_, and no
 * entry pointer may be kept across it. Buttons and menu items go through runPaneCommand, which
 * offers the command to the page window first and then to the pane's own handlers. Opening and
 * saving both start from the copy that EmbeddedFileList writes to disk. The dialogs are called
 * through questions_, where an empty function counts as a refusal.
 */
#include "app/shell/panes/attachments/embedded_file_view.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <array>

#include "app/shell/icons/frame_icons.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "app/shell/property_dialogs/pdf_date_text.h"
#include "app/shell/save/save_dialogs.h"
#include "app/view/commands/view_commands.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "platform/desktop/desktop_opener.h"
#include "platform/files/atomic_write.h"

namespace velto::app {

namespace {

// String ids of the pane.
constexpr int kRemoveCaption = 7;
constexpr int kRemoveQuestion = 8;
constexpr int kNameColumn = 2661;
constexpr int kDescriptionColumn = 2662;
constexpr int kModifiedColumn = 2663;
constexpr int kSizeColumn = 2664;
constexpr int kOpenText = 2665;
constexpr int kSaveText = 2666;
constexpr int kOptionText = 2667;
constexpr int kOpenCaption = 2668;
constexpr int kOpenWarning = 2669;  // %s: the file's name
constexpr int kNotWritten = 2670;   // %s: the file's name; the system's reason follows
constexpr int kAnyFileFilter = 2671;

constexpr int kKiB = 1024;
constexpr int kMiB = 1024 * 1024;
// The band above the list is as high as the option button and this much more.
constexpr int kBandMargin = 9;
constexpr int kButtonGap = 4;
// The columns' shares of the pane's width, in per cent.
constexpr int kColumnShares[] = {40, 15, 30, 15};

// No is the default button, so Enter declines as Escape does.
bool AskOpenByMessageBox(QWidget* parent, const QString& text, const QString& caption) {
  return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

QString AskSavePathByDialog(QWidget* parent, const QString& proposed, const QString& filter, const QString& suffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  // The dialog adds this to a name typed without an extension: with "txt", "notes" becomes
  // "notes.txt".
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  dialog.selectFile(proposed);
  FitDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Cancelling gives an empty list, which AddFiles treats as nothing to add.
QStringList AskFilesToAddByDialog(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilter(PaneText(kAnyFileFilter, "All Files (*)"));
  FitDetailColumns(dialog);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

bool AskRemoveByMessageBox(QWidget* parent) {
  return QMessageBox::information(parent, PaneText(kRemoveCaption, "Delete Attachment"),
                                  PaneText(kRemoveQuestion, "Do you want to delete the selected attachment?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ShowErrorByMessageBox(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, PaneText(CEmbeddedFileViewEx::kPaneTitle, "Attachments"), text);
}

// The desktop theme's icon for the file's type, told by its name alone: nothing is read from disk. Without a theme
// that has one, the style's plain file.
QIcon IconFor(const QString& name, const QStyle& style) {
  // Built on first use and then shared by the icons of all rows.
  static const QMimeDatabase types;
  const QMimeType type = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  // Tried from the exact type's icon to its family's and then to the general one; the first that
  // the theme has is taken.
  for (const QString& icon : {type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")})
    if (QIcon found = QIcon::fromTheme(icon); !found.isNull()) return found;
  return style.standardIcon(QStyle::SP_FileIcon);
}

// The program's picture of the name, else the desktop theme's.
QIcon ButtonIcon(const char* name) {
  const QIcon own = themeIcon(QString::fromLatin1(name));
  return own.isNull() ? QIcon::fromTheme(name) : own;
}

// The save dialog's filter for the name's extension: "TXT File(*.txt)".
QString SaveFilter(const QString& name) {
  // Only the text after the last dot counts: "a.tar.GZ" gives "GZ File(*.gz)".
  const int dot = name.lastIndexOf(u'.');
  const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
  return QStringLiteral("%1 File(*.%2)").arg(extension.toUpper(), extension.toLower());
}

// The flags leave out editing and dragging. The item has no owner until the caller puts it into
// the table, which then deletes it.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

CEmbeddedFileViewEx::CEmbeddedFileViewEx(QWidget* parent, bool floating)
    : CExtResizableDialog(parent), floating_(floating) {
  // Filled by position, so the order here must follow the order of the fields in questions_.
  questions_ = {AskOpenByMessageBox, AskSavePathByDialog, AskFilesToAddByDialog, AskRemoveByMessageBox,
                ShowErrorByMessageBox};
  // The handlers are registered before any control exists; they reach the list through selected(),
  // which gives null until Create has built the table.
  RegisterCommands();
}

CEmbeddedFileViewEx::~CEmbeddedFileViewEx() {
  // The copies written to disk go with the pane.
  book_ = nullptr;
  files_.RemoveAll();
}

bool CEmbeddedFileViewEx::Create() {
  // A second call changes nothing and must not build the controls again.
  if (created_) return true;
  setWindowTitle(PaneText(kPaneTitle, "Attachments"));
  setWindowIcon(QIcon::fromTheme("mail-attachment"));
  // A docked pane is a plain child of its column; a floating one a tool window of its own.
  setWindowFlags(floating_ ? Qt::Tool : Qt::Widget);
  resize(240, 400);
  buildControls();
  ShowSizeGrip(false);
  // Only a floating pane has a placement of its own to remember; a docked one gets its place from
  // the column.
  if (floating_) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  created_ = true;
  PlaceControls();
  // There is nothing to open or save until Refresh has found an attachment.
  open_->setEnabled(false);
  save_->setEnabled(false);
  return true;
}

void CEmbeddedFileViewEx::buildControls() {
  const auto button = [this](const char* icon, const QString& text) {
    auto* made = new QToolButton(this);
    made->setIcon(ButtonIcon(icon));
    made->setText(text);
    made->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return made;
  };
  open_ = button("document-open", PaneText(kOpenText, "Open"));
  save_ = button("document-save-as", PaneText(kSaveText, "Save"));
  option_ = button("configure", PaneText(kOptionText, "Option"));
  option_->setPopupMode(QToolButton::InstantPopup);
  // The buttons send button commands of their own instead of calling OpenAttachment or
  // SaveAttachment, so that the page window can take them first; runPaneCommand turns them into
  // the pane's commands otherwise.
  connect(open_, &QToolButton::clicked, this, [this] { runPaneCommand(attachments_command::kOpenButton); });
  connect(save_, &QToolButton::clicked, this, [this] { runPaneCommand(attachments_command::kSaveButton); });
  options_ = new QMenu(option_);
  connect(options_, &QMenu::aboutToShow, this, [this] {
    // Refilled at every opening, so that the items are enabled by the selection and book of that
    // moment.
    options_->clear();
    FillMenu(*options_, true);
  });
  option_->setMenu(options_);

  list_ = new QTableWidget(0, 4, this);
  // The whole titles are kept here because the header's own items may hold a shortened text after
  // FitColumnTitles.
  columnTitles_ = {PaneText(kNameColumn, "Name"), PaneText(kDescriptionColumn, "Description"),
                   PaneText(kModifiedColumn, "Modified"), PaneText(kSizeColumn, "Size")};
  list_->setHorizontalHeaderLabels(columnTitles_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setHighlightSections(false);
  // What rounding leaves of the width goes to the last column.
  list_->horizontalHeader()->setStretchLastSection(true);
  // Starting widths only; PlaceControls sets the shares of the real width.
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, 100);
  connect(list_, &QTableWidget::cellClicked, this, [this] { OnRowClicked(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] {
    // The selected row is looked up when the click comes, since a refresh may have replaced the
    // entries since the table was filled.
    if (EmbeddedFileEntry* entry = selected()) OpenAttachment(*entry);
  });
}

void CEmbeddedFileViewEx::RegisterCommands() {
  using namespace attachments_command;
  commands_.on(kOpen, [this](platform::CommandId) {
    if (EmbeddedFileEntry* entry = selected()) OpenAttachment(*entry);
  });
  commands_.on(kSave, [this](platform::CommandId) {
    if (EmbeddedFileEntry* entry = selected()) SaveAttachment(*entry);
  });
  commands_.on(kAddFiles, [this](platform::CommandId) { AddFiles(); });
  commands_.on(kDelete, [this](platform::CommandId) { DeleteSelected(); });
  // Adding needs an open book but no selected row, unlike the three commands below.
  commands_.onUpdate(kAddFiles, [this](platform::CommandUpdate& update) { update.enable(hasOpenBook()); });
  for (const int command : {kOpen, kSave, kDelete})
    commands_.onUpdate(command, [this](platform::CommandUpdate& update) { update.enable(selected() != nullptr); });
}

//----- Layout

void CEmbeddedFileViewEx::resizeEvent(QResizeEvent* event) {
  CExtResizableDialog::resizeEvent(event);
  PlaceControls();
}

void CEmbeddedFileViewEx::PlaceControls() {
  // A resize may come before the controls are built. The table is made last, so once it exists the
  // buttons do too.
  if (!list_) return;
  const std::array<QToolButton*, 3> buttons = {open_, save_, option_};
  // A pane too narrow for the buttons with their texts shows their icons alone, the texts then tool tips, rather than
  // cutting the last button off at its edge.
  // The style changes only when the width crosses what the texts need, not on every step of a drag.
  const bool textsFit = ButtonsWidthWithTexts() <= width();
  // textsShown_ is empty after a new measurement and then equals neither answer, so the styles and
  // tool tips are set again even when the outcome is the same as before.
  if (textsShown_ != textsFit) {
    textsShown_ = textsFit;
    for (QToolButton* button : buttons) {
      button->setToolButtonStyle(textsFit ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
      button->setToolTip(textsFit ? QString() : button->text());
    }
  }
  // The buttons stand in a row from the left, each as wide as its current style asks for, which is
  // why the style had to be settled above.
  int x = kButtonGap;
  for (QToolButton* button : buttons) {
    const QSize size = button->sizeHint();
    button->setGeometry(x, kButtonGap, size.width(), size.height());
    x += size.width() + kButtonGap;
  }
  const int band = option_->sizeHint().height() + kBandMargin;
  // The list takes everything below the band; in a pane lower than the band its height stays at 0
  // instead of going negative.
  list_->setGeometry(0, band, width(), std::max(0, height() - band));
  // The list's own width, less its frame and a shown scroll bar: the viewport follows only once laid out.
  int client = list_->contentsRect().width();
  if (list_->verticalScrollBar()->isVisible()) client -= list_->verticalScrollBar()->width();
  // Whole pixels, rounded down: a width of 333 gives 133, 49, 99 and 49, together 330, and the
  // header stretches the last column over the other 3.
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, client * kColumnShares[column] / 100);
  // Must follow the new widths, as the titles are cut to them.
  FitColumnTitles();
  list_->update();
}

// Adds up the three buttons as they would be with their texts, a gap before, between and after
// them: widths of 60, 58 and 70 give 4 + 64 + 62 + 74 = 204. PlaceControls asks on every resize,
// so the sum is kept until a text or the font changes.
int CEmbeddedFileViewEx::ButtonsWidthWithTexts() {
  const std::array<QToolButton*, 3> buttons = {open_, save_, option_};
  QStringList texts;
  for (QToolButton* button : buttons) texts << button->text();
  const QString fontKey = open_->font().toString();
  if (texts == measuredTexts_ && fontKey == measuredFont_) return buttonsWidth_;
  buttonsWidth_ = kButtonGap;
  for (QToolButton* button : buttons) {
    const Qt::ToolButtonStyle style = button->toolButtonStyle();
    // The size hint depends on the style in force. Measured while only icons are shown, it would
    // be too small, so the style with text is set for the measurement and the former one put back.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buttonsWidth_ += button->sizeHint().width() + kButtonGap;
    button->setToolButtonStyle(style);
  }
  measuredTexts_ = texts;
  measuredFont_ = fontKey;
  // Texts measured anew may fit where the old ones did not, or the other way round.
  textsShown_.reset();
  return buttonsWidth_;
}

void CEmbeddedFileViewEx::FitColumnTitles() {
  // A title wider than its column ends in an ellipsis, as the cells do, instead of showing its middle alone; the
  // whole title is then its tool tip.
  const QHeaderView* header = list_->horizontalHeader();
  // The header keeps a margin on both sides of the title, and that room is not available to the
  // text.
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  for (int column = 0; column < columnTitles_.size(); ++column) {
    QTableWidgetItem* item = list_->horizontalHeaderItem(column);
    if (item == nullptr) continue;
    // Cut from the whole title each time, not from what the item shows, so that the title grows
    // back when the column widens.
    const QString& title = columnTitles_[column];
    const QString shown =
        header->fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, list_->columnWidth(column) - margins));
    // An unchanged text is not set again, which spares the header an update on each step of a
    // drag.
    if (item->text() != shown) item->setText(shown);
    item->setToolTip(shown == title ? QString() : title);
  }
}

void CEmbeddedFileViewEx::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // A pane in the side column takes whatever size the column gives it.
  if (!floating_) setMinimumSize(0, 0);
  PlaceControls();
}

// A refused close event leaves the window open, so the window's own close button does not end the
// pane.
void CEmbeddedFileViewEx::closeEvent(QCloseEvent* event) { event->ignore(); }

//----- The list

bool CEmbeddedFileViewEx::hasOpenBook() const { return book_ && book_->IsOpen(); }

// A book can be open without a view or a window; showing or deleting an annotation needs both.
bool CEmbeddedFileViewEx::hasPageWindow() const { return book_ && book_->GetView() && book_->GetView()->GetWindow(); }

// Units step at 1024 and 1024 * 1024: 1023 gives "1023 Byte", 1536 gives "1.5 KB" and 1048576
// gives "1.00 MB". Just below the last step rounding shows "1024.0 KB".
QString CEmbeddedFileViewEx::SizeText(std::int64_t size) {
  if (size < kKiB) return QStringLiteral("%1 Byte").arg(size);
  if (size < kMiB) return QString::asprintf("%0.1f KB", static_cast<double>(size) / kKiB);
  return QString::asprintf("%0.2f MB", static_cast<double>(size) / kMiB);
}

// Returns 1 when a book is open and 0 otherwise; before Create it only answers that and loads
// nothing.
int CEmbeddedFileViewEx::Refresh() {
  if (!created_) return hasOpenBook() ? 1 : 0;
  // The rows go before the entries, so that no row is left without one. RemoveAll then deletes the
  // copies on disk, and every entry pointer taken earlier is dead from here on.
  list_->setRowCount(0);
  files_.RemoveAll();
  open_->setEnabled(false);
  save_->setEnabled(false);
  if (!hasOpenBook()) return 0;
  book_->Lock();
  // A book may have no list of its own files; the attachments on its pages are gathered below all
  // the same.
  if (EmbeddedFiles* embedded = book_->GetEmbeddedFiles()) files_.LoadEmbeddedFiles(*embedded);
  book_->Unlock();
  files_.LoadAttachmentAnnotations(*book_);
  FillRows();
  open_->setEnabled(files_.GetCount() > 0);
  save_->setEnabled(files_.GetCount() > 0);
  return 1;
}

// Rows follow the order of files_. Sorting the table would break selected(), which uses the row as
// the index.
void CEmbeddedFileViewEx::FillRows() {
  list_->setRowCount(files_.GetCount());
  for (int row = 0; row < files_.GetCount(); ++row) {
    const EmbeddedFileEntry& entry = *files_.Get(row);
    QTableWidgetItem* name = Cell(entry.name);
    name->setIcon(IconFor(entry.name, *style()));
    list_->setItem(row, 0, name);
    // The document's own files belong to no page, so their cell stays empty.
    list_->setItem(row, 1, Cell(entry.annotation ? QStringLiteral("%1 Page").arg(entry.page) : QString()));
    list_->setItem(row, 2, Cell(FormatPdfDateForDisplay(entry.modificationDate)));
    list_->setItem(row, 3, Cell(SizeText(entry.size)));
  }
}

// Null before the table is built and when no row is selected. The table allows a single selected
// row, so the first is the only one. The pointer is good until the next Refresh.
EmbeddedFileEntry* CEmbeddedFileViewEx::selected() const {
  if (!list_ || !list_->selectionModel()) return nullptr;
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : files_.Get(rows.front().row());
}

// Call this for an annotation's entry only: the key is looked up as an object number, while a
// document file's key is a list index. Without a page window it does nothing.
void CEmbeddedFileViewEx::SelectAnnotationOf(const EmbeddedFileEntry& entry) {
  if (!hasPageWindow()) return;
  const CVeltoAnnotManager* manager = book_->GetAnnotManager();
  // A negative index, as when there is no annotation manager, is sent on as kAllItems below
  // instead of one item.
  const int index = manager ? manager->FindByObjNum(static_cast<std::uint32_t>(entry.key)) : -1;
  book_->GetView()->SendNotify(
      BookNotification::kAnnotsChanged,
      NotifyArg::packed(notify_reason::kSelectAndShow, index < 0 ? NotifyArg::kAllItems : index));
}

void CEmbeddedFileViewEx::OnRowClicked() {
  const EmbeddedFileEntry* entry = selected();
  // A document's own file has no place on a page that could be shown.
  if (entry && entry->annotation) SelectAnnotationOf(*entry);
}

//----- Notifications

std::int64_t CEmbeddedFileViewEx::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // 0 means that the pane has no book or no controls yet; any other call returns 1, also for
  // notifications that change nothing here.
  if (!book_ || !created_) return 0;
  if (code != BookNotification::kAttachmentsChanged) return 1;
  switch (arg.reason()) {
    case notify_reason::kAdded:
    case notify_reason::kDeleted:
      Refresh();
      break;
    case notify_reason::kAttachmentOpen:
      // The item of this notification is the annotation's object number, not a row.
      OpenAnnotationAttachment(arg.item());
      break;
    default:
      break;
  }
  return 1;
}

void CEmbeddedFileViewEx::OpenAnnotationAttachment(std::int64_t objectNumber) {
  // A function because the search may run twice: Refresh replaces all entries, so a result from
  // before it cannot be used.
  const auto find = [&]() -> EmbeddedFileEntry* {
    for (int i = 0; i < files_.GetCount(); ++i) {
      EmbeddedFileEntry* entry = files_.Get(i);
      // The key alone is not enough: a document file at index 12 and an annotation with object
      // number 12 have the same key.
      if (entry->annotation && entry->key == objectNumber) return entry;
    }
    return nullptr;
  };
  EmbeddedFileEntry* entry = find();
  // An attachment made since the last refresh is not listed yet.
  if (!entry && Refresh()) entry = find();
  if (entry) OpenAttachment(*entry);
}

//----- Opening and saving

void CEmbeddedFileViewEx::ShowError(const QString& name, const QString& error) {
  if (!questions_.showError) return;
  QString text = PaneText(kNotWritten, "The attachment '%s' could not be written.");
  // The name goes in by text replacement, not by a printf call, so the wording from the string
  // table is never used as a format.
  text.replace(QStringLiteral("%s"), name);
  questions_.showError(this, text + u'\n' + error);
}

// Shows the error itself, so callers simply stop on an empty path.
QString CEmbeddedFileViewEx::FileOnDisk(EmbeddedFileEntry& entry) {
  if (!book_) return {};
  QString error;
  const QString path = EmbeddedFileList::FileOf(entry, *book_, &error);
  if (path.isEmpty()) ShowError(entry.name, error);
  return path;
}

void CEmbeddedFileViewEx::OpenAttachment(EmbeddedFileEntry& entry) {
  // The copy comes before the question, so a file that cannot be written is reported without
  // asking first.
  const QString path = FileOnDisk(entry);
  if (path.isEmpty()) return;
  if (!entry.confirmed) {
    QString text = PaneText(kOpenWarning,
                            "Attachment '%s'\nis harmful programs or macros that might harm your computer, and may "
                            "contain viruses.\nEnsure that only safe if the file to open the file. I open the file?");
    // The pane text may spell the placeholder with or without a space; both forms take the name.
    text.replace(QStringLiteral("% s"), entry.name).replace(QStringLiteral("%s"), entry.name);
    if (!questions_.openAnyway || !questions_.openAnyway(this, text, PaneText(kOpenCaption, "Open File"))) return;
    // Kept in the entry, so the question comes back after a Refresh, which makes new entries.
    entry.confirmed = true;
  }
  platform::DesktopOpener::open(path);
}

void CEmbeddedFileViewEx::SaveAttachment(EmbeddedFileEntry& entry) {
  const QString path = FileOnDisk(entry);
  if (path.isEmpty()) return;
  // The bare name: the extracted copy's own folder goes at the next refresh.
  const QString name = EmbeddedFileList::CleanFileName(entry.name);
  const QString suffix = QFileInfo(name).suffix().toLower();
  // A cancelled dialog and a missing function both give an empty path, and nothing is saved.
  const QString chosen = questions_.savePath ? questions_.savePath(this, name, SaveFilter(name), suffix) : QString();
  if (chosen.isEmpty()) return;
  QString error;
  if (!platform::copyFileAtomically(path, chosen, &error)) ShowError(QFileInfo(chosen).fileName(), error);
}

//----- Adding and deleting

void CEmbeddedFileViewEx::AddFiles() {
  if (!hasOpenBook() || !questions_.filesToAdd) return;
  const QStringList chosen = questions_.filesToAdd(this);
  int added = 0;
  for (const QString& path : chosen)
    if (book_->AddEmbeddedFile(path)) ++added;
  // When no file was taken, the book keeps its modified state, and the list with its extracted
  // copies stays as it is.
  if (added == 0) return;
  book_->SetModified(true);
  // Once for all chosen files, after the last was added, as each refresh throws the whole list
  // away.
  Refresh();
}

void CEmbeddedFileViewEx::DeleteSelected() {
  EmbeddedFileEntry* entry = selected();
  if (!entry || !hasOpenBook()) return;
  if (entry->annotation) {
    if (!hasPageWindow()) return;
    // The delete command of the page window names no annotation, so this one has to be selected
    // first.
    SelectAnnotationOf(*entry);
    // The page window's delete takes the annotation, with its question, once this click is done.
    QTimer::singleShot(0, this, [this] {
      // Runs from the event loop with this pane as its context, so it is dropped if the pane is
      // destroyed before. No entry is captured, since a refresh in between would have deleted it.
      runPaneCommand(view_command::kDelete);
      Refresh();
    });
    return;
  }
  if (!questions_.removeFile || !questions_.removeFile(this)) return;
  book_->Lock();
  EmbeddedFiles* embedded = book_->GetEmbeddedFiles();
  // The key is the file's index in the document's list, which can differ from its row. The other
  // entries hold such indexes too, so Refresh must read them anew after a removal.
  const bool removed = embedded && embedded->remove(entry->key);
  // Released before Refresh, which takes the lock itself.
  book_->Unlock();
  if (!removed) return;
  book_->SetModified(true);
  Refresh();
}

//----- Commands and menus

void CEmbeddedFileViewEx::runPaneCommand(int command) {
  if (pageWindow_ && book_ && pageWindow_->handlesCommand(command)) {
    platform::CommandUpdate update(command);
    // A command the page window handles but has disabled ends here; it does not fall through to
    // the pane's own handlers.
    if (pageWindow_->updateCommand(update) && !update.enabled()) return;
    pageWindow_->runCommand(command);
    return;
  }
  // The pane registers no handlers for the two button commands. They are translated only now,
  // after the page window was offered them unchanged.
  if (command == attachments_command::kOpenButton) command = attachments_command::kOpen;
  if (command == attachments_command::kSaveButton) command = attachments_command::kSave;
  if (!commands_.handlesCommand(command)) return;
  platform::CommandUpdate update(command);
  if (commands_.updateCommand(update) && !update.enabled()) return;
  commands_.runCommand(command);
}

void CEmbeddedFileViewEx::FillMenu(QMenu& menu, bool withEditing) {
  const auto add = [&](int command, const char* english) {
    QAction* action =
        menu.addAction(PaneMenuText(kMenu, command, english), this, [this, command] { runPaneCommand(command); });
    platform::CommandUpdate update(command);
    // The same choice as in runPaneCommand, so an item is enabled by whichever side would carry
    // out its command.
    if (pageWindow_ && book_ && pageWindow_->handlesCommand(command))
      pageWindow_->updateCommand(update);
    else
      commands_.updateCommand(update);
    action->setEnabled(update.enabled());
  };
  add(attachments_command::kOpen, "&Open");
  add(attachments_command::kSave, "&Save...");
  // The context menu ends here; only the option button's menu goes on to adding and deleting.
  if (!withEditing) return;
  menu.addSeparator();
  add(attachments_command::kAddFiles, "&Add Files...");
  add(attachments_command::kDelete, "&Delete");
}

void CEmbeddedFileViewEx::contextMenuEvent(QContextMenuEvent* event) {
  // Both the position and the list's geometry are in the pane's coordinates. A click on the band
  // of buttons goes to the base class.
  if (!list_ || !list_->geometry().contains(event->pos())) {
    CExtResizableDialog::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  FillMenu(menu, false);
  // exec returns only once the menu is closed, so the menu can live on the stack.
  menu.exec(event->globalPos());
}

}  // namespace velto::app
