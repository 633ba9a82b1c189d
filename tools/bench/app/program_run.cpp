#include "program_run.h"

#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/shell/document/sorvik_doc.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/sorvik_app.h"
#include "app/view/commands/view_commands.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/tile_grid.h"
#include "book/layout/geometry/layout_geometry.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"

namespace appbench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Why a run gives no figure, for the log; the answer is the run's exit status.
int failure(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

void report(const char* name, double value) {
  std::printf("%s %.1f\n", name, value);
  std::fflush(stdout);
}

double residentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return -1;
}

// What the program holds of the heap, whatever the allocator keeps mapped beside it: live blocks in every arena
// and the large blocks mapped on their own.
double heapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// How many of the libraries that play sound, video and web pages the process holds.
int mediaLibrariesLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  const QByteArray mapped = maps.readAll();
  int loaded = 0;
  for (const char* library :
       {"libQt6Multimedia", "libQt6WebEngine", "libgst", "libvelto_media_player", "libvelto_html_player"})
    if (mapped.contains(library)) ++loaded;
  return loaded;
}

double processorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Whether the window shows the page in full from images at the current zoom: its whole image, or every one of its
// tiles that meets the window. A paint may draw a stand-in without counting it (the first one fills a tile white
// when its render failed), so the images themselves are looked up.
bool pageDrawnInFull(CPDFBook& book, QSize client, QPoint scroll, int page) {
  if (page < 1 || page > book.GetPageCount()) return false;
  const QRect window(QPoint(0, 0), client);
  const QRect pageRect = book.GetPageWindowRect(page).translated(-scroll);
  if (!RectsMeet(pageRect, window)) return true;
  if (book.IsWholePageImage() && book.PageImages().FitsPageImageBudget(page, 0))
    return book.PageImages().LookupPageImage(page) != nullptr;
  const int quarterTurns = book.GetMyPDF() ? book.GetMyPDF()->GetViewRotation() / 90 % 4 : 0;
  const ViewPreferences& prefs = ViewPreferences::instance();
  for (const PageTile& tile : SplitPageIntoTiles(pageRect, quarterTurns, prefs.tileWidth, prefs.tileHeight)) {
    if (!RectsMeet(tile.device, window)) continue;
    if (!book.PageImages().LookupRegionImage(page, EdgeRect(tile.x1, tile.y1, tile.x2, tile.y2))) return false;
  }
  return true;
}

// Times every paint of one widget, from the outside: the paint event's whole delivery.
class MeasuredApplication : public QApplication {
 public:
  MeasuredApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QApplication::setApplicationName(QStringLiteral("velto-player"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
  }

  QObject* watched = nullptr;
  std::function<void(double)> afterPaint;

  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver != watched || event->type() != QEvent::Paint || !afterPaint)
      return QApplication::notify(receiver, event);
    const auto start = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    afterPaint(msSince(start));
    return handled;
  }
};

// The longest time between two turns of the event loop, from a timer that wants to run every millisecond: since
// the start, and since the current phase began.
class LoopGaps {
 public:
  LoopGaps() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
      longest_ = std::max(longest_, gap);
      longestInPhase_ = std::max(longestInPhase_, gap);
      last_ = now;
    });
  }
  void start() {
    longest_ = longestInPhase_ = 0;
    last_ = Clock::now();
    timer_.start();
  }
  void startPhase() { longestInPhase_ = 0; }
  double longest() const { return longest_; }
  double longestInPhase() const { return longestInPhase_; }

 private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
  double longestInPhase_ = 0;
};

