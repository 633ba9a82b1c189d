// The annotation layer's commands and notifications in a real page window: the filters, Delete All, annotation
// files, the property requests of the frame's controls, line widths and automatic saving.
#include "app/view/annotation_layer/annotation_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "../../../book/net/net_test_support.h"
#include "../../../book/net/notes/notes_server_faults.h"
#include "../tools/tool_view.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/folders/annotation_folder.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

namespace {

using toolstest::ToolView;

// Several tests lean on these values: a 3-wide border, equal creation and modification dates, and
// no /IC entry, so the square starts unfilled. Change one and the line width, dating or fill test
// loses its starting point.
const std::string kSquare =
    "<< /Type /Annot /Subtype /Square /Rect [50 50 100 100] /C [1 0 0] /BS << /W 3 >> /T (Kim) "
    "/CreationDate (D:20200101000000Z) /M (D:20200101000000Z) >>";
// The four quad points span the same box as /Rect, 50 to 120 across and 150 to 165 up. There is no
// border style, and the name in /T differs from the square's, which gives the reviewer filter more
// than one name.
const std::string kHighlight =
    "<< /Type /Annot /Subtype /Highlight /Rect [50 150 120 165] /QuadPoints [50 165 120 165 50 150 120 150] "
    "/C [1 1 0] /T (Lee) >>";
// Placed on page 2 alone, where Delete All has to leave it while taking the square beside it.
const std::string kRedact = "<< /Type /Annot /Subtype /Redact /Rect [150 50 200 80] /T (Kim) >>";
// The 12 in /DA is the size the font size test requests first, expecting silence because nothing
// would change.
const std::string kFreeText =
    "<< /Type /Annot /Subtype /FreeText /Rect [150 120 260 150] /DA (/Helv 12 Tf 0 g) /Contents (note) >>";

// Two pages; the second carries annotations that nobody has looked at yet.
std::string twoPages() {
  // The order inside each page matters, since tests compare the remaining subtypes as a list. The
  // square is on both pages, so looking one up by type also needs the page number.
  return toolstest::toolDocument({{{}, {kSquare, kHighlight, kFreeText}}, {{}, {kSquare, kRedact}}}, 300, 200);
}

// The subtypes of the page's entries as the document holds them.
std::vector<std::string> subtypesOn(CPDFBook& book, int page) {
  // Reads the entries of the document itself, not the manager's objects, so a test can check both
  // sides of an edit separately. Pages count from 1.
  CPDFAnnotList& list = *book.GetAnnotList();
  std::vector<std::string> subtypes;
  // The list's index-based calls refer to the page selected here, so this object has to stay alive
  // for the whole loop.
  const ScopedPageSelection selected(&list, page);
  for (int i = 0; i < selected.count(); ++i) {
    // An entry without a /Subtype is skipped, so the result can be shorter than the page's entry
    // count.
    if (auto name = list.GetNameEntry(i, "Subtype")) subtypes.emplace_back(name->view());
  }
  return subtypes;
}

// Runs the layer inside a real view but answers its questions, messages and file choices from the
// fields below, so no command waits for a user. A test sets the answers, runs a command, then
// looks at the document, the manager and the recorded texts.
class AnnotationCommands : public ::testing::Test {
 protected:
  AnnotationCommands() : view_(twoPages(), 3, {600, 500}) {
    // The view is asked for the layer by name and keeps it; the cast relies on the layer of that
    // name being a CLayerAnnotation.
    layer_ = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    manager_ = view_.book().GetAnnotManager();
    CLayerAnnotation::Prompts prompts;
    // Captures the fixture and reads answer_ when asked, so a test can refuse one command and
    // agree to the next without setting new prompts.
    prompts.ask = [this](QWidget*, const QString&, const QString& question) {
      asked_.push_back(question);
      return answer_;
    };
    prompts.tell = [this](QWidget*, const QString& text) { told_.push_back(text); };
    // Both path prompts return whatever the fields hold at the time of the call, so a test fills
    // exportTo_ or importFrom_ before it runs the command.
    prompts.exportPath = [this](QWidget*, const QString&, const QStringList&) { return exportTo_; };
    prompts.importPaths = [this](QWidget*, const QString&, const QStringList&) { return importFrom_; };
    // Returns false and leaves the four strings as they came.
    prompts.editTalker = [](QWidget*, std::array<QString, 4>&) { return false; };
    layer_->setPrompts(prompts);
  }

