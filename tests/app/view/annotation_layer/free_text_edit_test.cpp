// Free text edited in place in a real page window: a double click opens the editor over the box, the box follows
// the text typed past its bottom, and the commit writes the text and the grown box into the document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "../tools/tool_view.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/commands/view_commands.h"
#include "app/view/editors/field_font.h"
#include "app/view/editors/tb_edit.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "engine/annot/annotation/annot.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// A blue text box, 40 points high.
const std::string kTextBox =
    "<< /Type /Annot /Subtype /FreeText /Rect [100 600 300 640] /Contents (Hello) /DA (/Helv 12 Tf 0 0 0 rg) "
    "/C [0 0 1] /BS << /W 1 >> >>";
// A typewriter note, with the intent spelt as some writers spell it.
const std::string kTypewriter =
    "<< /Type /Annot /Subtype /FreeText /IT /FreeTextTypeWriter /Rect [100 300 200 316] /Contents (typed) "
    "/DA (/Helv 12 Tf 0 g) >>";

// Pages of 600 by 800 points; the first holds the annotations.
std::string pages(int count, const std::vector<std::string>& annotations) {
  PdfBuilder pdf;
  // Each page names the tree as its /Parent before the tree's own /Kids can be written, so the
  // numbers of the tree and the catalog are taken first and their bodies follow the pages.
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string annots;
  for (const std::string& a : annotations) annots += std::to_string(pdf.object(a)) + " 0 R ";
  std::string kids;
  for (int k = 0; k < count; ++k) {
    // An empty content stream leaves the page blank, so any colour a test finds on it comes from
    // an annotation or from the editor.
    const int content = pdf.stream("", "");
    // Both annotations go on page 1 (k == 0); further pages get no /Annots entry.
    const std::string own = k == 0 ? " /Annots [" + annots + "]" : "";
    kids += std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                      " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(content) + " 0 R" +
                                      own + " >>")) +
            " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// Fixture with its own document and window for each test. The layer and the manager are borrowed
// from view_, which owns what they point into, so neither is deleted here nor usable after view_
// is gone.
class FreeTextEdit : public ::testing::Test {
 protected:
  // TEST_F needs a default constructor, hence the default page count; a fixture that wants more
  // pages derives from this one and passes its own number.
  explicit FreeTextEdit(int pageCount = 1) : view_(pages(pageCount, {kTextBox, kTypewriter}), 1, {900, 900}) {
    layer_ = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    manager_ = view_.book().GetAnnotManager();
    view_.view().activateWindow();
    // The tests check the editor's focus and end edits by taking it away, and a widget has
    // keyboard focus only in an active window. A fatal ASSERT cannot be used in a constructor, so
    // a failure here is reported and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view_.view()));
  }

