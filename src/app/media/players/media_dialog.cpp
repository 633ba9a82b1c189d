/*
 * Frames one clip in a dialog over its page window and passes resizes and context-menu requests on
 * to the attached player. Sizes come in as device pixels, become logical ones for Qt, and are
 * turned back when the player is told its rectangle. Escape, the close box and a failure all meet
 * in `EndClip`, which hides the window but frees nothing. Freeing starts either from `Release`,
 * with the player gone first, or from the destructor, which then has the manager destroy the
 * player; `releasing_` and a cleared `player_` keep the two from running into each other.
 */
#include "app/media/players/media_dialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "app/media/players/media_player.h"
#include "app/media/players/media_player_manager.h"
#include "app/media/players/viewer_failure.h"
#include "app/view/page_window/page_window.h"
#include "engine/annot/media/media_rendition.h"

namespace {

// Both conversions round to the nearest whole number, so a round trip may be a pixel off: at ratio
// 1.5, 100 device pixels become 67 logical, which come back as 101.
int ToLogical(int pixels, qreal ratio) { return static_cast<int>(std::lround(pixels / ratio)); }
int ToDevice(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

}  // namespace

CMediaDlg::CMediaDlg(PageWindow* owner, const MediaRendition& clip, QRect clientRect, bool fullScreen)
    : QDialog(owner ? owner->widget() : nullptr), owner_(owner), clientRect_(clientRect), fullScreen_(fullScreen) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  ApplyFrameStyle(clip);
}

CMediaDlg::~CMediaDlg() {
  if (!player_) return;
  // Going with the owner while the clip plays: the player goes at once, and must not free this window again.
  releasing_ = true;
  IMediaPlayer* player = player_;
  player_ = nullptr;
  // The manager uses the owner only as a table key here, so this holds even while the owner is
  // being torn down.
  MediaPlayerManager::instance().Destroy(owner_, player);
}

void CMediaDlg::ApplyFrameStyle(const MediaRendition& clip) {
  const bool resizable = clip.resizable != 0;
  const bool titleBar = clip.titleBar && !fullScreen_;
  Qt::WindowFlags flags = Qt::Dialog;
  if (fullScreen_) {
    flags |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  } else if (titleBar) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  } else {
    flags |= Qt::CustomizeWindowHint;  // a border without caption or system menu
  }
  setWindowFlags(flags);

  const qreal ratio = pixelRatio();
  const QSize client(ToLogical(clientRect_.width(), ratio), ToLogical(clientRect_.height(), ratio));
  if (fullScreen_ || !resizable) {
    setFixedSize(client);
  } else {
    resize(client);
  }
  const QString title = QString::fromStdU16String(clip.title);
  setWindowTitle(titleBar && !title.isEmpty() ? title : QString());
}

qreal CMediaDlg::pixelRatio() const { return owner_ ? owner_->pixelRatio() : devicePixelRatioF(); }

QRect CMediaDlg::clientRectPixels() const {
  const qreal ratio = pixelRatio();
  return {0, 0, ToDevice(width(), ratio), ToDevice(height(), ratio)};
}

void CMediaDlg::AttachPlayer(IMediaPlayer* player) { player_ = player; }

void CMediaDlg::Release() {
  // Cleared before `hide`, so that no later event or the destructor reaches the dying player.
  player_ = nullptr;
  if (releasing_) return;
  releasing_ = true;
  hide();
  deleteLater();
}

//----- Placing

QRect CMediaDlg::GridPlacement(QRect frame, int position, QRect area) {
  // Position 5 gives column 2 and row 1: the right edge, centred vertically. Along an axis
  // starting at 100 and 800 long, a frame of 200 goes to 100, 400 or 700.
  const int column = position % 3;
  const int row = position / 3;
  auto along = [](int place, int start, int length, int size) {
    if (place == 0) return start;
    if (place == 1) return start + (length - size) / 2;
    return start + length - size;
  };
  return {along(column, area.left(), area.width(), frame.width()),
          along(row, area.top(), area.height(), frame.height()), frame.width(), frame.height()};
}

void CMediaDlg::PlaceOnGrid(int position) {
  if (!owner_ || position < 0 || position > 8) return;
  const qreal ratio = owner_->pixelRatio();
  const QSize client = owner_->clientSize();
  const QRect area(owner_->clientToGlobal(QPoint(0, 0)),
                   QSize(ToLogical(client.width(), ratio), ToLogical(client.height(), ratio)));
  // The frame's outer size is used, since `move` places the outer corner too; the client size
  // would push the borders past the area's right and bottom edges.
  move(GridPlacement(frameGeometry(), position, area).topLeft());
  gridPosition_ = position;
}

void CMediaDlg::ShowOverOwnerScreen() {
  QScreen* screen = owner_ ? owner_->widget()->screen() : this->screen();
  if (screen) setGeometry(screen->geometry());
  show();
  raise();
  activateWindow();
}

void CMediaDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (gridPosition_ < 0) return;
  // The window manager adds its frame once the window is shown: place the framed window again then.
  QTimer::singleShot(50, this, [this] {
    // The window may have been hidden during the wait; if it was destroyed, Qt drops the call
    // because `this` is its context.
    if (isVisible() && gridPosition_ >= 0) PlaceOnGrid(gridPosition_);
  });
}

void CMediaDlg::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint global = event->globalPos();
  if (player_ && player_->OnContextMenu(global.x(), global.y())) {
    event->accept();
    return;
  }
  QDialog::contextMenuEvent(event);
}

//----- Ending

void CMediaDlg::EndClip() {
  hide();
  if (clipEnded_) return;  // told once: the layer is ending the clip already
  // Set even without an owner or player, so a clip ended before `AttachPlayer` posts nothing later
  // either.
  clipEnded_ = true;
  if (owner_ && player_) {
    owner_->postNotify(BookNotification::kMediaStop, NotifyArg::object<MediaRendition*>(player_->clip()));
  }
}

void CMediaDlg::FailClip(const QString& message) {
  // Over the page window: this window goes with its clip, and would take the message with it.
  ShowClipFailure(parentWidget(), message);
  EndClip();
}

void CMediaDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Resizes before `AttachPlayer`, such as those from the constructor, reach no player.
  if (owner_ && player_) player_->Move(clientRectPixels());
}

void CMediaDlg::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window goes with its player, when the clip has ended
  EndClip();
}

// The base `reject` is not called, so Escape takes the same path as the close box.
void CMediaDlg::reject() { EndClip(); }
