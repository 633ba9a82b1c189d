/*
 * Follows the document from opening to closing: titles and paths, failed opens, launch options,
 * saving in place or elsewhere, and the choice offered when a save fails. Tests replace the
 * dialogs by assigning callbacks such as askSaveAsPath and askAfterFailedSave, then judge by
 * return values, recorded messages and the bytes on disk. Where the written content matters, a
 * test edits the Title entry under the document's lock and sets the modified flag as a separate
 * step. Files are usually locked, removed or rewritten only after they were opened, so that the
 * save and not the open meets the trouble.
 */
#include "app/shell/document/sorvik_doc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "app/shell/painting/painting_store.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/program/shell_commands.h"
#include "app/shell/save/save_dialogs.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/navigation/open_file_list.h"
#include "engine/compose/context/doc_edit.h"
#include "platform/settings/settings_store.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/book/fake_book_window.h"
#include "support/http_test_server.h"

namespace {

// openDocumentFile is not set here, so a test whose save reopens the file under its new path
// assigns it itself.
class SorvikDocTest : public ::testing::Test {
 protected:
  // Tests below set the window title, the open-from-memory switch and the bookmark option in this
  // one shared object. Without the resets they would carry over into the next test.
  SorvikDocTest() { LaunchOptions::instance() = LaunchOptions(); }
  ~SorvikDocTest() override { LaunchOptions::instance() = LaunchOptions(); }

  // Returns the path even when the write failed, because EXPECT records the failure without
  // leaving the function.
  QString Write(const QString& name, int pages = 3) {
    const QString path = surroundings_.path(name);
    EXPECT_TRUE(booktest::writeFile(path, booktest::pagesDocument(pages)));
    return path;
  }
  // Gives an empty array for a file that cannot be opened, so a missing file never matches the
  // digest of an existing one.
  static QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
  }

  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  // Holds a pointer to prompts_, so it comes after it here and is destroyed before it.
  CSorvikDoc doc_{&prompts_};
};

}  // namespace

// The title before the first open and after closing is the same, so closing has to reset it and
// not just drop the file.
TEST_F(SorvikDocTest, OpensAndClosesWithTheTitle) {
  EXPECT_EQ(doc_.GetTitle(), "UnOpened");
  const QString path = Write("report.pdf");
  ASSERT_TRUE(doc_.OnOpenDocument(path));
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetPathName(), path);
  EXPECT_EQ(doc_.Recent().Entries().value(0), path);
  EXPECT_TRUE(doc_.OnNewDocument());
  EXPECT_FALSE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetTitle(), "UnOpened");
}

TEST_F(SorvikDocTest, AFailedOpenSaysWhyAndLeavesNothingOpen) {
  // A good document is opened first to show that a failed open does not fall back to it.
  ASSERT_TRUE(doc_.OnOpenDocument(Write("good.pdf")));
  const QString damaged = surroundings_.path("damaged.pdf");
  ASSERT_TRUE(booktest::writeFile(damaged, "not a PDF at all"));
  EXPECT_FALSE(doc_.OnOpenDocument(damaged));
  EXPECT_FALSE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetTitle(), "UnOpened");
  // The book tells the user through its window; without one the reason waits in the book.
  EXPECT_FALSE(doc_.Book().GetLastErrorText().isEmpty());
}

TEST_F(SorvikDocTest, AMissingOrUnreadableFileSaysSoRatherThanDamaged) {
  const QString unreadable = Write("locked.pdf");
  // Leaves the owner only the write bit, so the file exists but reading it is refused.
  ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
  const bool permissionsHold = !QFileInfo(unreadable).isReadable();  // not so when the tests run as root
  struct Case {
    QString path;
    const char* says;
  };
  const Case cases[] = {{surroundings_.path("gone.pdf"), "does not exist"},
                        {surroundings_.path(""), "cannot be read"},
                        {unreadable, "cannot be read"}};
  for (const Case& c : cases) {
    // Root can read the file in spite of its mode, so this case is skipped there. The other cases
    // do not depend on the user.
    if (c.path == unreadable && !permissionsHold) continue;
    SCOPED_TRACE(c.path.toStdString());
    prompts_.messages.clear();
    EXPECT_FALSE(doc_.OnOpenDocument(c.path));
    EXPECT_FALSE(doc_.IsOpen());
    EXPECT_EQ(doc_.GetTitle(), "UnOpened");
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_TRUE(prompts_.messages[0].contains(QLatin1String(c.says))) << prompts_.messages[0].toStdString();
  }
}

