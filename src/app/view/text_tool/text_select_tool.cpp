/*
 * Turns presses and keys into text selections. A press runs a CTextRangeSelectTracker to its end
 * inside OnLButtonDown, and its callback keeps the layer's caret current; a key goes through
 * CaretStep, placeCaretOnPage and moveCaret before the selection is set. Both keep their state in
 * CLayerText, so a key or Shift-click continues from what the last input left there.
 */
#include "app/view/text_tool/text_select_tool.h"

#include <QCursor>
#include <algorithm>

#include "app/view/page_window/page_window.h"
#include "app/view/text_tool/text_layer.h"
#include "app/view/text_tool/text_range_tracker.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/geometry/page_point.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/navigation/book_navigation.h"

namespace {

bool IsScrollMode(int mode) {
  return mode == static_cast<int>(ViewMode::kOneColumn) || mode == static_cast<int>(ViewMode::kTwoColumns);
}

// The caret's step for a key: a character (a word with Ctrl) to the left or right, or a line up or down. False for
// a key the tool does not take.
bool CaretStep(const ViewKey& key, int& dx, int& dy) {
  dx = dy = 0;
  switch (key.key) {
    case Qt::Key_Left:
    case Qt::Key_4:
      dx = key.control() ? -2 : -1;
      return true;
    case Qt::Key_Right:
    case Qt::Key_6:
      dx = key.control() ? 2 : 1;
      return true;
    case Qt::Key_Up:
    case Qt::Key_8:
      dy = -1;
      return true;
    case Qt::Key_Down:
    case Qt::Key_2:
      dy = 1;
      return true;
    default:
      return false;
  }
}

PageRect NormalizedCaret(int page, const CaretBox& line) {
  return {page, std::min(line.x1, line.x2), std::min(line.y1, line.y2), std::max(line.x1, line.x2),
          std::max(line.y1, line.y2)};
}

}  // namespace

CToolTextSelect::CToolTextSelect(CPDFBook* book, PageWindow* owner) : CToolBase(book, owner, kCommandId) {
  setCursor(QCursor(Qt::IBeamCursor));
}

std::unique_ptr<CToolBase> CToolTextSelect::create(CPDFBook* book, PageWindow& window) {
  return std::make_unique<CToolTextSelect>(book, &window);
}

CLayerText* CToolTextSelect::layer() const { return CLayerText::ofWindow(owner()); }

void CToolTextSelect::Activate() {
  if (CLayerText* text = layer()) text->setCaretShown(true);
}

void CToolTextSelect::Deactivate() {
  CLayerText* text = layer();
  if (text != nullptr && book() != nullptr && book()->IsOpen()) text->setCaretShown(false);
}

bool CToolTextSelect::OnLButtonDown(const ViewMouse& mouse) {
  CPDFBook* b = book();
  CLayerText* text = layer();
  if (b == nullptr || !b->IsOpen() || owner() == nullptr || text == nullptr) return true;
  owner()->showCursor(QCursor(Qt::IBeamCursor));
  text->setCaretShown(true);
  // The caret shows where the tracker puts the end, from the first place it finds.
  text->setCaret({}, {});
  // An unset anchor makes the tracker start at the place pressed, as without Shift.
  const TextPlace anchor = mouse.shift() ? text->anchor() : TextPlace{};
  CTextRangeSelectTracker tracker(*owner(), b, anchor, false, mouse.point,
                                  [text](const CTextRangeSelectTracker& t) { text->setCaret(t.end(), t.caretLine()); });
  tracker.track(mouse.point);
  // The book can close while the drag is tracked; nothing is stored or selected then.
  if (!b->IsOpen()) return true;
  text->setAnchor(tracker.anchor());
  text->setCaret(tracker.end(), tracker.caretLine());
  text->setColumnLine(tracker.caretLine());
  // A click without a drag leaves both ends on one place, which is no selection.
  if (tracker.anchor() == tracker.end()) {
    b->Selections().Reset();
  } else {
    selectFromAnchor(tracker.anchor(), tracker.end());
    if (bookView() != nullptr) bookView()->SendNotify(BookNotification::kTextSelected, 1);
  }
  owner()->invalidateAll();
  return true;
}

