#pragma once

#include <QVideoFrame>
#include <QWidget>
#include <functional>

class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;

// The picture of a sound or video clip: the latest frame of the clip, stretched to fit with its aspect kept, on
// black. A plain child widget of the page window or the clip's frame dialog, so it clips and scrolls with its parent.
class MediaVideoView : public QWidget {
 public:
  explicit MediaVideoView(QWidget* parent);

  void setFrame(const QVideoFrame& frame);
  // How many frames have arrived.
  int frameCount() const { return frameCount_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVideoFrame frame_;
  int frameCount_ = 0;
};

// The small bar of controls under a clip that shows them: play or pause, stop, the position and the time.
class MediaMiniBar : public QWidget {
 public:
  // The bar's height in device pixels: the clip's rectangle grows by it.
  static constexpr int kHeight = 65;

  // Stop goes through `stop`, so that the player learns that the clip ended.
  MediaMiniBar(QWidget* parent, QMediaPlayer* player, std::function<void()> stop);

 private:
  void ShowState();
  void ShowPosition();

  QMediaPlayer* player_;
  QToolButton* playPause_;
  QToolButton* stop_;
  QSlider* position_;
  QLabel* time_;
  bool dragging_ = false;
};

// The control of a clip: its picture, with the bar below it when the clip shows its controls.
class MediaControlView : public QWidget {
 public:
  MediaControlView(QWidget* parent, QMediaPlayer* player, bool withBar, std::function<void()> stop);

  MediaVideoView* video() const { return video_; }
  MediaMiniBar* bar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  MediaVideoView* video_;
  MediaMiniBar* bar_ = nullptr;
};
