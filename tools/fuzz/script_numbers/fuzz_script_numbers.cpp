// Hands the natives of documents, fields, colours and timers numbers from anywhere in a double's range: each input
// is read as a list of calls, one byte choosing the native and the following ones its numbers (a byte below the
// table's size picks one of the values at the edges of int32 and double, any other takes eight bytes as a
// double). The calls run as one document script of a form with a text field, a check box, a list and a button.
#include <QFile>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/forms/script/script_engine.h"
#include "support/fuzz_qt.h"

namespace {

// Three pages; the button's icon is object 9, a form.
constexpr const char* kDocument = R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R 8 0 R] /DA (/Helv 10 Tf 0 g) >> >>
endobj
2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 10 0 R] /Count 3 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots [5 0 R 6 0 R 7 0 R 8 0 R] >> endobj
4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj
10 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >> endobj
5 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Tx /T (t) /Rect [10 10 90 30] >> endobj
6 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Btn /T (c) /Rect [10 40 30 60] /V /Off /AS /Off
  /AP << /N << /Yes 9 0 R /Off 9 0 R >> >> >> endobj
7 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Ch /T (l) /Rect [10 70 90 120] /Opt [(a) [(b) (B)] (c)]
  >> endobj
8 0 obj << /Type /Annot /Subtype /Widget /F 4 /P 3 0 R /FT /Btn /Ff 65536 /T (b) /Rect [100 10 140 50]
  /MK << /TP 1 /I 9 0 R >> >> endobj
9 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 14 >> stream
0 0 20 20 re f
endstream endobj
trailer << /Root 1 0 R >>
%%EOF
)";

// The numbers at the edges: of int32, of a double's integers, of doubles, and their neighbours.
const double kEdges[] = {0,
                         -0.0,
                         1,
                         -1,
                         0.5,
                         -0.5,
                         2,
                         3,
                         2147483647,
                         -2147483648.0,
                         2147483648.0,
                         -2147483649.0,
                         4294967295.0,
                         4294967296.0,
                         9007199254740991.0,
                         9007199254740993.0,
                         1e30,
                         -1e30,
                         1.7976931348623157e308,
                         -1.7976931348623157e308,
                         5e-324,
                         INFINITY,
                         -INFINITY,
                         NAN};
constexpr std::size_t kEdgeCount = sizeof kEdges / sizeof kEdges[0];

// The calls; n0 to n3 stand for the numbers that follow the choosing byte (t, c, l and b are the fields).
const char* const kCalls[] = {
    "t.checkThisBox(n0, true)",
    "c.checkThisBox(n0, n1 > 0)",
    "c.isBoxChecked(n0)",
    "l.insertItemAt('x', 'y', n0)",
    "l.getItemAt(n0, n1 > 0)",
    "l.currentValueIndices = n0",
    "l.currentValueIndices = [n0, n1, n2]",
    "l.currentValueIndices",
    "t.display = n0",
    "this.pageNum = n0",
    "this.pageNum = this.pageNum + n0",
    "b.buttonGetIcon(n0)",
    "b.buttonSetIcon({_refNo: n0}, n1)",
    "b.buttonSetIcon(b.buttonGetIcon(0), n0)",
    "t.fillColor = ['RGB', n0, n1, n2]",
    "t.textColor = ['CMYK', n0, n1, n2, n3]",
    "t.strokeColor = ['G', n0]",
    "t.bgColor = [n0, n1, n2]",
    "color.convert(['RGB', n0, n1, n2], 'CMYK')",
    "color.convert(['CMYK', n0, n1, n2, n3], 'G')",
    "color.equal(['G', n0], ['RGB', n1, n2, n3])",
    "app.clearTimeOut(app.setTimeOut('1', n0))",
    "app.clearInterval(app.setInterval('1', n0))",
    "t.value = n0; t.value",
    "l.setItems([[n0, n1], n2])",
    "l.value = n0; l.currentValueIndices",
    "t.required = n0; t.readonly = n1; t.hidden = n2",
    "this.getField('l').value = [n0, n1]",
};
constexpr std::size_t kCallCount = sizeof kCalls / sizeof kCalls[0];
constexpr int kMaxCalls = 32;

// A double as script text that reads back as the same value.
std::string literal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0 && std::signbit(x)) return "-0";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

struct Reader {
  const std::uint8_t* bytes;
  std::size_t size, at = 0;

  bool more() const { return at < size; }
  std::uint8_t byte() { return at < size ? bytes[at++] : 0; }
  double number() {
    const std::uint8_t pick = byte();
    if (pick < kEdgeCount) return kEdges[pick];
    double x = 0;
    std::uint8_t raw[sizeof x] = {};
    for (std::uint8_t& b : raw) b = byte();
    std::memcpy(&x, raw, sizeof x);
    return x;
  }
};

std::string script(Reader& in) {
  std::string text =
      "var t = this.getField('t'), c = this.getField('c'), l = this.getField('l'), b = this.getField('b');\n";
  for (int k = 0; k < kMaxCalls && in.more(); ++k) {
    const char* call = kCalls[in.byte() % kCallCount];
    text += "(function (n0, n1, n2, n3) { try { " + std::string(call) + "; } catch (e) {} })(";
    for (int i = 0; i < 4; ++i) text += literal(in.number()) + (i < 3 ? ", " : ");\n");
  }
  return text;
}

QString StartupScript() {
  QFile file(QStringLiteral(VELTO_STARTUP_SCRIPT));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct FormBook {
  FormBook() : book(CPDFBook::Create(nullptr)) {
    const QString path = fuzz::ScratchFolder() + "/numbers.pdf";
    fuzz::WriteFile(path, kDocument);
    book->OpenFile(path);
  }
  ~FormBook() {
    book->StopBackgroundWork();
    book->CloseDocument();
  }
  std::unique_ptr<CPDFBook> book;
};

}  // namespace

// As for the script target: the engine's memory goes at its collections, so the per-input leak check is left out.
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
  Reader in{bytes, size};
  const QString text = QString::fromStdString(script(in));
  if (BeginDocumentScript(book.GetScriptDocumentId())) {
    RunDocumentScript(text);
    EndDocumentScript(book.GetScriptDocumentId());
  }
  return 0;
}
