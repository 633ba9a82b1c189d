/*
 * Shows the selected annotation's properties and sends the user's changes back. Notices from the
 * book arrive in OnBookNotify() and set what the controls show; UpdateControls() asks the command
 * router which of them are enabled. Changes leave through the send_ callback, except line widths,
 * which run as router commands. The controls are built only when the bar is first shown: until
 * then notices and enabled states are stored, and ensureControls() applies them at its end. While
 * a notice is being shown, showing_ keeps the controls from sending its value back as a change.
 */
#include "app/shell/frame/annotation_property_bar.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <charconv>

#include "app/view/annotation_layer/annotation_commands.h"
#include "platform/command/command_router.h"
#include "toolkit/controls/colour/color_button.h"
#include "toolkit/controls/window/toolkit_message.h"
#include "toolkit/core/resource/resource_string.h"

namespace velto::app {

namespace {

namespace control = annot_property_control;
using toolkit::ResourceString;

// The bar's title and the names of its controls, in the string files.
namespace text_id {
constexpr int kTitle = 4970;
constexpr int kFont = 4971;
constexpr int kTextColor = 4972;
constexpr int kFontSize = 4973;
constexpr int kLineColor = 4974;
constexpr int kLineWidth = 4975;
constexpr int kFillColor = 4976;
constexpr int kNoFill = 4977;
constexpr int kOpacity = 4978;
}  // namespace text_id

// Only suggestions: the size box is editable, so other sizes can be typed.
constexpr int kFontSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72};
constexpr const char* kColorChosen = "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally";

// The first whole number of a text such as "12 pt" or "80 %"; none when it has no digits.
std::optional<int> leadingNumber(const QString& text) {
  // Parsing starts at the first non-blank character and stops at the first that is no digit: "12.5
  // pt" gives 12, while "pt 12" gives none. A leading minus is read as part of the number, and a
  // number too large for int gives none.
  const QByteArray bytes = text.trimmed().toLatin1();
  int value = 0;
  const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  if (error != std::errc() || end == bytes.constData()) return std::nullopt;
  return value;
}

void showText(QComboBox* box, const QString& text) {
  if (box->isEditable()) {
    box->setEditText(text);
  } else {
    // findText() returns -1 for a text that is not in the list, which leaves the box with nothing
    // selected.
    box->setCurrentIndex(box->findText(text));
  }
}

}  // namespace

CAnnotationPropertyBar::CAnnotationPropertyBar(QWidget* parent, platform::CommandRouter& router,
                                               std::function<void(BookNotification, const NotifyArg&)> send)
    : QToolBar(parent), router_(router), send_(std::move(send)) {
  // A main window's saveState() and restoreState() recognise a tool bar by its object name, so
  // changing it loses the saved position.
  setObjectName(QStringLiteral("AnnotationPropertyBar"));
  setWindowTitle(ResourceString(text_id::kTitle, "Annotation Properties"));
}

