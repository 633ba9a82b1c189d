/*
 * Shows an image-sequence clip in a `CAnimationPlayer` window and steers that window's timer.
 * Creation picks the window's parent by the clip's window type, `Start` loads the frames and lets
 * the clip's operation decide whether the timer runs, and in-page clips are painted by `DrawFrame`
 * while their window stays hidden. No playing flag is kept: the timer alone tells whether the clip
 * plays. `pausedByHide_` carries a pause from a hide to the next show, so `Play`, `Pause` and
 * `Start` clear it.
 */
#include "app/media/players/animation/media_animation_player.h"

#include <QScreen>
#include <cmath>

#include "app/media/players/animation/animation_player.h"
#include "app/media/players/media_dialog.h"
#include "app/media/players/viewer_failure.h"
#include "app/view/page_window/page_window.h"
#include "book/core/media/action_media.h"
#include "engine/annot/media/media_rendition.h"

namespace {

// The media kinds this player reads.
constexpr int kAnimatedImage = 15;
constexpr int kStillImage = 19;

int ToLogical(int pixels, qreal ratio) { return static_cast<int>(std::lround(pixels / ratio)); }

bool HasBackgroundColour(const MediaRendition& clip) {
  return clip.backgroundRed >= 0 && clip.backgroundGreen >= 0 && clip.backgroundBlue >= 0;
}

}  // namespace

MediaAnimationPlayer::MediaAnimationPlayer(MediaRendition* clip, std::unique_ptr<FrameClock> clock)
    : IMediaPlayer(clip), clock_(std::move(clock)) {}

// The window goes before the dialog, which is its parent when the clip is framed. A window that Qt
// already deleted with its parent leaves the pointer null.
MediaAnimationPlayer::~MediaAnimationPlayer() {
  if (window_) {
    window_->StopTimer();
    delete window_.data();
  }
  frame_ = nullptr;
  if (dialog_) dialog_->Release();
}

//----- Creation

bool MediaAnimationPlayer::Create(PageWindow* owner, QRect rect) {
  if (window_) return true;
  if (owner == nullptr || owner->widget() == nullptr || clip_ == nullptr) return false;
  owner_ = owner;
  switch (clip_->windowType) {
    case media_window::kFloating:
      return CreateFloating(owner, rect);
    case media_window::kFullScreen:
      return CreateFullScreen(owner);
    case media_window::kHidden:
      return CreateInOwner(owner, QRect());
    default:
      return CreateInOwner(owner, rect);
  }
}

// The dialog has to exist first, as the window's parent and the source of its client rectangle. A
// position outside 0 to 8 skips the grid placement.
bool MediaAnimationPlayer::CreateFloating(PageWindow* owner, QRect rect) {
  dialog_ = new CMediaDlg(owner, *clip_, FloatingClientRect(rect), false);
  frame_ = dialog_;
  window_ = new CAnimationPlayer(owner, clip_, std::move(clock_), dialog_);
  PlaceWindow(dialog_->clientRectPixels());
  window_->show();
  dialog_->AttachPlayer(this);
  if (clip_->position >= 0 && clip_->position <= 8) dialog_->PlaceOnGrid(clip_->position);
  dialog_->show();
  return true;
}

bool MediaAnimationPlayer::CreateFullScreen(PageWindow* owner) {
  QScreen* screen = owner->widget()->screen();
  if (screen == nullptr) return false;
  // The client size is in device pixels, and `PlaceWindow` divides by the same ratio: 1920 by 1080
  // logical at 1.5 gives 2880 by 1620, then a window of 1920 by 1080.
  const qreal ratio = owner->pixelRatio();
  const QSize logical = screen->geometry().size();
  const QRect client(0, 0, static_cast<int>(std::lround(logical.width() * ratio)),
                     static_cast<int>(std::lround(logical.height() * ratio)));
  dialog_ = new CMediaDlg(owner, *clip_, client, true);
  frame_ = dialog_;
  window_ = new CAnimationPlayer(owner, clip_, std::move(clock_), dialog_);
  PlaceWindow(client);
  window_->show();
  dialog_->AttachPlayer(this);
  dialog_->ShowOverOwnerScreen();
  return true;
}

bool MediaAnimationPlayer::CreateInOwner(PageWindow* owner, QRect rect) {
  window_ = new CAnimationPlayer(owner, clip_, std::move(clock_), owner->widget());
  window_->hide();
  PlaceWindow(rect);
  shown_ = false;
  return true;
}

