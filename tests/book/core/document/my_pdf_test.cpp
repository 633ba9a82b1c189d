/*
 * Exercises CMyPDF as the holder of one open document: opening and closing, page sizes, link
 * lists, permissions, descriptions of failed opens, and layer states around a print job. The tests
 * write PDFs into the fixture's folder, open them through its one pdf object and question that
 * object again after a change of state. Some calls are also made with no document open, and their
 * answers then are fixed here too. The password prompt is replaced throughout, so a file that
 * needs a password fails to open.
 */
#include "book/core/document/my_pdf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <future>
#include <thread>

#include "engine/annot/link/links.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/security/book_services.h"
#include "engine/render/device/raster_output_dev.h"
#include "support/book/book_documents.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

using booktest::BookSurroundings;

// Cancels every password prompt for the life of the object, so that a test never waits for a user.
struct NoPasswords {
  // The empty optional means that the user cancelled. setPasswordPrompt hands back the prompt it
  // replaces, which the destructor installs again.
  NoPasswords() : previous(setPasswordPrompt([] { return std::optional<std::string>(); })) {}
  ~NoPasswords() { setPasswordPrompt(std::move(previous)); }
  PasswordPrompt previous;
};

class MyPdfTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const std::string& bytes) {
    const QString path = env.path(name);
    // EXPECT and not ASSERT: the function returns a value, and gtest's fatal checks need one that
    // returns void.
    EXPECT_TRUE(booktest::writeFile(path, bytes));
    return path;
  }

  BookSurroundings env;
  NoPasswords noPasswords;
  CMyPDF pdf;
};

TEST_F(MyPdfTest, OpensSetsUpAndClosesAgain) {
  const QString first = write("a.pdf", booktest::pagesDocument(3));
  ASSERT_TRUE(pdf.Open(env.folder(), first, false));
  EXPECT_TRUE(pdf.IsOk());
  EXPECT_EQ(pdf.GetPageCount(), 3);
  ASSERT_NE(pdf.GetRasterDevice(), nullptr);
  EXPECT_NE(pdf.GetRasterDevice()->getImageCache(), nullptr);
  EXPECT_EQ(pdf.GetDeviceFolder(), env.folder().toStdString());
  EXPECT_NE(pdf.GetFileCache(), nullptr);
  // The canvas device comes on first use and shares the raster device's fonts.
  CanvasOutputDev* canvas = pdf.GetCanvasDevice();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(pdf.GetCanvasDevice(), canvas);

  // A second open closes the first before it reads the new file; an entry limit of 0 turns the file cache off.
  const QString second = write("b.pdf", booktest::pagesDocument(21));
  pdf.SetFileCacheLimits(0, 4, -1);
  ASSERT_TRUE(pdf.Open({}, second, true));
  EXPECT_EQ(pdf.GetFileCache(), nullptr);
  EXPECT_EQ(pdf.GetPageCount(), 21);
  // Without a folder of its own the render caches spill into the engine's home folder.
  EXPECT_EQ(pdf.GetDeviceFolder(), env.folder().toStdString());
  EXPECT_EQ(std::string(pdf.GetDoc()->getFileName()->view()), second.toStdString());
  EXPECT_TRUE(pdf.Close());
  EXPECT_EQ(pdf.GetDoc(), nullptr);
  EXPECT_EQ(pdf.GetRasterDevice(), nullptr);
  // The getter that makes the device on demand must not do so once the document is closed.
  EXPECT_EQ(pdf.GetCanvasDevice(), nullptr);
  EXPECT_FALSE(pdf.CanPrint());
}

