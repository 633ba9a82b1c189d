#include "app/media/fullscreen_frame/full_screen_presentation.h"

#include <QKeyEvent>

#include "app/media/edge_buttons/player_auto_dlg.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/facade/pdf_book.h"
#include "platform/command/command_event.h"

FullScreenPresentation::FullScreenPresentation(Program program) : program_(std::move(program)) {}

FullScreenPresentation::~FullScreenPresentation() { Leave(); }

bool FullScreenPresentation::Enter(CSorvikView& view, const QString& layout) {
  if (frame_) return true;
  auto frame = std::make_unique<CFullScreenFrame>(true);
  CFullScreenWnd& window = frame->pageWindow();
  window.SetPaintingStore(view.paintingStore());
  // The view gives the window its own side buttons instead of the four scroll buttons.
  window.setEdgeButtonsWanted(false);
  if (!frame->CreateFrame(&view, view.book(), &layout, FrameStyle::kFullScreen, std::nullopt, nullptr)) return false;
  using namespace velto::app;
  CreateScrollerButton(u"LM", window, view_command::kPreviousPage, QString::fromLatin1(edge_bitmaps::kScrollLeft),
                       kEdgeOffset, 0, false, true, std::nullopt);
  CreateScrollerButton(u"RM", window, view_command::kNextPage, QString::fromLatin1(edge_bitmaps::kScrollRight),
                       kEdgeOffset, 0, false, true, std::nullopt);
  window.UpdateScrollerButtons();
  const QString product = QStringLiteral("Velto Reader");
  CPDFBook* book = view.book();
  frame->setWindowTitle(book && book->IsOpen() ? book->GetDisplayTitle() + QStringLiteral(" - ") + product : product);
  frame->setExitRequest([this] {
    if (!program_.mayCloseDocument || program_.mayCloseDocument()) {
      if (program_.closeMainWindow) program_.closeMainWindow();
    }
  });
  frame_ = std::move(frame);
  // Questions about the document show above the full-screen window, not behind it.
  if (program_.setDialogParent) program_.setDialogParent(frame_.get());
  return true;
}

void FullScreenPresentation::Leave() {
  if (!frame_) return;
  if (program_.setDialogParent) program_.setDialogParent(nullptr);
  // The slide show ends with full screen.
  frame_->pageWindow().stopSlideShow();
  frame_->hide();
  frame_.reset();
}

void FullScreenPresentation::TakeSlideShow() {
  if (!frame_) return;
  velto::platform::deliverCommand(frame_.get(), view_command::kSlideShow, false);
}

bool FullScreenPresentation::PreTranslateKey(QKeyEvent& event) { return frame_ && frame_->PreTranslateKey(event); }

void FullScreenPresentation::BookAttached() {
  if (frame_) frame_->pageWindow().postNotify(BookNotification::kBookShown, 0);
}

QWidget* FullScreenPresentation::OpenAutoPlayBox(CSorvikView& view) {
  // A child tool window of the view; it reaches the view through a guarded pointer and tells it when it goes.
  auto* box = new velto::app::CPlayerAutoDlg(&view);
  box->show();
  return box;
}