// `pixelRect_` keeps the rectangle unrounded for `Move` to compare and `DrawFrame` to fill: a
// width of 101 at ratio 2 makes a widget 51 wide, yet the frame is still drawn 101 wide.
void MediaAnimationPlayer::PlaceWindow(QRect rect) {
  pixelRect_ = rect;
  const qreal ratio = owner_->pixelRatio();
  window_->setGeometry(ToLogical(rect.x(), ratio), ToLogical(rect.y(), ratio), ToLogical(rect.width(), ratio),
                       ToLogical(rect.height(), ratio));
}

//----- Playing

void MediaAnimationPlayer::LoadFrames() {
  const QString path = QString::fromStdU16String(clip_->filePath);
  switch (clip_->kind) {
    case kAnimatedImage:
    case kStillImage:
      window_->LoadImageFile(path);
      break;
    case media_kind::kZipSlideShow:
    case media_kind::kZipAnimation:
      // Only a folder unpacked for the clip is the player's to rearrange; a folder the document names is read as
      // it is.
      window_->LoadPackage(path, clip_->isTemporary);
      break;
    default:
      break;
  }
}

bool MediaAnimationPlayer::Start() {
  if (!window_) return true;
  if (!IsPlaying()) {
    LoadFrames();
    if (clip_->windowType == media_window::kHidden) {
      Show(false, true);
    } else {
      Show(true, false);
    }
  }
  // `Show(false)` does not clear this flag, so without this line a hidden clip could keep an old
  // pause for a later show to resume.
  pausedByHide_ = false;
  // Operation 3 skips the rewind that 0 and 4 get; other values leave the timer stopped, even if
  // it was running.
  switch (clip_->operation) {
    case 0:
    case 4:
      window_->Rewind();
      window_->StartTimer();
      break;
    case 3:
      window_->StartTimer();
      break;
    default:
      window_->StopTimer();
      break;
  }
  return true;
}

void MediaAnimationPlayer::Move(QRect rect) {
  if (!window_ || rect == pixelRect_) return;
  PlaceWindow(rect);
  if (clip_->windowType == media_window::kFloating) window_->update();
}

// A negative key accepts every in-page clip; a key of 0 or more accepts it only without a full
// background colour.
bool MediaAnimationPlayer::IsInPage(int key) {
  if (clip_->windowType != media_window::kInPage) return false;
  // Only a background colour keeps a clip out of the page; page backgrounds are never attached to a player.
  return key < 0 || !HasBackgroundColour(*clip_);
}

void MediaAnimationPlayer::Show(bool show, bool /*keepLoaded*/) {
  if (window_) {
    if (show) {
      if (pausedByHide_ && !window_->IsTimerRunning()) window_->StartTimer();
      pausedByHide_ = false;
    } else if (window_->IsTimerRunning()) {
      // Only a running timer sets the flag. A second hide finds it stopped and leaves the flag
      // set, so the next show still resumes.
      window_->StopTimer();
      pausedByHide_ = true;
    }
    if (clip_->windowType != media_window::kInPage) window_->setVisible(show);
  }
  shown_ = show;
}

double MediaAnimationPlayer::GetPosition() { return window_ ? window_->CurrentFrame() : -1; }

bool MediaAnimationPlayer::IsPlaying() { return window_ && window_->IsTimerRunning(); }

void MediaAnimationPlayer::Play() {
  pausedByHide_ = false;
  if (window_) window_->StartTimer();
}

void MediaAnimationPlayer::Stop() { Pause(); }

void MediaAnimationPlayer::Pause() {
  // Cleared so that a clip paused while hidden stays paused when shown again.
  pausedByHide_ = false;
  if (window_) window_->StopTimer();
}

bool MediaAnimationPlayer::IsVisible() {
  // The widget of an in-page clip is never shown, so the last `Show` answers for it.
  if (clip_->windowType == media_window::kInPage) return shown_;
  return window_ && window_->isVisible();
}

bool MediaAnimationPlayer::OnContextMenu(int x, int y) {
  if (!window_) return false;
  window_->ShowContextMenu({x, y});
  return true;
}

void MediaAnimationPlayer::DrawFrame(QPainter& painter) {
  if (window_ && shown_) window_->DrawCurrentFrame(painter, QRect(QPoint(0, 0), pixelRect_.size()));
}

//----- Factory

IMediaPlayer* CreateMediaAnimationPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect) {
  if (clip != nullptr) {
    auto player = std::make_unique<MediaAnimationPlayer>(clip);
    // Success hands the player to the caller; a failed one is freed here.
    if (player->Create(owner, rect ? *rect : QRect())) return player.release();
  }
  ShowViewerFailure(owner, MediaViewer::kAnimationPlayer);
  return nullptr;
}
