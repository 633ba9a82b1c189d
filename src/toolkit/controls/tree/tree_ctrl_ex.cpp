#include "toolkit/controls/tree/tree_ctrl_ex.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QPainter>

namespace velto::toolkit {

namespace {

QString trimSpaces(const QString& line) {
  qsizetype begin = 0, end = line.size();
  while (begin < end && line[begin] == u' ') ++begin;
  while (end > begin && line[end - 1] == u' ') --end;
  return line.mid(begin, end - begin);
}

struct ItemColours {
  QColor background;
  QColor text;
};

ItemColours coloursFor(const QStyleOptionViewItem& option, bool highlighted) {
  const QPalette menu = QApplication::palette("QMenu");
  if (!highlighted) return {option.palette.color(QPalette::Base), menu.color(QPalette::WindowText)};
  if (option.widget && option.widget->hasFocus()) {
    return {option.palette.color(QPalette::Highlight), option.palette.color(QPalette::HighlightedText)};
  }
  return {menu.color(QPalette::Window), menu.color(QPalette::WindowText)};
}

}  // namespace

QStringList MultiLineItemDelegate::ItemLines(const QString& text) {
  QStringList lines;
  qsizetype begin = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    const QString line = trimSpaces(text.mid(begin, i - begin));
    if (!line.isEmpty()) lines << line;
    begin = i + 1;
  }
  return lines;
}

void MultiLineItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // The raw text: the option's display text has its line feeds turned into line separators.
  const QStringList lines = ItemLines(index.data(Qt::DisplayRole).toString());
  const auto* tree = dynamic_cast<const CTreeCtrlEx*>(option.widget);
  const bool highlighted = (option.state & QStyle::State_Selected) || (tree && tree->IsDropHighlighted(index));

  // The icon and check box as the style draws them, without its text or its selection panel.
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  item.text.clear();
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);

  const QRect cell = style->subElementRect(QStyle::SE_ItemViewItemText, &item, option.widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  int textWidth = 0;
  for (const QString& line : lines) textWidth = std::max(textWidth, item.fontMetrics.horizontalAdvance(line));
  const QRect text(cell.left(), cell.top(), std::min(cell.width(), textWidth + 2 * margin), cell.height());

  const ItemColours colours = coloursFor(option, highlighted);
  painter->save();
  painter->fillRect(text, colours.background);
  if (!lines.isEmpty()) {
    painter->setFont(item.font);
    painter->setPen(colours.text);
    painter->setClipRect(text);
    const int band = text.height() / static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
      const QRect bandRect(text.left() + margin, text.top() + i * band, text.width() - 2 * margin, band);
      painter->drawText(bandRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    }
  }
  painter->restore();
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new MultiLineItemDelegate(this));
  setHeaderHidden(true);
}

void CTreeCtrlEx::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  painter->fillRect(rect, palette().brush(QPalette::Base));
  const auto hasNextSibling = [this](const QModelIndex& at) { return at.row() + 1 < model()->rowCount(at.parent()); };
  QStyleOption branch;
  branch.initFrom(this);
  const int width = indentation();
  // The item's own cell is the one next to its text; its ancestors' cells lie further out.
  int offset = 0;
  for (QModelIndex at = index; at.isValid() && (rootIsDecorated() || at.parent().isValid()); at = at.parent()) {
    const int x = isRightToLeft() ? rect.left() + offset : rect.right() + 1 - offset - width;
    branch.rect = QRect(x, rect.top(), width, rect.height());
    branch.state = QStyle::State_None;
    if (hasNextSibling(at)) branch.state |= QStyle::State_Sibling;
    if (at == index) {
      branch.state |= QStyle::State_Item;
      if (model()->hasChildren(at)) branch.state |= QStyle::State_Children;
      if (isExpanded(at)) branch.state |= QStyle::State_Open;
    }
    if (isEnabled()) branch.state |= QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
    offset += width;
  }
}

void CTreeCtrlEx::setDropTarget(const QModelIndex& index) {
  if (index == dropTarget_) return;
  if (dropTarget_.isValid()) viewport()->update(visualRect(dropTarget_));
  dropTarget_ = index;
  if (dropTarget_.isValid()) viewport()->update(visualRect(dropTarget_));
}

void CTreeCtrlEx::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidget::dragMoveEvent(event);
  setDropTarget(event->isAccepted() ? indexAt(event->position().toPoint()) : QModelIndex());
}

void CTreeCtrlEx::dragLeaveEvent(QDragLeaveEvent* event) {
  setDropTarget({});
  QTreeWidget::dragLeaveEvent(event);
}

void CTreeCtrlEx::dropEvent(QDropEvent* event) {
  setDropTarget({});
  QTreeWidget::dropEvent(event);
}

}  // namespace velto::toolkit
