#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "book/forms/quiz/quiz_page_window.h"
#include "toolkit/grids/image_edit/image_edit_wnd.h"

// The program's image editor as it serves a colouring quiz widget: a child of the page window that reports each
// finished stroke.
class QuizColoringEditorWnd final : public velto::toolkit::CExtImageEditWnd {
 public:
  explicit QuizColoringEditorWnd(std::function<void()> onEdited) : onEdited_(std::move(onEdited)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onEdited_;
};

// The colouring editor behind the book's interface, made by the page window at the widget's place. It owns the
// editor window: deleting it deletes the window. GUI thread only.
class QuizColoringEditorHost final : public QuizColoringEditor {
 public:
  // onEdited runs after every finished stroke, with this editor: the page window hands it to the quiz widget.
  QuizColoringEditorHost(QWidget* parent, const QRect& rect, std::function<void(QuizColoringEditor&)> onEdited);
  ~QuizColoringEditorHost() override;

  void Place(const QRect& rect) override;
  void SetPicture(const QImage& picture) override;
  void SetMagnification(int factor) override;
  void SetTool(int tool) override;
  void SetPenWidth(int pixels) override;
  void SetForeColor(QColor colour) override;
  void SetBackColor(QColor colour) override;
  void Show() override;
  // A stroke under way is not kept yet.
  bool CurrentUndoFlag() const override;
  QImage Picture() const override;
  void CommitEdit() override;

  velto::toolkit::CExtImageEditWnd* Window() const { return window_.data(); }

 private:
  QPointer<QuizColoringEditorWnd> window_;
};
