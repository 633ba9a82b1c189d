#pragma once

#include <QPoint>
#include <QRect>

class CMediaDlg;
class IMediaPlayer;
class PageWindow;
class QWidget;
struct MediaRendition;

// The clip commands of an HTML page's context menu, as the page carries them out.
class HtmlPageCommands {
 public:
  virtual bool CommandEnabled(int id) = 0;
  virtual void RunCommand(int id) = 0;

 protected:
  ~HtmlPageCommands() = default;
};

// What the program lends the HTML player. The player lives in a module of its own that links the web engine and
// nothing of the program, so every service of the program that it uses comes through here: the frames of floating
// and full-screen clips, and the program's popup menus. GUI thread only.
class HtmlPlayerHost {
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
  // Forgets the player and closes and frees the frame.
  virtual void ReleaseFrame(CMediaDlg* frame) = 0;
  // Shows the clip menu (Resume, Pause, Stop) at a screen point. Its commands go to `commands`, whose answers enable
  // them; `page` is the widget they belong to.
  virtual void TrackClipMenu(QWidget* page, HtmlPageCommands* commands, QPoint global) = 0;

 protected:
  ~HtmlPlayerHost() = default;
};