  // The cast is unchecked and holds because pages() writes nothing but FreeText annotations: index
  // 0 is the box and index 1 the typewriter note, until one is deleted.
  CVeltoFreeTextAnnot* object(int index) { return static_cast<CVeltoFreeTextAnnot*>(manager_->GetAt(index)); }
  // Takes the middle in page points and converts it to a viewport position: the box [100 600 300
  // 640] gives (200, 620) on its page.
  QPoint centreOf(const CVeltoAnnotation& a) {
    const DRect r = a.GetRect();
    return view_.at(a.page, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  }
  // Press, release and double click, as the system delivers a double click.
  void doubleClick(QPoint at) {
    // The first click has to be complete, release included, before the double click event takes
    // the place of the second press.
    click(at);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, view_.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &event);
    QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(30);
  }
  // A press may start a tracking of its own, which the release ends from the event loop.
  void click(QPoint at) {
    Script script;
    // The release is queued before the press is sent, because a press that tracks the mouse in its
    // own loop would not return to send one. The wait below keeps the local script alive while the
    // loop runs it.
    script.start({[this, at] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(40);
  }
  // Null when no edit is running. Ask again after anything that may end the edit instead of
  // keeping the pointer.
  TB_Edit* editor() { return layer_->freeTextEditor(); }
  void type(const QString& text) {
    // ASSERT returns from this helper only: the calling test records the failure and continues
    // with its next line.
    ASSERT_NE(editor(), nullptr);
    for (const QChar c : text) {
      // A line break is sent as the Return key and the rest as characters, so "\nb" becomes
      // Return, then b.
      if (c == u'\n') {
        QTest::keyClick(editor(), Qt::Key_Return);
      } else {
        QTest::keyClicks(editor(), QString(c));
      }
    }
    QTest::qWait(20);
  }

  // Reads the entry of the object: its rectangle, Contents and flags with the program's own above the file's.
  struct Entry {
    bool found = false;
    DRect rect;
    std::string contents;
    int flags = 0;
  };
  // Reads the book's annotation list, not the object the editor works on, so that a test can
  // compare the two. The list is opened on the annotation's page and closed again before
  // returning; an entry that is absent leaves found false and the other fields at their defaults.
  Entry entryOf(const CVeltoAnnotation& a) {
    Entry e;
    CPDFAnnotList& list = *view_.book().GetAnnotList();
    list.BeginPage(a.page);
    if (const int i = list.FindByObjNum(static_cast<int>(a.objectNumber)); i >= 0) {
      e.found = true;
      list.GetRect(i, e.rect.x1, e.rect.y1, e.rect.x2, e.rect.y2, false);
      // A missing /Contents reads as an empty string, the same as one that is present but empty.
      e.contents = list.GetStringEntry(i, "Contents").value_or(GString()).str();
      e.flags = list.GetEntry(i)->getFlags();
    }
    list.EndPage();
    return e;
  }

  ToolView view_;
  CLayerAnnotation* layer_ = nullptr;
  CVeltoAnnotManager* manager_ = nullptr;
};

TEST_F(FreeTextEdit, ADoubleClickEditsTheBoxWhichGrowsWithTheTextAndTheCommitWritesIt) {
  ASSERT_NE(layer_, nullptr);
  ASSERT_EQ(manager_->GetCount(), 2);
  CVeltoFreeTextAnnot* box = object(0);
  ASSERT_FALSE(box->typewriter);
  const Entry before = entryOf(*box);
  // 10 points under the box's bottom edge at 600 and close to its right edge at 300, clear of the
  // short lines of text. The blank colour has to be sampled before the edit starts.
  const QPoint belowBottom = view_.at(1, 290, 590);
  const QColor blank = view_.shownAt(belowBottom);

  doubleClick(centreOf(*box));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->isVisible());
  EXPECT_TRUE(editor()->hasFocus());
  EXPECT_EQ(editor()->GetText(), "Hello");
  EXPECT_TRUE(entryOf(*box).flags & Annot::kFlagFiltered) << "only the editor's text shows meanwhile";

  // Moves the caret to the end, so the typed text is appended wherever the double click left it.
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  // Five Returns make six lines. At a 12 point font size that is about 72 points, more than the
  // box's 40: measured down from 640 the bottom comes near 568, below the probe at 590 and above
  // the one at 530.
  type("\nb\nc\nd\ne\nf");
  view_.viewport()->repaint();
  const QColor grown = view_.shownAt(belowBottom);
  EXPECT_NE(grown, blank) << "the box is drawn down to the text";
  EXPECT_EQ(grown, view_.shownAt(view_.at(1, 290, 620))) << "in its own colour";
  EXPECT_EQ(view_.shownAt(view_.at(1, 290, 530)), blank) << "and no further";
  EXPECT_EQ(entryOf(*box).rect, before.rect) << "the stored box waits for the commit";

  // A click elsewhere takes the focus, which ends the edit with a commit.
  click(view_.at(1, 500, 100));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(box->contents, "Hello\nb\nc\nd\ne\nf");
  const Entry after = entryOf(*box);
  EXPECT_EQ(after.contents, "Hello\nb\nc\nd\ne\nf");
  // Page coordinates grow upwards, so a box growing down lowers y1, here from 600 to under 580,
  // while the top edge y2 stays.
  EXPECT_LT(after.rect.y1, before.rect.y1 - 20) << "the entry's box takes the text";
  EXPECT_DOUBLE_EQ(after.rect.y2, before.rect.y2);
  EXPECT_EQ(box->GetRect(), after.rect);
  EXPECT_FALSE(after.flags & Annot::kFlagFiltered);
  EXPECT_TRUE(view_.book().IsModified());
  EXPECT_EQ(layer_->GetSelectedCount(), 0);
}

TEST_F(FreeTextEdit, EscapeCommitsAndTheNextFreeTextStillTakesTyping) {
  CVeltoFreeTextAnnot* box = object(0);
  CVeltoFreeTextAnnot* note = object(1);
  ASSERT_TRUE(note->typewriter) << "FreeTextTypeWriter is a typewriter note too";
  doubleClick(centreOf(*box));
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type("!");
  QTest::keyClick(editor(), Qt::Key_Escape);
  QTest::qWait(20);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(box->contents, "Hello!");

  doubleClick(centreOf(*note));
  ASSERT_NE(editor(), nullptr);
  // The edit just committed must not leave the next editor locked.
  EXPECT_FALSE(editor()->IsReadOnly());
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type("?");
  EXPECT_EQ(editor()->GetText(), "typed?");
  QTest::keyClick(editor(), Qt::Key_Escape);
  QTest::qWait(20);
  EXPECT_EQ(note->contents, "typed?");
  EXPECT_EQ(entryOf(*note).contents, "typed?");
}

TEST_F(FreeTextEdit, AnEmptiedTypewriterNoteIsDeletedAndAnUnchangedBoxIsLeftAsItWas) {
  CVeltoFreeTextAnnot* box = object(0);
  doubleClick(centreOf(*box));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClick(editor(), Qt::Key_Escape);
  QTest::qWait(20);
  // Escape commits, yet a commit of unchanged text must not mark the book as modified.
  EXPECT_FALSE(view_.book().IsModified()) << "the same text changes nothing";
  EXPECT_FALSE(entryOf(*box).flags & Annot::kFlagFiltered);

  CVeltoFreeTextAnnot* note = object(1);
  // Copied now, because the commit deletes the note and its pointer may not be read afterwards.
  const std::uint32_t number = note->objectNumber;
  doubleClick(centreOf(*note));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor(), Qt::Key_Delete);
  click(view_.at(1, 500, 100));
  EXPECT_EQ(editor(), nullptr);
  ASSERT_EQ(manager_->GetCount(), 1);
  EXPECT_EQ(manager_->GetAt(0), box);
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(1);
  // A negative index means that the list has no entry with this object number.
  EXPECT_LT(list.FindByObjNum(static_cast<int>(number)), 0);
  list.EndPage();
}

