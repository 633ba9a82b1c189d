#include "app/shell/property_dialogs/property_grid_dialog.h"

#include <QLayout>

#include "app/shell/property_dialogs/property_rows.h"
#include "toolkit/grids/property/property_grid_bars.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtPropertyGridComboBoxBar;
using velto::toolkit::CExtPropertyGridCtrl;
using velto::toolkit::CExtPropertyGridToolBar;
using velto::toolkit::CExtPropertyStore;

CPropertyGridDialog::CPropertyGridDialog(const QString& title, int nameParts, int parts, QWidget* parent)
    : CExtResizableDialog(parent),
      body_(new QWidget(this)),
      grid_(new CExtPropertyGridCtrl(body_)),
      nameParts_(nameParts),
      parts_(parts) {
  setWindowTitle(title);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  ShowSizeGrip(false);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  // The dialogs choose the store themselves.
  if (auto* list = grid_->FindChildByClass<CExtPropertyGridComboBoxBar>()) list->hide();
  if (auto* bar = grid_->FindChildByClass<CExtPropertyGridToolBar>()) bar->hide();
}

// The stores go after this, once the grid has let go of the one it shows.
CPropertyGridDialog::~CPropertyGridDialog() { grid_->SetStore(nullptr); }

CExtPropertyStore* CPropertyGridDialog::AddStore(std::unique_ptr<CExtPropertyStore> store) {
  stores_.push_back(std::move(store));
  return stores_.back().get();
}

CExtPropertyStore* CPropertyGridDialog::storeAt(int index) const {
  return index >= 0 && index < static_cast<int>(stores_.size()) ? stores_[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}

void CPropertyGridDialog::SetInitialSize(QSize size) {
  resize(size);
  // The dialog places its anchored windows; the controls keep their places inside the one that fills it.
  body_->setGeometry(rect());
  AnchorWindow(body_, {0, 0}, {100, 100});
}

void CPropertyGridDialog::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  if (fitted_) return;
  // The views have their size once the dialog is laid out for its first show.
  fitted_ = true;
  if (QLayout* own = body_->layout()) own->activate();
  FitPropertyColumns(*grid_, nameParts_, parts_);
}

void CPropertyGridDialog::resizeEvent(QResizeEvent* event) {
  CExtResizableDialog::resizeEvent(event);
  grid_->update();
}
