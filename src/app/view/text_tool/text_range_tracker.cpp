/*
 * Maps the pointer to a place in the text and selects from the anchor to it. The constructor
 * handles the press and followPointer the moves; both end in select(), which writes the selection
 * to the book, invalidates the window and then calls the owner's callback. Bounds are set after
 * construction, so they apply to moves and not to the press.
 */
#include "app/view/text_tool/text_range_tracker.h"

#include "app/view/page_window/page_window.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"

CTextRangeSelectTracker::CTextRangeSelectTracker(PageWindow& window, CPDFBook* book, TextPlace anchor, bool firstLine,
                                                 QPoint pressed,
                                                 std::function<void(const CTextRangeSelectTracker&)> changed)
    : BookTracker(window, book), anchor_(anchor), firstLine_(firstLine), changed_(std::move(changed)) {
  if (!bookOpen()) return;
  // A press on a search hit only takes the hit away.
  if (book->Selections().IsSearchHit()) {
    // end_ stays unset here. With no anchor given, a later move starts the selection at the place
    // it finds.
    book->Selections().Reset();
    window.invalidateAll();
    return;
  }
  int page = -1;
  const QPointF at = book->Coords().WindowToPagePoint(&page, pressed);
  CPDFTextEngine* engine = book->GetTextEngine();
  TextPosition found;
  if (engine == nullptr || !engine->FindCaretAt(found, &caret_, at.x(), at.y(), page)) return;
  end_ = {page, found.word, found.character};
  if (!anchor_.isSet()) anchor_ = end_;
  select();
}

// With both bounds on page 3 and the pointer over page 5, the page becomes 3 and the point is
// converted again, since the first coordinates belong to page 5.
int CTextRangeSelectTracker::boundedPage(QPoint point, QPointF& pagePoint) const {
  int page = -1;
  pagePoint = book()->Coords().WindowToPagePoint(&page, point);
  int bounded = page;
  if (lower_.page > 0 && lower_.page > bounded) bounded = lower_.page;
  if (upper_.page > 0 && upper_.page < bounded) bounded = upper_.page;
  if (bounded != page) pagePoint = book()->Coords().WindowToPagePoint(&bounded, point);
  return bounded;
}

void CTextRangeSelectTracker::clampToBounds(TextPlace& place, CaretBox& caret) const {
  auto clampTo = [&](const TextPlace& bound, bool beyond) {
    if (!bound.isSet() || !beyond) return;
    // A bound without a page holds on whichever page the place is.
    if (bound.page > 0 && bound.page != place.page) return;
    place.word = bound.word;
    place.character = bound.character;
    TextPosition position = place.position();
    if (CPDFTextEngine* engine = book()->GetTextEngine(); engine && engine->GetCaretRect(position, place.page, caret)) {
      place.word = position.word;
      place.character = position.character;
    }
  };
  // The lower test sees the result of the upper one, so the lower bound wins if they cross.
  clampTo(upper_, PlaceAfter(place, upper_));
  clampTo(lower_, PlaceAfter(lower_, place));
}

void CTextRangeSelectTracker::followPointer(QPoint /*previous*/) {
  QPointF at;
  const int page = boundedPage(pointer(), at);
  CPDFTextEngine* engine = book()->GetTextEngine();
  TextPosition found;
  CaretBox caret = caret_;
  if (engine == nullptr || !engine->FindCaretAt(found, &caret, at.x(), at.y(), page)) return;
  TextPlace place{page, found.word, found.character};
  clampToBounds(place, caret);
  if (place == end_) return;
  end_ = place;
  caret_ = caret;
  if (!anchor_.isSet()) anchor_ = end_;
  select();
}

void CTextRangeSelectTracker::select() {
  book()->SelectText(anchor_.page, anchor_.word, anchor_.character, end_.page, end_.word, end_.character, firstLine_);
  window().invalidateAll();
  if (changed_) changed_(*this);
}
