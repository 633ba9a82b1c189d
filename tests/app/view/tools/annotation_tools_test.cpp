// The annotation creation tools in a real page window: what each drag, click and file choice makes, as the
// annotation objects and as the document's entries after a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <regex>

#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/ink_tool.h"
#include "app/view/commands/view_commands.h"
#include "app/view/editors/tb_edit.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/ink_annot.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "support/outside_tools.h"
#include "tool_view.h"

namespace {

using toolstest::Script;
using toolstest::ToolView;
namespace tool = annotation_tool;

// Two pages of 300 by 200 points; the first says "Mark this word" near its top.
std::string TwoPages() { return toolstest::toolDocument({{{{20, 150, "Mark this word"}}}, {}}, 300, 200); }

// The paths that the next file dialogs are answered with, in turn, as a user who picks the file does, or who types
// its name into the dialog's name box and clicks Open. One poll answers every file dialog that shows: a dialog
// with no path left is cancelled, so a test whose tool asks once more than it expects fails on what it checks
// instead of waiting for ever under the dialog. A dialog still reading its folder can clear the chosen name and
// refuse the answer, so the poll gives its path again until it closes; a typed name that the dialog will not take
// is given up after five seconds, and the dialog cancelled.
struct DialogAnswer {
  QString path;
  bool typed = false;
};

std::deque<DialogAnswer>& pathsToChoose() {
  static std::deque<DialogAnswer> paths;
  return paths;
}

// The filters of the last file dialog answered.
QStringList& lastFilters() {
  static QStringList filters;
  return filters;
}

void AnswerFileDialogs() {
  static QPointer<QTimer> poll;
  if (poll) return;
  poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [] {
    static QPointer<QFileDialog> answering;
    static DialogAnswer chosen;
    static int tries = 0;
    static bool folderRead = false, typedIn = false;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (dialog != answering) {
      answering = dialog;
      tries = 0;
      folderRead = false;
      typedIn = false;
      if (auto* files = dialog->findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [] { folderRead = true; });
      }
      lastFilters() = dialog->nameFilters();
      if (pathsToChoose().empty()) {
        chosen = {};
      } else {
        chosen = pathsToChoose().front();
        pathsToChoose().pop_front();
      }
    }
    if (chosen.path.isEmpty() || (chosen.typed && ++tries > 500)) {
      static_cast<QDialog*>(dialog)->reject();
      return;
    }
    if (!chosen.typed) {
      dialog->selectFile(chosen.path);
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (name == nullptr || open == nullptr) {
      static_cast<QDialog*>(dialog)->reject();
      return;
    }
    // Typed once the dialog has read its folder, or after a second and a half, as a user looks first; the dialog
    // may show the name its own way afterwards.
    if (!typedIn) {
      if (!folderRead && tries < 150) return;
      name->clear();
      QTest::keyClicks(name, chosen.path);
      typedIn = true;
    }
    // The button, as a user clicks it: it stays off while the dialog cannot find the typed file.
    QTest::mouseClick(open, Qt::LeftButton);
  });
  poll->start();
}

void ChooseFileInNextDialog(const QString& path) {
  pathsToChoose().push_back({path, false});
  AnswerFileDialogs();
}

void TypeFileInNextDialog(const QString& path) {
  pathsToChoose().push_back({path, true});
  AnswerFileDialogs();
}

class AnnotationToolsTest : public ::testing::Test {
 protected:
  AnnotationToolsTest() : view_(TwoPages(), 3, {800, 600}) { manager_ = view_.book().GetAnnotManager(); }
  ~AnnotationToolsTest() override { pathsToChoose().clear(); }

