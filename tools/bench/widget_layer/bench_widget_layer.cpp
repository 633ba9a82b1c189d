// The field highlights of a page with 500 text fields, as the widget layer paints them over the page: the whole
// window, and the area of one field, as a caret's or a field's repaint asks for it, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "app/view/page_view/sorvik_view.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/core/facade/pdf_book.h"
#include "support/pdf_builder.h"

namespace {

// Times the widget layer's Draw on a page of 500 text fields, with the painter clipped either to
// the whole picture or to a small square. FieldBook generates the form, and Shown opens it in a
// view, finds the layer, asks for the highlight and prepares an image of the widget's size.
// Highlights then paints the layer straight into that image, so the timed loop involves neither
// the page's own painting nor the event queue. Both runs share one Shown, created on first use.
constexpr int kColumns = 20;
constexpr int kRows = 25;

// One page of 600 by 800 points with a grid of small text fields.
std::string FieldBook() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  std::string annots;
  for (int k = 0; k < kColumns * kRows; ++k) {
    // Field 47 lands at x 213, y 72. The 26-point squares leave gaps of 3 and 5 points, and the
    // last one ends at 587 by 780, inside the page.
    const int x = 10 + (k % kColumns) * 29, y = 10 + (k / kColumns) * 31;
    // Every tenth field is required, so that both tints are drawn.
    annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" + std::to_string(k) +
                                        ") /Ff " + std::to_string(k % 10 == 0 ? 2 : 0) + " /P " + std::to_string(page) +
                                        " 0 R /F 4 /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                                        std::to_string(x + 26) + " " + std::to_string(y + 26) + "] >>")) +
              " 0 R ";
  }
  const int content = pdf.stream("", "0.9 g 0 0 600 800 re f");
  // Written after the loop, since /Annots needs every widget's number; the widgets could already
  // name the page through its reserved one.
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 600 800] /Contents " +
                       std::to_string(content) + " 0 R /Annots [" + annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /AcroForm << /Fields [" + annots +
                          "] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

struct Shown {
  Shown() {
    static int argc = 1;
    static char name[] = "bench_widget_layer";
    static char* argv[] = {name, nullptr};
    // A process can hold just one application object, so an existing one is used as it is.
    if (!QApplication::instance()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
    path = QDir::temp().filePath(QStringLiteral("bench_widget_layer.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const std::string bytes = FieldBook();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    book = CPDFBook::Create(nullptr);
    view = std::make_unique<CSorvikView>();
    view->resize(1000, 1100);
    view->show();
    book->GetView()->SetWindow(view.get());
    book->OpenFile(path);
    view->AttachBook(book.get());
    // The zoom is set before the settling rounds and before the picture is made, because the
    // picture takes its size from the widget as it then stands.
    view->ApplyZoom(100);
    for (int k = 0; k < 5; ++k) {
      view->viewport()->repaint();
      QApplication::processEvents();
    }
    // Stays null when the view has no such layer or it is of another type, which Highlights checks
    // before use. The view must outlive this plain pointer.
    layer = dynamic_cast<CLayerWidget*>(view->findLayer(CLayerWidget::kName));
    view->sendNotify(BookNotification::kFieldHighlight, 1);
    picture = QImage(view->widget()->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. It is filled once only, so later iterations paint over
    // earlier highlights and the loop times no clearing.
    picture.fill(Qt::white);
  }
  ~Shown() {
    view->AttachBook(nullptr);
    book->StopBackgroundWork();
    // Destroyed here by hand, while the book that was its partner still exists; the layer pointer
    // must not be used after this.
    view.reset();
    QFile::remove(path);
  }
  QString path;
  std::unique_ptr<CPDFBook> book;
  std::unique_ptr<CSorvikView> view;
  CLayerWidget* layer = nullptr;
  QImage picture;
};

Shown& Window() {
  static Shown shown;
  return shown;
}

void Highlights(benchmark::State& state, QRect clip) {
  Shown& shown = Window();
  // With the highlight off, the run would time a Draw that leaves out the work in question, so it
  // reports an error instead.
  if (shown.layer == nullptr || !shown.layer->HighlightOn()) {
    state.SkipWithError("no widget layer with its highlight on");
    return;
  }
  // An empty rectangle stands for the whole picture, which is how the whole_window run passes
  // QRect().
  if (clip.isEmpty()) clip = shown.picture.rect();
  for (auto _ : state) {
    // A new painter each time starts from a clean state and ends with the iteration, since an
    // image can have only one active painter. Its setup is part of the measured time in both runs.
    QPainter painter(&shown.picture);
    painter.setClipRect(clip);
    shown.layer->Draw(painter);
  }
}
BENCHMARK_CAPTURE(Highlights, whole_window, QRect())->Unit(benchmark::kMicrosecond);
// The clip is 40 by 40 picture pixels, and it is all that sets this run apart from the one above.
BENCHMARK_CAPTURE(Highlights, one_field, QRect(200, 200, 40, 40))->Unit(benchmark::kMicrosecond);

}  // namespace
