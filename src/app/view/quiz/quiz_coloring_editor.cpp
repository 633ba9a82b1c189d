/*
 * Puts the image editor behind the interface through which a colouring quiz widget drives it.
 * Calls on the host go to the window while it exists, and each finished stroke comes back from
 * mouseReleaseEvent through the callback. The window is a child of the page window, which may
 * delete it first; the QPointer then turns null and the calls do nothing.
 */
#include "app/view/quiz/quiz_coloring_editor.h"

#include <utility>

#include "toolkit/controls/colour/color_ref.h"

// The state is read before the base class handles the release, as that ends the stroke. A release
// that ends no stroke reports nothing.
void QuizColoringEditorWnd::mouseReleaseEvent(QMouseEvent* event) {
  const bool stroking = IsStrokeActive();
  CExtImageEditWnd::mouseReleaseEvent(event);
  if (stroking && !IsStrokeActive() && onEdited_) onEdited_();
}

QuizColoringEditorHost::QuizColoringEditorHost(QWidget* parent, const QRect& rect,
                                               std::function<void(QuizColoringEditor&)> onEdited)
    : window_(new QuizColoringEditorWnd([this, onEdited = std::move(onEdited)] {
        if (onEdited) onEdited(*this);
      })) {
  window_->Create(parent, kEditorStyle, rect, true, true, kControlId);
}

// Deleting null is harmless, so a window already deleted by its parent is not deleted twice.
QuizColoringEditorHost::~QuizColoringEditorHost() { delete window_.data(); }

void QuizColoringEditorHost::Place(const QRect& rect) {
  if (window_) window_->setGeometry(rect);
}

void QuizColoringEditorHost::SetPicture(const QImage& picture) {
  if (window_) window_->SetBitmap(picture, true);
}

void QuizColoringEditorHost::SetMagnification(int factor) {
  if (window_) window_->SetZoom(factor, true);
}

void QuizColoringEditorHost::SetTool(int tool) {
  if (window_) window_->SetTool(tool);
}

void QuizColoringEditorHost::SetPenWidth(int pixels) {
  if (window_) window_->SetBrushSize(pixels);
}

void QuizColoringEditorHost::SetForeColor(QColor colour) {
  if (window_) window_->SetForeColor(velto::toolkit::toColorRef(colour));
}

void QuizColoringEditorHost::SetBackColor(QColor colour) {
  if (window_) window_->SetBackColor(velto::toolkit::toColorRef(colour));
}

void QuizColoringEditorHost::Show() {
  if (window_) window_->show();
}

// False, like the null image from Picture, once the window is gone.
bool QuizColoringEditorHost::CurrentUndoFlag() const { return window_ && window_->IsStrokeActive(); }

QImage QuizColoringEditorHost::Picture() const { return window_ ? window_->GetBitmap() : QImage(); }

void QuizColoringEditorHost::CommitEdit() {
  if (window_) window_->CommitSelection();
}
