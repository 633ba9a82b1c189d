#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "app/view/page_view/full_screen_mode.h"

class CFullScreenFrame;

// The main view's full screen: one full-screen frame over the view's screen while it is on, with the view's book
// and painting store, the previous and next page buttons at the sides and the document's title. GUI thread only.
class FullScreenPresentation : public FullScreenMode {
 public:
  // What full screen asks of the program.
  struct Program {
    // The document's question before it closes (false: the user cancelled).
    std::function<bool()> mayCloseDocument;
    // Closes the main window, and with it the program.
    std::function<void()> closeMainWindow;
    // The window the document's questions and messages belong to (null: the main window again).
    std::function<void(QWidget* parent)> setDialogParent;
  };

  explicit FullScreenPresentation(Program program = {});
  ~FullScreenPresentation() override;

  bool Enter(CSorvikView& view, const QString& layout) override;
  void Leave() override;
  bool IsOn() const override { return frame_ != nullptr; }
  void TakeSlideShow() override;
  bool PreTranslateKey(QKeyEvent& event) override;
  void BookAttached() override;
  QWidget* OpenAutoPlayBox(CSorvikView& view) override;

  // The frame while full screen is on, else null.
  CFullScreenFrame* frame() const { return frame_.get(); }

  // The side buttons: previous and next page, this far in from the window's edges.
  static constexpr int kEdgeOffset = 10;

 private:
  Program program_;
  std::unique_ptr<CFullScreenFrame> frame_;
};