  // Gives the first match on page 1 in the manager's order, or null. Flattening and reopening read
  // the objects anew, so tests call this again instead of keeping the pointer across such a step.
  CVeltoAnnotation* first(int type) {
    for (int k = 0; k < manager_->GetCount(); ++k)
      if (manager_->GetAt(k)->type == type && manager_->GetAt(k)->page == 1) return manager_->GetAt(k);
    return nullptr;
  }
  int shownCount() { return manager_->CountShown(); }
  // Clears the old selection first, so that exactly the wanted annotation is selected. The type
  // has to be present on page 1, because first() gives null otherwise.
  void select(int type) {
    layer_->EmptySelection();
    layer_->SelectAnnotation(first(type), false);
  }

  ToolView view_;
  // Neither pointer is owned here. A test that opens another document in the same book fetches
  // manager_ again before using it.
  CLayerAnnotation* layer_ = nullptr;
  CVeltoAnnotManager* manager_ = nullptr;
  // Both lists grow through the whole test and are not cleared between commands, so expected sizes
  // count everything since the fixture was built.
  std::vector<QString> asked_, told_;
  bool answer_ = true;
  QString exportTo_;
  QStringList importFrom_;
  // QTemporaryDir removes the folder and the files saved in it when the fixture goes.
  QTemporaryDir folder_;
};

TEST_F(AnnotationCommands, HideAllThenShowAllShowsEverythingAndATypeAloneShowsOnlyThatType) {
  // Page 1 alone supplies three objects: square, highlight and free text. Page 2 may not have been
  // read yet, hence a lower bound instead of an exact count.
  ASSERT_GE(manager_->GetCount(), 3);
  // Taken from the manager rather than written as a number, since the total depends on which pages
  // have been read.
  const int all = shownCount();
  layer_->runCommand(annot_command::kHideAll);
  EXPECT_EQ(shownCount(), 0);
  layer_->runCommand(annot_command::kShowAll);
  EXPECT_EQ(shownCount(), all);

  // Types: the highlight command while every type shows leaves the highlights alone, and again brings none back.
  layer_->runCommand(annot_command::kFirstType);
  // The document has a single highlight, on page 1, so exactly one annotation remains whichever
  // pages are loaded.
  EXPECT_EQ(shownCount(), 1);
  EXPECT_TRUE(manager_->IsShown(first(annot_type::kHighlight), -1));
  layer_->runCommand(annot_command::kFirstType);
  EXPECT_EQ(shownCount(), 0);
  layer_->runCommand(annot_command::kAllTypes);
  EXPECT_EQ(shownCount(), all);

  // Reviewers: all reviewers toggles to the empty set and back.
  layer_->runCommand(annot_command::kAllReviewers);
  EXPECT_EQ(shownCount(), 0);
  layer_->runCommand(annot_command::kAllReviewers);
  EXPECT_EQ(shownCount(), all);
}

TEST_F(AnnotationCommands, DeleteAllAlsoTakesPagesNeverShownAndKeepsRedactionMarksWhole) {
  layer_->runCommand(annot_command::kDeleteAll);
  // answer_ starts as true, so the one question is agreed to and the deletion goes ahead.
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "Do you want to delete all annotations in the document?");
  EXPECT_TRUE(subtypesOn(view_.book(), 1).empty());
  // Page 2 held a square and a redaction mark. Losing the square shows that the command reached a
  // page no test step had displayed.
  EXPECT_EQ(subtypesOn(view_.book(), 2), std::vector<std::string>{"Redact"});
  ASSERT_EQ(manager_->GetCount(), 1);
  EXPECT_EQ(manager_->GetAt(0)->type, annot_type::kRedaction);

  // After saving and reading the file again the mark is still there, whole.
  const QString saved = folder_.filePath("saved.pdf");
  // A result of zero means the file was not written, and the byte search below would then have
  // nothing to look at.
  ASSERT_NE(view_.book().WriteDocumentTo(saved), 0);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("/Redact"));
}

