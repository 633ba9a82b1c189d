// The widget layer's field highlights over a page of 500 form fields, as one paint of the main view draws them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "app/view/page_view/sorvik_view.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/core/facade/pdf_book.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/pdf_builder.h"

namespace {

// pageOfWidgets lays the fields out in rows of ten, so the 50 rows follow from this count, which
// also sets the item count of one paint.
constexpr int kWidgets = 500;

// One page of text fields in 10 columns and 50 rows.
std::string pageOfWidgets() {
  // The catalog, tree and page numbers are reserved first because each field's /P names the page,
  // which can be written only once the list of fields is known.
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.reserve();
  std::string list;
  for (int i = 0; i < kWidgets; ++i) {
    // i / 10 is integer division and gives the row. Field 499 is in column 9 and row 49, at x =
    // 550 and y = 745, and its Rect ends at 605 and 757, still inside the 612 by 792 page.
    const double x = 10 + (i % 10) * 60, y = 10 + (i / 10) * 15;
    // /Ff 2 is the PDF flag for a required field. Fields 0, 7, 14 and so on up to 497 carry it, 72
    // of the 500.
    const int field =
        pdf.object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + std::to_string(i) + ") /Ff " +
                   (i % 7 == 0 ? "2" : "0") + " /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 55) + " " + std::to_string(y + 12) + "] /P " + std::to_string(page) + " 0 R >>");
    // The same references serve as the page's /Annots and the form's /Fields.
    list += std::to_string(field) + " 0 R ";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Annots [" + list +
                       "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog,
             "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /AcroForm << /Fields [" + list + "] >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void BM_HighlightPageOf500Widgets(benchmark::State& state) {
  // Declared ahead of the book, so that the prompts it is given by pointer are destroyed after it.
  booktest::BookSurroundings surroundings;
  FakeBookPrompts prompts;
  const QString path = surroundings.path("widgets.pdf");
  if (!booktest::writeFile(path, pageOfWidgets())) return state.SkipWithError("cannot write the document");
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  auto view = std::make_unique<CSorvikView>();
  view->resize(1000, 1100);
  view->show();
  book->GetView()->SetWindow(view.get());
  if (book->OpenFile(path) == 0) return state.SkipWithError("cannot open the document");
  view->AttachBook(book.get());
  // Handles the events pending from showing the view and attaching the book, so that they stay out
  // of the timed loop.
  QApplication::processEvents();
  auto* layer = dynamic_cast<CLayerWidget*>(view->findLayer(CLayerWidget::kName));
  if (!layer) return state.SkipWithError("no widget layer");
  layer->ToggleHighlight();
  QImage target(view->clientSize(), QImage::Format_RGB32);
  target.fill(Qt::white);
  // The image is reused from paint to paint, while the painter is made and ended in each pass and
  // so counts in the time.
  for (auto _ : state) {
    QPainter painter(&target);
    layer->Draw(painter);
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
  // The view is declared after the book and destroyed before it, so the two are parted here while
  // both still exist.
  view->AttachBook(nullptr);
  book->StopBackgroundWork();
}
BENCHMARK(BM_HighlightPageOf500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed. A platform
  // already named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
