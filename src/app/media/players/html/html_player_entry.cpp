/*
 * Makes the HTML player for the program, setting the engine's network switches before any player
 * can start the engine.
 */
#include "app/media/players/html/engine_network.h"
#include "app/media/players/html/html_player_host.h"
#include "app/media/players/html/html_player_module.h"
#include "app/media/players/html/media_html_player.h"

// The program finds this by name when it loads the module.
extern "C" __attribute__((visibility("default"))) IMediaPlayer* VeltoMakeHtmlPlayer(MediaRendition* clip,
                                                                                    HtmlPlayerHost* host) {
  // A symbol found by name carries no type, so a signature that differs from `Entry` must fail
  // here.
  static_assert(std::is_same_v<decltype(&VeltoMakeHtmlPlayer), html_player_module::Entry>);
  if (clip == nullptr || host == nullptr) return nullptr;
  KeepWebEngineOffTheNetwork();
  return new MediaHTMLPlayer(clip, *host);
}
