#pragma once

#include <memory>
#include <vector>

#include "app/shell/property_dialogs/annotation/annotation_rows.h"
#include "toolkit/controls/tab/tab_wnd.h"
#include "toolkit/core/dialog/resizable_dialog.h"

class CVeltoAnnotation;
class QCheckBox;

namespace velto::toolkit {
class CExtPropertyGridCtrl;
class CExtPropertyStore;
}  // namespace velto::toolkit

class CAnnotationInfoDlg;

// The tab strip over the dialog's grid: each tab shows one store.
class CAnnotationInfoTabWnd : public velto::toolkit::CExtTabWnd {
 public:
  CAnnotationInfoTabWnd(CAnnotationInfoDlg& dialog, QWidget* parent);

 protected:
  bool OnTabWndSelectionChange(int oldIndex, int newIndex, bool preSelectionTest) override;

 private:
  CAnnotationInfoDlg& dialog_;
};

// "Annotation Properties": one annotation's look on the tab "Display" (opacity, line, fill, font, redaction mark and
// line endings, as far as its kind has them) and its type, author, subject and times on the tab "General".
//
// The caller sets the annotation and whether it may be changed, runs the dialog and, after OK, reads `modified`
// (OK changed the object) and `makeDefault` (its style is to become the default of its kind). OK stores only what
// the user changed: a value is compared with what its row showed, so a width or size shown as a whole number stays
// as precise as it was when left alone, and a row the kind does not have stores nothing. A read-only dialog locks
// every row and the check box, and its OK changes nothing.
class CAnnotationInfoDlg : public velto::toolkit::CExtResizableDialog {
 public:
  static constexpr const char* kTemplate = "30725";
  enum Control { kGrid = 1100, kTabs = 1102, kMakeDefault = 1142 };

  explicit CAnnotationInfoDlg(QWidget* parent = nullptr);
  ~CAnnotationInfoDlg() override;

  bool OnInitDialog() override;
  void accept() override;

  CVeltoAnnotation* annotation = nullptr;
  bool readOnly = false;
  bool makeDefault = false;
  bool modified = false;

  velto::toolkit::CExtPropertyGridCtrl* grid() const { return grid_; }
  CAnnotationInfoTabWnd* tabs() const { return tabs_; }
  QCheckBox* makeDefaultBox() const;
  // The stores "Display" (0) and "General" (1); null before the dialog is made.
  velto::toolkit::CExtPropertyStore* store(int index) const;
  // Shows the store of a tab; false for an index without one.
  bool ShowStore(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The grid and the tab strip take the places the template keeps for them.
  void placeControls();
  void setColumnWidths();
  // The edited rows into the annotation; whether anything changed.
  bool applyRows(const AnnotationRowValues& now);

  std::vector<std::unique_ptr<velto::toolkit::CExtPropertyStore>> stores_;
  velto::toolkit::CExtPropertyGridCtrl* grid_ = nullptr;
  CAnnotationInfoTabWnd* tabs_ = nullptr;
  int shownTab_ = -1;
  // The rows as the dialog first showed them.
  AnnotationRowValues shown_;
};
