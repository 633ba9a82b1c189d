// The quiz widgets that take input of their own: the pair line, the hidden spot and the colouring picture, pressed
// in a window whose pointer a script moves.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "platform/tracker/rubber_band_tracker.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/book/quiz_documents.h"

namespace {

using velto::platform::RubberBandTracker;

// A page window whose pointer follows a script once a tracking starts: each step moves it, the last one releases
// the left button there.
class ScriptedWindow : public QuizPageWindow, public velto::platform::TrackingSurface {
 public:
  std::vector<QPoint> path;
  int feedbacks = 0;
  bool crosshair = false;
  std::function<std::unique_ptr<QuizColoringEditor>(const QRect&)> makeEditor;

  velto::platform::TrackingSurface& Surface() override { return *this; }
  void SetTrackingCursor(bool on) override { crosshair = on; }
  void SetPairLineFeedback(std::optional<PairLineFeedback> feedback) override { feedbacks += feedback ? 1 : 0; }
  void InvalidateRect(const QRect&) override {}
  std::unique_ptr<QuizColoringEditor> CreateColoringEditor(const QRect& rect) override {
    return makeEditor ? makeEditor(rect) : nullptr;
  }

  bool beginTracking(RubberBandTracker& tracker) override {
    QTimer::singleShot(0, [this, &tracker] {
      for (const QPoint& p : path) tracker.pointerMoved(p, Qt::LeftButton, {});
      tracker.buttonReleased(path.empty() ? tracker.start() : path.back(), Qt::LeftButton, {});
    });
    return true;
  }
  void endTracking() override {}
};

// A colouring editor that holds its picture and lets the test paint into it.
class PictureEditor : public QuizColoringEditor {
 public:
  QImage picture;
  QRect placed;
  int penWidth = 0;
  QColor pen;
  bool shown = false;

  void Place(const QRect& rect) override { placed = rect; }
  void SetPicture(const QImage& p) override { picture = p; }
  void SetMagnification(int) override {}
  void SetTool(int) override {}
  void SetPenWidth(int pixels) override { penWidth = pixels; }
  void SetForeColor(QColor colour) override { pen = colour; }
  void SetBackColor(QColor) override {}
  void Show() override { shown = true; }
  bool CurrentUndoFlag() const override { return false; }
  QImage Picture() const override { return picture; }
  void CommitEdit() override {}
};

class QuizInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }

  void Open(const QString& name = "input.pdf") {
    book_ = CPDFBook::Create("VELTOBOOK_LUMRA");
    book_->GetView()->SetWindow(&bookWindow_);
    path_ = surroundings_.path(name);
    if (!QFile::exists(path_)) {
      ASSERT_TRUE(booktest::writeFile(path_, quiztest::inputDocument()));
    }
    ASSERT_NE(book_->OpenFile(path_), 0);
    book_->RecalcLayout();
  }

  CPDFFormFields& Fields() { return *book_->GetFormFields(); }
  CVeltoTestManager& Quiz() { return *book_->GetQuizManager(); }
  int Field(const char* name) { return Fields().FindByName(QString::fromLatin1(name)); }
  CVeltoTestWidget* Widget(const char* name) { return Quiz().FindWidget(Fields().GetWidgetObjNum(Field(name), 0)); }
  QPoint At(double x, double y) {
    return book_->Coords().PageToWindowPoint(1, static_cast<float>(x), static_cast<float>(y));
  }

  booktest::BookSurroundings surroundings_;
  FakeBookWindow bookWindow_;
  std::unique_ptr<CPDFBook> book_;
  QString path_;
  ScriptedWindow window_;
};