TEST_F(AnnotationCommands, FlatteningDrawsAnnotationsIntoThePageOnlyWhenTheUserAgrees) {
  const std::vector<std::string> before = subtypesOn(view_.book(), 1);
  select(annot_type::kRectangle);
  // With a refusal the question is still asked, but the entries and the book's modified state have
  // to stay as they were.
  answer_ = false;
  layer_->runCommand(annot_command::kFlattenSelected);
  EXPECT_EQ(subtypesOn(view_.book(), 1), before);
  EXPECT_FALSE(view_.book().IsModified());

  answer_ = true;
  layer_->runCommand(annot_command::kFlattenSelected);
  // The entries left behind keep their order: Square, Highlight, FreeText becomes Highlight,
  // FreeText.
  EXPECT_EQ(subtypesOn(view_.book(), 1), (std::vector<std::string>{"Highlight", "FreeText"}));
  EXPECT_EQ(first(annot_type::kRectangle), nullptr) << "the objects are read again from the page";
  EXPECT_NE(first(annot_type::kHighlight), nullptr);
  EXPECT_TRUE(view_.book().IsModified());

  layer_->runCommand(annot_command::kFlattenAll);
  EXPECT_TRUE(subtypesOn(view_.book(), 1).empty());
  EXPECT_EQ(first(annot_type::kHighlight), nullptr);
  // One question for each run: the refused one, the agreed one and the one for flattening all, 1 +
  // 1 + 1 = 3.
  EXPECT_EQ(asked_.size(), 3u);
}

TEST_F(AnnotationCommands, AnXfdfExportBringsTheAnnotationsBackAfterDeleteAll) {
  exportTo_ = folder_.filePath("notes.xfdf");
  layer_->runCommand(annot_command::kExport);
  ASSERT_TRUE(QFileInfo::exists(exportTo_));
  // Emptying the page first means that whatever is found after the import came out of the exported
  // file.
  layer_->DeleteAllAnnotations();
  ASSERT_TRUE(subtypesOn(view_.book(), 1).empty());
  importFrom_ = {exportTo_};
  layer_->runCommand(annot_command::kImport);
  const auto back = subtypesOn(view_.book(), 1);
  // Looks for the subtypes one at a time, so the order in which the import adds entries does not
  // matter.
  EXPECT_NE(std::find(back.begin(), back.end(), "Square"), back.end());
  EXPECT_NE(std::find(back.begin(), back.end(), "Highlight"), back.end());
  EXPECT_TRUE(view_.book().IsModified());
}

TEST_F(AnnotationCommands, AnExportThatCannotBeWrittenSaysSo) {
  // On Linux no folder or file can be created under /proc, whatever rights the user has, so the
  // write fails dependably.
  exportTo_ = "/proc/no-such-folder/notes.xml";
  layer_->runCommand(annot_command::kExport);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_TRUE(told_[0].contains("notes.xml"));
}

TEST(AnnotationExportDialog, ABareNameTakesTheExtensionOfTheChosenFormat) {
  QTemporaryDir folder;
  const QStringList filters = {"Form Data File(*.fdf)", "XML Form Data File(*.xfdf)",
                               "Velto Reader Annotation Files(*.xml)"};
  // As a user does: the second format from the list of types, then "notes" typed as the name.
  QTimer poll;
  // The export call below blocks in a modal dialog, so the user's part has to run from a timer
  // inside that dialog's event loop, trying every 10 ms until the dialog is up.
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null both when no modal window is open and when it is of another type; either
    // way the next tick tries again.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Stopped before the dialog is touched, so that a later tick cannot repeat the steps on a
    // dialog already being closed.
    poll.stop();
    // This is the object name Qt gives the type box in its own file dialog; a native platform
    // dialog has no such child.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    types->setFocus();
    // One step down moves from the first filter, *.fdf, to the second, *.xfdf, which is why
    // "notes" must come back as "notes.xfdf".
    QTest::keyClick(types, Qt::Key_Down);
    dialog->selectFile(folder.filePath("notes"));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  poll.start();
  EXPECT_EQ(AskAnnotationExportPath(nullptr, "Export Annotations", filters), folder.filePath("notes.xfdf"));
}

