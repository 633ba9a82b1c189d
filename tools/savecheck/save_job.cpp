// One save of the editor's, run through the book or the program's own layer as the program runs it, for kill_saves
// to cut short.
//
//   save_job make FILE                    a two-page document with a few MiB of data to write
//   save_job KIND SOURCE TARGET MARK      opens SOURCE, adds an annotation named MARK (a bookmark titled MARK for
//                                         "bookmarks"), prints "saving", saves, prints "saved"
//   save_job marks FILE [PASSWORD]        the names of the annotations on page 1, one a line, then "pages=N" and
//                                         "field=VALUE" for the text field; for a picture, "painting=MARK"; for a
//                                         settings file (".conf"), "setting=MARK"
//   save_job painted-file SOURCE          where the program keeps the picture of page 1 painted over SOURCE
//   save_job form-marks SOURCE FILE       SOURCE with the form data FILE (.fdf or .xml) read into it: "field=MARK"
//                                         when the text field holds the whole value that form-fdf and form-xml
//                                         write for MARK, else "field?" and the start of what it holds
//
// KIND: update (onto SOURCE itself; TARGET is ignored), save-as (onto another file), copy (a compacted copy), fdf and
// xfdf (with a few hundred more annotations); secured (Add Security on TARGET, the document's own file, with the open
// password "secret"; SOURCE and MARK are not used), bookmarks (exported by the bookmark layer, with a few hundred
// more); pages (a page inserted and one turned, then the compacted copy), erase (an area of page 1 erased, then the
// compacted copy), areas (an area of page 1 around the mark taken out as a file of its own, as Copy does with a
// selection), form (the text field filled with MARK instead of the annotation, then the update onto SOURCE), painting
// (page 1 painted, the picture carrying MARK, saved by the document as it closes to the file that painted-file names),
// notes (the shared notes, with a note MARK, exported by the annotation layer), form-fdf and form-xml (the text field
// filled with a long value that starts with MARK, then the form data exported as FDF or as XML by the form layer, as
// the Forms menu does), settings (a setting holding MARK,
// beside some thousands of others, synced to the settings file TARGET). Exit status 0 when the work was done; 1, with
// what the user was told on standard error ("told: ..."), when it failed.
#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "app/shell/document/sorvik_doc.h"
#include "app/shell/painting/painting_store.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/bookmark_layer/bookmark_layer.h"
#include "app/view/widget_layer/widget_layer.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/layout/tags/book_tags.h"
#include "book/net/notes/talk_client.h"
#include "engine/core/geometry/rect.h"
#include "platform/settings/settings_store.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/pdf_builder.h"

