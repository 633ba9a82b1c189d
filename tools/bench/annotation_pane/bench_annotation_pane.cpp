// Filling the annotation pane's tree from a document's annotations: the time should grow in proportion to their
// number (a sort and one pass), so that a document with thousands of annotations lists them at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "app/shell/panes/annotations/annotation_view_ex.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/pdf_builder.h"

namespace {

// Sets both how the annotations are split into pages and how the grid restarts on each page.
constexpr int kPerPage = 100;
const char* const kAuthors[] = {"Kim", "Lee", "Park", "Choi", "Jung"};

// count squares, a hundred a page, by five authors over several days.
std::string annotatedPages(int count) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int content = pdf.stream("", "");
  std::string kids;
  // Rounds up so that a partly filled last page is counted: 250 annotations give (250 + 99) / 100
  // = 3 pages, the last holding 50.
  const int pages = (count + kPerPage - 1) / kPerPage;
  for (int p = 0; p < pages; ++p) {
    std::string annots;
    for (int i = p * kPerPage; i < std::min(count, (p + 1) * kPerPage); ++i) {
      // Twenty columns and five rows per page. The remainder is taken before the division, so i =
      // 137 is the 37th on its page counting from 0: column 17, row 1, x = 445, y = 50.
      const double x = 20 + (i % 20) * 25, y = 20 + (i % kPerPage / 20) * 30;
      // Days run from 10 to 16, so they always have the two digits the date string needs. Five
      // authors and seven days share no factor, so an author and day pair returns only after 35
      // annotations.
      const std::string day = std::to_string(10 + i % 7);
      annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(x) + " " +
                                          std::to_string(y) + " " + std::to_string(x + 10) + " " +
                                          std::to_string(y + 10) + "] /C [1 0 0] /T (" + kAuthors[i % 5] +
                                          ") /CreationDate (D:202401" + day + "120000Z) >>")) +
                " 0 R ";
    }
    // Every page refers to the one empty content stream, so pages differ only in their
    // annotations.
    kids += std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                      " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) +
                                      " 0 R /Annots [" + annots + "] >>")) +
            " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// Owns a book opened on a generated file, with its annotations loaded before the constructor
// returns, so that neither step is timed. The book is declared last and so destroyed first, while
// the prompts it points to still exist.
class AnnotatedBook {
 public:
  explicit AnnotatedBook(int count) : book_(CPDFBook::Create(nullptr)) {
    const QString path = surroundings_.path("annotated.pdf");
    booktest::writeFile(path, annotatedPages(count));
    book_->SetPrompts(&prompts_);
    book_->OpenFile(path);
    book_->Annotations().LoadPageAnnotations(0);
  }
  ~AnnotatedBook() { book_->StopBackgroundWork(); }
  CPDFBook& book() { return *book_; }
  int count() const { return book_->GetAnnotManager()->GetCount(); }

 private:
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
};

// Shared body of both benchmarks, which differ only in the sort command. The book is opened, the
// sort chosen and the empty pane shown before timing starts. The pane is declared after the book
// and is therefore destroyed before it.
void fillPane(benchmark::State& state, int sortCommand) {
  AnnotatedBook annotated(static_cast<int>(state.range(0)));
  velto::app::CAnnotationViewEx pane;
  pane.Create();
  pane.OnSort(sortCommand);
  pane.resize(300, 800);
  pane.show();
  QApplication::processEvents();
  // Guards the measurement: a partly loaded document would be timed as if it held the full number.
  if (annotated.count() != state.range(0)) state.SkipWithError("the annotations did not load");
  for (auto _ : state) {
    pane.SetBookView(&annotated.book());
    // Kept inside the timed loop so that work the pane posts to the event queue counts towards the
    // filling.
    QApplication::processEvents();
  }
  pane.SetBookView(nullptr);
  // Supplies the n for the linear fit that Complexity(oN) asks for; each run reports its own
  // argument.
  state.SetComplexityN(state.range(0));
}
void BM_FillByPage(benchmark::State& state) { fillPane(state, velto::app::annotation_pane_command::kSortByPage); }
// Authors' labels are compared as strings.
void BM_FillByAuthor(benchmark::State& state) { fillPane(state, velto::app::annotation_pane_command::kSortByAuthor); }
// Three sizes give the fit something to work with; they make documents of 10, 20 and 50 pages.
BENCHMARK(BM_FillByPage)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FillByAuthor)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Widgets need a QApplication, so it is built before any benchmark creates the pane, and it
  // outlives them all.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
