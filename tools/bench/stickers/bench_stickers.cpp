// A frame of sticker animations against a full repaint: 50 animated stickers on one page of a window the size of a
// full-screen display, on the offscreen platform. A frame steps every sticker and presents their areas from the page
// as last painted; a repaint draws the page, the layers and the stickers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "support/pdf_builder.h"

namespace {

// Compares the cost of one animation frame with that of repainting the whole view, on one page
// full of animated stickers. StickerBook generates the PDF; Shown writes it to the temporary
// folder, opens it in a view, lets the view settle and starts the players. Both benchmarks work on
// the single Shown that Window() keeps, so the sticker positions reached by one run carry over
// into the next.
constexpr int kStickers = 50;

std::string StickerBook() {
  PdfBuilder pdf;
  std::string annots;
  for (int k = 0; k < kStickers; ++k) {
    // Ten columns 55 points apart and five rows 140 apart: sticker 23 sits at x 185, y 340. The
    // 30-point squares never overlap at their starting places.
    const double x = 20 + (k % 10) * 55, y = 60 + (k / 10) * 140;
    // Each sticker gets an appearance stream of its own, though all the streams have the same
    // content.
    const int ap = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 30 30]", "0.9 0.2 0.1 rg 0 0 30 30 re f");
    annots +=
        std::to_string(pdf.object("<< /Type /Annot /Subtype /Stamp /Name /Velto_Sticker_Stamp /F 4 /Rect [" +
                                  std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 30) + " " +
                                  std::to_string(y + 30) + "] /AP << /N " + std::to_string(ap) +
                                  " 0 R >> /VELTO_DRAGNDROP.ANIMATION.TYPE 1 /VELTO_DRAGNDROP.ANIMATION.DELAY 100000 "
                                  "/VELTO_DRAGNDROP.ANIMATION.FRAMES 10 /VELTO_DRAGNDROP.ANIMATION.DX1 20 "
                                  "/VELTO_DRAGNDROP.ANIMATION.R1 90 >>")) +
        " 0 R ";
  }
  const int content = pdf.stream("", "0 0 1 rg 0 0 600 800 re f");
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 600 800] " +
                              "/Contents " + std::to_string(content) + " 0 R /Annots [" + annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

struct Shown {
  Shown() {
    // QApplication keeps referring to argc and argv for as long as it lives, so they must outlast
    // this constructor.
    static int argc = 1;
    static char name[] = "bench_stickers";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
      // Qt picks its platform plugin while the application object is being constructed, so the
      // variable has to be set before that.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // Never deleted, so the application still exists when the static Shown destroys its view at
      // program exit.
      new QApplication(argc, argv);
    }
    path = QDir::temp().filePath(QStringLiteral("bench_stickers.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const std::string bytes = StickerBook();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Closing flushes the buffered bytes, which must be on disk before OpenFile reads the path.
    file.close();
    book = CPDFBook::Create(book_type::kReader);
    view = std::make_unique<CSorvikView>();
    view->resize(1920, 1080);
    view->show();
    book->GetView()->SetWindow(view.get());
    book->OpenFile(path);
    view->AttachBook(book.get());
    // Repainting and handling events in turn lets work queued by opening and showing the book run
    // here, not in the first timed iterations.
    for (int k = 0; k < 20; ++k) {
      view->viewport()->repaint();
      QApplication::processEvents();
    }
    for (CStickerAnimationPlayer* player : view->stickers().Players()) player->Start();
    view->viewport()->repaint();
  }
  ~Shown() {
    // The view lets go of the book and background work stops before either object is destroyed;
    // the view then goes while the book is still alive.
    view->AttachBook(nullptr);
    book->StopBackgroundWork();
    view.reset();
    QFile::remove(path);
  }
  QString path;
  std::unique_ptr<CPDFBook> book;
  std::unique_ptr<CSorvikView> view;
};

// Built on the first call, which both benchmarks make ahead of their loops, so the setup is never
// timed.
Shown& Window() {
  static Shown shown;
  return shown;
}

void BM_StickerFrame(benchmark::State& state) {
  Shown& shown = Window();
  CStickerAnimationManager& stickers = shown.view->stickers();
  // Gathered once, so a frame does not pay for it; the players must stay alive throughout the
  // loop.
  const std::vector<CStickerAnimationPlayer*> players = stickers.Players();
  for (auto _ : state) {
    // All stickers move before the one Redraw, so a frame presents them together and not fifty
    // times over. Handling events inside the loop counts any painting that was only queued.
    for (CStickerAnimationPlayer* player : players) player->Step();
    stickers.Redraw();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_StickerFrame)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
  Shown& shown = Window();
  for (auto _ : state) {
    shown.view->viewport()->update();
    // update() merely schedules a paint, while repaint() paints before it returns, which puts the
    // cost inside the iteration.
    shown.view->viewport()->repaint();
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
