/*
 * Plays one clip through a QMediaPlayer and reports its end once per start. Create makes the
 * control, in a frame from the host for floating and full-screen clips or directly on the page,
 * and Start then loads the source and carries out the clip's operation. Status changes from the
 * player drive the start position and the repeats. Errors, stops and the last play set ended_ and
 * failed_, which keep a clip from being reported twice. Rectangles come in as device pixels and
 * are divided by the pixel ratio just before they reach a widget.
 */
#include "app/media/players/sound_video/media_wm_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVideoSink>
#include <climits>
#include <cmath>

#include "app/media/players/sound_video/media_player_host.h"
#include "app/media/players/sound_video/media_video_view.h"
#include "app/view/page_window/page_window.h"
#include "engine/annot/media/media_rendition.h"

namespace {

// Values of the clip's windowType; one that is none of these three is placed in its page
// rectangle.
constexpr int kFloatingWindow = 0;
constexpr int kFullScreen = 1;
constexpr int kHidden = 2;
constexpr int kSmilKind = 9;

constexpr int kCannotPlayText = 3820;  // "Cannot play \"%1\".\n%2"
constexpr int kSmilText = 3821;        // "SMIL presentations cannot be played."

// Values of the clip's operation; Start treats an unknown one as kStop.
enum Operation { kPlay = 0, kStop = 1, kPause = 2, kStopThenPlay = 3, kPlayAgain = 4 };

// Each value is rounded by itself: at a ratio of 1.5 a height of 65 becomes 43.
QRect ToLogical(QRect pixels, qreal ratio) {
  auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value / ratio)); };
  return {scaled(pixels.x()), scaled(pixels.y()), scaled(pixels.width()), scaled(pixels.height())};
}

// Only the web's schemes name addresses; everything else is a file of this machine.
QUrl MediaUrl(const QString& path) {
  if (path.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
      path.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
    return QUrl(path);
  }
  // fromLocalFile keeps characters such as # and ? in a file name, which QUrl's own parsing would
  // take as the start of a fragment or query.
  return QUrl::fromLocalFile(path);
}

// The program speaks GStreamer's Qt Multimedia backend, whichever the installation would choose by itself.
void ChooseMediaBackend() {
  // Runs once, and has to come before the first media object, because Qt picks its backend on
  // first use. A variable that is already set wins.
  static const bool chosen = [] {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return true;
  }();
  (void)chosen;
}

}  // namespace

MediaWMPlayer::MediaWMPlayer(MediaRendition* clip, MediaPlayerHost& host) : IMediaPlayer(clip), host_(host) {}

MediaControlView* MediaWMPlayer::control() const { return control_; }

// The links are cut before the stop, so that the status change it causes does not reach a player
// being destroyed. The control may already have gone with its parent; the QPointer is then null
// and the delete does nothing.
MediaWMPlayer::~MediaWMPlayer() {
  if (media_) {
    media_->disconnect(this);
    media_->stop();
  }
  delete control_.data();
  if (frame_) {
    // Its link to this player is cleared first, so that closing it cannot reach back here.
    CMediaDlg* frame = frame_;
    frame_ = nullptr;
    host_.ReleaseFrame(frame);
  }
}

//----- Creation

