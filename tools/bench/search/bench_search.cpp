// Finding a word that no page holds, so that every page of a 117-page book is searched: the corpus's book when
// ../shared/corpus is beside the worktree, a generated one otherwise. Each page's text is extracted once for the
// quick check and dropped, so a search should cost about what extracting the document's text costs ("probe text"),
// and at most twice that.
#include <benchmark/benchmark.h>

#include <QFile>
#include <memory>
#include <string>

#include "book/core/facade/pdf_book.h"
#include "book/layout/search/text_find_tool.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/pdf_builder.h"

namespace {

constexpr int kPages = 117;
// The corpus lies beside the project's folder, which holds the worktrees one level further down.
const char* const kCorpusBooks[] = {"../shared/corpus/d-GeoTopo-komprimiert.pdf",
                                    "../../shared/corpus/d-GeoTopo-komprimiert.pdf"};

// Pages of running text in lines, about as dense as a printed book's.
std::string generatedBook() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (int page = 1; page <= kPages; ++page) {
    std::string content = "BT /F1 10 Tf 12 TL 72 740 Td\n";
    for (int line = 0; line < 50; ++line) {
      content += "(Page " + std::to_string(page) + " line " + std::to_string(line) +
                 " holds the words of an ordinary paragraph of some book) '\n";
    }
    content += "ET\n";
    const int stream = pdf.stream("", content);
    const int object = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                  " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(stream) +
                                  " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >> >>");
    kids += std::to_string(object) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void BM_FindAbsentWordInBook(benchmark::State& state) {
  booktest::BookSurroundings surroundings;
  QString path;
  for (const char* candidate : kCorpusBooks) {
    if (path.isEmpty() && QFile::exists(candidate)) path = candidate;
  }
  if (path.isEmpty()) {
    path = surroundings.path("book.pdf");
    booktest::writeFile(path, generatedBook());
  }
  FakeBookWindow window;
  FakeBookPrompts prompts;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  if (book->OpenFile(path) == 0) {
    state.SkipWithError("the book does not open");
    return;
  }
  for (auto _ : state) {
    book->FindNext("zzqxabsentzzqx");
    CTextFindTool::WaitAllJobs();
    window.deliverPosted();
  }
  state.counters["pages"] = book->GetPageCount();
  book->StopBackgroundWork();
}
BENCHMARK(BM_FindAbsentWordInBook)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