TEST_F(AnnotationCommands, AWhiteFillOnAnUnfilledRectangleReachesTheDocument) {
  select(annot_type::kRectangle);
  // Sent as a notification, the way the frame's controls ask for a change, rather than by calling
  // the layer directly.
  view_.book().GetView()->SendNotify(BookNotification::kSetAnnotFillColor, NotifyArg(0xFFFFFF));
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  const ScopedPageSelection selected(&list, 1);
  double r = 0, g = 0, b = 0;
  // A positive result means the entry has an interior colour. Each byte 0xFF becomes 255 / 255 =
  // 1.0, while the zeros set beforehand would show a component that was not filled in.
  ASSERT_GT(
      list.GetInteriorColor(list.FindByObjNum(static_cast<int>(first(annot_type::kRectangle)->objectNumber)), r, g, b),
      0);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(g, 1.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_EQ(first(annot_type::kRectangle)->fillColor, 0xFFFFFF);
}

// Records what the layer announces to the frame's controls.
class Announcements : public CLayerBase {
 public:
  Announcements() : CLayerBase(QStringLiteral("Announcements"), nullptr, nullptr) {}
  // Returning false leaves each notification unconsumed, so this listener does not alter how the
  // view handles it.
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override {
    // The pointer is null when the notification carries no string, and such a call is skipped. The
    // text is copied, so the record does not depend on the sender's string.
    if (code == BookNotification::kShowAnnotFontSize && arg.object<QString>() != nullptr)
      sizes.push_back(*arg.object<QString>());
    if (code == BookNotification::kShowAnnotFontName && arg.object<QString>() != nullptr)
      fonts.push_back(*arg.object<QString>());
    // Counts finished property changes alone; the same code also arrives with other reasons, such
    // as selecting, which are ignored.
    if (code == BookNotification::kAnnotsChanged && arg.reason() == notify_reason::kPropertiesChanged) ++changes;
    return false;
  }
  std::vector<QString> sizes;
  std::vector<QString> fonts;
  int changes = 0;
};

// A face named outside Latin-1 reaches the document and comes back to the font box whole.
TEST_F(AnnotationCommands, AFontNameOutsideLatinOneIsWrittenAndShownWhole) {
  // Ownership moves to the view with appendLayer, so the raw pointer is taken first and is good
  // for as long as the view keeps the layer.
  auto log = std::make_unique<Announcements>();
  Announcements* heard = log.get();
  view_.view().appendLayer(std::move(log));
  select(annot_type::kFreeText);
  // Four Hangul syllables, each three bytes in UTF-8. Cutting the name or passing it through
  // Latin-1 would give a different string on reading back.
  const QString face = QStringLiteral("나눔고딕");
  view_.book().GetView()->SendNotify(BookNotification::kSetAnnotFontName, NotifyArg::object(face));
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  const ScopedPageSelection selected(&list, 1);
  const auto written =
      list.GetFontName(list.FindByObjNum(static_cast<int>(first(annot_type::kFreeText)->objectNumber)));
  ASSERT_TRUE(written);
  // Decoded with an explicit length, because a string view need not end in a null byte.
  EXPECT_EQ(QString::fromUtf8(written->view().data(), static_cast<qsizetype>(written->view().size())), face);
  // Dropping the selection and asking for it again makes the layer announce the font anew, so the
  // last entry heard is compared with the name after it was stored.
  layer_->EmptySelection();
  view_.book().GetView()->SendNotify(
      BookNotification::kAnnotsChanged,
      NotifyArg::packed(notify_reason::kSelectAndShow, manager_->IndexOf(first(annot_type::kFreeText))));
  ASSERT_FALSE(heard->fonts.empty());
  EXPECT_EQ(heard->fonts.back(), face);
}

TEST_F(AnnotationCommands, TheSameFontSizeAnnouncesNothingAndANewOneIsWrittenAndAnnounced) {
  auto log = std::make_unique<Announcements>();
  Announcements* heard = log.get();
  view_.view().appendLayer(std::move(log));
  select(annot_type::kFreeText);
  // Equal to the size in the fixture's /DA, so neither a size nor a property change may be
  // announced.
  view_.book().GetView()->SendNotify(BookNotification::kSetAnnotFontSize, NotifyArg(12));
  EXPECT_TRUE(heard->sizes.empty());
  EXPECT_EQ(heard->changes, 0);
  view_.book().GetView()->SendNotify(BookNotification::kSetAnnotFontSize, NotifyArg(18));
  EXPECT_EQ(heard->sizes, std::vector<QString>{"18 pt"});
  EXPECT_EQ(heard->changes, 1);
}

TEST_F(AnnotationCommands, ALineWidthTheBorderHasChangesNothing) {
  select(annot_type::kRectangle);
  // Starts from a clean flag, so that anything marked afterwards comes from the width command.
  manager_->ClearUnsavedChanges();
  // The width is the distance from kLineWidthNone: +3 asks for the square's present width of 3 and
  // changes nothing, +5 asks for 5, which the document then has to hold.
  layer_->runCommand(annot_command::kLineWidthNone + 3);
  EXPECT_FALSE(manager_->HasUnsavedChanges());
  layer_->runCommand(annot_command::kLineWidthNone + 5);
  EXPECT_TRUE(manager_->HasUnsavedChanges());
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  const ScopedPageSelection selected(&list, 1);
  EXPECT_EQ(list.GetBorderWidth(list.FindByObjNum(static_cast<int>(first(annot_type::kRectangle)->objectNumber))), 5);
}

TEST_F(AnnotationCommands, ThePropertyControlsAreEnabledForWhatTheSelectionHas) {
  // Asks as the frame does, with a fresh update object for each control, so one answer cannot
  // carry over to the next.
  const auto enabled = [this](int id) {
    velto::platform::CommandUpdate update(id);
    layer_->updateCommand(update);
    return update.enabled();
  };
  select(annot_type::kRectangle);
  EXPECT_TRUE(enabled(annot_property_control::kLineWidth));
  EXPECT_TRUE(enabled(annot_property_control::kFillColor));
  EXPECT_FALSE(enabled(annot_property_control::kFontName));
  select(annot_type::kHighlight);
  EXPECT_TRUE(enabled(annot_property_control::kLineColor));
  EXPECT_FALSE(enabled(annot_property_control::kLineWidth));
  layer_->EmptySelection();
  // With nothing selected there is no annotation whose opacity could be changed.
  EXPECT_FALSE(enabled(annot_property_control::kOpacity));
}

// Every tool answers its menu command and its button of the tool bar's annotation group, and is checked by the id
// it carries while current (the redaction tool's differs from its command).
TEST_F(AnnotationCommands, EachToolsCommandAndButtonMakeItCurrent) {
  struct Case {
    int command, button, toolId;
  };
  // The numbers in a row are the menu command, the tool bar button and the id expected from
  // GetCurrentTool(). They differ between command and tool in one row: 33357 makes 33361 current.
  const Case cases[] = {{32936, 329, 32936}, {33187, 331, 33187}, {33294, 330, 33294}, {32942, 332, 32942},
                        {32943, 335, 32943}, {32944, 336, 32944}, {33188, 333, 33188}, {33189, 334, 33189},
                        {33295, 326, 33295}, {33352, 325, 33352}, {33357, 337, 33361}, {33376, 327, 33376},
                        {33380, 328, 33380}};
  for (const Case& c : cases) {
    // The button runs when the command has already made the tool current, so choosing the current
    // tool again must leave it current and checked instead of switching it off.
    for (const int id : {c.command, c.button}) {
      velto::platform::CommandUpdate before(id);
      layer_->updateCommand(before);
      // enableSet() shows that the layer itself answered for this id, which an enabled state alone
      // would not prove.
      EXPECT_TRUE(before.enableSet() && before.enabled()) << id;
      layer_->runCommand(id);
      EXPECT_EQ(static_cast<int>(view_.book().GetView()->GetCurrentTool()), c.toolId) << id;
      velto::platform::CommandUpdate after(id);
      layer_->updateCommand(after);
      EXPECT_EQ(after.check(), velto::platform::CommandUpdate::Check::kChecked) << id;
    }
  }
}

TEST_F(AnnotationCommands, CodeElevenForAllWithReasonZeroIsConsumed) {
  // True means the layer consumed the notification. With the same code and target, the reason
  // alone decides: a changed list is consumed, a selection is passed on.
  EXPECT_TRUE(layer_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kListChanged)));
  EXPECT_FALSE(layer_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kSelect)));
}

