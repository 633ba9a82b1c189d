#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <memory>

#include "app/view/tool/tool_base.h"
#include "engine/core/geometry/rect.h"

struct BandFeedback;
class CVeltoAnnotation;
class CVeltoAnnotManager;

// The base of the tools that draw new annotations on a page. A tool makes its object from what the user drew on the
// book's current page (the window makes the page under the pointer current before a press) and hands it to
// CommitAnnotation, which adds it through the book's annotations (its shared note, the default style of its kind, its
// document entry and its place among the objects, as one action) and repaints where it now stands. Becoming current
// deselects every layer's selection. GUI thread only.
class CToolAnnotCreator : public CToolBase {
 public:
  // Around an area that changed, so that its frame and handles repaint too.
  static constexpr int kRepaintMargin = 5;

  CToolAnnotCreator(CPDFBook* book, PageWindow* owner, int commandId, int cursorId);

  void Activate() override;
  // The rubber band of a running drag.
  void Draw(QPainter& painter) override;
  bool OnLButtonUp(const ViewMouse& mouse) override { return (void)mouse, true; }
  // Over a shown page the tool takes the move; elsewhere it shows that nothing can be drawn there and lets it go.
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnLButtonDblClk(const ViewMouse& mouse) override { return (void)mouse, true; }

  // Registers a new object of the current page and takes it over: imageId names the pending image of a stamp or
  // the pending file of an attachment, formObjNum a stamp's form (0: none). The object's index in the manager, or
  // -1 when the book has no manager or the document took no entry for it (the object is then dropped).
  int CommitAnnotation(std::unique_ptr<CVeltoAnnotation> object, int imageId, int formObjNum);

 protected:
  // Whether the client point lies on a page the window shows.
  bool overShownPage(QPoint client) const;
  // The book's manager while a document is open; null otherwise.
  CVeltoAnnotManager* manager() const;
  int currentPage() const;
  // The page-space point of a client point, measured on the current page.
  QPointF toPage(QPoint client) const;
  // Shows the cursor while a press is handled; the window shows the tool's own again afterwards.
  void showPressCursor(int cursorId) const;
  void restoreCursor() const;
  // The client rectangle, grown by the repaint margin, repaints.
  void invalidateGrown(const QRect& client) const;
  // The band the next paints show (null: none), repainting where the last one was and where this one is.
  void showBand(const BandFeedback* band);

  // The page-space box between two client points, corners ordered.
  DRect toPageBox(QPoint a, QPoint b) const;

 private:
  const BandFeedback* band_ = nullptr;
  QRect bandBounds_;
};
