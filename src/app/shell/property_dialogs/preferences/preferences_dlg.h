#pragma once

#include "app/shell/property_dialogs/property_grid_dialog.h"

class QPushButton;

// The display, slide-show, language and page-layout preferences in a property grid. It shows what is in force:
// the stored setting, or the value the loaded view preferences hold when nothing is stored, so that OK on untouched
// rows changes nothing. OK writes every row back to the settings and reloads the view preferences; Cancel writes
// nothing. GUI thread only.
class CPreferencesDlg : public CPropertyGridDialog {
 public:
  explicit CPreferencesDlg(QWidget* parent = nullptr);

  void accept() override;

 protected:
  // The screen's horizontal resolution, as the system resolution row writes it.
  virtual int SystemResolution() const;

 private:
  void buildStore();

  QPushButton* ok_;
  QPushButton* cancel_;
};
