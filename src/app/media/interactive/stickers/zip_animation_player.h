#pragma once

#include "app/media/interactive/stickers/sticker_player.h"

class IMediaPlayer;

// Puts the frames of an in-page image-sequence clip into the page, among the stickers: it draws the media player's
// current frame at the clip's rectangle. Its key is the clip's annotation and its page the clip's page. It never
// animates by itself: the media player steps its own frames and asks the link layer to redraw them.
//
// The media player is not owned; the link layer takes this player out of the sticker manager before it ends the
// clip. GUI thread only.
class CZipAnimationPlayer : public CStickerAnimationPlayer {
 public:
  // Drawn above the stickers that animate by key frames.
  static constexpr int kType = 2;

  CZipAnimationPlayer(IMediaPlayer* player, PageWindow* owner, CPDFBook* book);

  // The clip's rectangle in the window.
  QRect GetBounds() override;
  void Draw(QPainter& painter) override;
  // Only the link layer ends it, with its clip.
  bool IsOrphan() const override { return false; }

  IMediaPlayer* MediaPlayer() const { return player_; }

 private:
  IMediaPlayer* player_;
};
