// Document JavaScript over a large form: registering a document of n text fields with the script host, and one
// calculation that sums every field by name.
#include <benchmark/benchmark.h>

#include <QFile>
#include <string>

#include "book/forms/script/script_engine.h"
#include "shared/opened_book.h"
#include "support/pdf_builder.h"

namespace {

// Times two uses of the script host on a generated one-page form: registering and unregistering
// the document, and running a calculation event that sums its number fields into the field
// "total". largeForm writes the PDF and OpenedBook opens it. Both benchmarks start the script
// engine before the book is opened and shut it down after the loop, so neither step is timed.
std::string largeForm(int count) {
  PdfBuilder pdf;
  // The numbers are reserved first because the objects refer to one another: each widget names its
  // page, which is written only when all the widget numbers are known.
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve();
  std::string annots;
  for (int i = 0; i < count; ++i) {
    // Fills columns of 70 from the bottom up: field 75 lands at x 30, y 60. With 2000 fields the
    // last column ends at x 588, still inside the 612-point page.
    const int y = 10 + (i % 70) * 10, x = 10 + (i / 70) * 20;
    // The value is the last digit of the index, so 2000 fields add up to 9000.
    const int widget =
        pdf.object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (n" + std::to_string(i) + ") /V (" +
                   std::to_string(i % 10) + ") /P " + std::to_string(page) + " 0 R /Rect [" + std::to_string(x) + " " +
                   std::to_string(y) + " " + std::to_string(x + 18) + " " + std::to_string(y + 8) + "] >>");
    annots += std::to_string(widget) + " 0 R ";
  }
  const int total = pdf.object("<< /Type /Annot /Subtype /Widget /FT /Tx /T (total) /P " + std::to_string(page) +
                               " 0 R /Rect [0 0 10 10] >>");
  annots += std::to_string(total) + " 0 R";
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // The widgets are also the form's fields, so the list that served as /Annots serves as /Fields.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /AcroForm << /Fields [" + annots +
                          "] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

QString startupScript() {
  QFile file(QStringLiteral(VELTO_SOURCE_DIR "/resources/data/startup_script.js"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void BM_RegisterForm(benchmark::State& state) {
  InitScriptEngine(startupScript());
  OpenedBook opened("form.pdf", largeForm(static_cast<int>(state.range(0))));
  // After SkipWithError the loop runs no iteration, so the shutdown below is still reached.
  if (!opened.ok()) state.SkipWithError("cannot open the form");
  for (auto _ : state) {
    RegisterScriptDocument(&opened.book(), "bench");
    // Frees the name "bench" again, so that each iteration registers the document afresh.
    UnregisterScriptDocument("bench");
  }
  ShutdownScriptEngine();
}
BENCHMARK(BM_RegisterForm)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CalculateOverAllFields(benchmark::State& state) {
  InitScriptEngine(startupScript());
  const int count = static_cast<int>(state.range(0));
  OpenedBook opened("form.pdf", largeForm(count));
  const QString id = opened.book().GetScriptDocumentId();
  // The list of names is built inside the script, so each timed run pays for that loop as well as
  // for the sum.
  const QString script =
      QStringLiteral(
          "var names = []; for (var i = 0; i < %1; i++) names.push('n' + i); AFSimple_Calculate('SUM', names);")
          .arg(count);
  const QString source = QStringLiteral("n0"), target = QStringLiteral("total"), key = QStringLiteral("C");
  for (auto _ : state) {
    if (!BeginDocumentScript(id)) {
      state.SkipWithError("the document is not registered");
      // SkipWithError does not leave a running loop by itself. The break also passes over
      // EndDocumentScript, as no script was begun.
      break;
    }
    RunEventScript(&script, &source, &target, &key);
    EndDocumentScript(id);
  }
  ShutdownScriptEngine();
}
BENCHMARK(BM_CalculateOverAllFields)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
