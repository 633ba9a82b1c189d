/*
 * Drives a tree pane over a book's outline, turning clicks, keys and commands into calls on the
 * outline model or the book. Create must run first: it builds the model and the tree, and until
 * then SetBookView stores no book and the edit methods return early. Loading a book expands its
 * open entries through the tree's expanded signal, which fills and opens one level after another.
 * A click travels through a queued notification to the action of the current entry, while edits go
 * to the model. A static list of created panes yields the latest one still alive.
 */
#include "app/shell/panes/outline/outline_view.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "app/shell/panes/outline/input_bm.h"
#include "app/shell/panes/outline/outline_model.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/edit/outline/outline.h"

namespace velto::app {

namespace {

// The pane's size before a column or a saved placement sizes it, and its hidden synchronise button's height.
constexpr int kInitialWidth = 240;
constexpr int kInitialHeight = 400;
constexpr int kSyncButtonHeight = 18;

// The live outline panes in the order their windows were made.
std::vector<COutlineView*>& livePanes() {
  static std::vector<COutlineView*> panes;
  return panes;
}

void forget(COutlineView* pane) {
  auto& panes = livePanes();
  panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
}

// Line ends as the text editor gives them back, so that an untouched text compares equal.
QString normalisedLines(QString text) {
  // Pairs go first: with the two steps swapped, "a\r\nb" would become "a\n\nb" and gain an empty
  // line.
  text.replace("\r\n", "\n");
  text.replace(u'\r', u'\n');
  return text;
}

// A missing text leaves the question empty; it is asked all the same.
bool askDelete(QWidget* parent, const QString& title) {
  QString question = PaneText(pane_text::kDeleteEntryQuestion);
  question.replace("%s", title);
  // No is the default button, so pressing Enter at once keeps the entry.
  return QMessageBox::question(parent, PaneText(pane_text::kDeleteEntryCaption), question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Cancel gives nullopt, which differs from an accepted empty text: the latter is a real edit that
// clears the outline.
std::optional<QString> editInDialog(QWidget* parent, const QString& text) {
  CInputBM dialog(text, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.text();
}

}  // namespace

COutlineView* theOutlineView() {
  const auto& panes = livePanes();
  return panes.empty() ? nullptr : panes.back();
}

COutlineView::COutlineView(QWidget* parent, bool floating) : CExtResizableDialog(parent), m_floating(floating) {
  // Both questions go through replaceable functions, so the setters can swap out the modal dialogs
  // without touching the delete and edit paths.
  m_confirmDelete = [this](const QString& title) { return askDelete(this, title); };
  m_editText = [this](const QString& text) { return editInDialog(this, text); };
  RegisterCommands();
}

COutlineView::~COutlineView() {
  // The main pane goes on serving the search pane when the full-screen one goes, and the other way round.
  forget(this);
  m_book = nullptr;
}

bool COutlineView::Create() {
  if (m_created) return true;
  setWindowTitle(PaneText(pane_text::kOutlineTitle));
  // A docked pane is a plain child of its column; a floating one a tool window of its own.
  setWindowFlags(m_floating ? Qt::Tool : Qt::Widget);
  // Sized before the tree is made, because the tree's first geometry is taken from width() and
  // height().
  resize(kInitialWidth, kInitialHeight);
  m_syncButton = new QPushButton(PaneText(pane_text::kSynchronizeButton), this);
  m_syncButton->setToolTip(PaneText(pane_text::kSynchronizeTip));
  m_syncButton->setGeometry(0, 0, kInitialWidth, kSyncButtonHeight);
  m_syncButton->hide();
  connect(m_syncButton, &QPushButton::clicked, this, &COutlineView::OnSynchronize);

  m_model = new COutlineModel(this);
  m_model->setMovedHandler([this](const QModelIndex& moved) {
    // The new parent is opened first so that the moved row is on show, then the row itself.
    m_tree->expand(moved.parent());
    m_tree->expand(moved);
  });
  m_tree = new QTreeView(this);
  m_tree->setModel(m_model);
  m_tree->setHeaderHidden(true);
  m_tree->setUniformRowHeights(true);
  // Only the edit key opens the title editor from the tree, which leaves clicks free to run
  // actions.
  m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  m_tree->setDragDropMode(QAbstractItemView::InternalMove);
  m_tree->setDefaultDropAction(Qt::MoveAction);
  m_tree->setDropIndicatorShown(true);
  m_tree->setGeometry(0, 0, width(), height());
  m_tree->installEventFilter(this);
  AnchorWindow(m_tree, {0, 0}, {100, 100});
  ShowSizeGrip(false);
  connect(m_tree, &QTreeView::clicked, this, &COutlineView::OnClicked);
  // Runs for expansions by the user and by code alike, so a level gets its rows before its own
  // open entries are looked at.
  connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    m_model->FillChildren(index);
    ExpandOpenEntries(index);
  });
  if (m_floating) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  forget(this);
  // Put at the back, where theOutlineView() looks; the early return on m_created keeps a pane from
  // being listed twice.
  livePanes().push_back(this);
  m_created = true;
  return true;
}

// Also false before Create, since SetBookView stores no book until then; a true result therefore
// means that the tree and model exist.
bool COutlineView::bookOpen() const { return m_book != nullptr && m_book->IsOpen(); }

void COutlineView::SetBookView(CPDFBook* book) {
  if (!m_created) return;
  m_book = book;
  // The set holds bare entry pointers of the previous book. It has to be emptied before
  // ExpandOpenEntries, or a new entry at a reused address would count as already expanded and stay
  // closed.
  m_autoExpanded.clear();
  m_model->SetBook(book);
  ExpandOpenEntries({});
}

// Handles one level itself and reaches deeper ones through the expanded signal: with A open and
// its child B open, expanding A calls back here with A as parent, which then expands B. Entries
// already in m_autoExpanded are skipped, so one that the user has collapsed stays collapsed when
// its parent is opened again.
void COutlineView::ExpandOpenEntries(const QModelIndex& parent) {
  for (int row = 0; row < m_model->rowCount(parent); ++row) {
    const QModelIndex index = m_model->index(row, 0, parent);
    const OutlineItem* entry = m_model->entryOf(index);
    if (!entry || !entry->isOpen() || !entry->hasKids() || m_autoExpanded.contains(entry)) continue;
    m_autoExpanded.insert(entry);
    m_model->FillChildren(index);
    // Expanding reports back through expanded(), which opens the next level.
    m_tree->expand(index);
  }
}

QModelIndex COutlineView::FindItemForPage(int page, bool exactOnly) {
  if (!m_created || !bookOpen()) return {};
  return m_model->FindItemForPage(page, exactOnly);
}

void COutlineView::SelectItemForPage(int page, bool exactOnly) {
  // While this is set RunSelectedAction does nothing, so moving the selection here cannot make the
  // book jump.
  m_syncing = true;
  const QModelIndex index = FindItemForPage(page, exactOnly);
  // A valid index also proves that Create has run, so m_tree needs no check of its own.
  if (index.isValid()) {
    m_tree->scrollTo(index);
    m_tree->setCurrentIndex(index);
    m_tree->expand(index);
  }
  m_syncing = false;
}

std::int64_t COutlineView::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (!bookOpen()) return 0;
  if (code == BookNotification::kOutlineAction) {
    const auto* pane = arg.object<COutlineView*>();
    // The notification names the pane that was clicked, so a docked and a floating pane do not run
    // each other's selection.
    if (pane && *pane == this) RunSelectedAction();
  }
  return 1;
}

void COutlineView::OnClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Queued, as the tree moves its selection to the clicked entry first.
  QTimer::singleShot(0, this, [this] { OnBookNotify(BookNotification::kOutlineAction, NotifyArg::object(this)); });
}

