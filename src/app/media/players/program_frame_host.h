#pragma once

#include "app/media/players/media_dialog.h"

// The program's side of what a player library asks of the window that frames a floating or full-screen clip; each
// library's host interface declares these calls, and its program side derives from this with that interface.
template <class Host>
class ProgramFrameHost : public Host {
 public:
  CMediaDlg* MakeFrame(PageWindow* owner, const MediaRendition& clip, QRect clientRect, bool fullScreen) override {
    return new CMediaDlg(owner, clip, clientRect, fullScreen);
  }
  QWidget* FrameWidget(CMediaDlg* frame) override { return frame; }
  void AttachPlayer(CMediaDlg* frame, IMediaPlayer* player) override { frame->AttachPlayer(player); }
  void PlaceFrame(CMediaDlg* frame, int position) override { frame->PlaceOnGrid(position); }
  void ShowFrame(CMediaDlg* frame) override {
    if (frame->isFullScreenFrame())
      frame->ShowOverOwnerScreen();
    else
      frame->show();
  }
  void ReleaseFrame(CMediaDlg* frame) override { frame->Release(); }
};
