/*
 * Presents the document's outline as a lazily read tree of nodes, each pointing at an entry the
 * document owns. SetBook builds the top level, and FillNode reads deeper children when a view or a
 * method first needs them. Every edit goes to the outline editor first; only when that succeeds
 * are the rows changed to match and the book marked modified. The position of an inserted or moved
 * row is then taken from the document's own list. Dragging remembers the entry in the model and
 * ends in MoveEntry.
 */
#include "app/shell/panes/outline/outline_model.h"

#include <QApplication>
#include <QMimeData>
#include <QStyle>
#include <algorithm>

#include "app/shell/panes/outline/outline_item_page.h"
#include "app/shell/panes/outline/outline_text.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/outline/outline.h"
#include "engine/core/edit/outline/outline_editor.h"

namespace velto::app {

namespace {

constexpr const char* kEntryMime = "application/x-velto-outline-entry";
// An index past every parent's children: the editor appends there.
constexpr int kAppend = 10000;

// The title as one line: line breaks and tabs become spaces.
QString displayTitle(const OutlineItem& entry) {
  QString text = PDFTextToCString(entry.getTitle());
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
  return text;
}

// True when the entry's object is that of an entry on the way down to it.
bool repeatsAncestor(const OutlineItem& entry, const std::vector<Ref>& path) {
  // Entries are compared by object reference, so an outline that loops back on itself ends here
  // instead of nesting without end.
  return std::find(path.begin(), path.end(), entry.getRef()) != path.end();
}

// The children of an entry, read under the document lock the first time.
const OutlineItemList& kidsOf(CPDFBook& book, OutlineItem& entry) {
  if (!entry.kidsRead()) {
    book.Lock();
    entry.open();
    book.Unlock();
  }
  return entry.getKids();
}

}  // namespace

// One row: the entry it shows (null for the invisible root), the rows of its children once they were read, and its
// title, kept so that a row never reads an entry that an edit is taking away.
struct COutlineModel::Node {
  OutlineItem* entry = nullptr;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> kids;
  // False means the children are still unread and kids is empty; true with empty kids means there
  // is nothing to show below.
  bool filled = false;
  QString text;

  int row() const {
    if (!parent) return 0;
    for (std::size_t i = 0; i < parent->kids.size(); ++i)
      if (parent->kids[i].get() == this) return static_cast<int>(i);
    return -1;
  }
  // Counts the node itself as within itself, which the move checks rely on.
  bool within(const Node* other) const {
    for (const Node* n = this; n; n = n->parent)
      if (n == other) return true;
    return false;
  }
  // Lists the node's own reference first, then those of its ancestors; the invisible root has no
  // entry and ends the walk.
  std::vector<Ref> path() const {
    std::vector<Ref> refs;
    for (const Node* n = this; n && n->entry; n = n->parent) refs.push_back(n->entry->getRef());
    return refs;
  }
};

COutlineModel::COutlineModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {
  m_root->filled = true;
}

COutlineModel::~COutlineModel() = default;

bool COutlineModel::bookOpen() const { return m_book != nullptr && m_book->IsOpen(); }

void COutlineModel::SetBook(CPDFBook* book) {
  beginResetModel();
  m_book = book;
  // The old nodes die here, inside the reset, so that views drop their indexes, which carry node
  // pointers.
  m_root = std::make_unique<Node>();
  m_root->filled = true;
  if (bookOpen() && m_book->GetPDFDoc() && m_book->GetPDFDoc()->getOutline()) {
    for (const auto& entry : m_book->GetPDFDoc()->getOutline()->getItems())
      m_root->kids.push_back(MakeNode(entry.get(), m_root.get()));
  }
  endResetModel();
}

std::unique_ptr<COutlineModel::Node> COutlineModel::MakeNode(OutlineItem* entry, Node* parent) const {
  auto node = std::make_unique<Node>();
  node->entry = entry;
  node->parent = parent;
  node->text = displayTitle(*entry);
  // An entry without children has nothing to fetch, so it counts as filled at once and shows no
  // expander.
  node->filled = !entry->hasKids();
  return node;
}

COutlineModel::Node* COutlineModel::nodeOf(const QModelIndex& index) const {
  // An invalid index means the root, so the result is not null; entryOf is the one that tells "no
  // entry" apart.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex COutlineModel::indexOf(const Node* node) const {
  if (!node || node == m_root.get()) return {};
  // The index carries the node's address. Nodes are allocated singly and held by unique_ptr, so
  // the address survives when the kids vector grows or shifts.
  return createIndex(node->row(), 0, const_cast<Node*>(node));
}

OutlineItem* COutlineModel::entryOf(const QModelIndex& index) const {
  return index.isValid() ? nodeOf(index)->entry : nullptr;
}

void COutlineModel::FillNode(Node& node) {
  if (node.filled || !node.entry || !bookOpen()) return;
  // The path includes the node itself, so a child that refers back to its own parent is left out
  // as well.
  const std::vector<Ref> path = node.path();
  std::vector<std::unique_ptr<Node>> kids;
  for (const auto& kid : kidsOf(*m_book, *node.entry))
    if (!repeatsAncestor(*kid, path)) kids.push_back(MakeNode(kid.get(), &node));
  // Set before the rows are announced, so a view that asks again during the insertion does not
  // start a second fetch. It also stays set when no child was usable, and then no rows are
  // announced.
  node.filled = true;
  if (kids.empty()) return;
  const QModelIndex parent = indexOf(&node);
  beginInsertRows(parent, 0, static_cast<int>(kids.size()) - 1);
  node.kids = std::move(kids);
  endInsertRows();
}

void COutlineModel::FillChildren(const QModelIndex& index) { FillNode(*nodeOf(index)); }

//----- Item model

QModelIndex COutlineModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->kids.size())) return {};
  return createIndex(row, 0, node->kids[row].get());
}

