#include "toolkit/core/dialog/resizable_dialog.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/settings/settings_store.h"
#include "toolkit/core/look/installed_look.h"

namespace velto::toolkit {

namespace {

constexpr const char* kPlacementKey = "Placement";

// Show commands of a saved placement.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

}  // namespace

CExtResizableDialog::CExtResizableDialog(QWidget* parent) : CExtResDlg(parent), anchors_(new AnchorLayout(this)) {
  setSizeGripEnabled(true);
}

CExtResizableDialog::CExtResizableDialog(const QString& templateName, QWidget* parent)
    : CExtResDlg(templateName, parent), anchors_(new AnchorLayout(this)) {
  setSizeGripEnabled(true);
}

CExtResizableDialog::~CExtResizableDialog() {
  if (placementBound_ && isVisible()) SaveWindowPlacement();
}

bool CExtResizableDialog::ShowSizeGrip(bool show) {
  if (isSizeGripEnabled() != show) setSizeGripEnabled(show);
  return true;
}

void CExtResizableDialog::SaveWindowPlacement() {
  const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
  const int show = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
  const QString text = QString("%1,%2,%3,%4,%5,%6")
                           .arg(normal.left())
                           .arg(normal.top())
                           .arg(normal.left() + normal.width())
                           .arg(normal.top() + normal.height())
                           .arg(show)
                           .arg(0);
  platform::SettingsStore& settings = platform::SettingsStore::application();
  settings.setValue(QString("%1/%2").arg(kPlacementKey, m_section), entry_, text);
  (void)settings.sync();
}

void CExtResizableDialog::LoadWindowPlacement(bool hide) {
  const QString text =
      platform::SettingsStore::application().textOr(QString("%1/%2").arg(kPlacementKey, m_section), entry_);
  if (!text.isEmpty()) {
    const QStringList parts = text.split(u',');
    int numbers[6];
    bool all = parts.size() == 6;
    for (int i = 0; all && i < 6; ++i) numbers[i] = parts[i].trimmed().toInt(&all);
    if (all && numbers[2] > numbers[0] && numbers[3] > numbers[1]) {
      setGeometry(QRect(numbers[0], numbers[1], numbers[2] - numbers[0], numbers[3] - numbers[1]));
      if (!hide && numbers[4] == kShowMaximized) showMaximized();
    }
  }
  update();
}

void CExtResizableDialog::BindPlacementProfile(const QString& section, const QString& entry, bool hide) {
  m_section = section;
  entry_ = entry;
  placementBound_ = true;
  LoadWindowPlacement(hide);
}

bool CExtResizableDialog::AnchorWindow(QWidget* child, QPoint leftTop, QPoint rightBottom) {
  return anchors_->AnchorWindow(child, leftTop, rightBottom);
}

bool CExtResizableDialog::AnchorControl(int id, QPoint leftTop, QPoint rightBottom) {
  if (leftTop == QPoint(-1, -1)) return false;
  QWidget* control = GetDlgItem(id);
  return control && AnchorWindow(control, leftTop, rightBottom);
}

void CExtResizableDialog::ArrangeControls(int width, int height) {
  if (width < 0 || height < 0) {
    width = this->width();
    height = this->height();
  }
  anchors_->setGeometry(QRect(0, 0, width, height));
}

void CExtResizableDialog::resizeEvent(QResizeEvent* event) {
  CExtResDlg::resizeEvent(event);
  ArrangeControls(event->size().width(), event->size().height());
}

void CExtResizableDialog::showEvent(QShowEvent* event) {
  CExtResDlg::showEvent(event);
  if (!sizeKnown_) {
    // Never smaller than it first appeared.
    sizeKnown_ = true;
    setMinimumSize(size());
  }
}

void CExtResizableDialog::hideEvent(QHideEvent* event) {
  if (placementBound_) SaveWindowPlacement();
  CExtResDlg::hideEvent(event);
}

void CExtResizableDialog::paintEvent(QPaintEvent* event) {
  const InstalledLook& look = InstalledLook::current();
  if (look.isBackgroundGradientLook(this)) {
    QPainter painter(this);
    look.drawDockerBackground(painter, rect(), this);
    return;
  }
  CExtResDlg::paintEvent(event);
}

}  // namespace velto::toolkit
