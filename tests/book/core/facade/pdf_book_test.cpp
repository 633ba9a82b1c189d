/*
 * Drives a CPDFBook through opening, closing, layout choice and saving, with fake prompts and a
 * fake window in place of the user interface. The fixture builds a fresh book for each test; the
 * tests write generated PDFs to a folder, open them, and compare the book's state, the bytes on
 * disk and the recorded messages. Edits go in under the document lock and raise the modified flag,
 * which decides whether a write copies the file or adds changes. View modes outlive a book through
 * the settings store and the shared ViewPreferences, so tests of them must drop and rebuild the
 * book in a set order.
 */
#include "book/core/facade/pdf_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/startup/engine_environment.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/graphics/text/text_output_dev.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/error_recorder.h"
#include "support/outside_tools.h"

namespace {

using booktest::BookSurroundings;

class PdfBookTest : public ::testing::Test {
 protected:
  void SetUp() override { book = MakeBook(); }
  void TearDown() override { book.reset(); }

  // Attaches both fakes before handing the book out, so that every later open asks and reports
  // through them. Tests that change stored modes call it again after dropping the old book.
  std::unique_ptr<CPDFBook> MakeBook(const char* type = book_type::kReader) {
    auto made = CPDFBook::Create(type);
    made->SetPrompts(&prompts);
    made->GetView()->SetWindow(&window);
    return made;
  }

  // Returns a value, so it can't use ASSERT_TRUE, which needs a void function: a failed write is
  // recorded, but the path still comes back and the test goes on.
  QString write(const QString& name, const std::string& bytes) {
    const QString path = env.path(name);
    EXPECT_TRUE(booktest::writeFile(path, bytes));
    return path;
  }

  // An edit through the book's edit context, as the editing tools make them.
  void edit(const std::string& title) {
    // Held over both the change and the flag. A failing ASSERT_GT leaves only this helper, not the
    // calling test.
    std::lock_guard lock(book->GetMyPDF()->DocLock());
    ASSERT_GT(book->GetEditContext()->setInfoEntry("Title", GString(title)), 0);
    book->SetModified(true);
  }

  BookSurroundings env;
  FakeBookWindow window;
  FakeBookPrompts prompts;
  ErrorRecorder quiet;
  // The book holds pointers to prompts and window, so it must go before them. TearDown resets it,
  // and its place as the last member gives the same order on destruction.
  std::unique_ptr<CPDFBook> book;
};

TEST_F(PdfBookTest, WrongPasswordsAndGarbageFailAndTheBookThenOpensAGoodFile) {
  const QString plain = write("plain.pdf", booktest::pagesDocument(2));
  const QString secret = env.path("secret.pdf");
  ASSERT_TRUE(booktest::encryptDocument(plain, secret, "right", "owner", 4));

  // Three wrong answers give three asks but a single message: the failure is reported once at the
  // end, not for each attempt.
  prompts.scriptPasswords({"wrong", "still wrong", "no"});
  EXPECT_EQ(book->OpenFile(secret), 0);
  ASSERT_EQ(prompts.passwordAsks.size(), 3u);
  EXPECT_EQ(prompts.passwordAsks[0].documentName, secret) << "the prompt names the document it opens";
  EXPECT_EQ(book->GetLastErrorText(), "Cannot open: Encrypted document.");
  EXPECT_EQ(book->GetLastErrorCode(), -4);
  EXPECT_FALSE(book->IsOpen());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "Cannot open: Encrypted document.");
  EXPECT_GE(window.invalidations(), 1);

  // Bytes without any PDF structure fail as damaged, not as encrypted. The message list isn't
  // cleared in between, so this report is the second entry.
  EXPECT_EQ(book->OpenFile(write("garbage.pdf", std::string(3000, 'g'))), 0);
  EXPECT_EQ(book->GetLastErrorText(), "Cannot open: Damaged document.");
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1], "Cannot open: Damaged document.");
  EXPECT_EQ(book->GetCacheKey(), QString());

  EXPECT_NE(book->OpenFile(plain), 0);
  EXPECT_TRUE(book->IsOpen());
  EXPECT_EQ(book->GetPageCount(), 2);
  // A successful open clears the error text that the two failures left.
  EXPECT_EQ(book->GetLastErrorText(), QString());
  EXPECT_EQ(book->GetDisplayTitle(), "plain.pdf");
  EXPECT_EQ(book->GetFilePath(), plain);
  // The user knows it by its file name; notes and caches go by its first file identifier.
  EXPECT_EQ(book->GetDocName(), "plain.pdf");
  EXPECT_EQ(book->GetDocumentName(), "0123456789ABCDEF0123456789ABCDEF");

  // The right password at the first prompt opens the protected file in the same book.
  prompts.scriptPasswords({"right"});
  // plain.pdf is still open here: OpenFile replaces the current document without a CloseDocument
  // before it.
  EXPECT_NE(book->OpenFile(secret), 0);
  EXPECT_EQ(book->GetPageCount(), 2);
}

