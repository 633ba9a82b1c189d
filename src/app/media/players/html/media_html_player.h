#pragma once

#include <QPointer>

#include "app/media/players/media_player.h"

class CWebDlg;
class HtmlPlayerHost;

// Plays a book's HTML package (the folder the book unpacked it into) in a web view: in the page, hidden, or framed
// when it floats or fills the screen. Only a written page counts as playing, so a package starts again at every
// Start. GUI thread only.
class MediaHTMLPlayer final : public IMediaPlayer {
 public:
  MediaHTMLPlayer(MediaRendition* clip, HtmlPlayerHost& host);
  ~MediaHTMLPlayer() override;

  bool Create(PageWindow* owner, QRect rect) override;
  bool Start() override;
  bool IsReady() override { return true; }
  void Move(QRect rect) override;
  void Show(bool show, bool keepLoaded) override;
  double GetPosition() override { return 0.0; }
  bool IsPlaying() override;
  void Play() override;
  void Stop() override { Halt(); }
  void Pause() override { Halt(); }
  bool IsVisible() override;

 private:
  bool CreateFramed(PageWindow* owner, QRect rect, bool fullScreen);
  void CreateInPage(PageWindow* owner, QRect rect);
  void Halt();
  // Slide-show and animation pages carry their own start and stop functions.
  bool RunsPageFunctions() const;
  QRect ToWidget(QRect pixels) const;

  HtmlPlayerHost& host_;
  PageWindow* owner_ = nullptr;
  // The web view dies with the widget it sits in, when that goes first.
  QPointer<CWebDlg> dialog_;
};
