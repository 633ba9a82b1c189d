// The quiz widgets that take input, pressed in a real window on the test display: the pointer is moved by the
// display's own input, so the press, the drag and the release reach the window as a reader's would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <memory>

#include "app/view/quiz/quiz_coloring_editor.h"
#include "book/annots/list/annot_list.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_window.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "support/book/book_documents.h"
#include "support/book/quiz_documents.h"
#include "toolkit/core/tracking/widget_tracking_surface.h"

namespace {

// A page window for the quiz widgets: it shows the book's page, hands a press to the widget under test, paints the
// pair line's feedback and makes the colouring editor.
class QuizTestWindow : public QWidget, public BookWindow, public QuizPageWindow {
 public:
  explicit QuizTestWindow(CPDFBook& book) : book_(book), surface_(this) {
    // Qt then no longer clears the background, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(800, 600);
  }

  // Not owned. While it is null, presses and editor notices have no effect. It belongs to the
  // current book, so it has to be set anew after Open has replaced that.
  CVeltoTestWidget* pressed = nullptr;
  // One entry for each left press handed to the widget, in order.
  std::vector<int> answers;
  int edits = 0;

  // BookWindow
  std::int64_t send(BookNotification, const NotifyArg&) override { return 0; }
  bool post(BookNotification, NotifyArg) override { return true; }
  void invalidate() override { update(); }
  QSize clientSize() const override { return size(); }
  QPoint scrollPosition() const override { return {}; }

  // QuizPageWindow
  velto::platform::TrackingSurface& Surface() override { return surface_; }
  void SetTrackingCursor(bool on) override {
    if (on) {
      setCursor(Qt::CrossCursor);
    } else {
      unsetCursor();
    }
  }
  // Only keeps the feedback and asks for no repaint; it is seen at the next paint of that area.
  void SetPairLineFeedback(std::optional<PairLineFeedback> feedback) override { feedback_ = std::move(feedback); }
  void InvalidateRect(const QRect& rect) override { update(rect); }
  std::unique_ptr<QuizColoringEditor> CreateColoringEditor(const QRect& rect) override {
    return std::make_unique<QuizColoringEditorHost>(this, rect, [this](QuizColoringEditor& editor) {
      // An edit counts, and marks the book as modified, only if the widget answers the editor's
      // notice with a positive value.
      if (pressed && pressed->OnControlNotify(editor) > 0) {
        ++edits;
        book_.SetModified(true);
      }
    });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !pressed) return;
    const QPoint at = event->position().toPoint();
    // The answer covers the whole drag: presses at the same point give different results depending
    // on where the line ends, so it is pushed only once the widget has followed the pointer.
    answers.push_back(pressed->OnLButtonDown(*this, at.x(), at.y()));
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::gray);
    book_.PageDrawing().Draw(painter, event->rect());
    // Drawn after the page, so that the targets and the line lie on top of it.
    if (!feedback_) return;
    painter.setPen(QPen(Qt::white, 1));
    for (const QRect& target : feedback_->targets) painter.drawEllipse(target);
    painter.setPen(QPen(QBrush(Qt::black, Qt::BDiagPattern), 3));
    // Opaque mode fills the gaps of the hatched pen with the background colour set below.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QColor(152, 78, 22));
    painter.drawLine(feedback_->from, feedback_->to);
  }

 private:
  CPDFBook& book_;
  WidgetTrackingSurface surface_;
  std::optional<PairLineFeedback> feedback_;
};

class QuizWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown still runs after a skip, which is why Close copes with a book that was never made.
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
      GTEST_SKIP() << "needs an X display and xdotool";
    }
    Open(surroundings_.path("input.pdf"), true);
  }

  void TearDown() override { Close(); }

  // The window lets go of the book before either goes.
  void Close() {
    if (book_) book_->GetView()->SetWindow(nullptr);
    book_.reset();
    window_.reset();
  }

  void Open(const QString& path, bool write) {
    // Destroys the previous book and window, so widget and editor pointers taken from them are
    // invalid from here on.
    Close();
    book_ = CPDFBook::Create("VELTOBOOK_LUMRA");
    if (write) {
      // A failed ASSERT only leaves this function. Called from SetUp it also keeps the test body
      // from running; called from a body, that goes on.
      ASSERT_TRUE(booktest::writeFile(path, quiztest::inputDocument()));
    }
    window_ = std::make_unique<QuizTestWindow>(*book_);
    book_->GetView()->SetWindow(window_.get());
    ASSERT_NE(book_->OpenFile(path), 0);
    window_->move(0, 0);
    window_->show();
    // The pointer is moved on the real screen, so a press made before the window is shown there
    // would miss it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    book_->RecalcLayout();
  }

  int Field(const char* name) { return book_->GetFormFields()->FindByName(QString::fromLatin1(name)); }
  CVeltoTestWidget* Widget(const char* name) {
    return book_->GetQuizManager()->FindWidget(book_->GetFormFields()->GetWidgetObjNum(Field(name), 0));
  }
  QPoint Screen(double x, double y) {
    // From page 1 to the window and on to the screen, because xdotool moves the pointer in screen
    // coordinates.
    return window_->mapToGlobal(book_->Coords().PageToWindowPoint(1, static_cast<float>(x), static_cast<float>(y)));
  }

  // Presses at the first point, moves through the others and releases at the last, a little apart in time.
  void Drag(const std::vector<QPoint>& points) {
    QStringList args{
        "mousemove", QString::number(points[0].x()), QString::number(points[0].y()), "sleep", "0.1", "mousedown", "1"};
    // With a single point the loop does not run, and the button is pressed and released in the
    // same place.
    for (std::size_t i = 1; i < points.size(); ++i) {
      args << "sleep"
           << "0.15"
           << "mousemove" << QString::number(points[i].x()) << QString::number(points[i].y());
    }
    args << "sleep"
         << "0.15"
         << "mouseup"
         << "1";
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted());
    // Waits while handling events, since the window has to process the press and the moves as they
    // come; a blocking wait would hold them back until xdotool had ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
    // The release can still be on its way when the process has ended.
    QTest::qWait(100);
  }

  booktest::BookSurroundings surroundings_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<QuizTestWindow> window_;
};

