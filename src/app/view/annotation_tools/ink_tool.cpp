/*
 * Turns pen drags into ink annotations and gathers consecutive strokes on one page in a single
 * annotation. A press runs a tracker until the drag ends; its points are converted to page
 * coordinates and either appended to the held annotation or committed as a new one. The held
 * pointer is not owned, so a removal listener at the annotation manager clears it. That listener
 * is registered at construction, checked again on a press, and dropped on deactivation.
 */
#include "app/view/annotation_tools/ink_tool.h"

#include "app/view/annotation_tools/annotation_tool_ids.h"
#include "app/view/annotation_tools/shape_tracker.h"
#include "app/view/page_window/page_window.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/ink_annot.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_view.h"
#include "book/layout/actions/book_actions.h"

namespace {

constexpr double kLineWidth = 1.0;

}  // namespace

CToolAnnotInk::CToolAnnotInk(CPDFBook* book, PageWindow* owner)
    : CToolAnnotCreator(book, owner, annotation_tool::kInk, annotation_cursor::kInk),
      self_(std::make_shared<CToolAnnotInk*>(this)) {
  listenForRemovals();
}

// A callback that has already locked the shared slot then reads null instead of a destroyed tool.
CToolAnnotInk::~CToolAnnotInk() { *self_ = nullptr; }

void CToolAnnotInk::Deactivate() { stopListening(); }

void CToolAnnotInk::listenForRemovals() {
  CVeltoAnnotManager* annotations = manager();
  // Being registered with this same manager already ends the call, so it can run on every press
  // without adding a second listener.
  if (annotations == nullptr || annotations == listened_) return;
  listened_ = annotations;
  std::weak_ptr<CToolAnnotInk*> weak = self_;
  annotations->AddRemovalListener(this, [weak](const CVeltoAnnotation* removed) {
    if (const auto self = weak.lock(); self && *self && (*self)->held_ == removed) (*self)->held_ = nullptr;
  });
}

void CToolAnnotInk::stopListening() {
  // The window switches tools while its book is there, so the manager is still alive here.
  if (listened_ != nullptr && listened_ == manager()) listened_->RemoveRemovalListener(this);
  listened_ = nullptr;
}

void CToolAnnotInk::forgetHeld() {
  if (held_ == nullptr) return;
  held_ = nullptr;
  if (owner()) owner()->invalidateAll();
}

bool CToolAnnotInk::OnLButtonDown(const ViewMouse& mouse) {
  if (manager() == nullptr || owner() == nullptr) return true;
  listenForRemovals();
  showPressCursor(annotation_cursor::kInk);
  bool drawn = false;
  std::vector<QPoint> points;
  {
    const CInkTracker* active = nullptr;
    CInkTracker tracker(*owner(), book(), mouse.point, [this, &active] {
      // The address is filled in only after construction, so a callback before that point draws
      // nothing.
      if (active) showBand(&active->feedback());
    });
    active = &tracker;
    drawn = tracker.track(mouse.point) && tracker.moved() && tracker.points().size() >= 2;
    points = tracker.points();
    // showBand() was given the address of the tracker's feedback, so the band is withdrawn while
    // the tracker still exists.
    showBand(nullptr);
  }
  restoreCursor();
  if (manager() == nullptr) return true;
  if (drawn) {
    addStroke(points);
  } else {
    forgetHeld();
  }
  return true;
}

void CToolAnnotInk::addStroke(const std::vector<QPoint>& points) {
  std::vector<TFPoint> stroke;
  stroke.reserve(points.size());
  for (const QPoint& p : points) {
    const QPointF page = toPage(p);
    stroke.push_back({page.x(), page.y()});
  }
  const int page = currentPage();
  // A held annotation on page 2 does not take a stroke drawn on page 3: that stroke starts a new
  // annotation, which is then held instead.
  if (held_ != nullptr && held_->page == page) {
    held_->AddStroke(stroke);
    held_->ReleaseAppearance(&book()->GetAnnotationContext());
    std::vector<double> xy;
    xy.reserve(stroke.size() * 2);
    // The list takes flat coordinates: points (10, 20) and (30, 40) become 10, 20, 30, 40.
    for (const TFPoint& p : stroke) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
    book()->Annotations().Change(*held_, notify_reason::kPropertiesChanged,
                                 [&](CPDFAnnotList& list, int i) { list.SetPoints(i, xy, false); });
    book()->Actions().InvalidateChangedAnnots();
  } else {
    std::unique_ptr<CVeltoInkAnnot> ink = CVeltoInkAnnot::Create(stroke);
    CVeltoInkAnnot* made = ink.get();
    ink->page = page;
    ink->SetLineWidth(kLineWidth);
    // The raw pointer was taken before the move empties ink; it is kept only when the commit
    // returned an index.
    held_ = CommitAnnotation(std::move(ink), 0, 0) >= 0 ? made : nullptr;
  }
  owner()->invalidateAll();
}

bool CToolAnnotInk::OnLButtonDblClk(const ViewMouse& /*mouse*/) {
  forgetHeld();
  return true;
}