// A move and each change from the property bar date the entry with the present moment, and the object, which the
// Annotation Properties and the pop-up show, takes the same date; the creation date stays.
TEST_F(AnnotationCommands, EveryEditDatesTheEntryAndTheObjectAlike) {
  // Each edit comes with a name that is printed on failure, as the loop runs the same checks for
  // all of them.
  const std::pair<const char*, std::function<void(CLayerAnnotation&)>> edits[] = {
      {"move", [](CLayerAnnotation& l) { ASSERT_EQ(l.MoveSelectionBy(10, 0), 1); }},
      {"opacity", [](CLayerAnnotation& l) { l.SetSelectedOpacity(40); }},
      {"line width", [](CLayerAnnotation& l) { l.SetSelectedLineWidth(4); }},
      {"line colour", [](CLayerAnnotation& l) { l.SetSelectedLineColor(0x00ff00); }},
  };
  select(annot_type::kRectangle);
  CVeltoAnnotation* square = first(annot_type::kRectangle);
  ASSERT_NE(square, nullptr);
  const std::int64_t created = square->creationTime;
  const std::int64_t old = ParsePDFDate("D:20200101000000Z");
  ASSERT_EQ(square->modifiedTime, old);
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  for (const auto& [what, edit] : edits) {
    // Put back to 2020 before each edit; otherwise the date left by the previous edit would let
    // one that sets no date pass.
    square->modifiedTime = old;
    edit(*layer_);
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // Five seconds of leeway cover the time between the edit and this reading of the clock.
    EXPECT_NEAR(static_cast<double>(square->modifiedTime), static_cast<double>(now), 5) << what;
    EXPECT_EQ(square->creationTime, created) << what;
    const ScopedPageSelection selected(&list, 1);
    // The index belongs to the selected page and is looked up by object number, which ties the
    // entry to this very object.
    const int i = list.FindByObjNum(static_cast<int>(square->objectNumber));
    ASSERT_GE(i, 0);
    // The fallback string is a temporary that lives to the end of the full expression, so its view
    // is still good while the date is parsed.
    EXPECT_EQ(ParsePDFDate(list.GetStringEntry(i, "M").value_or(GString()).view()), square->modifiedTime) << what;
  }
}

