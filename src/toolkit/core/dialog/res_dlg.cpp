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
#include <QStyle>
#include <algorithm>
#include <vector>

#include "toolkit/core/look/installed_look.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::toolkit {

namespace {

bool isGenericFace(const QString& face) {
  return face.isEmpty() || face == "MS Shell Dlg" || face == "MS Sans Serif" || face == "Helv";
}

// A control at its template's place and the width that its text needs there (its own width when it has no text).
struct PlacedControl {
  QWidget* widget;
  QRect place;
  int needed;
};

// The width that a control's text needs. A push button's own hint holds the style's least button width as well,
// which the template's places already allow for, so a button asks only for its caption and the room around it.
int textWidth(const DialogControl& control, const QWidget& widget) {
  const QString& kind = control.kind;
  if (control.text.isEmpty() || kind == "edit" || kind == "text" || kind == "group") return 0;
  if (kind != "button" && kind != "default") return widget.sizeHint().width();
  const QStyle* style = widget.style();
  const int padding = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &widget) +
                           style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget));
  return widget.fontMetrics().horizontalAdvance(QString(control.text).remove(QLatin1Char('&'))) + padding;
}

bool sharesRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// Gives every text its room. A control whose text is longer than its place (a translation, a larger font) widens;
// where it would then run into a control beside it in its row, everything from its right edge onwards moves right
// by as much, in every row, so that the template's columns stay aligned, and controls that span that edge and the
// dialog itself grow. Returns the dialog's width.
int giveTextsRoom(std::vector<PlacedControl>& controls, int dialogWidth) {
  struct Push {
    int edge;   // the template's x from which controls move
    int extra;  // how much further than the pushes before it
  };
  std::vector<Push> pushes;
  std::vector<const PlacedControl*> crowding;
  for (const PlacedControl& control : controls) {
    if (control.needed <= control.place.width()) continue;
    const QRect widened(control.place.topLeft(), QSize(control.needed, control.place.height()));
    const int edge = control.place.x() + control.place.width();
    for (const PlacedControl& other : controls) {
      if (&other != &control && other.place.x() >= edge && sharesRow(control.place, other.place) &&
          widened.intersects(other.place)) {
        crowding.push_back(&control);
        break;
      }
    }
  }
  std::sort(crowding.begin(), crowding.end(), [](const PlacedControl* a, const PlacedControl* b) {
    return a->place.x() + a->place.width() < b->place.x() + b->place.width();
  });
  // How far the template's x moves: the largest push whose edge lies at or before it.
  const auto shift = [&pushes](int x) {
    int moved = 0;
    for (const Push& push : pushes) {
      if (push.edge <= x) moved = std::max(moved, push.extra);
    }
    return moved;
  };
  for (const PlacedControl* control : crowding) {
    const int extra = control->needed - control->place.width();
    pushes.push_back({control->place.x() + control->place.width(), shift(control->place.x()) + extra});
  }
  for (PlacedControl& control : controls) {
    const int left = control.place.x() + shift(control.place.x());
    const int right = control.place.x() + control.place.width() + shift(control.place.x() + control.place.width());
    control.widget->setGeometry(left, control.place.y(), std::max(right - left, control.needed),
                                control.place.height());
  }
  return dialogWidth + shift(dialogWidth);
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
  widget->setGeometry(control.x, control.y, control.width, control.height);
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
  std::vector<PlacedControl> placed;
  for (const DialogControl& control : adjusted.controls) {
    QWidget* widget = MakeControl(control);
    if (!widget) continue;
    if (control.id > 0) controls_.insert(control.id, widget);
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
    placed.push_back({widget, widget->geometry(), textWidth(control, *widget)});
  }
  resize(giveTextsRoom(placed, adjusted.width), adjusted.height);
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
