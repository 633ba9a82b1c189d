/*
 * Builds small PDFs in memory, opens them in the attachments pane and checks what reaches the
 * table, the disk and the desktop opener. Most tests use the AttachmentsPane fixture: open() binds
 * a book and lists its files, copyOf() extracts one of them, and the pane's dialogs are answered
 * by functions set through questions(). Helper objects change the data folder, the PATH and the
 * file size limit of the whole process and put them back in their destructors, so their scope
 * decides what a test sees. The last two tests reach the pane through CSidePanes instead, from a
 * double click in the page and from a frame command.
 */
#include "app/shell/panes/attachments/embedded_file_view.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <csignal>
#include <cstring>

#include "../../../view/tools/tool_view.h"
#include "../pane_documents.h"
#include "app/shell/pane_container/pane_container.h"
#include "app/shell/panes/side_panes/side_panes.h"
#include "app/view/page_view/view_host.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/annotation.h"
#include "book/core/facade/pdf_book.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

using namespace velto::app;

namespace {

// The annotation's object number lies beyond 16 bits, as in large documents.
constexpr int kAnnotationNumber = 70000;

// One file of the document. The key serves both as the name tree's key and as the file
// specification's /F name. The params go unchecked into the stream's /Params, so a declared /Size
// need not match the data.
struct Attached {
  std::string key;
  std::string data;
  std::string params;
};

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

// Writes a PDF literal string. Parentheses and backslashes get a backslash in front, since a bare
// one could end the string early or start an escape: a(b becomes (a\(b).
std::string literal(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// One page; the document's own files under their keys, in the order given (which must be the keys' order), and
// on the page a file-attachment annotation "a.txt" holding `annotationData`.
std::string attachmentsDocument(const std::vector<Attached>& files, const std::string& annotationData) {
  PdfBuilder pdf;
  // The three numbers are reserved before their objects are written because page and page tree
  // refer to each other, and the catalog to the tree.
  const int catalog = pdf.reserve(), pages = pdf.reserve(), page = pdf.reserve();
  std::string names;
  for (const Attached& file : files) {
    const int stream = pdf.stream("/Type /EmbeddedFile /Params << " + file.params + " >>", file.data);
    const int spec = pdf.object("<< /Type /Filespec /F " + literal(file.key) + " /EF << /F " + ref(stream) + " >> >>");
    names += literal(file.key) + " " + ref(spec) + " ";
  }
  // Unlike the files above, the annotation's file declares its true length: "annotation a" gives
  // /Size 12.
  const int data = pdf.stream("/Type /EmbeddedFile /Params << /Size " + std::to_string(annotationData.size()) +
                                  " /ModDate (D:20200305093000) >>",
                              annotationData);
  // Written under the fixed number instead of one given out by the builder. Cut to 16 bits, 70000
  // would become 4464, so a lookup through too narrow a type would miss the annotation.
  pdf.object(kAnnotationNumber,
             "<< /Type /Annot /Subtype /FileAttachment /Rect [100 600 120 620] /C [0 0 1] /Name /PushPin "
             "/FS << /Type /Filespec /F (a.txt) /UF (a.txt) /EF << /F " +
                 ref(data) + " >> >> >>");
  pdf.object(page, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 612 792] /Annots [" +
                       ref(kAnnotationNumber) + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  pdf.object(catalog,
             "<< /Type /Catalog /Pages " + ref(pages) + " /Names << /EmbeddedFiles << /Names [" + names + "] >> >> >>");
  pdf.xrefStream(catalog);
  return pdf.bytes();
}

// The declared sizes sit on the borders between units: 1023 is still bytes, 1024 the first KB,
// 1048576 the first MB. The data are far shorter, which shows that the size column follows /Size.
// The name "a.txt" occurs here and on the annotation with different content, and one key climbs
// out of its folder.
std::string standardDocument() {
  return attachmentsDocument({{"../../x", "escaped?", "/Size 8"},
                              {"a.txt", "document a", "/Size 1023 /ModDate (D:20150102120000)"},
                              {"b.bin", "bb", "/Size 1024 /ModDate (D:20150102000000)"},
                              {"c.dat", "ccc", "/Size 1048576"}},
                             "annotation a");
}

// An unreadable file yields a marker text, so a missing copy can't pass for an empty one.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Keeps the permission bits together with set-user, set-group and sticky bits, so an unexpected
// special bit fails the comparison too. A file that can't be examined gives -1, which no mode
// equals.
int modeOf(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The extracted copies, and the private folders, live under a data folder of the test's own.
class DataHome {
 public:
  // The old value is saved in the initialiser, before the body overwrites the variable. An object
  // that looks up the data folder has to be created after this one.
  DataHome() : before_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir_.path().toUtf8()); }
  ~DataHome() { qputenv("XDG_DATA_HOME", before_); }
  QString folder() const { return dir_.path() + "/VeltoReader/EmbeddedFiles"; }
  // The private folders left in the attachments folder.
  QStringList leftOver() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

 private:
  QTemporaryDir dir_;
  QByteArray before_;
};

// Files may not grow beyond a few bytes while it lives, as on a full disk: writes fail with the system's error.
class SmallFileLimit {
 public:
  SmallFileLimit() {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with EFBIG, which the pane can report.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges. The limit holds for every file this process writes, hence the
    // short scopes around its uses.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  // The limit goes back before the signal's handler, so that no write can meet the small limit
  // with the default action in force.
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

class AttachmentsPane : public ::testing::Test {
 protected:
  // Binds the pane to a new book and fills the list. The ASSERT at the end leaves only this helper
  // when it fails; the calling test goes on.
  void open(const std::string& bytes) {
    book_ = std::make_unique<panetest::OpenBook>(bytes);
    pane_.Create();
    pane_.resize(400, 300);
    // Errors are collected instead of shown, as a modal box would stop the test. The warning
    // before opening is answered with No unless a test replaces the answer.
    pane_.questions().showError = [this](QWidget*, const QString& text) { errors_.push_back(text); };
    pane_.questions().openAnyway = [](QWidget*, const QString&, const QString&) { return false; };
    // The page has to be loaded before its annotations are listed.
    book_->book().GetPDFDoc()->getCatalog()->getPage(1);
    pane_.setBook(&book_->book());
    ASSERT_EQ(pane_.Refresh(), 1);
  }
  QString text(int row, int column) const {
    const QTableWidgetItem* item = pane_.list()->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  // The row is used directly as the index into the file list and the result is dereferenced
  // unchecked, so it must be a listed row.
  EmbeddedFileEntry& entry(int row) { return *pane_.files().Get(row); }
  // Asking for the path is what writes the copy: the first call extracts the file, and later ones
  // return the same path while the copy exists.
  QString copyOf(int row) { return EmbeddedFileList::FileOf(entry(row), book_->book()); }
  // Empties the list while the book and the data folder still exist, because the refresh also
  // deletes the extracted copies.
  void TearDown() override {
    pane_.setBook(nullptr);
    pane_.Refresh();
  }

  // Declared first, so the data folder is set before the pane is built and removed after the pane
  // and the book are gone.
  DataHome home_;
  std::unique_ptr<panetest::OpenBook> book_;
  CEmbeddedFileViewEx pane_;
  std::vector<QString> errors_;
};

TEST_F(AttachmentsPane, ListsTheDocumentsFilesThenTheAnnotationsWithPageDateAndSize) {
  open(standardDocument());
  ASSERT_EQ(pane_.list()->rowCount(), 5);
  EXPECT_EQ(text(0, 0), "../../x");
  EXPECT_EQ(text(1, 0), "a.txt");
  EXPECT_EQ(text(1, 1), "");
  // The hour stays on the 24-hour clock behind the AM or PM mark: noon reads PM 12, midnight AM
  // 00.
  EXPECT_EQ(text(1, 2), "2015/01/02 PM 12:00:00");
  EXPECT_EQ(text(1, 3), "1023 Byte");
  EXPECT_EQ(text(2, 2), "2015/01/02 AM 00:00:00");
  EXPECT_EQ(text(2, 3), "1.0 KB");
  // A file without /ModDate leaves the date cell empty.
  EXPECT_EQ(text(3, 2), "");
  EXPECT_EQ(text(3, 3), "1.00 MB");
  // The annotation's file comes last, with its page.
  EXPECT_EQ(text(4, 0), "a.txt");
  EXPECT_EQ(text(4, 1), "1 Page");
  EXPECT_EQ(text(4, 2), "2020/03/05 AM 09:30:00");
  EXPECT_EQ(text(4, 3), "12 Byte");
  EXPECT_TRUE(entry(4).annotation);
  // For an annotation's file the entry's key is the annotation's full object number.
  EXPECT_EQ(entry(4).key, kAnnotationNumber);
  EXPECT_TRUE(pane_.openButton()->isEnabled());
  // A click on an annotation's file selects the annotation in the page window.
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  // Drops the calls recorded while opening, so that the search below finds only what the click
  // caused.
  book_->window().clear();
  const QRect row = pane_.list()->visualRect(pane_.list()->model()->index(4, 0));
  QTest::mouseClick(pane_.list()->viewport(), Qt::LeftButton, {}, row.center());
  const CVeltoAnnotManager* manager = book_->book().GetAnnotManager();
  // Without a manager, or with the annotation not in it, the index is -1 and the notification is
  // expected to name all items.
  const int index = manager ? manager->FindByObjNum(kAnnotationNumber) : -1;
  bool selected = false;
  for (const FakeBookWindow::Call& call : book_->window().calls())
    selected |= call.code == BookNotification::kAnnotsChanged && call.arg.reason() == notify_reason::kSelectAndShow &&
                call.arg.item() == (index < 0 ? NotifyArg::kAllItems : index);
  EXPECT_TRUE(selected);
  EXPECT_EQ(pane_.selected(), &entry(4));
  EXPECT_EQ(CEmbeddedFileViewEx::SizeText(0), "0 Byte");
  // The unit is chosen before rounding: 1048575 is below 1 MB, and divided by 1024 it is 1023.999,
  // which rounds to 1024.0 KB.
  EXPECT_EQ(CEmbeddedFileViewEx::SizeText(1048575), "1024.0 KB");

  // With no book a refresh returns 0, where open() got 1, and leaves an empty table with both
  // buttons disabled.
  pane_.setBook(nullptr);
  EXPECT_EQ(pane_.Refresh(), 0);
  EXPECT_EQ(pane_.list()->rowCount(), 0);
  EXPECT_FALSE(pane_.openButton()->isEnabled());
  EXPECT_FALSE(pane_.saveButton()->isEnabled());
}

// In a side column as narrow as a large screen scale leaves it, the option button used to run past the pane's edge,
// cut in half, and the narrow Description column showed "script": a pane too narrow for the buttons' texts shows
// them whole as icons, and a title too wide for its column ends in an ellipsis, the texts then tool tips.
TEST_F(AttachmentsPane, ItsButtonsAndTitlesStayWholeOrEllipsedInANarrowPaneAndWholeInAWideOne) {
  open(standardDocument());
  pane_.show();
  const std::vector<QToolButton*> buttons = {pane_.openButton(), pane_.saveButton(), pane_.optionButton()};
  // Back and forth across the width the texts need: the buttons follow each crossing.
  for (const int width : {150, 1200, 150, 1200}) {
    SCOPED_TRACE(width);
    // The 300 merely separates the two widths of this loop; it isn't the width at which the pane
    // switches.
    const bool narrow = width < 300;
    pane_.resize(width, 300);
    // The resize must be worked off first, or the geometry and button styles read below could
    // still be those of the previous width.
    QApplication::processEvents();
    for (const QToolButton* button : buttons) {
      EXPECT_TRUE(pane_.rect().contains(button->geometry())) << button->text().toStdString();
      EXPECT_EQ(button->toolButtonStyle(), narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
      EXPECT_EQ(button->toolTip(), narrow ? button->text() : QString());
    }
    // The list has to start below the button row in both styles.
    EXPECT_GE(pane_.list()->geometry().top(), pane_.optionButton()->geometry().bottom());
    const QTableWidgetItem* description = pane_.list()->horizontalHeaderItem(1);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text().endsWith(QChar(0x2026)), narrow) << description->text().toStdString();
    EXPECT_EQ(description->toolTip(), narrow ? "Description" : "");
  }
}

TEST_F(AttachmentsPane, EachFileIsWrittenPrivatelyIntoAFolderOfItsOwnAndGoesWithTheList) {
  open(standardDocument());
  // Rows 1 and 4 are the two files called "a.txt", row 0 the one whose key is "../../x".
  const QString documentA = copyOf(1), annotationA = copyOf(4), escaped = copyOf(0);
  // Two files of one name each keep their own content.
  EXPECT_EQ(QFileInfo(documentA).fileName(), "a.txt");
  EXPECT_EQ(QFileInfo(annotationA).fileName(), "a.txt");
  EXPECT_NE(documentA, annotationA);
  EXPECT_EQ(contentOf(documentA), "document a");
  EXPECT_EQ(contentOf(annotationA), "annotation a");
  // A name with folders is written as its last part only, inside the file's own folder.
  EXPECT_EQ(QFileInfo(escaped).fileName(), "x");
  // Two levels above the copy lies the attachments folder, so exactly one private folder stands
  // between them.
  EXPECT_EQ(QFileInfo(QFileInfo(escaped).path()).path(), home_.folder());
  // This is where "../../x" would land if it were joined unchanged to a private folder: one step
  // up to EmbeddedFiles, a second to its parent.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(home_.folder()).path() + "/x"));
  EXPECT_EQ(contentOf(escaped), "escaped?");
  // Owner-only access is checked on the copy, on its private folder and on the two folders above
  // it.
  EXPECT_EQ(modeOf(escaped), 0600);
  EXPECT_EQ(modeOf(QFileInfo(escaped).path()), 0700);
  EXPECT_EQ(modeOf(home_.folder()), 0700);
  EXPECT_EQ(modeOf(QFileInfo(home_.folder()).path()), 0700);

  // A copy deleted behind the pane's back is written again.
  ASSERT_TRUE(QFile::remove(documentA));
  const QString again = copyOf(1);
  EXPECT_EQ(contentOf(again), "document a");
  EXPECT_EQ(copyOf(1), again);

  // A new list deletes the copies with their folders.
  EXPECT_EQ(home_.leftOver().size(), 3);
  // The three folders just counted belong to rows 0, 1 and 4; writing row 1 a second time added
  // none.
  pane_.Refresh();
  EXPECT_TRUE(home_.leftOver().isEmpty());

  // The part after the last slash or backslash is kept and control characters are dropped. Where
  // that leaves nothing usable, as for "..", "dir/" or an empty name, the result is "attachment".
  for (const auto& [name, cleaned] : std::vector<std::pair<QString, QString>>{{"../../x", "x"},
                                                                              {"/etc/passwd", "passwd"},
                                                                              {"C:\\Docs\\report.doc", "report.doc"},
                                                                              {"..", "attachment"},
                                                                              {"dir/", "attachment"},
                                                                              {"a\nb\x01.txt", "ab.txt"},
                                                                              {"", "attachment"}})
    EXPECT_EQ(EmbeddedFileList::CleanFileName(name), cleaned) << name.toStdString();
  // Each of these letters takes three bytes in UTF-8, so the name has 904 bytes. The limit counts
  // bytes, not characters: next to the 4 bytes of ".txt" at most 83 letters fit into 255.
  const QString longName = QString(300, u'가') + ".txt";
  const QString shortened = EmbeddedFileList::CleanFileName(longName);
  EXPECT_LE(shortened.toUtf8().size(), 255);
  // The cut is taken from the stem, between whole letters, so the extension survives.
  EXPECT_TRUE(shortened.endsWith(u"가.txt"));
}

TEST_F(AttachmentsPane, AFailedWriteLeavesNothingBehindAndSaysWhy) {
  open(attachmentsDocument({{"big.txt", std::string(4096, 'b'), "/Size 4096"}}, "annotation a"));
  {
    // 4096 bytes can't fit under the 16-byte limit. The inner block ends the limit before the
    // checks and the second attempt.
    SmallFileLimit full;
    pane_.OpenAttachment(entry(0));
  }
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errors_[0].contains("big.txt"));
  EXPECT_TRUE(errors_[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << errors_[0].toStdString();
  // The entry must not count as extracted after the failure, or the later request would return a
  // path with no file behind it.
  EXPECT_FALSE(entry(0).extracted);
  EXPECT_TRUE(entry(0).extractedPath.isEmpty());
  // The private folder made for the copy has to go as well, not just the partial file.
  EXPECT_TRUE(home_.leftOver().isEmpty());

  // The same file is written once the disk has room, and a copy that fails leaves the target alone.
  const QString copy = copyOf(0);
  ASSERT_EQ(contentOf(copy).size(), 4096);
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath("kept.txt");
  pane_.questions().savePath = [&](QWidget*, const QString&, const QString&, const QString&) { return target; };
  {
    SmallFileLimit full;
    // The extracted copy already exists in full here, so the write that fails is the one to the
    // chosen target.
    pane_.SaveAttachment(entry(0));
  }
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(errors_[1].contains(QString::fromLocal8Bit(std::strerror(EFBIG))));
  // Hidden entries are listed too, so a temporary file under a dotted name would also be noticed.
  EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(AttachmentsPane, SaveProposesTheBareNameAndNeverCopiesOntoTheSource) {
  open(standardDocument());
  QString proposed, filter, suffix, answer;
  // The lambda holds references: each step below sets what the dialog returns by assigning to
  // answer, and reads back what was proposed.
  pane_.questions().savePath = [&](QWidget*, const QString& name, const QString& types, const QString& extension) {
    proposed = name;
    filter = types;
    suffix = extension;
    return answer;
  };
  QTemporaryDir elsewhere;
  answer = elsewhere.filePath("saved.txt");
  // The command works on the selected row, whereas SaveAttachment is handed its entry.
  pane_.list()->selectRow(4);
  pane_.runPaneCommand(attachments_command::kSave);
  EXPECT_EQ(proposed, "a.txt");
  // The filter comes from the name's extension, in capitals for the label and unchanged in the
  // pattern.
  EXPECT_EQ(filter, "TXT File(*.txt)");
  EXPECT_EQ(suffix, "txt");
  EXPECT_EQ(contentOf(answer), "annotation a");
  EXPECT_TRUE(errors_.empty());

  // The other "a.txt" saves its own content over the earlier copy.
  pane_.SaveAttachment(entry(1));
  EXPECT_EQ(contentOf(answer), "document a");

  // The extracted copy itself is refused and stays whole.
  answer = copyOf(1);
  // Source and target are the same file now. A plain copy that opened the target for writing would
  // empty the source before reading it.
  pane_.SaveAttachment(entry(1));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(contentOf(answer), "document a");

  // The folder "missing" doesn't exist, so the system's reason is ENOENT.
  answer = elsewhere.filePath("missing/saved.txt");
  pane_.SaveAttachment(entry(1));
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(errors_[1].contains(QString::fromLocal8Bit(std::strerror(ENOENT))));

  // A cancelled dialog copies nothing; the escaping name is proposed bare, without its folders.
  answer.clear();
  pane_.SaveAttachment(entry(0));
  EXPECT_EQ(proposed, "x");
  // The name "x" has no extension, which leaves the label and the pattern without one.
  EXPECT_EQ(filter, " File(*.)");
  // Still two errors: cancelling isn't reported as a failure.
  EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(AttachmentsPane, AddedFilesAreEmbeddedAndSavedDeletedOnesGo) {
  open(standardDocument());
  QTemporaryDir elsewhere;
  const QString added = elsewhere.filePath("notes.txt");
  {
    QFile file(added);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("embedded notes");
  }
  // The second path doesn't exist. It must not stop the first from being added, and the list grows
  // by one row, from 5 to 6.
  pane_.questions().filesToAdd = [&](QWidget*) { return QStringList{added, elsewhere.filePath("missing.txt")}; };
  velto::platform::CommandUpdate update(attachments_command::kAddFiles);
  pane_.commands().updateCommand(update);
  EXPECT_TRUE(update.enabled());
  pane_.runPaneCommand(attachments_command::kAddFiles);
  EXPECT_TRUE(book_->book().IsModified());
  ASSERT_EQ(pane_.list()->rowCount(), 6);
  int row = -1;
  // The new file's row is searched by name, since its place depends on the order of the keys.
  for (int i = 0; i < pane_.list()->rowCount(); ++i)
    if (text(i, 0) == "notes.txt") row = i;
  ASSERT_GE(row, 0);
  EXPECT_EQ(text(row, 3), "14 Byte");
  // The file's time went in as a PDF date, which the list shows in its own form.
  const QString modified = QFileInfo(added).lastModified().toString(QStringLiteral("yyyy/MM/dd"));
  // The space after the date makes sure that the whole day matched; the time of day isn't
  // compared.
  EXPECT_TRUE(text(row, 2).startsWith(modified + u' ')) << text(row, 2).toStdString();
  EXPECT_EQ(contentOf(copyOf(row)), "embedded notes");

  const QString saved = elsewhere.filePath("saved.pdf");
  ASSERT_NE(book_->book().WriteDocumentTo(saved), 0);
  // An outside reader checks the saved file where qpdf is installed; elsewhere this part is
  // skipped.
  if (outsidetools::have("qpdf")) {
    const auto [listing, status] = outsidetools::run("qpdf --list-attachments '" + saved.toStdString() + "'");
    EXPECT_NE(listing.find("notes.txt"), std::string::npos) << listing;
    EXPECT_EQ(outsidetools::run("qpdf --check '" + saved.toStdString() + "'").second, 0);
  }

  // Deleting one of the document's own files asks first.
  bool asked = false;
  pane_.questions().removeFile = [&](QWidget*) {
    asked = true;
    return true;
  };
  pane_.list()->selectRow(row);
  pane_.runPaneCommand(attachments_command::kDelete);
  EXPECT_TRUE(asked);
  EXPECT_EQ(pane_.list()->rowCount(), 5);
  for (int i = 0; i < pane_.list()->rowCount(); ++i) EXPECT_NE(text(i, 0), "notes.txt");
}

// What the frame does with the view's notifications, as far as the side panes go.
class PanesHost : public ViewHost {
 public:
  // Only notifications are passed on; the other overrides do nothing or return neutral values. The
  // panes are held by reference and must outlive the host.
  explicit PanesHost(CSidePanes& panes) : panes_(panes) {}
  void forwardNotification(BookNotification code, const NotifyArg& arg) override { panes_.OnBookNotify(code, arg); }
  void viewStateChanged() override {}
  void refreshPageBox() override {}
  void pageTurnModeChanged() override {}
  void relayoutBars() override {}
  bool postFrameCommand(int) override { return false; }
  bool showContextMenu(int, QPoint) override { return false; }
  void setDocumentModified(bool) override {}
  void setDocumentPath(const QString&) override {}
  QString askSaveCopyPath(const BookFileNames&) override { return {}; }
  int takeStartPage() override { return 0; }
  ViewSettings settings() const override { return {}; }

 private:
  CSidePanes& panes_;
};

// A desktop opener on the PATH that writes down what it was given.
class RecordingOpener {
 public:
  RecordingOpener() : before_(qgetenv("PATH")) {
    QFile script(dir_.filePath("xdg-open"));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // Each run appends the number of arguments and then the arguments, one to a line, so opening
    // one file adds two lines.
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + record() + "'\n").toUtf8());
    // Closed before use, because Linux refuses to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The folder goes in front of the old PATH, so this script is found before a real xdg-open.
    qputenv("PATH", (dir_.path() + ":").toUtf8() + before_);
  }
  ~RecordingOpener() { qputenv("PATH", before_); }
  QString record() const { return dir_.filePath("opened"); }
  // The lines written so far, after waiting a little for the opener to run.
  QStringList lines(int expected) const {
    // Waits at most 300 times 10 ms, about three seconds, and then returns what there is. With 0
    // expected it doesn't wait at all.
    for (int wait = 0; wait < 300 && text().count(u'\n') < expected; ++wait) QTest::qWait(10);
    return text().split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QString text() const {
    QFile file(record());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QTemporaryDir dir_;
  QByteArray before_;
};

TEST(AttachmentAnnotation, ADoubleClickInThePageOpensItsFileAfterTheWarning) {
  // The data folder and the opener come first, so both are in place before the panes exist and are
  // restored after them.
  DataHome home;
  RecordingOpener opener;
  toolstest::ToolView view(standardDocument(), 1, {900, 900});
  CMainPaneWnd container;
  container.resize(300, 600);
  CSidePanes panes(container);
  PanesHost host(panes);
  view.view().setHost(&host);
  panes.Bind(&view.book());

  CVeltoAnnotManager* manager = view.book().GetAnnotManager();
  ASSERT_EQ(manager->GetCount(), 1);
  const CVeltoAnnotation& attachment = *manager->GetAt(0);
  ASSERT_EQ(attachment.objectNumber, std::uint32_t(kAnnotationNumber));
  const DRect r = attachment.GetRect();
  // The middle of the annotation's rectangle, page point (110, 610), converted to a position in
  // the viewport.
  const QPoint centre = view.at(1, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  const auto doubleClick = [&] {
    QMouseEvent event(QEvent::MouseButtonDblClick, centre, view.viewport()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
    QTest::qWait(50);
  };

  std::vector<QString> warnings;
  bool answer = false;
  // A failed ASSERT in here leaves only the lambda, not the test.
  const auto answerWarnings = [&] {
    ASSERT_NE(panes.attachments(), nullptr);
    panes.attachments()->questions().openAnyway = [&](QWidget*, const QString& text, const QString& caption) {
      warnings.push_back(caption + "|" + text);
      return answer;
    };
  };
  answerWarnings();
  doubleClick();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].startsWith("Open File|Attachment 'a.txt'\n")) << warnings[0].toStdString();
  // lines(0) returns at once, so the 50 ms spent in doubleClick() are the time a wrongly started
  // opener has to show itself.
  EXPECT_TRUE(opener.lines(0).isEmpty()) << "No opens nothing";

  answer = true;
  doubleClick();
  ASSERT_EQ(warnings.size(), 2u);
  const QStringList given = opener.lines(2);
  ASSERT_EQ(given.size(), 2);
  EXPECT_EQ(given[0], "1") << "one argument";
  // The opener receives a file URL, which is turned back into a path before reading.
  const QString path = QUrl(given[1]).toLocalFile();
  EXPECT_EQ(contentOf(path), "annotation a");
  EXPECT_TRUE(path.startsWith(home.folder() + "/"));

  // Once agreed, the same file opens without asking again.
  doubleClick();
  EXPECT_EQ(warnings.size(), 2u);
  // Two openings of two lines each make four.
  EXPECT_EQ(opener.lines(4).size(), 4);
  // The host and the panes are destroyed before the view, so the view must let go of the host and
  // the panes of the book first.
  view.view().setHost(nullptr);
  panes.Bind(nullptr);
}

}  // namespace

namespace {

TEST(AttachmentsFromTheFrame, TheAddCommandBringsThePaneForwardThenAsksForFiles) {
  DataHome home;
  panetest::OpenBook book(standardDocument());
  CMainPaneWnd container;
  container.resize(300, 600);
  CSidePanes panes(container);
  container.show();
  // Without a book the command is still handled, hence the true result, but it is disabled.
  velto::platform::CommandUpdate closed(attachments_command::kAddFiles);
  EXPECT_TRUE(panes.handlesCommand(attachments_command::kAddFiles));
  EXPECT_TRUE(panes.updateCommand(closed));
  EXPECT_FALSE(closed.enabled());

  panes.Bind(&book.book());
  velto::platform::CommandUpdate open(attachments_command::kAddFiles);
  panes.updateCommand(open);
  EXPECT_TRUE(open.enabled());
  int asked = 0;
  panes.attachments()->questions().filesToAdd = [&](QWidget*) {
    ++asked;
    // No chosen files stands for a cancelled dialog, so the list keeps its five rows.
    return QStringList();
  };
  panes.runCommand(attachments_command::kAddFiles);
  EXPECT_EQ(container.current(), CEmbeddedFileViewEx::kPaneCommand);
  EXPECT_TRUE(panes.attachments()->isVisible());
  // Lets the event loop run before counting, so a question put off until after the command is
  // counted too.
  QTest::qWait(10);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(panes.attachments()->list()->rowCount(), 5);
  panes.Bind(nullptr);
}

}  // namespace
