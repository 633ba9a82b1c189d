#pragma once

#include "app/media/players/media_player.h"

// Flash clips: this system has no player for them, so the factory always fails the way one does whose control
// cannot be made, showing "Failed to create Media Player Viewer", and answers null.
IMediaPlayer* CreateMediaSWFPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
