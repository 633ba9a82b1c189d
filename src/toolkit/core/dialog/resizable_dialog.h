#pragma once

#include <QString>

#include "toolkit/core/dialog/anchor_layout.h"
#include "toolkit/core/dialog/res_dlg.h"

namespace velto::toolkit {

// A resource dialog that the user may resize: a size grip, anchored controls, a minimum size equal to its size when it
// first appeared, and a placement that is saved in the settings when it closes and restored when it opens.
class CExtResizableDialog : public CExtResDlg {
 public:
  explicit CExtResizableDialog(QWidget* parent = nullptr);
  CExtResizableDialog(const QString& templateName, QWidget* parent);
  ~CExtResizableDialog() override;

  bool ShowSizeGrip(bool show);
  // Saves "left,top,right,bottom,show,flags" under the section and entry of the program's settings.
  void SaveWindowPlacement();
  // Restores a saved placement when it has all six numbers; `hide` keeps the dialog's visibility as it is.
  void LoadWindowPlacement(bool hide = false);
  void BindPlacementProfile(const QString& section, const QString& entry, bool hide = false);

  bool AnchorWindow(QWidget* child, QPoint leftTop, QPoint rightBottom = {-1, -1});
  bool AnchorControl(int id, QPoint leftTop, QPoint rightBottom = {-1, -1});
  // Places the anchored controls for a client size; a negative size takes the dialog's own.
  void ArrangeControls(int width = -1, int height = -1);
  AnchorLayout* Anchors() const { return anchors_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  AnchorLayout* anchors_;
  QString m_section, entry_;
  bool placementBound_ = false;
  bool sizeKnown_ = false;
};

}  // namespace velto::toolkit
