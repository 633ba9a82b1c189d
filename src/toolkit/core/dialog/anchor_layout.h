#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace velto::toolkit {

// Where an anchored control sits in a client area of width W and height H: each edge at a percentage of the size
// plus a fixed offset, left = W * leftPercent / 100 + leftOffset and so on.
struct AnchorRule {
  int leftPercent = 0, topPercent = 0, leftOffset = 0, topOffset = 0;
  int rightPercent = 0, bottomPercent = 0, rightOffset = 0, bottomOffset = 0;

  QRect Place(int width, int height) const;
  bool operator==(const AnchorRule&) const = default;
};

// Keeps its controls at fixed percentages of the area plus fixed offsets, so that a control anchored at (100, 100)
// keeps its distance to the bottom-right corner and one anchored from (0, 0) to (100, 0) stretches sideways only.
// Controls that are not anchored stay where they are.
class AnchorLayout : public QLayout {
 public:
  explicit AnchorLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  ~AnchorLayout() override;

  // Anchors a child of the layout's widget by its current place in the widget's current size. A right-bottom of
  // (-1, -1) takes the left-top percentages; a left-top of (-1, -1), or a widget that is not a child, answers false.
  bool AnchorWindow(QWidget* child, QPoint leftTop, QPoint rightBottom = {-1, -1});
  std::optional<AnchorRule> RuleOf(const QWidget* child) const;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(m_items.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return {0, 0}; }
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    AnchorRule rule;
  };
  QList<Entry> m_items;
};

}  // namespace velto::toolkit