TEST_F(PdfBookTest, NullPathLeavesTheOpenDocumentAlone) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  ASSERT_NE(book->OpenFile(path), 0);
  // A null path is refused before the current document is given up, so both the open state and the
  // path survive the call.
  EXPECT_EQ(book->OpenFile(QString()), 0);
  EXPECT_TRUE(book->IsOpen());
  EXPECT_EQ(book->GetFilePath(), path);
}

TEST_F(PdfBookTest, EachOpenHasAFolderOfItsOwnThatCloseRemoves) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  ASSERT_NE(book->OpenFile(path), 0);
  const QString first = book->GetCacheFolder();
  EXPECT_TRUE(QFileInfo(first).isDir());
  EXPECT_EQ(book->GetCacheKey().size(), 32);
  book->CloseDocument();
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_EQ(book->GetCacheKey(), QString());
  EXPECT_EQ(book->GetDisplayTitle(), QString());
  EXPECT_EQ(book->GetPageCount(), 0);
  ASSERT_NE(book->OpenFile(path), 0);
  // The second folder is only checked to exist. Its path isn't compared with the first, which was
  // freed by the close.
  EXPECT_NE(book->GetCacheFolder(), QString());
  EXPECT_TRUE(QFileInfo(book->GetCacheFolder()).isDir());
}

TEST_F(PdfBookTest, StreamOpenCopiesTheFileAndCloseDeletesTheCopy) {
  const QString path = write("a.pdf", booktest::pagesDocument(3));
  // With a null title both the display title and the source name become "Untitled".
  ASSERT_NE(book->OpenFileAsStream(QString(), path), 0);
  EXPECT_EQ(book->GetDisplayTitle(), "Untitled");
  EXPECT_EQ(book->GetSourceName(), "Untitled");
  EXPECT_EQ(book->GetPageCount(), 3);
  const QString folder = book->GetCacheFolder();
  // The copy lies inside the book's cache folder, so removing that folder on close deletes the
  // copy with it.
  EXPECT_EQ(book->GetFilePath(), folder + "/doc.tmp");
  // The copy is a stream: the file itself may go away.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(book->GetPageCount(), 3);
  book->CloseDocument();
  EXPECT_FALSE(QFileInfo::exists(folder));

  // A source that can't be read is reported as damaged with code -1, and no cache folder is left
  // from the attempt.
  EXPECT_EQ(book->OpenFileAsStream("Title", env.path("missing.pdf")), 0);
  EXPECT_EQ(book->GetLastErrorText(), "Cannot open: Damaged document.");
  EXPECT_EQ(book->GetLastErrorCode(), -1);
  EXPECT_EQ(book->GetCacheFolder(), QString());
}

TEST_F(PdfBookTest, StoredModesAreCheckedAndWrittenBack) {
  // A book leaves its modes in the store and in the preference when it goes, so the fixture's book
  // must be dropped before these values are set, or it would overwrite them.
  book.reset();
  WriteSettingInt("LastViewMode", 7);
  WriteSettingInt("LastPageTurnMode", 1);
  ViewPreferences::instance().defaultPageTurnMode = 7;
  book = MakeBook();
  // The stored 7 is no valid view mode and becomes 1; once the book is gone, that 1 has replaced
  // the 7 in the store.
  EXPECT_EQ(book->GetViewMode(), 1);
  EXPECT_EQ(book->GetPageTurnMode(), 1);  // an invalid preference lets the stored mode show
  book.reset();
  int stored = 0;
  ASSERT_TRUE(ReadSettingInt("LastViewMode", stored));
  EXPECT_EQ(stored, 1);

  WriteSettingInt("LastPageTurnMode", 5);
  ViewPreferences::instance().defaultPageTurnMode = 0;
  book = MakeBook();
  // A valid preference wins: 0 is used and the stored 5 isn't. This book then stores its 0, which
  // is what the next book finds when the preference is 7 again.
  EXPECT_EQ(book->GetPageTurnMode(), 0);
  book.reset();
  ViewPreferences::instance().defaultPageTurnMode = 7;
  book = MakeBook();
  EXPECT_EQ(book->GetPageTurnMode(), 0);
  book.reset();
  // The book left its mode in the preference too.
  EXPECT_EQ(ViewPreferences::instance().defaultPageTurnMode, 0);
  ViewPreferences::instance().defaultPageTurnMode = 7;
  WriteSettingInt("LastPageTurnMode", 5);
  book = MakeBook();
  // Here both sources are out of range, 7 in the preference and 5 in the store, and the book
  // settles on 2.
  EXPECT_EQ(book->GetPageTurnMode(), 2);
}

