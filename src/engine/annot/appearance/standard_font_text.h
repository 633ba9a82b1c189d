#pragma once

#include <string_view>

#include "engine/annot/appearance/appearance_content.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

// Text of generated appearances in the standard Helvetica, under the font resource name "Helv": lines broken at
// CR, LF and CR LF and, when asked, at spaces to fit the box. Characters outside printable ASCII show as "?".
class StandardFontText {
 public:
  static constexpr std::string_view kResourceName = "Helv";

  struct Layout {
    double size = 10;
    int quadding = 0;          // 0 left, 1 centred, 2 right
    bool wrap = true;          // break lines at spaces to fit the box width
    bool fitSize = false;      // shrink the size until the lines fit the box
    double lineSpacing = 1.0;  // line height as a multiple of the size
    bool centreVertically = false;
  };
  struct Measure {
    double width = 0, height = 0, size = 0;
  };

  // The font dictionary for the resources.
  static Object fontResource(RefResolver* xref);
  // Lays the text (a PDF text string: UTF-16 with its marker, else single bytes) out in the box and, with out
  // given, writes it clipped to the box. The measured size of the text and the size used.
  static Measure draw(GString* out, std::string_view text, const Layout& layout, const AppearanceRect& box);
  // The width of the text at size 1.
  static double width(std::string_view latin);
};
