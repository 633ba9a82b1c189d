// Stamps: a text drawn with the font writer, and a form that shows an image or form at an opacity.
#include <cmath>

#include "engine/compose/content/content_streams.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"

namespace {

Object nameArray(RefResolver* xref, std::initializer_list<const char*> names) {
  Object array = Object::array(xref);
  for (const char* name : names) array.arrayAdd(Object::name(name));
  return array;
}

// The size an image or form object shows at: its samples, or its box through its matrix.
bool naturalSize(const Object& object, double& width, double& height) {
  width = height = 0;
  if (!object.isStream()) return false;
  Dict* dict = object.streamGetDict();
  if (!dict) return true;
  const Object subtype = dict->lookup("Subtype");
  if (subtype.isName("Image")) {
    width = dict->lookup("Width").getInt();
    height = dict->lookup("Height").getInt();
  } else if (subtype.isName("Form")) {
    double box[4] = {0, 0, 100, 100};
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (const Object b = dict->lookup("BBox"); b.isArray() && b.arrayGetLength() == 4) {
      for (int i = 0; i < 4; ++i) box[i] = b.arrayGet(i).getNum();
    }
    if (const Object mat = dict->lookup("Matrix"); mat.isArray() && mat.arrayGetLength() == 6) {
      for (int i = 0; i < 6; ++i) m[i] = mat.arrayGet(i).getNum();
    }
    const double x0 = m[0] * box[0] + m[2] * box[1] + m[4], y0 = m[1] * box[0] + m[3] * box[1] + m[5];
    const double x1 = m[0] * box[2] + m[2] * box[3] + m[4], y1 = m[1] * box[2] + m[3] * box[3] + m[5];
    width = std::fabs(x1 - x0);
    height = std::fabs(y1 - y0);
  }
  return true;
}

}  // namespace

int XDocEdit::stampText(const std::u16string& text, const GString* fontName, int stroke, double* widthOut,
                        double* heightOut, double r, double g, double b, double width, double height, double fontSize,
                        double strokeWidth) {
  XFontWriter* fonts = getFontWriter();
  if (!doc_ || !doc_->isOk() || !writer_ || text.empty() || !fonts) return 0;
  XRef* xref = doc_->getXRef();
  const bool allowBuiltin = fonts->allowBuiltin;
  fonts->allowBuiltin = true;
  fonts->deferFinish = true;
  fonts->mode = XFontWriter::kModeIdentityOnly;
  Object fontDict = Object::dict(xref);
  XBuffer out;
  out.init(1024);
  out.printf("{0:.3f} {1:.3f} {2:.3f} rg\n", r, g, b);
  if (fontName) {
    if (const std::optional<GString> tag = fonts->getFontTag(fontName->view())) fonts->findFont(nullptr, tag->view());
  }
  if (stroke >= 1) {
    out.printf("{0:.3f} {1:.3f} {2:.3f} RG\n", r, g, b);
    fonts->strokeWidth = strokeWidth;
    fonts->renderMode = stroke;
  }
  fonts->fontSize = fontSize;
  constexpr int kStampFlags = fieldtext::kNoClip | fieldtext::kPastBottom;
  double needWidth = 0, needHeight = 0;
  fonts->drawFieldText(nullptr, nullptr, text, kStampFlags, &needWidth, &needHeight, nullptr, 0, 0, 0, width + 10000,
                       height);
  fonts->drawFieldText(&fontDict, &out, text, kStampFlags, nullptr, nullptr, nullptr, 0, 0, 0, needWidth, needHeight);
  fonts->strokeWidth = 0;
  fonts->renderMode = 0;
  if (widthOut) *widthOut = needWidth;
  if (heightOut) *heightOut = needHeight;
  Object resources = Object::dict(xref);
  resources.dictAdd("ProcSet", nameArray(xref, {"PDF", "Text"}));
  resources.dictAdd("Font", std::move(fontDict));
  XEditObj* form =
      createFormXObject(std::move(resources), GString(std::string(out.text())), 0, 0, needWidth, needHeight);
  fonts->mode = XFontWriter::kModeAny;
  fonts->flushFonts();
  fonts->deferFinish = false;
  fonts->allowBuiltin = allowBuiltin;
  return form ? form->num : 0;
}

int XDocEdit::createStampForm(int objectNum, double opacity) {
  if (!doc_ || !writer_) return 0;
  XRef* xref = doc_->getXRef();
  Object shown = objectRef(*this, objectNum);
  const Object value = shown.fetch(xref);
  double width = 0, height = 0;
  if (!naturalSize(value, width, height)) return 0;
  if (value.streamGetDict() && value.streamGetDict()->lookup("Subtype").isName("Image")) {
    Object xobjects = Object::dict(xref);
    xobjects.dictAdd("Im0", shown);
    Object resources = Object::dict(xref);
    resources.dictAdd("ProcSet", nameArray(xref, {"PDF", "Text", "ImageC"}));
    resources.dictAdd("XObject", std::move(xobjects));
    const GString content = GString::format("{0:.4f} 0 0 {1:.4f} 0 0 cm /Im0 Do\n", width, height);
    XEditObj* inner = createFormXObject(std::move(resources), content, 0, 0, width, height);
    if (!inner) return 0;
    shown = Object::editObj(inner);
  }
  Object state = Object::dict(xref);
  state.dictAdd("Type", Object::name("ExtGState"));
  state.dictAdd("CA", Object::real(opacity));
  state.dictAdd("ca", Object::real(opacity));
  Object states = Object::dict(xref);
  states.dictAdd("R0", std::move(state));
  Object xobjects = Object::dict(xref);
  xobjects.dictAdd("Fm0", shown);
  Object resources = Object::dict(xref);
  resources.dictAdd("ProcSet", nameArray(xref, {"PDF"}));
  resources.dictAdd("ExtGState", std::move(states));
  resources.dictAdd("XObject", std::move(xobjects));
  XEditObj* form = createFormXObject(std::move(resources), GString("/R0 gs\n/Fm0 Do\n"), 0, 0, width, height);
  return form ? form->num : 0;
}

int XDocEdit::getImageInfo(int objectNum, int* width, int* height) {
  if (!doc_ || !writer_) return 0;
  const Object object = objectRef(*this, objectNum).fetch(doc_->getXRef());
  Dict* dict = object.isStream() ? object.streamGetDict() : nullptr;
  if (!dict || !dict->lookup("Subtype").isName("Image")) return 0;
  if (const Object w = dict->lookup("Width"); w.isInt() && width) *width = w.getInt();
  if (const Object h = dict->lookup("Height"); h.isInt() && height) *height = h.getInt();
  return 1;
}
