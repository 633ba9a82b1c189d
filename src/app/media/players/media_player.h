#pragma once

#include <QRect>

#include "engine/annot/media/media_rendition.h"

class CMediaDlg;
class PageWindow;
class QImage;
class QPainter;
class QWidget;
struct MediaRendition;

// One clip played in one page window. The link layer asks the media player manager for it, starts, pauses, shows
// and moves it, and deletes it when the clip ends; the manager's tables own it meanwhile. The clip record belongs to
// the clip's action and outlives the player. Rectangles are in the owner window's client pixels.
class IMediaPlayer {
 public:
  explicit IMediaPlayer(MediaRendition* clip) : clip_(clip) {}
  IMediaPlayer(const IMediaPlayer&) = delete;
  IMediaPlayer& operator=(const IMediaPlayer&) = delete;
  // Tears down the control and the window that frames it.
  virtual ~IMediaPlayer() = default;

  // Builds the control for the clip's window type inside or over the owner; false when that fails.
  virtual bool Create(PageWindow* owner, QRect rect) = 0;
  // Applies the clip's settings and performs its operation.
  virtual bool Start() = 0;
  virtual bool IsReady() = 0;
  // Moves the control when the rectangle changed.
  virtual void Move(QRect rect) = 0;
  // Whether the link layer draws the clip into the page itself (key -1: any).
  virtual bool IsInPage(int /*key*/) { return false; }
  // Shows or hides; hiding with keepLoaded false also unloads the media.
  virtual void Show(bool show, bool keepLoaded) = 0;
  // The current position in seconds.
  virtual double GetPosition() = 0;
  virtual bool IsPlaying() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual bool IsVisible() = 0;
  // A right click at a screen point; true when the player handled it.
  virtual bool OnContextMenu(int /*x*/, int /*y*/) { return false; }
  // Draws the current frame with the painter's origin at the clip's top-left corner.
  virtual void DrawFrame(QPainter& /*painter*/) {}

  MediaRendition* clip() const { return clip_; }
  // The window that frames the control when the clip floats or fills the screen; null otherwise.
  CMediaDlg* frame() const { return frame_; }

 protected:
  // The client rectangle of a floating clip, at the origin: the size its window parameters name, or the size of its
  // rectangle in the page when they name none.
  QRect FloatingClientRect(QRect inPage) const {
    const int* f = clip_->floatingRect;
    const QRect named(0, 0, f[2] - f[0], f[3] - f[1]);
    return named.isEmpty() ? QRect(QPoint(0, 0), inPage.size()) : named;
  }

  MediaRendition* clip_;
  CMediaDlg* frame_ = nullptr;
};

// What each player class offers the manager: makes the player and its control, or shows the player's failure
// message and answers null.
using MediaPlayerFactory = IMediaPlayer* (*)(MediaRendition* clip, PageWindow* owner, const QRect* rect);
