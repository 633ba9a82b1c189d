#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "toolkit/core/resource/resource_types.h"

namespace velto::toolkit {

// The toolkit's base dialog, built from a dialog resource of the language in force: the template's controls at their
// places, in the template's tab order, each at least as wide as its text needs (translations run longer), filled
// with the template's list items when the dialog initialises. Templates that name one of the old generic dialog faces,
// or none, take the theme's dialog font at the template's size.
class CExtResDlg : public QDialog {
 public:
  // The ids of the standard buttons.
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;

  explicit CExtResDlg(QWidget* parent = nullptr) : QDialog(parent) {}
  CExtResDlg(const QString& templateName, QWidget* parent) : QDialog(parent), templateName_(templateName) {}

  // Builds the dialog from its resource and shows it without a modal loop; false when there is no such resource.
  virtual bool Create(const QString& templateName, QWidget* parent = nullptr);
  virtual bool CreateIndirect(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
  // Builds the dialog from the resource named at construction and runs it; -1 when there is none.
  virtual int DoModal();

  // Called once the controls exist; fills the template's list and combo boxes.
  virtual bool OnInitDialog();
  virtual DialogTemplate AdjustDialogTemplate(const DialogTemplate& dialogTemplate) const;
  // Whether the dialog may be mirrored for readers of right-to-left languages.
  virtual bool IsAutoRtlLayout() const { return false; }
  // Adds the items to their list and combo boxes; false, at the first control that takes no items, for the rest.
  bool ExecuteDlgInit(const std::vector<DialogItems>& items);

  QWidget* GetDlgItem(int id) const { return controls_.value(id, nullptr); }
  // Ends the dialog with a result; during initialisation the dialog closes as soon as it is made.
  void EndDialog(int result);
  const std::optional<DialogTemplate>& Template() const { return template_; }

 protected:
  QString templateName_;

 private:
  bool Build(const DialogTemplate& dialogTemplate);
  QWidget* MakeControl(const DialogControl& control);

  std::optional<DialogTemplate> template_;
  QHash<int, QWidget*> controls_;
  bool initialising_ = false;
  std::optional<int> endedDuringInit_;
};

}  // namespace velto::toolkit
