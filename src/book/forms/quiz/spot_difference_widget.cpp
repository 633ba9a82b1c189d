/*
 * Handles a widget that is either a question or a spot to be found by clicking. The constructor
 * sets the starting state and reads a question's look from its annotation. A click released inside
 * an unfound spot checks every widget of its field, then the first widget of the matching question
 * field. Form fields and live widgets are updated together, so both show the same result.
 */
#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/forms/fields/pdf_form_fields.h"
#include "book/forms/quiz/quiz_book.h"
#include "book/forms/quiz/quiz_manager.h"
#include "book/forms/quiz/quiz_names.h"
#include "book/forms/quiz/quiz_page_window.h"
#include "book/forms/quiz/quiz_trackers.h"
#include "book/forms/quiz/quiz_widget.h"

CSpotDifferenceWidget::CSpotDifferenceWidget(CVeltoTestManager& manager, const QuizWidgetSource& source, bool boxOn)
    : CVeltoTestWidget(manager, source) {
  state_ = boxOn ? 1 : -1;
  manager.WithEntry(Page(), ObjNum(), [&](CPDFAnnotList& list, int i) {
    list.MarkDrawnByObjects(i);
    if (!IsQuestion()) return;
    double r = 0, g = 0, b = 0;
    // A colour the annotation does not supply leaves the default in look_ untouched.
    if (list.GetColor(i, r, g, b) > 0) look_.borderColor = ColourOf(r, g, b);
    if (list.GetInteriorColor(i, r, g, b) > 0) look_.fillColor = ColourOf(r, g, b);
    if (list.GetTextColor(i, r, g, b) > 0) look_.foundColor = ColourOf(r, g, b);
    // Opacity is scaled to 255 and truncated: 0.5 gives 127.
    look_.alpha = static_cast<int>(list.GetOpacity(i) * 255);
    look_.borderWidth = list.GetBorderWidth(i);
  });
}

int CSpotDifferenceWidget::OnLButtonDown(QuizPageWindow& window, int x, int y) {
  if (IsQuestion() || State() == 1) return kHandled;
  CVeltoTestManager& manager = Manager();
  const DRect& r = Rect();
  const QRect spot = manager.Book().Context().PageToWindowRect(Page(), r.x1, r.y1, r.x2, r.y2).normalized();
  window.SetTrackingCursor(true);
  CSpotDifferenceTracker tracker(spot);
  tracker.trackRubberBand(window.Surface(), QPoint(x, y));
  // Reset before the outcome is examined, so an abandoned press also gives the cursor back.
  window.SetTrackingCursor(false);
  if (tracker.outcome() != CSpotDifferenceTracker::Outcome::kReleased || !tracker.Inside()) return kHandled;
  // Set here because the loop below skips this widget; state 1 also makes later clicks return
  // early.
  SetState(1);
  CPDFFormFields& fields = manager.Fields();
  for (int w = 0; w < fields.GetWidgetCount(Field()); ++w) {
    fields.CheckBox(Field(), w, true);
    // The field's box is checked even where no live widget is found to repaint.
    CVeltoTestWidget* other = manager.FindWidget(fields.GetWidgetObjNum(Field(), w));
    if (other && other != this) {
      other->SetState(1);
      manager.InvalidateWidget(*other);
    }
  }
  const int question = fields.FindByName(quiz_names::SiblingOfAnswer(FullName(), QStringLiteral(".Q")));
  if (question >= 0 && fields.GetWidgetCount(question) > 0) {
    fields.CheckBox(question, 0, true);
    if (CVeltoTestWidget* widget = manager.FindFieldWidget(question)) {
      widget->SetState(1);
      manager.InvalidateWidget(*widget);
    }
  }
  manager.InvalidateWidget(*this);
  return kAnswerChanged;
}