bool MediaWMPlayer::Create(PageWindow* owner, QRect rect) {
  if (control_) return true;
  if (!owner) return false;
  owner_ = owner;
  const int barHeight = clip_->showControls ? MediaMiniBar::kHeight : 0;

  if (clip_->windowType == kFloatingWindow || clip_->windowType == kFullScreen) {
    const bool fullScreen = clip_->windowType == kFullScreen;
    QRect client;
    if (fullScreen) {
      const QScreen* screen = owner->widget()->screen();
      // Screen geometry is in logical pixels, so it is scaled up to match the other rectangles:
      // 1280 by 720 at a ratio of 1.5 gives 1920 by 1080.
      const QSize size = screen ? screen->geometry().size() * owner->pixelRatio() : rect.size();
      client = QRect(QPoint(0, 0), size);
    } else {
      client = FloatingClientRect(rect);
      client.setHeight(client.height() + barHeight);
    }
    // frame_ must be set before CreateControl, which takes the pixel ratio from the frame when
    // there is one.
    frame_ = host_.MakeFrame(owner, *clip_, client, fullScreen);
    const bool made = CreateControl(host_.FrameWidget(frame_), client);
    host_.AttachPlayer(frame_, this);
    // A control that could not be made leaves no empty window behind: the factory's message says why.
    if (!made) return false;
    // Only positions 0 to 8 move the frame, and they do so before it is shown.
    if (!fullScreen && clip_->position >= 0 && clip_->position <= 8) host_.PlaceFrame(frame_, clip_->position);
    host_.ShowFrame(frame_);
    return true;
  }

  // A hidden clip keeps its corner but has no size. Elsewhere the bar adds to the height, so a
  // picture 200 high gets a control 265 high.
  QRect placed = clip_->windowType == kHidden ? QRect(rect.topLeft(), QSize(0, 0)) : rect;
  placed.setHeight(placed.height() + barHeight);
  return CreateControl(owner->widget(), placed);
}

bool MediaWMPlayer::CreateControl(QWidget* parent, QRect rect) {
  ChooseMediaBackend();
  media_ = new QMediaPlayer(this);
  // Without a working backend control_ stays null, and Start, Move and Show then do nothing.
  if (!media_->isAvailable()) return false;
  audio_ = new QAudioOutput(this);
  sink_ = new QVideoSink(this);
  media_->setAudioOutput(audio_);
  media_->setVideoSink(sink_);

  // The parent widget owns the control. The bar's stop button goes through Stop, so it ends the
  // clip too.
  control_ = new MediaControlView(parent, media_, clip_->showControls, [this] { Stop(); });
  control_->hide();
  const qreal ratio = frame_ ? host_.FramePixelRatio(frame_) : owner_->pixelRatio();
  control_->setGeometry(ToLogical(rect, ratio));
  connect(sink_, &QVideoSink::videoFrameChanged, control_->video(), &MediaVideoView::setFrame);
  connect(media_, &QMediaPlayer::mediaStatusChanged, this, &MediaWMPlayer::OnStatusChanged);
  connect(media_, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& reason) { OnError(reason); });
  return true;
}

//----- Playing

bool MediaWMPlayer::Start() {
  if (!control_ || IsPlaying()) return true;
  ended_ = false;
  failed_ = false;
  playsEnded_ = 0;
  // A fraction is dropped, so 2.7 gives two plays; a count below 1 gives 0, which is endless. The
  // cap keeps a huge count within int.
  playCount_ = clip_->repeatCount >= 1.0 ? static_cast<int>(std::min<double>(clip_->repeatCount, INT_MAX)) : 0;
  // A volume outside 0 to 100 leaves the output at its present level.
  if (clip_->volume >= 0 && clip_->volume <= 100) audio_->setVolume(static_cast<float>(clip_->volume) / 100.0f);
  if (clip_->kind == kSmilKind) {
    // A presentation that arranges other media: nothing here can play one.
    Show(clip_->windowType != kHidden, clip_->windowType == kHidden);
    OnError(host_.Text(kSmilText, "SMIL presentations cannot be played."));
    return true;
  }
  if (clip_->filePath.empty()) {
    // The book found no file for the clip (an embedded one it may not copy out, say): it cannot play, and must
    // not wait for an end that never comes.
    Show(clip_->windowType != kHidden, clip_->windowType == kHidden);
    OnError(QString());
    return true;
  }
  media_->setSource(MediaUrl(QString::fromStdU16String(clip_->filePath)));
  // Seconds become milliseconds, 1.5 giving 1500. The jump waits in OnStatusChanged until the
  // media is loaded; -1 means there is none.
  pendingStart_ = clip_->startTime > 0 ? static_cast<qint64>(std::llround(clip_->startTime * 1000.0)) : -1;

  if (clip_->windowType == kHidden) {
    // keepLoaded must be true here, or Show would clear the source that was just set.
    Show(false, true);
  } else {
    Show(true, false);
  }
  switch (clip_->operation) {
    case kPlay:
    case kPlayAgain:
      media_->play();
      break;
    case kPause:
      media_->pause();
      break;
    case kStopThenPlay:
      media_->stop();
      media_->play();
      break;
    case kStop:
    default:
      // Ends the clip at once, so the owner hears of the end before Start returns.
      Stop();
      break;
  }
  return true;
}