TEST_F(SorvikDocTest, TheLaunchTitleServesTheFirstOpenOnly) {
  LaunchOptions::instance().windowTitle = "Report";
  ASSERT_TRUE(doc_.OnOpenDocument(Write("a.pdf")));
  EXPECT_EQ(doc_.GetTitle(), "Report");
  ASSERT_FALSE(prompts_.progress.empty());
  // The progress shown during that first open already carries the launch title, in brackets.
  EXPECT_EQ(prompts_.progress.front()->messages.back(), "[Report]");
  ASSERT_TRUE(doc_.OnOpenDocument(Write("b.pdf")));
  EXPECT_EQ(doc_.GetTitle(), "b.pdf");
}

TEST_F(SorvikDocTest, OpenFromMemoryDeletesOnlyTheHandedOverFile) {
  LaunchOptions& launch = LaunchOptions::instance();
  // Handed over exactly like x.tmp below, yet this file survives. The two differ in their
  // extension, .PDF against .tmp.
  const QString upper = Write("x.PDF");
  launch.openFromMemory = true;
  launch.openFromMemoryPath = upper;
  ASSERT_TRUE(doc_.OnOpenDocument(upper));
  EXPECT_TRUE(QFile::exists(upper));

  const QString temporary = Write("x.tmp");
  launch.openFromMemory = true;
  launch.openFromMemoryPath = temporary;
  ASSERT_TRUE(doc_.OnOpenDocument(temporary));
  EXPECT_FALSE(QFile::exists(temporary));
  EXPECT_TRUE(doc_.IsOpen());  // read as a copy, so the document stays

  // The switch was for that file: the next one the user opens is left alone.
  const QString later = Write("later.tmp");
  ASSERT_TRUE(doc_.OnOpenDocument(later));
  EXPECT_TRUE(QFile::exists(later));
  // Nor does it touch another file while it waits for its own.
  launch.openFromMemory = true;
  // Names a file that is never opened, so the switch is still on while unrelated.tmp is opened.
  launch.openFromMemoryPath = surroundings_.path("other.tmp");
  const QString unrelated = Write("unrelated.tmp");
  ASSERT_TRUE(doc_.OnOpenDocument(unrelated));
  EXPECT_TRUE(QFile::exists(unrelated));
}

// Needs a file system that tells a.pdf from A.pdf. Comparing the paths without regard to case
// would take this for a save in place and write over the first file.
TEST_F(SorvikDocTest, SaveAsToANameDifferingInCaseWritesASecondFile) {
  const QString lower = Write("a.pdf", 5);
  const QByteArray before = Digest(lower);
  ASSERT_TRUE(doc_.OnOpenDocument(lower));
  // Page 4 of 5 is neither the first nor the last page, so arriving there after the reopening
  // shows that the position was carried over.
  doc_.Book().Navigation().GoToPage(4, true);
  const QString upper = surroundings_.path("A.pdf");
  bool reopened = false;
  doc_.openDocumentFile = [&](const QString& path) {
    reopened = true;
    return doc_.OnOpenDocument(path);
  };
  doc_.askSaveAsPath = [&](const CPDFBook&) { return upper; };
  ASSERT_TRUE(doc_.DoSaveAs());
  EXPECT_TRUE(reopened);
  EXPECT_EQ(Digest(lower), before);
  EXPECT_TRUE(QFile::exists(upper));
  EXPECT_EQ(doc_.GetPathName(), upper);
  EXPECT_EQ(doc_.Book().Navigation().CurrentPage(), 4);
}

TEST_F(SorvikDocTest, SaveAsOntoTheOpenFileSavesInPlace) {
  const QString path = Write("same.pdf");
  ASSERT_TRUE(doc_.OnOpenDocument(path));
  bool reopened = false;
  // The assignment also yields true, so an unexpected reopening would look like a success and only
  // the flag gives it away.
  doc_.openDocumentFile = [&](const QString&) { return reopened = true; };
  // Another spelling of the same file is the same file.
  doc_.askSaveAsPath = [&](const CPDFBook&) { return surroundings_.folder() + "/./same.pdf"; };
  EXPECT_TRUE(doc_.DoSaveAs());
  EXPECT_FALSE(reopened);
}

