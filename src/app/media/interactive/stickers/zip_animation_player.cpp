/*
 * Draws a media player's clip as one item among the page's stickers. The rectangle is worked out
 * anew on each draw from the open book's coordinates, so nothing is cached here when the view
 * changes.
 */
#include "app/media/interactive/stickers/zip_animation_player.h"

#include <QPainter>

#include "app/media/players/media_player.h"
#include "book/core/facade/pdf_book.h"
#include "engine/annot/media/media_rendition.h"

CZipAnimationPlayer::CZipAnimationPlayer(IMediaPlayer* player, PageWindow* owner, CPDFBook* book)
    : CStickerAnimationPlayer(owner, book, nullptr, 0), player_(player) {
  type = kType;
  if (const MediaRendition* clip = player_ ? player_->clip() : nullptr) {
    SetKey(static_cast<std::uint32_t>(clip->clipId), clip->page);
  }
}

QRect CZipAnimationPlayer::GetBounds() {
  const MediaRendition* clip = player_ ? player_->clip() : nullptr;
  if (clip == nullptr || book_ == nullptr || !book_->IsOpen()) return {};
  // The record keeps x1, x2, y1, y2.
  const double* r = clip->pageRect;
  // normalized() swaps edges that come out reversed; without it a flipped rectangle would count as
  // empty and Draw would skip the frame.
  return book_->Coords().PageToWindowRect(clip->page, r[0], r[2], r[1], r[3]).normalized();
}

void CZipAnimationPlayer::Draw(QPainter& painter) {
  if (player_ == nullptr) return;
  const QRect bounds = GetBounds();
  if (bounds.isEmpty()) return;
  painter.save();
  // DrawFrame receives no position, so the painter's origin carries it.
  painter.translate(bounds.topLeft());
  player_->DrawFrame(painter);
  painter.restore();
}
