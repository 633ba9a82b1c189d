#pragma once

#include <QStyledItemDelegate>

// Paints the search pane's rows: page rows in a heavy font with the result icon, match rows with the match in blue
// between the text before and after it, right aligned and read right to left for Hebrew and Arabic text. The split
// and the widths come with the row, so painting measures no text.
class SearchRowPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The width that the first column needs to show a page row's text whole in the list's font: the icon, the text
  // in the heavy font and the cell's insets.
  static int PageCellWidth(const QFont& listFont, const QString& text);

 private:
  void paintSplit(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QColor& text) const;
};
