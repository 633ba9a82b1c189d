// The annotation layer's Properties command in a real page window, with the real dialog: what reaches the document's
// entries and the saved file, the style kept as a kind's default, and another talker's note.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "../../shell/property_dialogs/annotation_dialog_driver.h"
#include "../tools/tool_view.h"
#include "app/view/annotation_layer/annotation_commands.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "platform/command/command_router.h"
#include "support/outside_tools.h"

namespace {

using annotdialogtest::Driver;
using annotdialogtest::OnNextDialog;
using toolstest::ToolView;
namespace row = annot_row;

// The red outline of width 3 that the tests below edit. It starts without /CA, so an opacity found
// later came from the dialog.
const std::string kSquare =
    "<< /Type /Annot /Subtype /Square /Rect [50 50 100 100] /C [1 0 0] /BS << /W 3 >> /T (Kim) >>";
// Its dash array has three numbers, [5 1 2], so a rewrite that fell back to a simpler pattern
// would change the count the tests read.
const std::string kDashedInk =
    "<< /Type /Annot /Subtype /Ink /Rect [120 40 200 90] /InkList [[125 45 150 80 195 50]] /C [0 0 1] "
    "/BS << /W 2 /S /D /D [5 1 2] >> /T (Kim) >>";
// The size 10.5 is deliberately not whole: passing it through an integer on the way back to /DA
// would show as a changed string.
const std::string kTextBox =
    "<< /Type /Annot /Subtype /FreeText /Rect [150 120 260 150] /DA (/Helv 10.5 Tf 0 0 1 rg) /Contents (note) "
    "/BS << /W 1 >> >>";

// The entry's dictionary as the document holds it: /BS, /D and /DA among it.
struct EntryLook {
  // Everything starts at zero or empty, so an entry without a /DA string leaves the appearance
  // empty.
  int style = 0, dashes = 0;
  double width = 0, fontSize = 0;
  std::string appearance;
  // The defaulted comparison takes in every field, so one added here also joins the before and
  // after checks.
  bool operator==(const EntryLook&) const = default;
};

// XDG_DATA_HOME, where the default styles are kept, points at a folder of the test's own while this lives.
class DataHomeIn {
 public:
  // The old value is read in the initialiser, before the body overwrites the variable.
  explicit DataHomeIn(const QString& folder) : saved_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
  }
  ~DataHomeIn() {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the two are put back differently.
    if (saved_.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", saved_);
    }
  }
  // A copy would restore the variable a second time, and too early.
  DataHomeIn(const DataHomeIn&) = delete;
  DataHomeIn& operator=(const DataHomeIn&) = delete;

 private:
  QByteArray saved_;
};

// Members go in reverse order, so the view closes before the temporary folder is removed. The
// layer and manager pointers are borrowed from the view and its book and must not be deleted here.
class AnnotationProperties : public ::testing::Test {
 protected:
  AnnotationProperties() : view_(toolstest::toolDocument({{{}, {kSquare, kDashedInk, kTextBox}}}, 300, 200), 1) {
    layer_ = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    manager_ = view_.book().GetAnnotManager();
  }