TEST_F(PdfBookTest, InitialLayoutWeighsThePreferencesAgainstTheDocument) {
  // The first three numbers and the catalog entries go in; the last three values are expected. A
  // default view mode of 0 leaves the choice to the document, while 3 holds even against
  // /SinglePage. For startAtLeft and readingOrder, 2 follows the document, and 0 or 1 forces the
  // answer.
  struct Case {
    int defaultViewMode, startAtLeft, readingOrder;
    std::string catalog;
    int viewMode;
    bool left, rtl;
  };
  // With startAtLeft 2, /TwoPageLeft starts at the left even though mode 3 is kept; with 0,
  // /TwoColumnLeft doesn't. An unknown layout name ends in mode 1. In the last three rows
  // /PageDirection /L2R beats /Direction /R2L, /Direction alone gives right to left, and
  // readingOrder 0 ignores it.
  const Case cases[] = {
      {3, 2, 0, "/PageLayout /SinglePage", 3, false, false},
      {3, 2, 0, "/PageLayout /TwoPageLeft", 3, true, false},
      {0, 2, 0, "/PageLayout /TwoPageRight", 2, false, false},
      {0, 2, 0, "/PageLayout /TwoColumnLeft", 4, true, false},
      {0, 0, 0, "/PageLayout /TwoColumnLeft", 4, false, false},
      {0, 2, 0, "/PageLayout /OneColumn", 3, false, false},
      {0, 1, 1, "/PageLayout /Unknown", 1, true, true},
      {0, 2, 2, "/ViewerPreferences << /Direction /R2L /PageDirection /L2R >>", 1, false, false},
      {0, 2, 2, "/ViewerPreferences << /Direction /R2L >>", 1, false, true},
      {0, 2, 0, "/ViewerPreferences << /Direction /R2L >>", 1, false, false},
  };
  for (const Case& c : cases) {
    ViewPreferences& prefs = ViewPreferences::instance();
    prefs.defaultViewMode = c.defaultViewMode;
    prefs.startAtLeft = c.startAtLeft;
    prefs.readingOrder = c.readingOrder;
    // Puts the book back to a known mode, so that a result can't be carried over from the case
    // before.
    book->SetViewMode(1);
    ASSERT_NE(book->OpenFile(write("layout.pdf", booktest::pagesDocument(4, 612, 792, {}, c.catalog))), 0);
    EXPECT_EQ(book->GetViewMode(), c.viewMode) << c.catalog;
    EXPECT_EQ(book->StartsAtLeft(), c.left) << c.catalog;
    EXPECT_EQ(book->IsRightToLeft(), c.rtl) << c.catalog;
  }
}

TEST_F(PdfBookTest, AutoPageFaceChoosesSpreadsForPortraitDocuments) {
  ViewPreferences::instance().autoPageFace = 1;
  struct Case {
    int pages, width, height;
    std::string entries;
    int viewMode;
  };
  // One page stays single, and three portrait pages become spreads (mode 2). Page shape counts
  // after rotation: 612 by 792 with /Rotate 90 shows as landscape and stays in mode 1.
  const Case cases[] = {
      {1, 612, 792, "", 1},
      {3, 612, 792, "", 2},
      {3, 792, 612, "", 1},
      {3, 612, 792, "/Rotate 90", 1},
  };
  // The mode isn't reset between cases, so the third also shows that a landscape document takes
  // the book back from 2 to 1.
  for (const Case& c : cases) {
    ASSERT_NE(book->OpenFile(write("face.pdf", booktest::pagesDocument(c.pages, c.width, c.height, c.entries))), 0);
    EXPECT_EQ(book->GetViewMode(), c.viewMode) << c.pages << " " << c.width << " " << c.entries;
  }
}

