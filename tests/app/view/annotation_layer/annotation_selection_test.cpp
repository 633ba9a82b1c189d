// The annotation layer in a real page window: selecting with clicks, moving by dragging and by keys, resizing by a
// handle, deleting after the question, and the pop-up note window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "../tools/tool_view.h"
#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/popup_note/popup_note_dlg.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/pdf_dates.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;

// One page of 600 by 800 points cropped to [100 100 500 700], with the annotations given.
std::string croppedPage(const std::vector<std::string>& annotations) {
  // Catalog and page tree get their numbers first, since the page names its parent before the
  // tree, which lists the page, can be written.
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string annots;
  // Each annotation becomes an object of its own, listed in the order given, for example "5 0 R 6
  // 0 R ". The tests rely on that order when they ask the manager for index 0 or 1.
  for (const std::string& a : annotations) annots += std::to_string(pdf.object(a)) + " 0 R ";
  const int content = pdf.stream("", "");
  // The crop box starts at 100, 100 and ends short of the page, so a limit taken from the page's
  // edges gives other numbers than one taken from the crop box.
  const int page = pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                              " 0 R /MediaBox [0 0 600 800] /CropBox [100 100 500 700] /Contents " +
                              std::to_string(content) + " 0 R /Annots [" + annots + "] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  // Written last, since the table records where the objects above lie.
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// The two squares share a height and leave 40 points between them, so a click at one centre, 230
// or 330 across, cannot land on the other.
const std::string kSquareA =
    "<< /Type /Annot /Subtype /Square /Rect [200 400 260 460] /C [1 0 0] /IC [1 1 0.8] /BS << /W 2 >> >>";
const std::string kSquareB =
    "<< /Type /Annot /Subtype /Square /Rect [300 400 360 460] /C [0 0 1] /IC [1 1 0.8] /BS << /W 2 >> >>";
// Has no /Popup, so a pop-up found later was made by the layer. The author's three letters enter
// the window's expected width.
const std::string kNote =
    "<< /Type /Annot /Subtype /Text /Rect [150 600 170 618] /C [1 1 0] /T (Kim) /Contents (old) /Name /Comment >>";

// The entry's rectangle in the document, as the list reads it.
DRect entryRect(CPDFBook& book, const CVeltoAnnotation& a) {
  // Reads the document and not the object, so a test can tell a change that reached the entry from
  // one that stayed in memory. The lookup has to stand between BeginPage and EndPage.
  CPDFAnnotList& list = *book.GetAnnotList();
  DRect r;
  list.BeginPage(a.page);
  list.GetRect(list.FindByObjNum(static_cast<int>(a.objectNumber)), r.x1, r.y1, r.x2, r.y2, false);
  list.EndPage();
  return r;
}

// Derived fixtures pass a document of their own; by default it is the two squares. The layer and
// manager pointers belong to the view and its book.
class AnnotationSelection : public ::testing::Test {
 protected:
  explicit AnnotationSelection(const std::string& document = croppedPage({kSquareA, kSquareB}))
      : view_(document, 1, {900, 900}) {
    layer_ = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    manager_ = view_.book().GetAnnotManager();
  }

  // The midpoint is taken in page points and then turned into a viewport pixel: for the first
  // square, 230 by 430 on the page.
  QPoint centreOf(const CVeltoAnnotation& a) {
    const DRect r = a.GetRect();
    return view_.at(a.page, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  }
  // A press may start a tracking of its own, which the release ends from the event loop.
  void click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Script script;
    script.start({[this, at, keys] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, keys, at); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, keys, at);
    // Runs the event loop so the release is delivered even when the press returned at once, and
    // keeps the script alive until then.
    QTest::qWait(40);
  }
  void doubleClick(QPoint at) {
    // Sent as a single event without the presses and releases that come before a real double
    // click, so the double-click handling is what gets exercised.
    QMouseEvent event(QEvent::MouseButtonDblClick, at, view_.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &event);
    QTest::qWait(20);
  }
  // A press that the layer tracks, moved to the points in turn and released at the last.
  void drag(QPoint from, const std::vector<QPoint>& path) {
    std::vector<Script::Step> steps;
    // The point is captured by value, because the loop variable is gone when the step runs.
    for (QPoint p : path) steps.push_back([this, p] { QTest::mouseMove(view_.viewport(), p); });
    // The release uses the last point, so the path must hold at least one.
    steps.push_back(
        [this, p = path.back()] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, p); });
    Script script;
    script.start(std::move(steps));
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::qWait(40);
  }
  // Turns a length in points into pixels at the book's present scale, so drags and key steps can
  // be checked in the unit they are made in.
  double pixels(double points) { return view_.book().PointsToPixels(static_cast<float>(points)); }

  ToolView view_;
  CLayerAnnotation* layer_ = nullptr;
  CVeltoAnnotManager* manager_ = nullptr;
};

