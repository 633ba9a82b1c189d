/*
 * Builds the annotation tree from the current book and keeps tree and page window in step through
 * notifications in both directions. Create has to run first, since SetBookView, OnAnnotsChanged
 * and LayoutTools return at once while created_ is false. SetBookView then swaps the book, moves
 * the removal listener and rebuilds the tree, while later notices enter through OnBookNotify and
 * change single items or start another rebuild. The maps items_ and groups_ mirror the tree and
 * have to change together with it. The ready_ flag is down during rebuilds and selections made by
 * the program, so that SelectInView does not answer them as if the reader had clicked.
 */
#include "app/shell/panes/annotations/annotation_view_ex.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include "app/shell/buttons/quen_bit_button.h"
#include "app/shell/icons/frame_icons.h"
#include "app/shell/panes/annotations/annotation_tool_bar.h"
#include "app/shell/panes/texts/pane_texts.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "app/view/popup_note/talk_titles.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_view.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/controls/tree/tree_ctrl_ex.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/command/cmd_profile.h"
#include "toolkit/core/cursor/wait_cursor.h"

namespace velto::app {

namespace cmd = annotation_pane_command;

namespace {

// The items' data: the talk id of an annotation's note or of a reply, and the annotation of an annotation item.
constexpr int kTalkIdRole = Qt::UserRole + 1;
// Holds a raw pointer that does not keep the annotation alive, so read it through
// AnnotationOfItem, which checks it against items_ before handing it out.
constexpr int kAnnotationRole = Qt::UserRole + 2;

// The tool palette: buttons of 30 pixels, 38 apart, under the label.
constexpr int kToolSize = 30;
constexpr int kToolPitch = 38;
constexpr int kToolLeft = 10;
constexpr int kToolTop = 26;
constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 24;
// The strip colour that the tool buttons leave out of their shape.
const QRgb kToolMask = qRgb(0x23, 0x23, 0x69);

// The tool buttons' tooltip strings, in the palette's order.
constexpr std::array<std::pair<int, const char*>, CAnnotationViewEx::kToolCount> kToolTips = {
    {{3520, "Typewriter"},
     {3510, "Text Box"},
     {3511, "Stamp"},
     {3512, "File Attachment"},
     {3501, "Text Highlight"},
     {3505, "Underline"},
     {3509, "Strike-Out"},
     {3502, "Sticky Note"},
     {3506, "Rectangle"},
     {3507, "Ellipse"},
     {3503, "Straight Line"},
     {3508, "Ink"}}};
constexpr int kToolsLabel = 3521;

// A type whose tool command has no icon name gets the general notes icon, so an item is not left
// without an icon name.
QIcon annotationIcon(int type) {
  const QString name = commandIconName(ToolCommandOfType(type));
  return themeIcon(name.isEmpty() ? QStringLiteral("view-pim-notes") : name);
}

bool isGroup(const QTreeWidgetItem* item) { return item != nullptr && item->parent() == nullptr; }

// The annotation's own item above a reply item, or the item itself.
const QTreeWidgetItem* annotationLevel(const QTreeWidgetItem* item) {
  while (item != nullptr && item->parent() != nullptr && item->parent()->parent() != nullptr) item = item->parent();
  // The loop stops one level below the top. For group > annotation > reply > reply it climbs from
  // the inner reply to the outer one and then to the annotation, whose grandparent is null. A
  // group never enters the loop and comes out as null, as does a null item.
  return isGroup(item) ? nullptr : item;
}

}  // namespace

// The order has to match kToolTips, because CreateToolButtons takes command and tooltip from the
// same index: entry 0 pairs 33352 with the Typewriter text.
const std::array<int, CAnnotationViewEx::kToolCount> CAnnotationViewEx::kToolCommands = {
    33352, 33295, 33376, 33380, 32936, 33187, 33294, 32942, 33188, 33189, 32943, 32944};

CAnnotationViewEx::CAnnotationViewEx(QWidget* parent, bool floating)
    : CExtResizableDialog(parent), floating_(floating), router_(new platform::CommandRouter(this)) {
  // pageFirst_ goes in ahead of commands_ so that the page window is offered a command before the
  // pane's own handlers.
  router_->addTarget(&pageFirst_);
  router_->addTarget(&commands_);
  RegisterCommands();
}

CAnnotationViewEx::~CAnnotationViewEx() {
  // The listener's callback captures this, so it has to be withdrawn before the pane goes. The
  // note window may be gone already, in which case the QPointer is null.
  Listen(nullptr);
  if (popup_) popup_->DetachAnnotation();
}

//----- Set-up

bool CAnnotationViewEx::Create() {
  // A second call changes nothing, so the widgets and connections are made once.
  if (created_) return true;
  setWindowTitle(PaneText(kPaneTitle, "Annotation"));
  setWindowFlags(floating_ ? Qt::Tool : Qt::Widget);
  setWindowIcon(themeIcon(QStringLiteral("document-edit")));
  resize(240, 400);
  const auto dropDown = [this](const QString& icon) {
    auto* button = new QToolButton(this);
    button->setIcon(themeIcon(icon));
    button->setAutoRaise(true);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
  };
  option_ = dropDown(QStringLiteral("configure"));
  option_->setToolTip(PaneText(kPaneTitle, "Annotation"));
  connect(option_, &QToolButton::clicked, this, [this] { ShowMenu(kOptionMenu, option_); });
  view_ = dropDown(SortIconName(sort_));
  connect(view_, &QToolButton::clicked, this, [this] { ShowMenu(kSortMenu, view_); });
  toolsButton_ = dropDown(QString());
  connect(toolsButton_, &QToolButton::clicked, this, [this] { ShowTools(!toolsShown_); });
  label_ = new toolkit::CExtLabel(PaneText(kToolsLabel, "Annotation Tools"), this);
  label_->SetTextColor(QColor(20, 20, 20));
  CreateToolButtons();

  tree_ = new toolkit::CTreeCtrlEx(this);
  tree_->setIconSize({16, 16});
  tree_->setRootIsDecorated(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events of an item view arrive at its viewport, not at the tree widget itself, so the
  // filter has to sit there for OnTreeClick to be reached.
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](QPoint at) { ShowContextMenu(at); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this,
          [this] { platform::deliverCommand(this, cmd::kOpenReply, false); });
  ShowSizeGrip(false);
  if (floating_) BindPlacementProfile(kPlacementSection, kPlacementEntry);
  // Set only once the buttons, label and tree exist, because LayoutTools dereferences them and a
  // resize event may ask for a layout at any time. It has to precede the call below, which would
  // otherwise return without placing anything.
  created_ = true;
  LayoutTools();
  return true;
}

void CAnnotationViewEx::CreateToolButtons() {
  for (int k = 0; k < kToolCount; ++k) {
    auto* button = new CQuenBitButton(this);
    const int command = kToolCommands[k];
    // The object name carries the command number. MarkCurrentTool converts it back to find the
    // button to press, so renaming a button breaks the marking.
    button->setObjectName(QString::number(command));
    button->SetToolTipText(PaneText(kToolTips[k].first, kToolTips[k].second));
    const QImage strip =
        renderButtonStrip(commandIconName(command), QSize(kToolSize, kToolSize), kToolMask, devicePixelRatioF());
    if (!strip.isNull()) button->LoadBitmaps(strip, kToolSize, kToolSize, kToolMask);
    button->resize(kToolSize, kToolSize);
    // Buttons start disabled and hidden: SetBookView enables them once there is a book, and
    // LayoutTools shows them when the palette is opened.
    button->setEnabled(false);
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [this, command] { OfferCommand(command); });
    tools_[k] = button;
  }
}