QModelIndex COutlineModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return indexOf(nodeOf(child)->parent);
}

int COutlineModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(nodeOf(parent)->kids.size());
}

int COutlineModel::columnCount(const QModelIndex&) const { return 1; }

bool COutlineModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  // Unread children are assumed to exist, which gives the entry an expander without reading the
  // document; if the fetch finds none, the expander goes.
  return node->filled ? !node->kids.empty() : true;
}

bool COutlineModel::canFetchMore(const QModelIndex& parent) const { return !nodeOf(parent)->filled; }

void COutlineModel::fetchMore(const QModelIndex& parent) { FillNode(*nodeOf(parent)); }

QVariant COutlineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return nodeOf(index)->text;
    case Qt::DecorationRole:
      // Read when the first entry shows: most documents have no outline.
      if (!m_icon) m_icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
      return *m_icon;
    default:
      return {};
  }
}

bool COutlineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The view's editor never stores the text by itself: only a rename that the document took changes the row.
  if (role == Qt::EditRole) RenameEntry(index, value.toString());
  return false;
}

Qt::ItemFlags COutlineModel::flags(const QModelIndex& index) const {
  // The root accepts drops so that an entry can be dropped between top-level rows.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void COutlineModel::MarkModified() {
  if (m_book) m_book->SetModified(true);
}

//----- Edits

QModelIndex COutlineModel::InsertEntry(const QModelIndex& parent, int index, const QString& title, int page) {
  if (!bookOpen() || !m_book->GetOutlineEditor()) return {};
  Node* parentNode = nodeOf(parent);
  // The children must be read before the editor adds the new one. Read afterwards, they would
  // already include it, and the insertion below would list it twice.
  FillNode(*parentNode);
  OutlineItem* entry = m_book->GetOutlineEditor()->insertItem(parentNode->entry, index, title.toStdU16String(), page);
  if (!entry) return {};
  const OutlineItemList& siblings =
      parentNode->entry ? parentNode->entry->getKids() : m_book->GetPDFDoc()->getOutline()->getItems();
  // The place comes from the document's list, because the requested index may lie past its end.
  // The list can also be longer than the rows, as repeated ancestors are not shown: place 3 with
  // only 2 rows is clamped to 2.
  const int at = std::clamp(indexOfItem(siblings, entry), 0, static_cast<int>(parentNode->kids.size()));
  beginInsertRows(parent, at, at);
  parentNode->kids.insert(parentNode->kids.begin() + at, MakeNode(entry, parentNode));
  endInsertRows();
  MarkModified();
  return this->index(at, 0, parent);
}

bool COutlineModel::DeleteEntry(const QModelIndex& index) {
  OutlineItem* entry = entryOf(index);
  if (!entry || !bookOpen() || !m_book->GetOutlineEditor()) return false;
  if (m_book->GetOutlineEditor()->deleteItem(entry) <= 0) return false;
  // The entry may be gone from here on, so only the node's own fields are used, not what its entry
  // pointer leads to.
  Node* node = nodeOf(index);
  const int row = node->row();
  Node* parent = node->parent;
  beginRemoveRows(index.parent(), row, row);
  parent->kids.erase(parent->kids.begin() + row);
  endRemoveRows();
  MarkModified();
  return true;
}

bool COutlineModel::RenameEntry(const QModelIndex& index, const QString& title) {
  OutlineItem* entry = entryOf(index);
  Node* node = nodeOf(index);
  if (!entry || title.isEmpty() || title == node->text || !bookOpen() || !m_book->GetOutlineEditor()) return false;
  if (m_book->GetOutlineEditor()->setItemTitle(entry, title.toStdU16String()) <= 0) return false;
  node->text = title;
  emit dataChanged(index, index);
  MarkModified();
  return true;
}