TEST_F(QuizInputTest, APairLineChoosesTheTargetItEndsIn) {
  Open();
  auto* line = dynamic_cast<CPairLineWidget*>(Widget("DADAVUDED_L.1.A"));
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->Targets().size(), 2u);
  const QPoint start = At(40, 320);
  // Dragged onto target 1: its option is selected.
  window_.path = {At(100, 260), At(320, 220)};
  EXPECT_EQ(line->OnLButtonDown(window_, start.x(), start.y()), CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(Fields().GetSelectedIndex(Field("DADAVUDED_L.1.A")), 1);
  EXPECT_EQ(line->ChosenTarget(), 1);
  EXPECT_GT(window_.feedbacks, 2);
  EXPECT_FALSE(window_.crosshair);
  // Released outside every target: the line is taken back, and that too is a change.
  window_.path = {At(150, 150)};
  EXPECT_EQ(line->OnLButtonDown(window_, start.x(), start.y()), CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(Fields().GetSelectedIndex(Field("DADAVUDED_L.1.A")), -1);
  EXPECT_EQ(line->ChosenTarget(), -1);
  // A press that never moves changes nothing.
  window_.path = {};
  EXPECT_EQ(line->OnLButtonDown(window_, start.x(), start.y()), CVeltoTestWidget::kHandled);
  // A wrong line shows the right target: option b is target 1.
  EXPECT_EQ(Quiz().CheckAnswer(*Widget("DADAVUDED_L.1.Q")), 0);
  EXPECT_EQ(line->State(), 1);
  // Showing the answer draws the line to it: the images under the whole line are redrawn, targets included.
  CPDFAnnotList& list = *book_->GetAnnotList();
  list.ResetChanges();
  EXPECT_GT(line->ShowCorrectAnswer(Quiz()), 0);
  EXPECT_EQ(line->ChosenTarget(), 1);
  EXPECT_EQ(Fields().GetSelectedIndex(Field("DADAVUDED_L.1.A")), 1);
  bool coversTargets = false;
  for (const AnnotChange& change : list.GetChanges()) {
    coversTargets |= change.page == 1 && change.x2 >= 340 && change.y1 <= 200 && change.y2 >= 340;
  }
  EXPECT_TRUE(coversTargets);
}

TEST_F(QuizInputTest, AHiddenSpotIsFoundOnce) {
  Open();
  CVeltoTestWidget* spot = Widget("DADAVUDED_S.1.A");
  CVeltoTestWidget* question = Widget("DADAVUDED_S.1.Q");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->State(), -1);
  // Released outside the spot: nothing found.
  const QPoint inside = At(270, 120);
  window_.path = {At(350, 350)};
  EXPECT_EQ(spot->OnLButtonDown(window_, inside.x(), inside.y()), CVeltoTestWidget::kHandled);
  EXPECT_EQ(spot->State(), -1);
  window_.path = {};
  EXPECT_EQ(spot->OnLButtonDown(window_, inside.x(), inside.y()), CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(spot->State(), 1);
  EXPECT_EQ(question->State(), 1);
  EXPECT_TRUE(Fields().IsBoxChecked(Field("DADAVUDED_S.1.A"), 0));
  EXPECT_TRUE(Fields().IsBoxChecked(Field("DADAVUDED_S.1.Q"), 0));
  EXPECT_EQ(spot->OnLButtonDown(window_, inside.x(), inside.y()), CVeltoTestWidget::kHandled);
  EXPECT_EQ(question->OnLButtonDown(window_, inside.x(), inside.y()), CVeltoTestWidget::kHandled);
}

TEST_F(QuizInputTest, AColouredPictureBecomesTheButtonsIconAndIsSaved) {
  Open();
  auto* coloring = dynamic_cast<CColoringWidget*>(Widget("DADAVUDED_C.1.A"));
  ASSERT_NE(coloring, nullptr);
  EXPECT_EQ(coloring->PenColor(), QColor(255, 0, 0));
  PictureEditor* editor = nullptr;
  window_.makeEditor = [&](const QRect&) {
    auto made = std::make_unique<PictureEditor>();
    editor = made.get();
    return made;
  };
  ASSERT_EQ(coloring->CreateControl(window_), editor);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->shown);
  EXPECT_FALSE(editor->picture.isNull());
  EXPECT_EQ(editor->pen, QColor(255, 0, 0));
  // A press on the picture tells the painting tool which colour to take.
  const QPoint centre = At(140, 130);
  bookWindow_.clear();
  EXPECT_EQ(coloring->OnLButtonDown(window_, centre.x(), centre.y()), CVeltoTestWidget::kHandled);
  EXPECT_EQ(bookWindow_.count(BookNotification::kColorPicked), 2);

  // A red stroke across the picture.
  editor->picture = editor->picture.convertToFormat(QImage::Format_RGB32);
  for (int x = 0; x < editor->picture.width(); ++x) editor->picture.setPixel(x, editor->picture.height() / 2, 0xFF0000);
  ASSERT_GT(coloring->OnControlNotify(*editor), 0);
  // What the widget layer does with a change.
  book_->SetModified(true);
  auto iconOnFile = [&] {
    CPDFAnnotList& list = *book_->GetAnnotList();
    list.BeginPage(1);
    const int entry = list.FindByObjNum(Fields().GetWidgetObjNum(Field("DADAVUDED_C.1.A"), 0));
    const int image = entry >= 0 ? list.GetRefEntry(entry, "VELTO_IMAGE") : -1;
    list.EndPage();
    return image;
  };
  EXPECT_GT(iconOnFile(), 0);
  const QString copy = surroundings_.path("coloured.pdf");
  ASSERT_NE(book_->SaveAs(copy), 0);
  path_ = copy;
  book_.reset();
  Open(QFileInfo(copy).fileName());
  EXPECT_GT(iconOnFile(), 0);
}

}  // namespace
