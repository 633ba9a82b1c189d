/*
 * Places free-text boxes and sticky notes where the user presses. Each press handler settles the
 * position in client pixels, converts it to page coordinates, builds the object, sets its page and
 * commits it. The index returned by the commit is packed with a reason into notifications that
 * first select the new annotation and then open it for typing. If the commit fails with a negative
 * index, neither notification is sent.
 */
#include "app/view/annotation_tools/note_tools.h"

#include <cmath>
#include <cstdlib>

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/shape_tracker.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/objects/icon_annots.h"
#include "book/annots/objects/redact_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"

namespace {

constexpr double kTextBoxBorder = 1.0;

}  // namespace

CToolAnnotFreeText::CToolAnnotFreeText(CPDFBook* book, PageWindow* owner, int commandId)
    : CToolAnnotCreator(
          book, owner, commandId,
          commandId == annotation_tool::kTypewriter ? annotation_cursor::kTypewriter : annotation_cursor::kTextBox) {}

// The command id alone separates the two tools; any id other than the typewriter's behaves as the
// text box.
bool CToolAnnotFreeText::typewriter() const { return commandId() == annotation_tool::kTypewriter; }

bool CToolAnnotFreeText::dragBox(QPoint pressed, QPoint& corner) {
  showPressCursor(annotation_cursor::kDrawing);
  bool drawn = false;
  {
    const CShapeTracker* active = nullptr;
    CShapeTracker tracker(*owner(), book(), BandShape::kRectangle, pressed, [this, &active] {
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(pressed) && tracker.moved();
    corner = tracker.endPoint();
    // The band refers to feedback inside the tracker, so it is cleared before the tracker goes out
    // of scope.
    showBand(nullptr);
  }
  restoreCursor();
  if (!drawn) return false;
  const QPoint size = corner - pressed;
  // Both sides must reach the minimum: a drag of 40 by 4 pixels is refused, 40 by 5 is accepted.
  // The signs do not matter, so dragging up or left works as well.
  if (std::abs(size.x()) < kMinimumBox || std::abs(size.y()) < kMinimumBox) {
    invalidateGrown(QRect(pressed, corner));
    return false;
  }
  return true;
}

bool CToolAnnotFreeText::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || !overShownPage(mouse.point)) return false;
  QPoint corner;
  if (typewriter()) {
    // The box is a square growing right and down from the press. If a point takes 1.5 pixels at
    // the current scale, 12 points give a side of 18 pixels.
    const int side = static_cast<int>(std::lround(book()->PointsToPixels(kTypewriterBoxPoints)));
    corner = mouse.point + QPoint(side, side);
  } else if (!dragBox(mouse.point, corner) || manager() == nullptr) {
    // A cancelled or too small drag still counts as a handled press. The manager is looked up
    // again because the check at the top was made before the drag ran.
    return true;
  }
  const DRect r = toPageBox(mouse.point, corner);
  auto object = CVeltoFreeTextAnnot::Create(typewriter(), r.x1, r.y1, r.x2, r.y2, typewriter() ? 0.0 : kTextBoxBorder);
  object->page = currentPage();
  // Read before the commit, because moving the object into it leaves this pointer null.
  const std::uint32_t textColor = object->textColor;
  if (bookView()) bookView()->SendNotify(BookNotification::kShowAnnotTextColor, static_cast<std::int64_t>(textColor));
  const int index = CommitAnnotation(std::move(object), 0, 0);
  if (index >= 0 && bookView()) {
    // Selection comes before editing, and both use the index the commit just returned.
    bookView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kSelectAndShow, index));
    bookView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kEditFreeText, index));
  }
  invalidateGrown(QRect(mouse.point, corner));
  return true;
}

CToolAnnotStickyNote::CToolAnnotStickyNote(CPDFBook* book, PageWindow* owner)
    : CToolAnnotCreator(book, owner, annotation_tool::kStickyNote, annotation_cursor::kStickyNote) {}

bool CToolAnnotStickyNote::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return false;
  showPressCursor(annotation_cursor::kStickyNote);
  {
    // The band only waits for the release: the note goes where the button went down.
    CShapeTracker release(*owner(), book(), BandShape::kRectangle, mouse.point, {});
    // The tracker was given no callback, so nothing is drawn while this waits.
    release.track(mouse.point);
  }
  if (manager() == nullptr) return true;
  const QPointF at = toPage(mouse.point);
  auto object = CVeltoStickyNoteAnnot::Create(at.x(), at.y());
  object->page = currentPage();
  // The layer draws the icon, which keeps its size at every zoom, rather than the page image.
  object->drawsItself = true;
  const int index = CommitAnnotation(std::move(object), 0, 0);
  if (index >= 0 && bookView()) {
    bookView()->SendNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kSelectAndShow, index));
    // The pop-up request is posted after the selection has been sent; it names the same index.
    bookView()->PostNotify(BookNotification::kAnnotsChanged, NotifyArg::packed(notify_reason::kOpenPopup, index));
  }
  return true;
}
