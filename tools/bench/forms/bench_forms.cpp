// Reading the field table of a large form: n text fields spread over 200 pages, their widgets without P, so each
// widget's page comes from the one pass over the pages' annotations. Twice the fields: at most about twice the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>

#include "book/forms/fields/form_fields.h"
#include "book/forms/xml/form_xml_doc.h"
#include "book/layout/exchange/book_exchange.h"
#include "engine/core/document/pdf_doc.h"
#include "shared/opened_book.h"
#include "support/pdf_builder.h"

namespace {

constexpr int kPages = 200;

std::string largeForm(int fields) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::vector<int> pages;
  for (int p = 0; p < kPages; ++p) pages.push_back(pdf.reserve());
  std::vector<std::string> annots(kPages);
  std::string list;
  for (int i = 0; i < fields; ++i) {
    const double x = 10 + (i % 10) * 55, y = 10 + (i / 10 % 40) * 19;
    const int field = pdf.object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + std::to_string(i) +
                                 ") /V (value) /Rect [" + std::to_string(x) + " " + std::to_string(y) + " " +
                                 std::to_string(x + 50) + " " + std::to_string(y + 16) + "] >>");
    annots[static_cast<std::size_t>(i % kPages)] += std::to_string(field) + " 0 R ";
    list += std::to_string(field) + " 0 R ";
  }
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    pdf.object(pages[static_cast<std::size_t>(p)], "<< /Type /Page /Parent " + std::to_string(tree) +
                                                       " 0 R /MediaBox [0 0 612 792] /Annots [" +
                                                       annots[static_cast<std::size_t>(p)] + "] >>");
    kids += std::to_string(pages[static_cast<std::size_t>(p)]) + " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
  pdf.object(catalog,
             "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /AcroForm << /Fields [" + list + "] >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

void BM_ReadLargeForm(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  OpenedBook opened("form.pdf", largeForm(fields));
  PDFDoc* doc = opened.book().GetPDFDoc();
  if (!opened.ok() || !doc) {
    state.SkipWithError("cannot open the form");
    return;
  }
  for (auto _ : state) {
    doc->lock();
    const XFormFields tree(doc);
    doc->unlock();
    if (tree.getCount() != fields) state.SkipWithError("fields missing");
    benchmark::DoNotOptimize(tree.getCount());
  }
}
BENCHMARK(BM_ReadLargeForm)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The form data of a large form as XML: every field's value written into an empty form-data document and the text
// made, then read back into the fields. Twice the fields: at most about twice the time.
// The large form of the benchmark's size opened, or null after telling the benchmark why not.
std::unique_ptr<OpenedBook> openLargeForm(benchmark::State& state) {
  auto opened = std::make_unique<OpenedBook>("form.pdf", largeForm(static_cast<int>(state.range(0))));
  if (opened->ok()) return opened;
  state.SkipWithError("cannot open the form");
  return nullptr;
}

void BM_ExportFormDataXML(benchmark::State& state) {
  const std::unique_ptr<OpenedBook> opened = openLargeForm(state);
  if (!opened) return;
  const int fields = static_cast<int>(state.range(0));
  CPDFBook& book = opened->book();
  for (auto _ : state) {
    book.Exchange().WorkingFormData().Close();
    const QString xml = book.Exchange().BuildFormDataXML();
    if (xml.count(QStringLiteral("<field")) != fields) state.SkipWithError("fields missing");
    benchmark::DoNotOptimize(xml.size());
  }
}
BENCHMARK(BM_ExportFormDataXML)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ImportFormDataXML(benchmark::State& state) {
  const std::unique_ptr<OpenedBook> opened = openLargeForm(state);
  if (!opened) return;
  CPDFBook& book = opened->book();
  const QString xml = book.Exchange().BuildFormDataXML().replace(QStringLiteral(">value<"), QStringLiteral(">other<"));
  for (auto _ : state) {
    state.PauseTiming();
    book.Exchange().CloseFormData();
    state.ResumeTiming();
    book.Exchange().ImportFormData(xml);
  }
}
BENCHMARK(BM_ImportFormDataXML)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Form data far larger than the form: n elements merged into the form data the book holds, then copied into its
// second form-data document. range(1) 1: rows of three values under one root, so that every row is a repeated
// sibling of the one before; 0: n distinct names under the root. Twice the elements: about twice the time.
std::string hugeFormData(int elements, bool rows) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<form>";
  xml.reserve(static_cast<std::size_t>(elements) * 24);
  if (rows) {
    for (int i = 0; i < elements / 4; ++i) {
      const std::string k = std::to_string(i);
      xml += "<row><name>n" + k + "</name><qty>" + k + "</qty><note/></row>";
    }
  } else {
    for (int i = 0; i < elements; ++i) xml += "<v" + std::to_string(i) + ">x</v" + std::to_string(i) + ">";
  }
  return xml + "</form>\n";
}

void BM_ImportHugeFormDataXML(benchmark::State& state) {
  OpenedBook opened("form.pdf", largeForm(200));
  if (!opened.ok()) {
    state.SkipWithError("cannot open the form");
    return;
  }
  CPDFBook& book = opened.book();
  const QString xml = QString::fromStdString(hugeFormData(static_cast<int>(state.range(0)), state.range(1) != 0));
  for (auto _ : state) {
    state.PauseTiming();
    book.Exchange().CloseFormData();
    book.Exchange().BuildFormDataXML();
    state.ResumeTiming();
    book.Exchange().ImportFormData(xml);
  }
}
BENCHMARK(BM_ImportHugeFormDataXML)
    ->ArgsProduct({{250000, 1000000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
