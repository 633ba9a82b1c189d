// Reading a crowded page's annotations into objects and shared notes: n notes, each with one reply. Every entry is
// visited a fixed number of times, so the reading should grow in step with n (twice the notes: at most about twice the
// time). Flattening a document of n pages, each with a stamp drawn by an appearance of its own, grows in step with
// n as well: whether another annotation still shows an appearance is counted once, not searched page by page.
// Importing an FDF of n notes, each answered by a reply that the file lists before it, places every reply behind its
// note in one pass, and each record's name is found in the page's names, read once per import.
// Importing n named squares, from FDF and from XFDF, through the book as the user does, into a page that holds them
// (each record replaces its entry) or into an empty one (each adds): twice the squares, about twice the time. A few
// squares updated on a crowded page take time in step with the few.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/stream/mem_stream.h"
#include "shared/opened_book.h"
#include "support/pdf_builder.h"

namespace {

// The document's bytes once its page tree (of the kids given) and catalog are written.
std::string finished(PdfBuilder& pdf, int catalog, int tree, const std::string& kids, int count) {
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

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
  return finished(pdf, catalog, tree, std::to_string(page) + " 0 R", 1);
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
    benchmark::DoNotOptimize(book.Annotations().LoadPageAnnotations(1));
  }
}
BENCHMARK(BM_ReadCrowdedPage)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Times work on the annotation list of a book opened afresh on bytes for every iteration; opening and closing the
// book are not timed. The benchmark stops with failure when work answers false.
template <typename Work>
void timeOnFreshBooks(benchmark::State& state, const std::string& bytes, const char* failure, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = std::make_unique<OpenedBook>("timed.pdf", bytes);
    CPDFAnnotList* list = opened->ok() ? opened->book().GetAnnotList() : nullptr;
    if (!list) {
      state.SkipWithError("cannot open the document");
      return;
    }
    state.ResumeTiming();
    if (!work(*list)) {
      state.SkipWithError(failure);
      return;
    }
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
}

std::string stampedPages(int pages) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const int page = pdf.reserve();
    const int form = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 40 20]", "0 0 1 rg 0 0 40 20 re f");
    const int stamp = pdf.object("<< /Type /Annot /Subtype /Stamp /Rect [20 20 60 40] /AP << /N " +
                                 std::to_string(form) + " 0 R >> >>");
    pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 200 200] /Annots [" +
                         std::to_string(stamp) + " 0 R] >>");
    kids += std::to_string(page) + " 0 R ";
  }
  return finished(pdf, catalog, tree, kids, pages);
}

void BM_FlattenManyPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const std::string bytes = stampedPages(pages);
  GHash<int> subtypes;
  subtypes.add("Stamp", 1);
  timeOnFreshBooks(state, bytes, "flattening failed",
                   [&](CPDFAnnotList& list) { return list.FlattenAll(subtypes) == 1; });
}
BENCHMARK(BM_FlattenManyPages)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// An FDF of notes n0, n1 ... on the first page, each reply r<k> listed before the note n<k> it answers.
std::string repliedNotes(int notes) {
  std::string annots, objects;
  for (int i = 0; i < notes; ++i) {
    const std::string k = std::to_string(i);
    const std::string reply = std::to_string(2 + 2 * i), note = std::to_string(3 + 2 * i);
    annots += reply + " 0 R " + note + " 0 R ";
    objects += reply + " 0 obj\n<</Subtype/Text/Rect[10 10 30 30]/Page 0/NM(r" + k + ")/IRT(n" + k +
               ")/Contents(reply)>>\nendobj\n";
    objects += note + " 0 obj\n<</Subtype/Square/Rect[10 10 30 30]/Page 0/NM(n" + k + ")/C[1 0 0]>>\nendobj\n";
  }
  return "%FDF-1.4\n1 0 obj\n<</FDF<</Annots[" + annots + "]>>/Type/Catalog>>\nendobj\n" + objects +
         "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

void BM_ImportRepliedNotes(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  const std::string bytes = repliedNotes(notes);
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] >>");
  const std::string document = finished(pdf, catalog, tree, std::to_string(page) + " 0 R", 1);
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  FDFDoc fdf(std::make_unique<MemStream>(span, 0, static_cast<std::int64_t>(span.size()), Object()), nullptr);
  if (!fdf.isOk() || !fdf.getAnnots() || fdf.getAnnots()->getLength() != 2 * notes) {
    state.SkipWithError("cannot read the FDF");
    return;
  }
  timeOnFreshBooks(state, document, "the import left records out",
                   [&](CPDFAnnotList& list) { return list.ImportAnnotations(*fdf.getAnnots()) == 2 * notes; });
}
BENCHMARK(BM_ImportRepliedNotes)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