// Answers false for keys that are not the tool's. A caret key counts as handled even when the
// caret cannot move, as at the end of the book.
bool CToolTextSelect::OnKeyDown(const ViewKey& key) {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen()) return false;
  int dx = 0, dy = 0;
  if (!CaretStep(key, dx, dy)) return false;
  CLayerText* text = layer();
  if (b->GetTextEngine() == nullptr || text == nullptr) return false;
  if (!placeCaretOnPage(*text)) return true;
  TextPlace caret = text->caret();
  // Up and down aim from the column line: a caret at x 300 that passes a short line ending at x
  // 120 still aims for 300 on the next.
  CaretBox line = dy != 0 ? text->columnLine() : text->caretLine();
  const int answer = moveCaret(caret, line, dx, dy);
  // caret and line are copies, so a failed move leaves the layer's caret as it was.
  if (answer < 1 || answer >= kCaretAfterLast) return true;
  text->setCaret(caret, line);
  if (dy == 0) text->setColumnLine(line);
  TextPlace anchor = text->anchor();
  if (!key.modifiers.testFlag(Qt::ShiftModifier) || !anchor.isSet()) anchor = caret;
  text->setAnchor(anchor);
  selectFromAnchor(anchor, caret);
  owner()->invalidateAll();
  if (bookView() != nullptr) {
    bookView()->SendNotify(BookNotification::kShowPageRect, NotifyArg::object(NormalizedCaret(caret.page, line)));
  }
  return true;
}

// In the scroll modes the caret keeps its page and the book goes to it; otherwise the caret moves
// to the page shown. With the caret on page 3 and page 5 current, the first returns to page 3, the
// second puts caret and anchor at the start of page 5.
bool CToolTextSelect::placeCaretOnPage(CLayerText& layer) const {
  CPDFBook& b = *book();
  const int current = b.Navigation().CurrentPage();
  if (current < 1) return false;
  TextPlace caret = layer.caret();
  if (IsScrollMode(b.GetViewMode())) {
    if (caret.page <= 0) caret = {current, -1, -1};
    if (!caret.isSet()) {
      caret = {caret.page, 0, 0};
      layer.setAnchor(caret);
    }
    if (caret.page != current) b.Navigation().GoToPage(caret.page, true);
  } else if (!caret.isSet() || caret.page != current) {
    caret = {current, 0, 0};
    layer.setAnchor(caret);
  }
  if (caret != layer.caret()) layer.setCaret(caret, layer.caretLine());
  return true;
}

// place is written only after the loop, so an answer of 0 leaves it unchanged, although the book
// may already have moved to another page.
int CToolTextSelect::moveCaret(TextPlace& place, CaretBox& line, int dx, int dy) const {
  CPDFBook& b = *book();
  CPDFTextEngine& engine = *b.GetTextEngine();
  TextPosition position = place.position();
  int answer = engine.MoveCaret(place.page, position, line, dx, dy);
  if (answer == kCaretBeforeFirst || answer == kCaretAfterLast) {
    // Pages without text are passed over in the direction the caret left its page.
    const int step = answer == kCaretBeforeFirst ? -1 : 1;
    // The step is fixed before the loop, so a page without text cannot turn the walk round,
    // whichever of the two answers it gives.
    int page = place.page;
    while (answer == kCaretBeforeFirst || answer == kCaretAfterLast) {
      const int target = page + step;
      if (target < 1 || target > b.GetPageCount()) return 0;
      const int before = b.Navigation().CurrentPage();
      if (IsScrollMode(b.GetViewMode())) {
        b.Navigation().GoToPage(target, true);
      } else {
        b.Navigation().TurnToPage(target);
      }
      if (b.Navigation().CurrentPage() == before) return 0;
      page = target;
      // Going back enters at the end of the page's text, going forward before its first word, and
      // the zero step asks for the caret there. Leaving page 4 at its start, with no text on page
      // 3, ends at the last place of page 2.
      position = step < 0 ? TextPosition{kTextEnd, kTextEnd} : TextPosition{-1, 0};
      answer = engine.MoveCaret(page, position, line, 0, 0);
    }
    place.page = page;
  }
  place.word = position.word;
  place.character = position.character;
  return answer;
}

void CToolTextSelect::selectFromAnchor(const TextPlace& anchor, const TextPlace& end) const {
  book()->SelectText(anchor.page, anchor.word, anchor.character, end.page, end.word, end.character, false);
}
