// Quizzes of a quiz book, through the book itself: the widgets made at open, the executor's submit and reset
// actions, the marks in the page images and the rebuild after a page edit.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/strings/pdf_text_string.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/images/book_page_images.h"
#include "engine/annot/action/link_action.h"
#include "engine/annot/annotation/annot.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_window.h"
#include "support/book/gui_application.h"
#include "support/book/quiz_documents.h"

namespace {

using quiztest::Question;

bool IsReddish(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 160 && qBlue(pixel) < 160; }

class QuizBookTest : public ::testing::Test {
 protected:
  // The answer texts are drawn with the desktop's fonts.
  static void SetUpTestSuite() { booktest::ensureGuiApplication(); }

  void Open(const std::string& bytes, const char* type = "VEVIRODEZ_EZURUV") {
    book_ = CPDFBook::Create(type);
    book_->GetView()->SetWindow(&window_);
    const QString path = surroundings_.path("quiz.pdf");
    ASSERT_TRUE(booktest::writeFile(path, bytes));
    ASSERT_NE(book_->OpenFile(path), 0) << book_->GetLastErrorText().toStdString();
  }

  CPDFFormFields& Fields() { return *book_->GetFormFields(); }
  CVeltoTestManager& Quiz() { return *book_->GetQuizManager(); }
  int Field(const char* name) { return Fields().FindByName(QString::fromLatin1(name)); }
  QString Value(const char* name) { return TakePDFTextString(Fields().GetValue(Field(name))); }
  CVeltoTestWidget* Widget(const char* name) { return Quiz().FindWidget(Fields().GetWidgetObjNum(Field(name), 0)); }

  // Runs the main action of the field's first widget, as a click on it would.
  int Press(const char* name) {
    CPDFAnnotList& list = *book_->GetAnnotList();
    const int field = Field(name);
    list.BeginPage(Fields().GetWidgetPage(field, 0));
    const int i = list.FindByObjNum(Fields().GetWidgetObjNum(field, 0));
    LinkAction* action = i >= 0 ? list.GetAction("", i) : nullptr;
    Annot* entry = i >= 0 ? list.GetEntry(i) : nullptr;
    list.EndPage();
    return action ? book_->Actions().ExecuteAction(action, entry) : -1;
  }

  // The page image at 100 percent, with the pixel scale.
  QImage PageImage(double& scale) {
    const SharedImage image = book_->PageImages().GetPageImage(1, 100);
    if (!image) return {};
    scale = image->width() / 400.0;
    return *image;
  }

  static QPoint Pixel(double x, double y, double scale) {
    return QPoint(static_cast<int>(x * scale), static_cast<int>((400 - y) * scale));
  }

