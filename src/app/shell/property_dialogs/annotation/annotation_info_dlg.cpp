#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"

#include <QCheckBox>
#include <QResizeEvent>
#include <QScreen>

#include "app/shell/icons/frame_icons.h"
#include "app/shell/property_dialogs/property_rows.h"
#include "book/annots/objects/annotation.h"
#include "book/annots/objects/redact_annot.h"
#include "toolkit/grids/cells/grid_cell.h"
#include "toolkit/grids/property/property_grid_bars.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_grid_wnd.h"
#include "toolkit/grids/property/property_item.h"

using velto::toolkit::CExtPropertyGridComboBoxBar;
using velto::toolkit::CExtPropertyGridCtrl;
using velto::toolkit::CExtPropertyGridToolBar;
using velto::toolkit::CExtPropertyGridWnd;
using velto::toolkit::CExtPropertyStore;

namespace {

// The style bits that the property dialogs give their tab strips.
constexpr std::uint32_t kTabStyle = 0x1040;
// What the columns leave free of the view's width.
constexpr int kColumnSlack = 3;

// A value the user changed: its row exists and now holds something else than it showed.
template <class T>
bool edited(const std::optional<T>& now, const std::optional<T>& shown) {
  return now.has_value() && now != shown;
}

// A fill or background colour that a check box turns on: -1 while it is off.
int switchedColor(bool on, std::uint32_t color) { return on ? static_cast<int>(color & 0xFFFFFF) : -1; }

}  // namespace

CAnnotationInfoTabWnd::CAnnotationInfoTabWnd(CAnnotationInfoDlg& dialog, QWidget* parent)
    : CExtTabWnd(parent), dialog_(dialog) {}

bool CAnnotationInfoTabWnd::OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) {
  if (!preSelectionTest) dialog_.ShowStore(newIndex);
  return CExtTabWnd::OnTabWndSelectionChange(oldIndex, newIndex, preSelectionTest);
}

CAnnotationInfoDlg::CAnnotationInfoDlg(QWidget* parent) : CExtResizableDialog(QString::fromLatin1(kTemplate), parent) {}

CAnnotationInfoDlg::~CAnnotationInfoDlg() {
  // The views point into the stores: they let go first.
  if (grid_ != nullptr) grid_->SetStore(nullptr);
}

QCheckBox* CAnnotationInfoDlg::makeDefaultBox() const { return qobject_cast<QCheckBox*>(GetDlgItem(kMakeDefault)); }

CExtPropertyStore* CAnnotationInfoDlg::store(int index) const {
  return index >= 0 && index < static_cast<int>(stores_.size()) ? stores_[index].get() : nullptr;
}

bool CAnnotationInfoDlg::ShowStore(int index) {
  CExtPropertyStore* shown = store(index);
  if (shown == nullptr || grid_ == nullptr) return false;
  if (index != shownTab_) {
    shownTab_ = index;
    grid_->SetStore(shown);
  }
  return true;
}

