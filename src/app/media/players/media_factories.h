#pragma once

#include "app/media/players/media_player.h"

// The built-in players' factories. Each makes its player and the player's control, or shows the player's failure
// message over the owner and answers null.
IMediaPlayer* CreateMediaHTMLPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
IMediaPlayer* CreateMediaAnimationPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