  void useTool(int command) {
    ASSERT_TRUE(view_.view().executeCommand(command));
    // The redaction tool carries an id of its own.
    ASSERT_EQ(view_.view().toolId(), command == tool::kRedactCommand ? tool::kRedact : command);
  }
  // A press, a move and a release, the keys held at the release; a press is tracked until the release.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Script script;
    script.start({[this, from, to] { QTest::mouseMove(view_.viewport(), (from + to) / 2); },
                  [this, to] { QTest::mouseMove(view_.viewport(), to); },
                  [this, to, keys] { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, keys, to); }});
    QTest::mousePress(view_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QApplication::processEvents();
  }
  void click(QPoint at) { drag(at, at); }
  // The objects of the type, in the order they were made.
  std::vector<CVeltoAnnotation*> objectsOf(int type) const {
    std::vector<CVeltoAnnotation*> found;
    for (int i = 0; i < manager_->GetCount(); ++i)
      if (manager_->GetAt(i)->type == type) found.push_back(manager_->GetAt(i));
    return found;
  }
  QRect windowRectOf(const DRect& r) {
    const QPoint a = view_.at(1, r.x1, r.y1), b = view_.at(1, r.x2, r.y2);
    return QRect(a, b).normalized();
  }
  QString writeJpeg(const QString& name) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(picture.save(path, "JPEG"));
    return path;
  }

  QTemporaryDir dir_;
  ToolView view_;
  CVeltoAnnotManager* manager_ = nullptr;
};

TEST_F(AnnotationToolsTest, ShiftMakesASquareAndSnapsALineToTheNearestEighthOfATurn) {
  ASSERT_NE(manager_, nullptr);
  useTool(tool::kRectangle);
  const QPoint from = view_.at(1, 100, 120);
  drag(from, from + QPoint(30, 10), Qt::ShiftModifier);
  ASSERT_EQ(objectsOf(annot_type::kRectangle).size(), 1u);
  const QRect square = windowRectOf(objectsOf(annot_type::kRectangle)[0]->GetShapeRect());
  EXPECT_NEAR(square.width(), 20, 1);
  EXPECT_NEAR(square.height(), 20, 1);
  EXPECT_NEAR(square.left(), from.x(), 1);
  EXPECT_NEAR(square.top(), from.y(), 1);
  // The rectangle tool stays current.
  EXPECT_EQ(view_.view().toolId(), tool::kRectangle);

  useTool(tool::kLine);
  struct Case {
    QPoint drag, end;
  };
  // (50, 60) lies in the diagonal's eighth, (100, 40) in the horizontal's, (-10, 70) in the vertical's.
  for (const Case& c : {Case{{50, 60}, {55, 55}}, Case{{100, 40}, {100, 0}}, Case{{-10, 70}, {0, 70}}}) {
    drag(from, from + c.drag, Qt::ShiftModifier);
    const auto* line = static_cast<CVeltoLineAnnot*>(objectsOf(annot_type::kLine).back());
    const DRect& ends = line->linePoints;
    const QPoint start = view_.at(1, ends.x1, ends.y1), end = view_.at(1, ends.x2, ends.y2);
    EXPECT_NEAR(start.x(), from.x(), 1);
    EXPECT_NEAR(start.y(), from.y(), 1);
    EXPECT_NEAR(end.x() - start.x(), c.end.x(), 1) << c.drag.x() << "," << c.drag.y();
    EXPECT_NEAR(end.y() - start.y(), c.end.y(), 1) << c.drag.x() << "," << c.drag.y();
  }
  EXPECT_EQ(objectsOf(annot_type::kLine).size(), 3u);
}

TEST_F(AnnotationToolsTest, AClickMakesATypewriterBoxAndAStickyNoteButNoShape) {
  const QPoint at = view_.at(1, 100, 120);
  for (int command : {tool::kRectangle, tool::kEllipse, tool::kLine, tool::kRedactCommand, tool::kTextBox}) {
    useTool(command);
    click(at);
  }
  EXPECT_EQ(manager_->GetCount(), 0);

  useTool(tool::kTypewriter);
  click(at);
  ASSERT_EQ(objectsOf(annot_type::kFreeText).size(), 1u);
  const auto* box = static_cast<CVeltoFreeTextAnnot*>(objectsOf(annot_type::kFreeText)[0]);
  EXPECT_TRUE(box->typewriter);
  const DRect r = box->GetShapeRect();
  EXPECT_NEAR(r.x2 - r.x1, 12, 0.8);
  EXPECT_NEAR(r.y2 - r.y1, 12, 0.8);
  EXPECT_NEAR(r.x1, 100, 0.8);
  EXPECT_NEAR(r.y2, 120, 0.8);

  useTool(tool::kStickyNote);
  click(at);
  ASSERT_EQ(objectsOf(annot_type::kStickyNote).size(), 1u);
  const auto* note = static_cast<CVeltoStickyNoteAnnot*>(objectsOf(annot_type::kStickyNote)[0]);
  EXPECT_NEAR(note->anchorX, 100, 0.8);
  EXPECT_NEAR(note->anchorY, 120, 0.8);
  EXPECT_TRUE(note->drawsItself);
  EXPECT_EQ(note->page, 1);
  EXPECT_GT(note->objectNumber, 0u);
}

