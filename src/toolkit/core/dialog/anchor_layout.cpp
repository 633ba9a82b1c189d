#include "toolkit/core/dialog/anchor_layout.h"

#include <QWidget>
#include <cmath>

namespace velto::toolkit {

namespace {

// Multiplies and divides, rounding to the nearest integer.
int scaled(int size, int percent) { return static_cast<int>(std::lround(static_cast<double>(size) * percent / 100)); }

}  // namespace

QRect AnchorRule::Place(int width, int height) const {
  const int left = scaled(width, leftPercent) + leftOffset;
  const int top = scaled(height, topPercent) + topOffset;
  const int right = scaled(width, rightPercent) + rightOffset;
  const int bottom = scaled(height, bottomPercent) + bottomOffset;
  return QRect(left, top, right - left, bottom - top);
}

AnchorLayout::~AnchorLayout() {
  for (const Entry& entry : m_items) delete entry.item;
}

bool AnchorLayout::AnchorWindow(QWidget* child, QPoint leftTop, QPoint rightBottom) {
  QWidget* owner = parentWidget();
  if (leftTop == QPoint(-1, -1) || !owner || !child || child->parentWidget() != owner) return false;
  if (rightBottom == QPoint(-1, -1)) rightBottom = leftTop;
  const int w = owner->width(), h = owner->height();
  const QRect place = child->geometry();
  // Edges as the system counts them: right and bottom one past the last pixel; offsets truncate like the rule.
  const AnchorRule rule{leftTop.x(),
                        leftTop.y(),
                        place.left() - w * leftTop.x() / 100,
                        place.top() - h * leftTop.y() / 100,
                        rightBottom.x(),
                        rightBottom.y(),
                        place.left() + place.width() - w * rightBottom.x() / 100,
                        place.top() + place.height() - h * rightBottom.y() / 100};
  for (Entry& entry : m_items) {
    if (entry.item->widget() == child) {
      entry.rule = rule;
      return true;
    }
  }
  // Joining the layout must not move the child: the rule reproduces its place.
  addChildWidget(child);
  m_items.append({new QWidgetItem(child), rule});
  child->setGeometry(place);
  return true;
}

std::optional<AnchorRule> AnchorLayout::RuleOf(const QWidget* child) const {
  for (const Entry& entry : m_items)
    if (entry.item->widget() == child) return entry.rule;
  return std::nullopt;
}

void AnchorLayout::addItem(QLayoutItem* item) { m_items.append({item, AnchorRule{}}); }

QLayoutItem* AnchorLayout::itemAt(int index) const {
  return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index).item;
}

QSize AnchorLayout::sizeHint() const { return parentWidget() ? parentWidget()->size() : QSize(); }

void AnchorLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Straight onto the widgets: the rule, not the controls' size policies, decides their size.
  for (const Entry& entry : m_items) {
    const QRect place = entry.rule.Place(rect.width(), rect.height()).translated(rect.topLeft());
    if (QWidget* widget = entry.item->widget())
      widget->setGeometry(place);
    else
      entry.item->setGeometry(place);
  }
}

}  // namespace velto::toolkit
