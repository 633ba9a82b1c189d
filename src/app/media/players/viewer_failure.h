#pragma once

class PageWindow;

// The kinds of player whose control may fail to be made; each value is the string id of its message.
enum class MediaViewer {
  kMediaPlayer = 4980,      // "Failed to create Media Player Viewer"
  kHtmlPlayer = 4981,       // "Failed to create HTML Player Viewer"
  kAnimationPlayer = 4982,  // "Failed to create Animation Player Viewer"
  kPdfViewer = 4983,        // "Failed to create PDF Viewer"
};

// Tells the user over the owner (or over no window) that the viewer of a clip could not be made; the clip then
// does not play.
void ShowViewerFailure(PageWindow* owner, MediaViewer viewer);
