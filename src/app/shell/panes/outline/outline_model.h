#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPDFBook;
class OutlineItem;

namespace velto::app {

// The open document's outline as a tree model. Rows mirror the engine's outline entries, which the model never owns:
// an entry's children become rows only when the view first asks for them (a closed entry is filled on expanding), so
// a long outline costs nothing until it is shown. Every edit goes through the book's outline editor first and
// changes the rows only when the editor did its part; each successful edit marks the book modified.
//
// An entry whose children lead back to itself or to one of its ancestors would make the tree endless: such a child
// is left out wherever the model descends.
class COutlineModel : public QAbstractItemModel {
 public:
  explicit COutlineModel(QObject* parent = nullptr);
  ~COutlineModel() override;

  // Shows the top level of the book's outline; null, or a book that is not open, empties the model.
  void SetBook(CPDFBook* book);
  CPDFBook* book() const { return m_book; }
  bool bookOpen() const;

  OutlineItem* entryOf(const QModelIndex& index) const;
  // Loads the entry's children into rows when they are not there yet.
  void FillChildren(const QModelIndex& index);

  // The row of the entry that covers the page: descending level by level to the last entry whose page is not above
  // it (among equal pages the later one). An entry of a smaller page qualifies unless exactOnly is set.
  QModelIndex FindItemForPage(int page, bool exactOnly);

  // New entries, each going to a page with /Fit; invalid when the editor made none. index counts among the
  // parent's rows (past the end: appended).
  QModelIndex InsertEntry(const QModelIndex& parent, int index, const QString& title, int page);
  bool DeleteEntry(const QModelIndex& index);
  bool RenameEntry(const QModelIndex& index, const QString& title);
  // Moves the entry under newParent at index (the new parent's first child for 0). Refused, as dragging refuses it,
  // onto the entry itself or into its own subtree. The moved row, or invalid.
  QModelIndex MoveEntry(const QModelIndex& entry, const QModelIndex& newParent, int index);
  // Told of the row that a move put in its new place.
  void setMovedHandler(std::function<void(const QModelIndex&)> moved) { m_moved = std::move(moved); }
  // Whether a drop of the dragged row onto target's label (asChild) or just after target is a move at all.
  bool CanDropOn(const QModelIndex& dragged, const QModelIndex& target, bool asChild) const;

  // One line per entry in document order: depth spaces, the title, five spaces and its page (0 without one).
  QString OutlineToText() const;
  // Deletes every top-level entry; true when the outline changed.
  bool DeleteAllItems();
  // Adds the entries that the text describes at the end of the outline; how many lines named a page.
  int TextToOutline(const QString& text);

  // Item model
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 private:
  struct Node;

  Node* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(const Node* node) const;
  std::unique_ptr<Node> MakeNode(OutlineItem* entry, Node* parent) const;
  // Rows for the node's entries, in order, leaving out children that repeat an ancestor.
  void FillNode(Node& node);
  // Where a drop of the current drag lands: new parent and index; false when it is no move.
  bool DropTarget(int row, const QModelIndex& parent, QModelIndex& newParent, int& index) const;
  void MarkModified();

  CPDFBook* m_book = nullptr;
  std::unique_ptr<Node> m_root;
  mutable std::optional<QIcon> m_icon;
  std::function<void(const QModelIndex&)> m_moved;
  // The row being dragged inside the view.
  mutable QPersistentModelIndex m_dragged;
};

}  // namespace velto::app
