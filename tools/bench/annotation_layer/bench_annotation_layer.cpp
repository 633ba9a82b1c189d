// The annotation layer on a crowded page, in the main view at 1920 by 1080 on the offscreen display: a pointer move
// over the page (the layer's hit tests and cursor) and an arrow key that moves a selected annotation, with the
// repaint it asks for. A frame of a 60 Hz screen is the yardstick: each should stay well under 16 ms with 1,000
// annotations on the page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/page_view/sorvik_view.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/pdf_builder.h"

namespace {

// The catalog and tree numbers are reserved first because the page must name its parent before the
// tree, which lists the page, can be written. With 40 squares to a row, 1,000 of them make 25 rows
// and stay inside the 612 by 792 media box; from the 28th row on (i = 1080) they would start above
// y = 792.
std::string crowdedPage(int count) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string annots;
  for (int i = 0; i < count; ++i) {
    // The integer division picks the row: i = 999 falls in column 39, row 24, so x = 566 and y =
    // 740.
    const double x = 20 + (i % 40) * 14, y = 20 + (i / 40) * 30;
    annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) + " " +
                                        std::to_string(y) + " " + std::to_string(x + 10) + " " +
                                        std::to_string(y + 10) + "] /C [1 0 0] /IC [1 1 0.8] >>")) +
              " 0 R ";
  }
  const int content = pdf.stream("", "");
  const int page =
      pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                 std::to_string(content) + " 0 R /Annots [" + annots + "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// The main view on the crowded page, one annotation selected.
class CrowdedView {
 public:
  explicit CrowdedView(int count) : book_(CPDFBook::Create(nullptr)) {
    const QString path = surroundings_.path("crowded.pdf");
    booktest::writeFile(path, crowdedPage(count));
    book_->SetPrompts(&prompts_);
    view_ = std::make_unique<CSorvikView>();
    view_->resize(1920, 1080);
    view_->show();
    book_->GetView()->SetWindow(view_.get());
    book_->OpenFile(path);
    view_->AttachBook(book_.get());
    // Lets the events queued by showing the view and attaching the book run before the layer is
    // looked up.
    QApplication::processEvents();
    layer_ = static_cast<CLayerAnnotation*>(view_->findLayer(CLayerAnnotation::kName));
    CVeltoAnnotManager* manager = book_->GetAnnotManager();
    // When the layer is missing or no annotation loaded, nothing is selected and ok() answers
    // false, which the benchmarks check before timing.
    if (layer_ != nullptr && manager->GetCount() > 0) layer_->SelectAnnotation(manager->GetAt(count / 2), false);
    // Paints at once, so the first full paint falls outside the timed loop.
    view_->widget()->repaint();
  }
  // The view lets go of the book while both still exist; the members are destroyed only after this
  // body.
  ~CrowdedView() {
    view_->AttachBook(nullptr);
    book_->StopBackgroundWork();
  }

  QWidget* port() { return view_->widget(); }
  bool ok() const { return layer_ != nullptr && layer_->GetSelectedCount() == 1; }

 private:
  // Members are destroyed in reverse order: the view goes before the book, and the book before the
  // prompts it was given a pointer to.
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<CSorvikView> view_;
  CLayerAnnotation* layer_ = nullptr;
};

void BM_PointerMove(benchmark::State& state) {
  CrowdedView view(static_cast<int>(state.range(0)));
  // No return is needed: after SkipWithError the loop below runs no iterations.
  if (!view.ok()) state.SkipWithError("the page did not open with its annotations");
  int step = 0;
  for (auto _ : state) {
    ++step;
    // The point moves on every step, x within 300 to 899 and y within 300 to 699, and the path
    // repeats after 1,200 steps. Step 400 gives (700, 300).
    const QPointF at(300 + step % 600, 300 + step % 400);
    QMouseEvent move(QEvent::MouseMove, at, view.port()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.port(), &move);
  }
}
BENCHMARK(BM_PointerMove)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ArrowKeyAndRepaint(benchmark::State& state) {
  CrowdedView view(static_cast<int>(state.range(0)));
  if (!view.ok()) state.SkipWithError("the page did not open with its annotations");
  int step = 0;
  for (auto _ : state) {
    // Right and left alternate, so the selected annotation goes back and forth instead of drifting
    // across the page as iterations add up.
    const int key = (step++ % 2) == 0 ? Qt::Key_Right : Qt::Key_Left;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view.port(), &press);
    // repaint() paints before it returns. An update() requested by the key handler would only
    // queue a paint event, and this loop never processes the queue.
    view.port()->repaint();
  }
}
BENCHMARK(BM_ArrowKeyAndRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, which is when Qt picks its platform plugin. A
  // value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
