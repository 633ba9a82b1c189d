/*
 * Draws one cell at a time from the model's data: column 0 gets a colour swatch and an elided
 * title, the other column plain text. The background shows whether the row is selected and whether
 * the list has the keyboard focus.
 */
#include "app/shell/panes/bookmarks/bookmark_row_painter.h"

#include <QPainter>

#include "app/shell/panes/bookmarks/bookmark_list_model.h"
#include "toolkit/controls/colour/color_ref.h"

void BookmarkRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const bool focused = option.widget && option.widget->hasFocus();
  QColor background = option.palette.color(QPalette::Base);
  QColor text = option.palette.color(QPalette::Text);
  if (selected && focused) {
    background = option.palette.color(QPalette::Highlight);
    text = option.palette.color(QPalette::HighlightedText);
  } else if (selected) {
    background = option.palette.color(QPalette::Button);
    text = option.palette.color(QPalette::ButtonText);
  }
  const QRect r = option.rect;
  const int h = r.height();
  // Pen and font are set below; restore at the end keeps them from leaking into the next cell.
  painter->save();
  painter->fillRect(r, background);
  painter->setPen(text);
  painter->setFont(option.font);
  if (index.column() == 0) {
    // The swatch is centred vertically: a 20-pixel row gives an 18 by 10 swatch starting 5 pixels
    // down, and the title starts 21 pixels from the left.
    const QRect swatch(r.left() + 1, r.top() + 2 + (h - h / 2 - 4) / 2, h - 2, h / 2);
    painter->fillRect(swatch, velto::toolkit::fromColorRef(index.data(BookmarkListModel::kColorRole).toUInt()));
    const QRect textRect(QPoint(r.left() + h + 1, r.top() + 2), QPoint(r.right() - 1, r.bottom() - 1));
    const QString shown = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  } else {
    painter->drawText(r.adjusted(1, 2, -1, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data().toString());
  }
  if (focused && option.state.testFlag(QStyle::State_HasFocus)) {
    painter->setPen(QPen(text, 1, Qt::DotLine));
    painter->drawRect(r.adjusted(0, 1, -1, -2));
  }
  painter->restore();
}
