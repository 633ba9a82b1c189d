// Paging through a book of a thousand pages: every page is rendered as a whole-page image and four tiles and put in
// the book's page cache, its base images in the page-image file cache. The counters show the most either cache held,
// against its budget. The argument 0 pages through without the file cache, for comparison.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "book/core/cache/image_file_cache.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/document/my_pdf.h"

namespace {

constexpr int kPages = 1000;
// 50 << 20 is 52,428,800 bytes, or 50 MiB; the same shift turns the bytes back into MiB for the
// counters.
constexpr std::int64_t kPageCacheBudget = 50 << 20;

// A document of n letter pages that share one content stream: a few filled shapes.
std::string bookOf(int n) {
  std::string pdf = "%PDF-1.4\n";
  // Objects are numbered 1 to n + 3, and slot 0 stands for the free entry that heads the table,
  // hence n + 4 slots.
  std::vector<std::size_t> offsets(static_cast<std::size_t>(n) + 4);
  auto object = [&](int num, const std::string& body) {
    // The offset is taken before the text is appended, so that it points at the object's own
    // number.
    offsets[static_cast<std::size_t>(num)] = pdf.size();
    pdf += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  const std::string content = "0.2 0.4 0.8 rg 72 600 468 120 re f 0.9 0.1 0.1 rg 72 72 200 400 re f\n";
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i, counted from 0, is object i + 4: for 1000 pages the kids run from 4 to 1003.
  for (int i = 0; i < n; ++i) kids += std::to_string(i + 4) + " 0 R ";
  object(2, "<< /Type /Pages /Count " + std::to_string(n) + " /Kids [" + kids + "] >>");
  // The content ends in a newline that Length counts, so endstream can follow it directly.
  object(3, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  for (int i = 0; i < n; ++i) object(i + 4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>");
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(n + 4) + "\n0000000000 65535 f \n";
  for (int i = 1; i < n + 4; ++i) {
    char line[24];
    // An entry must be exactly 20 bytes, since readers find it by multiplying: 10 digits, a space,
    // 5 digits, a space, n, a space and the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[static_cast<std::size_t>(i)]);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(n + 4) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

// The book is written once, before the loop, so its making is not timed; opening it and rendering
// its pages are.
void BM_PagingThroughAThousandPages(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velto-bench-bookcaches";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "book.pdf";
  // The temporary stream closes at the end of this statement, so the whole book is on disk before
  // it is opened.
  std::ofstream(file, std::ios::binary) << bookOf(kPages);

  std::uint64_t peakBytes = 0;
  int peakStored = 0, entryLimit = 0;
  for (auto _ : state) {
    CMyPDF pdf;
    if (state.range(0) == 0) pdf.SetFileCacheLimits(0, 0, -1);
    if (!pdf.Open(QString::fromStdString(folder.string()), QString::fromStdString(file.string()), false)) {
      state.SkipWithError("the book does not open");
      return;
    }
    CPageImageCache pages;
    pages.SetLimits(0, kPageCacheBudget);
    for (int page = 1; page <= kPages; ++page) {
      pages.BeginPaint();
      QImage whole = pdf.RenderPage(false, page, 96, 0, 0, nullptr, 1, nullptr, nullptr);
      pages.Add(std::make_shared<const QImage>(std::move(whole)), QString::asprintf("%06d-0-9600", page));
      for (int tile = 0; tile < 4; ++tile) {
        // Tile 3 starts at 3 % 2 * 408 = 408 and 3 / 2 * 528 = 528; the four together cover 816 x
        // 1056 without overlap.
        const QRect region(tile % 2 * 408, tile / 2 * 528, 408, 528);
        QImage part = pdf.RenderPage(false, page, 192, 0, 0, &region, 1, nullptr, nullptr);
        pages.Add(std::make_shared<const QImage>(std::move(part)),
                  QString::asprintf("B-%06d-0-19200-0-%d", page, tile));
      }
      // Read once a page, after its five images are in.
      peakBytes = std::max(peakBytes, pages.GetBytesInUse());
      // Without a file cache both of its counters stay 0.
      if (const CPageImageFileCache* files = pdf.GetFileCache()) {
        peakStored = std::max(peakStored, files->GetCount());
        entryLimit = files->GetEntryLimit();
      }
    }
  }
  state.counters["page_cache_peak_MiB"] = static_cast<double>(peakBytes) / (1 << 20);
  state.counters["page_cache_budget_MiB"] = static_cast<double>(kPageCacheBudget) / (1 << 20);
  state.counters["file_cache_peak_entries"] = peakStored;
  state.counters["file_cache_entry_limit"] = entryLimit;
  state.SetItemsProcessed(state.iterations() * kPages);
  // The document and its cache live inside the loop, so they are gone before their folder is
  // removed.
  std::filesystem::remove_all(folder);
}

}  // namespace

// A single iteration already renders 5000 images.
BENCHMARK(BM_PagingThroughAThousandPages)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
