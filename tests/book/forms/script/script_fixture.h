#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/core/startup/engine_environment.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/script/script_alert.h"
#include "book/forms/script/script_engine.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/drawing/draw_fixture.h"
#include "engine/annot/action/link_action.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "support/book/gui_application.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"
#include "support/test_data.h"

namespace scripttest {

// The start-up script the program carries, read from the source tree.
inline QString startupScript() {
  QFile file(QString::fromStdString(startupScriptPath()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The script host for one test, with a short limit on each evaluation; shut down afterwards.
class ScriptEngine {
 public:
  explicit ScriptEngine(std::chrono::milliseconds limit = std::chrono::milliseconds(200)) {
    booktest::ensureGuiApplication();
    InitScriptEngine(startupScript(), limit);
    ConfigureScriptEngine({}, {}, LoginName(), {});
  }
  ~ScriptEngine() { ShutdownScriptEngine(); }
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;
};

// A message box that answers OK at once and notes each message.
class RecordingPrompt : public ScriptAlertPrompt {
 public:
  int ask(const QString& message, Icon, Buttons) override {
    messages.push_back(message);
    return kOk;
  }
  std::vector<QString> messages;
};

// A PDF text string of UTF-8 text, as UTF-16BE hexadecimal, so that any name survives the file's syntax.
inline std::string pdfText(const std::string& utf8) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (char16_t unit : QString::fromUtf8(utf8.c_str()).toStdU16String()) {
    for (int shift : {12, 8, 4, 0}) out += kHex[(unit >> shift) & 0xf];
  }
  return out + ">";
}

// A document of pages pages (200 x 300 points) whose first page holds the widgets. widgets[i] becomes object
// 10 + i with "/Type /Annot /Subtype /Widget /P <page 1>" added; fields lists the AcroForm's Fields; extra
// objects keep their numbers (use 100 and up).
inline std::string formDocument(const std::vector<std::string>& widgets, const std::string& fields,
                                const std::string& catalogExtra = {},
                                const std::vector<std::pair<int, std::string>>& extra = {}, int pages = 3) {
  PdfBuilder pdf;
  constexpr int kCatalog = 1, kPages = 2, kFirstPage = 3, kFirstWidget = 10;
  std::string annots, kids;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const int number = kFirstWidget + static_cast<int>(i);
    pdf.object(number, "<< /Type /Annot /Subtype /Widget /F 4 /P 3 0 R " + widgets[i] + " >>");
    annots += std::to_string(number) + " 0 R ";
  }
  for (const auto& [number, body] : extra) pdf.object(number, body);
  for (int p = 0; p < pages; ++p) {
    const int page = kFirstPage + p;
    pdf.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]" +
                         (p == 0 ? " /Annots [" + annots + "]" : std::string()) + " >>");
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.object(kPages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.object(kCatalog, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
                           "] /DA (/Helv 10 Tf 0 g) >> " + catalogExtra + " >>");
  pdf.xrefTable(kCatalog);
  return pdf.bytes();
}

// A text field's widget dictionary entries.
inline std::string textField(const std::string& name, const std::string& value = {}, int y = 10) {
  return "/FT /Tx /T " + pdfText(name) + " /Rect [10 " + std::to_string(y) + " 90 " + std::to_string(y + 20) + "]" +
         (value.empty() ? std::string() : " /V " + pdfText(value));
}

// A JavaScript action dictionary.
inline std::string jsAction(const std::string& script) { return "<< /S /JavaScript /JS " + pdfText(script) + " >>"; }

// A book on a form document, shown in a recording window, with helpers that run scripts as the program does.
class ScriptBook {
 public:
  explicit ScriptBook(const std::string& document) : drawn_(document, 3, 100) {}

  CPDFBook& book() { return drawn_.book(); }
  FakeBookWindow& window() { return drawn_.window(); }
  CPDFFormFields& fields() { return *book().GetFormFields(); }
  const QString& id() { return book().GetScriptDocumentId(); }

  int field(const std::string& name) { return fields().FindByName(QString::fromStdString(name)); }
  // The field's value as UTF-8; "<none>" without one or for an unknown field.
  std::string value(const std::string& name) {
    const int f = field(name);
    if (f < 0) return "<unknown>";
    const std::optional<GString> v = fields().GetValue(f);
    return v ? TakePDFTextString(v).toStdString() : "<none>";
  }
  void setValue(const std::string& name, const std::string& text) {
    const QString value = QString::fromStdString(text);
    fields().SetValue(field(name), &value);
  }

  // A document script, as a JavaScript action without a field runs it.
  void run(const std::string& script) {
    const QString text = QString::fromStdString(script);
    ASSERT_TRUE(BeginDocumentScript(id()));
    RunDocumentScript(text);
    EndDocumentScript(id());
  }
  // A field's script for a trigger key, as the action executor and the field layer run it.
  void runEvent(const std::string& script, const std::string& source, const std::string& target, const char* trigger) {
    const QString text = QString::fromStdString(script), from = QString::fromStdString(source),
                  to = QString::fromStdString(target), key = QString::fromUtf8(trigger ? trigger : "");
    ASSERT_TRUE(BeginDocumentScript(id()));
    RunEventScript(&text, &from, &to, trigger ? &key : nullptr);
    EndDocumentScript(id());
  }
  // The action stored as object number, run by the book for the annotation with that object number (none: 0).
  void executeAction(int actionNumber, int annotNumber, const char* trigger) {
    PDFDoc* doc = book().GetPDFDoc();
    std::unique_ptr<LinkAction> action;
    {
      std::lock_guard lock(*doc->getXRef());
      action = LinkAction::parseAction(doc->getXRef()->fetch(actionNumber, 0), Object::ref(actionNumber, 0));
    }
    ASSERT_TRUE(action);
    Annot* annot = annotNumber > 0 ? book().Actions().FindAnnotByRef(annotNumber, 0, 1) : nullptr;
    const QString key = QString::fromUtf8(trigger ? trigger : "");
    book().Actions().ExecuteAction(action.get(), annot, nullptr, trigger ? &key : nullptr);
  }

 private:
  drawtest::DrawnBook drawn_;
};

// Lets the event loop run until done answers true or the time is up; answers done's last answer.
inline bool processEventsUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The script errors reported since the recorder started, as "line: message".
inline std::vector<std::string> scriptErrors(const ErrorRecorder& recorder) {
  std::vector<std::string> found;
  for (const ErrorRecorder::Report& r : recorder.reports())
    if (r.message.rfind("Javascript Error(", 0) == 0) found.push_back(std::to_string(r.position) + ": " + r.message);
  return found;
}

}  // namespace scripttest