TEST_F(PdfBookTest, AttachViewPlacesTheStartPage) {
  ASSERT_NE(book->OpenFile(write("a.pdf", booktest::pagesDocument(5))), 0);
  struct Case {
    int mode, start;
    bool left;
    int spread, current;
  };
  // Five pages. Start 0 means page 1, and 9 is cut to 5. In mode 2 without a left start the
  // spreads are 0-1, 2-3 and 4-5, so page 3 gives spread 2, and the first spread starts at the
  // empty place 0 while the current page is 1. With a left start they are 1-2, 3-4 and so on, so
  // page 4 gives 3.
  const Case cases[] = {{3, 0, false, 1, 1}, {1, 9, false, 5, 5}, {2, 3, false, 2, 2},
                        {2, 0, false, 0, 1}, {2, 0, true, 1, 1},  {2, 4, true, 3, 3}};
  for (const Case& c : cases) {
    ViewPreferences::instance().startAtLeft = c.left ? 1 : 0;
    // Takes up the start side just set in the preferences. SetViewMode comes after it so that the
    // mode of the case is the one in force.
    book->ApplyInitialLayout();
    book->SetViewMode(c.mode);
    book->AttachView(nullptr, c.start);
    EXPECT_EQ(book->Navigation().SpreadStart(), c.spread) << c.mode << " " << c.start;
    EXPECT_EQ(book->Navigation().CurrentPage(), c.current) << c.mode << " " << c.start;
  }
}

TEST_F(PdfBookTest, TheArticleBeadGoesWithAnotherModeAndWithTheDocument) {
  ASSERT_NE(book->OpenFile(write("a.pdf", booktest::pagesDocument(2))), 0);
  const PageBox bead{10, 20, 300, 400};
  book->SetViewMode(0);
  book->SetArticleBead(bead);
  // Setting the mode already in force returns 0 and changes nothing, so the bead stays; only a
  // real change of mode drops it.
  EXPECT_EQ(book->SetViewMode(0), 0);
  EXPECT_EQ(book->GetArticleBead(), bead);
  book->SetViewMode(3);
  EXPECT_FALSE(book->GetArticleBead());

  // The mode must be set before the bead, since going from 3 to 0 would drop a bead set earlier.
  // That leaves the close as the step that clears it.
  book->SetViewMode(0);
  book->SetArticleBead(bead);
  book->CloseDocument();
  EXPECT_FALSE(book->GetArticleBead());
}

//----- Saving

TEST_F(PdfBookTest, SavingUnderANameThatDiffersOnlyInCaseMakesANewFile) {
  const QString lower = write("a.pdf", booktest::pagesDocument(1));
  const std::string original = booktest::readFile(lower);
  ASSERT_NE(book->OpenFile(lower), 0);
  edit("Changed");
  // Needs a file system that tells case apart; elsewhere A.pdf would be a.pdf itself and the
  // original bytes would not survive.
  const QString upper = env.path("A.pdf");
  ASSERT_EQ(book->SaveAs(upper), 1);
  EXPECT_EQ(booktest::readFile(lower), original);
  const std::string saved = booktest::readFile(upper);
  EXPECT_NE(saved.find("Changed"), std::string::npos);
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);  // an update appended to the old bytes
  EXPECT_FALSE(book->IsModified());
  EXPECT_EQ(book->GetFilePath(), upper);
  EXPECT_EQ(book->GetDisplayTitle(), "a.pdf");  // the title was no source name, so it stays
}

TEST_F(PdfBookTest, SavingAnUnchangedBookOverItselfWritesNothing) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  struct stat before {};
  ASSERT_EQ(::stat(path.toUtf8().constData(), &before), 0);
  ASSERT_NE(book->OpenFile(path), 0);
  EXPECT_EQ(book->SaveAs(path), 1);
  EXPECT_EQ(book->SaveAs(env.folder() + "/./a.pdf"), 1);  // another spelling of the same file
  EXPECT_EQ(book->WriteDocumentTo(path), 1);
  struct stat after {};
  ASSERT_EQ(::stat(path.toUtf8().constData(), &after), 0);
  // A save by way of a new file and a rename would change the inode, and a write in place would
  // change the time, so both are compared.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_size, before.st_size);
}

