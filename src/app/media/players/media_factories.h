#pragma once

#include "app/media/players/media_player.h"

// The sound and video player's factory, which loads the player's library on first use. It makes the player and its
// control, or shows "Failed to create Media Player Viewer" over the owner and answers null.
IMediaPlayer* CreateMediaWMPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);

// The HTML player's factory, which loads the player's module on first use. It makes the player and its control, or
// shows the player's failure message over the owner and answers null.
IMediaPlayer* CreateMediaHTMLPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
