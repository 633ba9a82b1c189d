// Importing every page of a 1,000-page file (made at run time by joining the PDF files of the folder named by
// VELTO_BENCH_PDF_DIR with qpdf) into a one-page document, with annotations and form fields, against a full save
// of the same file. The import should take at most three times as long as the save. It is measured twice: through
// the page-edit record's import, as the book's command runs it, and through the copy steps alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef VELTO_BENCH_WITH_BOOK
#include "book/editing/session/doc_edit_session.h"
#endif
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/incremental_writer.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "shared/joined_files.h"

namespace {

using bench::JoinedFiles;
namespace fs = std::filesystem;

constexpr int kPages = 1000;

JoinedFiles& joinedFiles() { return JoinedFiles::get("pages", {kPages}); }

// A one-page document to import into.
std::string onePage() {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  const char* objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  for (int i = 0; i < 3; ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f\r\n";
  for (const std::size_t at : offsets) {
    const std::string n = std::to_string(at);
    pdf += std::string(10 - n.size(), '0') + n + " 00000 n\r\n";
  }
  pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::vector<XDocEdit::AnnotEntry> annotsOf(PDFDoc& doc, int page) {
  std::vector<XDocEdit::AnnotEntry> out;
  const Ref ref = doc.getCatalog()->getPageRef(page);
  const Object annots = doc.getXRef()->fetch(ref.num, ref.gen).dictLookup("Annots");
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object item = annots.arrayGetNF(i);
    out.push_back(item.isRef() ? XDocEdit::AnnotEntry{item.getRefNum(), item.getRefGen()}
                               : XDocEdit::AnnotEntry{-(i + 1), 0});
  }
  return out;
}

// Blank pages after the last page, copied over by the source's pages, their annotations and fields, and the tree
// rebuilt: what importing pages does.
bool importAll(XDocEdit& edit, XVeltoWriter& writer, PDFDoc& source) {
  PDFDoc* doc = edit.getDoc();
  const int count = source.getCatalog()->getNumPages();
  std::vector<Ref> blanks;
  for (int i = 0; i < count; ++i) {
    Object page = Object::dict(doc->getXRef());
    page.dictAdd("Type", Object::name("Page"));
    page.dictAdd("Resources", Object::dict(doc->getXRef()));
    XEditObj* object = writer.newObject(std::move(page));
    blanks.push_back({object->num, object->gen});
  }
  if (!edit.insertPageNodes(1, blanks)) return false;
  for (int i = 1; i <= count; ++i) {
    if (!edit.copyPageOver(&source, 1 + i, i)) return false;
  }
  for (int i = 1; i <= count; ++i) {
    if (const auto annots = annotsOf(source, i); !annots.empty() && !edit.copyPageAnnots(&source, 1 + i, i, annots))
      return false;
  }
  const bool ok = edit.copyAcroForm(&source) && edit.rebuildPageTree(nullptr, 0, 0);
  edit.forwarding().reset(source.getXRef());
  return ok;
}

// A one-page document opened for editing as the book opens it, in the file's folder.
struct EditedDocument {
  explicit EditedDocument(const std::string& file) : folder(fs::path(file).parent_path().string()), edit(&folder) {
    const fs::path dest = fs::path(file).parent_path() / "one-page.pdf";
    const std::string bytes = onePage();
    std::ofstream(dest, std::ios::binary | std::ios::trunc) << bytes;
    writer = std::make_unique<XVeltoIncrementalWriter>(static_cast<std::int64_t>(bytes.size()));
    auto doc = std::make_unique<PDFDoc>(GString(dest.string()), nullptr, &folder);
    PDFDoc* opened = doc.get();
    ok = writer->attach(std::move(doc)) == 0;
    if (!ok) return;
    opened->getXRef()->setWriter(writer.get());
    edit.attachWriter(writer.get(), opened, 0);
  }
  ~EditedDocument() { edit.reset(); }

  GString folder;
  XDocEdit edit;
  std::unique_ptr<XVeltoIncrementalWriter> writer;
  bool ok = false;
};

// Times importAll(file, document) on a fresh one-page document per iteration; false from it fails the run.
template <typename Import>
void timeImports(benchmark::State& state, Import importAll) {
  const std::string* file = joinedFiles().file(kPages);
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<EditedDocument>(*file);
    if (!document->ok) {
      state.SkipWithError("cannot open");
      return;
    }
    state.ResumeTiming();
    if (!importAll(*file, *document)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(document->writer->objectCount());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}

void ImportAllPages(benchmark::State& state) {
  timeImports(state, [](const std::string& file, EditedDocument& document) {
    PDFDoc source(GString(file), nullptr, &document.folder);
    return source.isOk() && importAll(document.edit, *document.writer, source);
  });
}

#ifdef VELTO_BENCH_WITH_BOOK
// The book's import command: the page-edit record opens the file, inserts the blank pages, copies pages,
// annotations (as the annotation list collects them) and fields, and rebuilds the tree.
void SessionImportAllPages(benchmark::State& state) {
  timeImports(state, [](const std::string& file, EditedDocument& document) {
    XDocEditSession session;
    session.init(&document.edit, false);
    return session.importPages(GString(file), 1, nullptr) == 1;
  });
}
BENCHMARK(SessionImportAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// What the probe's full save does with the same file.
void FullSave(benchmark::State& state) {
  const std::string* file = joinedFiles().file(kPages);
  if (!file) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, and install qpdf");
    return;
  }
  const std::string out = *file + ".full.pdf";
  for (auto _ : state) {
    XVeltoWriter writer;
    if (writer.attach(std::make_unique<PDFDoc>(GString(*file))) != 0) {
      state.SkipWithError("cannot open");
      return;
    }
    if (writer.saveToFile(GString(out)) != 0) state.SkipWithError("save failed");
  }
}

// The probe's full save of the same file, the yardstick of the import.
void ProbeFullSave(benchmark::State& state) {
  const std::string* file = joinedFiles().file(kPages);
  const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / "probe";
  if (!file || !fs::exists(probe)) {
    state.SkipWithError("set VELTO_BENCH_PDF_DIR to a folder of PDF files, install qpdf and build the probe");
    return;
  }
  for (auto _ : state) {
    if (!bench::run(bench::shellQuoted(probe) + " save " + bench::shellQuoted(*file) + " --mode full --out " +
                    bench::shellQuoted(*file + ".probe.pdf")))
      state.SkipWithError("the probe failed");
  }
}

}  // namespace

BENCHMARK(ImportAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FullSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProbeFullSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