void CAnnotationPropertyBar::ensureControls() {
  if (built_) return;
  // Set before the controls exist because the replay at the end goes through OnBookNotify(), which
  // would store the notices again if the bar still counted as unbuilt.
  built_ = true;
  fontName_ = new QFontComboBox(this);
  fontName_->setProperty("controlId", control::kFontName);
  fontName_->setToolTip(ResourceString(text_id::kFont, "Font"));
  fontName_->setEditText(QString());
  connect(fontName_, &QComboBox::activated, this, [this] {
    if (showing_) return;
    const QString family = fontName_->currentFont().family();
    send_(BookNotification::kSetAnnotFontName, NotifyArg::object(family));
  });
  addWidget(fontName_);

  textColor_ = makeColorButton(control::kTextColor, ResourceString(text_id::kTextColor, "Text Color"));

  fontSize_ = new QComboBox(this);
  fontSize_->setProperty("controlId", control::kFontSize);
  fontSize_->setEditable(true);
  fontSize_->setToolTip(ResourceString(text_id::kFontSize, "Font Size"));
  for (const int size : kFontSizes) fontSize_->addItem(QStringLiteral("%1 pt").arg(size));
  fontSize_->setEditText(QString());
  connect(fontSize_, &QComboBox::activated, this,
          [this] { sendNumberOf(fontSize_, BookNotification::kSetAnnotFontSize); });
  // Return sends a typed size that need not be in the list: "13" sends 13.
  connect(fontSize_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { sendNumberOf(fontSize_, BookNotification::kSetAnnotFontSize); });
  addWidget(fontSize_);

  lineColor_ = makeColorButton(control::kLineColor, ResourceString(text_id::kLineColor, "Line Color"));

  lineWidth_ = new QToolButton(this);
  lineWidth_->setProperty("controlId", control::kLineWidth);
  lineWidth_->setText(ResourceString(text_id::kLineWidth, "Line Width"));
  lineWidth_->setToolTip(ResourceString(text_id::kLineWidth, "Line Width"));
  lineWidth_->setPopupMode(QToolButton::InstantPopup);
  auto* widths = new QMenu(lineWidth_);
  for (int n = 1; n <= 10; ++n) {
    QAction* width = widths->addAction(QStringLiteral("%1 pt").arg(n));
    // The width commands must follow kLineWidthNone without gaps: "3 pt" runs kLineWidthNone + 3.
    const int command = annot_command::kLineWidthNone + n;
    width->setCheckable(true);
    width->setData(command);
    connect(width, &QAction::triggered, this, [this, command] { router_.execute(command); });
  }
  // Each width shows whether the selected annotation has it.
  connect(widths, &QMenu::aboutToShow, this, [this, widths] {
    for (QAction* width : widths->actions()) {
      // The action's data holds its command number, so the router is asked about the same command
      // that a click runs.
      platform::CommandUpdate update(width->data().toInt());
      router_.update(update);
      width->setEnabled(update.enabled());
      width->setChecked(update.check() == platform::CommandUpdate::Check::kChecked);
    }
  });
  lineWidth_->setMenu(widths);
  addWidget(lineWidth_);

  fillColor_ = makeColorButton(control::kFillColor, ResourceString(text_id::kFillColor, "Fill Color"));

  noFill_ = new QToolButton(this);
  noFill_->setProperty("controlId", control::kNoFill);
  noFill_->setText(ResourceString(text_id::kNoFill, "No Fill"));
  noFill_->setToolTip(ResourceString(text_id::kNoFill, "No Fill"));
  noFill_->setCheckable(true);
  // clicked comes from the user's click and not from setChecked(), so showing a notice does not
  // remove the fill.
  connect(noFill_, &QToolButton::clicked, this, [this] {
    if (showing_) return;
    send_(BookNotification::kRemoveAnnotFill, NotifyArg());
  });
  addWidget(noFill_);

  opacity_ = new QComboBox(this);
  opacity_->setProperty("controlId", control::kOpacity);
  opacity_->setEditable(true);
  opacity_->setToolTip(ResourceString(text_id::kOpacity, "Opacity"));
  // Ten entries, 100 down to 10, without a percent sign; leadingNumber() reads "80" and "80 %"
  // alike.
  for (int percent = 100; percent >= 10; percent -= 10) opacity_->addItem(QString::number(percent));
  opacity_->setEditText(QString());
  connect(opacity_, &QComboBox::activated, this,
          [this] { sendNumberOf(opacity_, BookNotification::kSetAnnotOpacity); });
  connect(opacity_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { sendNumberOf(opacity_, BookNotification::kSetAnnotOpacity); });
  addWidget(opacity_);

  // What the bar was told while it had no controls, in the order last told.
  for (const auto& [code, arg] : std::exchange(pendingNotices_, {})) OnBookNotify(code, arg);
  // Applies the enabled states that UpdateControls() stored while the bar was unbuilt. A control
  // without a stored state keeps its own, and from here on the states go straight to the controls.
  for (QWidget* widget : controls())
    if (const auto decided = decided_.find(widget->property("controlId").toInt()); decided != decided_.end())
      widget->setEnabled(decided->second);
  decided_.clear();
}

// Useful only after ensureControls(), which creates these widgets; the callers check built_ or run
// once it is set.
std::array<QWidget*, 8> CAnnotationPropertyBar::controls() const {
  return {fontName_, textColor_, fontSize_, lineColor_, lineWidth_, fillColor_, noFill_, opacity_};
}

void CAnnotationPropertyBar::setVisible(bool visible) {
  // Built before the base class shows the bar, so that its first layout already has the controls.
  if (visible) ensureControls();
  QToolBar::setVisible(visible);
}

toolkit::CExtColorButton* CAnnotationPropertyBar::makeColorButton(int id, const QString& tip) {
  auto* button = new toolkit::CExtColorButton(this);
  button->setProperty("controlId", id);
  button->setToolTip(tip);
  // The button sends this number back as lParam, by which event() tells the three colour buttons
  // apart.
  button->m_nMenuNotifyID = id;
  button->SetColor(kStartColor);
  addWidget(button);
  return button;
}

// A text without a leading number, such as an emptied box, sends nothing.
void CAnnotationPropertyBar::sendNumberOf(QComboBox* box, BookNotification code) {
  if (showing_) return;
  if (const std::optional<int> value = leadingNumber(box->currentText())) send_(code, NotifyArg(*value));
}