// Runs the event loop for the time given, or until quit() is called on the loop.
void runLoop(QEventLoop& loop, int ms) {
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The program started on one file, as main() starts it, with its view's paints counted.
class Program {
 public:
  Program(int& argc, char** argv, const QString& file) : application_(argc, argv), app_(QStringList{file}) {}
  ~Program() { app_.ExitInstance(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool start() {
    if (app_.InitInstance() != CSorvikApp::StartResult::kRun || !app_.MainWindow()) return false;
    view_ = app_.MainWindow()->findChild<CSorvikView*>();
    if (!view_) return false;
    watch(*view_);
    application_.afterPaint = [this](double ms) { painted(ms); };
    return true;
  }

  // The page window whose full paints count: the view, or the full-screen window.
  void watch(PageWindowBase& window) {
    shown_ = &window;
    application_.watched = window.viewport();
  }

  // Runs the event loop until the view has painted in full; false when that took longer than the time given.
  bool waitFullPaint(int timeoutMs = 20000) {
    const int before = fullPaints_;
    QEventLoop loop;
    waiting_ = &loop;
    runLoop(loop, timeoutMs);
    waiting_ = nullptr;
    return fullPaints_ != before;
  }

  void idle(int ms) {
    QEventLoop loop;
    runLoop(loop, ms);
  }

  // Runs the step every interval until it returns false.
  void drive(int intervalMs, const std::function<bool()>& step) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!step()) loop.quit();
    });
    timer.start(intervalMs);
    loop.exec();
  }

  void wheel(int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at = QRectF(view_->viewport()->rect()).center();
    QWheelEvent event(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view_->viewport(), &event);
  }

  void resetPaintFigures() {
    paints_ = slow_ = 0;
    worst_ = 0;
  }
  void reportPaintFigures(const char* phase) const {
    const std::string prefix = std::string(phase) + "_";
    report((prefix + "paints").c_str(), paints_);
    report((prefix + "slow").c_str(), slow_);
    report((prefix + "worst").c_str(), worst_);
  }

  CSorvikApp& app() { return app_; }
  CSorvikView& view() { return *view_; }
  CPDFBook& book() { return app_.Document()->Book(); }
  QWidget& window() { return *app_.MainWindow(); }

 private:
  void painted(double ms) {
    ++paints_;
    if (ms >= 16.0) ++slow_;
    worst_ = std::max(worst_, ms);
    if (!view_->hasOpenBook()) return;
    const BookPageDrawing& drawing = book().PageDrawing();
    // Two or more stand-ins counted means a page was drawn without its image.
    if (!drawing.AreImagesCurrent() || drawing.GetPlaceholderCount() >= 2) return;
    // The full-screen window's first paint renders what it shows there and then, keeping no image of it.
    const bool renderedInPaint = shown_ != view_ && drawing.GetPlaceholderCount() == 0;
    if (!renderedInPaint &&
        !pageDrawnInFull(book(), shown_->clientSize(), shown_->scrollPosition(), book().Navigation().CurrentPage()))
      return;
    ++fullPaints_;
    if (waiting_) waiting_->quit();
  }

  MeasuredApplication application_;
  CSorvikApp app_;
  CSorvikView* view_ = nullptr;
  PageWindowBase* shown_ = nullptr;
  QEventLoop* waiting_ = nullptr;
  int fullPaints_ = 0;
  int paints_ = 0;
  int slow_ = 0;
  double worst_ = 0;
};

// The resident size, and the heap in use: the first also counts the pages that the allocator keeps in the arenas of
// the worker threads, which grow and shrink with how the jobs fell on them; only the second is what we hold.
void reportMemory(const std::string& when) {
  report(("rss_" + when).c_str(), residentMiB());
  report(("heap_" + when).c_str(), heapInUseMiB());
}

constexpr int kFullScreenPage = 5;
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;

}  // namespace

int runEmptyWindow(int argc, char** argv) {
  MeasuredApplication application(argc, argv);
  QMainWindow window;
  application.watched = &window;
  application.afterPaint = [&](double) {
    report("shown", 0);
    application.afterPaint = nullptr;
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
  };
  window.show();
  return QApplication::exec();
}

int runStart(int argc, char** argv, const QString& file) {
  Program program(argc, argv, file);
  if (!program.start() || !program.waitFullPaint()) return 1;
  report("painted", 0);
  report("media_libraries", mediaLibrariesLoaded());
  return 0;
}