TEST_F(FreeTextEdit, ChoosingAToolKeepsTheTextAndDeselectDropsIt) {
  CVeltoFreeTextAnnot* box = object(0);
  doubleClick(centreOf(*box));
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type("!");
  ASSERT_TRUE(view_.view().executeCommand(annotation_tool::kRectangle));
  QApplication::processEvents();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(box->contents, "Hello!");
  EXPECT_EQ(entryOf(*box).contents, "Hello!");
  // The rectangle tool is still chosen, so the hand tool is put back before the next double click.
  ASSERT_TRUE(view_.view().executeCommand(CLayerAnnotation::kHandTool));

  doubleClick(centreOf(*box));
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type("?");
  ASSERT_TRUE(view_.view().executeCommand(view_command::kDeselect));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(layer_->GetSelectedCount(), 0);
  // The first half committed "Hello!"; had the deselect kept the typing, this would read
  // "Hello!?".
  EXPECT_EQ(box->contents, "Hello!");
  const Entry entry = entryOf(*box);
  EXPECT_EQ(entry.contents, "Hello!");
  EXPECT_FALSE(entry.flags & Annot::kFlagFiltered) << "the entry shows again";
}

class FreeTextOnTwoPages : public FreeTextEdit {
 protected:
  FreeTextOnTwoPages() : FreeTextEdit(2) {}
};

