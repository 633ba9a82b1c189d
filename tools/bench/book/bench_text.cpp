// Working out the reading order of a crowded page: n short lines in four columns, every one its own paragraph, so
// that the pairwise grouping sees n blocks. The analysis should grow no faster than the square of n.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book/layout/text/pdf_text_engine.h"
#include "shared/opened_book.h"
#include "support/pdf_builder.h"

namespace {

std::string crowdedPage(int lines) {
  PdfBuilder pdf;
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string content;
  for (int i = 0; i < lines; ++i) {
    const int column = i % 4, row = i / 4;
    // Alternate sizes keep neighbouring lines from making one paragraph.
    const int size = 5 + (row % 2);
    content += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(20 + column * 150) + " " +
               std::to_string(780 - row * 14) + " Td (line " + std::to_string(i) + " of the page) Tj ET\n";
  }
  const int stream = pdf.stream("", content);
  const int catalog =
      pdf.catalogWithPages(1, "/MediaBox [0 0 612 792] /Contents " + std::to_string(stream) +
                                  " 0 R /Resources << /Font << /F1 " + std::to_string(font) + " 0 R >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void BM_AnalyseCrowdedPage(benchmark::State& state) {
  OpenedBook opened("crowded.pdf", crowdedPage(static_cast<int>(state.range(0))));
  if (!opened.ok() || !opened.book().GetTextEngine()) {
    state.SkipWithError("cannot open the page");
    return;
  }
  CPDFTextEngine& engine = *opened.book().GetTextEngine();
  for (auto _ : state) {
    engine.FlushCache();
    TextPageAccess entry = engine.GetPageEntry(1, true, true);
    benchmark::DoNotOptimize(entry->paragraphs().size());
  }
}
BENCHMARK(BM_AnalyseCrowdedPage)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