  static int CountReddish(const QImage& image, const quiztest::Box& box, double scale) {
    const QRect area(Pixel(box.x1, box.y2, scale), Pixel(box.x2, box.y1, scale));
    int count = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
      for (int x = area.left(); x < area.right(); ++x) count += IsReddish(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
  }

  booktest::BookSurroundings surroundings_;
  FakeBookWindow window_;
  std::unique_ptr<CPDFBook> book_;
};

// Four one-point questions, three answered right.
std::vector<Question> FourQuestions(const std::string& firstExtra = {}) {
  return {{"Seoul^Soul", {"seoul"}, "Text", firstExtra, {}},
          {"4", {"4"}, "", "", {}},
          {"B", {"B"}, "", "", {}},
          {"Paris^France", {"Rome"}, "Text", "", {}}};
}

const quiztest::Options kPerfectTen{"/DADAVUDED_PERFECT_SCORE 10.0", 0, "", {}, {}};

TEST_F(QuizBookTest, OnlyQuizBooksHaveAQuizManager) {
  Open(quiztest::document(FourQuestions(), kPerfectTen), "PLAIN");
  EXPECT_EQ(book_->GetQuizManager(), nullptr);
  Open(quiztest::document(FourQuestions(), kPerfectTen), "VELTOBOOK_LUMRA");
  ASSERT_NE(book_->GetQuizManager(), nullptr);
  // A question and an answer widget for each of the four questions.
  EXPECT_EQ(Quiz().WidgetCount(), 8);
  ASSERT_NE(Widget("DADAVUDED_G.1.Q"), nullptr);
  EXPECT_TRUE(Widget("DADAVUDED_G.1.Q")->IsQuestion());
  EXPECT_EQ(Widget("DADAVUDED_G.1.A")->GetQuestionWidget(Quiz()), Widget("DADAVUDED_G.1.Q"));
  EXPECT_EQ(Widget("DADAVUDED_G.SCORE"), nullptr);
  // The questions' boxes are left to the marks: the review filter hides them from the page.
  CPDFAnnotList& list = *book_->GetAnnotList();
  list.BeginPage(1);
  const Annot* question = list.GetEntry(list.FindByObjNum(Widget("DADAVUDED_G.2.Q")->ObjNum()));
  const Annot* answer = list.GetEntry(list.FindByObjNum(Widget("DADAVUDED_G.2.A")->ObjNum()));
  EXPECT_NE(question->getFlags() & 0x10000, 0);
  EXPECT_EQ(answer->getFlags() & 0x10000, 0);
  list.EndPage();
  book_->CloseDocument();
  EXPECT_EQ(Quiz().WidgetCount(), 0);
}

TEST_F(QuizBookTest, SubmittingTheGroupWritesTheScore) {
  struct Case {
    std::string firstExtra;
    const char16_t* score;
  };
  const Case cases[] = {
      {"", u"7.5/10  (3/4)"},
      // An integer is no real setting: the question keeps its one point.
      {"/DADAVUDED_SCORE 2", u"7.5/10  (3/4)"},
      {"/DADAVUDED_SCORE 2.0", u"8/10  (3/4)"},
  };
  for (const Case& c : cases) {
    Open(quiztest::document(FourQuestions(c.firstExtra), kPerfectTen));
    EXPECT_FALSE(book_->IsModified());
    Press("DADAVUDED_G.SUBMIT");
    EXPECT_EQ(Value("DADAVUDED_G.SCORE"), QString::fromUtf16(c.score)) << c.firstExtra;
    EXPECT_TRUE(book_->IsModified());
    EXPECT_EQ(window_.count(BookNotification::kFormActionDone), 1);
    window_.clear();
  }
}

TEST_F(QuizBookTest, AGroupWithoutCountableQuestionsScoresNothing) {
  Open(quiztest::document({{"__UNKNOWN__", {"x"}, "", "", {}}, {"Red", {"Red"}, "Coloring", "", {}}}, kPerfectTen));
  Press("DADAVUDED_G.SUBMIT");
  EXPECT_EQ(Value("DADAVUDED_G.SCORE"), u"0/10  (0/0)"_qs);
  // Neither question was judged: no marks.
  EXPECT_EQ(Widget("DADAVUDED_G.1.Q")->State(), -1);
  EXPECT_EQ(Widget("DADAVUDED_G.1.A")->State(), -1);
}

// The group's area adds the shared questions lying in it; deductions count only against given answers; every
// placeholder of the book's own format is filled.
TEST_F(QuizBookTest, TheAreaAndTheFormatOfAGroupsScore) {
  quiztest::Options options{"/DADAVUDED_SCORE_FORMAT (<S>|<SC>|<SW>|<C>|<W>|<T>|<R>|<P>)", 0, "", {}, {}};
  options.widgets = {
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_G.AREA) /Rect [300 300 400 400] /F 4 >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (DADAVUDED_QA_1.Q) /Rect [320 320 350 350] /F 4 "
      "/AP << /N << /yes 1 0 R /Off 1 0 R >> >> /AS /Off >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_QA_1.A) /V (yes) /Rect [250 330 290 350] /F 4 >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (DADAVUDED_QA_2.Q) /Rect [250 250 280 280] /F 4 "
      "/AP << /N << /no 1 0 R /Off 1 0 R >> >> /AS /Off >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_QA_2.A) /V (no) /Rect [250 200 290 220] /F 4 >>",
  };
  Open(quiztest::document({{"Seoul^Soul", {"seoul"}, "Text", "", {}},
                           {"4", {"5"}, "", "/DADAVUDED_DEDUCTION 0.5", {}},
                           {"B", {""}, "", "/DADAVUDED_DEDUCTION 0.5", {}}},
                          options));
  const std::vector<int> group = Quiz().GetGroupFields(u"DADAVUDED_G"_qs);
  ASSERT_FALSE(group.empty());
  EXPECT_EQ(group.front(), Field("DADAVUDED_QA_1.Q"));
  EXPECT_EQ(std::count(group.begin(), group.end(), Field("DADAVUDED_QA_2.Q")), 0);
  EXPECT_EQ(std::count(group.begin(), group.end(), Field("DADAVUDED_G.AREA")), 0);
  Press("DADAVUDED_G.SUBMIT");
  EXPECT_EQ(Value("DADAVUDED_G.SCORE"), u"1.5|2|0.5|2|1|4|37.5|4"_qs);
}

TEST_F(QuizBookTest, CheckQuestionsAndSeveralAnswers) {
  Open(quiztest::document({
      {"__NOTHING__", {"", ""}, "Check", "", {"x", "y"}},
      {"x^z", {"", "y", "z"}, "Check", "", {"x", "y", "z"}},
      {"cat^dog", {"cat", "cat"}, "MultiText", "/DADAVUDED_ANSWER_IGNORE_ORDER true", {}},
      {"cat^cat", {"Cat", "cat"}, "MultiText", "/DADAVUDED_ANSWER_IGNORE_ORDER true", {}},
  }));
  const char* questions[] = {"DADAVUDED_G.1.Q", "DADAVUDED_G.2.Q", "DADAVUDED_G.3.Q", "DADAVUDED_G.4.Q"};
  const int right[] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Quiz().CheckAnswer(*Widget(questions[i])), right[i]) << questions[i];
  // The wrong check question marks exactly the boxes that should be on.
  EXPECT_EQ(Widget("DADAVUDED_G.2.A.1")->State(), 1);
  EXPECT_EQ(Widget("DADAVUDED_G.2.A.2")->State(), -1);
  EXPECT_EQ(Widget("DADAVUDED_G.2.A.3")->State(), 1);
  // The wrong several-text question shows the key's parts in order.
  EXPECT_EQ(Widget("DADAVUDED_G.3.A.1")->AnswerText(), u"cat"_qs);
  EXPECT_EQ(Widget("DADAVUDED_G.3.A.2")->AnswerText(), u"dog"_qs);
  EXPECT_TRUE(Quiz().HasAnswer(*Widget(questions[1])));
  EXPECT_FALSE(Quiz().HasAnswer(*Widget(questions[0])));
  // Showing the correct answer writes the key into the answer fields.
  EXPECT_EQ(Widget(questions[2])->ShowCorrectAnswer(Quiz()), 2);
  EXPECT_EQ(Value("DADAVUDED_G.3.A.2"), u"dog"_qs);
  EXPECT_EQ(Quiz().CheckAnswer(*Widget(questions[2])), 1);
}

