#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

namespace velto::toolkit {
class CExtCheckBox;
class CExtComboBox;
class CExtEdit;
}  // namespace velto::toolkit

// Asks for the settings of a password-protected copy of the document: an open password, a permissions password with
// the three permissions it guards, whether the copy gets new file identifiers, and the encryption method. The
// caller takes a password only when its box was checked. GUI thread only.
class CEncryptDlg : public QDialog {
 public:
  // The controls, by the numbers the dialog's template gives them.
  enum class Control {
    kUseOpenPassword = 6052,
    kOpenPassword = 6053,
    kOpenPasswordAgain = 6054,
    kUsePermissionsPassword = 6055,
    kPermissionsPassword = 6056,
    kPermissionsPasswordAgain = 6057,
    kAllowCopying = 6058,
    kAllowPrinting = 6059,
    kAllowAnnotations = 6060,
    kMethod = 6062,
    kNewIdentifiers = 6063,
  };
  // The methods of the list, in its order: the writer's 128-bit RC4, 128-bit AES and 256-bit AES.
  static constexpr int kFirstMethod = 3;
  // Passwords shorter than this are refused.
  static constexpr int kMinPasswordLength = 5;

  explicit CEncryptDlg(QWidget* parent = nullptr);

  static QString ControlName(Control id);

  bool UsesOpenPassword() const { return useOpen_; }
  bool UsesPermissionsPassword() const { return usePermissions_; }
  const QString& OpenPassword() const { return openPassword_; }
  const QString& PermissionsPassword() const { return permissionsPassword_; }
  bool AllowsPrinting() const { return allowPrinting_; }
  bool AllowsCopying() const { return allowCopying_; }
  bool AllowsAnnotations() const { return allowAnnotations_; }
  bool NewIdentifiers() const { return newIdentifiers_; }
  // 3, 4 or 5.
  int Method() const { return method_; }

  void accept() override;

 private:
  void onUseOpenPassword(bool on);
  void onUsePermissionsPassword(bool on);
  // Shows the text and puts the focus on the edit with its whole text selected.
  void refuse(int stringId, velto::toolkit::CExtEdit* edit);
  static bool acceptable(const velto::toolkit::CExtEdit* first, const velto::toolkit::CExtEdit* again);

  velto::toolkit::CExtCheckBox* useOpenBox_;
  velto::toolkit::CExtEdit* openEdit_;
  velto::toolkit::CExtEdit* openAgainEdit_;
  velto::toolkit::CExtCheckBox* usePermissionsBox_;
  velto::toolkit::CExtEdit* permissionsEdit_;
  velto::toolkit::CExtEdit* permissionsAgainEdit_;
  velto::toolkit::CExtCheckBox* printingBox_;
  velto::toolkit::CExtCheckBox* copyingBox_;
  velto::toolkit::CExtCheckBox* annotationsBox_;
  velto::toolkit::CExtCheckBox* newIdsBox_;
  velto::toolkit::CExtComboBox* methodList_;

  bool useOpen_ = false;
  bool usePermissions_ = false;
  QString openPassword_;
  QString permissionsPassword_;
  bool allowPrinting_ = true;
  bool allowCopying_ = true;
  bool allowAnnotations_ = true;
  bool newIdentifiers_ = true;
  int method_ = kFirstMethod;
};
