#pragma once

#include <QPointF>
#include <memory>

#include "app/view/annotation_tools/annot_creator.h"
#include "app/view/annotation_tools/shape_tracker.h"

// The tools whose annotation is the figure of one drag: a press without movement, or a cancelled drag, makes none,
// and the tool stays current.
class CToolAnnotShape : public CToolAnnotCreator {
 public:
  bool OnLButtonDown(const ViewMouse& mouse) override;

 protected:
  CToolAnnotShape(CPDFBook* book, PageWindow* owner, int commandId, int cursorId, BandShape shape);
  // The object for a drag between these page points of the current page.
  virtual std::unique_ptr<CVeltoAnnotation> makeObject(QPointF start, QPointF end) const = 0;

 private:
  BandShape shape_;
};

// An outlined rectangle (Square); with Shift, a square.
class CToolAnnotRectangle : public CToolAnnotShape {
 public:
  CToolAnnotRectangle(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(QPointF start, QPointF end) const override;
};

// An ellipse (Circle) in the dragged box; with Shift, a circle.
class CToolAnnotEllipse : public CToolAnnotShape {
 public:
  CToolAnnotEllipse(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(QPointF start, QPointF end) const override;
};

// A straight line from the press to the release; with Shift, at a multiple of 45 degrees.
class CToolAnnotLine : public CToolAnnotShape {
 public:
  CToolAnnotLine(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(QPointF start, QPointF end) const override;
};

// An area marked for redaction (Redact).
class CToolAnnotRedact : public CToolAnnotShape {
 public:
  CToolAnnotRedact(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(QPointF start, QPointF end) const override;
};