TEST_F(MyPdfTest, PageSizesTurnWithTheViewAndThePage) {
  PdfBuilder builder;
  const int catalog = builder.catalogWithPages(1, "/MediaBox [0 0 612 792]");
  builder.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate 90 >>");
  // Object 2, the page tree that catalogWithPages wrote with one kid, is written again with three.
  builder.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  builder.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /CropBox [10 10 110 60] /Rotate 180 >>");
  builder.xrefTable(catalog);
  ASSERT_TRUE(pdf.Open({}, write("sizes.pdf", builder.bytes()), false));
  ASSERT_EQ(pdf.GetPageCount(), 3);

  struct Case {
    int page;
    double dpi;
    int rotation;
    std::array<int, 2> size;
  };
  const Case cases[] = {
      {1, 72, 0, {612, 792}},  {1, 72, 90, {792, 612}}, {2, 72, 90, {612, 792}}, {2, 72, 0, {792, 612}},
      {3, 144, 0, {200, 100}}, {1, 96, 0, {816, 1056}}, {0, 72, 0, {0, 0}},      {4, 72, 0, {0, 0}},
  };
  // Page and view rotation add up: page 2 has 90 of its own, so a view of 90 makes 180 and the
  // size stays 612 x 792. Page 3 is measured by its crop box, 100 x 50 points, twice that at 144
  // dpi. Pages 0 and 4 do not exist and give 0 x 0.
  for (const Case& c : cases) {
    EXPECT_EQ(pdf.GetPageSizePixels(c.page, c.dpi, c.rotation), c.size) << c.page << " at " << c.rotation;
  }
  // The member resolution and view rotation stand in for missing arguments.
  pdf.SetResolution(144);
  pdf.SetViewRotation(90);
  EXPECT_EQ(pdf.GetPageSizePixels(1), (std::array<int, 2>{1584, 1224}));
  // The sum is not brought below 360: 270 + 180 = 450. A -1 takes the view rotation, 90 + 90 =
  // 180, and a page that does not exist gives 0.
  EXPECT_EQ(pdf.GetPageRotation(270, 3), 450);
  EXPECT_EQ(pdf.GetPageRotation(-1, 2), 180);
  EXPECT_EQ(pdf.GetPageRotation(0, 9), 0);
  ASSERT_TRUE(pdf.GetPageBox(3));
  EXPECT_EQ(pdf.GetPageBox(3)->x2, 110);
  EXPECT_FALSE(pdf.GetPageBox(0));
}

TEST_F(MyPdfTest, LinkListsAreKeptPerPageUntilReset) {
  const std::string links =
      "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (http://example.org/) >> >>]";
  ASSERT_TRUE(pdf.Open({}, write("links.pdf", booktest::pagesDocument(2, 612, 792, links)), false));
  Links* list = pdf.GetPageLinks(1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getNumLinks(), 1);
  // The same pointer shows that the kept list is answered and not made anew; a reset drops it, so
  // a caller must fetch it again afterwards.
  EXPECT_EQ(pdf.GetPageLinks(1), list);
  EXPECT_EQ(pdf.GetPageLinks(0), nullptr);
  EXPECT_EQ(pdf.GetPageLinks(3), nullptr);
  ASSERT_NE(pdf.GetPageLinks(2), nullptr);
  // The result is the number of lists dropped: one, then none, then with page 0 for the whole
  // document the one left on page 2.
  EXPECT_EQ(pdf.ResetPageLinks(1), 1);
  EXPECT_EQ(pdf.ResetPageLinks(1), 0);
  EXPECT_EQ(pdf.ResetPageLinks(0), 1);
  EXPECT_NE(pdf.GetPageLinks(1), nullptr);
  pdf.ResetPageLinkCache();
  EXPECT_EQ(pdf.GetPageCount(), 2);

  // A list made before is answered while a worker holds the document lock.
  list = pdf.GetPageLinks(1);
  ASSERT_NE(list, nullptr);
  std::promise<void> locked, answered;
  bool gaveUp = false;
  // The worker must own the lock before the main thread asks, hence the first promise; the second
  // ends its wait. gaveUp needs no atomic, as it is read after the join.
  std::thread worker([&] {
    std::lock_guard lock(pdf.DocLock());
    locked.set_value();
    // A broken book waits for the lock: the worker then gives up and lets it through.
    gaveUp = answered.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::timeout;
  });
  locked.get_future().wait();
  EXPECT_EQ(pdf.GetPageLinks(1), list);
  answered.set_value();
  worker.join();
  EXPECT_FALSE(gaveUp);
}