TEST_F(AnnotationSelection, ClicksSelectControlClicksAddAndRemoveAndAnEmptyClickClears) {
  ASSERT_NE(layer_, nullptr);
  ASSERT_EQ(manager_->GetCount(), 2);
  CVeltoAnnotation* a = manager_->GetAt(0);
  CVeltoAnnotation* b = manager_->GetAt(1);
  click(centreOf(*a));
  EXPECT_EQ(layer_->GetSelectedCount(), 1);
  EXPECT_TRUE(layer_->IsSelected(a));
  // Control toggles one object and leaves the others: the count goes from 1 to 2, and back to 1
  // with the next such click.
  click(centreOf(*b), Qt::ControlModifier);
  EXPECT_EQ(layer_->GetSelectedCount(), 2);
  click(centreOf(*b), Qt::ControlModifier);
  EXPECT_EQ(layer_->GetSelectedCount(), 1);
  EXPECT_FALSE(layer_->IsSelected(b));
  // Without Control the click replaces the selection: the first square was selected and now the
  // second alone is.
  click(centreOf(*b));
  EXPECT_EQ(layer_->GetSelectedCount(), 1);
  EXPECT_TRUE(layer_->IsSelected(b));
  // A point inside the crop box and clear of both squares.
  click(view_.at(1, 450, 200));
  EXPECT_EQ(layer_->GetSelectedCount(), 0);

  // An object the manager removes leaves the selection with it.
  click(centreOf(*a));
  ASSERT_TRUE(layer_->IsSelected(a));
  // The layer has to drop its pointer when the manager deletes the object, so from here on only
  // the layer is asked and the object is not touched.
  manager_->Delete(manager_->IndexOf(a), false);
  EXPECT_EQ(layer_->GetSelectedCount(), 0);
  EXPECT_EQ(layer_->GetFirstSelected(), nullptr);
}

