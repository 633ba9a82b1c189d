#pragma once

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <functional>

class OptionalContentGroup;

namespace velto::app {

// The layer entries of the layers pane. A click on a check box, or the space key, asks the pane to switch the entry
// rather than storing the box's new state: the pane decides what a switch means for the layer and for the entries
// below it.
class CLayersModel : public QStandardItemModel {
 public:
  // Item data: the entry's check state as a LayerCheck, and its layer (null for a heading).
  static constexpr int kCheckRole = Qt::UserRole + 1;
  static constexpr int kGroupRole = Qt::UserRole + 2;

  explicit CLayersModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

  void setToggleHandler(std::function<void(QStandardItem*)> toggle) { m_toggle = std::move(toggle); }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  static OptionalContentGroup* groupOf(const QStandardItem* item);

 private:
  std::function<void(QStandardItem*)> m_toggle;
};

// Draws a greyed entry, text and check box, as disabled while it stays selectable and expandable.
class CLayersDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace velto::app
