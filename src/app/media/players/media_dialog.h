#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class IMediaPlayer;
class PageWindow;
struct MediaRendition;

// The window that frames a floating or full-screen clip over its page window; the player's control is its child and
// fills its client area. It is a child of the owner's widget, so it goes with the owner.
//
// Ending the clip here (Escape, the close box, the player's own end or error) only hides the window and tells the
// owner with the clip-ended notification (251) for the clip record; the link layer then ends the clip like any other,
// and the player's destructor frees this window (`Release`). A window destroyed with its owner frees its player at
// once.
//
// Rectangles are in device pixels, as the owner's client pixels are. GUI thread only.
class CMediaDlg : public QDialog {
 public:
  // A frame for the clip, with its wanted client rectangle, its `resizable`, `titleBar` and `title`; a full-screen
  // frame has no title bar, cannot be moved or sized and stays on top. Hidden until the player shows it.
  CMediaDlg(PageWindow* owner, const MediaRendition& clip, QRect clientRect, bool fullScreen);
  ~CMediaDlg() override;

  PageWindow* owner() const { return owner_; }
  IMediaPlayer* player() const { return player_; }
  bool isFullScreenFrame() const { return fullScreen_; }
  // Device pixels per logical pixel, the owner's.
  qreal pixelRatio() const;
  // The client area in device pixels, at the origin: where the player's control goes.
  QRect clientRectPixels() const;

  // Links the player once its control is made.
  void AttachPlayer(IMediaPlayer* player);
  // The player's destructor: forgets the player and closes and frees the window (later, from the event loop).
  void Release();

  // Moves the window, keeping its size, to a place of the owner's client area on the 3 by 3 grid (position = 3 x
  // row + column: 0 top-left, 4 centre, 8 bottom-right).
  void PlaceOnGrid(int position);
  // Shows a full-screen frame over the whole screen that holds the owner, on top.
  void ShowOverOwnerScreen();

  // Hides the window and posts the clip-ended notification with the player's clip to the owner.
  void EndClip();
  // Tells the user of the error over the page window, without waiting for an answer, and ends the clip.
  void FailClip(const QString& message);

  // Where a frame of that size sits at a grid position of an area (both in screen coordinates).
  static QRect GridPlacement(QRect frame, int position, QRect area);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A right click or the menu key over the clip shows the player's menu.
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Escape.
  void reject() override;

 private:
  void ApplyFrameStyle(const MediaRendition& clip);

  PageWindow* owner_;
  QRect clientRect_;
  bool fullScreen_;
  bool releasing_ = false;
  bool clipEnded_ = false;
  int gridPosition_ = -1;
  IMediaPlayer* player_ = nullptr;
};