TEST_F(PdfBookTest, WritingAModifiedBookToItsOwnFileSavesTheChanges) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  ASSERT_NE(book->OpenFile(path), 0);
  edit("Written in place");
  // Writing to the book's own path acts as a save and clears the modified flag. Writing elsewhere
  // leaves both the flag and the path alone.
  EXPECT_EQ(book->WriteDocumentTo(path), 1);
  EXPECT_NE(booktest::readFile(path).find("Written in place"), std::string::npos);
  EXPECT_FALSE(book->IsModified());  // the file holds the changes now
  // The book reads on from the updated file.
  EXPECT_EQ(book->GetPageCount(), 1);
  EXPECT_EQ(book->GetMyPDF()->GetInfoDict().dictLookup("Title").getString().view(), "Written in place");
}

TEST_F(PdfBookTest, OnlyAnUnmodifiedBookIsCopiedPlainly) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  const std::string original = booktest::readFile(path);
  ASSERT_NE(book->OpenFile(path), 0);
  ASSERT_EQ(book->WriteDocumentTo(env.path("copy.pdf")), 1);
  EXPECT_EQ(booktest::readFile(env.path("copy.pdf")), original);

  edit("With the change");
  ASSERT_EQ(book->WriteDocumentTo(env.path("changed.pdf")), 1);
  EXPECT_NE(booktest::readFile(env.path("changed.pdf")).find("With the change"), std::string::npos);
  EXPECT_EQ(booktest::readFile(path), original);  // the book stays on its file, unsaved
  EXPECT_TRUE(book->IsModified());

  // A write that fails is reported, and nothing is copied in its place.
  prompts.messages.clear();
  // The parent folder doesn't exist, so the file can't be created. SaveAs to the same place must
  // also leave the book on its old path and still modified.
  EXPECT_EQ(book->WriteDocumentTo(env.path("no-such-folder/changed.pdf")), 0);
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(env.path("no-such-folder/changed.pdf")));
  EXPECT_EQ(book->SaveAs(env.path("no-such-folder/changed.pdf")), 0);
  EXPECT_TRUE(book->IsModified());
  EXPECT_EQ(book->GetFilePath(), path);
}

// Another program writes over the open file in place, longer than it was: the save onto it is refused and writes
// nothing, while Save As still writes the whole changed document, read from the bytes kept aside at the first change.
// Written over before any change, nothing was kept: the copy is refused with a message, and the book goes on.
TEST_F(PdfBookTest, AFileWrittenOverInPlaceStillSavesWholeUnderAnotherName) {
  const auto writeOver = [](const QString& path) {
    QFile file(path);  // opened for writing, the same file: its bytes change under the open document
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One page is shorter than the three it replaces, so the zero bytes pad the file past its old
    // length.
    const std::string other = booktest::pagesDocument(1) + std::string(5000, '\0');
    ASSERT_EQ(file.write(other.data(), static_cast<qint64>(other.size())), static_cast<qint64>(other.size()));
  };
  for (const bool changedFirst : {true, false}) {
    SCOPED_TRACE(changedFirst ? "changed before the file" : "the file changed first");
    const QString path = write("a.pdf", booktest::pagesDocument(3));
    const QString copy = env.path(changedFirst ? "whole.pdf" : "refused.pdf");
    ASSERT_NE(book->OpenFile(path), 0);
    // The order is the point of the test: an edit made before the overwrite finds the old bytes
    // still in the file and can keep them.
    if (changedFirst) edit("Kept aside");
    writeOver(path);
    // Only the flag is raised, without an edit. It gives the save something to write; an
    // unmodified book saved over itself returns 1 and writes nothing.
    if (!changedFirst) book->SetModified(true);
    // Read after the overwrite, so the later comparison shows that neither save touched the other
    // program's bytes.
    const std::string rewritten = booktest::readFile(path);
    EXPECT_EQ(book->SaveAs(path), 0);
    EXPECT_TRUE(book->FileChangedOnDisk());
    // Drops whatever the refused save reported, so that the count below covers the copy alone.
    prompts.messages.clear();
    EXPECT_EQ(book->SaveAs(copy), changedFirst ? 1 : 0);
    EXPECT_EQ(booktest::readFile(path), rewritten);
    if (!changedFirst) {
      {
        // Its pages read what the file holds now, which must not bring the book down.
        std::lock_guard lock(book->GetMyPDF()->DocLock());
        for (int page = 1; page <= book->GetPageCount(); ++page) {
          // The book opened three pages but the file now holds one, so a page may come back null
          // and is then skipped.
          if (Page* read = book->GetPDFDoc()->getCatalog()->getPage(page)) {
            TextOutputDev device;
            read->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
          }
        }
      }
      EXPECT_EQ(prompts.messages.size(), 1u);
      EXPECT_FALSE(QFileInfo::exists(copy));
      EXPECT_TRUE(book->IsModified());
      // Leaves the book open on the overwritten file; this is the last pass, and TearDown drops
      // the book.
      continue;
    }
    EXPECT_EQ(book->GetFilePath(), copy);
    EXPECT_FALSE(book->IsModified());
    // Read by a fresh PDFDoc rather than through the book: three pages show that the copy came
    // from the old bytes, not from the one-page file now at the path.
    PDFDoc saved{GString(copy.toStdString())};
    ASSERT_TRUE(saved.isOk());
    EXPECT_EQ(saved.getNumPages(), 3);
    EXPECT_NE(booktest::readFile(copy).find("Kept aside"), std::string::npos);
    // An outside check of the file's structure, made only where qpdf is installed.
    if (outsidetools::have("qpdf")) {
      const auto [check, status] = outsidetools::run("qpdf --check '" + copy.toStdString() + "'");
      EXPECT_EQ(status, 0) << check;
    }
    book->CloseDocument();
  }
}

