#pragma once

#include <QFont>
#include <memory>

#include "toolkit/core/dialog/resizable_dialog.h"

namespace velto::toolkit {
class CExtHyperLinkButton;
}

// The about box: the program's version, the maker's links, the skin's splash picture and the notices of the
// libraries the program uses.
class CAboutDlg : public velto::toolkit::CExtResizableDialog {
 public:
  // The dialog's resource and its controls.
  static constexpr const char* kTemplate = "IDD_ABOUTBOX";
  static constexpr int kIcon = 1121;
  static constexpr int kVersion = 1040;
  static constexpr int kSite = 1108;
  static constexpr int kMail = 1109;
  static constexpr int kPicture = 1110;
  static constexpr int kNotices = 1112;

  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  bool OnInitDialog() override;

  // "Velto Player Version 1.0.0.5" for the version text "1,0,0,5".
  static QString VersionLine(const QString& versionText);
  // The notices' font: Arial at 9 pixels when installed, else the dialog's font at eight ninths of its size.
  static QFont NoticesFont(const QFont& dialogFont, bool arialInstalled);

  static void RegisterNames();

 private:
  // Puts a link where the template keeps the label of its id; an empty label gives no link.
  QWidget* PlaceLink(int id);
  // Lays the controls out by their content and fits the dialog to its screen.
  void ArrangeToContent(QWidget* site, QWidget* mail);
};