TEST_F(AnnotationToolsTest, StrokesJoinOneInkUntilAClickOrItsDeletion) {
  useTool(tool::kInk);
  const QPoint from = view_.at(1, 60, 120);
  drag(from, from + QPoint(40, 20));
  drag(from + QPoint(0, 30), from + QPoint(40, 50));
  ASSERT_EQ(objectsOf(annot_type::kInk).size(), 1u);
  auto* first = static_cast<CVeltoInkAnnot*>(objectsOf(annot_type::kInk)[0]);
  EXPECT_EQ(first->strokes.size(), 2u);
  CPDFAnnotList& list = *view_.book().GetAnnotList();
  {
    ScopedPageSelection page(&list, 1);
    const int i = list.FindByObjNum(static_cast<int>(first->objectNumber));
    ASSERT_GE(i, 0);
    std::vector<double> points;
    EXPECT_GT(list.GetPoints(i, 1, points), 0) << "the second stroke is the entry's second InkList entry";
  }

  // A click ends the series: the next stroke is an annotation of its own.
  click(from + QPoint(100, 0));
  drag(from + QPoint(0, 60), from + QPoint(40, 70));
  ASSERT_EQ(objectsOf(annot_type::kInk).size(), 2u);
  EXPECT_EQ(static_cast<CVeltoInkAnnot*>(objectsOf(annot_type::kInk)[1])->strokes.size(), 1u);

  // Deleting the annotation the pen holds ends the series too.
  const auto* pen = dynamic_cast<CToolAnnotInk*>(view_.view().tool());
  ASSERT_NE(pen, nullptr);
  ASSERT_EQ(pen->heldInk(), objectsOf(annot_type::kInk)[1]);
  manager_->Delete(manager_->IndexOf(pen->heldInk()), false);
  EXPECT_EQ(pen->heldInk(), nullptr);
  drag(from + QPoint(0, 80), from + QPoint(40, 90));
  ASSERT_EQ(objectsOf(annot_type::kInk).size(), 2u);
  EXPECT_EQ(static_cast<CVeltoInkAnnot*>(objectsOf(annot_type::kInk)[1])->strokes.size(), 1u);
}