void COutlineView::RunSelectedAction() {
  // Checked when the queued call arrives, as the pane may have been hidden or the book closed
  // since the click.
  if (m_syncing || !isVisible() || !bookOpen()) return;
  OutlineItem* entry = m_model->entryOf(m_tree->currentIndex());
  if (!entry || !entry->getAction()) return;
  m_book->Actions().ExecuteAction(const_cast<LinkAction*>(entry->getAction()), nullptr);
}

void COutlineView::OnSynchronize() {
  if (bookOpen()) SelectItemForPage(m_book->Navigation().CurrentPage(), false);
}

void COutlineView::OnNewItem() {
  if (!m_created || !bookOpen()) return;
  const QModelIndex selected = m_tree->currentIndex();
  QModelIndex parent;
  int index = 0;
  if (!selected.isValid()) {
    index = m_model->rowCount();
  } else {
    parent = selected.parent();
    // The new entry becomes the next sibling: with row 2 selected it goes in at index 3 under the
    // same parent. Without a selection it is appended to the top level.
    index = selected.row() + 1;
  }
  const QModelIndex created =
      m_model->InsertEntry(parent, index, PaneText(pane_text::kUntitledEntry), m_book->Navigation().CurrentPage());
  if (!created.isValid()) return;
  m_tree->setCurrentIndex(created);
  m_tree->edit(created);
}