  // Gives the first object of the kind in the manager's order, or null. The document holds one of
  // each kind used, so until a test draws another the answer is unambiguous.
  CVeltoAnnotation* first(int type) {
    for (int k = 0; k < manager_->GetCount(); ++k)
      if (manager_->GetAt(k)->type == type) return manager_->GetAt(k);
    return nullptr;
  }
  bool enabled() {
    // Asks the layer for the command's state with an update object, the same question a menu or
    // toolbar puts before it shows the entry.
    velto::platform::CommandUpdate update(annot_command::kProperties);
    layer_->updateCommand(update);
    return update.enabled();
  }
  // Selects the object and runs Properties, doing the steps in the dialog it opens.
  void properties(CVeltoAnnotation* a, std::function<void(CAnnotationInfoDlg&, Driver&)> steps) {
    layer_->EmptySelection();
    layer_->SelectAnnotation(a, false);
    // A failed ASSERT leaves this helper and not the test that called it, so the caller's own
    // checks still run.
    ASSERT_TRUE(enabled());
    // The steps are registered before the command runs, because the dialog opens inside that call.
    // They are captured by value, so the handler owns its copy.
    OnNextDialog([steps](CAnnotationInfoDlg& dialog) {
      Driver user(dialog);
      steps(dialog, user);
    });
    layer_->runCommand(annot_command::kProperties);
    // The change reaches the book when the layer hears of it.
    QApplication::processEvents();
  }
  EntryLook entryOf(const CVeltoAnnotation& a) {
    CPDFAnnotList& list = *view_.book().GetAnnotList();
    // The selection must stand before the lookup and last through the reads; its scope ends it
    // when the look is returned.
    const ScopedPageSelection selected(&list, a.page);
    const int i = list.FindByObjNum(static_cast<int>(a.objectNumber));
    // An EXPECT, since the ASSERT macros need a function returning void.
    EXPECT_GE(i, 0);
    EntryLook look;
    look.style = list.GetBorderStyle(i);
    // With no buffer to fill, the call is used for its count alone: [5 1 2] gives 3.
    look.dashes = list.GetBorderDash(i, nullptr);
    look.width = list.GetBorderWidth(i);
    look.fontSize = list.GetFontSize(i);
    // The text is copied into a string of its own, because the view points into the value that
    // ends with this statement.
    if (auto da = list.GetStringEntry(i, "DA")) look.appearance = std::string(da->view());
    return look;
  }

  QTemporaryDir folder_;
  ToolView view_;
  CLayerAnnotation* layer_ = nullptr;
  CVeltoAnnotManager* manager_ = nullptr;
};

