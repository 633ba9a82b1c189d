/*
 * Shows the progress of a long task, either with ordinary widgets or as a skinned window whose
 * elements are painted by an image command map. The look is chosen on construction but built on
 * the first show, from the texts and flags set until then. Open gives a modeless window that its
 * caller feeds and closes, while RunModal runs a job from inside the dialog's own event loop.
 * Cancelling sets a flag that the working code learns of from UpdatePercent or IsCancelled; it
 * does not interrupt that code.
 */
#include "app/shell/skin_dialog/progress_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/shell/program/shell_strings.h"
#include "app/shell/skin_buttons/image_command.h"
#include "book/core/skins/skin_button_bar.h"
#include "book/core/skins/skin_location.h"
#include "book/core/skins/skin_profile.h"
#include "platform/command/command_event.h"

namespace velto::app {

namespace {

constexpr QRgb kTitleColour = 0xFFFFFF;
constexpr QRgb kMessageColour = 0xC8C8C8;
constexpr int kBuiltInSplitX = 190;

// Maps a skin's element name to a command. Any other name is read as a number, so "12" gives 12,
// and text that is no number gives 0.
int elementCommand(const QString& name) {
  if (name.compare("TITLE", Qt::CaseInsensitive) == 0) return CProgressDlg::kTitle;
  if (name.compare("MESSAGE", Qt::CaseInsensitive) == 0) return CProgressDlg::kMessage;
  if (name.compare("CANCEL", Qt::CaseInsensitive) == 0 || name.compare("CLOSE", Qt::CaseInsensitive) == 0)
    return CProgressDlg::kClose;
  if (name.compare("PROGRESS", Qt::CaseInsensitive) == 0) return CProgressDlg::kBar;
  bool ok = false;
  const int number = name.toInt(&ok);
  return ok ? number : 0;
}

// The built-in skinned look: a dark rounded panel on the green that the window leaves out.
QImage builtInBackground() {
  QImage picture(300, 110, QImage::Format_RGB32);
  picture.fill(CDialogSK::kGreenKey);
  // Without antialiasing a corner pixel is either panel or exact key green; a blended one would
  // not match the key and would stay visible.
  QPainter painter(&picture);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(0, 0, 300, 110), 8, 8);
  painter.fillPath(panel, QColor(0x31363B));
  painter.fillRect(QRect(12, 62, 276, 12), QColor(0x232629));
  return picture;
}

struct BuiltInElement {
  int command;
  QRect rect;
};
// The rectangles are in the coordinates of the 300 by 110 picture above; the bar's is the groove
// painted there.
constexpr BuiltInElement kBuiltInElements[] = {
    {CProgressDlg::kTitle, {12, 8, 276, 22}},
    {CProgressDlg::kMessage, {12, 34, 276, 20}},
    {CProgressDlg::kBar, {12, 62, 276, 12}},
    {CProgressDlg::kClose, {208, 80, 80, 22}},
};

QString skinProgressFile() {
  const auto profile = OpenSkinProfile(SkinLocation::fileName());
  return profile ? profile->valueOr("Skin", "ProgressBox") : QString();
}

}  // namespace

