// Runs arbitrary bytes as a document's script and as a field's value that the document's scripts read: the input
// runs as a document script of a form with two fields, then stands as the value of the first field, which a
// keystroke, a format and a calculation script of the second read. Each evaluation may run 100 ms.
#include <QDir>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_engine.h"
#include "support/fuzz_qt.h"

namespace {

// A form of two text fields, as a file without a cross-reference table: opening rebuilds it.
constexpr const char* kDocument = R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] /DA (/Helv 10 Tf 0 g) >> >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots [4 0 R 5 0 R] >> endobj
4 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Tx /T (a) /Rect [10 10 90 30] >> endobj
5 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Tx /T (b) /Rect [10 40 90 60] >> endobj
trailer << /Root 1 0 R >>
%%EOF
)";

QString StartupScript() {
  QFile file(QStringLiteral(VELTO_STARTUP_SCRIPT));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct FormBook {
  FormBook() : book(CPDFBook::Create(nullptr)) {
    const QString path = fuzz::ScratchFolder() + "/form.pdf";
    fuzz::WriteFile(path, kDocument);
    book->OpenFile(path);
  }
  ~FormBook() {
    book->StopBackgroundWork();
    book->CloseDocument();
  }
  std::unique_ptr<CPDFBook> book;
};

void RunEvent(CPDFBook& book, const QString& script, const char* trigger) {
  const QString source = QStringLiteral("a"), target = QStringLiteral("b"), key = QString::fromLatin1(trigger);
  if (!BeginDocumentScript(book.GetScriptDocumentId())) return;
  RunEventScript(&script, &source, &target, &key);
  EndDocumentScript(book.GetScriptDocumentId());
}

}  // namespace

// The engine frees its objects' memory when it collects, not when an input ends, so every input would look like a
// leak and be run again under the leak checker: the check of each input is left out (flags are read after this).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char noLeakCheck[] = "-detect_leaks=0";
  args.insert(args.begin() + 1, noLeakCheck);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  fuzz::StartQt();
  InitScriptEngine(StartupScript(), std::chrono::milliseconds(100));
  ConfigureScriptEngine({}, {}, QStringLiteral("fuzz"), {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static FormBook form;
  CPDFBook& book = *form.book;
  CPDFFormFields* fields = book.GetFormFields();
  if (!fields) return 0;
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  if (BeginDocumentScript(book.GetScriptDocumentId())) {
    RunDocumentScript(input);
    EndDocumentScript(book.GetScriptDocumentId());
  }
  fields->SetValue(fields->FindByName(QStringLiteral("a")), &input);
  RunEvent(book, QStringLiteral("event.rc = event.change.length < 1000 && !/[<>]/.test(event.value)"), "K");
  RunEvent(book, QStringLiteral("event.value = String(event.value).toUpperCase()"), "F");
  RunEvent(book,
           QStringLiteral("var v = this.getField('a').value; event.value = AFMakeNumber(v) + ':' + "
                          "String(v).split(/[,;]/).length"),
           "C");
  const QString empty;
  fields->SetValue(fields->FindByName(QStringLiteral("a")), &empty);
  return 0;
}
