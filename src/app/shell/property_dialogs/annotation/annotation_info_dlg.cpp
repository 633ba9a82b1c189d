/*
 * Shows one annotation's properties in a grid with two tabs and, on OK, writes back only the rows
 * the user edited. OnInitDialog builds the two stores from the annotation and at once reads them
 * back into a snapshot. accept reads the rows a second time and passes them to applyRows, which
 * compares the two readings row by row. Both readings go through the same rounding, so a value
 * that the grid cannot show exactly does not look edited. The caller sets the public fields before
 * the dialog runs and reads the results from them afterwards.
 */
#include "app/shell/property_dialogs/annotation/annotation_info_dlg.h"

#include <QCheckBox>
#include <QScreen>

#include "app/shell/icons/frame_icons.h"
#include "app/shell/property_dialogs/property_rows.h"
#include "book/annots/objects/annotation.h"
#include "book/annots/objects/redact_annot.h"
#include "toolkit/grids/property/property_grid_ctrl.h"
#include "toolkit/grids/property/property_item.h"

namespace {

// A value the user changed: its row exists and now holds something else than it showed.
template <class T>
bool edited(const std::optional<T>& now, const std::optional<T>& shown) {
  // An absent row is never an edit, so code after this test may dereference `now`. A row that held
  // 2 and still holds 2 is no edit either, even if the object's own value is 2.5.
  return now.has_value() && now != shown;
}

// A fill or background colour that a check box turns on: -1 while it is off.
int switchedColor(bool on, std::uint32_t color) { return on ? static_cast<int>(color & 0xFFFFFF) : -1; }

}  // namespace

CAnnotationInfoDlg::CAnnotationInfoDlg(QWidget* parent)
    : CPropertyGridDialog(Template{QString::fromLatin1(kTemplate)}, 1, 3, parent) {}

// Null when the control is missing or is no check box, which is why the callers test the result.
QCheckBox* CAnnotationInfoDlg::makeDefaultBox() const { return qobject_cast<QCheckBox*>(GetDlgItem(kMakeDefault)); }

bool CAnnotationInfoDlg::OnInitDialog() {
  CPropertyGridDialog::OnInitDialog();
  setWindowIcon(velto::app::themeIcon(QStringLiteral("document-properties")));
  if (QCheckBox* box = makeDefaultBox()) {
    box->setChecked(makeDefault);
    box->setEnabled(!readOnly);
  }
  // Without an annotation there is nothing to build rows from, so the dialog ends as rejected
  // before any store or tab exists.
  if (annotation == nullptr) {
    EndDialog(QDialog::Rejected);
    return true;
  }
  // The order fixes the indexes: Display must be store 0 and General store 1, because the readers
  // here and in accept take them by number. Swapped, the rows would not be found under their
  // categories and no edit would be stored.
  AddStore(BuildAnnotationDisplayStore(*annotation, readOnly));
  AddStore(BuildAnnotationGeneralStore(*annotation, readOnly));
  // The snapshot comes from the rows and not from the annotation: a line width of 2.5 is kept here
  // as 2, just as accept will read it.
  shown_ = ReadAnnotationRows(*store(0), *store(1));

  // The tab strip and the grid take the places the template keeps for them.
  tabs_ = new CAnnotationInfoTabWnd(*this, this);
  TakePlace(kTabs, tabs_);
  TakePlace(kGrid, grid());
  // The tab order runs from the strip to the grid, then on to the check box and the buttons.
  setTabOrder(tabs_, grid());
  if (QWidget* box = GetDlgItem(kMakeDefault)) setTabOrder(grid(), box);
  grid()->RecalcLayout();
  // The tabs are made from the stores, so both must have been added by now.
  tabs_->InsertStoreTabs();

  AnchorWindow(tabs_, {0, 0}, {100, 0});
  AnchorWindow(grid(), {0, 0}, {100, 100});
  for (const int id : {static_cast<int>(kMakeDefault), kIdOk, kIdCancel}) AnchorControl(id, {100, 100});
  // Centres the dialog on the top-level window of its parent, or on the free area of the screen
  // when it has none. With the window's centre at (800, 500) and a dialog of 400 x 300, whose rect
  // centre is (199, 149), it moves to (601, 351).
  if (QWidget* owner = parentWidget()) {
    move(owner->window()->frameGeometry().center() - rect().center());
  } else if (QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  return true;
}

// Both result fields are settled before the base class closes the dialog, so the caller finds them
// ready. Without the check box, `makeDefault` keeps the value the caller gave it.
void CAnnotationInfoDlg::accept() {
  if (readOnly || annotation == nullptr || storeCount() < 2) {
    modified = false;
    makeDefault = false;
  } else {
    modified = applyRows(ReadAnnotationRows(*store(0), *store(1)));
    if (const QCheckBox* box = makeDefaultBox()) makeDefault = box->isChecked();
  }
  CPropertyGridDialog::accept();
}

// Each group of rows is guarded by the same kind of test that decided whether the rows were built.
// A value out of range is dropped without a message, and the other edits are still stored.
bool CAnnotationInfoDlg::applyRows(const AnnotationRowValues& now) {
  CVeltoAnnotation& a = *annotation;
  const AnnotationRowValues& was = shown_;
  bool changed = false;
  // Writes and reports a change only if the field really differs, so an edit that leads to the
  // value already stored does not count.
  const auto keep = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  if (edited(now.author, was.author)) keep(a.author, *now.author);
  if (edited(now.subject, was.subject)) keep(a.subject, *now.subject);
  // An opacity of 0 or 150 is ignored and the old one stays.
  if (edited(now.opacity, was.opacity) && *now.opacity >= 1 && *now.opacity <= 100) keep(a.opacity, *now.opacity);
  if (edited(now.color, was.color)) keep(a.color, *now.color);
  if (a.HasLineStyle()) {
    if (edited(now.thickness, was.thickness) && *now.thickness >= 0) {
      a.SetLineWidth(*now.thickness);
      changed = true;
    }
    // -1 means that no style is selected. It is not stored, so a border whose dashes match no
    // listed style keeps them.
    if (edited(now.borderStyle, was.borderStyle) && *now.borderStyle >= 0 && *now.borderStyle != a.GetBorderStyle()) {
      a.SetBorderStyle(*now.borderStyle);
      changed = true;
    }
  }
  // Switch and colour share one field, so an edit of either row rebuilds it from both. Picking a
  // colour while the box stays off gives -1 again, which `keep` finds unchanged; ticking the box
  // over a white row stores 0xFFFFFF.
  if (a.HasFillColor() && (edited(now.useFill, was.useFill) || edited(now.fillColor, was.fillColor))) {
    keep(a.fillColor, switchedColor(now.useFill.value_or(false), now.fillColor.value_or(0)));
  }
  // The type test is what makes the cast valid; HasFont alone does not tell the class.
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
      // `edited` has to come first: it ends the test for a missing row before the empty optional
      // is dereferenced. Index 0 is the start of the line and 1 its end, as in GetLineEnding.
      if (!edited(ends[end], before[end]) || *ends[end] < 0 || *ends[end] == a.GetLineEnding(end)) continue;
      a.SetLineEnding(*ends[end], end);
      changed = true;
    }
  }
  return changed;
}
