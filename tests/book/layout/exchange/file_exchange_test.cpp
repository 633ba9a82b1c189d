// The book's FDF and XFDF exchange: which name and identifiers go into the files, what an import changes and what a
// file that cannot be read or written tells the user.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <memory>
#include <string>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/fields/field_value_limit.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/layout/exchange/book_exchange.h"
#include "book/net/open_options.h"
#include "engine/annot/annotation/annot.h"
#include "platform/net/connection_pool.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/http_test_server.h"
#include "support/pdf_builder.h"

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

// One page with the fields a.b and a.c (values given) below the node a; ids: the trailer's ID entry, if any.
std::string hierarchicalForm(const std::string& b, const std::string& c, const std::string& ids) {
  PdfBuilder pdf;
  // Object numbers are reserved first because the objects refer to each other: the fields name the
  // page and their parent, the page names the fields and the page tree. The two-argument object()
  // calls further down fill the reserved numbers in.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  const int parent = pdf.reserve();
  // Field and widget are one merged object here, so it needs both links: /Parent leads to the node
  // a, which supplies the first half of the name a.b, and /P leads to the page.
  const std::string common =
      " /Subtype /Widget /FT /Tx /Parent " + std::to_string(parent) + " 0 R /P " + std::to_string(page) + " 0 R";
  const int fieldB = pdf.object("<< /T (b) /V (" + b + ")" + common + " /Rect [50 700 250 720] >>");
  const int fieldC = pdf.object("<< /T (c) /V (" + c + ")" + common + " /Rect [50 650 250 670] >>");
  // The same references serve twice, as the children of the node a and as the page's annotations.
  // With only one of the two, the fields would lack either their place in the form or their place
  // on the page.
  const std::string kids = std::to_string(fieldB) + " 0 R " + std::to_string(fieldC) + " 0 R";
  pdf.object(parent, "<< /T (a) /Kids [" + kids + "] >>");
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Annots [" + kids +
                       "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // Only the node a stands in /Fields. The fields b and c are reached through its /Kids, which is
  // why the tests address them by the full names a.b and a.c.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /AcroForm << /Fields [" +
                          std::to_string(parent) + " 0 R] /DA (/Helv 10 Tf 0 g) >> >>");
  pdf.xrefTable(catalog, ids);
  return pdf.bytes();
}

