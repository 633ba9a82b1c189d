#pragma once

#include <QPointer>
#include <QRect>
#include <memory>

#include "app/media/players/media_player.h"

class CFullScreenFrame;
class CPDFBook;
class CPaintingToolData;

// A PDF document that a book carries as a clip (media kind 20), shown in a book of its own inside a full-screen
// frame in clip mode: floating over its host, over the whole screen, or in the page. Its pages turn by edge buttons,
// or by a bar of seven buttons when the clip asks for controls. Painting works in it, into a store that lives in
// memory only. The player owns the frame, the book and the store; the frame tells the host page window when the
// user closes it, and the host's link layer then deletes the player. GUI thread only.
class MediaPDFPlayer : public IMediaPlayer {
 public:
  // A clip's own pages may start clips in turn, but no deeper than this, so that a document that plays itself
  // cannot open windows without end.
  static constexpr int kMaxNesting = 3;
  static constexpr const char* kBookType = "VEVIRODEZ_EZURUV";

  explicit MediaPDFPlayer(MediaRendition* clip);
  ~MediaPDFPlayer() override;

  // The book and the frame for the clip's window type; false when the frame or its page window cannot be made,
  // or when the clip would be one too many inside other clips.
  bool Create(PageWindow* owner, QRect rect) override;
  // Opens the clip's file and shows it; false when the file does not open (the book has told the user).
  bool Start() override;
  bool IsReady() override { return true; }
  void Move(QRect rect) override;
  void Show(bool show, bool keepLoaded) override;
  // The current page of the clip's book.
  double GetPosition() override;
  // While the clip's document is open.
  bool IsPlaying() override;
  // A document neither plays nor pauses.
  void Play() override {}
  void Stop() override {}
  void Pause() override {}
  bool IsVisible() override;

  CFullScreenFrame* clipFrame() const;
  CPDFBook* book() const { return book_.get(); }
  CPaintingToolData& paintingStore() const { return *paintData_; }
  // How many clips hold this one, itself included: 1 for a clip of a document the reader opened.
  int nesting() const { return nesting_; }

 private:
  // The nesting of the clip whose page window is the owner; 0 for any other page window.
  static int NestingOf(const PageWindow* owner);
  bool CreateFloating(QWidget* owner, QRect rect);
  // Moves a floating clip's window, frame and all, to its place on the grid of the host's area.
  void PlaceFloating(QWidget& host);
  bool CreateFullScreen(QWidget* owner);
  bool CreateInPage(QWidget* owner, QRect rect);
  void CreateControls();
  bool WantsControls() const;
  // A rectangle in the owner's device pixels in the toolkit's pixels.
  QRect Logical(QRect rect) const;

  PageWindow* owner_ = nullptr;
  std::unique_ptr<CPDFBook> book_;
  // A window, and in the page a child of the host's: deleted here unless the host took it with it.
  QPointer<CFullScreenFrame> frame_;
  std::unique_ptr<CPaintingToolData> paintData_;
  bool shown_ = false;
  int nesting_ = 0;
};

// Makes the player and its frame, or shows "Failed to create PDF Viewer" over the owner and answers null.
IMediaPlayer* CreateMediaPDFPlayer(MediaRendition* clip, PageWindow* owner, const QRect* rect);