void CAnnotationViewEx::ShowTools(bool shown) {
  toolsShown_ = shown;
  LayoutTools();
}

// Places everything from the top down, each part starting where the one above ends. With the
// palette open at width 240 there are (240 - 10) / 38 = 6 columns, so the 12 tools take two rows.
// The second row starts at 26 + 38 = 64 and ends at 94, the drop-down buttons sit at 104 and the
// tree starts at 104 + 24 + 4 = 132. With the palette closed the buttons sit at 6 and the tree
// starts at 34.
void CAnnotationViewEx::LayoutTools() {
  if (!created_) return;
  int top = 6;
  toolsButton_->setIcon(style()->standardIcon(toolsShown_ ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
  toolsButton_->setToolTip(label_->text());
  label_->setVisible(toolsShown_);
  if (toolsShown_) {
    label_->setGeometry(kToolLeft, 4, std::max(0, width() - 2 * kToolLeft), 20);
    // Below one column's width the palette keeps one column and lets the pane cut it.
    const int columns = std::max(1, (width() - kToolLeft) / kToolPitch);
    int bottom = kToolTop;
    for (int k = 0; k < kToolCount; ++k) {
      const int column = k % columns, row = k / columns;
      tools_[k]->setGeometry(kToolLeft + kToolPitch * column, kToolTop + kToolPitch * row, kToolSize, kToolSize);
      tools_[k]->show();
      // QRect::bottom() is top + height - 1, hence the added 1. The last button's value stays, and
      // it lies in the lowest row.
      bottom = tools_[k]->geometry().bottom() + 1;
    }
    top = bottom + 10;
  } else {
    for (CQuenBitButton* button : tools_) button->hide();
  }
  option_->move(4, top);
  view_->move(4 + kButtonWidth + 2, top);
  // Keeps to the right edge but never slides over the two buttons on the left: at width 240 it
  // sits at 206, and below width 102 it stays at 68.
  toolsButton_->move(std::max(4 + 2 * (kButtonWidth + 2), width() - kButtonWidth - 4), top);
  const int treeTop = top + kButtonHeight + 4;
  tree_->setGeometry(0, treeTop, width(), std::max(0, height() - treeTop));
  update();
}

void CAnnotationViewEx::resizeEvent(QResizeEvent* event) {
  CExtResizableDialog::resizeEvent(event);
  LayoutTools();
}

void CAnnotationViewEx::closeEvent(QCloseEvent* event) {
  // Closing only hides the pane; its owner ends it.
  event->ignore();
  hide();
}

void CAnnotationViewEx::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  // loaded_ turns true only when the loading notice with item 1 arrives, so showing the pane again
  // before that asks for the loading again. While the book is still downloading nothing is started
  // from here.
  if (loaded_ || !isOpen() || book_->GetHttpStreamState() == HttpStreamState::kDownloading) return;
  // The first showing for a document loads every page's annotations, a moment after the pane appeared.
  QTimer::singleShot(200, this, [this] { OnAnnotsChanged(NotifyArg::packed(notify_reason::kLoadingState, 0)); });
}

//----- The book

CVeltoAnnotManager* CAnnotationViewEx::manager() const { return book_ != nullptr ? book_->GetAnnotManager() : nullptr; }

CTalkClient* CAnnotationViewEx::notes() const { return book_ != nullptr ? book_->GetTalkClient() : nullptr; }

bool CAnnotationViewEx::isOpen() const { return book_ != nullptr && book_->IsOpen(); }

bool CAnnotationViewEx::canAnnotate() const { return isOpen() && book_->CanAnnotate(); }

// The previous manager must still be alive at this point, because the listener is removed through
// it. Setting the same manager again leaves the registration alone, so a rebuild for the same book
// does not register twice.
void CAnnotationViewEx::Listen(CVeltoAnnotManager* manager) {
  if (listened_ == manager) return;
  if (listened_ != nullptr) listened_->RemoveRemovalListener(this);
  listened_ = manager;
  if (manager != nullptr)
    manager->AddRemovalListener(this, [this](const CVeltoAnnotation* annotation) { Forget(annotation); });
}

// Also serves as the full rebuild for the same book, as OnAnnotsChanged uses it. A call before
// Create does nothing and does not remember the book. The note window is closed while book_ still
// names the old book, and the listener moves before the new annotations are listed, so that no
// listed object can be destroyed unnoticed.
void CAnnotationViewEx::SetBookView(CPDFBook* book) {
  if (!created_) return;
  for (CQuenBitButton* button : tools_) {
    button->setEnabled(book != nullptr);
    // A rebuild for the same book (a new annotation, another sort) keeps the current tool's mark.
    if (book != book_) button->SetCheck(0);
  }
  toolkit::WaitCursor wait;
  ready_ = false;
  ClosePopupNote();
  book_ = book;
  Listen(manager());
  ClearTree();
  if (isOpen()) BuildTree();
  if (CVeltoAnnotManager* m = manager()) TintAllToolIcons(nullptr, *m, profileName());
  ready_ = true;
  if (!isOpen()) {
    // With no open book the mark is dropped, so that the next document starts its own loading.
    loaded_ = false;
    return;
  }
  if (!loaded_ && isVisible()) QueueLoading();
}

void CAnnotationViewEx::QueueLoading() {
  if (!isOpen() || book_->GetHttpStreamState() == HttpStreamState::kDownloading || book_->GetPageCount() <= 0) return;
  book_->Jobs().QueueAnnotationLoading(book_->GetPageCount());
}

//----- The tree

void CAnnotationViewEx::ClearTree() {
  // tree_->clear() deletes the items that both maps point to. Emptying the maps along with it
  // keeps itemOf and the group lookup from returning deleted items.
  items_.clear();
  groups_.clear();
  tree_->clear();
}

void CAnnotationViewEx::BuildTree() {
  CVeltoAnnotManager* m = manager();
  const CTalkClient* client = notes();
  if (m == nullptr || client == nullptr) return;
  std::vector<GroupedAnnotation> records;
  // A negative count would turn into a huge size when cast, so it is raised to zero first.
  records.reserve(static_cast<std::size_t>(std::max(0, m->GetCount())));
  for (int k = 0; k < m->GetCount(); ++k) {
    CVeltoAnnotation* a = m->GetAt(k);
    // The pieces of exercises and tap-to-reveal layers are the book's machinery, not the reader's annotations.
    if (a == nullptr || a->toggleLayer || a->dragPiece) continue;
    records.push_back({a, GroupLabel(*a, sort_, client)});
  }
  SortForList(records, sort_);
  // The groups are filled before they enter the tree, so that a long list is built without redrawing.
  QList<QTreeWidgetItem*> groups;
  QTreeWidgetItem* group = nullptr;
  for (const GroupedAnnotation& record : records) {
    // A new group starts whenever the label differs from the previous record's, so this relies on
    // SortForList putting equal labels side by side. Labels A, A, B give two groups, while A, B, A
    // would give two groups named A, and groups_ would know only the later one.
    if (group == nullptr || record.label != group->text(0)) {
      group = MakeGroupItem(record.label, record.annotation->type);
      groups.push_back(group);
      groups_.insert(record.label, group);
    }
    group->addChild(MakeAnnotationItem(*record.annotation));
  }
  tree_->addTopLevelItems(groups);
  tree_->expandAll();
}

QTreeWidgetItem* CAnnotationViewEx::MakeGroupItem(const QString& label, int type) const {
  auto* group = new QTreeWidgetItem(QStringList{label});
  // The type matters only when sorting by type. Under the other sorts a group may mix types, so it
  // shows the icon of the sort instead.
  group->setIcon(0, sort_ == AnnotationSort::kType ? annotationIcon(type) : themeIcon(SortIconName(sort_)));
  return group;
}

QTreeWidgetItem* CAnnotationViewEx::MakeAnnotationItem(CVeltoAnnotation& annotation) {
  const CTalk* talk = notes() != nullptr ? notes()->FindTalk(annotation.name) : nullptr;
  auto* item = new QTreeWidgetItem;
  SetItemText(item, ItemText(annotation, talk));
  item->setIcon(0, annotationIcon(annotation.type));
  item->setData(0, kAnnotationRole, QVariant::fromValue(static_cast<void*>(&annotation)));
  // This entry is what makes the annotation count as listed: AddAnnotation skips it from now on,
  // and AnnotationOfItem accepts its pointer.
  items_[&annotation] = item;
  // Without a note the talk id stays unset and FindItemByTalk cannot find the item, which is why
  // SelectForNotification turns to itemOf for such annotations.
  if (talk != nullptr) {
    item->setData(0, kTalkIdRole, talk->talkId);
    AddReplies(item, *talk);
  }
  return item;
}

void CAnnotationViewEx::AddReplies(QTreeWidgetItem* item, const CTalk& talk) {
  FillTalkTree(talk.GetReplies(), *tree_, item);
  // Replies are known by their ids, which outlive a note that the client replaces under the same id.
  const auto markReplies = [](auto& self, QTreeWidgetItem* parent) -> void {
    // Visits replies at any depth. The lambda receives itself as a parameter because a lambda
    // cannot call itself by name.
    for (int k = 0; k < parent->childCount(); ++k) {
      QTreeWidgetItem* reply = parent->child(k);
      if (const auto* t = static_cast<const CTalk*>(reply->data(0, Qt::UserRole).value<void*>())) {
        reply->setData(0, kTalkIdRole, t->talkId);
        reply->setIcon(0, themeIcon(QStringLiteral("mail-reply-sender")));
        // The talk pointer is cleared once its id is stored, so that nobody can follow it after
        // the client has replaced the note.
        reply->setData(0, Qt::UserRole, QVariant());
      }
      self(self, reply);
    }
  };
  markReplies(markReplies, item);
}

QString CAnnotationViewEx::ItemText(const CVeltoAnnotation& annotation, const CTalk* talk) const {
  QString text = annotation.GetTitle();
  if (talk != nullptr && talk->GetClass() != nullptr && !talk->GetClass()->inputs.empty()) {
    if (const QString content = talk->GetContent(); !content.isEmpty()) text += QStringLiteral("\r\n") + content;
  }
  return text;
}

void CAnnotationViewEx::SetItemText(QTreeWidgetItem* item, const QString& text) const {
  item->setText(0, text);
  // An item is as many lines high as its text has.
  const int lines = static_cast<int>(text.count(u'\n')) + 1;
  // A title followed by a two-line note holds two line feeds and so counts three lines; the
  // carriage return is not counted. With a font 15 pixels high a line takes max(17, 18) = 18,
  // which makes the item 54 high.
  item->setSizeHint(0, QSize(-1, lines * std::max(tree_->fontMetrics().height() + 2, 18)));
}

QTreeWidgetItem* CAnnotationViewEx::itemOf(const CVeltoAnnotation* annotation) const {
  const auto found = items_.find(annotation);
  return found != items_.end() ? found->second : nullptr;
}

// Leaves out the same objects as BuildTree, and an annotation that is already listed is not added
// twice. The sort command at the end is 33160 plus the value of sort_, so the enumeration has to
// count from 1 in the order of the kSortBy constants: 1 gives 33161, by page, and 4 gives 33164,
// by type.
void CAnnotationViewEx::AddAnnotation(CVeltoAnnotation* annotation) {
  if (annotation == nullptr || itemOf(annotation) != nullptr || annotation->toggleLayer || annotation->dragPiece)
    return;
  const QString label = GroupLabel(*annotation, sort_, notes());
  QTreeWidgetItem* group = groups_.value(label);
  if (group == nullptr) {
    group = MakeGroupItem(label, annotation->type);
    tree_->addTopLevelItem(group);
    groups_.insert(label, group);
  }
  group->addChild(MakeAnnotationItem(*annotation));
  group->setExpanded(true);
  // The new one takes its place in the list's order.
  OnSort(static_cast<int>(sort_) + cmd::kSortByPage - 1);
}

// Uses the pointer only as a key and never reads the object, so it also works from Forget while
// the annotation is being destroyed. An annotation that is not listed is ignored.
void CAnnotationViewEx::RemoveAnnotation(const CVeltoAnnotation* annotation) {
  QTreeWidgetItem* item = itemOf(annotation);
  if (item == nullptr) return;
  items_.erase(annotation);
  QTreeWidgetItem* group = item->parent();
  // Deleting the item takes it out of its parent and deletes the replies below it, so the child
  // count tested next is already the new one.
  delete item;
  if (group != nullptr && group->childCount() == 0) {
    // A group is known by the label it was made with, which the annotation's present state may no longer give.
    for (auto entry = groups_.begin(); entry != groups_.end(); ++entry) {
      if (entry.value() == group) {
        // Erasing invalidates the iterator, so the loop has to end here. The entry goes before the
        // group is deleted, or AddAnnotation could find a dead group under that label.
        groups_.erase(entry);
        break;
      }
    }
    delete group;
  }
}

void CAnnotationViewEx::Forget(const CVeltoAnnotation* annotation) {
  if (popup_ && popup_->annotation() == annotation) {
    // Detached first, so that hiding the window cannot reach the dying annotation. The window
    // itself is deleted later from the event loop, and until then the QPointer would still point
    // at it, so it is cleared by hand.
    popup_->DetachAnnotation();
    popup_->hide();
    popup_->deleteLater();
    popup_ = nullptr;
  }
  RemoveAnnotation(annotation);
}

void CAnnotationViewEx::AddMissing() {
  CVeltoAnnotManager* m = manager();
  if (m == nullptr) return;
  // The scan ends at the first annotation without an item, since a single one is reason enough to
  // rebuild. If none is missing, the tree and its current item stay untouched.
  bool missing = false;
  for (int k = 0; k < m->GetCount() && !missing; ++k) {
    const CVeltoAnnotation* a = m->GetAt(k);
    missing = a != nullptr && !a->toggleLayer && !a->dragPiece && itemOf(a) == nullptr;
  }
  if (!missing) return;
  // One build in the list's order, however many came: loading a long document stays linear in its annotations.
  ready_ = false;
  ClearTree();
  BuildTree();
  ready_ = true;
  // Reports every file attachment of the book by its index, including those that were listed
  // before the rebuild.
  for (int k = 0; k < m->GetCount(); ++k) {
    const CVeltoAnnotation* a = m->GetAt(k);
    if (a != nullptr && a->type == annot_type::kFileAttachment)
      PostToPage(BookNotification::kAttachmentsChanged, NotifyArg::packed(notify_reason::kAdded, k));
  }
}

QTreeWidgetItem* CAnnotationViewEx::FindItemByTalk(const QString& talkId) const {
  // Groups and annotations without a note have no stored id and read as an empty string, so an
  // empty search would match the first of them.
  if (talkId.isEmpty()) return nullptr;
  for (QTreeWidgetItemIterator walk(tree_); *walk != nullptr; ++walk)
    if ((*walk)->data(0, kTalkIdRole).toString() == talkId) return *walk;
  return nullptr;
}

CTalk* CAnnotationViewEx::talkOf(const QTreeWidgetItem* item) const {
  const CTalkClient* client = notes();
  if (item == nullptr || client == nullptr) return nullptr;
  return client->FindTalk(item->data(0, kTalkIdRole).toString());
}

// A reply item leads to the annotation it hangs under; a group or a null item gives null.
CVeltoAnnotation* CAnnotationViewEx::AnnotationOfItem(const QTreeWidgetItem* item) const {
  const QTreeWidgetItem* own = annotationLevel(item);
  if (own == nullptr) return nullptr;
  auto* a = static_cast<CVeltoAnnotation*>(own->data(0, kAnnotationRole).value<void*>());
  // Only an annotation the tree still lists is alive: the manager's destroyed ones leave the tree at once.
  return itemOf(a) == own ? a : nullptr;
}

CVeltoAnnotation* CAnnotationViewEx::RootAnnotation(const CTalk& talk) const {
  CVeltoAnnotManager* m = manager();
  return m != nullptr ? m->FindByName(&talk) : nullptr;
}

void CAnnotationViewEx::RefreshItem(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  // A talk with a parent is a reply and gets its own line; otherwise the item has to be the
  // annotation's own. The level test matters for a reply whose talk is gone: AnnotationOfItem
  // still climbs to the annotation, whose text would then overwrite the reply's. A group matches
  // neither case and just passes the refresh on to its children.
  if (const CTalk* talk = talkOf(item); talk != nullptr && talk->GetParent() != nullptr) {
    SetItemText(item, FormatTalkLine(*talk));
  } else if (const CVeltoAnnotation* a = AnnotationOfItem(item); a != nullptr && annotationLevel(item) == item) {
    SetItemText(item, ItemText(*a, talk));
  }
  for (int k = 0; k < item->childCount(); ++k) RefreshItem(item->child(k));
}

QString CAnnotationViewEx::profileName() const {
  const toolkit::CExtCmdProfile* profile = toolkit::g_CmdManager().FindProfileOfWindow(this);
  return profile != nullptr ? profile->m_sName : toolkit::CExtCmdManager::kDefaultProfile;
}

QTreeWidgetItem* CAnnotationViewEx::current() const { return tree_ != nullptr ? tree_->currentItem() : nullptr; }

//----- Notifications

std::int64_t CAnnotationViewEx::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  if (book_ == nullptr || manager() == nullptr || notes() == nullptr) return 0;
  if (code == BookNotification::kAnnotsChanged) OnAnnotsChanged(arg);
  if (code == BookNotification::kToolChanged) MarkCurrentTool(static_cast<int>(arg.number()));
  return 1;
}