TEST_F(AnnotationCommands, AMoveSavesAWritableLocalFileAndNeverAReadOnlyOne) {
  // The layer gets a function rather than a fixed flag; this one reports automatic saving as
  // switched on.
  layer_->setAutoSave([] { return true; });
  const QString path = view_.book().GetFilePath();
  const qint64 before = QFileInfo(path).size();
  select(annot_type::kRectangle);
  ASSERT_EQ(layer_->MoveSelectionBy(10, 0), 1);
  // Marks the changes and sends the notification that follows an edit, then lets the event loop
  // run, before the file on disk is examined.
  manager_->MarkUnsavedChanges();
  layer_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kPropertiesChanged));
  QApplication::processEvents();
  // Growth of the file is the sign that the save took place, so the size was read before the move.
  EXPECT_GT(QFileInfo(path).size(), before);
  EXPECT_FALSE(manager_->HasUnsavedChanges());

  // The same move and notification are now repeated on a file without write permission. Its size
  // has to stay put and the book has to remain modified, so the edit is not taken for saved.
  QFile::setPermissions(path, QFile::ReadOwner);
  const qint64 saved = QFileInfo(path).size();
  ASSERT_EQ(layer_->MoveSelectionBy(10, 0), 1);
  manager_->MarkUnsavedChanges();
  layer_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kPropertiesChanged));
  QApplication::processEvents();
  EXPECT_EQ(QFileInfo(path).size(), saved);
  EXPECT_TRUE(view_.book().IsModified());
  // Write permission is given back before the fixture and its document are taken down.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(AnnotationCommands, ADocumentFromAnAddressKeepsItsNotesInTheSideFileAndGetsThemBack) {
  net_test::LoopbackServer server;
  server.serve("/book.pdf", {twoPages()});
  const QString address = QString::fromStdString(server.url("/book.pdf"));
  // Used twice, for the first opening and for showing the document again. The view is told of the
  // closing first, and is attached again once the book holds the new document.
  const auto openFromAddress = [&] {
    // As the document does before another file takes the book's place.
    view_.view().OnBookNotify(BookNotification::kDocumentClosing, 0);
    ASSERT_NE(view_.book().OpenUrl(address, nullptr, "Opening", false), 0);
    view_.view().AttachBook(&view_.book());
    QApplication::processEvents();
  };
  openFromAddress();
  // The pointer taken in the constructor belongs to the document that was open before, so it is
  // fetched again after each opening.
  manager_ = view_.book().GetAnnotManager();
  layer_->setAutoSave([] { return true; });
  const QString side = GetAnnotationFolder() + u'/' + view_.book().GetCacheKey() + ".xml";
  // The name comes from the cache key, so a file from an earlier run could be lying there and
  // would make the check for a fresh one pass.
  QFile::remove(side);

  select(annot_type::kRectangle);
  // Copied as a value, so the move below does not change the rectangle it is compared with.
  const DRect before = first(annot_type::kRectangle)->GetRect();
  ASSERT_EQ(layer_->MoveSelectionBy(10, 0), 1);
  manager_ = view_.book().GetAnnotManager();
  manager_->MarkUnsavedChanges();
  layer_->OnBookNotify(BookNotification::kAnnotsChanged, NotifyArg::all(notify_reason::kPropertiesChanged));
  QApplication::processEvents();
  ASSERT_TRUE(QFileInfo::exists(side)) << side.toStdString();
  const double moved = first(annot_type::kRectangle)->GetRect().x1;
  EXPECT_NE(moved, before.x1);

  // Shown again from the address, the square is where it was moved to.
  openFromAddress();

  manager_ = view_.book().GetAnnotManager();
  ASSERT_NE(first(annot_type::kRectangle), nullptr);
  // A small tolerance, since the position has been written to the side file and read back.
  EXPECT_NEAR(first(annot_type::kRectangle)->GetRect().x1, moved, 0.01);

  // A side file that cannot be written (a folder holds its place) keeps the changes marked as unsaved.
  QFile::remove(side);
  // A directory at the file's own path makes opening it for writing fail, without touching the
  // permissions of the annotation folder.
  ASSERT_TRUE(QDir().mkpath(side));
  manager_->MarkUnsavedChanges();
  EXPECT_FALSE(layer_->AutoSaveAnnotations());
  EXPECT_TRUE(manager_->HasUnsavedChanges());
  // Takes the directory away again, so that a later run can write its side file at this path.
  QDir(side).removeRecursively();
}