TEST_F(SorvikDocTest, AFailingSaveSaysWhyAndKeepsTheChanges) {
  const QString path = Write("keep.pdf");
  ASSERT_TRUE(doc_.OnOpenDocument(path));
  doc_.SetModifiedFlag(true);
  // The folder does not exist, so the new file cannot be written.
  doc_.askSaveAsPath = [&](const CPDFBook&) { return surroundings_.path("no/such/folder/x.pdf"); };
  doc_.openDocumentFile = [](const QString&) { return false; };
  EXPECT_FALSE(doc_.DoSaveAs());
  EXPECT_FALSE(prompts_.messages.empty());
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_TRUE(doc_.IsModified());
  // Had the failed save taken over the new path, the next Save would aim at a file that was never
  // written.
  EXPECT_EQ(doc_.GetPathName(), path);
}

TEST_F(SorvikDocTest, AReadOnlyFileIsNeverReplacedBySavingOrClosing) {
  // Without the owner's write bit the file is read-only, whoever runs the program.
  for (const mode_t mode : {0444, 0466}) {
    SCOPED_TRACE(mode);
    // The mode is printed in octal, giving locked-444.pdf and locked-466.pdf. In 0466 the group
    // and others may write but the owner may not, so a check for just any write bit would miss it.
    const QString path = Write(QStringLiteral("locked-%1.pdf").arg(mode, 0, 8));
    ASSERT_TRUE(doc_.OnOpenDocument(path));
    {
      // The inner scope releases the lock again before the saves below run.
      std::lock_guard lock(doc_.Book().GetMyPDF()->DocLock());
      ASSERT_GT(doc_.Book().GetEditContext()->setInfoEntry("Title", GString("Changed")), 0);
    }
    doc_.SetModifiedFlag(true);
    // Locked only now, as if the mode had changed while the document was open with its edit.
    ASSERT_EQ(::chmod(path.toUtf8().constData(), mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &before), 0);
    const QByteArray digest = Digest(path);

    prompts_.messages.clear();
    QString reason;
    doc_.askAfterFailedSave = [&](const QString& why) {
      reason = why;
      return CSorvikDoc::FailedSaveChoice::kKeepOpen;
    };
    EXPECT_FALSE(doc_.SaveModified());  // closing stops, with the changes still open
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(prompts_.messages.empty());  // the reason is in the one box, not in a second one before it
    // Called directly, the save reports its failure as one message and does not go through the
    // choice box.
    EXPECT_FALSE(doc_.DoFileSave());
    EXPECT_EQ(prompts_.messages.size(), 1u);
    EXPECT_TRUE(doc_.IsOpen());
    EXPECT_TRUE(doc_.IsModified());
    struct stat after {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &after), 0);
    // A replacement with identical bytes would keep the digest but get another inode, so both are
    // compared.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Digest(path), digest);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + "/." + QFileInfo(path).fileName() + ".part"));

    // Made writable again, the same changes save.
    ASSERT_EQ(::chmod(path.toUtf8().constData(), 0644), 0);
    // The refused saves have kept the Title edit, and the changed digest shows that it now reaches
    // the file.
    EXPECT_TRUE(doc_.SaveModified());
    EXPECT_NE(Digest(path), digest);
  }
}

