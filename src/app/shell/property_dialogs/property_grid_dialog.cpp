/*
 * Hosts a property grid in a dialog, either inside a body widget laid out by code or straight in a
 * templated dialog. Stores are added first; ShowStore() then switches the grid between them,
 * called by the tab strip when the selection changes. The first show measures the stores, widens
 * the dialog if their texts need it and divides the columns. Later shows leave those widths alone.
 */
#include "app/shell/property_dialogs/property_grid_dialog.h"

#include <QLayout>
#include <QScreen>
#include <algorithm>

#include "app/shell/property_dialogs/property_rows.h"
#include "toolkit/grids/property/property_grid_bars.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtPropertyGridComboBoxBar;
using velto::toolkit::CExtPropertyGridCtrl;
using velto::toolkit::CExtPropertyGridToolBar;
using velto::toolkit::CExtPropertyStore;

CPropertyGridDialog::CPropertyGridDialog(const QString& title, int nameParts, int parts, QWidget* parent)
    : CPropertyGridDialog(QString(), title, nameParts, parts, parent) {}

CPropertyGridDialog::CPropertyGridDialog(const Template& dialogTemplate, int nameParts, int parts, QWidget* parent)
    : CPropertyGridDialog(dialogTemplate.name, QString(), nameParts, parts, parent) {}

// body_ has to stay declared before grid_, because members are initialised in declaration order
// and the grid's parent depends on it. An empty template name is what selects the body form.
CPropertyGridDialog::CPropertyGridDialog(const QString& templateName, const QString& title, int nameParts, int parts,
                                         QWidget* parent)
    : CExtResizableDialog(templateName, parent),
      body_(templateName.isEmpty() ? new QWidget(this) : nullptr),
      grid_(new CExtPropertyGridCtrl(body_ ? body_ : this)),
      nameParts_(nameParts),
      parts_(parts) {
  if (body_) setWindowTitle(title);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  ShowSizeGrip(false);
  if (parent) setWindowIcon(parent->window()->windowIcon());
  // The dialogs choose the store themselves.
  if (auto* list = grid_->FindChildByClass<CExtPropertyGridComboBoxBar>()) list->hide();
  if (auto* bar = grid_->FindChildByClass<CExtPropertyGridToolBar>()) bar->hide();
}

// The stores go after this, once the grid has let go of the one it shows.
CPropertyGridDialog::~CPropertyGridDialog() { grid_->SetStore(nullptr); }

// The grip is hidden again once the base initialisation has run.
bool CPropertyGridDialog::OnInitDialog() {
  CExtResizableDialog::OnInitDialog();
  ShowSizeGrip(false);
  return true;
}

// The returned pointer survives further additions: a growing vector moves the owning pointers, not
// the stores.
CExtPropertyStore* CPropertyGridDialog::AddStore(std::unique_ptr<CExtPropertyStore> store) {
  stores_.push_back(std::move(store));
  return stores_.back().get();
}

CExtPropertyStore* CPropertyGridDialog::store(int index) const {
  return index >= 0 && index < storeCount() ? stores_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Asking for the store already shown succeeds without setting it again in the grid.
bool CPropertyGridDialog::ShowStore(int index) {
  CExtPropertyStore* shown = store(index);
  if (!shown) return false;
  if (index != shownStore_) {
    shownStore_ = index;
    grid_->SetStore(shown);
  }
  return true;
}

// Needs a dialog with a body, so it is not for one made from a template.
void CPropertyGridDialog::SetInitialSize(QSize size) {
  resize(size);
  // The dialog places its anchored windows; the controls keep their places inside the one that fills it.
  body_->setGeometry(rect());
  AnchorWindow(body_, {0, 0}, {100, 100});
}

// An id without a control leaves the window where it was.
void CPropertyGridDialog::TakePlace(int id, QWidget* window) {
  if (QWidget* place = GetDlgItem(id)) {
    window->setGeometry(place->geometry());
    place->hide();
  }
}

void CPropertyGridDialog::showEvent(QShowEvent* event) {
  CExtResizableDialog::showEvent(event);
  if (fitted_) return;
  // The views have their size once the dialog is laid out for its first show.
  fitted_ = true;
  if (body_)
    if (QLayout* own = body_->layout()) own->activate();
  // The needs are the maxima over the dialog's stores, so columns also suit the tabs not yet
  // shown: 120/200 and 150/90 give 150/200.
  PropertyColumnNeeds needs;
  for (const auto& shown : stores_) {
    const PropertyColumnNeeds one = MeasurePropertyColumns(*shown, grid_->font());
    needs = {std::max(needs.names, one.names), std::max(needs.values, one.values)};
  }
  widenFor(needs);
  FitPropertyColumns(*grid_, nameParts_, parts_, needs);
}

void CPropertyGridDialog::widenFor(const PropertyColumnNeeds& needs) {
  int shown = 0;
  for (const PropertyColumnView& columns : PropertyColumnViews(*grid_)) shown = std::max(shown, columns.width);
  // Names of 180 and values of 260 in a widest view of 400 leave 40 missing.
  const int missing = needs.names + needs.values - shown;
  if (shown <= 0 || missing <= 0) return;
  // Wider by what the texts miss, within the screen; centred where it was.
  const QRect area = screen() != nullptr ? screen()->availableGeometry() : QRect();
  int wanted = width() + missing;
  // The window frame counts against the screen: in an area of 1000 with a frame 16 wider than the
  // dialog, the dialog gets at most 984.
  if (!area.isEmpty()) wanted = std::min(wanted, area.width() - (frameGeometry().width() - width()));
  if (wanted <= width()) return;
  QRect placed(QPoint(x() - (wanted - width()) / 2, y()), QSize(wanted, height()));
  // QRect::right() is one less than left plus width, hence the + 1. The cap above keeps the upper
  // bound from falling below the lower, as std::clamp requires.
  if (!area.isEmpty()) placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
  setGeometry(placed);
  // The layout must pass the new width on to the grid now, because the columns are fitted right
  // after.
  if (body_)
    if (QLayout* own = body_->layout()) own->activate();
}

void CPropertyGridDialog::resizeEvent(QResizeEvent* event) {
  CExtResizableDialog::resizeEvent(event);
  grid_->update();
}

CPropertyStoreTabWnd::CPropertyStoreTabWnd(CPropertyGridDialog& dialog, QWidget* parent)
    : CExtTabWnd(parent), dialog_(dialog) {}

// Call it once the stores are added; it makes tabs only for those present. Tab and store indexes
// are the same.
void CPropertyStoreTabWnd::InsertStoreTabs() {
  ModifyTabWndStyle(0, kStyle);
  for (int index = 0; index < dialog_.storeCount(); ++index) ItemInsert(dialog_.store(index)->GetName());
  SelectionSet(0);
  dialog_.ShowStore(0);
}

bool CPropertyStoreTabWnd::OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) {
  // A preselection test only asks whether the change may happen, so the grid keeps its store then.
  if (!preSelectionTest) dialog_.ShowStore(newIndex);
  return CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest);
}
