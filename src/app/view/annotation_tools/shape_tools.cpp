/*
 * Creates rectangles, ellipses, lines and redaction areas through one shared press handler. It
 * runs a shape tracker that shows the band, takes the start and the Shift-corrected end from it,
 * converts both to page points and commits the object that makeObject() returns. The concrete
 * tools differ only in the ids and band shape they give the base constructor and in the object
 * they build.
 */
#include "app/view/annotation_tools/shape_tools.h"

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/objects/line_annot.h"
#include "book/annots/objects/redact_annot.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/facade/pdf_book.h"

namespace {

constexpr double kLineWidth = 1.0;

}  // namespace

CToolAnnotShape::CToolAnnotShape(CPDFBook* book, PageWindow* owner, int commandId, int cursorId, BandShape shape)
    : CToolAnnotCreator(book, owner, commandId, cursorId), shape_(shape) {}

bool CToolAnnotShape::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return false;
  showPressCursor(annotation_cursor::kDrawing);
  bool drawn = false;
  QPoint start, end;
  {
    const CShapeTracker* active = nullptr;
    CShapeTracker tracker(*owner(), book(), shape_, mouse.point, [this, &active] {
      // Until the tracker is fully built, active is null and a callback shows nothing.
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(mouse.point) && tracker.moved();
    start = tracker.startPoint();
    end = tracker.endPoint();
    // The band points at the tracker's own feedback and must be gone before the block ends.
    showBand(nullptr);
  }
  // The manager is checked a second time because the whole drag lies between this line and the
  // first check.
  if (drawn && manager() != nullptr) {
    // The points keep the order of the drag and are not sorted: dragging from right to left gives
    // a start.x() larger than end.x().
    std::unique_ptr<CVeltoAnnotation> object = makeObject(toPage(start), toPage(end));
    object->page = currentPage();
    CommitAnnotation(std::move(object), 0, 0);
    invalidateGrown(QRect(start, end));
  }
  // Reached with or without a new annotation, so the press cursor never outlasts the drag.
  restoreCursor();
  return true;
}

CToolAnnotRectangle::CToolAnnotRectangle(CPDFBook* book, PageWindow* owner)
    : CToolAnnotShape(book, owner, annotation_tool::kRectangle, annotation_cursor::kRectangle, BandShape::kRectangle) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotRectangle::makeObject(QPointF start, QPointF end) const {
  return CVeltoRectangleAnnot::Create(start.x(), start.y(), end.x(), end.y(), kLineWidth);
}

CToolAnnotEllipse::CToolAnnotEllipse(CPDFBook* book, PageWindow* owner)
    : CToolAnnotShape(book, owner, annotation_tool::kEllipse, annotation_cursor::kEllipse, BandShape::kEllipse) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotEllipse::makeObject(QPointF start, QPointF end) const {
  return CVeltoEllipseAnnot::Create(start.x(), start.y(), end.x(), end.y(), kLineWidth);
}

CToolAnnotLine::CToolAnnotLine(CPDFBook* book, PageWindow* owner)
    : CToolAnnotShape(book, owner, annotation_tool::kLine, annotation_cursor::kLine, BandShape::kLine) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotLine::makeObject(QPointF start, QPointF end) const {
  // For a line the order carries meaning: the pressed point goes in first and the released one
  // second.
  return CVeltoLineAnnot::Create(start.x(), start.y(), end.x(), end.y(), kLineWidth);
}

CToolAnnotRedact::CToolAnnotRedact(CPDFBook* book, PageWindow* owner)
    : CToolAnnotShape(book, owner, annotation_tool::kRedact, annotation_cursor::kRectangle, BandShape::kRectangle) {}

std::unique_ptr<CVeltoAnnotation> CToolAnnotRedact::makeObject(QPointF start, QPointF end) const {
  // Unlike the outlined shapes, a redaction area is built without a line width.
  return newRedactAnnot(start.x(), start.y(), end.x(), end.y());
}