// A save that fails on closing neither traps the document nor touches its file: the user saves elsewhere (a
// cancelled save dialog comes back to the choice), discards, or stays.
TEST_F(SorvikDocTest, AFailedSaveOnClosingOffersSaveAsDiscardOrStaying) {
  using Choice = CSorvikDoc::FailedSaveChoice;
  // Answers are taken from the front, one for each question. Calling front on an empty vector is
  // undefined, so a step has to queue at least as many answers as it will be asked for.
  std::vector<Choice> choices;
  int asked = 0;
  doc_.askAfterFailedSave = [&](const QString&) {
    ++asked;
    const Choice next = choices.front();
    choices.erase(choices.begin());
    return next;
  };
  // Reopening first runs SaveModified, so a Save As that left the modified flag set would bring up
  // the choice again and raise the count.
  doc_.openDocumentFile = [&](const QString& path) { return doc_.SaveModified() && doc_.OnOpenDocument(path); };
  // A failed ASSERT in here leaves only the lambda; the test itself goes on.
  const auto openChanged = [&](const QString& path) {
    ASSERT_TRUE(doc_.OnOpenDocument(path));
    std::lock_guard lock(doc_.Book().GetMyPDF()->DocLock());
    ASSERT_GT(doc_.Book().GetEditContext()->setInfoEntry("Title", GString("Changed")), 0);
    doc_.SetModifiedFlag(true);
  };

  const QString locked = Write("locked.pdf");
  openChanged(locked);
  ASSERT_EQ(::chmod(locked.toUtf8().constData(), 0444), 0);
  const QByteArray digest = Digest(locked);

  choices = {Choice::kKeepOpen};
  EXPECT_FALSE(doc_.SaveModified());
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_TRUE(doc_.IsModified());

  const QString elsewhere = surroundings_.path("elsewhere.pdf");
  // The empty path is a cancelled dialog and leads back to the choice, the second path is a real
  // target. That makes two choices, two targets and asked == 2.
  std::vector<QString> targets = {QString(), elsewhere};
  doc_.askSaveAsPath = [&](const CPDFBook&) {
    const QString next = targets.front();
    targets.erase(targets.begin());
    return next;
  };
  asked = 0;
  choices = {Choice::kSaveElsewhere, Choice::kSaveElsewhere};
  // False although the save succeeded: the document now lives at elsewhere.pdf and stays open, so
  // the closing does not go on.
  EXPECT_FALSE(doc_.SaveModified());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetPathName(), elsewhere);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(Digest(locked), digest);
  QFile written(elsewhere);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The edit is in the new file, while the digest above shows that the locked one was left alone.
  EXPECT_TRUE(written.readAll().contains("Changed"));

  // The file still has mode 0444, which does not hinder opening it.
  openChanged(locked);
  choices = {Choice::kDiscard};
  // Discarding lets the closing go on, so the answer is true with nothing written.
  EXPECT_TRUE(doc_.SaveModified());
  EXPECT_TRUE(doc_.OnNewDocument());
  EXPECT_EQ(Digest(locked), digest);
  ASSERT_EQ(::chmod(locked.toUtf8().constData(), 0644), 0);

  // A file whose folder has gone fails the same way.
  ASSERT_TRUE(QDir().mkpath(surroundings_.path("gone")));
  openChanged(Write("gone/x.pdf"));
  // Removed after the open, so the save finds neither the file nor its folder.
  ASSERT_TRUE(QDir(surroundings_.path("gone")).removeRecursively());
  asked = 0;
  choices = {Choice::kDiscard};
  EXPECT_TRUE(doc_.SaveModified());
  EXPECT_EQ(asked, 1);

  // Nor does saving bring back a file that was deleted or moved away while it was open; Cancel keeps the changes.
  const QString vanished = Write("vanished.pdf");
  openChanged(vanished);
  ASSERT_TRUE(QFile::remove(vanished));
  asked = 0;
  choices = {Choice::kKeepOpen};
  EXPECT_FALSE(doc_.SaveModified());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_FALSE(QFile::exists(vanished));
  // Cleared so that the count below covers this one save.
  prompts_.messages.clear();
  EXPECT_FALSE(doc_.DoFileSave());
  EXPECT_EQ(prompts_.messages.size(), 1u);
  EXPECT_FALSE(QFile::exists(vanished));
  // Save As may write there again, as the user chose.
  targets = {vanished};
  choices = {Choice::kSaveElsewhere};
  // False as with elsewhere.pdf: saving to a chosen place keeps the document open, even when that
  // place is its old path.
  EXPECT_FALSE(doc_.SaveModified());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(QFile::exists(vanished));
}

TEST_F(SorvikDocTest, CancellingSaveAsRestoresTitleAndPath) {
  const QString path = Write("cancel.pdf");
  ASSERT_TRUE(doc_.OnOpenDocument(path));
  const QString title = doc_.GetTitle();
  // An empty path stands for a cancelled dialog. Title and path must then read as before, or the
  // document would go by a name that was not chosen.
  doc_.askSaveAsPath = [](const CPDFBook&) { return QString(); };
  EXPECT_FALSE(doc_.DoSaveAs());
  EXPECT_EQ(doc_.GetTitle(), title);
  EXPECT_EQ(doc_.GetPathName(), path);
}

