#pragma once

#include <optional>
#include <string>

#include "engine/core/object/ref.h"

class LinkMedia;

// Where a clip plays (`MediaRendition::windowType`).
namespace media_window {
inline constexpr int kFloating = 0;
inline constexpr int kFullScreen = 1;
inline constexpr int kHidden = 2;  // unseen, in an empty rectangle
inline constexpr int kInPage = 3;  // in the annotation's rectangle
}  // namespace media_window

// How a media action is to be played: the record the book's executor fills when it prepares the clip and the
// players read while they play it. The action owns it; players keep a pointer to it. Made with the defaults below.
struct MediaRendition {
  // Puts every field back to its default and points the record at its owner.
  void init(LinkMedia* owner);
  // Empties the text fields.
  void releaseStrings();

  bool prepared = false;
  int kind = 0;  // the media kind the book derives from the MIME type
  std::u16string extension;
  std::u16string tempFilePolicy;
  int operation = 0;  // 0 play, 1 stop, 2 pause, 3 stop then play, 4 play
  std::u16string fileName;
  std::u16string filePath;  // what the player opens
  bool isTemporary = false;
  std::optional<std::u16string> documentPath;
  int windowType = 3;                  // 0 floating window, 1 full screen, 2 hidden, 3 in the annotation's rectangle
  int floatingRect[4] = {0, 0, 0, 0};  // left, top, right, bottom in pixels
  int resizable = 0;
  std::u16string titleLanguage;
  std::u16string title;
  int backgroundRed = -1, backgroundGreen = -1, backgroundBlue = -1;
  double subtitleDuration = 0;  // seconds: end minus begin of the current subtitle
  double repeatCount = 1.0;
  int volume = 100;
  bool showControls = false;
  int position = 4;  // on a 3 by 3 grid of the owner window, 4 the centre
  bool titleBar = true;
  int clipId = 0;
  int trustState = 0;
  double startTime = 0;               // seconds: begin of the current subtitle
  double pageRect[4] = {0, 0, 0, 0};  // x1, x2, y1, y2 in the page's user space
  int page = 0;
  Ref annotRef{0, 0};
  int mode = 0;
  LinkMedia* owner = nullptr;
};