int runScroll(int argc, char** argv, const QString& file) {
  Program program(argc, argv, file);
  if (!program.start() || !program.waitFullPaint()) return 1;
  program.window().showNormal();
  program.window().resize(kFrameWidth, kFrameHeight);
  program.view().executeCommand(view_command::kOneColumn);
  program.waitFullPaint();
  LoopGaps gaps;
  gaps.start();
  program.resetPaintFigures();
  CPDFBook& book = program.book();
  // Down through the document as a fast wheel turns, four notches a frame, then back to the top.
  const auto scrollDownAndUp = [&program] {
    constexpr int kNotches = 4;
    constexpr int kScrollLimitMs = 20000;
    for (const int direction : {-1, 1}) {
      QElapsedTimer elapsed;
      elapsed.start();
      QPoint last(-1, -1);
      int still = 0;
      program.drive(16, [&] {
        program.wheel(direction * kNotches * 120, Qt::NoModifier);
        const QPoint now = program.view().scrollPosition();
        still = now == last ? still + 1 : 0;
        last = now;
        return still < 10 && elapsed.elapsed() < kScrollLimitMs;
      });
    }
  };
  scrollDownAndUp();
  report("pages", book.GetPageCount());
  program.reportPaintFigures("scroll");
  report("scroll_gap", gaps.longestInPhase());
  // The pages' annotations are read on a worker as the pages first show, so the first pass may draw some pages
  // before theirs arrive; the second runs once every page's are read, so each of its paints draws them all.
  const CVeltoAnnotManager* annotations = book.GetAnnotManager();
  const auto everyPageRead = [&] {
    for (int page = 1; page <= book.GetPageCount(); ++page)
      if (!annotations || !annotations->HasReadPage(page)) return false;
    return true;
  };
  gaps.startPhase();
  for (int waited = 0; waited < 10000 && !everyPageRead(); waited += 50) program.idle(50);
  report("annotations", annotations ? annotations->GetCount() : 0);
  report("read_gap", gaps.longestInPhase());
  program.resetPaintFigures();
  gaps.startPhase();
  scrollDownAndUp();
  program.reportPaintFigures("rescroll");
  report("rescroll_gap", gaps.longestInPhase());
  program.resetPaintFigures();
  gaps.startPhase();
  // Zooming in and out again with Ctrl and the wheel, a notch every tenth of a second.
  for (const int direction : {1, -1}) {
    int notches = 0;
    program.drive(100, [&] {
      program.wheel(direction * 120, Qt::ControlModifier);
      return ++notches < 12;
    });
  }
  program.idle(1000);
  program.reportPaintFigures("zoom");
  report("zoom_gap", gaps.longestInPhase());
  report("gap", gaps.longest());
  return 0;
}

int runPaging(int argc, char** argv, const QString& file, int pages) {
  Program program(argc, argv, file);
  if (!program.start() || !program.waitFullPaint()) return 1;
  int turned = 0;
  while (turned < pages && program.book().Navigation().CanGoNext()) {
    program.view().executeCommand(view_command::kNextPage);
    if (!program.waitFullPaint()) break;
    ++turned;
  }
  report("turned", turned);
  report("rss", residentMiB());
  // What is queued after the last page settles first.
  program.idle(1000);
  const double before = processorMs();
  constexpr int kIdleMs = 3000;
  program.idle(kIdleMs);
  report("idle", processorMs() - before);
  return 0;
}

int runReopen(int argc, char** argv, const QString& file, int cycles) {
  Program program(argc, argv, file);
  if (!program.start() || !program.waitFullPaint()) return 1;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    program.app().Document()->Commands().runCommand(shell_command::kFileClose);
    program.idle(0);
    if (!program.app().OpenDocumentFile(file) || !program.waitFullPaint()) return 1;
    // The neighbours' images are still being drawn when the page shows; they are let finish before measuring.
    const auto measure = [&](const std::string& when) {
      program.idle(250);
      reportMemory(when);
    };
    if (cycle == cycles / 10) measure("early");
    if (cycle == cycles / 2) measure("half");
    if (cycle == cycles) measure("late");
  }
  return 0;
}

int runFullScreen(int argc, char** argv, const QString& file) {
  Program program(argc, argv, file);
  if (!program.start() || !program.waitFullPaint()) return failure("no first paint");
  const QSize screen = program.window().screen()->size();
  program.book().Navigation().TurnToPage(kFullScreenPage);
  program.window().showNormal();
  program.window().resize(screen * 3 / 4);
  if (!program.waitFullPaint()) return failure("no paint at three quarters of the screen");
  // The yardstick: the main window grows to the screen's size, and the view lays the page out again and paints it.
  QElapsedTimer relayout;
  relayout.start();
  program.window().resize(screen);
  if (!program.waitFullPaint()) return failure("no paint at the screen's size");
  report("relayout", static_cast<double>(relayout.nsecsElapsed()) / 1e6);
  QElapsedTimer fullScreen;
  fullScreen.start();
  program.view().executeCommand(view_command::kFullScreen);
  CFullScreenFrame* frame = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* candidate = dynamic_cast<CFullScreenFrame*>(window)) frame = candidate;
  if (!frame) return failure("no full-screen window");
  if (program.book().Navigation().CurrentPage() != kFullScreenPage)
    return failure("full screen shows page " + std::to_string(program.book().Navigation().CurrentPage()));
  program.watch(frame->pageWindow());
  if (!program.waitFullPaint()) return failure("no full paint in full screen");
  report("fullscreen", static_cast<double>(fullScreen.nsecsElapsed()) / 1e6);
  return 0;
}

}  // namespace appbench
