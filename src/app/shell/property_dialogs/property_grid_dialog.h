#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "toolkit/core/dialog/resizable_dialog.h"

namespace velto::toolkit {
class CExtPropertyGridCtrl;
class CExtPropertyStore;
}  // namespace velto::toolkit

// What the property dialogs share: a property grid without its store list and tool bar, laid out with the
// dialog's other controls in one window that fills the dialog, and columns shared between names and values once the
// dialog is first shown. The dialog owns its stores; the grid lets go of the shown one before they go.
class CPropertyGridDialog : public velto::toolkit::CExtResizableDialog {
 public:
  // The names get `nameParts` of `parts` of each view's width.
  CPropertyGridDialog(const QString& title, int nameParts, int parts, QWidget* parent);
  ~CPropertyGridDialog() override;

  velto::toolkit::CExtPropertyGridCtrl* grid() const { return grid_; }
  // The dialog's stores, in the order they were added; null outside them.
  velto::toolkit::CExtPropertyStore* storeAt(int index) const;

 protected:
  // The window the dialog lays its controls out in, the grid among them.
  QWidget* body() const { return body_; }
  velto::toolkit::CExtPropertyStore* AddStore(std::unique_ptr<velto::toolkit::CExtPropertyStore> store);
  // Gives the dialog its first size once its controls are laid out in the body.
  void SetInitialSize(QSize size);

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* body_;
  velto::toolkit::CExtPropertyGridCtrl* grid_;
  std::vector<std::unique_ptr<velto::toolkit::CExtPropertyStore>> stores_;
  int nameParts_;
  int parts_;
  bool fitted_ = false;
};