// One page with a red square and a note named note1, or an empty page.
std::string annotatedPage(bool annotated) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  std::string annots;
  // Without annotations the string stays empty and the page gets the entry /Annots [], an empty
  // array rather than no entry.
  if (annotated) {
    const std::string p = " /P " + std::to_string(page) + " 0 R";
    // The object() call without a number adds the object and returns the number it got, so that
    // number followed by " 0 R" is the reference the page's array needs.
    annots = std::to_string(pdf.object("<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /C [1 0 0] /NM (sq1) "
                                       "/Contents (square) /M (D:20240101000000Z)" +
                                       p + " >>")) +
             " 0 R " +
             std::to_string(pdf.object("<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] /NM (note1) "
                                       "/Contents (a note) /M (D:20240101000000Z)" +
                                       p + " >>")) +
             " 0 R";
  }
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// One page with a square, a stamp and a file attachment, or only the stamp and the attachment.
std::string stampedPage(bool square) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  const std::string p = " /P " + std::to_string(page) + " 0 R";
  std::string annots;
  // The square's reference ends with a space because the stamp's always follows it in the array.
  if (square) {
    annots = std::to_string(
                 pdf.object("<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /C [1 0 0] /NM (sq1)" + p + " >>")) +
             " 0 R ";
  }
  annots +=
      std::to_string(pdf.object("<< /Type /Annot /Subtype /Stamp /Rect [100 100 200 150] /NM (st1)" + p + " >>")) +
      " 0 R ";
  // The stream is the attached file's content. /Length 5 counts the letters of "bytes" and has to
  // change with them.
  const int file = pdf.object("<< /Length 5 >>\nstream\nbytes\nendstream");
  // The file specification names a.txt and points through /EF to the stream above, so the
  // attachment carries its content inside the document.
  annots += std::to_string(pdf.object("<< /Type /Annot /Subtype /FileAttachment /Rect [300 300 310 310] /NM (fa1) "
                                      "/FS << /Type /Filespec /F (a.txt) /EF << /F " +
                                      std::to_string(file) + " 0 R >> >>" + p + " >>")) +
            " 0 R";
  pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] /Annots [" +
                       annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// 32 hexadecimal digits stand for an identifier of 16 bytes. The digits are in upper case because
// the test raises the written identifier to upper case before comparing.
const std::string kFirstId = "0123456789ABCDEF0123456789ABCDEF";

// Gives each test its own book, wired to a prompt and a window that record what they are told.
// Tests open documents through open(), run an exchange and then compare the fields, the recorded
// messages and the delivered notifications.
class FileExchangeTest : public ::testing::Test {
 protected:
  // The prompts and the window are attached before a document is opened, so that what the opening
  // itself reports is recorded too.
  void SetUp() override {
    book = CPDFBook::Create(nullptr);
    book->SetPrompts(&prompts);
    book->GetView()->SetWindow(&window);
  }
  // The book was given the addresses of prompts and window, so it goes while both still exist.
  void TearDown() override { book.reset(); }

  // Creates missing folders, writes the bytes and opens the file in place of the document open
  // before. A failed ASSERT here ends only this helper, not the test that called it, so the test's
  // later checks still run.
  void open(const QString& path, const std::string& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(booktest::writeFile(path, bytes));
    ASSERT_EQ(book->OpenFile(path), 1);
  }
  QString value(const char* name) const {
    CPDFFormFields& fields = *book->GetFormFields();
    const std::optional<GString> v = fields.GetValue(fields.FindByName(q(name)));
    return v ? QString::fromStdString(v->str()) : q("<none>");
  }
  // Posted notifications have to be delivered before they can be counted. The count includes
  // earlier ones still on record, so a test that expects an exact number clears the window just
  // before the step it checks.
  int fieldsChangedPosts() {
    window.deliverPosted();
    return window.count(BookNotification::kFieldsChanged);
  }
  // The book and its annotation manager each keep a flag of their own. A check that nothing
  // changed needs both to be down, and looking at one alone could miss a change.
  bool modified() const { return book->IsModified() || book->GetAnnotManager()->HasUnsavedChanges(); }

  // Members are destroyed in reverse order, so the book, declared last, goes before the window,
  // the prompts and the surroundings it works with. Keep it last when adding members.
  booktest::BookSurroundings surroundings;
  FakeBookPrompts prompts;
  FakeBookWindow window;
  std::unique_ptr<CPDFBook> book;
};

TEST_F(FileExchangeTest, FieldValuesTravelAsFDFWithTheFileNameAndTheFirstIdentifierForBoth) {
  // The file lies two folders deep, so a path written into the FDF would show: only form.pdf is
  // expected. The /ID array holds a single identifier, which the export has to write in both
  // places.
  open(surroundings.path("dir/sub/form.pdf"), hierarchicalForm("one", "two", "/ID [<" + kFirstId + ">]"));
  const QString fdf = surroundings.path("values.fdf");
  ASSERT_TRUE(book->Exchange().ExportFormDataFDF(fdf));
  EXPECT_TRUE(prompts.messages.empty());
  {
    // The block ends the life of the reading object before the same file is imported below.
    const FDFDoc written(GString(fdf.toStdString()), nullptr);
    ASSERT_TRUE(written.isOk());
    ASSERT_TRUE(written.getFileSpec());
    EXPECT_EQ(written.getFileSpec()->str(), "form.pdf");
    ASSERT_TRUE(written.getID1() && written.getID2());
    // Raising the text to upper case makes the check independent of the case in which the digits
    // come back.
    EXPECT_EQ(QString::fromStdString(written.getID1()->str()).toUpper().toStdString(), kFirstId);
    EXPECT_EQ(written.getID2()->str(), written.getID1()->str());
  }

  // Into a fresh copy: both values, one notice, the book modified.
  open(surroundings.path("fresh.pdf"), hierarchicalForm("", "", ""));
  // Clears the traces of the opening: posted notifications are delivered, the annotation list's
  // changes reset and the window's record emptied. The counts after the import then belong to the
  // import alone.
  window.deliverPosted();
  book->GetAnnotList()->ResetChanges();
  window.clear();
  // The result is the number of fields that took a value, here a.b and a.c.
  EXPECT_EQ(book->Exchange().ImportFormDataFDF(fdf), 2);
  EXPECT_EQ(value("a.b"), q("one"));
  EXPECT_EQ(value("a.c"), q("two"));
  // Each value is one edit of its field: one repaint of its widget.
  EXPECT_EQ(book->GetAnnotList()->GetChanges().size(), 2u);
  // Two fields changed but one notification arrives: the import reports once for the whole file,
  // not once for each field.
  EXPECT_EQ(fieldsChangedPosts(), 1);
  EXPECT_TRUE(book->IsModified());
  QString text;
  // The working form data has to follow the fields, otherwise a later XML export could write old
  // values. GetValue returns 1 when it finds the field and hands the value back through its second
  // argument.
  EXPECT_EQ(book->Exchange().WorkingFormData().GetValue(q("a.c"), text), 1);
  EXPECT_EQ(text, q("two"));

  // A file that names no field of the document changes nothing.
  open(surroundings.path("other.pdf"), hierarchicalForm("x", "y", ""));
  const QString foreign = surroundings.path("foreign.fdf");
  ASSERT_TRUE(booktest::writeFile(foreign,
                                  "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (zz) /V (9) >>] >> >>\n"
                                  "endobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  window.clear();
  // The FDF is well formed and holds a value, but no field is called zz. That counts as zero
  // fields set, not as an error, so no message is expected either.
  EXPECT_EQ(book->Exchange().ImportFormDataFDF(foreign), 0);
  EXPECT_EQ(value("a.b"), q("x"));
  EXPECT_EQ(fieldsChangedPosts(), 0);
  EXPECT_FALSE(modified());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FileExchangeTest, ADocumentFromAnAddressNamesTheAddress) {
  HttpTestServer server;
  server.serve("/form.pdf", {.bytes = hierarchicalForm("one", "two", "")});
  // The document comes from a server within the test, so the book knows it by an address and not
  // by a path.
  ASSERT_EQ(book->OpenUrl(QString::fromStdString(server.url("/form.pdf")), nullptr, q("Opening"), false,
                          FastOpenLevel::kNone),
            1);
  const QString fdf = surroundings.path("values.fdf");
  ASSERT_TRUE(book->Exchange().ExportFormDataFDF(fdf));
  const FDFDoc written(GString(fdf.toStdString()), nullptr);
  ASSERT_TRUE(written.isOk() && written.getFileSpec());
  // The whole address is expected, not just its last part, unlike a document opened from disk, for
  // which only the file name is written.
  EXPECT_EQ(written.getFileSpec()->str(), server.url("/form.pdf"));
  // The server is a local object and is gone before TearDown runs. The document and the idle
  // connections that lead to it are therefore closed here.
  book->CloseDocument();
  velto::platform::closeIdleHttpConnections();
}

TEST_F(FileExchangeTest, AnnotationsComeBackAsObjectsAfterAnImportThroughEitherFormat) {
  open(surroundings.path("annotated.pdf"), annotatedPage(true));
  const QString fdf = surroundings.path("annots.fdf");
  const QString xfdf = surroundings.path("annots.xfdf");
  ASSERT_TRUE(book->Exchange().ExportAnnotationsFDF(fdf));
  ASSERT_TRUE(book->Exchange().ExportAnnotationsXFDF(xfdf));
  // Exports announce themselves to the window as well. The record still holds whatever the opening
  // sent, so the check asks for at least one notification and not for an exact number.
  EXPECT_GE(window.count(BookNotification::kBeforeChange), 1);
  for (const QString& file : {fdf, xfdf}) {
    // The blank page is written and opened again for each format. Otherwise the second round would
    // start with the annotations of the first, and its count of 2 would prove nothing.
    open(surroundings.path("empty.pdf"), annotatedPage(false));
    ASSERT_EQ(book->GetAnnotManager()->GetCount(), 0);
    window.clear();
    const int added =
        file == fdf ? book->Exchange().ImportAnnotationsFDF(file) : book->Exchange().ImportAnnotationsXFDF(file);
    // Two annotations are expected, the square and the note. The returned number and the manager's
    // count are checked apart, because an import could report annotations that never became
    // objects.
    EXPECT_EQ(added, 2) << file.toStdString();
    EXPECT_EQ(book->GetAnnotManager()->GetCount(), 2) << file.toStdString();
    EXPECT_TRUE(book->IsModified());
    EXPECT_TRUE(book->GetAnnotManager()->HasUnsavedChanges());
    if (file == xfdf) {
      // An exact number can be asked for here, since the window was cleared after the opening.
      EXPECT_EQ(window.count(BookNotification::kBeforeChange), 1);
    }
  }
  EXPECT_TRUE(prompts.messages.empty());
  // Nothing to export writes no file and says so, in either format; a file without annotations adds none, after
  // telling the window.
  open(surroundings.path("bare.pdf"), annotatedPage(false));
  for (const QString& none : {surroundings.path("none.xfdf"), surroundings.path("none.fdf")}) {
    // The dot in the ending matters: none.xfdf also ends with "fdf", but not with ".fdf", so each
    // name reaches the exporter of its own format.
    EXPECT_FALSE(none.endsWith(q(".fdf")) ? book->Exchange().ExportAnnotationsFDF(none)
                                          : book->Exchange().ExportAnnotationsXFDF(none));
    EXPECT_FALSE(QFileInfo::exists(none));
    // The full text is compared: the path, an empty line and the reason. The messages are then
    // cleared so that the second format is judged alone.
    EXPECT_EQ(prompts.messages,
              std::vector<QString>{none + q("\n\nThe document has no annotations to export. No file was written.")});
    prompts.messages.clear();
  }
  const QString bare = surroundings.path("bare.xfdf");
  ASSERT_TRUE(
      booktest::writeFile(bare, "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots/></xfdf>"));
  window.clear();
  EXPECT_EQ(book->Exchange().ImportAnnotationsXFDF(bare), 0);
  // The notification before a change is sent although nothing is added in the end, so its receiver
  // cannot take it as proof that a change follows.
  EXPECT_EQ(window.count(BookNotification::kBeforeChange), 1);
  // Without this delivery a notification still waiting would go unnoticed and the next check would
  // pass for the wrong reason.
  window.deliverPosted();
  EXPECT_EQ(window.count(BookNotification::kAnnotsChanged), 0);
  EXPECT_FALSE(modified());
  EXPECT_EQ(prompts.messages,
            std::vector<QString>{bare + q("\n\nThe file holds no annotations. Nothing was imported.")});
}

TEST_F(FileExchangeTest, AnImportThatBringsInNothingSaysWhy) {
  open(surroundings.path("bare.pdf"), annotatedPage(false));
  const QString empty = surroundings.path("empty.fdf"), elsewhere = surroundings.path("elsewhere.fdf"),
                farXfdf = surroundings.path("elsewhere.xfdf");
  ASSERT_TRUE(booktest::writeFile(empty,
                                  "%FDF-1.2\n1 0 obj\n<< /FDF << /Annots [] >> >>\nendobj\n"
                                  "trailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  // Page 5 of a one-page document, and a reply to an annotation the document does not have.
  ASSERT_TRUE(booktest::writeFile(elsewhere,
                                  "%FDF-1.2\n1 0 obj\n<< /FDF << /Annots [<< /Subtype /Square "
                                  "/Rect [0 0 9 9] /Page 4 >> << /Subtype /Text /Rect [0 0 9 9] /Page 0 "
                                  "/IRT (gone) >>] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  // Page numbers count from zero in XFDF as in FDF, so page 4 is a fifth page, which this document
  // lacks.
  ASSERT_TRUE(booktest::writeFile(farXfdf,
                                  "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>"
                                  "<square page=\"4\" rect=\"10,10,50,50\" name=\"far\"/></annots></xfdf>"));
  EXPECT_EQ(book->Exchange().ImportAnnotationsFDF(empty), 0);
  EXPECT_EQ(book->Exchange().ImportAnnotationsFDF(elsewhere), 0);
  EXPECT_EQ(book->Exchange().ImportAnnotationsXFDF(farXfdf), 0);
  // This text differs from the one for an empty file: here annotations were found, but none had a
  // place in the document. The user can tell a wrong file from an empty one.
  const QString fits =
      q("\n\nNone of the file's annotations belongs to a page of this document or answers one of its annotations. "
        "Nothing was imported.");
  // The messages stand in the order of the three calls, one for each, and each begins with the
  // path of its own file.
  EXPECT_EQ(prompts.messages,
            (std::vector<QString>{empty + q("\n\nThe file holds no annotations. Nothing was imported."),
                                  elsewhere + fits, farXfdf + fits}));
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), 0);
  EXPECT_FALSE(modified());
}

TEST_F(FileExchangeTest, ANoteWrittenInsideTheFDFsArrayIsImported) {
  open(surroundings.path("bare.pdf"), annotatedPage(false));
  const QString fdf = surroundings.path("direct.fdf");
  // The annotation is a direct dictionary within the array and not a reference to an object of its
  // own, so the importer cannot count on finding an object number for it.
  ASSERT_TRUE(booktest::writeFile(fdf,
                                  "%FDF-1.2\n1 0 obj\n<< /FDF << /Annots [<< /Type /Annot /Subtype /Text "
                                  "/Rect [100 100 120 120] /Page 0 /NM (direct1) /Contents (Written inline) >>] "
                                  ">> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  EXPECT_EQ(book->Exchange().ImportAnnotationsFDF(fdf), 1);
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(book->GetAnnotManager()->GetCount(), 1);
  CPDFAnnotList& list = *book->GetAnnotList();
  // The list works on the selected page, and its pages count from 1: /Page 0 in the FDF is page 1
  // here. Index 0 below is the first entry of this page, not of the document.
  ScopedPageSelection page(&list, 1);
  ASSERT_EQ(page.count(), 1);
  const std::optional<GString> contents = list.GetStringEntry(0, "Contents");
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->str(), "Written inline");
  EXPECT_TRUE(book->IsModified());
}

TEST_F(FileExchangeTest, XFDFRecordsOfOneNameUpdateWhatTheFirstOfThemMade) {
  open(surroundings.path("annotated.pdf"), annotatedPage(true));
  const QString xfdf = surroundings.path("twice.xfdf");
  ASSERT_TRUE(booktest::writeFile(
      xfdf,
      "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>"
      "<square page=\"0\" rect=\"200,200,250,250\" name=\"new1\"><contents>first</contents></square>"
      "<square page=\"0\" rect=\"300,300,350,350\" name=\"new1\"><contents>second</contents></square>"
      "<square page=\"0\" rect=\"20,20,70,70\" name=\"sq1\"><contents>moved</contents></square>"
      "</annots></xfdf>"));
  // The result counts records, not new annotations. The first new1 creates a square, the second
  // updates it and the sq1 record updates the square already there, so three records raise the
  // page from two annotations to three.
  EXPECT_EQ(book->Exchange().ImportAnnotationsXFDF(xfdf), 3);
  CPDFAnnotList& list = *book->GetAnnotList();
  ScopedPageSelection page(&list, 1);
  ASSERT_EQ(page.count(), 3);
  // An entry without /Contents reads as an empty text, so a missing one fails the comparison
  // instead of stopping the test.
  const auto contents = [&](int i) { return list.GetStringEntry(i, "Contents").value_or(GString()).str(); };
  // An update keeps the annotation's place: sq1 stays first, the untouched note second, and new1
  // is appended as the third.
  EXPECT_EQ(contents(0), "moved");
  EXPECT_NEAR(list.GetEntry(0)->getXMin(), 20, 1);  // the rectangle holds half the border around the box
  EXPECT_EQ(contents(1), "a note");
  EXPECT_EQ(contents(2), "second");
  // The second record moved new1 as well as changing its text, so its left edge is near 300 and no
  // longer near 200.
  EXPECT_NEAR(list.GetEntry(2)->getXMin(), 300, 1);
}

// The FDF export writes no stamps and no file attachments; the user is told how many stayed behind and why, so that
// an export, Delete All and an import loses nothing without a word. Nothing else to export writes no file and
// says so too.
TEST_F(FileExchangeTest, AnFDFExportTellsHowManyStampsAndAttachmentsItLeftOut) {
  open(surroundings.path("stamped.pdf"), stampedPage(true));
  const QString fdf = surroundings.path("stamped.fdf");
  // Leaving annotations out is not a failure: the export returns true, writes the square and still
  // shows one message.
  ASSERT_TRUE(book->Exchange().ExportAnnotationsFDF(fdf));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(fdf)) << prompts.messages[0].toStdString();
  // The number 2 is made up of one stamp and one file attachment.
  EXPECT_TRUE(prompts.messages[0].contains(q("left out: 2."))) << prompts.messages[0].toStdString();
  EXPECT_TRUE(prompts.messages[0].contains(q("Stamps and file attachments"))) << prompts.messages[0].toStdString();
  FDFDoc written(GString(fdf.toStdString()), nullptr);
  ASSERT_TRUE(written.isOk() && written.getAnnots());
  EXPECT_EQ(written.getAnnots()->getLength(), 1) << "the square alone";

  prompts.messages.clear();
  open(surroundings.path("only-stamped.pdf"), stampedPage(false));
  const QString none = surroundings.path("only-stamped.fdf");
  // Now nothing is left to write, so the export fails. The document does have annotations, so the
  // message speaks of those left out and not of a document without any.
  EXPECT_FALSE(book->Exchange().ExportAnnotationsFDF(none));
  EXPECT_FALSE(QFileInfo::exists(none));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(q("Nothing was exported"))) << prompts.messages[0].toStdString();
  EXPECT_TRUE(prompts.messages[0].contains(q("left out: 2."))) << prompts.messages[0].toStdString();
}

TEST_F(FileExchangeTest, FilesThatCannotBeReadOrWrittenAreShownAndChangeNothing) {
  open(surroundings.path("form.pdf"), hierarchicalForm("one", "two", ""));
  const QString garbage = surroundings.path("garbage.fdf");
  // The file holds 3000 control characters followed by plain text, so neither the form import nor
  // the annotation import finds FDF in it.
  ASSERT_TRUE(booktest::writeFile(garbage, std::string(3000, '\x01') + "not an FDF at all"));
  const std::string xfdf =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\">"
      "<annots><square page=\"0\" rect=\"10,10,50,50\" color=\"#FF0000\" name=\"n1\"/>";
  const QString half = surroundings.path("half.xfdf");
  // The text already lacks its closing tags, and half of it ends inside the xfdf start tag, so not
  // even the root element is complete.
  ASSERT_TRUE(booktest::writeFile(half, xfdf.substr(0, xfdf.size() / 2)));
  const int entries = book->GetAnnotList()->CountAllAnnots();

  EXPECT_EQ(book->Exchange().ImportFormDataFDF(garbage), 0);
  EXPECT_EQ(book->Exchange().ImportAnnotationsFDF(garbage), 0);
  EXPECT_EQ(book->Exchange().ImportAnnotationsXFDF(half), 0);
  // Each failed import shows one message of its own, in the order of the calls, so the index tells
  // which import it belongs to.
  ASSERT_EQ(prompts.messages.size(), 3u);
  EXPECT_TRUE(prompts.messages[0].contains(garbage));
  EXPECT_TRUE(prompts.messages[1].contains(garbage));
  EXPECT_TRUE(prompts.messages[2].contains(half));
  // The count is compared with the one taken before the imports, which shows that a failed import
  // leaves no partly added annotations behind.
  EXPECT_EQ(book->GetAnnotList()->CountAllAnnots(), entries);
  EXPECT_EQ(value("a.b"), q("one"));
  EXPECT_FALSE(modified());

  // An export into a folder's place fails, says so and leaves the folder.
  const QString folder = surroundings.path("taken.fdf");
  // The subfolder keeps the folder from being empty, and finding it again afterwards proves that
  // the export did not clear the place first.
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  prompts.messages.clear();
  EXPECT_FALSE(book->Exchange().ExportFormDataFDF(folder));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(folder));
  EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
}

TEST_F(FileExchangeTest, AFormWithoutValuesExportsNoFDFAndSaysSo) {
  open(surroundings.path("form.pdf"), booktest::pagesDocument(1));
  const QString fdf = surroundings.path("none.fdf");
  EXPECT_FALSE(book->Exchange().ExportFormDataFDF(fdf));
  EXPECT_FALSE(QFileInfo::exists(fdf));
  ASSERT_EQ(prompts.messages.size(), 1u);
  // No path appears in this message, unlike the annotation exports, which begin theirs with the
  // name of the file they did not write.
  EXPECT_EQ(prompts.messages[0], q("The document has no form field values to export."));
  EXPECT_EQ(prompts.captions, std::vector<QString>{q("Export Form Data")});
}

}  // namespace

// A value longer than a field takes is not imported: its field keeps its value, the others take theirs, and the
// message names the field. A value of 64 KiB comes in whole, and a save keeps it whole.
TEST_F(FileExchangeTest, AnFDFValueLongerThanAFieldTakesIsRefusedByName) {
  open(surroundings.path("form.pdf"), hierarchicalForm("one", "two", ""));
  // One character above the limit is the smallest length that has to be refused.
  const std::string tooLong(kMaxFieldValueLength + 1, 'x');
  const QString fdf = surroundings.path("long.fdf");
  // The names form a tree here, b and c below a, while the files further down write the full name
  // a.b in a single /T. Both spellings have to lead to the same field.
  ASSERT_TRUE(booktest::writeFile(fdf, "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (a) /Kids [<< /T (b) /V (" +
                                           tooLong +
                                           ") >> << /T (c) /V (three) >>] >>] >> >>\nendobj\ntrailer\n"
                                           "<< /Root 1 0 R >>\n%%EOF\n"));
  // Only a.c is counted. The refused a.b neither adds to the result nor stops the fields after it.
  EXPECT_EQ(book->Exchange().ImportFormDataFDF(fdf), 1);
  EXPECT_EQ(value("a.b"), q("one"));
  EXPECT_EQ(value("a.c"), q("three"));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].contains(fdf));
  // The message gives the full name in quotation marks, although the file spells it in two parts.
  EXPECT_TRUE(prompts.messages[0].contains(q("\"a.b\""))) << prompts.messages[0].toStdString();

  // A file whose only value is refused changes nothing, so the document is not marked modified.
  ASSERT_EQ(book->SaveAs(surroundings.path("first.pdf")), 1);
  // The value taken by a.c had changed the document. The save brings the flag down again, so the
  // check after the next import speaks of that import alone.
  ASSERT_FALSE(book->IsModified());
  const QString refused = surroundings.path("refused.fdf");
  ASSERT_TRUE(booktest::writeFile(refused, "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (a.b) /V (" + tooLong +
                                               ") >>] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  EXPECT_EQ(book->Exchange().ImportFormDataFDF(refused), 0);
  EXPECT_FALSE(book->IsModified());

  // 65536 characters are 64 * 1024, the 64 KiB that have to fit within the limit.
  const std::string kept(65536, 'k');
  const QString whole = surroundings.path("whole.fdf");
  ASSERT_TRUE(booktest::writeFile(whole, "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (a.b) /V (" + kept +
                                             ") >>] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n"));
  // Removes the messages about the refused values, so an empty list afterwards means that this
  // import raised none.
  prompts.messages.clear();
  EXPECT_EQ(book->Exchange().ImportFormDataFDF(whole), 1);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(value("a.b").toStdString(), kept);
  const QString saved = surroundings.path("saved.pdf");
  ASSERT_EQ(book->SaveAs(saved), 1);
  // The saved file is opened anew so that the value compared is the one read from disk, not the
  // one still in memory.
  ASSERT_EQ(book->OpenFile(saved), 1);
  EXPECT_EQ(value("a.b").toStdString(), kept);
}
