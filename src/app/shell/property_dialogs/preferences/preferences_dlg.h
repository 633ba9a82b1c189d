#pragma once

#include <memory>
#include <vector>

#include "toolkit/core/dialog/resizable_dialog.h"

class QPushButton;

namespace velto::toolkit {
class CExtPropertyGridCtrl;
class CExtPropertyStore;
}  // namespace velto::toolkit

// The display, slide-show, language and page-layout preferences in a property grid. It shows what is in force:
// the stored setting, or the value the loaded view preferences hold when nothing is stored, so that OK on untouched
// rows changes nothing. OK writes every row back to the settings and reloads the view preferences; Cancel writes
// nothing. GUI thread only.
class CPreferencesDlg : public velto::toolkit::CExtResizableDialog {
 public:
  explicit CPreferencesDlg(QWidget* parent = nullptr);
  ~CPreferencesDlg() override;

  velto::toolkit::CExtPropertyGridCtrl* grid() const { return grid_; }
  velto::toolkit::CExtPropertyStore* store() const;

  void accept() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // The screen's horizontal resolution, as the system resolution row writes it.
  virtual int SystemResolution() const;

 private:
  void buildStore();

  QPushButton* ok_;
  QPushButton* cancel_;
  QWidget* body_;
  velto::toolkit::CExtPropertyGridCtrl* grid_;
  std::vector<std::unique_ptr<velto::toolkit::CExtPropertyStore>> stores_;
  bool fitted_ = false;
};