TEST_F(QuizBookTest, PageImagesShowTheMarksUntilTheGroupIsReset) {
  Open(quiztest::document(FourQuestions(), kPerfectTen));
  Press("DADAVUDED_G.SUBMIT");
  book_->Actions().InvalidateChangedAnnots();
  double s = 0;
  QImage image = PageImage(s);
  ASSERT_FALSE(image.isNull());
  // A ring around a hole on the right questions, a cross on the wrong one.
  for (int i = 0; i < 3; ++i) {
    const quiztest::Box b = quiztest::questionBox(i);
    const QPoint band = Pixel((b.x1 + b.x2) / 2, b.y2 - 2.5, s);
    const QPoint hole = Pixel((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, s);
    EXPECT_TRUE(IsReddish(image.pixel(band))) << i;
    EXPECT_FALSE(IsReddish(image.pixel(hole))) << i;
  }
  const quiztest::Box wrong = quiztest::questionBox(3);
  EXPECT_TRUE(IsReddish(image.pixel(Pixel((wrong.x1 + wrong.x2) / 2 + 1, (wrong.y1 + wrong.y2) / 2, s))));
  // The wrong text answer shows the key's first part in red; the right ones show nothing.
  EXPECT_GT(CountReddish(image, quiztest::answerBox(3), s), 30);
  EXPECT_EQ(CountReddish(image, quiztest::answerBox(0), s), 0);
  EXPECT_EQ(Widget("DADAVUDED_G.4.A")->AnswerText(), u"Paris"_qs);
  // Showing the key of a text question writes its first alternative; resetting the question erases it again.
  CVeltoTestWidget& last = *Widget("DADAVUDED_G.4.Q");
  EXPECT_EQ(last.ShowCorrectAnswer(Quiz()), 1);
  EXPECT_EQ(Value("DADAVUDED_G.4.A"), u"Paris"_qs);
  EXPECT_EQ(Quiz().ResetQuestion(last, true), 1);
  EXPECT_EQ(Value("DADAVUDED_G.4.A"), QString());
  EXPECT_EQ(last.State(), -1);
  EXPECT_EQ(Widget("DADAVUDED_G.4.A")->AnswerText(), QString());
  Press("DADAVUDED_G.SUBMIT");
  book_->Actions().InvalidateChangedAnnots();
  image = PageImage(s);

  // A tile of the top half holds the first question's ring, not the last question's cross.
  const SharedImage tile =
      book_->PageImages().RenderRegionImage(1, 100, nullptr, nullptr, QRect(0, 0, image.width(), image.height() / 2));
  ASSERT_TRUE(tile);
  const quiztest::Box first = quiztest::questionBox(0);
  EXPECT_TRUE(IsReddish(tile->pixel(Pixel((first.x1 + first.x2) / 2, first.y2 - 2.5, s))));

  window_.clear();
  Press("DADAVUDED_G.RESET");
  EXPECT_EQ(window_.count(BookNotification::kFormActionDone), 1);
  EXPECT_EQ(Value("DADAVUDED_G.1.A"), QString());
  EXPECT_EQ(Value("DADAVUDED_G.SCORE"), QString());
  book_->Actions().InvalidateChangedAnnots();
  image = PageImage(s);
  EXPECT_EQ(CountReddish(image, {0, 0, 400, 400}, s), 0);
}

TEST_F(QuizBookTest, MarksFollowARotatedPage) {
  quiztest::Options rotated = kPerfectTen;
  rotated.rotate = 90;
  Open(quiztest::document(FourQuestions(), rotated));
  Press("DADAVUDED_G.SUBMIT");
  book_->Actions().InvalidateChangedAnnots();
  const SharedImage image = book_->PageImages().GetPageImage(1, 100);
  ASSERT_TRUE(image);
  const double s = image->width() / 400.0;
  // At 90 degrees the page's (x, y) lies at (s y, s x): the wrong question's cross, at its box's middle.
  const quiztest::Box wrong = quiztest::questionBox(3);
  const double cx = (wrong.x1 + wrong.x2) / 2 + 1, cy = (wrong.y1 + wrong.y2) / 2;
  EXPECT_TRUE(IsReddish(image->pixel(static_cast<int>(cy * s), static_cast<int>(cx * s))));
  EXPECT_FALSE(IsReddish(image->pixel(static_cast<int>(cx * s), static_cast<int>((400 - cy) * s))));
}

TEST_F(QuizBookTest, APageInsertedInFrontMovesTheQuizWidgets) {
  Open(quiztest::document(FourQuestions(), kPerfectTen));
  ASSERT_EQ(Widget("DADAVUDED_G.1.Q")->Page(), 1);
  ASSERT_GT(book_->PageEdits().InsertBlankPage(0), 0);
  ASSERT_NE(Widget("DADAVUDED_G.1.Q"), nullptr);
  EXPECT_EQ(Widget("DADAVUDED_G.1.Q")->Page(), 2);
  EXPECT_EQ(Quiz().WidgetCount(), 8);
  Press("DADAVUDED_G.SUBMIT");
  EXPECT_EQ(Value("DADAVUDED_G.SCORE"), u"7.5/10  (3/4)"_qs);
}

// A page without annotations selects no entry; drawing its marks must still leave the list free for other threads.
TEST_F(QuizBookTest, DrawingAPageWithoutEntriesReleasesTheList) {
  Open(quiztest::document(FourQuestions(), kPerfectTen));
  ASSERT_GT(book_->PageEdits().InsertBlankPage(0), 0);
  ASSERT_TRUE(book_->PageImages().GetPageImage(1, 100));
  CPDFAnnotList& list = *book_->GetAnnotList();
  ASSERT_EQ(list.GetSelectedPage(), 0);
  // Nor may a widget without a page end the selection a caller holds around it.
  list.BeginPage(2);
  EXPECT_FALSE(Quiz().WithEntry(0, Widget("DADAVUDED_G.1.Q")->ObjNum(), [](CPDFAnnotList&, int) {}));
  EXPECT_EQ(list.GetSelectedPage(), 2);
  list.EndPage();
  ASSERT_EQ(list.GetSelectedPage(), 0);
  auto other = std::async(std::launch::async, [&] {
    const int entries = list.BeginPage(2).count;
    list.EndPage();
    return entries;
  });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_GT(other.get(), 0);
}

}  // namespace

namespace {

// Render threads draw the marks while the GUI thread checks and erases answers: the marks are copied under the
// manager's lock and the page's entries under the list's, never the two together.
TEST_F(QuizBookTest, ThreadsDrawMarksWhileAnswersChange) {
  Open(quiztest::document(FourQuestions(), kPerfectTen));
  std::atomic<bool> done{false};
  std::atomic<int> drawn{0};
  std::thread renderer([&] {
    QImage image(400, 400, QImage::Format_RGB32);
    while (!done) {
      image.fill(Qt::white);
      Quiz().DrawPage(1, image, 72, image.rect());
      ++drawn;
    }
  });
  for (int i = 0; i < 40; ++i) {
    Press("DADAVUDED_G.SUBMIT");
    Quiz().ResetAnswers(u"DADAVUDED_G"_qs);
  }
  done = true;
  renderer.join();
  EXPECT_GT(drawn.load(), 0);
  EXPECT_EQ(Value("DADAVUDED_G.1.A"), QString());
}

}  // namespace