TEST_F(AnnotationSelection, DragsMovePastFourPixelsAndKeysMoveInsideTheCropBox) {
  CVeltoAnnotation* a = manager_->GetAt(0);
  const DRect start = a->GetRect();
  const QPoint centre = centreOf(*a);
  // The offset of 4, 4 is more than 5 pixels along the diagonal and still moves nothing, so the
  // limit holds for each axis by itself.
  drag(centre, {centre + QPoint(2, 0), centre + QPoint(4, 4)});
  EXPECT_EQ(a->GetRect(), start) << "4 pixels move nothing";
  drag(centre, {centre + QPoint(3, 0), centre + QPoint(5, 0)});
  const DRect moved = a->GetRect();
  // Once past the limit the object moves by the full 5 pixels from the press, not by the one pixel
  // beyond it.
  EXPECT_NEAR(pixels(moved.x1 - start.x1), 5, 0.01);
  EXPECT_NEAR(moved.y1, start.y1, 1e-6);
  EXPECT_NEAR(entryRect(view_.book(), *a).x1, moved.x1, 1e-3) << "the document's entry moves along";

  QTest::keyClick(view_.viewport(), Qt::Key_Right);
  // An arrow key moves 10 pixels and with Shift 1 pixel. Up raises y, since page coordinates grow
  // upwards.
  EXPECT_NEAR(pixels(a->GetRect().x1 - moved.x1), 10, 0.01);
  QTest::keyClick(view_.viewport(), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_NEAR(pixels(a->GetRect().y1 - moved.y1), 1, 0.01);
  // The crop box's own left and bottom edges stop it, not the page's origin.
  for (int k = 0; k < 40; ++k) QTest::keyClick(view_.viewport(), Qt::Key_Left);
  // More presses than the way needs, so the last ones push against the edge.
  for (int k = 0; k < 60; ++k) QTest::keyClick(view_.viewport(), Qt::Key_Down);
  // Exact equality is meant: the last step is cut short to land on the edge, where whole steps of
  // 10 pixels would stop beside it or overshoot.
  EXPECT_DOUBLE_EQ(a->GetRect().x1, 100);
  EXPECT_DOUBLE_EQ(a->GetRect().y1, 100);
  // The right limit is the crop box's 500, not the page's 600.
  for (int k = 0; k < 80; ++k) QTest::keyClick(view_.viewport(), Qt::Key_Right);
  EXPECT_DOUBLE_EQ(a->GetRect().x2, 500);
  EXPECT_TRUE(manager_->HasUnsavedChanges());
}

TEST_F(AnnotationSelection, AHandleDragResizesTheEntry) {
  CVeltoAnnotation* a = manager_->GetAt(0);
  // The square must be selected before the press, or the drag would not find a handle.
  click(centreOf(*a));
  const QRect frame = a->WindowRect(view_.book().GetAnnotationContext());
  // Left plus width is used because QRect's right() is one pixel less.
  const QPoint corner(frame.left() + frame.width(), frame.top() + frame.height());
  // An object last changed long ago: the resize dates the entry, and the object, which the Annotation Properties
  // show, takes the entry's date.
  a->modifiedTime = ParsePDFDate("D:20200101000000Z");
  // Down in the window is lower on the page: 20 pixels right and 10 down raise x2 and reduce y1.
  drag(corner, {corner + QPoint(10, 5), corner + QPoint(20, 10)});
  const DRect r = entryRect(view_.book(), *a);
  EXPECT_NEAR(pixels(r.x2 - 260), 20, 1.5);
  EXPECT_NEAR(pixels(400 - r.y1), 10, 1.5);
  // The opposite corner, left and top, must stay; the tolerance of a point allows for the frame
  // being held in whole pixels.
  EXPECT_NEAR(r.x1, 200, 1);
  EXPECT_NEAR(r.y2, 460, 1);
  // Compared with the clock within 5 seconds, which the date of 2020 set above could not meet.
  EXPECT_NEAR(static_cast<double>(a->modifiedTime), static_cast<double>(QDateTime::currentSecsSinceEpoch()), 5);
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  // The scoped selection ends even when the ASSERT below leaves the test early.
  const ScopedPageSelection selected(&list, a->page);
  const int i = list.FindByObjNum(static_cast<int>(a->objectNumber));
  ASSERT_GE(i, 0);
  EXPECT_EQ(ParsePDFDate(list.GetStringEntry(i, "M").value_or(GString()).view()), a->modifiedTime);
}

TEST_F(AnnotationSelection, DeleteAsksFirstAndNoLeavesEverything) {
  CVeltoAnnotation* a = manager_->GetAt(0);
  // Copied before the delete, as the object no longer exists when the number is looked up.
  const int number = static_cast<int>(a->objectNumber);
  click(centreOf(*a));
  // No comes first, so the Yes round finds the square still there and still selected.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    // Queued before the command, because the message box runs its own event loop inside that call
    // and the timer has to fire there.
    QTimer::singleShot(0, [&] {
      // If no box is up, the text stays empty and the expectation after the command fails.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(answer)->click();
      }
    });
    view_.view().executeCommand(view_command::kDelete);
    EXPECT_EQ(asked, "Do you want to delete selected annotations?");
  }
  EXPECT_EQ(manager_->GetCount(), 1);
  EXPECT_EQ(layer_->GetSelectedCount(), 0);
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(1);
  // A negative index is the list's answer for an object number it does not find on the page.
  EXPECT_LT(list.FindByObjNum(number), 0);
  EXPECT_EQ(list.GetCount(), 1);
  list.EndPage();
}

class PopupNote : public AnnotationSelection {
 protected:
  // One note, with the text "old" and no pop-up entry, which the pop-up tests start from.
  PopupNote() : AnnotationSelection(croppedPage({kNote})) {}
};

