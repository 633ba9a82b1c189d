/*
 * Builds the normal appearance of an annotation as a PDF form stream. generateAnnotAppearance sets
 * up an AppearanceJob from the dictionary, lets the drawing function for the subtype fill its
 * content, resources and rectangle, and then moves the content to the origin and wraps it in a
 * form dictionary. Opacity and a highlight's blend mode become graphics states: a memory stream
 * carries them in its own content, while a document gets a second form that draws the first under
 * them. An empty result means that the subtype is not generated or that writing failed.
 */
#include "engine/annot/appearance/annot_appearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/appearance_job.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/core/object/array.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/graphics/color/cmyk_to_rgb.h"

namespace {

// Content this short is stored as it is: compressing it would make it longer.
constexpr std::size_t kCompressFrom = 11;

Object numberArray(std::span<const double> values) {
  Object array = Object::array();
  for (const double v : values) array.arrayAdd(Object::real(v));
  return array;
}

// Only the subtypes listed here get as far as drawSubtype; a new branch there also needs its name
// in this list.
bool isGenerated(std::string_view subtype) {
  for (const char* name :
       {"Highlight", "Underline", "StrikeOut", "Squiggly",       "Ink",   "Circle",   "Square", "Polygon",
        "PolyLine",  "Line",      "Text",      "FileAttachment", "Caret", "FreeText", "Stamp",  "Screen",
        "Link",      "Redact",    "RectScrap", "Blind"}) {
    if (subtype == name) return true;
  }
  return false;
}

// Popups and replies are never drawn, so they get no appearance.
bool isNotDrawn(const Dict& dict, std::string_view subtype) {
  return subtype == "Popup" || (subtype == "Text" && dict.contains("IRT"));
}

// One branch per subtype or family. A Screen without MK matches its branch but draws nothing, so
// its form has empty content.
void drawSubtype(AppearanceJob& job, std::string_view subtype) {
  const Object mk = job.lookup("MK");
  if (subtype == "Highlight" || subtype == "Underline" || subtype == "StrikeOut" || subtype == "Squiggly") {
    drawTextMarkup(job, subtype);
  } else if (subtype == "Ink") {
    drawInk(job);
  } else if (subtype == "PolyLine" || subtype == "Polygon") {
    drawPolygon(job, subtype == "Polygon");
  } else if (subtype == "Line") {
    drawLine(job);
  } else if (subtype == "Square" || subtype == "RectScrap" || subtype == "Circle") {
    drawSquareOrCircle(job, subtype == "Circle");
  } else if (subtype == "Caret") {
    drawCaret(job);
  } else if (subtype == "Text") {
    const Object name = job.lookup("Name");
    drawIcon(job, name.isName() ? std::string_view(name.getName()) : std::string_view());
  } else if (subtype == "FileAttachment") {
    const Object name = job.lookup("Name");
    // A missing Name counts as PushPin. A name outside the four listed is drawn from MK when there
    // is one, and otherwise still goes to drawIcon under its own name.
    const std::string_view icon = name.isName() ? std::string_view(name.getName()) : "PushPin";
    const bool listed = icon == "PushPin" || icon == "Paperclip" || icon == "Graph" || icon == "Tag";
    if (!listed && mk.isDict()) {
      drawFromMK(job, subtype, mk);
    } else {
      drawIcon(job, icon);
    }
  } else if (subtype == "Stamp") {
    // The image is looked up unresolved, since only a reference to an image object selects the
    // image stamp; isDrawnHere makes the same test, so the other branch can count on an MK
    // dictionary.
    const Object image = job.dict.lookupNF("VELTO_IMAGE");
    if (image.isIndirect()) {
      drawImageStamp(job, image);
    } else {
      drawFromMK(job, subtype, mk);
    }
  } else if (subtype == "Screen" || subtype == "Link") {
    if (mk.isDict()) {
      drawFromMK(job, subtype, mk);
    } else if (subtype == "Link") {
      drawLink(job);
    }
  } else if (subtype == "FreeText") {
    drawFreeText(job);
  } else if (subtype == "Redact" || subtype == "Blind") {
    const std::string_view name = job.request.appearanceName;
    // "N" and an empty name both mean the normal appearance; any other name asks for the overlay.
    drawRedaction(job, !name.empty() && name != "N");
  }
}

Object formDict(RefResolver* xref, const std::array<double, 4>& bbox, const std::array<double, 6>& matrix,
                Object resources) {
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("XObject"));
  dict.dictAdd("Subtype", Object::name("Form"));
  dict.dictAdd("BBox", numberArray(bbox));
  dict.dictAdd("Matrix", numberArray(matrix));
  dict.dictAdd("Resources", std::move(resources));
  return dict;
}

