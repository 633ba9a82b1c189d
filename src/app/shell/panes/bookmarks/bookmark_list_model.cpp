/*
 * Serves the tag manager's sorted bookmarks to a table view: refill stores the manager and a row
 * count, and tagAt turns a row into a tag for display, editing and lookup. The count is fixed at
 * refill, so after a bookmark is added or removed in the manager the rows are right only once
 * refill has run again. Edits pass through the two handlers; the model itself writes no tag.
 */
#include "app/shell/panes/bookmarks/bookmark_list_model.h"

#include "book/layout/bookmarks/user_tag_manager.h"

void BookmarkListModel::setHeaders(QString title, QString page) {
  headers_[0] = std::move(title);
  headers_[1] = std::move(page);
}

void BookmarkListModel::setRenaming(CanRename canRename, Rename rename) {
  canRename_ = std::move(canRename);
  rename_ = std::move(rename);
}

void BookmarkListModel::refill(const CUserTagManager* tags) {
  beginResetModel();
  tags_ = tags;
  rows_ = tags ? tags->GetSortCount() : 0;
  endResetModel();
}

// With five bookmarks, row 0 reads sorted entry 4 and row 4 reads entry 0.
CPageViewInfo* BookmarkListModel::tagAt(int row) const {
  if (!tags_ || row < 0 || row >= rows_) return nullptr;
  // The sorted view runs from the last page down; the list shows it from the first page up.
  const CUserTagSortData* entry = tags_->GetSortDataAt(tags_->GetSortCount() - 1 - row);
  return entry ? entry->tag : nullptr;
}

int BookmarkListModel::rowOf(const CPageViewInfo* tag) const {
  for (int row = 0; row < rows_; ++row)
    if (tagAt(row) == tag) return row;
  return -1;
}

void BookmarkListModel::rowChanged(int row) {
  // An empty model has no valid index to report, so nothing is emitted.
  if (rows_ == 0) return;
  const int first = row < 0 ? 0 : row;
  const int last = row < 0 ? rows_ - 1 : row;
  emit dataChanged(index(first, 0), index(last, 1));
}

int BookmarkListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int BookmarkListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant BookmarkListModel::data(const QModelIndex& index, int role) const {
  const CPageViewInfo* tag = index.isValid() ? tagAt(index.row()) : nullptr;
  if (!tag) return {};
  switch (role) {
    case Qt::DisplayRole:
      // The number is padded on the left to four characters, so pages up to 9999 line up in a
      // fixed-width font.
      return index.column() == 0 ? tag->title : QStringLiteral(" %1 ").arg(tag->page, 4);
    case Qt::EditRole:
      return index.column() == 0 ? tag->title : QVariant(tag->page);
    case Qt::ToolTipRole:
      return tag->title;
    case kColorRole:
      return static_cast<uint>(tag->color);
    default:
      return {};
  }
}

bool BookmarkListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  CPageViewInfo* tag = index.isValid() && index.column() == 0 && role == Qt::EditRole ? tagAt(index.row()) : nullptr;
  if (!tag || !rename_ || (canRename_ && !canRename_())) return false;
  // A refused title emits nothing, and the view goes on showing the old one.
  if (!rename_(*tag, value.toString())) return false;
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags BookmarkListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == 0 && canRename_ && canRename_()) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant BookmarkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
  return headers_[section];
}