TEST_F(AnnotationCommands, TalksGoToTheNotesServerAndComeBack) {
  notes_test::LoopbackNotesServer server;
  server.setScheme("C1", notes_test::kSchemeC1);
  CTalkClient& client = *view_.book().GetTalkClient();
  client.serverUrl = QString::fromStdString(server.url());
  client.docId = "DOC";
  auto cls = std::make_unique<CTalkClass>(false);
  cls->sq = "C1";
  // The client takes ownership of the class. It is the one class added here, which is why the
  // second class item below has to be disabled.
  client.AddClass(std::move(cls));
  // The document's own notes were read before the server named its class; they are left out here.
  for (int k = 0; k < manager_->GetCount(); ++k) {
    CVeltoAnnotation* a = manager_->GetAt(k);
    // The talk is found through the annotation's name, so it has to be dropped before the name is
    // cleared.
    if (CTalk* talk = client.FindTalk(a->name)) client.DropTalk(talk);
    a->name.clear();
  }

  layer_->runCommand(annot_command::kConnectTalkServer);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(told_.back(), "Connected to the talk server.\nThe talk server is OK.");

  // A talk of the first class for the selected square, with the class's mandatory text.
  CVeltoAnnotation* square = first(annot_type::kRectangle);
  select(annot_type::kRectangle);
  // Only the items of the classes there are: the second would add a talk of no class.
  velto::platform::CommandUpdate firstClass(annot_command::kFirstTalkClass);
  velto::platform::CommandUpdate secondClass(annot_command::kFirstTalkClass + 1);
  layer_->updateCommand(firstClass);
  layer_->updateCommand(secondClass);
  EXPECT_TRUE(firstClass.enabled());
  EXPECT_TRUE(secondClass.enableSet() && !secondClass.enabled());
  layer_->runCommand(annot_command::kFirstTalkClass);
  // Adding a talk gives the annotation a name, and that name is the key under which the client,
  // and later the server, holds the talk.
  ASSERT_FALSE(square->name.isEmpty());
  CTalk* talk = client.FindTalk(square->name);
  ASSERT_NE(talk, nullptr);
  talk->SetContent("first reply", "memo");
  // Passing the first talk as parent makes this an answer to it, in the same class.
  CTalk* answer = client.AddTalk(talk->GetClass(), talk);
  ASSERT_NE(answer, nullptr);
  answer->SetContent("an answer", "memo");
  // The id is copied now because receiving may replace the talk objects; after that the answer is
  // looked up by id, not through this pointer.
  const QString answerId = answer->talkId;
  layer_->ClosePopupNote();

  layer_->runCommand(annot_command::kSendTalks);
  EXPECT_EQ(told_.back(), "Talks was pushed successfully.");
  EXPECT_EQ(server.notes("DOC").count(square->name.toStdString()), 1u);

  // Received again, the talk still belongs to the square.
  const std::size_t messages = told_.size();
  // Success is silent here, so an unchanged number of messages means that no failure was told.
  layer_->runCommand(annot_command::kReceiveTalks);
  EXPECT_EQ(told_.size(), messages) << "no failure reported";
  EXPECT_NE(client.FindTalk(square->name), nullptr);
  ASSERT_NE(client.FindTalk(answerId), nullptr);

  // The answer is a comment of the document, and stays one once the document is saved.
  const QString saved = folder_.filePath("saved.pdf");
  ASSERT_TRUE(view_.book().SaveCopyTo(saved));
  // A second book reads the saved copy, so the check sees what is in the file and not what the
  // first book has in memory.
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(saved), 0);
  CPDFAnnotList& list = *reopened->GetAnnotList();
  bool found = false;
  const ScopedPageSelection selected(&list, 1);
  for (int i = 0; i < selected.count(); ++i) {
    const auto name = list.GetStringEntry(i, "NM");
    // /NM holds the annotation's name, compared here with the answer's id. The |= keeps a match
    // found earlier while the loop goes on.
    found |= name && QString::fromUtf8(name->view().data(), static_cast<qsizetype>(name->view().size())) == answerId;
  }
  EXPECT_TRUE(found) << "the answer's comment is in the saved file";
}

TEST_F(AnnotationCommands, SelectAndShowTurnsToTheAnnotationsPageAndSelectsIt) {
  // The square searched for next is on page 2, whose objects need not have been read yet.
  view_.book().Annotations().LoadPageAnnotations(0);
  int index = -1;
  for (int k = 0; k < manager_->GetCount(); ++k)
    if (manager_->GetAt(k)->page == 2 && manager_->GetAt(k)->type == annot_type::kRectangle) index = k;
  ASSERT_GE(index, 0);
  CVeltoAnnotation* square = manager_->GetAt(index);
  // Reason and list position travel in one argument, so the index must still be valid in the
  // manager's list when the notification is handled.
  view_.book().GetView()->SendNotify(BookNotification::kAnnotsChanged,
                                     NotifyArg::packed(notify_reason::kSelectAndShow, index));
  EXPECT_EQ(layer_->GetFirstSelected(), square);
  EXPECT_EQ(layer_->GetSelectedCount(), 1);
  // Selecting is not enough: the view also has to have moved to page 2, where the square lies.
  EXPECT_TRUE(view_.book().Navigation().IsPageVisible(2));
}

}  // namespace