TEST_F(AnnotationProperties, OpacityFiftyIsStoredAndSavedAsHalf) {
  CVeltoAnnotation* square = first(annot_type::kRectangle);
  ASSERT_NE(square, nullptr);
  EXPECT_FALSE(enabled()) << "nothing selected";
  properties(square, [](CAnnotationInfoDlg&, Driver& user) {
    // The dialog takes a percentage while the saved /CA is a fraction: 50 typed becomes 0.5 in the
    // file.
    user.type(user.row(row::kTransparency, row::kOpacity), "50");
    user.pressOk();
  });
  EXPECT_EQ(square->opacity, 50);
  EXPECT_TRUE(view_.book().IsModified());

  const QString saved = folder_.filePath("saved.pdf");
  ASSERT_EQ(view_.book().SaveAs(saved), 1);
  // The checks above need no outside program and have run by now; the rest reads the saved file
  // with a tool that knows nothing of this code.
  if (!outsidetools::have("mutool")) GTEST_SKIP() << "mutool is not installed";
  const auto [out, status] =
      outsidetools::run("mutool show '" + saved.toStdString() + "' " + std::to_string(square->objectNumber));
  EXPECT_EQ(status, 0) << out;
  // The search text is four characters with its space, so adding 4 lands on the number: from "/CA
  // 0.5" the conversion reads "0.5" and stops at what follows.
  const auto at = out.find("/CA ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_DOUBLE_EQ(std::atof(out.c_str() + at + 4), 0.5) << out;
  // What the dialog did not touch stays: the red border of 3 points.
  EXPECT_NE(out.find("/C [ 1 0 0 ]"), std::string::npos) << out;
}

TEST_F(AnnotationProperties, OkWithoutEditsLeavesTheEntriesAsTheyWere) {
  // These two kinds carry the values most easily lost in a round trip through dialog rows: a dash
  // pattern and a fractional font size.
  for (const int type : {annot_type::kInk, annot_type::kFreeText}) {
    CVeltoAnnotation* a = first(type);
    ASSERT_NE(a, nullptr) << type;
    const EntryLook before = entryOf(*a);
    // The object's XML record is compared besides the document's dictionary, so a change in either
    // one is caught.
    const QString record = a->SaveToXMLString();
    properties(a, [](CAnnotationInfoDlg&, Driver& user) { user.pressOk(); });
    EXPECT_EQ(entryOf(*a), before) << type;
    EXPECT_EQ(a->SaveToXMLString(), record) << type;
  }
  EXPECT_FALSE(manager_->HasUnsavedChanges());
  // Equality alone would also hold if both reads had found no dashes, so the count is checked
  // against the document's own.
  EXPECT_EQ(entryOf(*first(annot_type::kInk)).dashes, 3);
  const std::string kAppearance = "/Helv 10.5 Tf 0 0 1 rg";
  EXPECT_EQ(entryOf(*first(annot_type::kFreeText)).appearance, kAppearance);

  // Another value changed writes the border the ink has, dashes and all, and leaves the text's size.
  properties(first(annot_type::kInk), [](CAnnotationInfoDlg&, Driver& user) {
    user.type(user.row(row::kTransparency, row::kOpacity), "70");
    user.pressOk();
  });
  const EntryLook ink = entryOf(*first(annot_type::kInk));
  // The ink's /S /D reads back as style 2, and its /W as width 2.
  EXPECT_EQ(ink.style, 2);
  EXPECT_EQ(ink.dashes, 3);
  EXPECT_EQ(ink.width, 2);
  properties(first(annot_type::kFreeText), [](CAnnotationInfoDlg&, Driver& user) {
    user.type(user.row(row::kTransparency, row::kOpacity), "70");
    user.pressOk();
  });
  EXPECT_EQ(entryOf(*first(annot_type::kFreeText)).appearance, kAppearance);
}

TEST_F(AnnotationProperties, MakePropertiesDefaultGivesTheNextRectangleThatStyle) {
  // Set before the dialog runs, so the default style is written under the fixture's folder and the
  // user's own file is left alone.
  const DataHomeIn dataHome(folder_.path());
  CVeltoAnnotation* square = first(annot_type::kRectangle);
  properties(square, [](CAnnotationInfoDlg& dialog, Driver& user) {
    // The thickness of 5 differs from the document's 3, so finding it on a new rectangle shows
    // that the default was applied.
    user.type(user.row(row::kTransparency, row::kOpacity), "40");
    user.type(user.row(row::kLine, row::kThickness), "5");
    dialog.makeDefaultBox()->setChecked(true);
    user.pressOk();
  });
  ASSERT_EQ(square->opacity, 40);

  ASSERT_TRUE(view_.view().executeCommand(annotation_tool::kRectangle));
  const QPoint from = view_.at(1, 180, 180), to = view_.at(1, 240, 150);
  // The script starts before the press, because the press may not return until the release comes;
  // the move and release then run from the event loop.
  toolstest::Script script;
  script.start({[&] { QTest::mouseMove(view_.viewport(), to); },
                [&] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, {}, to); }});
  QTest::mousePress(view_.viewport(), Qt::LeftButton, {}, from);
  QApplication::processEvents();
  // The new object is expected at the end of the manager's list; the checks on identity and type
  // fail if the drag made no rectangle.
  CVeltoAnnotation* made = manager_->GetAt(manager_->GetCount() - 1);
  ASSERT_NE(made, square);
  EXPECT_EQ(made->type, annot_type::kRectangle);
  EXPECT_EQ(made->opacity, 40);
  EXPECT_EQ(made->GetLineWidth(), 5);
  // The colour was not touched in the dialog, so the kept default holds the whole style and not
  // just the edited rows.
  EXPECT_EQ(made->color, square->color);
}

// Keeping a style as the default used to answer nothing when the file could not be written (a full disk, a folder
// of another owner): the next start of the program then lost the style without a word. Here a folder stands where
// the file must go, which no write can replace.
TEST_F(AnnotationProperties, ADefaultThatCannotBeWrittenSaysWhereAndStillHoldsForThisDocument) {
  const DataHomeIn dataHome(folder_.path());
  // The path is asked for after the variable is switched, so the obstructing folder is made inside
  // the test's own folder.
  ASSERT_TRUE(QDir().mkpath(CVeltoAnnotManager::DefaultsFilePath()));
  std::vector<QString> told;
  CLayerAnnotation::Prompts prompts;
  // Replaces the message window with a list, so the test can count the messages and nothing waits
  // for a click.
  prompts.tell = [&told](QWidget*, const QString& text) { told.push_back(text); };
  layer_->setPrompts(prompts);

  CVeltoAnnotation* square = first(annot_type::kRectangle);
  properties(square, [](CAnnotationInfoDlg& dialog, Driver& user) {
    user.type(user.row(row::kTransparency, row::kOpacity), "40");
    dialog.makeDefaultBox()->setChecked(true);
    user.pressOk();
  });
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(
      told[0].startsWith("The default style could not be written to " + CVeltoAnnotManager::DefaultsFilePath() + "."))
      << told[0].toStdString();
  // The default is held in memory under the object's style key, apart from the file, so the failed
  // write does not lose it for this document.
  const CVeltoAnnotation* kept = manager_->GetDefault(CVeltoAnnotManager::StyleKey(*square));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->opacity, 40);

  // Once the file can be written, keeping a style says nothing.
  ASSERT_TRUE(QDir(CVeltoAnnotManager::DefaultsFilePath()).removeRecursively());
  properties(square, [](CAnnotationInfoDlg& dialog, Driver& user) {
    dialog.makeDefaultBox()->setChecked(true);
    user.pressOk();
  });
  // Still the one message from the failed attempt.
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(QFileInfo(CVeltoAnnotManager::DefaultsFilePath()).isFile());
}

