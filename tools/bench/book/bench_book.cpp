// Painting a book's window from cached tiles: a 1920 x 1080 window over one column of pages at 100 %, for a book
// of 10 pages and one of 10,000. Pages are found by bisection, so both should cost the same, well under 5 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

namespace {

constexpr QSize kWindow(1920, 1080);

class PaintedBook {
 public:
  explicit PaintedBook(int pages) : window_(kWindow), book_(CPDFBook::Create(nullptr)) {
    const QString path = surroundings_.path("bench.pdf");
    booktest::writeFile(path, booktest::pagesDocument(pages, 612, 792, {}, {}));
    book_->SetPrompts(&prompts_);
    book_->GetView()->SetWindow(&window_);
    book_->AttachView(nullptr, 1);
    ok_ = book_->OpenFile(path) != 0;
    if (!ok_) return;
    book_->SetViewMode(3);
    book_->SetZoomPercent(100);
    book_->RecalcLayout();
    const int middle = (pages + 1) / 2;
    window_.setScrollPosition({0, book_->GetPageWindowRect(middle).y() + 300});
    book_->Navigation().GoToPage(middle, false);
    // The first paint renders what it shows; the later ones draw from the caches.
    Paint();
    book_->PageDrawing().SetImagesCurrent(true);
    book_->WaitJobs();
    Paint();
    book_->WaitJobs();
  }
  ~PaintedBook() { book_->StopBackgroundWork(); }

  bool ok() const { return ok_; }
  int placeholders() const { return book_->PageDrawing().GetPlaceholderCount(); }

  void Paint() {
    const QRect client(QPoint(0, 0), kWindow);
    book_->Layout().SetVisibleArea(client.translated(window_.scrollPosition()));
    book_->PageDrawing().SetPlaceholderCount(book_->PageDrawing().AreImagesCurrent() ? 1 : 0);
    QPainter painter(&target_);
    book_->PageDrawing().Draw(painter, client);
  }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  QImage target_{kWindow, QImage::Format_RGB32};
  bool ok_ = false;
};

void BM_PaintFromCachedTiles(benchmark::State& state) {
  PaintedBook book(static_cast<int>(state.range(0)));
  if (!book.ok()) {
    state.SkipWithError("the document did not open");
    return;
  }
  for (auto _ : state) book.Paint();
  state.counters["placeholders"] = book.placeholders();
}
BENCHMARK(BM_PaintFromCachedTiles)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
