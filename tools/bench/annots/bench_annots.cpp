// Reading a crowded page's annotations into objects and shared notes: n notes, each with one reply. Every entry is
// visited a fixed number of times, so the reading should grow in step with n (twice the notes: at most about twice the
// time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book/annots/objects/annot_manager.h"
#include "book/net/notes/talk_client.h"
#include "shared/opened_book.h"
#include "support/pdf_builder.h"

namespace {

std::string crowdedPage(int notes) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.reserve();
  std::string annots;
  for (int i = 0; i < notes; ++i) {
    const double x = 10 + (i % 50) * 11, y = 10 + (i / 50) * 7;
    const std::string rect = "/Rect [" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 10) +
                             " " + std::to_string(y + 6) + "]";
    const int note =
        pdf.object("<< /Type /Annot /Subtype /Square " + rect + " /C [1 0 0] /T (Reviewer) /Contents (note " +
                   std::to_string(i) + ") /M (D:20150301093000+09'00') >>");
    const int reply = pdf.object("<< /Type /Annot /Subtype /Text " + rect + " /IRT " + std::to_string(note) +
                                 " 0 R /T (Other) /Contents (reply) >>");
    annots += std::to_string(note) + " 0 R " + std::to_string(reply) + " 0 R ";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void BM_ReadCrowdedPage(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  OpenedBook opened("crowded.pdf", crowdedPage(notes));
  CPDFBook& book = opened.book();
  if (!opened.ok() || book.GetAnnotManager()->GetCount() != notes) {
    state.SkipWithError("cannot read the page");
    return;
  }
  for (auto _ : state) {
    // Each reading starts from no objects and no notes, as a document just opened does.
    state.PauseTiming();
    book.GetAnnotManager()->RemoveAll();
    if (CTalkClient* client = book.GetTalkClient()) client->Reset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(book.LoadPageAnnotations(1));
  }
}
BENCHMARK(BM_ReadCrowdedPage)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