TEST_F(PdfBookTest, SavingAStreamDocumentMovesItOntoTheSavedFile) {
  const QString path = write("a.pdf", booktest::pagesDocument(1));
  ASSERT_NE(book->OpenFileAsStream("Report", path), 0);
  EXPECT_EQ(book->GetDocName(), "Report");
  // Noted before the save, because GetFilePath gives the target afterwards and the temporary copy
  // could no longer be found.
  const QString spill = book->GetFilePath();
  edit("Saved");
  const QString target = env.path("report.pdf");
  ASSERT_EQ(book->SaveAs(target), 1);
  EXPECT_EQ(book->GetFilePath(), target);
  // The title follows the new file because the old one was the source name, which the save clears.
  // A book opened from a plain file keeps its title.
  EXPECT_EQ(book->GetDisplayTitle(), "report.pdf");
  EXPECT_EQ(book->GetSourceName(), QString());
  EXPECT_FALSE(QFileInfo::exists(spill));
  EXPECT_EQ(book->GetDocName(), "report.pdf");
  book->CloseDocument();
  // Closing deletes the book's own temporary files, but the saved file belongs to the user and
  // stays.
  EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(PdfBookTest, SavingIsRefusedWithoutADocument) {
  // Without a document both calls return 0 before creating anything, and the refused path isn't
  // taken over as the book's own.
  EXPECT_EQ(book->SaveAs(env.path("x.pdf")), 0);
  EXPECT_EQ(book->WriteDocumentTo(env.path("x.pdf")), 0);
  EXPECT_FALSE(QFileInfo::exists(env.path("x.pdf")));
  EXPECT_EQ(book->GetFilePath(), QString());
  EXPECT_EQ(book->GetDocName(), QString());
}

TEST(PdfTextString, DecodesByMarkElsePdfDocEncoding) {
  EXPECT_EQ(PDFTextToCString(nullptr), QString());
  // The length is passed because the text holds a zero byte, which would end a plain C string. FE
  // FF marks big-endian UTF-16, so D5 5C gives U+D55C and 00 41 gives "A".
  const GString utf16(std::string_view("\xfe\xff\xd5\x5c\x00\x41", 6));
  EXPECT_EQ(PDFTextToCString(&utf16), QString::fromUtf16(u"\ud55cA"));
  // No mark, so each byte is looked up by itself: 80 gives U+2022 and A0 gives U+20AC. The pair CR
  // LF comes out as a single newline, so six bytes become five characters.
  const GString pdfDoc(std::string_view("\x80 \xa0\r\nx", 6));  // bullet, euro, a line end
  EXPECT_EQ(PDFTextToCString(&pdfDoc), QString::fromUtf16(u"\u2022 \u20ac\nx"));
}

}  // namespace
