#include "toolkit/core/dialog/res_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "toolkit/core/look/installed_look.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

bool isGenericFace(const QString& face) {
  return face.isEmpty() || face == "MS Shell Dlg" || face == "MS Sans Serif" || face == "Helv";
}

}  // namespace

DialogTemplate CExtResDlg::AdjustDialogTemplate(const DialogTemplate& dialogTemplate) const {
  DialogTemplate adjusted = dialogTemplate;
  if (isGenericFace(adjusted.fontFace)) adjusted.fontFace = InstalledLook::current().normalFont().family();
  return adjusted;
}

QWidget* CExtResDlg::MakeControl(const DialogControl& control) {
  const QString& kind = control.kind;
  QWidget* widget = nullptr;
  if (kind == "label") {
    auto* label = new QLabel(control.text, this);
    widget = label;
  } else if (kind == "edit") {
    widget = new QLineEdit(control.text, this);
  } else if (kind == "text") {
    widget = new QPlainTextEdit(control.text, this);
  } else if (kind == "button" || kind == "default") {
    auto* button = new QPushButton(control.text, this);
    button->setDefault(kind == "default");
    button->setAutoDefault(kind == "default");
    const int id = control.id;
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (id == kIdOk)
        accept();
      else if (id == kIdCancel)
        reject();
    });
    widget = button;
  } else if (kind == "check") {
    widget = new QCheckBox(control.text, this);
  } else if (kind == "radio") {
    widget = new QRadioButton(control.text, this);
  } else if (kind == "combo") {
    widget = new QComboBox(this);
  } else if (kind == "list") {
    widget = new QListWidget(this);
  } else if (kind == "group") {
    widget = new QGroupBox(control.text, this);
  } else {
    return nullptr;
  }
  widget->setProperty("controlId", control.id);
  QSize size(control.width, control.height);
  // A text longer than its place (a translation, a larger font) widens the control instead of being cut.
  if (!control.text.isEmpty() && kind != "edit" && kind != "text" && kind != "group")
    size.setWidth(std::max(size.width(), widget->sizeHint().width()));
  widget->setGeometry(QRect(QPoint(control.x, control.y), size));
  return widget;
}

bool CExtResDlg::Build(const DialogTemplate& source) {
  const DialogTemplate adjusted = AdjustDialogTemplate(source);
  template_ = adjusted;
  QFont font(adjusted.fontFace);
  font.setPointSize(adjusted.pointSize > 0 ? adjusted.pointSize : InstalledLook::current().normalFont().pointSize());
  setFont(font);
  setWindowTitle(adjusted.title);
  if (IsAutoRtlLayout() && CExtResourceManager::Get().IsRightToLeft()) setLayoutDirection(Qt::RightToLeft);
  QWidget* previous = nullptr;
  for (const DialogControl& control : adjusted.controls) {
    QWidget* widget = MakeControl(control);
    if (!widget) continue;
    if (control.id > 0) controls_.insert(control.id, widget);
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
  }
  resize(adjusted.width, adjusted.height);
  initialising_ = true;
  OnInitDialog();
  initialising_ = false;
  return true;
}

bool CExtResDlg::Create(const QString& templateName, QWidget* parent) {
  templateName_ = templateName;
  const auto found = CExtResourceManager::Get().LoadDialog(templateName);
  if (!found) return false;
  return CreateIndirect(*found, parent);
}

bool CExtResDlg::CreateIndirect(const DialogTemplate& dialogTemplate, QWidget* parent) {
  if (parent) setParent(parent, windowFlags() | Qt::Dialog);
  Build(dialogTemplate);
  if (endedDuringInit_) {
    // The dialog ended itself while initialising: it is gone, and creating it still succeeded.
    hide();
    setResult(*endedDuringInit_);
    return true;
  }
  show();
  return true;
}

int CExtResDlg::DoModal() {
  const auto found = CExtResourceManager::Get().LoadDialog(templateName_);
  if (!found) return -1;
  Build(*found);
  if (endedDuringInit_) return *endedDuringInit_;
  return exec();
}

bool CExtResDlg::OnInitDialog() {
  if (template_) ExecuteDlgInit(template_->items);
  return true;
}

bool CExtResDlg::ExecuteDlgInit(const std::vector<DialogItems>& items) {
  for (const DialogItems& record : items) {
    QWidget* control = GetDlgItem(record.id);
    if (auto* list = dynamic_cast<QListWidget*>(control))
      list->addItems(record.texts);
    else if (auto* combo = dynamic_cast<QComboBox*>(control))
      combo->addItems(record.texts);
    else
      return false;
  }
  return true;
}

void CExtResDlg::EndDialog(int result) {
  if (initialising_) {
    endedDuringInit_ = result;
    return;
  }
  done(result);
}

}  // namespace velto::toolkit
