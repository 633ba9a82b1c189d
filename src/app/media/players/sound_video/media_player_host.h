#pragma once

#include <QRect>
#include <QString>

class CMediaDlg;
class IMediaPlayer;
class PageWindow;
class QWidget;
struct MediaRendition;

// What the program lends the sound and video player. The player lives in a module of its own that links the media
// framework and nothing of the program, so every service of the program that it uses comes through here: the
// frames of floating and full-screen clips, the clip-ended notification, the program's texts and its messages. GUI
// thread only.
class MediaPlayerHost {
 public:
  // A hidden frame over the owner for a floating or full-screen clip, with its client rectangle in device pixels.
  virtual CMediaDlg* MakeFrame(PageWindow* owner, const MediaRendition& clip, QRect clientRect, bool fullScreen) = 0;
  // The frame as the parent of the player's control.
  virtual QWidget* FrameWidget(CMediaDlg* frame) = 0;
  virtual void AttachPlayer(CMediaDlg* frame, IMediaPlayer* player) = 0;
  // Moves the frame to a place of the owner's 3 by 3 grid (0 top-left, 4 centre, 8 bottom-right).
  virtual void PlaceFrame(CMediaDlg* frame, int position) = 0;
  // Shows the frame: a full-screen one over the whole screen of its owner, on top.
  virtual void ShowFrame(CMediaDlg* frame) = 0;
  // Device pixels per logical pixel of the frame.
  virtual qreal FramePixelRatio(CMediaDlg* frame) = 0;
  // Hides the frame and tells its owner that the clip ended.
  virtual void EndFrameClip(CMediaDlg* frame) = 0;
  // Tells the user of the error, without waiting for an answer, then ends the clip.
  virtual void FailFrameClip(CMediaDlg* frame, const QString& message) = 0;
  // Tells the user, over the owner and without waiting for an answer, why an unframed clip cannot play.
  virtual void TellClipFailure(PageWindow* owner, const QString& message) = 0;
  // Forgets the player and closes and frees the frame.
  virtual void ReleaseFrame(CMediaDlg* frame) = 0;
  // Tells the owner that the clip of an unframed player ended (the clip-ended notification).
  virtual void ClipEnded(PageWindow* owner, MediaRendition* clip) = 0;
  // The program's text of that number in the user's language, or the English given.
  virtual QString Text(int id, const char* english) = 0;

 protected:
  ~MediaPlayerHost() = default;
};
