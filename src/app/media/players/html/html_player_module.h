#pragma once

class HtmlPlayerHost;
class IMediaPlayer;
struct MediaRendition;

// The HTML player lives in a module of its own, which the program loads when the first HTML clip is made: the web
// engine it links is large and slow to start.
namespace html_player_module {

// The module's file, in the program's folder.
inline constexpr const char* kFileName = "libvelto_html_player.so";
// Its one entry: a player for the clip whose control is not made yet (the caller runs its Create). The host must
// outlive every player.
inline constexpr const char* kEntryName = "VeltoMakeHtmlPlayer";
using Entry = IMediaPlayer* (*)(MediaRendition* clip, HtmlPlayerHost* host);

}  // namespace html_player_module