TEST_F(AnnotationProperties, AnotherTalkersNoteFromANotesFileIsReadOnly) {
  CVeltoAnnotation* square = first(annot_type::kRectangle);
  CTalkClient& client = *view_.book().GetTalkClient();
  ASSERT_NE(client.FindTalk(square->name), nullptr);
  // The notes as another machine wrote them: the same note under another talker.
  const QString path = folder_.filePath("theirs.xml");
  // The export supplies a well-formed file to alter, so the test need not spell out the notes
  // format itself.
  ASSERT_TRUE(layer_->ExportXML(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString notes = QString::fromUtf8(file.readAll());
  file.close();
  // The class stops at the next quote, so a replacement covers one attribute value and leaves the
  // rest of the line alone.
  notes.replace(QRegularExpression(QStringLiteral("volumeId=\"[^\"]*\"")), QStringLiteral("volumeId=\"theirs\""));
  // Truncating matters when the new text is shorter: otherwise the old file's tail would follow
  // it.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(notes.toUtf8());
  file.close();
  // The note's present talk goes first, so the one found after the import must have come from the
  // file.
  client.DropTalk(client.FindTalk(square->name));
  layer_->ImportXML(path);
  client.loginMode = 1;
  const CTalk* talk = client.FindTalk(square->name);
  ASSERT_NE(talk, nullptr);
  ASSERT_FALSE(client.IsOwnTalk(talk));

  // Importing may itself count as a change; clearing the mark here leaves the last check to speak
  // for the dialog alone.
  manager_->ClearUnsavedChanges();
  // Both snapshots are taken after the import, so they show the state the dialog opens on.
  const QString record = square->SaveToXMLString();
  const EntryLook before = entryOf(*square);
  int rows = 0, locked = 0;
  bool boxEnabled = true;
  properties(square, [&](CAnnotationInfoDlg& dialog, Driver& user) {
    // Walks both tabs by category and then by row. The style is a set of bits, so the locked flag
    // is tested by mask and other flags do not matter.
    for (int tab = 0; tab < 2; ++tab) {
      const auto* store = dialog.store(tab);
      for (int c = 0; c < store->GetChildCount(); ++c) {
        for (int k = 0; k < store->GetChildAt(c)->GetChildCount(); ++k) {
          ++rows;
          if (store->GetChildAt(c)->GetChildAt(k)->GetValueCell()->GetStyle() & velto::toolkit::CExtGridCell::kLocked)
            ++locked;
        }
      }
    }
    // Kept in a variable because the dialog is gone by the time the expectations run.
    boxEnabled = dialog.makeDefaultBox()->isEnabled();
    // Tries to edit a number and a check box and then presses OK; the record and the entry must
    // come through unchanged.
    user.type(user.row(row::kTransparency, row::kOpacity), "20");
    user.space(user.row(row::kFill, row::kUseFill));
    user.pressOk();
  });
  // Guards the next line, which would also hold if no rows had been found at all.
  EXPECT_GE(rows, 9);
  EXPECT_EQ(locked, rows);
  EXPECT_FALSE(boxEnabled);
  EXPECT_EQ(square->SaveToXMLString(), record);
  EXPECT_EQ(entryOf(*square), before);
  EXPECT_FALSE(manager_->HasUnsavedChanges());
}

}  // namespace
