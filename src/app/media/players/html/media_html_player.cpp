/*
 * Plays an HTML clip by steering a `CWebDlg`, which holds the page and the playing state. Creation
 * puts the view into a frame lent by the host or straight into the owner's widget, `Start` loads
 * the package and shows or hides the view, and play and halt requests are passed on to the view.
 * `Create` has to come first: without a view, the later calls do nothing.
 */
#include "app/media/players/html/media_html_player.h"

#include <QScreen>
#include <QWidget>

#include "app/media/players/html/html_player_host.h"
#include "app/media/players/html/web_dlg.h"
#include "app/view/page_window/page_window.h"
#include "book/core/media/action_media.h"
#include "engine/annot/media/media_rendition.h"

namespace {

constexpr int kPauseOperation = 2;

}  // namespace

MediaHTMLPlayer::MediaHTMLPlayer(MediaRendition* clip, HtmlPlayerHost& host) : IMediaPlayer(clip), host_(host) {}

// The view sits inside the frame when there is one, so it is deleted before the host frees that
// frame.
MediaHTMLPlayer::~MediaHTMLPlayer() {
  delete dialog_.data();
  if (frame_ != nullptr) host_.ReleaseFrame(frame_);
}

bool MediaHTMLPlayer::Create(PageWindow* owner, QRect rect) {
  if (dialog_) return true;
  if (owner == nullptr) return false;
  owner_ = owner;
  switch (clip_->windowType) {
    case media_window::kFloating:
      return CreateFramed(owner, FloatingClientRect(rect), false);
    case media_window::kFullScreen: {
      const QScreen* screen = owner->widget()->screen();
      // Frames are measured in device pixels, so the logical screen size is scaled up: 1920 by
      // 1080 at ratio 1.5 becomes 2880 by 1620.
      const QSize size = screen != nullptr ? screen->geometry().size() * owner->pixelRatio() : QSize();
      return CreateFramed(owner, QRect(QPoint(0, 0), size), true);
    }
    case media_window::kHidden:
      CreateInPage(owner, QRect());
      return true;
    default:
      CreateInPage(owner, rect);
      return true;
  }
}

bool MediaHTMLPlayer::CreateFramed(PageWindow* owner, QRect rect, bool fullScreen) {
  frame_ = host_.MakeFrame(owner, *clip_, rect, fullScreen);
  if (frame_ == nullptr) return false;
  dialog_ = new CWebDlg(owner, clip_, host_, host_.FrameWidget(frame_));
  // The view is placed relative to the frame, so only the size counts: 640 by 480 at (200, 100)
  // moves to (0, 0), and at ratio 2 the view is 320 by 240.
  dialog_->setGeometry(ToWidget(rect.translated(-rect.topLeft())));
  dialog_->show();
  host_.AttachPlayer(frame_, this);
  if (!fullScreen && clip_->position >= 0 && clip_->position <= 8) host_.PlaceFrame(frame_, clip_->position);
  host_.ShowFrame(frame_);
  return true;
}

void MediaHTMLPlayer::CreateInPage(PageWindow* owner, QRect rect) {
  dialog_ = new CWebDlg(owner, clip_, host_, owner->widget());
  dialog_->setGeometry(ToWidget(rect));
  dialog_->hide();
}

bool MediaHTMLPlayer::Start() {
  if (!dialog_ || IsPlaying()) return true;
  if (clip_->kind == media_kind::kZipHtml) {
    // A folder named with backslashes, as documents made elsewhere write them.
    QString folder = QString::fromStdU16String(clip_->filePath);
    folder.replace(u'\\', u'/');
    dialog_->NavigatePackage(folder);
  }
  if (clip_->windowType == media_window::kHidden)
    Show(false, true);
  else
    Show(true, false);
  if (clip_->operation == kPauseOperation) dialog_->MarkStopped();
  return true;
}

void MediaHTMLPlayer::Move(QRect rect) {
  if (!dialog_) return;
  const QRect place = ToWidget(rect);
  // Compared after conversion, so a change lost in rounding does not lay the page out again.
  if (dialog_->geometry() != place) dialog_->setGeometry(place);
}

void MediaHTMLPlayer::Show(bool show, bool keepLoaded) {
  if (!dialog_) return;
  if (show) {
    dialog_->SetVisibleWanted(true);
    dialog_->show();
    return;
  }
  if (!keepLoaded && IsPlaying()) dialog_->ResetPage();
  // `OnLoadFinished` shows the view while this is set, so leaving it set would let the empty page
  // of `ResetPage` bring a hidden view back.
  dialog_->SetVisibleWanted(false);
  dialog_->hide();
}

bool MediaHTMLPlayer::IsPlaying() { return dialog_ && dialog_->IsPlaying(); }

void MediaHTMLPlayer::Play() {
  if (!dialog_) return;
  if (!dialog_->IsPlaying()) dialog_->ClearStopped();
  // `CallScript` also keeps the code until a load ends, so a call made while the page is loading
  // is run again then.
  if (RunsPageFunctions()) dialog_->CallScript(QStringLiteral("myStartFunction();"));
}

void MediaHTMLPlayer::Halt() {
  if (!dialog_) return;
  dialog_->MarkStopped();
  if (RunsPageFunctions()) dialog_->CallScript(QStringLiteral("myStopFunction();"));
}

bool MediaHTMLPlayer::IsVisible() { return dialog_ && dialog_->isVisible(); }

bool MediaHTMLPlayer::RunsPageFunctions() const {
  return clip_->kind == media_kind::kZipSlideShow || clip_->kind == media_kind::kZipAnimation;
}

// Clip rectangles are in the owner's device pixels; widgets are placed in logical ones.
QRect MediaHTMLPlayer::ToWidget(QRect pixels) const {
  const qreal ratio = owner_ != nullptr && owner_->pixelRatio() > 0 ? owner_->pixelRatio() : 1.0;
  if (ratio == 1.0) return pixels;
  // Rounds outwards so the widget covers the whole rectangle: x 3 and width 5 at ratio 2 span 1.5
  // to 4, which gives x 1 and width 3.
  return QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio).toAlignedRect();
}