void MediaWMPlayer::OnStatusChanged() {
  switch (media_->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
      if (pendingStart_ >= 0) {
        media_->setPosition(pendingStart_);
        // Cleared after use, because buffering can finish again later and would otherwise throw
        // the clip back to its start position.
        pendingStart_ = -1;
      }
      break;
    case QMediaPlayer::EndOfMedia:
      ++playsEnded_;
      // With a playCount_ of 3, the first two ends rewind to 0 and play again, and the third ends
      // the clip.
      if (playCount_ == 0 || playsEnded_ < playCount_) {
        media_->setPosition(0);
        media_->play();
      } else {
        EndClip();
      }
      break;
    case QMediaPlayer::InvalidMedia:
      // The same failure may also arrive through errorOccurred; failed_ lets only the first report
      // through.
      OnError(media_->errorString());
      break;
    default:
      break;
  }
}

void MediaWMPlayer::OnError(const QString& reason) {
  if (ended_ || failed_) return;
  failed_ = true;
  if (media_) media_->stop();
  const QString name = QString::fromStdU16String(clip_->fileName.empty() ? clip_->filePath : clip_->fileName);
  // Both arguments are filled in by one call, so a "%2" inside the file name is left as it is.
  const QString text = host_.Text(kCannotPlayText, "Cannot play \"%1\".\n%2").arg(name, reason);
  // Told from the event loop, not from inside the media framework's report or the caller's start.
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        // The player is the context object of this call, so the call is dropped if the player is
        // destroyed first. For a frame ended_ is set beforehand, which keeps a later Stop from
        // reporting an ordinary end as well.
        if (frame_) {
          ended_ = true;
          host_.FailFrameClip(frame_, text);
          return;
        }
        host_.TellClipFailure(owner_, text);
        EndClip();
      },
      Qt::QueuedConnection);
}

void MediaWMPlayer::EndClip() {
  if (ended_) return;
  // Set before the host is called, so that a Stop made during the notification returns at once.
  // Start clears it.
  ended_ = true;
  if (frame_) {
    host_.EndFrameClip(frame_);
  } else if (owner_) {
    host_.ClipEnded(owner_, clip_);
  }
}

//----- Controls

void MediaWMPlayer::Move(QRect rect) {
  if (!control_) return;
  const QRect logical = ToLogical(rect, frame_ ? host_.FramePixelRatio(frame_) : owner_->pixelRatio());
  if (control_->geometry() != logical) control_->setGeometry(logical);
}

// keepLoaded matters only when hiding: without it the source is dropped, and the clip needs Start
// to load it again.
void MediaWMPlayer::Show(bool show, bool keepLoaded) {
  if (!control_) return;
  if (show) {
    // isHidden looks at the control's own state, so a control inside a hidden parent is not taken
    // for a hidden one.
    if (control_->isHidden()) {
      control_->show();
    } else {
      control_->update();
    }
    return;
  }
  if (!keepLoaded && !media_->source().isEmpty()) media_->setSource(QUrl());
  if (!control_->isHidden()) control_->hide();
}

double MediaWMPlayer::GetPosition() { return media_ ? static_cast<double>(media_->position()) / 1000.0 : 0.0; }

bool MediaWMPlayer::IsPlaying() { return media_ && media_->playbackState() == QMediaPlayer::PlayingState; }

void MediaWMPlayer::Play() {
  if (media_) media_->play();
}

void MediaWMPlayer::Stop() {
  if (!media_) return;
  media_->stop();
  EndClip();  // a stopped clip has ended, as when its last play is over
}

void MediaWMPlayer::Pause() {
  if (media_) media_->pause();
}

// Also false while a parent window is hidden, unlike the isHidden test in Show.
bool MediaWMPlayer::IsVisible() { return control_ && control_->isVisible(); }
