#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "engine/annot/media/media_rendition.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"

namespace mediatest {

// A page window on screen with a one-page book open in it, that records the notifications posted to it. The
// players only place their controls in its widget and tell it of ended clips, so this is all they see of a window.
class MediaTestWindow : public PageWindow {
 public:
  explicit MediaTestWindow(QSize size = {640, 480});
  ~MediaTestWindow() override;

  QWidget* widget() override { return widget_.get(); }
  CPDFBook* book() const override { return book_.get(); }
  CLayerBase* findLayer(const QString&) const override { return nullptr; }
  QSize clientSize() const override;
  QPoint scrollPosition() const override { return {}; }
  qreal pixelRatio() const override { return widget_->devicePixelRatioF(); }
  QPoint clientToGlobal(QPoint client) const override;
  QPoint globalToClient(QPoint global) const override;
  void invalidateAll() override {}
  void invalidateClient(const QRect&) override {}
  void presentAreas(const QImage&, const std::vector<QRect>&) override {}
  void captureMouse() override {}
  void releaseMouseCapture() override {}
  bool hasMouseCapture() const override { return false; }
  void giveFocus() override {}
  void showCursor(const QCursor&) override {}
  void startWindowTimer(int, int) override {}
  void stopWindowTimer(int) override {}
  void showToolTip(QPoint, const QString&) override {}
  void postCommand(int) override {}
  bool sendCommand(int) override { return false; }
  std::int64_t sendNotify(BookNotification code, const NotifyArg& arg) override;
  void postNotify(BookNotification code, NotifyArg arg) override;

  // The clip records of the clip-ended notifications, in order, once the queue has delivered them.
  std::vector<MediaRendition*> endedClips() const { return ended_; }
  // Every notification that came with a clip record, in order.
  using ClipNotice = std::pair<BookNotification, MediaRendition*>;
  const std::vector<ClipNotice>& clipNotices() const { return clipNotices_; }
  void forgetClipNotices() { clipNotices_.clear(); }
  void closeDocument() { book_->CloseDocument(); }
  booktest::BookSurroundings& surroundings() { return surroundings_; }
  const QString& documentPath() const { return path_; }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  QString path_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<QWidget> widget_;
  std::vector<MediaRendition*> ended_;
  std::vector<ClipNotice> clipNotices_;
};

// Lets queued events and posted notifications run for a while.
void settle(int milliseconds = 0);
// Waits until the condition holds, at most the time given; whether it held.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000);

// A screen annotation on a page, whose rendition plays a clip: a file named by path, or one embedded in the document
// (data set) under the file name, with the rendition's screen and play parameters. The rendition is the
// annotation's main action, or with an event ("PV", ...) the action for that event. Its appearance is a red square.
struct ScreenClip {
  std::string rect;
  std::string mimeType = "audio/wav";
  std::string path = {};
  std::string data = {};
  std::string screenParams = {};
  std::string playParams = {};
  std::string event = {};
  std::string fileName = "clip.ogv";
};
// A document of one page of 300 by 900 points that carries the screens.
inline constexpr int kScreenPageWidth = 300;
inline constexpr int kScreenPageHeight = 900;
std::string ScreenDocument(const std::vector<ScreenClip>& screens);

// A clip record as the book prepares one, for a file of a kind in a window type.
MediaRendition clipFor(const QString& path, int kind, int windowType, const QString& documentPath = {});

// A mono 16-bit WAV of a tone lasting the time given.
bool writeWav(const QString& path, int milliseconds);
// A one-second Ogg/Theora clip of 160 by 120 pixels made with GStreamer's encoders; a reason when that cannot be
// done here (the test is then skipped with it).
std::optional<QString> makeTheoraClip(const QString& path);

// Runs the action while the next modal dialog that opens gets `answer` done to it; whether one opened.
bool answerModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& action);
// Runs the action, closing the first message box that shows meanwhile; the box's text, empty without one. With
// `heldTheProgram`, also whether the box was modal, so that the program waited for its answer.
QString messageDuring(const std::function<void()>& action, bool* heldTheProgram = nullptr);

}  // namespace mediatest