TEST_F(AnnotationToolsTest, AStampReturnsToTheHandToolAndAnUnreadableImageMakesNothing) {
  const QPoint from = view_.at(1, 150, 120);
  const QString unreadable = dir_.filePath("broken.jpg");
  {
    QFile file(unreadable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  useTool(tool::kStamp);
  ChooseFileInNextDialog(unreadable);
  drag(from, from + QPoint(60, 40));
  EXPECT_EQ(manager_->GetCount(), 0);
  ASSERT_EQ(view_.prompts().messages.size(), 1u);
  EXPECT_TRUE(view_.prompts().messages[0].contains("broken.jpg")) << view_.prompts().messages[0].toStdString();
  EXPECT_EQ(view_.view().toolId(), tool::kStamp);

  ChooseFileInNextDialog(writeJpeg("photo.jpg"));
  drag(from, from + QPoint(60, 40));
  QApplication::processEvents();
  ASSERT_EQ(objectsOf(annot_type::kStamp).size(), 1u);
  const QRect shown = windowRectOf(objectsOf(annot_type::kStamp)[0]->GetShapeRect());
  EXPECT_NEAR(shown.width(), 60, 1);
  EXPECT_NEAR(shown.height(), 40, 1);
  EXPECT_EQ(view_.view().toolId(), view_command::kHandTool);
}

// The stamp's dialog offers the stamp's own image filter first and every file beside it. A PNG makes the stamp whether
// it is chosen or its name is typed under the image filter: the dialog's list left such a file out, and its Open
// button then stayed off for the typed name, so that the click reached neither the stamp nor the message. A typed
// file that is no picture is told, and makes nothing.
TEST_F(AnnotationToolsTest, AStampTakesAPngChosenOrTypedAndTellsOfATypedFileThatIsNoPicture) {
  const QPoint from = view_.at(1, 150, 120);
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(40, 40, 200));
  const QString png = dir_.filePath("picture.png");
  ASSERT_TRUE(picture.save(png, "PNG"));
  useTool(tool::kStamp);
  ChooseFileInNextDialog(png);
  drag(from, from + QPoint(60, 40));
  QApplication::processEvents();
  ASSERT_EQ(objectsOf(annot_type::kStamp).size(), 1u);
  const QStringList filters = lastFilters();
  ASSERT_EQ(filters.size(), 2) << filters.join(u'|').toStdString();
  EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Image File"))) << filters[0].toStdString();
  EXPECT_FALSE(filters[0].contains(QStringLiteral("png"))) << "the stamp's own filter";
  EXPECT_TRUE(filters[1].startsWith(QStringLiteral("All Files"))) << filters[1].toStdString();

  useTool(tool::kStamp);
  TypeFileInNextDialog(png);
  drag(from + QPoint(0, 60), from + QPoint(60, 100));
  QApplication::processEvents();
  ASSERT_EQ(objectsOf(annot_type::kStamp).size(), 2u) << "a typed PNG makes the stamp";
  EXPECT_EQ(view_.view().toolId(), view_command::kHandTool);
  EXPECT_TRUE(view_.prompts().messages.empty());

  const QString text = dir_.filePath("notes.png");
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("words, not a picture");
  }
  useTool(tool::kStamp);
  TypeFileInNextDialog(text);
  drag(from + QPoint(80, 0), from + QPoint(140, 40));
  QApplication::processEvents();
  EXPECT_EQ(objectsOf(annot_type::kStamp).size(), 2u);
  ASSERT_EQ(view_.prompts().messages.size(), 1u);
  EXPECT_TRUE(view_.prompts().messages[0].contains("notes.png")) << view_.prompts().messages[0].toStdString();
}

TEST_F(AnnotationToolsTest, TheMarkupToolsMarkTheWordDraggedOver) {
  // "this" runs from about 50 to 69 points on the line at 150.
  const QPoint from = view_.at(1, 49, 153), to = view_.at(1, 69.5, 153);
  for (int command : {tool::kHighlight, tool::kUnderline, tool::kStrikeOut}) {
    useTool(command);
    drag(from, to);
  }
  for (int type : {annot_type::kHighlight, annot_type::kUnderline, annot_type::kStrikeOut}) {
    ASSERT_EQ(objectsOf(type).size(), 1u) << type;
    const DRect r = objectsOf(type)[0]->GetRect();
    EXPECT_GT(r.x1, 44) << type;
    EXPECT_LT(r.x2, 75) << type;
    EXPECT_EQ(objectsOf(type)[0]->page, 1);
  }
  EXPECT_EQ(view_.book().Selections().Count(), 0) << "the selection goes once it is marked";
  // A drag over no text marks nothing.
  useTool(tool::kHighlight);
  drag(view_.at(1, 100, 60), view_.at(1, 200, 40));
  EXPECT_EQ(objectsOf(annot_type::kHighlight).size(), 1u);
}