CProgressDlg::CProgressDlg(QWidget* parent, Job* job) : CDialogSK(parent), m_job(job) {
  // An empty name, as when no skin profile opens, selects the plain look. It is read once, so a
  // later change of skin does not affect this dialog.
  m_skinFile = skinProgressFile();
  m_skinned = !m_skinFile.isEmpty();
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::BuildPlainLook() {
  auto* layout = new QVBoxLayout(this);
  m_title = new QLabel(m_text, this);
  m_message = new QLabel(this);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_closeButton = new QPushButton(ShellString(shell_string::kProgressCancel), this);
  m_closeButton->setVisible(m_closeVisible);
  // Hiding alone would not do: reject() takes an enabled button as leave to cancel.
  m_closeButton->setEnabled(m_closeVisible);
  connect(m_closeButton, &QPushButton::clicked, this, [this] { reject(); });
  layout->addWidget(m_title);
  layout->addWidget(m_message);
  layout->addWidget(m_bar);
  layout->addWidget(m_closeButton, 0, Qt::AlignRight);
  setMinimumWidth(320);
}

// Needs m_map to exist already, since the elements join it here.
void CProgressDlg::UseBuiltInSkin() {
  SetBitmap(builtInBackground());
  MakeGreenTransparent();
  background().splitX = kBuiltInSplitX;
  background().splitY = -1;
  for (const BuiltInElement& element : kBuiltInElements)
    CImageCommandButton::InitFromMap(CImageCommandButton::Create(element.rect, this, kCommandMessage, element.command),
                                     *m_map);
}

void CProgressDlg::BuildSkinnedLook() {
  setWindowFlag(Qt::FramelessWindowHint, true);
  m_map = CImageCommandMap::CreateFor(this);
  background().style = SkinBackground::kThreePartAlt;
  const auto bar = LoadSkinButtonBar(m_skinFile, elementCommand);
  if (!bar || bar->buttons.empty()) {
    UseBuiltInSkin();
  } else {
    SetBitmap(bar->plain);
    // This must come before the elements join, because InitFromMap links just the strips that hold
    // a picture.
    m_map->SetStrips(bar->over, bar->pushed, bar->cleared);
    for (const SkinButtonBar::Button& button : bar->buttons) {
      auto element = CImageCommandButton::Create(button.rect, this, kCommandMessage, button.commandId);
      if (!button.image.isNull()) element->m_image = button.image;
      CImageCommandButton::InitFromMap(std::move(element), *m_map);
    }
    if (const auto profile = OpenSkinProfile(m_skinFile)) {
      // The percentage becomes an alpha of 0 to 255: 100 gives 255 and 80 gives 204.
      const int percent = profile->intOr("View", "Transparency", 100);
      const QStringList rgb = profile->valueOr("View", "TransparentColor").split(',');
      std::optional<QRgb> key;
      // Three parts are needed, as in "0,255,0"; with any other count no key is passed and just
      // the opacity applies.
      if (rgb.size() == 3) key = qRgb(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
      SetTransparency(percent * 255 / 100, key, true);
    }
  }
  FitToBitmap();
  // Disabled elements are still painted but the hit test skips them, so a press on the bar, title
  // or message can drag the window. FindButton gives null for an element the skin lacks.
  if (CImageCommandButton* barElement = m_map->FindButton(kCommandMessage, kBar)) barElement->m_enabled = false;
  if (CImageCommandButton* close = m_map->FindButton(kCommandMessage, kClose)) {
    close->m_enabled = m_closeVisible;
    close->m_visible = m_closeVisible;
  }
  const std::pair<int, QRgb> texts[] = {{kTitle, kTitleColour}, {kMessage, kMessageColour}};
  for (const auto& [command, colour] : texts) {
    if (CImageCommandButton* element = m_map->FindButton(kCommandMessage, command)) {
      element->m_enabled = false;
      element->m_textColor = QColor(colour);
    }
  }
  if (CImageCommandButton* title = m_map->FindButton(kCommandMessage, kTitle)) title->m_caption = m_text;
}

void CProgressDlg::showEvent(QShowEvent* event) {
  // True on the first show only, so showing a hidden dialog again neither rebuilds the look nor
  // queues the job a second time.
  if (m_title == nullptr && !m_map) {
    if (m_skinned)
      BuildSkinnedLook();
    else
      BuildPlainLook();
    // The zero timer starts the job from the event loop, after this show event has finished.
    // Without a job RunJob returns at once.
    QTimer::singleShot(0, this, [this] { RunJob(); });
  }
  CDialogSK::showEvent(event);
  Place();
}

void CProgressDlg::RunJob() {
  if (m_job == nullptr || m_jobStarted) return;
  m_jobStarted = true;
  raise();
  activateWindow();
  m_cancelled = false;
  m_percent = 0;
  // The job runs to its end inside this call, so the window reacts meanwhile only if events are
  // processed from within it.
  m_job->result = m_job->run(*this);
  if (m_cancelled)
    QDialog::reject();
  else
    accept();
}

// For each axis 1 aligns with the anchor's near edge, 2 centres, 3 aligns with the far edge, and 0
// leaves the position alone. With an anchor over x 100 to 499 and a dialog 300 wide, 3 gives 499 -
// 300 = 199. A positive offset moves inward from either edge.
void CProgressDlg::Place() {
  if (m_anchor && (m_horizontal != 0 || m_vertical != 0)) {
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    QPoint at = pos();
    if (m_horizontal == 1) at.setX(anchor.left() + m_offsetX);
    if (m_horizontal == 2) at.setX(anchor.center().x() - width() / 2 + m_offsetX);
    if (m_horizontal == 3) at.setX(anchor.right() - m_offsetX - width());
    if (m_vertical == 1) at.setY(anchor.top() + m_offsetY);
    if (m_vertical == 2) at.setY(anchor.center().y() - height() / 2 + m_offsetY);
    if (m_vertical == 3) at.setY(anchor.bottom() - m_offsetY - height());
    move(at);
    return;
  }
  // Centred on the parent, or on the screen.
  const QRect around = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry()
                                                 : (screen() != nullptr ? screen()->availableGeometry() : QRect());
  if (around.isValid()) move(around.center() - QPoint(width() / 2, height() / 2));
}

// An unknown total, 0 or less, counts as 0 percent; 3 of 8 gives 37. Repainting and placing happen
// only when the whole percent changes, which keeps frequent calls cheap and lets the window follow
// a moved anchor.
int CProgressDlg::UpdatePercent(long long done, long long total) {
  const int percent = total <= 0 ? 0 : static_cast<int>(std::clamp(done * 100 / total, 0LL, 100LL));
  if (percent != m_percent) {
    m_percent = percent;
    if (m_bar != nullptr) m_bar->setValue(percent);
    update();
    Place();
  }
  if (m_pump) QCoreApplication::processEvents();
  // Read after the pump, because a click handled there may have just set the flag. 0 tells the
  // caller to stop.
  return m_cancelled ? 0 : 1;
}

// Escape and the window's close box come here through QDialog, as does the Cancel button. They
// count as cancelling only while the close control is offered; otherwise the window stays unless
// m_hideOnCancel or m_cancelEnds says differently.
void CProgressDlg::reject() {
  if ((m_closeButton != nullptr && m_closeButton->isEnabled()) || (m_map && m_closeVisible)) m_cancelled = true;
  if (m_cancelled || m_hideOnCancel) hide();
  if (m_cancelEnds) QDialog::reject();
}

// Every command event is consumed here, even one with another id, so none goes on to the base
// class.
bool CProgressDlg::event(QEvent* event) {
  if (event->type() == platform::CommandEvent::type()) {
    if (static_cast<platform::CommandEvent*>(event)->id() == kClose) reject();
    return true;
  }
  return CDialogSK::event(event);
}

void CProgressDlg::paintEvent(QPaintEvent* event) {
  if (!m_map) {
    CDialogSK::paintEvent(event);
    return;
  }
  QPainter painter(this);
  paintBackground(painter);
  m_map->Draw(painter);
  const CImageCommandButton* bar = m_map->FindButton(kCommandMessage, kBar);
  // At 0 and 1 percent nothing is drawn. At 25 percent a bar 276 wide gets 276 * 25 / 100 = 69
  // pixels, painted last so that they lie over the elements.
  if (bar != nullptr && m_percent > 1) {
    // The element's left column, stretched over the part done.
    const QRect at = bar->placed();
    const QImage& picture = bitmap();
    const QRect column(at.left() + 1, at.top(), 1, at.height());
    painter.drawImage(QRect(at.left(), at.top(), at.width() * m_percent / 100, at.height()),
                      picture.isNull() ? QImage() : picture, column);
  }
}

void CProgressDlg::mousePressEvent(QMouseEvent* event) {
  // A press taken by an element must not reach the base class, which would start dragging the
  // window.
  if (m_map && event->button() == Qt::LeftButton && m_map->OnLButtonDown(event->position().toPoint())) return;
  CDialogSK::mousePressEvent(event);
}

void CProgressDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_map && m_map->OnMouseMove(event->position().toPoint())) return;
  CDialogSK::mouseMoveEvent(event);
}

void CProgressDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (m_map && m_map->OnLButtonUp(event->position().toPoint())) return;
  CDialogSK::mouseReleaseEvent(event);
}

// The caller keeps the pointer and ends the window with Close. The title is set before show(),
// since the look copies it while being built.
CProgressDlg* CProgressDlg::Open(const QString& title, QWidget* parent, bool pumpMessages) {
  if (parent == nullptr) parent = QApplication::activeWindow();
  auto* dialog = new CProgressDlg(parent);
  dialog->SetText(title);
  dialog->setWindowTitle(title);
  dialog->m_pump = pumpMessages;
  dialog->setModal(false);
  dialog->show();
  // Draws the window now, as the caller may go straight to work without returning to an event
  // loop.
  dialog->repaint();
  return dialog;
}

void CProgressDlg::SetProgress(CProgressDlg* dialog, long long done, long long total) {
  // A hidden window is left alone, so neither its percentage nor the event pump runs.
  if (dialog == nullptr || !dialog->isVisible()) return;
  // A window that pumps events may be closed by one of them, the end of its own download among them.
  const QPointer<CProgressDlg> alive(dialog);
  dialog->UpdatePercent(done, total);
  // What changed is drawn now, unless the pump has drawn it already.
  if (alive) QCoreApplication::sendPostedEvents(alive, QEvent::UpdateRequest);
}