std::string squareRect(int i) {
  const double x = 10 + (i % 50) * 11, y = 10 + (i / 50 % 100) * 7;
  return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 10) + " " + std::to_string(y + 6);
}

// One page holding the squares sq0, sq1 ... (none for 0).
std::string namedSquaresPage(int squares) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int page = pdf.reserve();
  std::string annots;
  for (int i = 0; i < squares; ++i) {
    annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /Square /Rect [" + squareRect(i) + "] /NM (sq" +
                                        std::to_string(i) + ") /C [1 0 0] /Contents (old) >>")) +
              " 0 R ";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  return finished(pdf, catalog, tree, std::to_string(page) + " 0 R", 1);
}

std::string namedSquaresFDF(int squares) {
  std::string annots, objects;
  for (int i = 0; i < squares; ++i) {
    const std::string num = std::to_string(2 + i);
    annots += num + " 0 R ";
    objects += num + " 0 obj\n<</Subtype/Square/Rect[" + squareRect(i) + "]/Page 0/NM(sq" + std::to_string(i) +
               ")/C[0 0 1]/Contents(new)>>\nendobj\n";
  }
  return "%FDF-1.4\n1 0 obj\n<</FDF<</Annots[" + annots + "]>>/Type/Catalog>>\nendobj\n" + objects +
         "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

std::string namedSquaresXFDF(int squares) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>";
  for (int i = 0; i < squares; ++i) {
    std::string rect = squareRect(i);
    std::replace(rect.begin(), rect.end(), ' ', ',');
    text += "<square page=\"0\" rect=\"" + rect + "\" color=\"#0000FF\" name=\"sq" + std::to_string(i) +
            "\"><contents>new</contents></square>";
  }
  return text + "</annots></xfdf>\n";
}

// The file brings squares named squares; the page holds onPage named the same way, the first of them updated.
template <typename Import>
void timeSquaresImport(benchmark::State& state, int squares, int onPage, const std::string& file, const char* name,
                       Import import) {
  const std::string document = namedSquaresPage(onPage);
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(file.data(), static_cast<qint64>(file.size())) != static_cast<qint64>(file.size())) {
    state.SkipWithError("cannot write the exchange file");
    return;
  }
  out.close();
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = std::make_unique<OpenedBook>("squares.pdf", document);
    if (!opened->ok()) {
      state.SkipWithError("cannot open the document");
      return;
    }
    state.ResumeTiming();
    if (import(opened->book(), path) != squares) {
      state.SkipWithError("the import left squares out");
      return;
    }
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
}

// range(0) squares; range(1) 1 when the page holds them already, 0 when it is empty.
template <typename Import>
void timeNamedSquaresImport(benchmark::State& state, const std::string& file, const char* name, Import import) {
  const int squares = static_cast<int>(state.range(0));
  timeSquaresImport(state, squares, state.range(1) != 0 ? squares : 0, file, name, import);
}

void BM_ImportNamedSquaresFDF(benchmark::State& state) {
  timeNamedSquaresImport(
      state, namedSquaresFDF(static_cast<int>(state.range(0))), "squares.fdf",
      [](CPDFBook& book, const QString& path) { return book.Exchange().ImportAnnotationsFDF(path); });
}
BENCHMARK(BM_ImportNamedSquaresFDF)->ArgsProduct({{4000, 20000}, {1, 0}})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportNamedSquaresXFDF(benchmark::State& state) {
  timeNamedSquaresImport(
      state, namedSquaresXFDF(static_cast<int>(state.range(0))), "squares.xfdf",
      [](CPDFBook& book, const QString& path) { return book.Exchange().ImportAnnotationsXFDF(path); });
}
BENCHMARK(BM_ImportNamedSquaresXFDF)
    ->ArgsProduct({{4000, 20000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// range(0) squares updated from XFDF on a page of 20,000: the objects of the others stay as they are, so the time
// follows the squares the file brings rather than the page.
void BM_ImportFewSquaresIntoACrowdedPage(benchmark::State& state) {
  const int squares = static_cast<int>(state.range(0));
  timeSquaresImport(state, squares, 20000, namedSquaresXFDF(squares), "few.xfdf",
                    [](CPDFBook& book, const QString& path) { return book.Exchange().ImportAnnotationsXFDF(path); });
}
BENCHMARK(BM_ImportFewSquaresIntoACrowdedPage)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