void CAnnotationViewEx::OnAnnotsChanged(const NotifyArg& arg) {
  CVeltoAnnotManager* m = manager();
  if (!created_ || m == nullptr || notes() == nullptr) return;
  const std::uint32_t reason = arg.reason();
  const int index = arg.isAll() ? -1 : static_cast<int>(arg.item());
  CVeltoAnnotation* a = index >= 0 ? m->GetAt(index) : nullptr;
  switch (reason) {
    // Selecting and showing is the reason that the pane itself sends on clicks, so it is dropped
    // here and a click does not come back as a new selection.
    case 0x60000:
    case notify_reason::kNoteEdited:
    case 0x80000:
    case notify_reason::kSelectAndShow:
      return;
    case notify_reason::kAdded:
    case notify_reason::kDeleted:
      // No single index means that the whole list changed. Otherwise the annotation is looked up
      // by its index, so for a deletion the manager must still hold it there while the notice is
      // handled.
      if (index < 0) {
        SetBookView(book_);
        SendToPage(BookNotification::kAnnotPaneSync, NotifyArg::all(reason));
        return;
      }
      if (reason == notify_reason::kAdded)
        AddAnnotation(a);
      else
        RemoveAnnotation(a);
      if (a != nullptr && a->type == annot_type::kFileAttachment)
        PostToPage(BookNotification::kAttachmentsChanged, NotifyArg::packed(reason, index));
      // Goes on to SelectForNotification, where an added annotation becomes the current item. A
      // deleted one has no item left, so nothing is selected for it.
      break;
    case notify_reason::kStyleSaved:
      if (a != nullptr) TintToolIcon(*a, nullptr, profileName());
      break;
    case notify_reason::kLoadingState:
      // For this reason the item number is a stage, not an annotation's index: none given means
      // that annotations have arrived, 0 asks for the loading to start and 1 marks it as finished.
      if (index < 0) AddMissing();
      if (index == 0 && !loaded_ && isVisible()) QueueLoading();
      if (index == 1) loaded_ = true;
      update();
      return;
    default:
      break;
  }
  SelectForNotification(reason, index, arg);
}

