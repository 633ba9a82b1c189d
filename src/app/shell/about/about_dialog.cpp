/*
 * Fills the about box and lays it out to suit its content and screen. OnInitDialog turns the
 * template's labels into links, sets the icon, notices, version and picture, and calls
 * ArrangeToContent last, because the layout is measured from what the controls then hold. Controls
 * are looked up by id, and one that is absent is skipped.
 */
#include "app/shell/about/about_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include "app/shell/about/data_resources.h"
#include "app/shell/program/shell_strings.h"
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
  // pixelSize is -1 for a font set in points, so the size is scaled in the unit the font uses.
  // Pixels are whole numbers of at least 1: 12 gives 10.
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, font.pixelSize() * 8 / 9));
  } else {
    font.setPointSizeF(font.pointSizeF() * 8 / 9);
  }
  return font;
}

// The label is hidden even when it is empty and null is returned. The link takes the label's place
// for now; ArrangeToContent moves it into the column.
QWidget* CAboutDlg::PlaceLink(int id) {
  auto* label = qobject_cast<QLabel*>(GetDlgItem(id));
  if (!label) return nullptr;
  label->hide();
  if (label->text().isEmpty()) return nullptr;
  auto* link = new velto::toolkit::CExtHyperLinkButton(this);
  link->setText(label->text());
  link->SetTipTextString(label->text());
  link->setGeometry(label->geometry());
  link->show();
  return link;
}

void CAboutDlg::ArrangeToContent(QWidget* site, QWidget* mail) {
  // The template's fixed places overflow a small or highly scaled screen and clip longer translations, so the
  // controls go into a column that the notices box absorbs, and the box is sized to the screen it opens on.
  auto* body = new QWidget(this);
  // Adding a widget to this layout makes it a child of body, so the template's positions no longer
  // apply.
  auto* column = new QVBoxLayout(body);
  auto* head = new QHBoxLayout;
  if (QWidget* icon = GetDlgItem(kIcon)) head->addWidget(icon, 0, Qt::AlignTop);
  if (QWidget* version = GetDlgItem(kVersion)) head->addWidget(version, 1);
  column->addLayout(head);
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(kPicture))) {
    // Without a picture the empty frame would only push the OK button down.
    if (picture->pixmap().isNull()) {
      picture->hide();
    } else {
      // The minimum is the smaller of picture and label in each direction: a 400 by 200 picture in
      // a 300 by 250 label gives 300 by 200.
      picture->setMinimumSize(picture->pixmap().deviceIndependentSize().toSize().boundedTo(picture->size()));
      column->addWidget(picture, 0, Qt::AlignHCenter);
    }
  }
  for (QWidget* link : {site, mail}) {
    if (link) column->addWidget(link);
  }
  if (auto* notices = qobject_cast<QPlainTextEdit*>(GetDlgItem(kNotices))) {
    // At least four lines of notices stay readable. The stretch of 1 gives this box the spare
    // height.
    notices->setMinimumHeight(notices->fontMetrics().lineSpacing() * 4);
    column->addWidget(notices, 1);
  }
  if (QWidget* ok = GetDlgItem(kIdOk)) column->addWidget(ok, 0, Qt::AlignRight);

  const QSize content = column->minimumSize();
  QSize wanted = size().expandedTo(content);
  if (const QScreen* place = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    // Room for the window manager's frame, which is not known before the first show.
    const QSize frame(16, 48);
    // The content has the last word over the screen. On 800 by 600 the limit is 784 by 552, so a
    // wanted 900 by 500 becomes 784 by 500, unless the content needs more.
    wanted = wanted.boundedTo(place->availableGeometry().size() - frame).expandedTo(content);
  }
  resize(wanted);
  body->setGeometry(rect());
  // The body fills the dialog before it is anchored, so that the column follows later changes of
  // size.
  AnchorWindow(body, {0, 0}, {100, 100});
}

bool CAboutDlg::OnInitDialog() {
  CExtResizableDialog::OnInitDialog();
  // Both links are made before the layout, which takes them as arguments; a null one gets no row.
  QWidget* site = PlaceLink(kSite);
  QWidget* mail = PlaceLink(kMail);
  ShowSizeGrip(false);
  if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIcon))) {
    // The program's own icon, else the desktop's icon for PDF documents.
    QIcon program = parentWidget() ? parentWidget()->windowIcon() : QApplication::windowIcon();
    if (program.isNull()) program = QIcon::fromTheme(QStringLiteral("application-pdf"));
    // The icon label still has its template size here, and the pixmap is chosen to fit it.
    icon->setPixmap(program.pixmap(icon->size()));
  }
  if (auto* notices = qobject_cast<QPlainTextEdit*>(GetDlgItem(kNotices))) {
    notices->setReadOnly(true);
    notices->setPlainText(loadDataResource(data_resource::kNotices));
    // The font is set before the layout, which takes the minimum height of the notices from its
    // line spacing.
    notices->setFont(NoticesFont(font(), QFontDatabase::families().contains(QStringLiteral("Arial"))));
  }
  if (auto* version = qobject_cast<QLabel*>(GetDlgItem(kVersion))) {
    version->setText(VersionLine(GetModuleVersionText()));
  }
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItem(kPicture))) {
    const QImage splash = LoadSkinLogoImage(QStringLiteral("Splash"));
    // With no splash the label keeps an empty pixmap, by which ArrangeToContent knows to hide it.
    if (!splash.isNull()) picture->setPixmap(QPixmap::fromImage(splash));
  }
  ArrangeToContent(site, mail);
  return true;
}
