#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace velto::toolkit {

// Paints a tree item's text as several lines: the text is cut at every carriage return and line feed, each line
// trimmed of spaces, blank lines dropped, and the item's height shared evenly among the lines that remain. Only
// the text's own rectangle is filled, in the highlight colours while a selected item's tree has the focus and in
// the menu colours while it has not.
class MultiLineItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The lines that an item text is drawn as.
  static QStringList ItemLines(const QString& text);
};

// A tree control whose item texts may have several lines; its owner sets the item height (the size hint of the
// items). An item under a drag that may be dropped on is highlighted as a selected one is.
class CTreeCtrlEx : public QTreeWidget {
 public:
  explicit CTreeCtrlEx(QWidget* parent = nullptr);

  bool IsDropHighlighted(const QModelIndex& index) const { return index.isValid() && index == dropTarget_; }

 protected:
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The selection shows on an item's text alone, so branches are drawn as for an unselected row.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  void setDropTarget(const QModelIndex& index);

  QPersistentModelIndex dropTarget_;
};

}  // namespace velto::toolkit
