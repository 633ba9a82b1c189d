/*
 * Draws a clip's video frames and, when asked for, a control bar beneath them. The bar drives the
 * media player directly and follows its signals, so its button, slider and time show the player's
 * real state. Stopping goes through a callback handed in by the creator instead.
 */
#include "app/media/players/sound_video/media_video_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString TimeText(qint64 milliseconds) {
  // Whole seconds, rounded down, with no hours: 125900 ms gives 2:05 and 3725000 ms gives 62:05.
  const qint64 seconds = milliseconds / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

//----- MediaVideoView

MediaVideoView::MediaVideoView(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

void MediaVideoView::setFrame(const QVideoFrame& frame) {
  // An invalid frame is dropped, so the last good picture stays up.
  if (!frame.isValid()) return;
  frame_ = frame;
  ++frameCount_;
  update();
}

void MediaVideoView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!frame_.isValid()) return;
  QVideoFrame::PaintOptions options;
  options.aspectRatioMode = Qt::KeepAspectRatio;
  options.backgroundColor = Qt::black;
  frame_.paint(&painter, QRectF(rect()), options);
}

//----- MediaMiniBar

MediaMiniBar::MediaMiniBar(QWidget* parent, QMediaPlayer* player, std::function<void()> stop)
    : QWidget(parent),
      player_(player),
      playPause_(new QToolButton(this)),
      stop_(new QToolButton(this)),
      position_(new QSlider(Qt::Horizontal, this)),
      time_(new QLabel(this)) {
  setAutoFillBackground(true);
  playPause_->setObjectName(QStringLiteral("playPause"));
  stop_->setObjectName(QStringLiteral("stop"));
  position_->setObjectName(QStringLiteral("position"));
  stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  position_->setRange(0, 0);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(playPause_);
  layout->addWidget(stop_);
  layout->addWidget(position_, 1);
  layout->addWidget(time_);

  connect(playPause_, &QToolButton::clicked, this, [this] {
    if (player_->playbackState() == QMediaPlayer::PlayingState) {
      player_->pause();
    } else {
      player_->play();
    }
  });
  connect(stop_, &QToolButton::clicked, this, [stop = std::move(stop)] { stop(); });
  connect(position_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
  connect(position_, &QSlider::sliderReleased, this, [this] {
    // Cleared before the seek, so that the position changes that follow move the slider again.
    dragging_ = false;
    player_->setPosition(position_->value());
  });
  connect(player_, &QMediaPlayer::playbackStateChanged, this, &MediaMiniBar::ShowState);
  connect(player_, &QMediaPlayer::durationChanged, this, &MediaMiniBar::ShowPosition);
  connect(player_, &QMediaPlayer::positionChanged, this, &MediaMiniBar::ShowPosition);
  // The signals report only changes, so the initial state is shown by hand.
  ShowState();
  ShowPosition();
}

void MediaMiniBar::ShowState() {
  const bool playing = player_->playbackState() == QMediaPlayer::PlayingState;
  playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void MediaMiniBar::ShowPosition() {
  const qint64 duration = std::max<qint64>(0, player_->duration());
  // With no duration known the upper bound is 0, and the bar shows 0:00 / 0:00.
  const qint64 position = std::clamp<qint64>(player_->position(), 0, duration);
  // The range comes first, because the slider limits a value to its current range.
  position_->setRange(0, static_cast<int>(duration));
  // While the user drags, playback must not pull the handle away; the time label still follows the
  // player.
  if (!dragging_) position_->setValue(static_cast<int>(position));
  time_->setText(TimeText(position) + QStringLiteral(" / ") + TimeText(duration));
}

//----- MediaControlView

MediaControlView::MediaControlView(QWidget* parent, QMediaPlayer* player, bool withBar, std::function<void()> stop)
    : QWidget(parent), video_(new MediaVideoView(this)) {
  if (withBar) bar_ = new MediaMiniBar(this, player, std::move(stop));
}

void MediaControlView::resizeEvent(QResizeEvent*) {
  if (!bar_) {
    video_->setGeometry(rect());
    return;
  }
  // The bar's height is in device pixels, so a ratio of 2 halves it here. It is capped at the
  // widget's height, which keeps the video's height from going negative.
  const int barHeight = std::min(height(), static_cast<int>(std::lround(MediaMiniBar::kHeight / devicePixelRatioF())));
  video_->setGeometry(0, 0, width(), height() - barHeight);
  bar_->setGeometry(0, height() - barHeight, width(), barHeight);
}