TEST_F(PopupNote, TakesTypedTextClosesOnAClickElsewhereAndStoresItsPlace) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_NE(note, nullptr);
  doubleClick(centreOf(*note));
  CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  // The states seen in these tests are -1 while the note is open in its window, 1 while it is
  // shown as a picture and 0 once it is closed.
  EXPECT_EQ(layer_->PopupState(note), -1);
  // "Kim" has three characters, so the first width is three character widths plus the base.
  EXPECT_EQ(window->width(), 3 * CPopupNoteDlg::kWidthPerAuthorCharacter + CPopupNoteDlg::kBaseWidth);
  // Selecting everything first makes the typed text replace "old" and not add to it.
  window->editor()->selectAll();
  QTest::keyClicks(window->editor(), "new text");
  // A drag of the title moves the window, so its new page position is stored.
  const QPoint before = window->pos();
  // The points are relative to the window: from 40, 10 to 70, 40 is a drag of 30 pixels each way.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, {40, 10});
  QTest::mouseMove(window, {70, 40});
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, {70, 40});
  EXPECT_EQ(window->pos(), before + QPoint(30, 30));
  // Taken while the window exists; the click below closes it.
  const QPoint corner = window->pos();

  // A click on empty page closes the note and commits its text and place in one go.
  click(view_.at(1, 450, 200));
  EXPECT_EQ(layer_->popupWindow(), nullptr);
  EXPECT_EQ(note->contents, "new text");
  int page = 1;
  // The stored place is the window's top left corner in page points, so the test converts the
  // pixel position the same way.
  const QPointF stored = view_.book().Coords().WindowToPagePoint(&page, corner);
  EXPECT_NEAR(note->popupX, stored.x(), 1e-3);
  EXPECT_NEAR(note->popupY, stored.y(), 1e-3);

  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(1);
  const int i = list.FindByObjNum(static_cast<int>(note->objectNumber));
  ASSERT_GE(i, 0);
  EXPECT_EQ(list.GetStringEntry(i, "Contents").value_or(GString()).str(), "new text");
  // The note refers to its pop-up by object number, which has to be turned into a list index
  // before the rectangle can be read.
  const int popup = list.FindByObjNum(list.GetRefEntry(i, "Popup"));
  ASSERT_GE(popup, 0);
  DRect r;
  list.GetRect(popup, r.x1, r.y1, r.x2, r.y2, false);
  list.EndPage();
  // The pixel size stands as points: (x, y - h, x + w, y).
  EXPECT_NEAR(r.x1, note->popupX, 1e-3);
  EXPECT_NEAR(r.y2, note->popupY, 1e-3);
  EXPECT_NEAR(r.x2 - r.x1, note->popupWidth, 1e-3);
  EXPECT_NEAR(r.y2 - r.y1, note->popupHeight, 1e-3);
  EXPECT_TRUE(view_.book().IsModified());

  // Saved and opened again, the text and the place are the document's.
  QTemporaryDir folder;
  const QString saved = folder.filePath("noted.pdf");
  ASSERT_EQ(view_.book().SaveAs(saved), 1);
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A second window reads the file's bytes, so nothing held in memory by the first can stand in
  // for what was saved.
  ToolView reopened(file.readAll().toStdString(), 1, {900, 900});
  CVeltoAnnotManager& again = *reopened.book().GetAnnotManager();
  ASSERT_EQ(again.GetCount(), 1);
  const CVeltoAnnotation& back = *again.GetAt(0);
  EXPECT_EQ(back.contents, "new text");
  // The place passes through written decimals and is compared with a tolerance, whereas the size
  // is expected back exactly.
  EXPECT_NEAR(back.popupX, note->popupX, 1e-3);
  EXPECT_NEAR(back.popupY, note->popupY, 1e-3);
  EXPECT_EQ(back.popupWidth, note->popupWidth);
  EXPECT_EQ(back.popupHeight, note->popupHeight);
  // An independent check of the file's structure, left out when the tool is not installed.
  if (outsidetools::have("qpdf")) {
    const auto [out, status] = outsidetools::run("qpdf --check '" + saved.toStdString() + "'");
    EXPECT_EQ(status, 0) << out;
  }
}

TEST_F(PopupNote, AShownNotesPictureSurvivesRepaints) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_TRUE(layer_->ShowPopupNote(note));
  ASSERT_FALSE(note->popupPicture.isNull());
  // The key identifies the picture's contents, so the same key after three repaints means the
  // picture was kept and not rendered anew.
  const qint64 picture = note->popupPicture.cacheKey();
  for (int k = 0; k < 3; ++k) {
    view_.viewport()->repaint();
    QTest::qWait(10);
  }
  EXPECT_EQ(note->popupPicture.cacheKey(), picture);
  EXPECT_EQ(layer_->PopupState(note), 1);
}

TEST_F(PopupNote, AnotherTalkersNoteIsBlueAndReadOnly) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  CTalkClient& client = *view_.book().GetTalkClient();
  CTalk* talk = client.FindTalk(note->name);
  ASSERT_NE(talk, nullptr);
  client.loginMode = 1;
  // Gives the talk a talker whose volume differs from this machine's, which makes the note someone
  // else's.
  talk->talker.emplace();
  talk->talker->volumeId = QStringLiteral("another machine");
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isReadOnly());
  // A read-only note hides the editor and paints the text itself, so the test has to look at the
  // captured picture.
  EXPECT_FALSE(window->editor()->isVisible());
  const QImage picture = window->CaptureBitmap();
  bool blue = false;
  for (int y = 0; y < picture.height() && !blue; ++y) {
    for (int x = 0; x < picture.width() && !blue; ++x) {
      const QColor c = picture.pixelColor(x, y);
      // The limits pass strong blue and reject the note's yellow, white and black; one such pixel
      // is enough.
      blue = c.blue() > 200 && c.red() < 100 && c.green() < 100;
    }
  }
  EXPECT_TRUE(blue) << "the text is drawn in blue";
  layer_->ClosePopupNote();
  // Closing a read-only note must leave the text as it was.
  EXPECT_EQ(note->contents, "old");
}