void CAnnotationViewEx::SelectForNotification(std::uint32_t reason, int index, const NotifyArg& arg) {
  CVeltoAnnotManager* m = manager();
  CVeltoAnnotation* a = index >= 0 && m != nullptr ? m->GetAt(index) : nullptr;
  // Returns before ready_ is lowered. Beyond this point the function has to run to its end, or
  // SelectInView would stay blocked.
  if (a == nullptr) return;
  ready_ = false;
  if (a->type == annot_type::kRedaction) SendToPage(BookNotification::kAnnotPaneSync, arg);
  const CTalk* talk = notes() != nullptr ? notes()->FindTalk(a->name) : nullptr;
  QTreeWidgetItem* item = talk != nullptr ? FindItemByTalk(talk->talkId) : itemOf(a);
  if (item != nullptr) {
    switch (reason) {
      case notify_reason::kShowReplies:
        item->setExpanded(true);
        platform::deliverCommand(this, cmd::kAddReply, false);
        tree_->setCurrentItem(item);
        break;
      case notify_reason::kPaneSelect:
        // Refreshes the text without moving the current item, unlike a change of properties, which
        // does both.
        RefreshItem(item);
        break;
      case notify_reason::kPropertiesChanged:
        RefreshItem(item);
        tree_->setCurrentItem(item);
        break;
      case notify_reason::kSelect:
        // A reply of this annotation that is chosen stays chosen.
        if (annotationLevel(current()) != item) tree_->setCurrentItem(item);
        break;
      default:
        tree_->setCurrentItem(item);
        break;
    }
  }
  ready_ = true;
}

