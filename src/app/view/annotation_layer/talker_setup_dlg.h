#pragma once

#include <QString>

#include "toolkit/core/dialog/resizable_dialog.h"

// "Talker Properties": the name, e-mail, phone number and company of the user as the shared notes show them.
// The four strings are read into the boxes when the dialog opens and taken back on OK.
class CTalkerSetupDlg : public velto::toolkit::CExtResizableDialog {
 public:
  static constexpr const char* kTemplate = "212";

  explicit CTalkerSetupDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void accept() override;

  QString name, email, phone, company;

 private:
  static constexpr int kNameEdit = 1144;
  static constexpr int kEmailEdit = 1145;
  static constexpr int kPhoneEdit = 1146;
  static constexpr int kCompanyEdit = 1147;
};
