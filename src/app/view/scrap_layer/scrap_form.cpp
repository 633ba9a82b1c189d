/*
 * Wraps a scrap's form in a second form whose content applies the turning matrix, and answers the
 * new form's object number.
 */
#include "app/view/scrap_layer/scrap_form.h"

#include "app/view/scrap_layer/scrap_geometry.h"
#include "book/core/facade/pdf_book.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/base/gstring.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/dict.h"
#include "engine/core/object/object.h"
#include "engine/core/writer/incremental_writer.h"

int UprightScrapForm(CPDFBook& book, int form, double width, double height, int rotation) {
  const int turn = QuarterTurns(rotation);
  if (turn == 0) return form;
  XDocEdit* edit = book.GetEditContext();
  XVeltoIncrementalWriter* writer = book.GetWriter();
  if (edit == nullptr || writer == nullptr || edit->getDoc() == nullptr) return 0;
  // A form the writer holds is linked as that edit object; one it does not know is referred to by
  // its number with generation 0.
  XEditObj* inner = writer->findObject(form);
  RefResolver* xref = edit->getDocXRef();
  Object xobjects = Object::dict(xref);
  xobjects.dictAdd("Fm0", inner ? Object::editObj(inner) : Object::ref(form, 0));
  Object resources = Object::dict(xref);
  resources.dictAdd("XObject", std::move(xobjects));
  const auto [a, b, c, d, e, f] = UprightOnTurnedPage(width, height, rotation);
  // The name Fm0 must match the key in the resources above, or the content draws nothing.
  const GString content =
      GString::format("q {0:.4f} {1:.4f} {2:.4f} {3:.4f} {4:.4f} {5:.4f} cm /Fm0 Do Q\n", a, b, c, d, e, f);
  // An odd turn swaps the sides: a scrap of 200 by 50 at 90 degrees gets a box of 50 by 200.
  const bool across = turn % 2 == 1;
  XEditObj* outer =
      edit->createFormXObject(std::move(resources), content, 0, 0, across ? height : width, across ? width : height);
  return outer ? outer->num : 0;
}