// Without a book, or while the book has no view, the notice is dropped, here as in PostToPage, so
// callers need not test for either.
void CAnnotationViewEx::SendToPage(BookNotification code, const NotifyArg& arg) {
  if (CPDFBookView* view = book_ != nullptr ? book_->GetView() : nullptr) view->SendNotify(code, arg);
}

void CAnnotationViewEx::PostToPage(BookNotification code, NotifyArg arg) {
  if (CPDFBookView* view = book_ != nullptr ? book_->GetView() : nullptr) view->PostNotify(code, std::move(arg));
}

void CAnnotationViewEx::MarkCurrentTool(int command) {
  for (CQuenBitButton* button : tools_) {
    // The buttons are null until Create has made them. A command that is not in the palette
    // matches none, which releases every button.
    if (button != nullptr) button->SetCheck(button->objectName().toInt() == command ? 1 : 0);
  }
}

//----- Selecting in the page window

bool CAnnotationViewEx::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the release, when the tree has already handled the press and moved its current item.
  // The event still goes on to the base class, and its position is in viewport coordinates, as
  // itemAt expects.
  if (tree_ != nullptr && watched == tree_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) OnTreeClick(mouse->position().toPoint());
  }
  return CExtResizableDialog::eventFilter(watched, event);
}

void CAnnotationViewEx::OnTreeClick(QPoint at) {
  // The page window lets its selection go first; a click on an item then selects that item's annotation.
  SendToPage(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kSelectAndShow));
  ClosePopupNote();
  QTreeWidgetItem* item = tree_->itemAt(at);
  // Left of the item's rectangle lie the indentation and the expand arrow, so a click there opens
  // or closes a branch without selecting in the page window.
  if (item == nullptr || at.x() < tree_->visualItemRect(item).left()) return;
  // The filter runs before the tree has seen the release, so the selection waits for the event
  // loop. It then reads the tree's current item rather than the item found above.
  QTimer::singleShot(0, this, [this] {
    SelectInView();
    if (book_ != nullptr && book_->GetView() != nullptr) {
      if (auto* window = dynamic_cast<QWidget*>(book_->GetView()->GetWindow())) window->setFocus();
    }
  });
}

void CAnnotationViewEx::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    SendToPage(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kSelectAndShow));
    ClosePopupNote();
  }
  CExtResizableDialog::mousePressEvent(event);
}

void CAnnotationViewEx::SelectInView() {
  ClosePopupNote();
  CVeltoAnnotManager* m = manager();
  if (!ready_ || !isVisible() || !isOpen() || m == nullptr || notes() == nullptr) return;
  QTreeWidgetItem* item = current();
  const CTalk* talk = talkOf(item);
  // For an annotation with a note, or for a reply, the way leads through the talk to the
  // annotation it belongs to. Without a talk the item's own pointer is used. A group yields
  // neither, and nothing is posted.
  CVeltoAnnotation* a = talk != nullptr ? RootAnnotation(*talk) : AnnotationOfItem(item);
  if (talk == nullptr && a == nullptr) return;
  // A talk whose annotation is not found is still announced, with index -1.
  PostToPage(BookNotification::kAnnotsChanged,
             NotifyArg::packed(notify_reason::kSelectAndShow, a != nullptr ? m->IndexOf(a) : -1));
}

}  // namespace velto::app
