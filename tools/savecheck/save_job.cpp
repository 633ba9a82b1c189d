// One save of the editor's, run through the book as the program runs it, for kill_saves to cut short.
//
//   save_job make FILE                    a two-page document with a few MiB of data to write
//   save_job KIND SOURCE TARGET MARK      opens SOURCE, adds an annotation named MARK (a bookmark titled MARK for
//                                         "bookmarks"), prints "saving", saves, prints "saved"
//   save_job marks FILE [PASSWORD]        the names of the annotations on page 1, one a line
//
// KIND: update (onto SOURCE itself; TARGET is ignored), save-as (onto another file), copy (a compacted copy),
// secured (a compacted copy opened by the password "secret"), fdf, xfdf, bookmarks.
// Exit status 0 when the work was done; 1, with what the user was told on standard error, when it failed.
#include <signal.h>

#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/user_tag_manager.h"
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
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Data " + ref(big) + " >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + "] /Count 2 >>");
  for (const int page : {first, second}) {
    pdf.object(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 600 800] >>");
  }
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

bool save(CPDFBook& book, std::string_view kind, const QString& target, const QString& mark) {
  if (kind == "update") return book.SaveAs(book.GetFilePath()) != 0;
  if (kind == "save-as") return book.WriteDocumentTo(target) != 0;
  if (kind == "copy") return book.SaveCopyTo(target);
  if (kind == "secured") {
    return book.SaveSecuredCopy(4, QString(), target, kPassword, kPassword, true, true, true, false) > 0;
  }
  if (kind == "fdf") return book.ExportAnnotationsFDF(target);
  if (kind == "xfdf") return book.ExportAnnotationsXFDF(target);
  if (kind == "bookmarks") {
    auto tag = CPageViewInfo::Create();
    tag->page = 2;
    book.GetUserTagManager()->AddTag(CUserTagManager::kKeepColor, &mark, std::move(tag));
    return book.GetUserTagManager()->SaveToFile(target) != 0;
  }
  return false;
}

int marks(const QString& path, const char* password, FakeBookPrompts& prompts) {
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
  if (argc != 5) {
    std::fprintf(stderr, "usage: save_job make FILE | KIND SOURCE TARGET MARK | marks FILE [PASSWORD]\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[2]);
  const QString target = QString::fromLocal8Bit(argv[3]);
  const QString mark = QString::fromLocal8Bit(argv[4]);
  FakeBookWindow window;  // outlives the book, which may still post to it as it goes
  std::unique_ptr<CPDFBook> book = CPDFBook::Create(nullptr);
  book->SetPrompts(&prompts);
  book->GetView()->SetWindow(&window);
  if (book->OpenFile(source) == 0) return fail(prompts, "the source does not open");
  addMark(*book, mark);
  std::printf("saving\n");
  std::fflush(stdout);
  const bool saved = save(*book, verb, target, mark);
  book->StopBackgroundWork();
  if (!saved) return fail(prompts, "the save failed");
  std::printf("saved\n");
  return 0;
}
