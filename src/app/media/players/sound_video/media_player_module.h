#pragma once

class IMediaPlayer;
class MediaPlayerHost;
struct MediaRendition;

// The sound and video player lives in a library of its own, which the program loads when the first such clip is
// made: the media framework it links costs a reader who never plays a clip nothing at start-up.
namespace media_player_module {

// The library's file, in the program's folder.
inline constexpr const char* kFileName = "libvelto_media_player.so";
// Its one entry for the program: a player for the clip whose control is not made yet (the caller runs its Create).
// The host must outlive every player.
inline constexpr const char* kEntryName = "VeltoMakeMediaPlayer";
using Entry = IMediaPlayer* (*)(MediaRendition* clip, MediaPlayerHost* host);

}  // namespace media_player_module
