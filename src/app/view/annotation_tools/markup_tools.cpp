/*
 * Marks text that the user drags over. The shared press handler runs a text range tracker, shows a
 * caret at its moving end and, if the range changed, has the book select that range. The resulting
 * selection goes to makeObject(), where each concrete tool builds its own kind of annotation, and
 * the base class sets the page and commits it. The book's selection list is only a stopover here:
 * mark() takes the selection out and resets the list.
 */
#include "app/view/annotation_tools/markup_tools.h"

#include <climits>

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/page_window/page_window.h"
#include "app/view/text_tool/text_range_tracker.h"
#include "book/annots/objects/text_markup_annots.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"

CToolAnnotTextMarkup::CToolAnnotTextMarkup(CPDFBook* book, PageWindow* owner, int commandId, int cursorId)
    : CToolAnnotCreator(book, owner, commandId, cursorId) {
  // The text engine reads the pages' words; made now, the first drag finds it ready.
  if (book != nullptr && book->IsOpen()) book->GetTextEngine();
}

bool CToolAnnotTextMarkup::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return false;
  const int page = currentPage();
  // The highlighter keeps a press cursor of its own; underline and strike-out share the text one.
  showPressCursor(commandId() == annotation_tool::kHighlight ? annotation_cursor::kHighlight
                                                             : annotation_cursor::kTextMark);
  bool changed = false;
  TextPlace anchor, end;
  {
    CTextRangeSelectTracker tracker(*owner(), book(), TextPlace{}, false, mouse.point,
                                    [this](const CTextRangeSelectTracker& t) { showCaret(t.end(), t.caretLine()); });
    // The mark stays on the pressed page, wherever the pointer goes.
    tracker.setLowerBound({page, 0, 0});
    // INT_MAX lies past any word or character, so a press on page 3 allows the range from {3, 0,
    // 0} to the very end of page 3.
    tracker.setUpperBound({page, INT_MAX, INT_MAX});
    changed = tracker.track(mouse.point);
    // Both ends are copied because the tracker is gone after this block, while mark() still needs
    // them.
    anchor = tracker.anchor();
    end = tracker.end();
  }
  // An empty place takes the caret off whether or not the drag selected anything.
  showCaret(std::nullopt, {});
  if (changed && manager() != nullptr) mark(anchor, end);
  restoreCursor();
  return true;
}

void CToolAnnotTextMarkup::mark(const TextPlace& anchor, const TextPlace& end) {
  CPDFBook& b = *book();
  b.SelectText(anchor.page, anchor.word, anchor.character, end.page, end.word, end.character, false);
  // With no selection, or with several, nothing is made, but the list is still reset below.
  // RemoveAt() hands over ownership, so that reset does not touch the selection being marked.
  if (b.Selections().Count() == 1) {
    std::unique_ptr<CTextSelection> selection = b.Selections().RemoveAt(0);
    if (selection && selection->GetPieceCount() > 0) {
      // The two ends are passed in the tracker's order; they are not sorted here.
      std::unique_ptr<CVeltoAnnotation> object = makeObject(*selection, anchor, end);
      object->page = currentPage();
      CommitAnnotation(std::move(object), 0, 0);
    }
  }
  b.Selections().Reset();
  owner()->invalidateAll();
}

void CToolAnnotTextMarkup::showCaret(std::optional<TextPlace> place, const CaretBox& line) {
  // A place that is not set counts as no caret. The comparison below then saves a repaint when
  // nothing visible changes: with no caret before or after, a different line alone does not
  // matter.
  if (place && !place->isSet()) place.reset();
  if (caret_ == place && (!place || caretLine_ == line)) return;
  caret_ = place;
  caretLine_ = line;
  if (owner()) owner()->invalidateAll();
}

void CToolAnnotTextMarkup::Draw(QPainter& painter) {
  CToolAnnotCreator::Draw(painter);
  // A paint can arrive between drags, when there is no caret, or after the book has closed.
  if (!caret_ || book() == nullptr || !book()->IsOpen()) return;
  const TextSegment segment = CaretSegment(caretLine_);
  book()->DrawCaretLine(painter, &segment, caret_->page);
}

CToolAnnotHighlight::CToolAnnotHighlight(CPDFBook* book, PageWindow* owner)
    : CToolAnnotTextMarkup(book, owner, annotation_tool::kHighlight, annotation_cursor::kHighlight) {}

// Only word and character indexes are passed on, since the tracker's bounds hold both ends on one
// page; mark() sets that page on the result. The underline and strike-out versions work the same
// way.
std::unique_ptr<CVeltoAnnotation> CToolAnnotHighlight::makeObject(const CTextSelection& selection,
                                                                  const TextPlace& anchor, const TextPlace& end) const {
  return CVeltoHighlightAnnot::CreateFromSelection(selection, anchor.word, anchor.character, end.word, end.character);
}

CToolAnnotUnderline::CToolAnnotUnderline(CPDFBook* book, PageWindow* owner)
    : CToolAnnotTextMarkup(book, owner, annotation_tool::kUnderline, annotation_cursor::kTextMark) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotUnderline::makeObject(const CTextSelection& selection,
                                                                  const TextPlace& anchor, const TextPlace& end) const {
  return CVeltoUnderlineAnnot::CreateFromSelection(selection, anchor.word, anchor.character, end.word, end.character);
}

CToolAnnotStrikeOut::CToolAnnotStrikeOut(CPDFBook* book, PageWindow* owner)
    : CToolAnnotTextMarkup(book, owner, annotation_tool::kStrikeOut, annotation_cursor::kTextMark) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotStrikeOut::makeObject(const CTextSelection& selection,
                                                                  const TextPlace& anchor, const TextPlace& end) const {
  return CVeltoStrikeOutAnnot::CreateFromSelection(selection, anchor.word, anchor.character, end.word, end.character);
}