TEST_F(MyPdfTest, InfoDictionaryAndRebinding) {
  const QString path = write("info.pdf", booktest::pagesDocument(1));
  EXPECT_TRUE(pdf.GetInfoDict().isNull());
  ASSERT_TRUE(pdf.Open({}, path, false));
  const Object info = pdf.GetInfoDict();
  ASSERT_TRUE(info.isDict());
  EXPECT_EQ(info.dictLookup("Title").getString().view(), "A test document");

  const QString copy = env.path("copy.pdf");
  ASSERT_TRUE(QFile::copy(path, copy));
  // The copy has the same bytes; after the call the document answers with the copy's name. A
  // missing file or a closed document is refused.
  EXPECT_TRUE(pdf.RebindToFile(copy));
  EXPECT_EQ(std::string(pdf.GetDoc()->getFileName()->view()), copy.toStdString());
  EXPECT_FALSE(pdf.RebindToFile(env.path("missing.pdf")));
  pdf.Close();
  EXPECT_FALSE(pdf.RebindToFile(copy));
}

TEST_F(MyPdfTest, PermissionsFollowThePValue) {
  EXPECT_FALSE(pdf.CanSave());
  EXPECT_TRUE(pdf.CanAnnotate());  // asked with no document open too
  const QString plain = write("plain.pdf", booktest::pagesDocument(1));
  ASSERT_TRUE(pdf.Open({}, plain, false));
  EXPECT_TRUE(pdf.CanPrint() && pdf.CanModify() && pdf.CanCopy() && pdf.CanAddNotes() && pdf.CanSave() &&
              pdf.CanAnnotate());
  pdf.Close();

  // Printing and copying refused; the empty user password opens it.
  const QString locked = env.path("locked.pdf");
  // -4 sets every bit but the lowest two; clearing 0x04 and 0x10 takes away printing and copying
  // and gives a P of -24.
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 4, -4 & ~0x04 & ~0x10));
  ASSERT_TRUE(pdf.Open({}, locked, true));
  EXPECT_FALSE(pdf.CanPrint());
  EXPECT_FALSE(pdf.CanCopy());
  EXPECT_TRUE(pdf.CanModify());
  EXPECT_TRUE(pdf.CanAddNotes());
  EXPECT_TRUE(pdf.CanSave());
  // BeginPrint checks the permission itself, so a caller that skips CanPrint still gets no job.
  EXPECT_FALSE(pdf.BeginPrint({}));
  EXPECT_FALSE(pdf.IsPrinting());
}

