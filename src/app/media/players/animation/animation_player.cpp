/*
 * Plays a loaded frame sequence by arming a one-shot clock for each frame in turn. A tick either
 * moves to the next frame, arms its delay and has it shown, or ends the last cycle and posts a
 * stop to the page window. Loading replaces the sequence but leaves the frame index alone, so
 * starting brings the index back into range and drawing checks it. The menu commands only post
 * requests; none of them touches the clock here.
 */
#include "app/media/players/animation/animation_player.h"

#include <QPainter>
#include <algorithm>

#include "app/shell/save/resource_popup_menu.h"
#include "app/view/page_window/page_window.h"
#include "engine/annot/media/media_rendition.h"

namespace {

std::optional<QColor> BackgroundOf(const MediaRendition& clip) {
  // One negative component means no background at all; larger values are capped, so 300 paints as
  // 255.
  if (clip.backgroundRed < 0 || clip.backgroundGreen < 0 || clip.backgroundBlue < 0) return std::nullopt;
  auto component = [](int value) { return std::min(value, 255); };
  return QColor(component(clip.backgroundRed), component(clip.backgroundGreen), component(clip.backgroundBlue));
}

}  // namespace

// The clip is read at once and must not be null; the pointer is kept for later notifications, so
// the record has to outlive their use.
CAnimationPlayer::CAnimationPlayer(PageWindow* owner, MediaRendition* clip, std::unique_ptr<FrameClock> clock,
                                   QWidget* parent)
    : QWidget(parent),
      owner_(owner),
      clip_(clip),
      clock_(clock ? std::move(clock) : FrameClock::MakeTimerClock()),
      background_(BackgroundOf(*clip)),
      router_(new velto::platform::CommandRouter(this)) {
  setObjectName(QStringLiteral("CAnimationPlayer"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  clock_->SetTick([this] { OnFrameTimer(); });
  SetUpCommands();
}

CAnimationPlayer::~CAnimationPlayer() {
  // The tick captures this, so the clock is stopped first. The router is a child widget object
  // deleted after the members, so it must let go of commands_ while that still exists.
  clock_->Disarm();
  router_->removeTarget(&commands_);
}

//----- Frames

bool CAnimationPlayer::LoadPackage(const QString& folder, bool flatten) {
  // The present sequence supplies the settings for a package without a description, and it is
  // replaced only on success.
  std::optional<AnimationSequence> loaded = LoadAnimationPackage(folder, flatten, sequence_);
  if (!loaded) return false;
  sequence_ = std::move(*loaded);
  cyclesDone_ = 0;
  return true;
}

void CAnimationPlayer::LoadImageFile(const QString& path) {
  // Unlike LoadPackage, a file that fails to load leaves the player with no frames.
  sequence_ = LoadAnimationImageFile(path, sequence_);
  cyclesDone_ = 0;
}

//----- Timing

bool CAnimationPlayer::IsTimerRunning() const { return clock_->IsArmed(); }

void CAnimationPlayer::ArmForCurrentFrame() {
  // The index must already be valid here. A delay of 0 or less becomes kShortestDelay.
  clock_->Arm(std::max(kShortestDelay, sequence_.frames[currentFrame_].delay));
}

void CAnimationPlayer::StartTimer() {
  cyclesDone_ = 0;
  if (currentFrame_ < 0) currentFrame_ = 0;
  // A running clock keeps its interval, though the cycle count has already restarted.
  if (IsTimerRunning() || FrameCount() == 0) return;
  // The index may come from a longer sequence: 5 with three frames becomes 2.
  currentFrame_ %= FrameCount();
  ArmForCurrentFrame();
  ShowFrame();
}

void CAnimationPlayer::StopTimer() { clock_->Disarm(); }

void CAnimationPlayer::Rewind() {
  cyclesDone_ = 0;
  currentFrame_ = 0;
  update();
}

void CAnimationPlayer::OnFrameTimer() {
  // Disarming first makes IsTimerRunning false on the paths that return without arming again,
  // whatever clock is in use.
  clock_->Disarm();
  const int count = FrameCount();
  if (count == 0) return;
  // With three frames and a repeatCount of 2, the first tick on frame 2 sets cyclesDone_ to 1 and
  // wraps to frame 0; the second finds 1 + 1 >= 2 and stops there.
  if (currentFrame_ == count - 1 && sequence_.repeatCount > 0) {
    if (cyclesDone_ + 1 >= sequence_.repeatCount) {
      // The last cycle ends on its last frame, which stays.
      cyclesDone_ = sequence_.repeatCount;
      PostToOwner(BookNotification::kMediaStop);
      return;
    }
    ++cyclesDone_;
  }
  currentFrame_ = (currentFrame_ + 1) % count;
  // A single frame is shown once.
  if (count > 1) ArmForCurrentFrame();
  ShowFrame();
}

void CAnimationPlayer::ShowFrame() {
  if (clip_->windowType == media_window::kInPage) {
    PostToOwner(BookNotification::kAnimationEvent);
  } else {
    update();
  }
}

void CAnimationPlayer::PostToOwner(BookNotification code) {
  if (owner_) owner_->postNotify(code, NotifyArg::object<MediaRendition*>(clip_));
}

//----- Drawing

void CAnimationPlayer::DrawCurrentFrame(QPainter& painter, const QRect& target) const {
  if (currentFrame_ < 0 || currentFrame_ >= FrameCount() || target.isEmpty()) return;
  const QImage& frame = sequence_.frames[currentFrame_].image;
  if (background_) painter.fillRect(target, *background_);
  if (frame.isNull()) return;
  // The smaller ratio makes the whole frame fit: 200 x 100 in a 400 x 400 target scales by 2 to
  // 400 x 200, placed 100 below the top.
  const double scale = std::min(static_cast<double>(target.height()) / frame.height(),
                                static_cast<double>(target.width()) / frame.width());
  const QSizeF size(frame.width() * scale, frame.height() * scale);
  const QRectF placed(target.left() + (target.width() - size.width()) / 2,
                      target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(placed, frame);
  painter.restore();
}

void CAnimationPlayer::paintEvent(QPaintEvent*) {
  if (currentFrame_ < 0 || currentFrame_ >= FrameCount()) return;
  QPainter painter(this);
  DrawCurrentFrame(painter, rect());
}

//----- Commands

void CAnimationPlayer::SetUpCommands() {
  commands_.on(kPauseCommand, [this](int) {
    if (IsTimerRunning()) PostToOwner(BookNotification::kMediaPause);
  });
  commands_.on(kResumeCommand, [this](int) {
    if (!IsTimerRunning()) PostToOwner(BookNotification::kMediaResume);
  });
  commands_.on(kStopCommand, [this](int) { PostToOwner(BookNotification::kMediaStop); });
  for (int command : {kPauseCommand, kResumeCommand, kStopCommand}) {
    commands_.onUpdate(command,
                       [this](velto::platform::CommandUpdate& update) { update.enable(CommandEnabled(update.id())); });
  }
  router_->addTarget(&commands_);
}

bool CAnimationPlayer::CommandEnabled(int command) const {
  switch (command) {
    case kPauseCommand:
      return IsTimerRunning();
    case kResumeCommand:
      return !IsTimerRunning();
    case kStopCommand:
      return FrameCount() > 0;
    default:
      return false;
  }
}

void CAnimationPlayer::ShowContextMenu(QPoint global) {
  trackPopupMenuFromResource(this, kContextMenu, global.x(), global.y());
}
