#pragma once

#include <memory>

#include "app/view/annotation_tools/annot_creator.h"

class CVeltoInkAnnot;

// The pen: each stroke drawn on the page joins the ink annotation of the previous stroke, as long as that one is on
// the same page; a click without drawing, a double click, or the annotation's removal ends the series, and the next
// stroke starts a new annotation. Without annotations in the book the pen takes the press and does nothing.
class CToolAnnotInk : public CToolAnnotCreator {
 public:
  CToolAnnotInk(CPDFBook* book, PageWindow* owner);
  ~CToolAnnotInk() override;

  void Deactivate() override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonDblClk(const ViewMouse& mouse) override;

  // The annotation the next stroke joins; null when it starts a new one.
  const CVeltoInkAnnot* heldInk() const { return held_; }

 private:
  void addStroke(const std::vector<QPoint>& points);
  void forgetHeld();
  void listenForRemovals();
  void stopListening();

  // A reference only: the manager owns the object and tells the tool when it goes.
  CVeltoInkAnnot* held_ = nullptr;
  // What the manager's listener reaches the tool through; it does nothing once the tool is gone.
  std::shared_ptr<CToolAnnotInk*> self_;
  CVeltoAnnotManager* listened_ = nullptr;
};