Object extGState(RefResolver* xref, std::initializer_list<std::pair<const char*, Object>> entries) {
  Object state = Object::dict(xref);
  for (const auto& [key, value] : entries) state.dictAdd(key, value);
  return state;
}

}  // namespace

// Without an edit context the form is a stream in memory; with one, the content passes through the
// context's encoder chain. A null result means that the chain could not be created, written or
// finished.
Object appearanceFormStream(XDocEdit* context, std::string_view content, Object dict) {
  if (!context) {
    // The stream owns its bytes, so a drawing that still reads it outlives the next generation.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(content.begin(), content.end());
    dict.dictAdd("Length", Object::integer(static_cast<int>(bytes->size())));
    return Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), dict));
  }
  std::unique_ptr<CEncoder> chain = context->createCacheWriter(std::move(dict), content.size() >= kCompressFrom);
  if (!chain) return Object::null();
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  // A short write would leave a truncated form, so the chain is discarded rather than finished.
  if (chain->put(bytes) != static_cast<std::int64_t>(bytes.size())) {
    CEncoder::discardChain(std::move(chain));
    return Object::null();
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), context);
  return stream ? Object::stream(std::move(stream)) : Object::null();
}

AppearanceRect readAppearanceRect(const Dict& dict) {
  const Object rect = dict.lookup("Rect");
  if (!rect.isArray() || rect.arrayGetLength() != 4) return {};
  double v[4];
  for (int i = 0; i < 4; ++i) {
    const double n = rect.arrayGet(i).getNum();
    v[i] = HeldCoordinate(n);
  }
  // Sorting makes xMin <= xMax and yMin <= yMax whichever corners Rect names. A Rect that is not
  // an array of four yields the default rectangle.
  return {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

AppearanceBorder readAppearanceBorder(const Dict& dict) {
  const AnnotBorderStyle style = readAnnotBorderStyle(dict);
  return {style.type, style.width, style.dash, style.r, style.g, style.b};
}

AppearanceJob::AppearanceJob(Dict& d, const AppearanceRequest& req)
    : dict(d), request(req), resources(Object::dict(d.getXRef())) {
  content.setRect(readAppearanceRect(dict));
  border = readAppearanceBorder(dict);
  r = border.r;
  g = border.g;
  b = border.b;
  // A width of 0 or less is replaced by 1 for bw only; border.width keeps the value read, so a
  // drawing can still tell that no border was asked for.
  bw = border.width > 0 ? border.width : 1;
  if (const Object ca = dict.lookup("CA"); ca.isNum()) opacity = ca.getNum();
}

bool AppearanceJob::hasItems(std::string_view key) const {
  const Object value = lookup(key);
  return value.isArray() && value.arrayGetLength() > 0;
}

std::optional<GString> AppearanceJob::defaultAppearance() const {
  Object da = lookup("DA");
  // The annotation's own DA comes first and the AcroForm's is the fallback, used also when the own
  // entry is not a string.
  if (!da.isString() && request.acroForm) da = request.acroForm->lookup("DA");
  if (!da.isString()) return std::nullopt;
  return da.getString();
}

void AppearanceJob::addResource(std::string_view category, std::string_view name, Object value) {
  // Entries of one category share a dictionary, so it is created on first use and found again for
  // later names.
  Object group = resources.dictLookupNF(category);
  if (!group.isDict()) {
    group = Object::dict(dict.getXRef());
    resources.dictAdd(category, group);
  }
  group.dictAdd(name, std::move(value));
}

// Only sets a mark: generateAnnotAppearance builds the ProcSet after drawing and adds Text when it
// finds the mark.
void AppearanceJob::addTextProcSet() { procSetText = true; }

std::vector<double> readNumbers(const Object& array) {
  std::vector<double> out;
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    const Object item = array.arrayGet(i);
    // Reading stops at the first item that is not a number, so the items after it are lost too: [1
    // 2 /X 4] gives 1 and 2.
    if (!item.isNum()) break;
    out.push_back(item.getNum());
  }
  return out;
}

int reduceRotation(long long degrees) {
  // Division drops any part of a quarter turn, and adding 4 before the second remainder brings
  // negative turns into 0 to 3. So -90 gives -1, then 3, then 270; 450 gives 90, and 100 also
  // gives 90.
  const long long turned = ((degrees / 90) % 4 + 4) % 4;
  return static_cast<int>(turned * 90);
}

namespace {

// The graphics states of a generated form (R0 its opacity, R1 a highlight's multiply blend); none where not needed.
struct Transparency {
  // A null object means that the state is not needed; any, operators and addStates all test for a
  // dictionary.
  Object r0, r1;

  bool any() const { return r0.isDict() || r1.isDict(); }
  // The operators that set the states, R1's first.
  std::string operators() const {
    std::string text;
    if (r1.isDict()) text += "/R1 gs\n";
    if (r0.isDict()) text += "/R0 gs\n";
    return text;
  }
};

Transparency transparencyOf(const AppearanceJob& job, std::string_view subtype, RefResolver* xref) {
  Transparency t;
  // Full opacity needs no state, and 0 or less gets none because drawContent then leaves the
  // content empty. An opacity of 0.5 sets both CA for strokes and ca for fills.
  if (job.opacity != 1 && job.opacity > 0) {
    t.r0 = extGState(
        xref,
        {{"Type", Object::name("ExtGState")}, {"CA", Object::real(job.opacity)}, {"ca", Object::real(job.opacity)}});
  }
  // Multiply lets the text under a highlight show through; a toggle layer goes without it.
  if (subtype == "Highlight" && !job.request.toggleLayer) {
    t.r1 = extGState(
        xref, {{"AIS", Object::boolean(false)}, {"BM", Object::name("Multiply")}, {"Type", Object::name("ExtGState")}});
  }
  return t;
}

void addStates(Object& resources, const Transparency& t, RefResolver* xref) {
  Object states = Object::dict(xref);
  if (t.r0.isDict()) states.dictAdd("R0", t.r0);
  if (t.r1.isDict()) states.dictAdd("R1", t.r1);
  resources.dictAdd("ExtGState", states);
}

// In the document, translucency is kept apart from the content: the content becomes a transparency group that a
// second form draws under the states.
Object wrapInTransparency(XDocEdit& context, Object content, const Transparency& t, const std::array<double, 4>& bbox,
                          RefResolver* xref) {
  XVeltoWriter* writer = context.getWriter();
  if (!writer) return Object::null();
  Object group = Object::dict(xref);
  // As a transparency group the content is composed first and then blended as one object, so
  // overlapping strokes inside it do not add up at partial opacity.
  group.dictAdd("S", Object::name("Transparency"));
  // The Group entry has to be in the stream's dictionary before newObject takes the content as a
  // document object.
  content.streamGetDict()->add("Group", group);
  Object xobjects = Object::dict(xref);
  xobjects.dictAdd("MWFOForm", Object::editObj(writer->newObject(content)));
  Object resources = Object::dict(xref);
  addStates(resources, t, xref);
  resources.dictAdd("XObject", xobjects);
  Object pdfOnly = Object::array();
  pdfOnly.arrayAdd(Object::name("PDF"));
  resources.dictAdd("ProcSet", pdfOnly);
  std::string text;
  if (t.r0.isDict()) text += "/R0 gs\n";
  if (t.r1.isDict()) text += "/R1 gs\n";
  text += "/MWFOForm Do\n";
  const std::array<double, 6> identity = {1, 0, 0, 1, 0, 0};
  return appearanceFormStream(&context, text, formDict(xref, bbox, identity, resources));
}

// The subtype's drawing, or the empty content of an invisible annotation; the Rect written back when it grew.
GeneratedAppearance drawContent(AppearanceJob& job, std::string_view subtype) {
  // The rectangle before drawing is the yardstick: the drawing functions may change the one in the
  // content, and Rect is rewritten only if they did.
  const AppearanceRect savedRect = job.content.rect();
  if (job.opacity <= 0) {
    // An invisible annotation still gets a valid form, a balanced save and restore with nothing
    // between them.
    job.content.put("q\nQ\n");
  } else {
    drawSubtype(job, subtype);
  }
  GeneratedAppearance result;
  result.rect = job.content.rect();
  result.rectChanged = !(result.rect == savedRect);
  if (result.rectChanged) {
    const double rect[4] = {result.rect.xMin, result.rect.yMin, result.rect.xMax, result.rect.yMax};
    job.dict.add("Rect", numberArray(rect));
  }
  return result;
}

bool isDrawnHere(const Dict& dict, std::string_view subtype, const AppearanceRequest& request) {
  if (!isGenerated(subtype) || isNotDrawn(dict, subtype)) return false;
  // Free text is generated only for a document being edited; without a context the caller gets no
  // result and keeps the appearance it has.
  if (subtype == "FreeText" && !request.editContext) return false;
  // A stamp needs something to draw from, an image reference or an MK dictionary; without either
  // its existing appearance is left alone.
  return subtype != "Stamp" || dict.lookupNF("VELTO_IMAGE").isIndirect() || dict.lookup("MK").isDict();
}

}  // namespace

std::optional<GeneratedAppearance> generateAnnotAppearance(Dict& dict, const AppearanceRequest& request) {
  const Object subtypeObj = dict.lookup("Subtype");
  if (!subtypeObj.isName() || !isDrawnHere(dict, subtypeObj.getName(), request)) return std::nullopt;
  // The view points into the name held by subtypeObj, which therefore has to live until the end of
  // the function.
  const std::string_view subtype = subtypeObj.getName();
  AppearanceJob job(dict, request);
  GeneratedAppearance result = drawContent(job, subtype);

  RefResolver* xref = dict.getXRef();
  const Transparency transparency = transparencyOf(job, subtype, xref);
  std::string text = job.content.text().str();
  // A memory stream carries the states itself, in front of its content.
  if (!request.editContext && transparency.any()) {
    addStates(job.resources, transparency, xref);
    text.insert(0, transparency.operators());
  }
  std::array<double, 4> bbox =
      job.bbox.value_or(std::array<double, 4>{result.rect.xMin, result.rect.yMin, result.rect.xMax, result.rect.yMax});
  // The form's box starts at the origin; the content is moved onto it.
  if (bbox[0] != 0 || bbox[1] != 0) {
    // For a box of 100 700 200 750 the content is shifted by -100 -700 and the box becomes 0 0 100
    // 50. The surrounding q and Q keep the shift from leaking out of the content.
    text.insert(0, formatString("q 1 0 0 1 {0:.4f} {1:.4f} cm\n", -bbox[0], -bbox[1]));
    text.append(" Q\n");
    bbox = {0, 0, bbox[2] - bbox[0], bbox[3] - bbox[1]};
  }
  Object procSet = Object::array();
  procSet.arrayAdd(Object::name("PDF"));
  if (job.procSetText) procSet.arrayAdd(Object::name("Text"));
  job.resources.dictAdd("ProcSet", procSet);

  Object form = formDict(xref, bbox, job.matrix, job.resources);
  if (!request.editContext) {
    result.stream = appearanceFormStream(nullptr, text, form);
    return result;
  }
  // The content is written first because the transparency form refers to it as an object; without
  // any state it is the appearance itself.
  Object content = appearanceFormStream(request.editContext, text, form);
  if (content.isNull()) return std::nullopt;
  result.stream =
      transparency.any() ? wrapInTransparency(*request.editContext, content, transparency, bbox, xref) : content;
  if (result.stream.isNull()) return std::nullopt;
  return result;
}