// Before the first show there is neither map nor label, and the text is then dropped.
void CProgressDlg::SetMessage(const QString& text, CProgressDlg* dialog) {
  if (dialog == nullptr) return;
  if (dialog->m_map) {
    if (CImageCommandButton* message = dialog->m_map->FindButton(kCommandMessage, kMessage))
      CImageCommandButton::SetText(text, *message);
  } else if (dialog->m_message != nullptr) {
    dialog->m_message->setText(text);
  }
  dialog->update();
}

// m_closeVisible is set even if the look is not built yet, since the builders read it. The caption
// reaches only the plain button; a skinned element keeps its face.
void CProgressDlg::ShowCloseButton(const QString& caption, CProgressDlg* dialog) {
  if (dialog == nullptr) return;
  dialog->m_finished = true;
  dialog->m_closeVisible = true;
  if (dialog->m_map) {
    if (CImageCommandButton* close = dialog->m_map->FindButton(kCommandMessage, kClose)) {
      close->m_visible = true;
      close->m_enabled = true;
    }
    dialog->update();
  } else if (dialog->m_closeButton != nullptr) {
    dialog->m_closeButton->setEnabled(true);
    dialog->m_closeButton->show();
    if (!caption.isEmpty()) dialog->m_closeButton->setText(caption);
  }
}

void CProgressDlg::SetAnchor(CProgressDlg* dialog, QWidget* anchor, int horizontal, int vertical) {
  if (dialog == nullptr) return;
  dialog->m_anchor = anchor;
  dialog->m_horizontal = horizontal;
  dialog->m_vertical = vertical;
  // A new anchor starts without offsets, so any offset has to be set after this call.
  dialog->m_offsetX = dialog->m_offsetY = 0;
  dialog->Place();
}

// The dialog is deleted at once, not through the event loop, so the caller's pointer is invalid
// afterwards.
void CProgressDlg::Close(CProgressDlg* dialog) {
  if (dialog == nullptr) return;
  dialog->hide();
  delete dialog;
}

// No dialog counts as cancelled, so a loop that polls this stops once its window is gone.
bool CProgressDlg::IsCancelled(const CProgressDlg* dialog) { return dialog == nullptr || dialog->m_cancelled; }

// The dialog lives on this stack frame, so job.dialog is valid only during exec(). The answer is
// the job's own result when it ran through, -1 when cancelled and -2 for any other dialog code.
int CProgressDlg::RunModal(const QString& title, QWidget* parent, Job& job) {
  if (parent == nullptr) parent = QApplication::activeWindow();
  CProgressDlg dialog(parent, &job);
  dialog.SetText(title);
  dialog.setWindowTitle(title);
  job.dialog = &dialog;
  const int answer = dialog.exec();
  job.dialog = nullptr;
  // Focus may have gone elsewhere while the dialog was up, so the parent is brought back to the
  // front.
  if (parent != nullptr) {
    parent->raise();
    parent->activateWindow();
  }
  if (answer == QDialog::Accepted) return job.result;
  return answer == QDialog::Rejected ? -1 : -2;
}

// Opens with the pump on, so setProgress also handles waiting events, a click on the close control
// among them.
ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : m_dialog(CProgressDlg::Open(title, parent, true)) {}

ProgressWindow::~ProgressWindow() { close(); }

void ProgressWindow::setProgress(long long done, long long total) { CProgressDlg::SetProgress(m_dialog, done, total); }
void ProgressWindow::setMessage(const QString& text) { CProgressDlg::SetMessage(text, m_dialog); }
bool ProgressWindow::isCancelled() const { return CProgressDlg::IsCancelled(m_dialog); }

// Clearing the pointer makes a second close, such as the destructor's, do nothing; later updates
// are ignored too, and isCancelled() answers true.
void ProgressWindow::close() {
  CProgressDlg::Close(m_dialog);
  m_dialog = nullptr;
}

void ProgressWindow::setVisible(bool visible) {
  if (m_dialog) m_dialog->setVisible(visible);
}

void ProgressWindow::showCloseButton(const QString& label) { CProgressDlg::ShowCloseButton(label, m_dialog); }

}  // namespace velto::app
