/*
 * Lets the user answer a matching question by dragging a line from the widget to one of its
 * targets. The constructor gathers the target rectangles and the line's look, a mouse press runs
 * the drag, and a changed result goes to the widget and then to the form field. The chosen target
 * is also read when pages are drawn, so once the widget is registered it changes only under the
 * manager's mark lock.
 */
#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "book/forms/quiz/quiz_trackers.h"
#include "book/forms/quiz/quiz_widget.h"

namespace {

// Converting between axes that point opposite ways can swap the corners; normalized() puts them
// back in order, which the unions and hit tests on these rectangles need.
QRect WindowRectOf(QuizBook& book, int page, const DRect& r) {
  return book.Context().PageToWindowRect(page, r.x1, r.y1, r.x2, r.y2).normalized();
}

}  // namespace

CPairLineWidget::CPairLineWidget(CVeltoTestManager& manager, const QuizWidgetSource& source)
    : CVeltoTestWidget(manager, source) {
  const QuizFieldReads& reads = manager.Reads();
  for (int k = 0; k < manager.Fields().GetOptionCount(Field()); ++k) {
    const std::optional<DRect> target = reads.GetLineDest(Field(), k);
    // Targets stand for options by their index: the first option without one ends them.
    if (!target) break;
    targets_.push_back(*target);
    CoverInRepaint(*target);
  }
  // No lock is needed here, since the manager registers the widget only after construction.
  chosenTarget_ = manager.Fields().GetSelectedIndex(Field());
  look_.pairLine = !IsQuestion();
  look_.targets = targets_;
  // The callback runs only when the entry is found on its page; otherwise width and colour keep
  // their defaults.
  manager.WithEntry(Page(), ObjNum(), [&](CPDFAnnotList& list, int i) {
    look_.lineWidth = static_cast<int>(list.GetBorderWidth(i));
    double r = 0, g = 0, b = 0;
    if (list.GetColor(i, r, g, b) > 0) look_.lineColor = ColourOf(r, g, b);
    list.MarkDrawnByObjects(i);
  });
}

int CPairLineWidget::ChosenTarget() const {
  std::lock_guard lock(Manager().MarkLock());
  return chosenTarget_;
}

void CPairLineWidget::SetChosenTarget(int target) {
  std::lock_guard lock(Manager().MarkLock());
  chosenTarget_ = target;
}

// All three values change under one lock, so a page being drawn cannot pick up a half-reset
// answer. The field's own selection is not touched.
void CPairLineWidget::ResetAnswer() {
  std::lock_guard lock(Manager().MarkLock());
  state_ = -1;
  answerText_.clear();
  chosenTarget_ = -1;
}

// Takes no lock itself: DrawPage calls it with the mark lock already held.
QuizMark CPairLineWidget::CopyMark() const {
  QuizMark mark = CVeltoTestWidget::CopyMark();
  mark.chosenTarget = chosenTarget_;
  return mark;
}

int CPairLineWidget::OnLButtonDown(QuizPageWindow& window, int x, int y) {
  QuizBook& book = Manager().Book();
  const QRect own = WindowRectOf(book, Page(), Rect());
  std::vector<QRect> targets;
  QRect repaint = own;
  for (const DRect& target : targets_) {
    targets.push_back(WindowRectOf(book, Page(), target));
    repaint |= targets.back();
  }
  repaint.adjust(-2, -2, 2, 2);
  window.SetTrackingCursor(true);
  auto show = [&](QPoint from, QPoint to) {
    window.SetPairLineFeedback(PairLineFeedback{targets, from, to});
    window.InvalidateRect(repaint);
  };
  CPairLineTracker tracker(own.center(), targets, show);
  // Shows the targets with a line of zero length before tracking starts.
  show(own.center(), own.center());
  const bool released = tracker.trackRubberBand(window.Surface(), QPoint(x, y));
  // The feedback, the repaint and the cursor are put back before the outcome is tested, so a
  // cancelled drag leaves nothing behind.
  window.SetPairLineFeedback(std::nullopt);
  window.InvalidateRect(repaint);
  window.SetTrackingCursor(false);
  if (!released || !tracker.Changed()) return kHandled;
  // A release outside every target takes the line back: no option is chosen.
  SetChosenTarget(tracker.Hit());
  Manager().Fields().SetSelectedIndex(Field(), tracker.Hit());
  Manager().InvalidateWidget(*this);
  return kAnswerChanged;
}
