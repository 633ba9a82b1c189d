#include "media_test_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdint>

#include "app/media/players/media_player_manager.h"
#include "support/pdf_builder.h"

namespace mediatest {

MediaTestWindow::MediaTestWindow(QSize size) : widget_(std::make_unique<QWidget>()) {
  path_ = surroundings_.path("book.pdf");
  EXPECT_TRUE(booktest::writeFile(path_, booktest::pagesDocument(1)));
  book_ = CPDFBook::Create(nullptr);
  // The prompts are set before the file is opened, so they are in place for anything the opening
  // asks.
  book_->SetPrompts(&prompts_);
  EXPECT_NE(book_->OpenFile(path_), 0);
  widget_->resize(size);
  widget_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(widget_.get()));
}

MediaTestWindow::~MediaTestWindow() {
  // What the window's layer does before the window goes.
  MediaPlayerManager::instance().DestroyAll(this);
  MediaPlayerManager::instance().DeleteTempFiles(this);
  // The widget goes after the players. It is also the context of the posted notices, so those
  // still waiting are dropped with it instead of reaching a dead window.
  widget_.reset();
  book_->StopBackgroundWork();
}

// Client coordinates are device pixels, while Qt's are logical: a widget 600 wide at a ratio of
// 1.5 reports 900. The two conversions below divide and multiply by the same ratio.
QSize MediaTestWindow::clientSize() const { return widget_->size() * widget_->devicePixelRatioF(); }

QPoint MediaTestWindow::clientToGlobal(QPoint client) const {
  return widget_->mapToGlobal((QPointF(client) / widget_->devicePixelRatioF()).toPoint());
}

QPoint MediaTestWindow::globalToClient(QPoint global) const {
  return (QPointF(widget_->mapFromGlobal(global)) * widget_->devicePixelRatioF()).toPoint();
}

std::int64_t MediaTestWindow::sendNotify(BookNotification code, const NotifyArg& arg) {
  const auto* clip = arg.object<MediaRendition*>();
  // A stop without a clip is recorded as null, so it still counts as an end. The second list takes
  // any notice that carries a clip.
  if (code == BookNotification::kMediaStop) ended_.push_back(clip ? *clip : nullptr);
  if (clip != nullptr) clipNotices_.emplace_back(code, *clip);
  return 0;
}

void MediaTestWindow::postNotify(BookNotification code, NotifyArg arg) {
  // The zero timer delivers the notice from the event loop, after the caller has returned, and the
  // argument is kept in the lambda until then.
  QTimer::singleShot(0, widget_.get(), [this, code, arg = std::move(arg)] { sendNotify(code, arg); });
}

void settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // Runs at least once, even for 0 milliseconds. Deferred deletions are sent explicitly because
  // processEvents alone does not deliver those posted at this loop level.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (clock.elapsed() < milliseconds);
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the time, so one that already holds succeeds at once, and the
  // result of the last event pass is still seen.
  while (!condition()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

std::string ScreenDocument(const std::vector<ScreenClip>& screens) {
  PdfBuilder pdf;
  // Numbers are reserved first because the objects refer to each other in both directions: the
  // page names its parent, and the tree names the page.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.reserve();
  const int red = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f");
  std::string annots;
  for (const ScreenClip& screen : screens) {
    // The action inside the annotation points back to the annotation, so its number must be known
    // before it is written.
    const int self = pdf.reserve();
    std::string file;
    // Without data the clip refers to a file on disk by its path; with data the bytes are embedded
    // and only the file name is given.
    if (screen.data.empty()) {
      file = "<< /Type /Filespec /F (" + screen.path + ") >>";
    } else {
      const int embedded = pdf.stream("/Type /EmbeddedFile", screen.data);
      file = "<< /Type /Filespec /F (" + screen.fileName + ") /EF << /F " + std::to_string(embedded) + " 0 R >> >>";
    }
    const std::string action = "<< /S /Rendition /OP 0 /AN " + std::to_string(self) +
                               " 0 R /R << /S /MR /C << /S /MCD /CT (" + screen.mimeType + ") /D " + file +
                               " /P << /TF (TEMPACCESS) >> >> /SP << /BE << " + screen.screenParams +
                               " >> >> /P << /BE << " + screen.playParams + " >> >> >> >>";
    pdf.object(self, "<< /Type /Annot /Subtype /Screen /P " + std::to_string(page) + " 0 R /Rect [" + screen.rect +
                         "] /AP << /N " + std::to_string(red) + " 0 R >> " +
                         (screen.event.empty() ? "/A " + action : "/AA << /" + screen.event + " " + action + " >>") +
                         " >>");
    annots += std::to_string(self) + " 0 R ";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                       std::to_string(kScreenPageWidth) + " " + std::to_string(kScreenPageHeight) + "] /Annots [" +
                       annots + "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

MediaRendition clipFor(const QString& path, int kind, int windowType, const QString& documentPath) {
  MediaRendition clip;
  clip.init(nullptr);
  clip.prepared = true;
  clip.kind = kind;
  clip.filePath = path.toStdU16String();
  clip.fileName = QFileInfo(path).fileName().toStdU16String();
  clip.windowType = windowType;
  // An empty argument leaves the document path as init set it.
  if (!documentPath.isEmpty()) clip.documentPath = documentPath.toStdU16String();
  return clip;
}

bool writeWav(const QString& path, int milliseconds) {
  constexpr int kRate = 8000;
  // 300 milliseconds give 8000 * 300 / 1000 = 2400 samples, which is 4800 bytes of data.
  const int samples = kRate * milliseconds / 1000;
  QByteArray data;
  auto put32 = [&data](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&data](std::uint16_t v) {
    data.append(static_cast<char>(v & 0xff));
    data.append(static_cast<char>(v >> 8));
  };
  data.append("RIFF");
  // The size field leaves out its own 8 bytes: a 44-byte header less 8 is 36, plus 4800 bytes of
  // data gives 4836.
  put32(36 + samples * 2);
  data.append("WAVEfmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  data.append("data");
  put32(samples * 2);
  for (int i = 0; i < samples; ++i) {
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate))));
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An empty result means success; otherwise the text says why no clip could be made, for use as a
// skip reason. The clip has 25 frames at 25 per second, so it lasts one second.
std::optional<QString> makeTheoraClip(const QString& path) {
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
  if (launcher.isEmpty()) return QStringLiteral("gst-launch-1.0 is not installed");
  QProcess process;
  process.start(launcher, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=25"),
                           QStringLiteral("pattern=ball"), QStringLiteral("!"),
                           QStringLiteral("video/x-raw,width=160,height=120,framerate=25/1"), QStringLiteral("!"),
                           QStringLiteral("theoraenc"), QStringLiteral("!"), QStringLiteral("oggmux"),
                           QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
  if (!process.waitForFinished(30000) || process.exitCode() != 0 || QFileInfo(path).size() == 0) {
    return QStringLiteral("GStreamer's Theora encoder cannot make a clip here: ") +
           QString::fromLocal8Bit(process.readAllStandardError());
  }
  return std::nullopt;
}

bool answerModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& action) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(20);
  // A modal dialog blocks the action in an event loop of its own, and the timer keeps firing
  // there, which is how the answer gets in.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || answered) return;
    // Set before answering, because the answer may run events and let the timer fire again. Only
    // the first dialog is answered.
    answered = true;
    answer(modal);
  });
  poll.start();
  action();
  poll.stop();
  return answered;
}

QString messageDuring(const std::function<void()>& action, bool* heldTheProgram) {
  QString text;
  bool held = false;
  QTimer poll;
  auto answer = [&] {
    if (!text.isEmpty()) return;
    // All top-level windows are searched, since a box that does not block is never the active
    // modal widget.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(window);
      if (box == nullptr || !box->isVisible()) continue;
      poll.stop();
      text = box->text();
      // Read before the box is closed, together with the text.
      held = box->isModal() || box->windowModality() != Qt::NonModal;
      box->close();
      return;
    }
  };
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, answer);
  poll.start();
  action();
  poll.stop();
  answer();  // a box that does not wait may still be up after the action
  if (heldTheProgram != nullptr) *heldTheProgram = held;
  return text;
}

}  // namespace mediatest
