#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

namespace velto::platform {
class TrackingSurface;
}

// The image editor in which a reader colours a picture over the page. The page window makes it from the
// program's image editor; the book only talks to it through this.
class QuizColoringEditor {
 public:
  // The child id and the editor argument that the window gives the editor it makes.
  static constexpr int kControlId = 40000;
  static constexpr int kEditorStyle = 45;
  // The editor's freehand pen.
  static constexpr int kPenTool = 8;

  virtual ~QuizColoringEditor() = default;
  // Moves the editor over the rectangle of the window (client pixels).
  virtual void Place(const QRect& rect) = 0;
  virtual void SetPicture(const QImage& picture) = 0;
  virtual void SetMagnification(int factor) = 0;
  virtual void SetTool(int tool) = 0;
  virtual void SetPenWidth(int pixels) = 0;
  virtual void SetForeColor(QColor colour) = 0;
  virtual void SetBackColor(QColor colour) = 0;
  virtual void Show() = 0;
  // Whether the edit under way is one the editor marks as not to be kept (an undo step in progress).
  virtual bool CurrentUndoFlag() const = 0;
  virtual QImage Picture() const = 0;
  virtual void CommitEdit() = 0;
};

// The feedback of a pair-line drag, which the window paints over the page while the drag runs: white ellipses
// around the targets and the line from the answer to the pointer, hatched on opaque brown, three pixels wide.
struct PairLineFeedback {
  std::vector<QRect> targets;
  QPoint from;
  QPoint to;
};

// What the quiz widgets need of the page window they take input in. GUI thread only.
class QuizPageWindow {
 public:
  virtual ~QuizPageWindow() = default;
  // The surface that rubber bands are tracked on.
  virtual velto::platform::TrackingSurface& Surface() = 0;
  // A crosshair while a widget tracks the pointer; false puts the previous cursor back.
  virtual void SetTrackingCursor(bool on) = 0;
  // The feedback to paint, or none.
  virtual void SetPairLineFeedback(std::optional<PairLineFeedback> feedback) = 0;
  virtual void InvalidateRect(const QRect& rect) = 0;
  // A new colouring editor, a child of the window at the rectangle; null when none can be made.
  virtual std::unique_ptr<QuizColoringEditor> CreateColoringEditor(const QRect& rect) = 0;
};
