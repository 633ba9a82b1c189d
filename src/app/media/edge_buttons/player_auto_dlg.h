#pragma once

#include <QDialog>
#include <QPointer>

#include "app/view/page_view/auto_play_box.h"

namespace velto::app {

class CHoverButton;

namespace edge_bitmaps {
inline constexpr char kAutoPlay[] = "auto_play_play";
inline constexpr char kAutoPause[] = "auto_play_pause";
inline constexpr char kAutoStop[] = "auto_play_stop";
}  // namespace edge_bitmaps

// The auto-play box: a small tool window over a page window with a play/pause and a stop button, which send the
// link layer's auto-play commands to the page window. Closing it stops playing; once closed it tells the page window
// (code 64) and deletes itself. A box that dies with its page window sends nothing.
class CPlayerAutoDlg : public QDialog, public AutoPlayBox {
 public:
  enum State { kStopped = 0, kPlaying = 1, kPaused = 2 };
  static constexpr int kPlayButton = 6031;
  static constexpr int kStopButton = 6032;
  static constexpr int kPlayCommand = 39903;
  static constexpr int kPauseCommand = 33774;
  static constexpr int kStopCommand = 33776;
  // How far the box's right edge stays left of the owner's.
  static constexpr int kRightMargin = 15;

  // A tool window of the page window, placed at its right edge; the caller shows it.
  explicit CPlayerAutoDlg(QWidget* owner);
  ~CPlayerAutoDlg() override;

  // The page window's notice that playing ended (code 57).
  void OnPlayingEnded() override;

  State state() const { return m_state; }
  CHoverButton* playButton() const { return m_play; }
  CHoverButton* stopButton() const { return m_stop; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void Place();
  void OnPlayPause();
  void OnStop();
  void Send(int command);
  void ShowPlayFace(bool play);

  QPointer<QWidget> m_owner;
  State m_state = kStopped;
  CHoverButton* m_play = nullptr;
  CHoverButton* m_stop = nullptr;
  bool m_closed = false;
};

}  // namespace velto::app