TEST_F(QuizWindowTest, APairLineIsDrawnOntoATargetAndTakenBack) {
  window_->pressed = Widget("DADAVUDED_L.1.A");
  ASSERT_NE(window_->pressed, nullptr);
  Drag({Screen(40, 320), Screen(150, 300), Screen(320, 220)});
  // The same start, but the line ends away from the targets. That takes the first choice back,
  // which counts as a changed answer too and leaves index -1.
  Drag({Screen(40, 320), Screen(150, 300), Screen(200, 150)});
  ASSERT_EQ(window_->answers.size(), 2u);
  EXPECT_EQ(window_->answers[0], CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(window_->answers[1], CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(book_->GetFormFields()->GetSelectedIndex(Field("DADAVUDED_L.1.A")), -1);
}

TEST_F(QuizWindowTest, ALineEndingInATargetSelectsIt) {
  window_->pressed = Widget("DADAVUDED_L.1.A");
  Drag({Screen(40, 320), Screen(150, 300), Screen(320, 220)});
  ASSERT_EQ(window_->answers.size(), 1u);
  EXPECT_EQ(window_->answers[0], CVeltoTestWidget::kAnswerChanged);
  EXPECT_EQ(book_->GetFormFields()->GetSelectedIndex(Field("DADAVUDED_L.1.A")), 1);
}

TEST_F(QuizWindowTest, AHiddenSpotIsFoundByAPressInIt) {
  window_->pressed = Widget("DADAVUDED_S.1.A");
  Drag({Screen(270, 120)});
  Drag({Screen(270, 120)});
  ASSERT_EQ(window_->answers.size(), 2u);
  EXPECT_EQ(window_->answers[0], CVeltoTestWidget::kAnswerChanged);
  // The spot is already found, so the second press is taken but changes nothing.
  EXPECT_EQ(window_->answers[1], CVeltoTestWidget::kHandled);
  // The press goes to the widget of field A, while the result shows on that of field Q.
  EXPECT_EQ(Widget("DADAVUDED_S.1.Q")->State(), 1);
  EXPECT_TRUE(book_->GetFormFields()->IsBoxChecked(Field("DADAVUDED_S.1.Q"), 0));
}

TEST_F(QuizWindowTest, AStrokeInTheColouringEditorBecomesTheButtonsIcon) {
  CVeltoTestWidget* coloring = Widget("DADAVUDED_C.1.A");
  // Has to be set before the stroke, as the editor's notice is passed on to this widget.
  window_->pressed = coloring;
  auto* editor = dynamic_cast<QuizColoringEditorHost*>(coloring->CreateControl(*window_));
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->Window(), nullptr);
  EXPECT_TRUE(editor->Window()->isVisible());
  Drag({Screen(110, 130), Screen(140, 135), Screen(170, 130)});
  // Three points in one drag make one stroke and one notice.
  EXPECT_EQ(window_->edits, 1);
  const QString copy = surroundings_.path("coloured.pdf");
  ASSERT_NE(book_->SaveAs(copy), 0);
  // Reads the saved copy instead of writing a new document, so the icon found below must have come
  // from the file. The coloring and editor pointers are invalid after this.
  Open(copy, false);
  CPDFAnnotList& list = *book_->GetAnnotList();
  list.BeginPage(1);
  const int entry = list.FindByObjNum(book_->GetFormFields()->GetWidgetObjNum(Field("DADAVUDED_C.1.A"), 0));
  // An object number above zero means that the button refers to an image.
  EXPECT_GT(list.GetRefEntry(entry, "VELTO_IMAGE"), 0);
  list.EndPage();
}

}  // namespace
