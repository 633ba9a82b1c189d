#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/media/players/media_player.h"

class MediaControlView;
class MediaPlayerHost;
class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

// Plays a sound or video clip: hidden, in its rectangle of the page, in a floating window or over the whole screen.
// The clip's play count and start position are applied here, so that a clip plays as often as it asks and from where
// it asks whatever the media framework does with loops. When the clip ends (its last play, a stop or an error) the
// owner learns it from the clip-ended notification (251); a framed clip tells it through its frame. The program's
// services come through the host, which outlives the player. GUI thread only.
class MediaWMPlayer : public QObject, public IMediaPlayer {
 public:
  MediaWMPlayer(MediaRendition* clip, MediaPlayerHost& host);
  ~MediaWMPlayer() override;

  bool Create(PageWindow* owner, QRect rect) override;
  bool Start() override;
  bool IsReady() override { return true; }
  void Move(QRect rect) override;
  void Show(bool show, bool keepLoaded) override;
  double GetPosition() override;
  bool IsPlaying() override;
  void Play() override;
  void Stop() override;
  void Pause() override;
  bool IsVisible() override;

  // The control: its picture and, with the clip's controls, the bar below it. Null before Create.
  MediaControlView* control() const;
  // How many plays have ended.
  int playsEnded() const { return playsEnded_; }
  QMediaPlayer* mediaPlayer() const { return media_; }

 private:
  bool CreateControl(QWidget* parent, QRect rect);
  void OnStatusChanged();
  void OnError(const QString& reason);
  void EndClip();

  MediaPlayerHost& host_;
  PageWindow* owner_ = nullptr;
  QPointer<MediaControlView> control_;
  QMediaPlayer* media_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QVideoSink* sink_ = nullptr;
  int playCount_ = 1;  // 0: endless
  int playsEnded_ = 0;
  qint64 pendingStart_ = -1;  // milliseconds to go to once the media is loaded
  bool ended_ = false;
  bool failed_ = false;
};
