#include "app/shell/about/about_dialog.h"

#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/shell/about/data_resources.h"
#include "app/shell/app/shell_strings.h"
#include "book/core/environment/resource_strings.h"
#include "book/core/skins/skin_profile.h"
#include "toolkit/controls/button/hyperlink_button.h"
#include "toolkit/core/resource/id_names.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CExtResizableDialog(QString::fromLatin1(kTemplate), parent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::RegisterNames() {
  using velto::toolkit::IdNames;
  IdNames::Register("IDC_ABOUT_ICON", kIcon);
  IdNames::Register("IDC_ABOUT_VERSION", kVersion);
  IdNames::Register("IDC_ABOUT_SITE", kSite);
  IdNames::Register("IDC_ABOUT_MAIL", kMail);
  IdNames::Register("IDC_ABOUT_PICTURE", kPicture);
  IdNames::Register("IDC_ABOUT_NOTICES", kNotices);
}

QString CAboutDlg::VersionLine(const QString& versionText) {
  QString version = versionText;
  version.remove(u' ');
  version.replace(u',', u'.');
  return ShellString(shell_string::kAboutVersion).replace(QLatin1String("%s"), version);
}

QFont CAboutDlg::NoticesFont(const QFont& dialogFont, bool arialInstalled) {
  if (arialInstalled) {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(9);
    return arial;
  }
  QFont font = dialogFont;
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, font.pixelSize() * 8 / 9));
  } else {
    font.setPointSizeF(font.pointSizeF() * 8 / 9);
  }
  return font;
}

void CAboutDlg::PlaceLink(int id) {
  auto* label = qobject_cast<QLabel*>(GetDlgItem(id));
  if (!label) return;
  label->hide();
  if (label->text().isEmpty()) return;
  auto* link = new velto::toolkit::CExtHyperLinkButton(this);
  link->setText(label->text());
  link->SetTipTextString(label->text());
  link->setGeometry(label->geometry());
  link->show();
}

bool CAboutDlg::OnInitDialog() {
  CExtResizableDialog::OnInitDialog();
  PlaceLink(kSite);
  PlaceLink(kMail);
  ShowSizeGrip(false);
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon))) {
    // The program's own icon, else the desktop's icon for PDF documents.
    QIcon program = parentWidget() ? parentWidget()->windowIcon() : QApplication::windowIcon();
    if (program.isNull()) program = QIcon::fromTheme(QStringLiteral("application-pdf"));
    icon->setPixmap(program.pixmap(icon->size()));
  }
  if (auto* notices = qobject_cast<QPlainTextEdit*>(GetDlgItem(kNotices))) {
    notices->setReadOnly(true);
    notices->setPlainText(loadDataResource(data_resource::kNotices));
    notices->setFont(NoticesFont(font(), QFontDatabase::families().contains(QStringLiteral("Arial"))));
  }
  if (auto* version = qobject_cast<QLabel*>(GetDlgItem(kVersion))) {
    version->setText(VersionLine(GetModuleVersionText()));
  }
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(kPicture))) {
    const QImage splash = LoadSkinLogoImage(QStringLiteral("Splash"));
    if (!splash.isNull()) picture->setPixmap(QPixmap::fromImage(splash));
  }
  return true;
}
