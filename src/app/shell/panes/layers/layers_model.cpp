#include "app/shell/panes/layers/layers_model.h"

#include "app/shell/panes/layers/layers_view.h"

namespace velto::app {

bool CLayersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole) return QStandardItemModel::setData(index, value, role);
  if (m_toggle) m_toggle(itemFromIndex(index));
  return true;
}

OptionalContentGroup* CLayersModel::groupOf(const QStandardItem* item) {
  return item ? static_cast<OptionalContentGroup*>(item->data(kGroupRole).value<void*>()) : nullptr;
}

void CLayersDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const int check = index.data(CLayersModel::kCheckRole).toInt();
  if (check == static_cast<int>(LayerCheck::kOffGreyed) || check == static_cast<int>(LayerCheck::kOnGreyed)) {
    option->state &= ~QStyle::State_Enabled;
    // Styles draw the check mark in the palette's colours rather than by the state, so the box greys with them.
    option->palette.setCurrentColorGroup(QPalette::Disabled);
  }
}

}  // namespace velto::app