// Every tool once, then a save: the checkers outside the program read each entry back.
TEST_F(AnnotationToolsTest, EveryToolsAnnotationIsInTheSavedDocument) {
  if (!outsidetools::have("qpdf") || !outsidetools::have("mutool")) GTEST_SKIP() << "qpdf and mutool are not here";
  const QPoint at = view_.at(1, 40, 100);
  // A new text box opens for typing; a typewriter box left empty goes again when the next tool comes.
  const auto typeIntoNewBox = [this] {
    QApplication::processEvents();
    auto* layer = static_cast<CLayerAnnotation*>(view_.view().findLayer(CLayerAnnotation::kName));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->freeTextEditor(), nullptr);
    QTest::keyClicks(layer->freeTextEditor(), "Typed");
  };
  for (int command : {tool::kRectangle, tool::kEllipse, tool::kLine, tool::kRedactCommand, tool::kTextBox}) {
    useTool(command);
    drag(at, at + QPoint(40, 30));
  }
  typeIntoNewBox();
  useTool(tool::kInk);
  drag(at + QPoint(0, 40), at + QPoint(50, 60));
  useTool(tool::kTypewriter);
  click(view_.at(1, 200, 100));
  typeIntoNewBox();
  useTool(tool::kStickyNote);
  click(view_.at(1, 250, 100));
  for (int command : {tool::kHighlight, tool::kUnderline, tool::kStrikeOut}) {
    useTool(command);
    drag(view_.at(1, 49, 153), view_.at(1, 69.5, 153));
  }
  useTool(tool::kStamp);
  ChooseFileInNextDialog(writeJpeg("stamp.jpg"));
  drag(view_.at(1, 150, 80), view_.at(1, 190, 40));
  const QString attached = dir_.filePath("notes.txt");
  {
    QFile file(attached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("attached bytes\n");
  }
  useTool(tool::kFileAttach);
  ChooseFileInNextDialog(attached);
  click(view_.at(1, 270, 30));
  QApplication::processEvents();
  ASSERT_EQ(manager_->GetCount(), 13);

  const QString saved = dir_.filePath("saved.pdf");
  ASSERT_TRUE(view_.book().SaveCopyTo(saved));
  const std::string file = "'" + saved.toStdString() + "'";
  EXPECT_EQ(outsidetools::run("qpdf --check " + file).second, 0) << outsidetools::run("qpdf --check " + file).first;
  const auto [objects, status] = outsidetools::run("mutool show " + file + " grep");
  ASSERT_EQ(status, 0) << objects;
  for (const char* subtype : {"Square", "Circle", "Line", "Redact", "Ink", "Text", "Highlight", "Underline",
                              "StrikeOut", "Stamp", "FileAttachment"}) {
    EXPECT_TRUE(std::regex_search(objects, std::regex(std::string("/Subtype/") + subtype + "\\b"))) << subtype;
  }
  const std::regex freeText("/Subtype/FreeText");
  EXPECT_EQ(std::distance(std::sregex_iterator(objects.begin(), objects.end(), freeText), std::sregex_iterator()), 2);
  EXPECT_NE(objects.find("/IT/FreeTextTypeWriter"), std::string::npos);
  // The file goes in under its name alone, with its bytes as they were.
  EXPECT_NE(objects.find("(notes.txt)"), std::string::npos);
  EXPECT_EQ(objects.find(dir_.path().toStdString()), std::string::npos);
  std::smatch embedded;
  ASSERT_TRUE(std::regex_search(objects, embedded, std::regex("/EF<</F (\\d+) 0 R"))) << objects;
  EXPECT_EQ(outsidetools::run("mutool show -b " + file + " " + embedded[1].str()).first, "attached bytes\n");

  // Opened again, the document gives back all thirteen.
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(nullptr);
  ASSERT_NE(reopened->OpenFile(saved), 0);
  reopened->Annotations().LoadPageAnnotations(0);
  int types = 0;
  for (int i = 0; i < reopened->GetAnnotManager()->GetCount(); ++i)
    types |= 1 << reopened->GetAnnotManager()->GetAt(i)->type;
  EXPECT_EQ(reopened->GetAnnotManager()->GetCount(), 13);
  for (int type : {annot_type::kRectangle, annot_type::kEllipse, annot_type::kLine, annot_type::kRedaction,
                   annot_type::kInk, annot_type::kFreeText, annot_type::kStickyNote, annot_type::kHighlight,
                   annot_type::kUnderline, annot_type::kStrikeOut, annot_type::kStamp, annot_type::kFileAttachment})
    EXPECT_NE(types & (1 << type), 0) << type;
}

}  // namespace