TEST_F(MyPdfTest, FailedOpensAreDescribed) {
  QString text;
  int code = 0;
  EXPECT_FALSE(pdf.DescribeOpenFailure(text, code));

  ErrorRecorder quiet;
  EXPECT_FALSE(pdf.Open({}, write("garbage.pdf", "this is no PDF at all"), false));
  EXPECT_EQ(pdf.GetPageCount(), 0);
  ASSERT_TRUE(pdf.DescribeOpenFailure(text, code));
  EXPECT_EQ(text, "Cannot open: Damaged document.");
  // Codes of failed opens are negative, the engine's error number with its sign turned.
  EXPECT_LT(code, 0);
  EXPECT_NE(code, -PDFDoc::kErrEncrypted);

  const QString plain = write("plain.pdf", booktest::pagesDocument(1));
  const QString secret = env.path("secret.pdf");
  ASSERT_TRUE(booktest::encryptDocument(plain, secret, "user", "owner", 4));
  // The file has a user password and the prompt is cancelled at once, so the open fails as
  // encrypted.
  EXPECT_FALSE(pdf.Open({}, secret, false));
  ASSERT_TRUE(pdf.DescribeOpenFailure(text, code));
  EXPECT_EQ(text, "Cannot open: Encrypted document.");
  EXPECT_EQ(code, -4);

  // An encryption dictionary that cannot be read: the handler's own code and reason, in the program's words.
  const ResourceStringLoader previous = setResourceStringLoader([](int id) {
    return id == kResBadSecurityInfo ? std::u16string(
                                           u"The information was wrong or you have no permission to open "
                                           u"the document.")
                                     : std::u16string();
  });
  PdfBuilder broken;
  const int catalog = broken.catalogWithPages(1);
  // /R holds a string where a number belongs, so the handler cannot read the dictionary.
  const int encrypt = broken.object("<< /Filter /Standard /V 1 /R (two) /O (x) /U (y) /P -4 >>");
  broken.xrefTable(catalog, "/Encrypt " + std::to_string(encrypt) + " 0 R /ID [<00112233> <00112233>]");
  EXPECT_FALSE(pdf.Open({}, write("broken.pdf", broken.bytes()), false));
  ASSERT_TRUE(pdf.DescribeOpenFailure(text, code));
  EXPECT_EQ(code, -1);
  // The message has a first line with the code and ends with the handler's reason, here the text
  // the loader gives for kResBadSecurityInfo.
  EXPECT_TRUE(text.startsWith("Cannot open the document (-1).\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\nThe information was wrong or you have no permission to open the document."))
      << text.toStdString();
  setResourceStringLoader(previous);
}

// Two layers: "Screen" is shown on screen and hidden in print; "Notes" the reader has switched off.
std::string layeredDocument() {
  PdfBuilder pdf;
  const int screen = pdf.object(
      "<< /Type /OCG /Name (Screen) /Usage << /Print << /PrintState /OFF >> /View << /ViewState /ON >> >> >>");
  // No /Print usage here, so the print event leaves this layer as the reader set it.
  const int notes = pdf.object("<< /Type /OCG /Name (Notes) /Usage << /View << /ViewState /ON >> >> >>");
  const std::string s = std::to_string(screen) + " 0 R", n = std::to_string(notes) + " 0 R";
  // The builder's plain catalog is written again under its number to add /OCProperties; catalog +
  // 1 is the page tree made with it.
  const int catalog = pdf.catalogWithPages(1);
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(catalog + 1) + " 0 R /OCProperties << /OCGs [" + s +
                          " " + n + "] /D << /ON [" + s + " " + n + "] /AS [<< /Event /Print /OCGs [" + s + " " + n +
                          "] /Category [/Print] >> << /Event /View /OCGs [" + s + " " + n +
                          "] /Category [/View] >>] >> >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST_F(MyPdfTest, PrintingPutsTheReadersLayerChoicesBack) {
  ASSERT_TRUE(pdf.Open({}, write("layers.pdf", layeredDocument()), false));
  OCGs* layers = pdf.GetDoc()->getOptionalContent();
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->getNumGroups(), 2);
  layers->getGroups()[1]->setState(false);  // the reader hides "Notes"
  // A number to find again: BeginPrint must swap it and EndPrint bring it back.
  pdf.SetLayerStateId(7);

  // The print event turns "Screen" off through its PrintState; the states from before are kept for
  // EndPrint.
  ASSERT_TRUE(pdf.BeginPrint({}));
  EXPECT_TRUE(pdf.IsPrinting());
  EXPECT_FALSE(layers->getGroups()[0]->getState());  // hidden in print
  EXPECT_NE(pdf.GetLayerStateId(), 7);               // images made now are not taken for screen images

  EXPECT_FALSE(pdf.EndPrint({}));  // the handler's print answer, and there is no handler
  EXPECT_FALSE(pdf.IsPrinting());
  EXPECT_TRUE(layers->getGroups()[0]->getState());
  EXPECT_FALSE(layers->getGroups()[1]->getState());  // the "View" usage would have shown it again
  EXPECT_EQ(pdf.GetLayerStateId(), 7);
}

}  // namespace