TEST_F(SorvikDocTest, SaveWithoutChangesWritesNothing) {
  const QString path = Write("still.pdf");
  ASSERT_TRUE(doc_.OnOpenDocument(path));
  const QByteArray before = Digest(path);
  // Having nothing to write counts as success, so the call returns true without a message.
  EXPECT_TRUE(doc_.OnSaveDocument(path));
  EXPECT_EQ(Digest(path), before);
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(SorvikDocTest, TheBookClosesOnlyAfterTheViewLetGo) {
  ASSERT_TRUE(doc_.OnOpenDocument(Write("tool.pdf")));
  bool openWhenAsked = false;
  // The view must be able to let go while the book is still open. If the book closed first, or the
  // callback never ran, the flag would stay false.
  doc_.beforeDocumentChange = [&] { openWhenAsked = doc_.Book().IsOpen(); };
  doc_.OnNewDocument();
  EXPECT_TRUE(openWhenAsked);
}

TEST_F(SorvikDocTest, AnUntitledDocumentIsNamedByItsFirstSave) {
  ASSERT_TRUE(doc_.OnOpenDocument(Write("merge-source.pdf")));
  // The mark empties the path name, so the save has no target of its own and has to ask for one,
  // exactly once.
  doc_.MarkUntitledMerge();
  doc_.SetModifiedFlag(true);
  EXPECT_TRUE(doc_.GetPathName().isEmpty());
  const QString target = surroundings_.path("y.pdf");
  int asked = 0;
  doc_.askSaveAsPath = [&](const CPDFBook&) {
    ++asked;
    return target;
  };
  doc_.openDocumentFile = [&](const QString& path) { return doc_.OnOpenDocument(path); };
  ASSERT_TRUE(doc_.DoFileSave());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(doc_.IsUntitledMerge());
  EXPECT_EQ(doc_.GetTitle(), "y.pdf");
  EXPECT_TRUE(QFile::exists(target));
}

// Here the path does not exist at all, unlike the damaged file above, and the earlier document
// must go just the same.
TEST_F(SorvikDocTest, AFileThatCannotOpenStillClosesTheDocumentShownBefore) {
  ASSERT_TRUE(doc_.OnOpenDocument(Write("shown.pdf")));
  // The view hears that the document is replaced and then closed, so the book must not keep the old one behind it.
  EXPECT_FALSE(doc_.OnOpenDocument(surroundings_.path("gone.pdf")));
  EXPECT_FALSE(doc_.IsOpen());
  EXPECT_EQ(doc_.GetTitle(), "UnOpened");
}

TEST_F(SorvikDocTest, AClosedFileIsNoLongerFoundInItsWindow) {
  FakeBookWindow window;
  const QString first = Write("first.pdf");
  const QString second = Write("second.pdf");
  // What the view records when it shows a local document.
  const auto show = [&](const QString& path) {
    ASSERT_TRUE(doc_.OnOpenDocument(path));
    open_file_list::Register(path, &window);
  };
  show(first);
  // Opens in place of the first file without an explicit close, so the replacement itself has to
  // drop the first entry.
  show(second);
  EXPECT_EQ(FindWindowShowingFile(first), nullptr);
  EXPECT_EQ(FindWindowShowingFile(second), &window);
  doc_.OnNewDocument();
  EXPECT_EQ(FindWindowShowingFile(second), nullptr);
  // Registered once more so that OnCloseDocument is covered beside OnNewDocument.
  show(first);
  doc_.OnCloseDocument();
  EXPECT_EQ(FindWindowShowingFile(first), nullptr);
}

TEST_F(SorvikDocTest, ClosingAChangedDocumentFromAnAddressSavesItsBookmarksFirst) {
  HttpTestServer server;
  // The question and the suggested file name go by the last path segment: neither the file identifier nor the query.
  server.serve("/papers/remote.pdf", {.bytes = booktest::pagesDocument(2)});
  int saved = 0;
  doc_.autoSaveBookmarks = [&] { ++saved; };
  LaunchOptions::instance().autoSaveBookmarksOnClose = true;
  // The address ends in a query, so taking everything after the last slash would give
  // remote.pdf?from=mail instead of remote.pdf.
  ASSERT_TRUE(doc_.OnOpenDocument(QString::fromStdString(server.url("/papers/remote.pdf?from=mail"))));
  doc_.SetModifiedFlag(true);
  EXPECT_EQ(makeDefaultSavePath(doc_.Book(), ".pdf"), "remote.pdf");
  // The save question that follows is answered No: the document closes without being written.
  QString question;
  // Has to be set before SaveModified, which does not return while its message box is open. The
  // zero timer fires in the box's own event loop, reads the text and answers No; without it the
  // call would wait for a user.
  QTimer::singleShot(0, [&question] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
        question = box->text();
        box->done(QMessageBox::No);
      }
    }
  });
  // No lets the closing go on, so the result is true, and the bookmarks were saved once.
  EXPECT_TRUE(doc_.SaveModified());
  EXPECT_EQ(question, "Do you want to save changes to 'remote.pdf' before closing?");
  EXPECT_EQ(saved, 1);
  // A local document is saved onto its own file instead, with nothing written beside it.
  ASSERT_TRUE(doc_.OnOpenDocument(Write("local.pdf")));
  doc_.SetModifiedFlag(true);
  // No answer is arranged for this call: the local file is saved without a question. The count
  // stays at 1 with the option still on.
  EXPECT_TRUE(doc_.SaveModified());
  EXPECT_EQ(saved, 1);
}