bool CAnnotationInfoDlg::OnInitDialog() {
  CExtResizableDialog::OnInitDialog();
  ShowSizeGrip(false);
  setWindowIcon(velto::app::themeIcon(QStringLiteral("document-properties")));
  if (QCheckBox* box = makeDefaultBox()) {
    box->setChecked(makeDefault);
    box->setEnabled(!readOnly);
  }
  if (annotation == nullptr) {
    EndDialog(QDialog::Rejected);
    return true;
  }
  stores_.push_back(BuildAnnotationDisplayStore(*annotation, readOnly));
  stores_.push_back(BuildAnnotationGeneralStore(*annotation, readOnly));
  shown_ = ReadAnnotationRows(*stores_[0], *stores_[1]);

  placeControls();
  grid_->FindChildByClass<CExtPropertyGridComboBoxBar>()->hide();
  grid_->FindChildByClass<CExtPropertyGridToolBar>()->hide();
  grid_->RecalcLayout();
  setColumnWidths();
  grid_->RebuildViews();

  tabs_->ModifyTabWndStyle(0, kTabStyle);
  tabs_->ItemInsert(PropertyText(annot_row::kDisplayStore));
  tabs_->ItemInsert(PropertyText(annot_row::kGeneralStore));
  tabs_->SelectionSet(0);
  ShowStore(0);

  AnchorWindow(tabs_, {0, 0}, {100, 0});
  AnchorWindow(grid_, {0, 0}, {100, 100});
  for (const int id : {static_cast<int>(kMakeDefault), kIdOk, kIdCancel}) AnchorControl(id, {100, 100});
  if (QWidget* owner = parentWidget()) {
    move(owner->window()->frameGeometry().center() - rect().center());
  } else if (QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  return true;
}

void CAnnotationInfoDlg::placeControls() {
  const auto takePlace = [this](int id, QWidget* widget) {
    if (QWidget* place = GetDlgItem(id)) {
      widget->setGeometry(place->geometry());
      place->hide();
    }
  };
  tabs_ = new CAnnotationInfoTabWnd(*this, this);
  takePlace(kTabs, tabs_);
  grid_ = new CExtPropertyGridCtrl(this);
  takePlace(kGrid, grid_);
  // The tab order runs from the strip to the grid, then on to the check box and the buttons.
  setTabOrder(tabs_, grid_);
  if (QWidget* box = GetDlgItem(kMakeDefault)) setTabOrder(grid_, box);
}

void CAnnotationInfoDlg::setColumnWidths() {
  std::vector<CExtPropertyGridWnd*> views;
  grid_->ListViews(views);
  for (CExtPropertyGridWnd* view : views) {
    if (view->GetColumnCount() != 2) continue;
    const int width = view->GetScrollClientRect().width() - kColumnSlack;
    const int widths[] = {width / 3, 2 * width / 3};
    for (int column = 0; column < 2; ++column) {
      if (velto::toolkit::CExtGridCell* header = view->GetCell(column, 0, 0, -1)) header->SetExtent(widths[column]);
    }
  }
}

void CAnnotationInfoDlg::accept() {
  if (readOnly || annotation == nullptr || stores_.size() < 2) {
    modified = false;
    makeDefault = false;
  } else {
    modified = applyRows(ReadAnnotationRows(*stores_[0], *stores_[1]));
    if (const QCheckBox* box = makeDefaultBox()) makeDefault = box->isChecked();
  }
  CExtResizableDialog::accept();
}

bool CAnnotationInfoDlg::applyRows(const AnnotationRowValues& now) {
  CVeltoAnnotation& a = *annotation;
  const AnnotationRowValues& was = shown_;
  bool changed = false;
  const auto keep = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  if (edited(now.author, was.author)) keep(a.author, *now.author);
  if (edited(now.subject, was.subject)) keep(a.subject, *now.subject);
  if (edited(now.opacity, was.opacity) && *now.opacity >= 1 && *now.opacity <= 100) keep(a.opacity, *now.opacity);
  if (edited(now.color, was.color)) keep(a.color, *now.color);
  if (a.HasLineStyle()) {
    if (edited(now.thickness, was.thickness) && *now.thickness >= 0) {
      a.SetLineWidth(*now.thickness);
      changed = true;
    }
    if (edited(now.borderStyle, was.borderStyle) && *now.borderStyle >= 0 && *now.borderStyle != a.GetBorderStyle()) {
      a.SetBorderStyle(*now.borderStyle);
      changed = true;
    }
  }
  if (a.HasFillColor() && (edited(now.useFill, was.useFill) || edited(now.fillColor, was.fillColor))) {
    keep(a.fillColor, switchedColor(now.useFill.value_or(false), now.fillColor.value_or(0)));
  }
  if (a.HasFont() && a.type == annot_type::kFreeText) {
    auto& text = static_cast<CVeltoFreeTextAnnot&>(a);
    if (edited(now.textColor, was.textColor)) keep(text.textColor, *now.textColor);
    if (edited(now.fontSize, was.fontSize) && *now.fontSize >= 0)
      keep(text.fontSize, static_cast<double>(*now.fontSize));
  }
  if (a.HasBlackmark() && a.type == annot_type::kRedaction) {
    auto& redact = static_cast<CVeltoRedactAnnot&>(a);
    if (edited(now.overlayText, was.overlayText)) keep(redact.overlayText, *now.overlayText);
    if (edited(now.markTextColor, was.markTextColor)) keep(redact.markTextColor, *now.markTextColor);
    if (edited(now.markTextSize, was.markTextSize) && *now.markTextSize >= 0)
      keep(redact.markFontSize, static_cast<double>(*now.markTextSize));
    if (edited(now.useBackground, was.useBackground) || edited(now.background, was.background))
      keep(redact.markColor, switchedColor(now.useBackground.value_or(false), now.background.value_or(0)));
    if (edited(now.repeat, was.repeat)) keep(redact.repeat, *now.repeat);
  }
  if (a.HasLineEndings()) {
    const std::optional<int> ends[] = {now.startEnding, now.endEnding};
    const std::optional<int> before[] = {was.startEnding, was.endEnding};
    for (int end = 0; end < 2; ++end) {
      if (!edited(ends[end], before[end]) || *ends[end] < 0 || *ends[end] == a.GetLineEnding(end)) continue;
      a.SetLineEnding(*ends[end], end);
      changed = true;
    }
  }
  return changed;
}

void CAnnotationInfoDlg::resizeEvent(QResizeEvent* event) {
  CExtResizableDialog::resizeEvent(event);
  if (grid_ != nullptr) grid_->update();
}