bool CAnnotationPropertyBar::event(QEvent* event) {
  // A colour button reports its choice to the bar, its parent.
  if (toolkit::ToolkitMessage::Is(event, kColorChosen)) {
    const auto* message = static_cast<const toolkit::ToolkitMessage*>(event);
    // A negative wParam is no colour: nothing is sent, but the message still counts as handled.
    if (message->wParam() >= 0) {
      const NotifyArg color(message->wParam());
      switch (message->lParam()) {
        case control::kTextColor:
          send_(BookNotification::kSetAnnotTextColor, color);
          break;
        case control::kLineColor:
          send_(BookNotification::kSetAnnotLineColor, color);
          break;
        case control::kFillColor:
          send_(BookNotification::kSetAnnotFillColor, color);
          break;
        default:
          break;
      }
    }
    return true;
  }
  return QToolBar::event(event);
}

void CAnnotationPropertyBar::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // Relies on the enum's order: each code handled in the switch below must lie in this range, or
  // an unbuilt bar would reach for controls that do not exist yet.
  const bool shows = code >= BookNotification::kShowAnnotTextColor && code <= BookNotification::kClearAnnotFontName;
  if (!built_ && shows) {
    // Only the last of each code matters; the font name's two codes keep their order.
    std::erase_if(pendingNotices_, [code](const auto& notice) { return notice.first == code; });
    // Appending after the erase puts a repeated code last. Show "A", clear, show "B" is kept as
    // clear, show "B", so the replay ends with "B".
    pendingNotices_.emplace_back(code, arg);
    return;
  }
  const QString* text = arg.object<QString>();
  const auto color = static_cast<toolkit::ColorRef>(arg.number());
  showing_ = true;
  switch (code) {
    case BookNotification::kShowAnnotTextColor:
      textColor_->SetColor(color);
      break;
    case BookNotification::kShowAnnotLineColor:
      lineColor_->SetColor(color);
      break;
    case BookNotification::kShowAnnotFillColor:
      // A negative number carries no colour, so the button keeps the one it had.
      if (arg.number() >= 0) fillColor_->SetColor(color);
      break;
    case BookNotification::kShowAnnotFontSize:  // as "12 pt"
      showText(fontSize_, text != nullptr ? *text : QString());
      break;
    case BookNotification::kShowAnnotFontName:
      fontName_->setEditText(text != nullptr ? *text : QString());
      break;
    case BookNotification::kShowAnnotOpacity:  // in percent
      showText(opacity_, text != nullptr ? *text : QString());
      break;
    case BookNotification::kShowAnnotFilled:
      // The sense is reversed: the notice tells whether there is a fill, the button whether there
      // is none, so 0 checks it.
      noFill_->setChecked(arg.number() == 0);
      break;
    case BookNotification::kClearAnnotFontName:
      fontName_->setEditText(QString());
      break;
    default:
      break;
  }
  showing_ = false;
  // A notice that only shows a value leaves the enabled states alone; other codes have them asked
  // for again.
  if (!shows) RequestUpdate();
}

void CAnnotationPropertyBar::RequestUpdate() {
  // Several requests in one turn of the event loop end in a single update: three notices in a row
  // start one timer.
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the update, so that a request made during it starts a new timer instead of
    // being lost.
    updatePending_ = false;
    UpdateControls();
  });
}

void CAnnotationPropertyBar::showEvent(QShowEvent* event) {
  // A bar shown along with its parent gets no setVisible() call of its own, so the controls may
  // still have to be built here.
  ensureControls();
  QToolBar::showEvent(event);
  RequestUpdate();
}

void CAnnotationPropertyBar::UpdateControls() {
  // Stops a nested call, should asking the router lead back here.
  if (updating_) return;
  updating_ = true;
  for (const int id : {control::kFontName, control::kTextColor, control::kFontSize, control::kLineColor,
                       control::kLineWidth, control::kFillColor, control::kNoFill, control::kOpacity}) {
    platform::CommandUpdate update(id);
    // Without a handler (no page view, no book) a control has nothing to change.
    const bool decided = router_.update(update);
    // A handler must both exist and have set the state: one that answers without enabling or
    // disabling leaves the control disabled.
    const bool enabled = decided && update.enableSet() && update.enabled();
    if (!built_) {
      // Only the latest answer for each control is kept, for ensureControls() to apply.
      decided_[id] = enabled;
      continue;
    }
    for (QWidget* widget : controls())
      if (widget->property("controlId").toInt() == id) widget->setEnabled(enabled);
  }
  updating_ = false;
}

}  // namespace velto::app