TEST_F(SorvikDocTest, DrawingsThatCannotBeWrittenOnClosingAreToldOfAndTheOldFilesStay) {
  ASSERT_TRUE(doc_.OnOpenDocument(Write("drawn.pdf")));
  CPaintingToolData& store = doc_.PaintingStore();
  // Taken while the document is open, because the folder is looked up by that document's key.
  const QString folder = store.FolderOf(store.GetDocumentKey());
  QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  // Gives the store a drawing on page 1, so that closing has something to write.
  store.SetPage(1, picture);
  // A file where the drawings' folder should be: nothing can be written there.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
  // The folder must be gone before a plain file can take its path, while its parent, made above,
  // must exist to hold that file.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(booktest::writeFile(folder, "in the way"));
  // Closing still succeeds: drawings that cannot be written are told of but do not keep the
  // document open.
  EXPECT_TRUE(doc_.OnNewDocument());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].contains(QLatin1String("drawings"))) << prompts_.messages[0].toStdString();
  EXPECT_EQ(booktest::readFile(folder), "in the way");
  QFile::remove(folder);
}

// Another program rewrote the file in place, longer: Save writes nothing into it and offers the same choice as for a
// file that cannot be written; Discard reads the file as it is now, and a file only touched still saves.
TEST_F(SorvikDocTest, SaveOntoAFileThatAnotherProgramChangedOffersSaveAsDiscardOrStaying) {
  using Choice = CSorvikDoc::FailedSaveChoice;
  // The callback reads this when it is called, so changing it later switches the answer from
  // staying to discarding.
  Choice choice = Choice::kKeepOpen;
  QString reason;
  doc_.askAfterFailedSave = [&](const QString& why) {
    reason = why;
    return choice;
  };
  doc_.openDocumentFile = [&](const QString& path) { return doc_.OnOpenDocument(path); };
  const QString path = Write("changed.pdf");
  const auto change = [&] {
    ASSERT_TRUE(doc_.OnOpenDocument(path));
    std::lock_guard lock(doc_.Book().GetMyPDF()->DocLock());
    ASSERT_GT(doc_.Book().GetEditContext()->setInfoEntry("Title", GString("Changed")), 0);
    doc_.SetModifiedFlag(true);
  };
  change();
  // One page against the three of the opened file shows later which version was read. The zero
  // bytes make the file longer.
  const std::string other = booktest::pagesDocument(1) + std::string(5000, '\0');
  ASSERT_TRUE(booktest::writeFile(path, other));
  const QByteArray digest = Digest(path);

  prompts_.messages.clear();
  // Run as the command, which offers the choice on a failed save, where DoFileSave called directly
  // gives a message.
  doc_.Commands().runCommand(shell_command::kFileSave);
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_TRUE(prompts_.messages.empty()) << "the reason is in the one box: "
                                         << (prompts_.messages.empty() ? "" : prompts_.messages[0].toStdString());
  EXPECT_EQ(Digest(path), digest);
  EXPECT_TRUE(doc_.IsModified());

  choice = Choice::kDiscard;
  // Discarding here does not close the document: it stays open, unmodified, with the single page
  // now on disk.
  doc_.Commands().runCommand(shell_command::kFileSave);
  EXPECT_TRUE(doc_.IsOpen());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(doc_.Book().GetPageCount(), 1) << "the file as the other program wrote it";
  EXPECT_EQ(Digest(path), digest);

  // Touched but unchanged: the update goes in.
  change();
  // A null time argument sets the file's times to now and leaves its bytes alone, so a check by
  // time alone would take the file for changed.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.toUtf8().constData(), nullptr, 0), 0);
  reason.clear();
  doc_.Commands().runCommand(shell_command::kFileSave);
  EXPECT_TRUE(reason.isEmpty());
  EXPECT_FALSE(doc_.IsModified());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The bytes found before the save, zero padding included, are still the beginning of the file;
  // the edit comes after them.
  EXPECT_TRUE(saved.readAll().startsWith(QByteArray::fromStdString(other))) << "appended as an update";
}
