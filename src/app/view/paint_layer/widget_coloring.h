#pragma once

#include <QImage>
#include <QRect>

#include "engine/core/geometry/rect.h"

class CPDFBook;
class CPaintingToolData;
class PaintStroke;
class QPainter;

// The picture of a colouring quiz widget while the painting tool colours it. The widget's own drawing is hidden
// and the picture, started from the widget's picture image, is drawn over it instead; when the colouring ends the
// picture, turned back upright, becomes the widget's button icon. GUI thread only.
class WidgetColoring {
 public:
  explicit WidgetColoring(int objNum) : objNum_(objNum) {}

  int ObjNum() const { return objNum_; }
  int Page() const { return page_; }
  const QImage& Picture() const { return picture_; }

  // Finds the widget, hides its drawing while it has a picture image and draws that image as the starting
  // picture; false, with nothing changed, when no field owns the widget.
  bool Begin(CPDFBook& book);
  // Shows the widget's drawing again and, when a stroke was painted, stores the picture as the widget's icon; true
  // when the icon was set. A widget merely picked and left keeps its icon and leaves the document unmodified.
  bool End(CPDFBook& book);

  // The widget's rectangle within its border, in client pixels.
  QRect WindowRect(CPDFBook& book) const;
  // The stroke, drawn on the screen over the widget, lands in the picture (made at the first stroke when the
  // widget had no picture image).
  void Paint(CPDFBook& book, const PaintStroke& stroke);
  // The picture over the widget, while its page is shown.
  void Draw(CPDFBook& book, QPainter& painter) const;

 private:
  // The turn between the picture as the window shows it and the widget upright, in degrees.
  int shownTurn(const CPDFBook& book) const;

  int objNum_;
  int field_ = -1;
  int widget_ = -1;
  int page_ = 0;
  // Page space, less the border.
  DRect rect_;
  // The widget's picture image, 0 without one.
  int image_ = 0;
  int relativeRotation_ = 0;
  QImage picture_;
  bool painted_ = false;
};

// Marks the document changed as a form's edits do: the annotation manager's flag and the book's, which the view
// copies into the document with the next notification.
void MarkFormModified(CPDFBook& book);

// A colour or width field of a colouring exercise was picked: a field named "….COLOR" holding the hexadecimal text
// of three bytes (red, green, blue) sets the store's pen colour, one named "….WIDTH" holding a positive whole number
// its width in points. False when the widget's field is neither, its page is not shown or its value does not fit.
bool TakePenFromField(CPDFBook& book, CPaintingToolData& store, int widgetObjNum);
