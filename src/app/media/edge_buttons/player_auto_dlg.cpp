/*
 * Runs a small tool box as a state machine: a click on either button changes the state, sends a
 * command to the owner and swaps the first button's picture. That picture shows what the next
 * click will do, not what is going on now. Title, size and button places come from a dialog
 * template when one is found, else from the constants here. Playing can end by the stop button, by
 * closing the box or by the owner's notice, and each way leaves the box stopped with the play
 * picture.
 */
#include "app/media/edge_buttons/player_auto_dlg.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

#include "app/shell/buttons/hover_button.h"
#include "book/core/notify/book_window.h"
#include "platform/command/command_event.h"
#include "toolkit/core/resource/resource_manager.h"

namespace velto::app {

namespace {

constexpr char kTemplate[] = "30731";
constexpr QRect kPlayPlace(35, 6, 32, 32);
constexpr QRect kStopPlace(83, 6, 32, 32);
constexpr QSize kBoxSize(150, 44);

}  // namespace

CPlayerAutoDlg::CPlayerAutoDlg(QWidget* owner) : QDialog(owner, Qt::Tool), m_owner(owner) {
  QRect playPlace = kPlayPlace, stopPlace = kStopPlace;
  QSize size = kBoxSize;
  // A template replaces only what it supplies: one without a size keeps 150 by 44, and a button it
  // does not list keeps its built-in place.
  if (const auto found = toolkit::CExtResourceManager::Get().LoadDialog(QString::fromLatin1(kTemplate))) {
    setWindowTitle(found->title);
    if (found->width > 0 && found->height > 0) size = QSize(found->width, found->height);
    for (const toolkit::DialogControl& control : found->controls) {
      const QRect place(control.x, control.y, control.width, control.height);
      if (control.id == kPlayButton) playPlace = place;
      if (control.id == kStopButton) stopPlace = place;
    }
  } else {
    setWindowTitle(QStringLiteral(" Play Tool"));
  }
  setFixedSize(size);
  m_play = new CHoverButton(this);
  m_play->setObjectName(QStringLiteral("6031"));
  m_play->setGeometry(playPlace);
  m_stop = new CHoverButton(this);
  m_stop->setObjectName(QStringLiteral("6032"));
  m_stop->setGeometry(stopPlace);
  ShowPlayFace(true);
  m_stop->LoadBitmap(QString::fromLatin1(edge_bitmaps::kAutoStop));
  QObject::connect(m_play, &QAbstractButton::clicked, this, [this] { OnPlayPause(); });
  QObject::connect(m_stop, &QAbstractButton::clicked, this, [this] { OnStop(); });
  Place();
}

void CPlayerAutoDlg::Place() {
  if (!m_owner) return;
  // The right edge, the window frame's included, stays clear of the owner's by a margin.
  const QPoint ownerTopRight = m_owner->mapToGlobal(QPoint(m_owner->width(), 0));
  // With the owner's right edge at x 1000 and a frame 160 wide, the box goes to 1000 - 15 - 160 =
  // 825. A visible box keeps its own y, so a later correction moves it sideways only.
  move(ownerTopRight.x() - kRightMargin - frameGeometry().width(),
       isVisible() ? frameGeometry().y() : ownerTopRight.y());
}

void CPlayerAutoDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window system adds its frame once the box is shown.
  QTimer::singleShot(50, this, [this] {
    // QRect::right() is the last column inside, hence the extra 1: a frame at 825, 160 wide, ends
    // at 984, which is 1000 - 15 - 1, and stays put.
    if (m_owner && frameGeometry().right() != m_owner->mapToGlobal(QPoint(m_owner->width(), 0)).x() - kRightMargin - 1)
      Place();
  });
}

CPlayerAutoDlg::~CPlayerAutoDlg() = default;

void CPlayerAutoDlg::ShowPlayFace(bool play) {
  m_play->LoadBitmap(QString::fromLatin1(play ? edge_bitmaps::kAutoPlay : edge_bitmaps::kAutoPause));
  m_play->update();
}

void CPlayerAutoDlg::Send(int command) {
  if (m_owner) platform::deliverCommand(m_owner, command, true);
}

void CPlayerAutoDlg::OnPlayPause() {
  if (m_state == kPlaying) {
    m_state = kPaused;
    Send(kPauseCommand);
    ShowPlayFace(true);
  } else {
    m_state = kPlaying;
    Send(kPlayCommand);
    ShowPlayFace(false);
  }
}

void CPlayerAutoDlg::OnStop() {
  if (m_state == kStopped) return;
  Send(kStopCommand);
  m_state = kStopped;
  ShowPlayFace(true);
}

void CPlayerAutoDlg::OnPlayingEnded() {
  m_state = kStopped;
  ShowPlayFace(true);
}

// Escape arrives here; the dialog's own reject would only hide the box, while close() takes it
// through closeEvent.
void CPlayerAutoDlg::reject() { close(); }

void CPlayerAutoDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  // The deletion is deferred, so another close may still arrive; the flag keeps the stop command
  // and the notice to one each.
  if (m_closed) return;
  m_closed = true;
  OnStop();
  hide();
  // The page window forgets the box; then the box goes.
  if (auto* window = dynamic_cast<BookWindow*>(m_owner.data()))
    window->send(BookNotification::kAutoplayClosed, NotifyArg());
  deleteLater();
}

}  // namespace velto::app