TEST_F(FreeTextOnTwoPages, APageTurnDuringAnEditCommitsItAndTheSavedEntryIsNotHidden) {
  CVeltoFreeTextAnnot* box = object(0);
  // The book's notice that the pages are about to change empties the selection: the edit is committed first,
  // also while the editor keeps the focus.
  doubleClick(centreOf(*box));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type(",");
  // Sent directly, with no click or key to move the focus, and checked without returning to the
  // event loop: the commit has to happen within the notice itself.
  view_.view().sendNotify(BookNotification::kBeforeChange, 0);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(box->contents, "Hello,");
  EXPECT_EQ(entryOf(*box).contents, "Hello,");
  EXPECT_FALSE(entryOf(*box).flags & Annot::kFlagFiltered);

  view_.book().SetPageTurnMode(2);
  doubleClick(centreOf(*box));
  ASSERT_NE(editor(), nullptr);
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  type(" there");
  view_.view().executeCommand(view_command::kNextPage);
  // Waits up to five seconds for both conditions, the new page being current and no page turn tool
  // remaining, and repaints at each poll.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        view_.viewport()->repaint();
        return view_.book().Navigation().CurrentPage() == 2 && !view_.book().PageTurn().Tool();
      },
      5000));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(box->contents, "Hello, there");
  // The box is on page 1 while page 2 is shown; entryOf opens the annotation's own page, so the
  // check does not depend on the current one.
  EXPECT_FALSE(entryOf(*box).flags & (Annot::kFlagFiltered | Annot::kFlagHidden));

  QTemporaryDir folder;
  const QString saved = folder.filePath("saved.pdf");
  ASSERT_EQ(view_.book().SaveAs(saved), 1);
  // The outside tools are optional: where one is not installed its check is left out and the test
  // can still pass.
  if (outsidetools::have("qpdf")) {
    const auto [out, status] = outsidetools::run("qpdf --check '" + saved.toStdString() + "'");
    EXPECT_EQ(status, 0) << out;
  }
  if (outsidetools::have("mutool")) {
    const auto [out, status] =
        outsidetools::run("mutool show '" + saved.toStdString() + "' " + std::to_string(box->objectNumber));
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Hello, there"), std::string::npos) << out;
    // /F, when written, holds no Hidden bit (2).
    if (const auto f = out.find("/F "); f != std::string::npos) {
      // Skips the three characters of "/F " and reads the number after them: 4 & 2 is 0 and
      // passes, 6 & 2 is 2 and fails. The space in the search keeps "/FreeText" from matching.
      EXPECT_EQ(std::atoi(out.c_str() + f + 3) & 2, 0) << out;
    }
  }
}

// Without a font for the editor there is no edit, and the box stays shown.
TEST_F(FreeTextEdit, WithoutAnyFontNoEditStartsAndTheEntryStaysShown) {
  QTemporaryDir folder;
  const QString config = folder.filePath("fonts.conf");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A configuration that names no font directory, so fontconfig finds no fonts if it first loads
  // under it.
  file.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  file.close();
  ::setenv("FONTCONFIG_FILE", config.toLocal8Bit().constData(), 1);
  // Asks for a font while the variable is set, so that a first load happens under the empty
  // configuration. If a font still comes back, fonts were loaded earlier in this process and the
  // case cannot be set up, hence the skip.
  const bool fontsLeft = EditorFontForField(QStringLiteral("Helvetica"), 120).has_value();
  ::unsetenv("FONTCONFIG_FILE");
  if (fontsLeft) GTEST_SKIP() << "the editor's fonts were loaded before this test";

  CVeltoFreeTextAnnot* box = object(0);
  // Called on the layer directly, since the refusal is its return value, which a double click
  // would not show.
  EXPECT_FALSE(layer_->BeginFreeTextEdit(box));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_FALSE(entryOf(*box).flags & Annot::kFlagFiltered);
}

}  // namespace
