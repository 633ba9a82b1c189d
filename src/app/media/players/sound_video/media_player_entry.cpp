/*
 * Exports the library's single entry, which makes a player whose control the caller still has to
 * create.
 */
#include <type_traits>

#include "app/media/players/sound_video/media_player_host.h"
#include "app/media/players/sound_video/media_player_module.h"
#include "app/media/players/sound_video/media_wm_player.h"

// The program finds this by name when it loads the library.
extern "C" __attribute__((visibility("default"))) IMediaPlayer* VeltoMakeMediaPlayer(MediaRendition* clip,
                                                                                     MediaPlayerHost* host) {
  // Stops the build when this signature and the type the program casts the symbol to drift apart.
  static_assert(std::is_same_v<decltype(&VeltoMakeMediaPlayer), media_player_module::Entry>);
  if (clip == nullptr || host == nullptr) return nullptr;
  return new MediaWMPlayer(clip, *host);
}