TEST_F(PopupNote, WithoutANoteOnTheServerTheTextStillReachesTheDocument) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  CTalkClient& client = *view_.book().GetTalkClient();
  // The talk may or may not exist, so it is dropped only when found; the next line makes sure that
  // none is left.
  if (CTalk* talk = client.FindTalk(note->name)) client.DropTalk(talk);
  ASSERT_EQ(client.FindTalk(note->name), nullptr);
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  CPopupNoteDlg* window = layer_->popupWindow();
  window->editor()->setPlainText(QStringLiteral("kept"));
  layer_->ClosePopupNote();
  // The text has to reach the object, the manager's change mark, the book and the document's entry
  // even with no talk to carry it.
  EXPECT_EQ(note->contents, "kept");
  EXPECT_TRUE(manager_->HasUnsavedChanges());
  EXPECT_TRUE(view_.book().IsModified());
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(1);
  const int i = list.FindByObjNum(static_cast<int>(note->objectNumber));
  EXPECT_EQ(list.GetStringEntry(i, "Contents").value_or(GString()).str(), "kept");
  list.EndPage();
}

// A save by key leaves the focus in the note: what the note holds is committed for it, as a click elsewhere would.
TEST_F(PopupNote, TextTypedIntoAnOpenNoteIsCommittedForASave) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  CPopupNoteDlg* window = layer_->popupWindow();
  // Opening a note is not an edit; typing into it is.
  EXPECT_FALSE(layer_->HasUncommittedEdits());
  window->editor()->setFocus();
  window->editor()->selectAll();
  QTest::keyClicks(window->editor(), "typed");
  EXPECT_TRUE(layer_->HasUncommittedEdits());
  // Until the commit the typed text lives in the editor alone, so a save at this moment would not
  // see a modified book.
  EXPECT_FALSE(view_.book().IsModified());

  layer_->CommitOpenEdits();
  EXPECT_FALSE(layer_->HasUncommittedEdits());
  EXPECT_EQ(note->contents, "typed");
  EXPECT_TRUE(view_.book().IsModified());
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(1);
  const int i = list.FindByObjNum(static_cast<int>(note->objectNumber));
  // Read from the document's entry, since that is what a save writes.
  EXPECT_EQ(list.GetStringEntry(i, "Contents").value_or(GString()).str(), "typed");
  list.EndPage();
}

// Two pages of 600 by 800 points; a note without a pop-up of its own on the second.
std::string noteOnSecondPage() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (int k = 0; k < 2; ++k) {
    const int content = pdf.stream("", "");
    // The note is written as an object just before the page that lists it; the first page gets no
    // /Annots.
    const std::string annots = k == 1 ? " /Annots [" + std::to_string(pdf.object(kNote)) + " 0 R]" : "";
    kids += std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                      " 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string(content) + " 0 R" +
                                      annots + " >>")) +
            " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// Opens on the first page, with the note on the second, so showing it starts with its page out of
// view.
class NoteOutOfSight : public AnnotationSelection {
 protected:
  NoteOutOfSight() : AnnotationSelection(noteOnSecondPage()) {}
};

