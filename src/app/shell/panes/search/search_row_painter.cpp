/*
 * Draws a search row without help from the base delegate: the background first, then either one
 * elided text or, for a row that carries a split, the text in three pieces. paint() chooses by the
 * prefix length from the model and leaves column 0 of a split row blank. PageCellWidth repeats the
 * font, icon size and insets of paint(), so a change to one needs the same change in the other.
 */
#include "app/shell/panes/search/search_row_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "app/shell/panes/search/search_result_model.h"

namespace {

constexpr int kCellInset = 2;
constexpr int kIconSide = 16;
const QColor kMatchColor(0, 0, 255);

QFont PageRowFont(QFont font) {
  font.setWeight(QFont::Black);
  return font;
}

}  // namespace

void SearchRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  // The highlight colours need both an active window and focus in the list; a selected row without
  // them gets the button colours.
  const bool focused = option.state.testFlag(QStyle::State_Active) && option.widget && option.widget->hasFocus();
  const QPalette& palette = option.palette;
  QColor background = palette.color(QPalette::Base);
  QColor text = palette.color(QPalette::Text);
  if (selected && focused) {
    background = palette.color(QPalette::Highlight);
    text = palette.color(QPalette::HighlightedText);
  } else if (selected) {
    background = palette.color(QPalette::Button);
    text = palette.color(QPalette::ButtonText);
  }
  // Font, pen and layout direction change below, so the painter's state is saved here and put back
  // at the end for the cells painted after this one.
  painter->save();
  painter->fillRect(option.rect, background);
  const QRect cell = option.rect.adjusted(kCellInset, 0, -kCellInset, 0);
  const bool split = index.data(SearchResultModel::kPrefixLengthRole).toInt() >= 0;
  if (split) {
    if (index.column() == 1) paintSplit(*painter, option, index, text);
  } else {
    // A match row whose context could not be split lands here too, in the heavy font but without
    // an icon.
    painter->setFont(PageRowFont(option.font));
    painter->setPen(text);
    QRect textRect = cell;
    if (index.column() == 0 && index.data(SearchResultModel::kPageRowRole).toBool()) {
      // A 20 pixel high cell gets the 16 pixel icon 2 pixels down; a cell lower than 16 shrinks
      // the icon to its height.
      const int side = std::min(kIconSide, cell.height());
      const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
      icon.paint(painter, QRect(cell.left(), cell.top() + (cell.height() - side) / 2, side, side));
      textRect.setLeft(cell.left() + side + 1);
    }
    const QString shown = painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
  painter->restore();
}

int SearchRowPainter::PageCellWidth(const QFont& listFont, const QString& text) {
  // Insets, icon and the one pixel gap add 21 pixels to the text's width.
  return 2 * kCellInset + kIconSide + 1 + QFontMetrics(PageRowFont(listFont)).horizontalAdvance(text);
}

void SearchRowPainter::paintSplit(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                  const QColor& text) const {
  const QString all = index.data().toString();
  const int prefixLength = index.data(SearchResultModel::kPrefixLengthRole).toInt();
  const int matchLength = index.data(SearchResultModel::kMatchLengthRole).toInt();
  const int prefixWidth = index.data(SearchResultModel::kPrefixWidthRole).toInt();
  const int matchWidth = index.data(SearchResultModel::kMatchWidthRole).toInt();
  const bool rightToLeft = index.data(SearchResultModel::kRightToLeftRole).toBool();
  const QString prefix = all.left(prefixLength);
  const QString match = all.mid(prefixLength, matchLength);
  const QString suffix = all.mid(prefixLength + matchLength);
  // The model measured the widths in its own list font, so option.font has to be that same font,
  // or the pieces overlap or leave gaps.
  painter.setFont(option.font);
  // The part of the cell still free. With the cell at 0, a prefix of 30 and a match of 20 pixels,
  // it starts at 2, then 32, then 52; right to left text takes the same widths off its right edge.
  QRect rest = option.rect.adjusted(kCellInset, 0, -kCellInset, 0);
  const Qt::Alignment side = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  const int flags = static_cast<int>(side) | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  painter.setPen(text);
  painter.drawText(rest, flags, prefix);
  if (rightToLeft)
    rest.setRight(rest.right() - prefixWidth);
  else
    rest.setLeft(rest.left() + prefixWidth);
  painter.setPen(kMatchColor);
  painter.drawText(rest, flags, match);
  if (rightToLeft)
    rest.setRight(rest.right() - matchWidth);
  else
    rest.setLeft(rest.left() + matchWidth);
  // Prefix and match can use up the whole cell; the width left is then negative and counts as 0
  // for the tail.
  painter.setPen(text);
  // Eliding the tail only: what the row shows up to the match never moves.
  const QString shown =
      option.fontMetrics.elidedText(suffix, rightToLeft ? Qt::ElideLeft : Qt::ElideRight, std::max(0, rest.width()));
  painter.drawText(rest, flags, shown);
}
