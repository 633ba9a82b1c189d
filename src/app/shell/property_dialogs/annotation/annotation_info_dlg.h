#pragma once

#include "app/shell/property_dialogs/annotation/annotation_rows.h"
#include "app/shell/property_dialogs/property_grid_dialog.h"

class CVeltoAnnotation;
class QCheckBox;

// The tab strip over the dialog's grid: each tab shows one store.
class CAnnotationInfoTabWnd : public CPropertyStoreTabWnd {
 public:
  using CPropertyStoreTabWnd::CPropertyStoreTabWnd;
};

// "Annotation Properties": one annotation's look on the tab "Display" (opacity, line, fill, font, redaction mark and
// line endings, as far as its kind has them) and its type, author, subject and times on the tab "General".
//
// The caller sets the annotation and whether it may be changed, runs the dialog and, after OK, reads `modified`
// (OK changed the object) and `makeDefault` (its style is to become the default of its kind). OK stores only what
// the user changed: a value is compared with what its row showed, so a width or size shown as a whole number stays
// as precise as it was when left alone, and a row the kind does not have stores nothing. A read-only dialog locks
// every row and the check box, and its OK changes nothing.
class CAnnotationInfoDlg : public CPropertyGridDialog {
 public:
  static constexpr const char* kTemplate = "30725";
  enum Control { kGrid = 1100, kTabs = 1102, kMakeDefault = 1142 };

  explicit CAnnotationInfoDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void accept() override;

  CVeltoAnnotation* annotation = nullptr;
  bool readOnly = false;
  bool makeDefault = false;
  bool modified = false;

  // The stores "Display" (0) and "General" (1) are store(0) and store(1) once the dialog is made.
  CAnnotationInfoTabWnd* tabs() const { return tabs_; }
  QCheckBox* makeDefaultBox() const;

 private:
  // The edited rows into the annotation; whether anything changed.
  bool applyRows(const AnnotationRowValues& now);

  CAnnotationInfoTabWnd* tabs_ = nullptr;
  // The rows as the dialog first showed them.
  AnnotationRowValues shown_;
};