TEST_F(NoteOutOfSight, ANoteShownOnAPageOutOfSightGetsAPlaceAndIsDrawnWhenItsPageComes) {
  // The second page's notes are read by hand, because the test needs the object while the page is
  // still hidden.
  view_.book().Annotations().LoadPageAnnotations(2);
  ASSERT_EQ(manager_->GetCount(), 1);
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_EQ(note->page, 2);
  ASSERT_FALSE(view_.book().Navigation().IsPageVisible(2));
  ASSERT_TRUE(layer_->ShowPopupNote(note));
  EXPECT_TRUE(note->popupPicture.isNull()) << "nothing is drawn for a page out of sight";
  // The pop-up written has the note's first size, at the bottom right of its icon, not a point at the origin.
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  list.BeginPage(2);
  const int i = list.FindByObjNum(static_cast<int>(note->objectNumber));
  // The result is kept in a variable and asserted after EndPage, so a failure does not leave the
  // page open in the list.
  const int popup = i >= 0 ? list.FindByObjNum(list.GetRefEntry(i, "Popup")) : -1;
  DRect r;
  if (popup >= 0) list.GetRect(popup, r.x1, r.y1, r.x2, r.y2, false);
  list.EndPage();
  ASSERT_GE(popup, 0);
  // The icon's box is [150 600 170 618], so its bottom right is 170, 600: the pop-up's left edge
  // and its top.
  EXPECT_NEAR(r.x1, 170, 1e-3);
  EXPECT_NEAR(r.y2, 600, 1e-3);
  EXPECT_NEAR(r.x2 - r.x1, 3 * CPopupNoteDlg::kWidthPerAuthorCharacter + CPopupNoteDlg::kBaseWidth, 1e-3);
  EXPECT_NEAR(r.y2 - r.y1, CPopupNoteDlg::kHeight, 1e-3);

  view_.book().Navigation().GoToPage(2, true);
  // Polls with a repaint each time for up to 5 seconds, since the picture is made by painting the
  // page once it is in view.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        view_.viewport()->repaint();
        return !note->popupPicture.isNull();
      },
      5000))
      << "the note is drawn once its page is shown";
  EXPECT_EQ(layer_->PopupState(note), 1);
}

TEST_F(PopupNote, AResizeByTheRightGripKeepsThePlace) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_TRUE(layer_->ShowPopupNote(note));
  // A second show changes nothing and says so by returning false; opening behaves the same way
  // below.
  EXPECT_FALSE(layer_->ShowPopupNote(note)) << "shown already";
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(layer_->OpenPopupNote(note)) << "open already";
  EXPECT_EQ(layer_->popupWindow(), window);
  const double x = note->popupX, y = note->popupY;
  const int width = note->popupWidth;
  // Five pixels in from the bottom right corner, where the resize grip is.
  const QPoint grip(window->width() - 5, window->height() - 5);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseMove(window, grip + QPoint(40, 20));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 20));
  // A resize does not count as a move, so the place is not worked out again from pixels and can be
  // compared exactly below.
  EXPECT_FALSE(window->wasMoved());
  layer_->ClosePopupNote();
  EXPECT_EQ(note->popupX, x);
  EXPECT_EQ(note->popupY, y);
  // The drag went 40 pixels to the right, and the width grows by just that.
  EXPECT_EQ(note->popupWidth, width + 40);
  EXPECT_TRUE(layer_->HidePopupNote(note));
  EXPECT_FALSE(layer_->HidePopupNote(note)) << "closed already";
  // Hiding drops the picture as well, so a later show has to render it again.
  EXPECT_TRUE(note->popupPicture.isNull());

  // An object that goes while its note is open takes the window with it.
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  // A QPointer turns null when its object is destroyed, which lets the test see the window's end
  // without owning it.
  QPointer<CPopupNoteDlg> open = layer_->popupWindow();
  manager_->Delete(manager_->IndexOf(note), false);
  // The layer forgets the window at once; the wait after it gives the event loop time to destroy
  // the window itself.
  EXPECT_EQ(layer_->popupWindow(), nullptr);
  QTest::qWait(20);
  EXPECT_EQ(open, nullptr);
}

// A note at the crop box's bottom right corner, its pop-up not placed yet.
const std::string kNoteAtFoot =
    "<< /Type /Annot /Subtype /Text /Rect [470 104 490 122] /C [1 1 0] /T (Kim) /Contents (low) /Name /Comment >>";

class NoteAtFoot : public AnnotationSelection {
 protected:
  // The icon ends at 490 across and 104 up, so a pop-up at its bottom right would run past the
  // crop box's right edge at 500 and its foot at 100.
  NoteAtFoot() : AnnotationSelection(croppedPage({kNoteAtFoot})) {}

  // The rectangle of the note's pop-up entry in the document; false when it has none.
  bool popupEntry(const CVeltoAnnotation& note, DRect& r) {
    CPDFAnnotList& list = *view_.book().GetAnnotList();
    list.BeginPage(note.page);
    const int i = list.FindByObjNum(static_cast<int>(note.objectNumber));
    const int popup = i >= 0 ? list.FindByObjNum(list.GetRefEntry(i, "Popup")) : -1;
    // The rectangle is left untouched when there is no pop-up, so callers must check the result
    // before using it.
    if (popup >= 0) list.GetRect(popup, r.x1, r.y1, r.x2, r.y2, false);
    list.EndPage();
    return popup >= 0;
  }

