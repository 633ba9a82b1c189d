#pragma once

#include <QPointer>
#include <memory>

#include "app/media/players/animation/animation_player.h"
#include "app/media/players/animation/frame_clock.h"
#include "app/media/players/media_dialog.h"
#include "app/media/players/media_player.h"

// Plays an image-sequence clip: an animated or still image, or an unpacked slide-show or animation package. A
// floating or full-screen clip shows its window in a `CMediaDlg`; an in-page clip keeps the window hidden and is
// drawn into the page by the link layer (`IsInPage`, `DrawFrame`). A hidden clip plays unseen.
//
// Hiding pauses a playing clip and showing resumes only a clip that a hide paused, so a repaint of the page (which
// shows in-page clips again) never undoes a pause. GUI thread only.
class MediaAnimationPlayer : public IMediaPlayer {
 public:
  // clock: the frame timer (none: the program's).
  explicit MediaAnimationPlayer(MediaRendition* clip, std::unique_ptr<FrameClock> clock = {});
  ~MediaAnimationPlayer() override;

  bool Create(PageWindow* owner, QRect rect) override;
  bool Start() override;
  bool IsReady() override { return true; }
  void Move(QRect rect) override;
  bool IsInPage(int key) override;
  void Show(bool show, bool keepLoaded) override;
  double GetPosition() override;
  bool IsPlaying() override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  bool IsVisible() override;
  bool OnContextMenu(int x, int y) override;
  void DrawFrame(QPainter& painter) override;

  // The clip's window, null before Create.
  CAnimationPlayer* window() const { return window_; }

 private:
  bool CreateFloating(PageWindow* owner, QRect rect);
  bool CreateFullScreen(PageWindow* owner);
  bool CreateInOwner(PageWindow* owner, QRect rect);
  // Places the window at a rectangle of device pixels in its parent.
  void PlaceWindow(QRect rect);
  void LoadFrames();

  PageWindow* owner_ = nullptr;
  std::unique_ptr<FrameClock> clock_;
  QPointer<CAnimationPlayer> window_;
  QPointer<CMediaDlg> dialog_;
  // The window's rectangle in device pixels of its parent: what the frame is drawn into.
  QRect pixelRect_;
  bool shown_ = false;
  // Whether the last hide stopped a playing clip, which the next show resumes.
  bool pausedByHide_ = false;
};

// Makes the player and its window, or says "Failed to create Animation Player Viewer" over the owner and answers null.
IMediaPlayer* CreateMediaAnimationPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
