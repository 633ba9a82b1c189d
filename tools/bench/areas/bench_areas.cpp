// Erasing a word from a page through the book, as the crop tool does: the page is rewritten, clipped and its
// images blanked. Run with a PDF file and a rectangle on its first page, in points:
//   bench_areas FILE X1 Y1 X2 Y2
// Each run opens the file anew (untimed), so that every erase starts from the page as stored. Compare with
// `probe render FILE --pages 1 --dpi 72`.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <cstdlib>
#include <memory>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/layout/edit/book_page_edits.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"

namespace {

QString gFile;
DRect gArea;

class ErasedBook {
 public:
  ErasedBook() : window_(QSize(800, 600)), book_(CPDFBook::Create(nullptr)) {
    const QString path = surroundings_.path("bench.pdf");
    QFile::remove(path);
    QFile::copy(gFile, path);
    book_->SetPrompts(&prompts_);
    book_->GetView()->SetWindow(&window_);
    book_->AttachView(nullptr, 1);
    ok_ = book_->OpenFile(path) != 0;
  }
  ~ErasedBook() { book_->StopBackgroundWork(); }

  bool ok() const { return ok_; }
  int Erase() {
    const std::vector<DRect> areas = {gArea};
    return book_->PageEdits().ClipPageToRects(1, areas, false);
  }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  bool ok_ = false;
};

void BM_EraseAWord(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<ErasedBook>();
    if (!book->ok()) {
      state.SkipWithError("the document did not open");
      return;
    }
    state.ResumeTiming();
    if (book->Erase() <= 0) {
      state.SkipWithError("the erase failed");
      return;
    }
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EraseAWord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: bench_areas FILE X1 Y1 X2 Y2\n");
    return 2;
  }
  gFile = QString::fromLocal8Bit(argv[1]);
  gArea = {std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5])};
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
