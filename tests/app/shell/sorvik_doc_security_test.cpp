/*
 * Drives a real document object through adding and removing security, saving a copy onto the open
 * file and exporting pages as TIFF. A test opens a generated PDF, stands in for the dialogs with
 * callbacks and scripted passwords, runs the command and then checks the document's state together
 * with bytes, permission bits and leftover files on disk. Callbacks and passwords have to be in
 * place before the command that uses them. LaunchOptions is shared by the whole process, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/shell/document/sorvik_doc.h"
#include "app/shell/document/tiff_export.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/program/shell_strings.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/system_text.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/navigation/book_navigation.h"
#include "platform/files/atomic_write.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/outside_tools.h"

namespace {

using outsidetools::run;

// Only the security round trip needs this outside tool, so that test skips itself where the tool
// is absent.
bool haveQpdf() { return outsidetools::have("qpdf"); }

// A file that cannot be opened gives an empty array, which never equals the 16 bytes of a real
// digest, so a vanished file fails a comparison with an earlier digest.
QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// The mask drops the file type: a regular file with st_mode 0100640 gives 0640. stat follows
// links, so a link's path reports its target. A failed stat gives -1, which no real mode equals.
int mode(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// TIFFOpen has already read the first directory, hence the do-while: a one-page file counts 1
// before TIFFReadDirectory finds no further one. 0 means that the file could not be opened as a
// TIFF.
int tiffFrames(const QString& path) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
  if (!tiff) return 0;
  int frames = 0;
  do {
    ++frames;
  } while (TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return frames;
}

class SorvikDocSecurity : public ::testing::Test {
 protected:
  SorvikDocSecurity() {
    LaunchOptions::instance() = LaunchOptions();
    doc_.openDocumentFile = [this](const QString& path) { return doc_.OnOpenDocument(path); };
    // answerYes_ is read when the question comes, so a test can change the answer after the
    // document is open.
    doc_.askYesNo = [this](const QString&) { return answerYes_; };
  }
  ~SorvikDocSecurity() override { LaunchOptions::instance() = LaunchOptions(); }

  // Uses EXPECT because ASSERT returns without a value and so needs a void function. After a
  // failure the path is still returned and the test goes on.
  QString open(const QString& name, int pages = 4) {
    const QString path = surroundings_.path(name);
    EXPECT_TRUE(booktest::writeFile(path, booktest::pagesDocument(pages)));
    EXPECT_TRUE(doc_.OnOpenDocument(path));
    return path;
  }
  // Files of the folder other than the ones named.
  QStringList leftovers(const QStringList& expected) {
    QStringList out;
    // Hidden is needed because partial copies start with a dot, such as .own.pdf.part.
    for (const QString& name : QDir(surroundings_.folder()).entryList(QDir::Files | QDir::Hidden)) {
      if (!expected.contains(name) && name.contains(".pdf")) out << name;
    }
    return out;
  }

  booktest::BookSurroundings surroundings_;
  // Declared before doc_, which is built with a pointer to it: members are destroyed in reverse
  // order, so the prompts outlive the document.
  FakeBookPrompts prompts_;
  CSorvikDoc doc_{&prompts_};
  bool answerYes_ = true;
};

// Goes through three steps: add security, fail to remove it with the open password, remove it with
// the permissions password. The current page and the permission bits are checked after both
// replacements.
TEST_F(SorvikDocSecurity, AddingAndRemovingSecurityReplacesTheFileAndReopensIt) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  const QString path = open("secure.pdf");
  // A new file usually gets 0644, so 0640 shows whether the replacement took over the old file's
  // mode.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  CPDFBook& book = doc_.Book();
  // Page 2 keeps its number when page 4 is deleted, so the same number can be expected after each
  // reopening.
  book.Navigation().GoToPage(2, true);
  ASSERT_EQ(book.PageEdits().DeletePage(4), 1);  // a change that is saved first
  CSorvikDoc::SecurityChoice choice;
  // The two passwords differ so that the qpdf calls and the removal attempts below can tell one
  // kind of access from the other.
  choice.openPassword = "abcde";
  choice.permissionsPassword = "fghij";
  choice.allowCopying = false;
  choice.method = 4;
  doc_.askSecurity = [&] { return std::optional(choice); };
  prompts_.scriptPasswords({std::string("abcde")});  // the reopened file asks for its open password
  doc_.OnAddSecurity();
  ASSERT_TRUE(book.IsOpen());
  EXPECT_TRUE(book.HasSecurity());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(book.GetPageCount(), 3);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  EXPECT_EQ(mode(path), 0640);
  EXPECT_TRUE(leftovers({"secure.pdf"}).isEmpty()) << leftovers({"secure.pdf"}).join(",").toStdString();
  const std::string file = path.toStdString();
  // An outside tool reads the permissions back, so the result does not rest on the program's own
  // reading of its file.
  const auto [user, userStatus] = run("qpdf --show-encryption --password=abcde '" + file + "'");
  EXPECT_NE(user.find("print high resolution: allowed"), std::string::npos) << user;
  EXPECT_NE(user.find("extract for any purpose: not allowed"), std::string::npos) << user;
  const auto [owner, ownerStatus] = run("qpdf --show-encryption --password=fghij '" + file + "'");
  EXPECT_NE(owner.find("owner password"), std::string::npos) << owner;

  // The open password does not remove the security: nothing changes.
  const QByteArray before = digest(path);
  prompts_.messages.clear();
  prompts_.scriptPasswords({std::string("abcde")});
  doc_.OnRemoveSecurity();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], ShellString(shell_string::kRemoveSecurityFailed));
  EXPECT_EQ(digest(path), before);

  // Each removal asks for the password afresh, so a second attempt with the other password can
  // succeed after the first was refused.
  prompts_.scriptPasswords({std::string("fghij")});
  doc_.OnRemoveSecurity();
  ASSERT_TRUE(book.IsOpen());
  EXPECT_FALSE(book.HasSecurity());
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  EXPECT_EQ(mode(path), 0640);
  // No password is given to qpdf, so status 0 also shows that the file opens without one.
  const auto [plain, status] = run("qpdf --check '" + file + "'");
  EXPECT_EQ(status, 0) << plain;
  EXPECT_NE(plain.find("File is not encrypted"), std::string::npos) << plain;
  EXPECT_TRUE(leftovers({"secure.pdf"}).isEmpty());
}

// Answering No to saving ends the command before the security choice is asked for: the deletion
// stays pending and the file keeps its bytes.
TEST_F(SorvikDocSecurity, SecurityStopsWhenTheChangesAreNotSaved) {
  const QString path = open("keep.pdf");
  ASSERT_EQ(doc_.Book().PageEdits().DeletePage(1), 1);
  answerYes_ = false;
  bool asked = false;
  doc_.askSecurity = [&] {
    asked = true;
    return std::optional<CSorvikDoc::SecurityChoice>();
  };
  const QByteArray before = digest(path);
  doc_.OnAddSecurity();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_EQ(digest(path), before);
}

// Through a link, the file behind it is replaced: the link stays a link and the file keeps its permissions.
TEST_F(SorvikDocSecurity, ACopyOntoTheOwnFileReplacesTheFileBehindItsLink) {
  const QString file = surroundings_.path("own.pdf");
  const QString link = surroundings_.path("link.pdf");
  ASSERT_TRUE(booktest::writeFile(file, booktest::pagesDocument(4)));
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(doc_.OnOpenDocument(link));
  CPDFBook& book = doc_.Book();
  book.Navigation().GoToPage(2, true);
  ASSERT_EQ(book.PageEdits().DeletePage(4), 1);
  // The chosen target is the open path itself, so the copy has to take the place of the document's
  // own file.
  doc_.askSaveAsPath = [&](const CPDFBook&) { return link; };
  doc_.OnSaveCopyAndReopen();
  ASSERT_TRUE(book.IsOpen());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(book.GetPageCount(), 3);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  // A rename onto the link's own path would leave a regular file there and turn this false.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(mode(file), 0640);
  EXPECT_TRUE(leftovers({"own.pdf", "link.pdf"}).isEmpty());
}

// A secured copy killed half-way leaves its file beside the document; the next one clears it, but never the file of a
// save still under way.
TEST_F(SorvikDocSecurity, SecuringClearsWhatAKilledSaveLeftButNotALiveSave) {
  const QString path = open("own.pdf");
  const QString dead = surroundings_.path(".own.pdf.part");
  ASSERT_TRUE(booktest::writeFile(dead, "%PDF-1.7 cut short"));
  CSorvikDoc::SecurityChoice choice;
  // With no open password the secured file reopens without a prompt, so none is scripted for this
  // step.
  choice.permissionsPassword = "owner";
  doc_.askSecurity = [&] { return std::optional(choice); };
  doc_.OnAddSecurity();
  ASSERT_TRUE(doc_.Book().HasSecurity());
  EXPECT_TRUE(leftovers({"own.pdf"}).isEmpty()) << leftovers({"own.pdf"}).join(",").toStdString();

  // Stays in scope to the end of the test, so its partial file belongs to a save still under way
  // while the removal runs.
  velto::platform::FileBeside live(path);
  ASSERT_TRUE(live.opened());
  ASSERT_TRUE(live.write("live", 4));
  prompts_.scriptPasswords({std::string("owner")});
  doc_.OnRemoveSecurity();
  EXPECT_FALSE(doc_.Book().HasSecurity());
  EXPECT_EQ(leftovers({"own.pdf"}), QStringList{".own.pdf.part"});
}

// Whatever stops the copy from taking the file's place, also for root: the copy cannot be made beside the file, the
// file is write-protected, or the rename is refused. The document stays open with its changes, the file's bytes
// stay as they were and no copy is left behind.
TEST_F(SorvikDocSecurity, ARefusedReplacementLeavesTheFileAndTheChangesAsTheyWere) {
  struct Case {
    const char* what;
    // Blocks the replacement of folder/own.pdf; answers where the file's bytes are now.
    std::function<QString(const QString& folder)> block;
  };
  const auto at = [](const QString& folder, const char* name) { return folder + "/" + name; };
  // Each block runs after the document was opened and changed, so the disk changes under a live
  // document.
  std::vector<Case> cases = {
      {"the folder is now a plain file",
       [&](const QString& folder) {
         // With a plain file at the folder's path, nothing below that path can be reached, whoever
         // runs the test.
         EXPECT_TRUE(QFile::rename(folder, folder + "-moved"));
         EXPECT_TRUE(booktest::writeFile(folder, "not a folder"));
         return at(folder + "-moved", "own.pdf");
       }},
      {"the file is write-protected",
       [&](const QString& folder) {
         // Root could still write to a 0444 file, so under root the refusal has to come from the
         // program looking at the mode.
         EXPECT_EQ(::chmod(QFile::encodeName(at(folder, "own.pdf")).constData(), 0444), 0);
         return at(folder, "own.pdf");
       }},
      {"a folder now stands in the file's place",
       [&](const QString& folder) {
         // The system refuses to rename a file onto a folder, and the inner folder keeps this one
         // from being removed as empty.
         EXPECT_TRUE(QFile::rename(at(folder, "own.pdf"), at(folder, "moved.pdf")));
         EXPECT_TRUE(QDir(folder).mkpath("own.pdf/inside"));
         return at(folder, "moved.pdf");
       }},
  };
  // Root may write into a 0555 folder, so this case would block nothing there.
  if (::geteuid() != 0) {
    cases.push_back({"the folder is read-only", [&](const QString& folder) {
                       EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
                       return at(folder, "own.pdf");
                     }});
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, case1, case2 and so on, because the blocks leave renamed and
    // altered entries behind.
    const QString folder = surroundings_.path(QString("case%1").arg(++n));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = at(folder, "own.pdf");
    ASSERT_TRUE(booktest::writeFile(path, booktest::pagesDocument(4)));
    ASSERT_TRUE(doc_.OnOpenDocument(path));
    CPDFBook& book = doc_.Book();
    ASSERT_EQ(book.PageEdits().DeletePage(4), 1);
    // The deletion is not saved yet, so this is the digest of the four-page file.
    const QByteArray before = digest(path);
    const QString moved = c.block(folder);
    prompts_.messages.clear();
    doc_.askSaveAsPath = [&](const CPDFBook&) { return path; };
    doc_.OnSaveCopyAndReopen();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(book.IsOpen());
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(book.GetPageCount(), 3);
    // Compared where the block says the bytes are now, since path itself may have become a folder
    // or lie below a plain file.
    EXPECT_EQ(digest(moved), before);
    EXPECT_EQ(prompts_.messages.size(), 1u);
    // The leading dot keeps own.pdf itself out of the match, while .own.pdf.part would be found.
    const QStringList copies = QDir(QFileInfo(moved).absolutePath()).entryList({".own*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(copies.isEmpty()) << copies.join(",").toStdString();
  }
}

TEST_F(SorvikDocSecurity, PagesExportAsOneTiffFrameEach) {
  for (const int pages : {3, 1}) {
    open(QString("tiff%1.pdf").arg(pages), pages);
    const QString out = surroundings_.path(QString("pages%1.tif").arg(pages));
    // What an export cut short left beside the file goes; a file of the user's with a like name stays.
    const QString leftover = surroundings_.path(QString(".pages%1.tif.part").arg(pages));
    // For three pages the leftover is .pages3.tif.part and the user's file is pages3.tif.part: the
    // leading dot alone tells them apart.
    ASSERT_TRUE(booktest::writeFile(leftover, "cut short"));
    ASSERT_TRUE(booktest::writeFile(out + ".part", "keep"));
    ASSERT_TRUE(exportPagesAsTiff(doc_.Book(), out));
    EXPECT_EQ(tiffFrames(out), pages);
    EXPECT_EQ(booktest::readFile(out + ".part"), "keep");
    EXPECT_FALSE(QFile::exists(leftover));
  }
  // Pages too large for a page image cannot be rendered: nothing is written.
  ASSERT_TRUE(booktest::writeFile(surroundings_.path("huge.pdf"), booktest::pagesDocument(2, 200000, 200000)));
  ASSERT_TRUE(doc_.OnOpenDocument(surroundings_.path("huge.pdf")));
  EXPECT_FALSE(exportPagesAsTiff(doc_.Book(), surroundings_.path("huge.tif")));
  EXPECT_TRUE(QDir(surroundings_.folder()).entryList({"huge.tif*"}, QDir::Files | QDir::Hidden).isEmpty());
  // With no document open there are no pages to export, so the call fails and creates no file.
  doc_.OnNewDocument();
  EXPECT_FALSE(exportPagesAsTiff(doc_.Book(), surroundings_.path("none.tif")));
  EXPECT_FALSE(QFile::exists(surroundings_.path("none.tif")));
}

// The export command says so when the file cannot be written, and a file that stood there stays as it was.
TEST_F(SorvikDocSecurity, AnExportThatCannotBeWrittenSaysSo) {
  open("tiff.pdf", 2);
  const QString out = surroundings_.path("kept.tif");
  ASSERT_TRUE(booktest::writeFile(out, "the old pages"));
  ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
  doc_.askTiffPath = [&](const CPDFBook&) { return out; };
  // Run as a command so that the message is covered too, which the export function's true or false
  // does not show.
  doc_.Commands().runCommand(shell_command::kFileExportTiff);
  EXPECT_EQ(booktest::readFile(out), "the old pages");
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], "The pages could not be written to " + out + ".\n" + FormatSystemError(EACCES));
  // A folder that is not there: the file's name and the system's reason.
  const QString nowhere = surroundings_.path("missing/pages.tif");
  doc_.askTiffPath = [&](const CPDFBook&) { return nowhere; };
  doc_.Commands().runCommand(shell_command::kFileExportTiff);
  // Nothing clears the messages between the two runs, so the second one has index 1.
  ASSERT_EQ(prompts_.messages.size(), 2u);
  EXPECT_EQ(prompts_.messages[1], "The pages could not be written to " + nowhere + ".\n" + FormatSystemError(ENOENT));
}

}  // namespace