  // The note's pop-up entry lies inside the crop box [100 100 500 700], at the note's size.
  void expectEntryInsideCropBox(const CVeltoAnnotation& note) {
    DRect r;
    // Without an entry the remaining checks are skipped, but the calling test goes on.
    ASSERT_TRUE(popupEntry(note, r));
    EXPECT_GE(r.x1, 100);
    EXPECT_GE(r.y1, 100);
    EXPECT_LE(r.x2, 500);
    EXPECT_LE(r.y2, 700);
    EXPECT_NEAR(r.x2 - r.x1, note.popupWidth, 1e-3);
    EXPECT_NEAR(r.y2 - r.y1, note.popupHeight, 1e-3);
  }
};

TEST_F(NoteAtFoot, ANewPopupByThePagesFootLiesInsideTheCropBoxAndTheWindow) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  const CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(view_.viewport()->rect().contains(window->geometry())) << "opened inside the window";
  // Brought in just far enough: its right edge on the crop box's, its foot on the crop box's foot.
  EXPECT_NEAR(note->popupX + note->popupWidth, 500, 1e-3);
  EXPECT_NEAR(note->popupY - note->popupHeight, 100, 1e-3);
  layer_->ClosePopupNote();
  ASSERT_TRUE(layer_->HidePopupNote(note));
  // Read after the note is closed and hidden, so what is checked is the entry the note leaves
  // behind.
  expectEntryInsideCropBox(*note);
}

// A note dragged past the page's edge, into the grey around it, is stored inside the crop box all the same.
TEST_F(NoteAtFoot, APopupMovedOffThePageIsStoredInsideTheCropBox) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  const QPoint before = window->pos();
  // Drags the title by 200 pixels each way, far enough to take this note past the page's corner.
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, {40, 10});
  QTest::mouseMove(window, {240, 210});
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, {240, 210});
  // Makes sure the drag moved the window; otherwise the note's first placement alone would satisfy
  // the checks below.
  ASSERT_TRUE(window->wasMoved());
  ASSERT_NE(window->pos(), before);
  layer_->ClosePopupNote();
  ASSERT_TRUE(layer_->HidePopupNote(note));
  expectEntryInsideCropBox(*note);
  EXPECT_NEAR(note->popupX + note->popupWidth, 500, 1e-3) << "brought in just far enough";
  EXPECT_NEAR(note->popupY - note->popupHeight, 100, 1e-3);
}

TEST_F(NoteAtFoot, APlaceNearTheWindowsCornerOpensInsideTheWindowAndIsKept) {
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_NE(note, nullptr);
  // A place whose window would reach past the view's bottom right corner, as one stored by another program may.
  const QRect area = view_.viewport()->rect();
  int page = 1;
  // Thirty pixels in from the corner, so a window of 200 by 150 opened there would reach well
  // outside the viewport both ways.
  const QPointF place = view_.book().Coords().WindowToPagePoint(&page, area.bottomRight() - QPoint(30, 30));
  note->popupX = place.x();
  note->popupY = place.y();
  note->popupWidth = 200;
  note->popupHeight = 150;
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  const CPopupNoteDlg* window = layer_->popupWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(area.contains(window->geometry())) << "shifted inside the window";
  EXPECT_EQ(window->size(), QSize(200, 150));
  // The shift on opening is the layer's and not the user's, so the window does not count as moved.
  EXPECT_FALSE(window->wasMoved());
  layer_->ClosePopupNote();
  // With no move counted, closing must not write the shifted position back over the stored place.
  EXPECT_NEAR(note->popupX, place.x(), 1e-3) << "the page place stays the note's until the user moves it";
  EXPECT_NEAR(note->popupY, place.y(), 1e-3);
}

}  // namespace

namespace {

// The line runs from 200, 300 to 300, 350, so its middle is at 250, 325. The box has 10 points to
// spare on each side.
const std::string kLine =
    "<< /Type /Annot /Subtype /Line /Rect [190 290 310 360] /L [200 300 300 350] /C [0 0 1] "
    "/BS << /W 2 >> >>";
// The second object of its page, with a pin icon whose centre is at 410, 610.
const std::string kAttachment =
    "<< /Type /Annot /Subtype /FileAttachment /Rect [400 600 420 620] /C [0 0 1] /Name /PushPin "
    "/FS << /Type /Filespec /F (a.txt) >> >>";

// A layer that notes the attachment codes the view hands its layers, and takes none.
class AttachmentLog : public CLayerBase {
 public:
  // Keeps a reference and not a copy, so the list must live as long as notifications can arrive.
  explicit AttachmentLog(std::vector<NotifyArg>& log)
      : CLayerBase(QStringLiteral("AttachmentLog"), nullptr, nullptr), log_(log) {}
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override {
    // Other codes are passed over, so the last element of the log is the last attachment request.
    if (code == BookNotification::kAttachmentsChanged) log_.push_back(arg);
    return false;
  }

