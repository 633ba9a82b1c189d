#pragma once

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/media/players/animation/animation_package.h"
#include "app/media/players/animation/frame_clock.h"
#include "book/core/notify/book_notification.h"
#include "platform/command/command_router.h"

class PageWindow;
struct MediaRendition;

// The window of an image-sequence clip: it keeps the frames, their delays and the frame timer, and shows the current
// frame scaled into itself. A floating or full-screen clip shows the window; an in-page clip keeps it hidden and the
// page draws the frame (`DrawCurrentFrame`). Mouse input passes through it to the window below.
//
// It tells the page window of the clip's end (251), of a frame to draw (257, in-page clips) and of the commands of
// its context menu (252 resume, 253 pause, 251 stop), each with the clip record. GUI thread only.
class CAnimationPlayer : public QWidget {
 public:
  static constexpr int kResumeCommand = 33358;
  static constexpr int kPauseCommand = 33359;
  static constexpr int kStopCommand = 33360;
  static constexpr int kContextMenu = 455;
  // A frame is never shown for less than this.
  static constexpr int kShortestDelay = 10;

  // owner: the page window told of the clip, for framed clips too. clock: the frame timer (none: the program's).
  CAnimationPlayer(PageWindow* owner, MediaRendition* clip, std::unique_ptr<FrameClock> clock, QWidget* parent);
  ~CAnimationPlayer() override;

  // The frames of an unpacked package folder; `flatten` gathers the images of its sub-folders first. False, with the
  // frames kept, when the folder gives nothing.
  bool LoadPackage(const QString& folder, bool flatten);
  // The frames of an image file: every frame of an animated image, or the one of a still image.
  void LoadImageFile(const QString& path);

  // Plays from the current frame, counting cycles anew.
  void StartTimer();
  void StopTimer();
  bool IsTimerRunning() const;
  // Back to the first frame.
  void Rewind();

  int CurrentFrame() const { return currentFrame_; }
  int FrameCount() const { return static_cast<int>(sequence_.frames.size()); }
  int CyclesDone() const { return cyclesDone_; }
  const AnimationSequence& Sequence() const { return sequence_; }

  // The current frame scaled into the target, keeping its proportions, centred, over the clip's background colour.
  void DrawCurrentFrame(QPainter& painter, const QRect& target) const;

  // The context menu at a screen point; its commands come back to this window.
  void ShowContextMenu(QPoint global);
  // Whether the command of the context menu may run now.
  bool CommandEnabled(int command) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // One step of the frame timer.
  void OnFrameTimer();
  void ArmForCurrentFrame();
  // Lets the current frame be seen: the page draws an in-page clip, the window draws the others.
  void ShowFrame();
  void PostToOwner(BookNotification code);
  void SetUpCommands();

  PageWindow* owner_;
  MediaRendition* clip_;
  std::unique_ptr<FrameClock> clock_;
  AnimationSequence sequence_;
  int currentFrame_ = -1;
  int cyclesDone_ = 0;
  std::optional<QColor> background_;
  velto::platform::CommandHandlers commands_;
  velto::platform::CommandRouter* router_;
};
