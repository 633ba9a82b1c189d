/*
 * Answers null for every clip, after the failure message is shown over the owner.
 */
#include "app/media/players/media_swf_player.h"

#include "app/media/players/viewer_failure.h"
#include "app/view/page_window/page_window.h"

IMediaPlayer* CreateMediaSWFPlayer(MediaRendition*, PageWindow* owner, const QRect*) {
  ShowViewerFailure(owner, MediaViewer::kMediaPlayer);
  return nullptr;
}