// Refuses moves into the dragged entry's own subtree and moves that would change nothing: onto a
// parent whose first child it already is, or just after the sibling directly above it.
bool COutlineModel::CanDropOn(const QModelIndex& dragged, const QModelIndex& target, bool asChild) const {
  if (!dragged.isValid() || !target.isValid() || dragged == target) return false;
  const Node* d = nodeOf(dragged);
  const Node* t = nodeOf(target);
  if (t->within(d)) return false;
  if (asChild) return !(t->filled && !t->kids.empty() && t->kids.front().get() == d);
  const Node* siblings = t->parent;
  const int next = t->row() + 1;
  return !(next < static_cast<int>(siblings->kids.size()) && siblings->kids[next].get() == d);
}

QModelIndex COutlineModel::MoveEntry(const QModelIndex& entryIndex, const QModelIndex& newParent, int index) {
  OutlineItem* entry = entryOf(entryIndex);
  if (!entry || !bookOpen() || !m_book->GetOutlineEditor()) return {};
  Node* node = nodeOf(entryIndex);
  Node* target = nodeOf(newParent);
  // Checked here too, since the method can be called without CanDropOn; an entry moved below
  // itself would cut its subtree off from the root.
  if (target->within(node)) return {};
  if (m_book->GetOutlineEditor()->moveItem(entry, target->entry, index) <= 0) return {};

  const int oldRow = node->row();
  Node* oldParent = node->parent;
  beginRemoveRows(entryIndex.parent(), oldRow, oldRow);
  // The node is kept alive outside the tree while its row is removed, so its subtree and their
  // addresses carry over to the new place.
  std::unique_ptr<Node> moved = std::move(oldParent->kids[oldRow]);
  oldParent->kids.erase(oldParent->kids.begin() + oldRow);
  endRemoveRows();
  // The document has already changed, so it is marked before the early return. That return gives
  // an invalid index although the move was made.
  MarkModified();
  // A parent whose children were never shown reads them, the moved one among them, when it is first expanded.
  if (!target->filled) return {};
  const OutlineItemList& siblings =
      target->entry ? target->entry->getKids() : m_book->GetPDFDoc()->getOutline()->getItems();
  // The position is looked up again, because index was counted with the entry still in its old
  // place. If A left the front and the list now reads B, C, A, D, its row is 2.
  const int at = std::clamp(indexOfItem(siblings, entry), 0, static_cast<int>(target->kids.size()));
  // Taken after the removal: when the entry stood above target among the same siblings, target's
  // own row has moved up by one.
  const QModelIndex parentIndex = indexOf(target);
  beginInsertRows(parentIndex, at, at);
  moved->parent = target;
  target->kids.insert(target->kids.begin() + at, std::move(moved));
  endInsertRows();
  const QModelIndex result = this->index(at, 0, parentIndex);
  if (m_moved) m_moved(result);
  return result;
}

bool COutlineModel::DeleteAllItems() {
  if (!bookOpen() || !m_book->GetOutlineEditor()) return false;
  std::vector<OutlineItem*> top;
  for (const auto& node : m_root->kids) top.push_back(node->entry);
  bool changed = false;
  // The compound assignment does not short-circuit, so each top-level entry is tried even after
  // one has succeeded or failed.
  for (OutlineItem* entry : top) changed |= m_book->GetOutlineEditor()->deleteItem(entry) > 0;
  if (!changed) return false;
  // What the editor could not delete stays listed.
  SetBook(m_book);
  MarkModified();
  return true;
}

// Adds the parsed lines after the entries already present, without clearing them. The result
// counts parsed lines, including one whose insertion failed.
int COutlineModel::TextToOutline(const QString& text) {
  const std::vector<OutlineTextEntry> entries = ParseOutlineText(text);
  if (!bookOpen()) return 0;
  // levels[d] is the row that entries of depth d + 1 go under; levels[0] the top level.
  std::vector<Node*> levels{m_root.get()};
  for (const OutlineTextEntry& line : entries) {
    // An entry indented deeper than the rows so far allow goes one level above the deepest; never above the top.
    int depth = line.depth;
    // With rows of depth 1 and 2 created, levels holds three nodes. A line of depth 3 then goes
    // under the second row, but one of depth 4 is cut to 2 and becomes that row's sibling. A first
    // line of depth 2 is cut to 0 and raised to 1.
    if (depth - 1 >= static_cast<int>(levels.size())) depth = static_cast<int>(levels.size()) - 1;
    depth = std::max(depth, 1);
    const QModelIndex created = InsertEntry(indexOf(levels[depth - 1]), kAppend, line.title, line.page);
    if (!created.isValid()) continue;
    Node* node = nodeOf(created);
    if (depth < static_cast<int>(levels.size()))
      levels[depth] = node;
    else
      levels.push_back(node);
  }
  return static_cast<int>(entries.size());
}

