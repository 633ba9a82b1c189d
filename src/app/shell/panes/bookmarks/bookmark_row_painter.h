#pragma once

#include <QStyledItemDelegate>

// Paints the bookmark pane's rows: a swatch of the bookmark's colour before its title, and the page number.
class BookmarkRowPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
