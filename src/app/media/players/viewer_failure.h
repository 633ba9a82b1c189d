#pragma once

class PageWindow;
class QString;
class QWidget;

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

// Tells the user that a clip which was playing, or about to, cannot play, without waiting for an answer: the player
// ends its clip at once, and the message stays over the parent (or over no window) until the user closes it.
void ShowClipFailure(QWidget* parent, const QString& text);