//----- Queries

QModelIndex COutlineModel::FindItemForPage(int page, bool exactOnly) {
  if (!bookOpen() || m_root->kids.empty()) return {};
  Node* p = m_root.get();
  for (;;) {
    // Reads children as the search descends, so a lookup can add rows to the model.
    FillNode(*p);
    struct Candidate {
      Node* node;
      int page;
      int position;
    };
    std::vector<Candidate> list;
    for (std::size_t i = 0; i < p->kids.size(); ++i)
      list.push_back({p->kids[i].get(), OutlineItemPage(*m_book, p->kids[i]->entry), static_cast<int>(i)});
    if (list.empty()) break;
    // Sorted by page, then by position, so among entries for the same page the last one is taken.
    // Entries that go to no page count as page 0 and come first.
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      return a.page != b.page ? a.page < b.page : a.position < b.position;
    });
    // Looking for page 7 among 1, 5 and 9 picks 5; if its children are on 8 and 9, the search
    // stops here and 5 is the result, unless only an exact match is wanted.
    if (page < list.front().page) break;
    Node* chosen = nullptr;
    for (const Candidate& c : list)
      if (c.page <= page) chosen = c.node;
    if (!chosen) break;
    p = chosen;
  }
  if (p == m_root.get()) return {};
  if (OutlineItemPage(*m_book, p->entry) == page || !exactOnly) return indexOf(p);
  return {};
}

// Walks the document's entries rather than the rows, so unexpanded parts are written too and no
// rows are added.
QString COutlineModel::OutlineToText() const {
  QString text;
  if (!bookOpen() || !m_book->GetPDFDoc() || !m_book->GetPDFDoc()->getOutline()) return text;
  std::vector<Ref> path;
  const auto write = [&](auto&& self, const OutlineItemList& entries) -> void {
    for (const auto& entry : entries) {
      if (repeatsAncestor(*entry, path)) continue;
      // One leading space per ancestor, then the title, five spaces and the page. A child of a
      // top-level entry, titled Intro and going to page 3, gives " Intro     3".
      text += QString(static_cast<int>(path.size()), u' ') + displayTitle(*entry) + "     " +
              QString::number(OutlineItemPage(*m_book, entry.get())) + "\r\n";
      if (!entry->hasKids()) continue;
      path.push_back(entry->getRef());
      self(self, kidsOf(*m_book, *entry));
      path.pop_back();
    }
  };
  write(write, m_book->GetPDFDoc()->getOutline()->getItems());
  return text;
}

//----- Dragging inside the view

Qt::DropActions COutlineModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList COutlineModel::mimeTypes() const { return {kEntryMime}; }

QMimeData* COutlineModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  // The persistent index is the real payload, and it follows the entry if rows shift during the
  // drag. The mime data is empty and only marks the drag as one of outline entries.
  m_dragged = indexes.front();
  auto* data = new QMimeData;
  data->setData(kEntryMime, QByteArray());
  return data;
}

bool COutlineModel::DropTarget(int row, const QModelIndex& parent, QModelIndex& newParent, int& index) const {
  if (!m_dragged.isValid()) return false;
  // Qt passes row -1 for a drop on an item itself. Over empty space the parent is invalid too, and
  // CanDropOn refuses it.
  if (row < 0) {
    // Onto an entry's label: it becomes that entry's first child.
    if (!CanDropOn(m_dragged, parent, true)) return false;
    newParent = parent;
    index = 0;
    return true;
  }
  // Between rows: just after the entry above, as a drop on that entry's icon.
  if (row == 0) return false;
  const QModelIndex above = this->index(row - 1, 0, parent);
  if (!CanDropOn(m_dragged, above, false)) return false;
  newParent = parent;
  // A drop before row 2 has row 1 above it, so the entry is to stand at index 2, counted before it
  // leaves its old place.
  index = row;
  return true;
}

bool COutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) const {
  QModelIndex newParent;
  int index = 0;
  return data && data->hasFormat(kEntryMime) && action == Qt::MoveAction && DropTarget(row, parent, newParent, index);
}

bool COutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  QModelIndex newParent;
  int index = 0;
  // The same test has just passed; the call is repeated for the parent and index it fills in.
  DropTarget(row, parent, newParent, index);
  const QModelIndex moved = MoveEntry(m_dragged, newParent, index);
  m_dragged = QPersistentModelIndex();
  return moved.isValid();
}

}  // namespace velto::app
