/*
 * Reads an annotation's border from its dictionary into a plain value that the annotation record
 * and the appearance generator both use. A BS dictionary settles type, width and dashes, a Border
 * array is consulted only without one, and the colour is read separately from C. Whatever the
 * dictionary leaves out keeps the defaults of the struct: solid, width 1, black.
 */
#include "engine/annot/annotation/annot_border_style.h"

#include "engine/annot/annotation/annot.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/core/object/dict.h"

namespace {

// Dash lengths of a BS D or Border dash array; items that are not numbers count as 1.
std::vector<double> readDash(const Object& array) {
  std::vector<double> dash;
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    const Object item = array.arrayGet(i);
    dash.push_back(item.isNum() ? item.getNum() : 1);
  }
  return dash;
}

// A missing or unknown style name falls through to solid.
int borderTypeOf(const Object& name) {
  if (name.isName("D")) return AnnotBorderStyle::kDashed;
  if (name.isName("B")) return AnnotBorderStyle::kBeveled;
  if (name.isName("I")) return AnnotBorderStyle::kInset;
  if (name.isName("U")) return AnnotBorderStyle::kUnderlined;
  return AnnotBorderStyle::kSolid;
}

}  // namespace

AnnotBorderStyle readAnnotBorderStyle(const Dict& dict) {
  AnnotBorderStyle style;
  if (const Object bs = dict.lookup("BS"); bs.isDict()) {
    style.type = borderTypeOf(bs.dictLookup("S"));
    if (const Object w = bs.dictLookup("W"); w.isNum()) style.width = HeldSize(w.getNum());
    if (const Object d = bs.dictLookup("D"); d.isArray()) style.dash = readDash(d);
  } else if (const Object border = dict.lookup("Border"); border.isArray() && border.arrayGetLength() >= 3) {
    // Item 2 is the width, after the two corner radii. [0 0 2 [3 2]] gives a dashed border of
    // width 2 with dashes 3 and 2; a fourth item that is not an array sets the width to 0, so [0 0
    // 2 0] has no border.
    if (const Object w = border.arrayGet(2); w.isNum()) style.width = HeldSize(w.getNum());
    if (border.arrayGetLength() >= 4) {
      if (const Object d = border.arrayGet(3); d.isArray()) {
        style.type = AnnotBorderStyle::kDashed;
        style.dash = readDash(d);
      } else {
        style.width = 0;
      }
    }
  }
  if (const Object c = dict.lookup("C"); c.isArray()) {
    // An empty colour array means transparent (ISO 32000-1, 12.5.2).
    style.transparent = c.arrayGetLength() == 0;
    annotColorToRGB(c, style.r, style.g, style.b);
  }
  return style;
}