void COutlineView::OnDeleteItem() {
  if (!m_created || !bookOpen()) return;
  const QModelIndex selected = m_tree->currentIndex();
  const OutlineItem* entry = m_model->entryOf(selected);
  if (!entry) return;
  if (!m_confirmDelete(PDFTextToCString(entry->getTitle()))) return;
  m_model->DeleteEntry(selected);
}

void COutlineView::OnEditAsText() {
  if (!m_created || !bookOpen()) return;
  // The editor gets the same line ends that ApplyOutlineText compares with, so accepting the text
  // unedited changes nothing.
  const std::optional<QString> edited = m_editText(normalisedLines(m_model->OutlineToText()));
  if (edited) ApplyOutlineText(*edited);
}

bool COutlineView::ApplyOutlineText(const QString& text) {
  if (!m_created || !bookOpen()) return false;
  // Rebuilding turns every entry into a plain page jump, so text that says what the outline says changes nothing.
  if (normalisedLines(text) == normalisedLines(m_model->OutlineToText())) return false;
  // The old entries go first because TextToOutline adds at the end of the outline. Text that
  // yields no entries, such as an empty one, leaves the outline empty and still counts as a change
  // if something was deleted.
  bool changed = m_model->DeleteAllItems();
  // The |= evaluates its right side even when changed is already true; a short-circuiting || would
  // skip the rebuild after a successful delete.
  changed |= m_model->TextToOutline(text) > 0;
  return changed;
}

void COutlineView::RegisterCommands() {
  m_commands.on(outline_command::kSynchronize, [this](platform::CommandId) { OnSynchronize(); });
  m_commands.on(outline_command::kNewEntry, [this](platform::CommandId) { OnNewItem(); });
  m_commands.on(outline_command::kDeleteEntry, [this](platform::CommandId) { OnDeleteItem(); });
  m_commands.on(outline_command::kEditAsText, [this](platform::CommandId) { OnEditAsText(); });
  // New and delete are reached by the pane's Ins and Del keys only.
  m_commands.onUpdateRange(outline_command::kNewEntry, outline_command::kDeleteEntry,
                           [](platform::CommandUpdate& update) { update.enable(false); });
  // This id, 33367, lies outside the 33347 to 33348 range disabled above, so it has an update rule
  // of its own.
  m_commands.onUpdate(outline_command::kEditAsText,
                      [this](platform::CommandUpdate& update) { update.enable(bookOpen()); });
}

bool COutlineView::HandleKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Enter and Escape count as handled even without a tree, which keeps them from the dialog
      // base, where they could accept or reject and so hide the pane.
      if (m_tree) m_tree->setFocus();
      return true;
    case Qt::Key_Insert:
      OnNewItem();
      return true;
    case Qt::Key_Delete:
      OnDeleteItem();
      return true;
    case Qt::Key_F2:
      if (m_tree && m_tree->currentIndex().isValid()) m_tree->edit(m_tree->currentIndex());
      return true;
    default:
      return false;
  }
}

bool COutlineView::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the tree's keys before the tree does; returning true stops them there, while
  // unhandled keys such as the arrows go on to it.
  if (watched == m_tree && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return CExtResizableDialog::eventFilter(watched, event);
}

void COutlineView::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event->key())) return;
  CExtResizableDialog::keyPressEvent(event);
}

void COutlineView::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window from being closed by Qt; it is only hidden, so its book,
  // model and expanded rows are there when it is shown again.
  event->ignore();
  hide();
}

void COutlineView::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // A pane in the side column takes whatever size the column gives it.
  if (!m_floating) setMinimumSize(0, 0);
}

}  // namespace velto::app