 private:
  std::vector<NotifyArg>& log_;
};

class LineAndAttachment : public AnnotationSelection {
 protected:
  // The line comes first and the attachment second, which is how the tests index them.
  LineAndAttachment() : AnnotationSelection(croppedPage({kLine, kAttachment})) {}
};

TEST_F(LineAndAttachment, ALineEndFollowsTheDragAndTheOtherStays) {
  ASSERT_EQ(manager_->GetCount(), 2);
  auto* line = static_cast<CVeltoLineAnnot*>(manager_->GetAt(0));
  ASSERT_EQ(line->type, annot_type::kLine);
  // The middle of the line, on the stroke itself. Selecting it first makes its ends draggable.
  click(view_.at(1, 250, 325));
  ASSERT_TRUE(layer_->IsSelected(line));
  // The line's second point; a drag that starts here takes hold of that end and not of the whole
  // line.
  const QPoint end = view_.at(1, 300, 350);
  drag(end, {end + QPoint(10, 0), end + QPoint(20, 0)});
  EXPECT_NEAR(pixels(line->linePoints.x2 - 300), 20, 1.5);
  EXPECT_NEAR(line->linePoints.y2, 350, 1);
  // The end that is not held must not change at all, hence the exact comparison.
  EXPECT_DOUBLE_EQ(line->linePoints.x1, 200);
  // The box ended at 310 in the document, so a larger value shows the entry was rewritten for the
  // new end.
  EXPECT_GT(entryRect(view_.book(), *line).x2, 310) << "the entry's box follows the new end";

  // Its title is the tool tip, valid about the point.
  ToolTipInfo tip;
  // The hit test answers 1 over an object and fills in the tip; over empty page it answers -1.
  EXPECT_EQ(layer_->OnToolHitTest(view_.at(1, 250, 325), tip), 1);
  EXPECT_EQ(tip.text, line->GetTitle());
  EXPECT_EQ(layer_->OnToolHitTest(view_.at(1, 450, 200), tip), -1);
}

TEST_F(LineAndAttachment, ADoubleClickOnAnAttachmentAsksForItByItsWholeObjectNumber) {
  std::vector<NotifyArg> log;
  // The view takes ownership of the layer, while the log stays with the test so it can be read
  // afterwards.
  view_.view().appendLayer(std::make_unique<AttachmentLog>(log));
  const CVeltoAnnotation* attachment = manager_->GetAt(1);
  ASSERT_EQ(attachment->type, annot_type::kFileAttachment);
  doubleClick(centreOf(*attachment));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().reason(), notify_reason::kAttachmentOpen);
  // Compared as a 64-bit value, so a number cut down on its way through the notification would not
  // match.
  EXPECT_EQ(log.back().item(), static_cast<std::int64_t>(attachment->objectNumber));
}

}  // namespace

namespace {

TEST_F(PopupNote, EscapeInTheNoteClosesItAndNotTheWindowsShortcutOfTheSameKey) {
  int windowEscapes = 0;
  QAction escape(view_.view().window());
  escape.setShortcut(Qt::Key_Escape);
  view_.view().window()->addAction(&escape);
  QObject::connect(&escape, &QAction::triggered, [&] { ++windowEscapes; });
  view_.view().activateWindow();
  // Window shortcuts need an active window. Without this wait the zero count below could hold
  // merely because the shortcut was not live.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view_.view()));
  CVeltoAnnotation* note = manager_->GetAt(0);
  ASSERT_TRUE(layer_->ShowPopupNote(note));
  ASSERT_TRUE(layer_->OpenPopupNote(note));
  // Sent to the editor, which holds the focus when a user types in the note.
  QTest::keyClick(layer_->popupWindow()->editor(), Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_EQ(windowEscapes, 0);
  EXPECT_EQ(layer_->popupWindow(), nullptr);
  EXPECT_EQ(layer_->PopupState(note), 0) << "closed, as by its close box";
  // Away from the note the key is the window's again.
  QTest::keyClick(view_.viewport(), Qt::Key_Escape);
  // Proves that the shortcut works, so the zero above means the note consumed the key.
  EXPECT_EQ(windowEscapes, 1);
}

}  // namespace