namespace {

constexpr const char* kPassword = "secret";

std::string sourceDocument() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int first = pdf.reserve();
  const int second = pdf.reserve();
  std::mt19937 random(7);
  std::string data(4 << 20, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const int big = pdf.stream("", data);
  const auto ref = [](int num) { return std::to_string(num) + " 0 R"; };
  // Page 1 has something to erase and a text field to fill.
  const int content = pdf.stream("", "0 0 1 rg 50 50 500 300 re f");
  const int field =
      pdf.object("<< /FT /Tx /T (mark) /V (none) /Subtype /Widget /Rect [50 700 250 720] /P " + ref(first) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Data " + ref(big) + " /AcroForm << /Fields [" +
                          ref(field) + "] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + "] /Count 2 >>");
  pdf.object(first, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 600 800] /Contents " + ref(content) +
                        " /Annots [" + ref(field) + "] >>");
  pdf.object(second, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 600 800] >>");
  pdf.xrefTable(catalog, "/ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
  return pdf.bytes();
}

int fail(const FakeBookPrompts& prompts, const char* what) {
  std::fprintf(stderr, "%s\n", what);
  for (const QString& message : prompts.messages) std::fprintf(stderr, "told: %s\n", message.toUtf8().constData());
  return 1;
}

void addMark(CPDFBook& book, const QString& mark) {
  auto square = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  square->rect = {100, 600, 160, 660};
  static_cast<CVeltoShapeAnnot&>(*square).shapeRect = square->rect;
  square->page = 1;
  square->color = 0xFF0000;
  square->name = mark;
  square->contents = mark;
  book.GetAnnotList()->AddAnnotation(*square, 0, 0);
  book.SetModified(true);
}

// What form-fdf and form-xml fill the text field with: the mark, then about a million characters that each format
// must escape or encode (brackets, a backslash, markup, Hangul), so that a kill can land while they are written.
QString formValue(const QString& mark) {
  QString value = mark;
  for (int i = 0; value.size() < (1 << 20); ++i) value += QStringLiteral(" (%1) \\ <a&b> \u00ED\uC138\uAE08").arg(i);
  return value;
}

bool isFormExport(std::string_view kind) { return kind == "form-fdf" || kind == "form-xml"; }

// The change that the kind saves, made before "saving"; false when the book refused it.
bool change(CPDFBook& book, std::string_view kind, const QString& mark) {
  if (kind == "pages" && (book.PageEdits().InsertBlankPage(2) <= 0 || book.PageEdits().RotatePage(2, 90) <= 0))
    return false;
  if (kind == "erase") {
    const DRect area{100, 100, 200, 200};
    if (book.PageEdits().ClipPageToRects(1, std::span(&area, 1), false) <= 0) return false;
  }
  if (kind == "form" || isFormExport(kind)) {
    CPDFFormFields& fields = *book.GetFormFields();
    const QString value = kind == "form" ? mark : formValue(mark);
    if (fields.SetValue(fields.FindByName(QStringLiteral("mark")), &value) != 1) return false;
    book.SetModified(true);
    return true;
  }
  // An export of a few marks is written before a kill can reach it: these carry a few hundred.
  if (kind == "fdf" || kind == "xfdf") {
    for (int i = 0; i < 400; ++i) addMark(book, QStringLiteral("bulk%1").arg(i));
  }
  addMark(book, mark);
  return true;
}

// A picture of page 1 as large as a painted page can be, noise that packs badly, with the mark in its text.
QImage painting(const QString& mark) {
  QImage picture(1200, 1600, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 random(static_cast<unsigned>(qHash(mark)));
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) row[x] = random() | 0xFF000000u;
  }
  picture.setText(QStringLiteral("Mark"), mark);
  return picture;
}

// The document's painting store keeps page 1's picture in this file.
QString paintedFile(CSorvikDoc& doc) {
  CPaintingToolData& store = doc.PaintingStore();
  return store.FolderOf(store.GetDocumentKey()) + QStringLiteral("/1.png");
}

// Page 1 is painted and the document closed, which saves its pictures and tells the user when it cannot.
bool savePainting(const QString& source, const QString& target, const QString& mark, FakeBookPrompts& prompts) {
  CSorvikDoc doc(&prompts);
  if (!doc.OnOpenDocument(source) || paintedFile(doc) != target) return false;
  doc.PaintingStore().SetPage(1, painting(mark));
  std::printf("saving\n");
  std::fflush(stdout);
  doc.OnCloseDocument();
  return prompts.messages.empty();
}

// Add Security over the document's own file, which tells the user when the secured copy cannot take its place.
bool secure(const QString& target, FakeBookPrompts& prompts) {
  CSorvikDoc doc(&prompts);
  doc.openDocumentFile = [&doc](const QString& path) { return doc.OnOpenDocument(path); };
  if (!doc.OnOpenDocument(target)) return false;
  CSorvikDoc::SecurityChoice choice;
  choice.openPassword = QString::fromLatin1(kPassword);
  choice.method = 4;
  doc.askSecurity = [&] { return std::optional(choice); };
  prompts.scriptPasswords({std::string(kPassword)});  // the secured file opens again with it
  std::printf("saving\n");
  std::fflush(stdout);
  doc.OnAddSecurity();
  return prompts.messages.empty() && doc.Book().HasSecurity();
}

// A setting holding the mark among a few thousand others, more than a program's settings file comes to.
bool saveSettings(const QString& target, const QString& mark) {
  velto::platform::SettingsStore store(target);
  for (int i = 0; i < 3000; ++i) {
    store.setValue(QStringLiteral("Window/Pane%1").arg(i / 10), QStringLiteral("Width%1").arg(i % 10),
                   static_cast<std::uint32_t>(i));
  }
  store.setValue(QStringLiteral("Check"), QStringLiteral("Mark"), mark);
  std::printf("saving\n");
  std::fflush(stdout);
  // The preferences dialog turns a false answer into its warning.
  return store.sync();
}

// The shared notes with a note for the mark among some hundred others, exported as the user exports them.
bool exportNotes(CPDFBook& book, const QString& target, const QString& mark, FakeBookPrompts& prompts) {
  CTalkClient* client = book.GetTalkClient();
  if (!client) return false;
  for (int i = 0; i < 200; ++i) client->AddTalk(nullptr, nullptr, QStringLiteral("note%1").arg(i));
  client->AddTalk(nullptr, nullptr, mark);
  CLayerAnnotation layer(&book, nullptr);
  CLayerAnnotation::Prompts asked;
  asked.tell = [&prompts](QWidget*, const QString& text) { prompts.messages.push_back(text); };
  layer.setPrompts(std::move(asked));
  return layer.ExportByExtension(target);
}

bool save(CPDFBook& book, std::string_view kind, const QString& target, const QString& mark, FakeBookPrompts& prompts) {
  if (kind == "update" || kind == "form") return book.SaveAs(book.GetFilePath()) != 0;
  if (kind == "pages" || kind == "erase") return book.SaveCopyTo(target);
  if (kind == "save-as") return book.WriteDocumentTo(target) != 0;
  if (kind == "copy") return book.SaveCopyTo(target);
  if (kind == "areas") {
    // The area holds the mark's square, which goes along with it.
    const DRect area{50, 550, 300, 700};
    return book.PageEdits().RedactPages(1, std::span(&area, 1), target) > 0;
  }
  if (kind == "fdf") return book.Exchange().ExportAnnotationsFDF(target);
  if (kind == "xfdf") return book.Exchange().ExportAnnotationsXFDF(target);
  if (kind == "bookmarks") {
    for (int i = 0; i <= 400; ++i) {
      auto tag = CPageViewInfo::Create();
      tag->page = 2;
      const QString title = i < 400 ? QStringLiteral("bulk%1").arg(i) : mark;
      book.Bookmarks().Tags().AddTag(CUserTagManager::kKeepColor, &title, std::move(tag));
    }
    return CLayerBookmark(&book, nullptr).ExportTo(target);
  }
  if (kind == "notes") return exportNotes(book, target, mark, prompts);
  // The form layer picks the format by the file's extension, as Export Form Data does.
  if (isFormExport(kind)) return CLayerWidget(&book, nullptr).ExportFormDataTo(target);
  return false;
}

// The text field's value once the exported form data is read back into a fresh copy of the document.
int formMarks(const QString& source, const QString& path, FakeBookPrompts& prompts) {
  FakeBookWindow window;
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  if (book->OpenFile(source) == 0) return fail(prompts, "the source does not open");
  const bool read = path.endsWith(QStringLiteral(".fdf"))
                        ? book->Exchange().ImportFormDataFDF(path) > 0
                        : book->Exchange().ImportFormData(path) > 0 && prompts.messages.empty();
  CPDFFormFields& fields = *book->GetFormFields();
  const std::optional<GString> held = fields.GetValue(fields.FindByName(QStringLiteral("mark")));
  book->StopBackgroundWork();
  if (!read || !held) return fail(prompts, "the form data does not read");
  const QString value = PDFTextToCString(&*held);
  const QString mark = value.section(u' ', 0, 0);
  if (value == formValue(mark)) {
    std::printf("field=%s\n", mark.toUtf8().constData());
  } else {
    std::printf("field?%s\n", value.left(40).toUtf8().constData());
  }
  return 0;
}

int marks(const QString& path, const char* password, FakeBookPrompts& prompts) {
  if (path.endsWith(QStringLiteral(".png"))) {
    const QImage picture(path, "PNG");
    if (picture.isNull()) return fail(prompts, "the picture does not load");
    std::printf("painting=%s\n", picture.text(QStringLiteral("Mark")).toUtf8().constData());
    return 0;
  }
  if (path.endsWith(QStringLiteral(".conf"))) {
    const velto::platform::SettingsStore store(path);
    std::printf("setting=%s\n", store.textOr(QStringLiteral("Check"), QStringLiteral("Mark")).toUtf8().constData());
    return 0;
  }
  if (password) prompts.scriptPasswords({std::string(password)});
  FakeBookWindow window;  // outlives the book, which may still post to it as it goes
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  if (book->OpenFile(path) == 0) return fail(prompts, "the file does not open");
  CPDFAnnotList& list = *book->GetAnnotList();
  const int count = list.BeginPage(1).count;
  for (int i = 0; i < count; ++i) {
    if (const std::optional<GString> name = list.GetStringEntry(i, "NM")) std::printf("%s\n", name->getCString());
  }
  list.EndPage();
  std::printf("pages=%d\n", book->GetPageCount());
  CPDFFormFields& fields = *book->GetFormFields();
  if (const std::optional<GString> value = fields.GetValue(fields.FindByName(QStringLiteral("mark")))) {
    std::printf("field=%s\n", value->getCString());
  }
  book->StopBackgroundWork();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A full disk stands in as a limit on the file size: the write fails instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);
  booktest::ensureGuiApplication();
  const std::string_view verb = argc > 1 ? argv[1] : "";
  if (verb == "make" && argc == 3) return booktest::writeFile(argv[2], sourceDocument()) ? 0 : 1;
  booktest::BookSurroundings surroundings;
  FakeBookPrompts prompts;
  if (verb == "marks" && (argc == 3 || argc == 4)) return marks(argv[2], argc == 4 ? argv[3] : nullptr, prompts);
  if (verb == "painted-file" && argc == 3) {
    CSorvikDoc doc(&prompts);
    if (!doc.OnOpenDocument(QString::fromLocal8Bit(argv[2]))) return fail(prompts, "the source does not open");
    std::printf("%s\n", paintedFile(doc).toUtf8().constData());
    return 0;
  }
  if (verb == "form-marks" && argc == 4) {
    return formMarks(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), prompts);
  }
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: save_job make FILE | KIND SOURCE TARGET MARK | marks FILE [PASSWORD] | painted-file SOURCE | "
                 "form-marks SOURCE FILE\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[2]);
  const QString target = QString::fromLocal8Bit(argv[3]);
  const QString mark = QString::fromLocal8Bit(argv[4]);
  // These kinds save through the program's document or the settings store, not through a book of the job's own.
  bool saved = false;
  if (verb == "painting" || verb == "secured" || verb == "settings") {
    if (verb == "painting") saved = savePainting(source, target, mark, prompts);
    if (verb == "secured") saved = secure(target, prompts);
    if (verb == "settings") saved = saveSettings(target, mark);
    if (!saved) return fail(prompts, "the save failed");
    std::printf("saved\n");
    return 0;
  }
  FakeBookWindow window;  // outlives the book, which may still post to it as it goes
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  if (book->OpenFile(source) == 0) return fail(prompts, "the source does not open");
  if (!change(*book, verb, mark)) return fail(prompts, "the change was refused");
  std::printf("saving\n");
  std::fflush(stdout);
  saved = save(*book, verb, target, mark, prompts);
  book->StopBackgroundWork();
  if (!saved) return fail(prompts, "the save failed");
  std::printf("saved\n");
  return 0;
}
